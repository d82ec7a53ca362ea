#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "dialogs/AboutForm.h"
#include "dialogs/MessageForm.h"
#include "dialogs/Separator.h"
#include "dialogs/SmallControls.h"
#include "resources/Resources.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

void OpenActive(QDialog& form) {
  form.setResult(0);
  form.open();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

TEST(MessageFormTest, EachKindHasItsIconAndOnlyQuestionsAndDeletionsOfferOK) {
  struct Case {
    TMessageKind Kind;
    const char* Icon;
    bool OK;
  };
  const Case cases[] = {
      {mkInformation, "InformationMessage", false}, {mkQuestion, "QuestionMessage", true},
      {mkDelete, "DeleteMessage", true},            {mkOk, "OkMessage", false},
      {mkWarning, "WarningMessage", false},         {mkError, "ErrorMessage", false},
  };
  TMessageForm form;
  form.lblMessage->setText(QStringLiteral("Are you sure you want to clear marks?"));
  for (const Case& c : cases) {
    form.MessageKind = c.Kind;
    form.Prepare();
    OpenActive(form);
    const QImage expected = LoadResourceImage(QString::fromLatin1(c.Icon), QSize(32, 32));
    ASSERT_FALSE(expected.isNull()) << c.Icon;
    EXPECT_EQ(form.imgIcon->pixmap().toImage().convertToFormat(expected.format()), expected) << c.Icon;
    EXPECT_EQ(form.btnOK->isVisible(), c.OK) << c.Icon;
    EXPECT_TRUE(form.btnCancel->isVisible()) << c.Icon;
    EXPECT_TRUE(form.btnCancel->hasFocus()) << c.Icon;
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.result(), QDialog::Rejected) << c.Icon;
  }
}

TEST(MessageFormTest, WidthFitsTheTextWithTheButtonsAtTheRight) {
  TMessageForm form;
  const QFontMetrics metrics(form.font());
  const char* texts[] = {
      "Connection failed!",
      "Are you sure you want to delete chart \"Gold futures, weekly with the 1987 high\"?",
      "<b>%d</b> %s %s",  // shown as written, nothing of it read
  };
  for (const char* text : texts) {
    form.MessageKind = mkDelete;
    form.lblMessage->setText(QString::fromLatin1(text));
    form.Prepare();
    OpenActive(form);
    const int textWidth = metrics.horizontalAdvance(QString::fromLatin1(text));
    EXPECT_EQ(form.width(), std::max(244, textWidth + 54)) << text;
    EXPECT_EQ(form.height(), 87);
    EXPECT_EQ(form.lblMessage->text(), QString::fromLatin1(text));
    EXPECT_NEAR(form.lblMessage->width(), textWidth, 1) << "plain text: " << text;
    EXPECT_EQ(form.btnCancel->geometry(), QRect(form.width() - 64, 57, 56, 22)) << text;
    EXPECT_EQ(form.btnOK->geometry(), QRect(form.width() - 124, 57, 56, 22)) << text;
    EXPECT_EQ(form.Separator->geometry(), QRect(0, 48, form.width(), 1)) << text;
    form.reject();
  }
  // A long text first, then a short one: back to the minimum.
  form.lblMessage->setText(QStringLiteral("OK"));
  form.Prepare();
  EXPECT_EQ(form.width(), 244);
}

TEST(MessageFormTest, OKConfirms) {
  TMessageForm form;
  form.MessageKind = mkQuestion;
  form.lblMessage->setText(QStringLiteral("Are you sure you want to clear marks?"));
  form.Prepare();
  OpenActive(form);
  QTest::mouseClick(form.btnOK, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
}

class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> Urls;
 public slots:
  void Open(const QUrl& url) { Urls.append(url); }
};

TEST(AboutFormTest, LinksOpenTheMailAndHomePage) {
  TUrlCatcher catcher;
  QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "Open");
  QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "Open");
  TAboutForm form;
  form.lblVersion->setText(QStringLiteral("Version: 8.3"));
  form.btnCancel->setText(QStringLiteral("Cancel"));
  OpenActive(form);
  EXPECT_EQ(form.size(), QSize(201, 243));
  EXPECT_EQ(form.lblEmail->Caption(), QStringLiteral("mail@morvalith.example"));
  EXPECT_EQ(form.lblWeb->Caption(), QStringLiteral("http://morvalith.example/"));
  EXPECT_FALSE(form.imgProgram->pixmap().isNull());

  QTest::mouseClick(form.lblEmail, Qt::LeftButton, {}, QPoint(4, 8));
  QTest::mouseClick(form.lblWeb, Qt::LeftButton, {}, QPoint(4, 8));
  QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
  ASSERT_EQ(catcher.Urls.size(), 2);
  EXPECT_EQ(catcher.Urls[0].toString(QUrl::FullyEncoded),
            QStringLiteral("mailto:mail@morvalith.example?subject=Morvalith%20Pro%20v.8.3"));
  EXPECT_EQ(catcher.Urls[0].query(QUrl::FullyDecoded), QStringLiteral("subject=Morvalith Pro v.8.3"));
  EXPECT_EQ(catcher.Urls[1], QUrl(QStringLiteral("http://morvalith.example/")));

  EXPECT_TRUE(form.btnCancel->hasFocus());
  QTest::keyClick(&form, Qt::Key_Escape);
  EXPECT_EQ(form.result(), QDialog::Rejected);
}

TEST(CenterFormTest, PlacesTheDialogOverTheMiddleOfItsOwner) {
  QWidget owner;
  owner.setGeometry(100, 50, 801, 601);
  TMessageForm form;
  CenterForm(&form, &owner);
  const QRect o = owner.frameGeometry();
  const QRect f = form.frameGeometry();
  EXPECT_EQ(f.left(), o.left() + (o.width() - f.width()) / 2);
  EXPECT_EQ(f.top(), o.top() + (o.height() - f.height()) / 2);
}

}  // namespace

#include "MessageAboutTest.moc"
