// The message box on the screen it shows on, whatever the length of its text. The binary
// runs these once more on a screen of 1280 x 800 (dialogs_tests_1280x800).
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/DialogKit.h"
#include "dialogs/MessageForm.h"
#include "dialogs/Separator.h"
#include "i18n/Language.h"
#include "i18n/Translation.h"

namespace {

QString LongChartName() { return QStringLiteral("Long chart name ").repeated(12).trimmed(); }

class MessageFitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The main window, maximised as the program starts on a small screen.
    Owner.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Owner));
    Area = Owner.screen()->availableGeometry();
    const QByteArray expected = qgetenv("MORVALITH_TEST_SCREEN");
    if (!expected.isEmpty()) {
      ASSERT_EQ(QString::fromLatin1(expected),
                QStringLiteral("%1x%2").arg(Owner.screen()->size().width()).arg(Owner.screen()->size().height()));
    }
  }
  void TearDown() override {
    if (Form->isVisible()) Form->reject();
  }

  // Prepared, centred on the owner and shown, as the program shows it.
  void Show(const QString& text, TMessageKind kind = mkInformation) {
    if (Form->isVisible()) Form->reject();
    Form->MessageKind = kind;
    Form->lblMessage->setText(text);
    Form->btnCancel->setText(QStringLiteral("Cancel"));
    Form->btnOK->setText(QStringLiteral("OK"));
    Form->Prepare();
    CenterForm(Form, &Owner);
    Form->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
  }

  // The box and its parts on the screen: the frame inside the available area, the
  // text, separator and buttons inside the client area and in that order down.
  void ExpectOnTheScreen(const char* what) {
    EXPECT_TRUE(Area.contains(Form->frameGeometry())) << what << ": " << Form->frameGeometry().width() << " x "
                                                      << Form->frameGeometry().height() << " at "
                                                      << Form->frameGeometry().x() << ", " << Form->frameGeometry().y();
    const QRect client = Form->rect();
    EXPECT_TRUE(client.contains(Form->lblMessage->geometry())) << what;
    EXPECT_TRUE(client.contains(Form->btnCancel->geometry())) << what;
    EXPECT_GT(Form->Separator->y(), Form->lblMessage->geometry().bottom()) << what;
    EXPECT_GT(Form->btnCancel->y(), Form->Separator->y()) << what;
    EXPECT_EQ(Form->Separator->width(), Form->width()) << what;
  }

  QWidget Owner;
  TMessageForm* Form = new TMessageForm(&Owner);
  QRect Area;
};

// A path too long for one line: the box keeps to the screen, its text in lines that
// together are the whole text, each within the label; a short message after it has one
// line and the box its old size again.
TEST_F(MessageFitTest, ALongPathIsShownWholeInLinesOnTheScreen) {
  const TInterfaceTexts english = ReadInterfaceTexts(TLanguage());
  struct TCase {
    const char* Name;
    QString Text;
  };
  const TCase cases[] = {
      {"image of a long chart name",
       FormatMessage(english.Message.ImageSaved, "/tmp/look/Charts/" + LongChartName() + ".png")},
      {"deletion of a long chart name", FormatMessage(english.Message.DeleteChart, LongChartName())},
      {"a path without blanks", FormatMessage(english.Message.ImageSaved, "/tmp/" + QString(300, u'x') + "/a.png")},
      {"a folder of 4,000 characters",
       FormatMessage(english.Message.ImageSaved, QStringLiteral("/very/deep").repeated(400) + "/Charts/A.png")},
  };
  const int spacing = QFontMetrics(Form->font()).lineSpacing();
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Show(c.Text, c.Name[0] == 'd' ? mkDelete : mkInformation);
    ExpectOnTheScreen(c.Name);
    EXPECT_EQ(Form->lblMessage->text(), c.Text) << "the caller's text stays as set";
    const QStringList lines = MessageLines(c.Text, Form->font(), Form->width() - 54);
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()), c.Text);
    EXPECT_EQ(Form->lblMessage->height(), lines.size() * spacing);
    const QFontMetrics metrics(Form->font());
    for (const QString& line : lines)
      EXPECT_LE(metrics.horizontalAdvance(line.trimmed()), Form->lblMessage->width()) << line.toStdString();
    EXPECT_EQ(Form->btnOK->isVisible(), c.Name[0] == 'd');
    if (Form->btnOK->isVisible()) {
      EXPECT_TRUE(Form->rect().contains(Form->btnOK->geometry()));
    }
  }
  Show(QStringLiteral("Unable to open mail@morvalith.example"), mkWarning);
  ExpectOnTheScreen("short");
  EXPECT_EQ(Form->height(), TMessageForm::ClientHeight);
  EXPECT_LT(Form->width(), 400);
  EXPECT_LT(Form->lblMessage->height(), 2 * QFontMetrics(Form->font()).lineSpacing());
  EXPECT_EQ(Form->Separator->y(), 48);
}

// Over a window partly off the screen, or smaller than the box, the box is moved the
// least that keeps it on the screen.
TEST_F(MessageFitTest, OverAWindowPartlyOffTheScreenTheBoxStaysOnIt) {
  const TInterfaceTexts english = ReadInterfaceTexts(TLanguage());
  const QString text = FormatMessage(english.Message.ImageSaved, "/tmp/look/Charts/" + LongChartName() + ".png");
  Owner.showNormal();
  for (const QRect& window : {QRect(Area.left() - 300, Area.top() + 40, 600, 300),
                              QRect(Area.right() - 200, Area.bottom() - 100, 500, 400),
                              QRect(Area.left() + 20, Area.top() + 20, 300, 200)}) {
    Owner.setGeometry(window);
    Show(text);
    ExpectOnTheScreen("moved");
  }
}

// A text of more lines than the screen is tall keeps to the screen too: its first and last
// lines stay, the middle gives way to an ellipsis.
TEST_F(MessageFitTest, ATextTallerThanTheScreenLosesItsMiddle) {
  QString text;
  for (int i = 0; i < 4000; ++i) text += QStringLiteral("w%1 ").arg(i, 4, 10, QChar(u'0'));
  text = "Begin " + text + "end";
  Show(text);
  ExpectOnTheScreen("tall");
  QImage shown(Form->lblMessage->size(), QImage::Format_ARGB32_Premultiplied);
  shown.fill(Qt::white);
  Form->lblMessage->render(&shown);
  // Drawn: ink in the top row of text and in the bottom row.
  auto inked = [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (qGray(shown.pixel(x, y)) < 128) return true;
    return false;
  };
  const int spacing = QFontMetrics(Form->font()).lineSpacing();
  EXPECT_TRUE(inked(0, spacing));
  EXPECT_TRUE(inked(shown.height() - spacing, shown.height()));
}

// Lines break after blanks, and anywhere within a word wider than a line.
TEST(MessageLinesTest, BreakAfterBlanksOrWithinAWordTooWide) {
  QFont font = DialogFont();
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QStringLiteral("Long chart name Long")) + 2;
  const QStringList words = MessageLines(QStringLiteral("Long chart name Long chart name"), font, width);
  EXPECT_EQ(words, (QStringList{QStringLiteral("Long chart name Long "), QStringLiteral("chart name")}));
  const QString path = QStringLiteral("/").repeated(1) + QString(200, u'x');
  const QStringList cut = MessageLines(path, font, width);
  EXPECT_GT(cut.size(), 2);
  EXPECT_EQ(cut.join(QString()), path);
  for (const QString& line : cut) EXPECT_LE(metrics.horizontalAdvance(line), width);
  EXPECT_EQ(MessageLines(QStringLiteral("short"), font, width), QStringList{QStringLiteral("short")});
}

// A box centred over an owner that stands partly off the screen is kept on it.
TEST(CenteredFramePositionTest, KeepsTheFrameOnTheScreenGiven) {
  const QRect screen(0, 0, 1280, 800);
  const QMargins frame(1, 20, 1, 5);
  // As before inside the screen.
  EXPECT_EQ(CenteredFramePosition(QRect(0, 0, 1280, 800), QSize(334, 78), frame, screen), QPoint(472, 348));
  // The owner at the left edge and a box wider than it.
  EXPECT_EQ(CenteredFramePosition(QRect(-200, 100, 600, 400), QSize(900, 87), frame, screen), QPoint(0, 244));
  // At the right and bottom edges.
  EXPECT_EQ(CenteredFramePosition(QRect(1100, 700, 400, 300), QSize(300, 300), frame, screen), QPoint(978, 475));
  // Larger than the screen: its left and top edges on it.
  EXPECT_EQ(CenteredFramePosition(QRect(0, 0, 1280, 800), QSize(1400, 900), frame, screen), QPoint(0, 0));
}

}  // namespace
