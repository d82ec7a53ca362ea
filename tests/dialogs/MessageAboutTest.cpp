/*
 * Drives the message box and the about box as real windows and checks their layout, focus, results
 * and links. A message test sets the kind and the text, then calls Prepare, which fits the box to
 * them, and only then opens it. The about tests click the two links and catch the address either
 * in handlers registered with QDesktopServices or in an opener installed for the test. When an
 * opener refuses, a modal warning follows, so whatever answers it is set up before the click.
 */
#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <string>

#include "dialogs/AboutForm.h"
#include "dialogs/MessageForm.h"
#include "dialogs/Separator.h"
#include "dialogs/SmallControls.h"
#include "resources/Resources.h"
#include "i18n/Language.h"
#include "i18n/Translation.h"
#include "tests/ModalAnswer.h"
#include "tests/ScopedDesktopOpener.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

// open() returns at once, unlike exec(), so the test can go on to drive the dialog. The wait is
// needed because focus and keys belong to the active window. The result is cleared so that an
// earlier Accepted does not linger.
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
  // One form serves all the kinds in turn, so Prepare also has to hide the OK button that an
  // earlier kind showed.
  TMessageForm form;
  form.lblMessage->setText(QStringLiteral("Are you sure you want to clear marks?"));
  for (const Case& c : cases) {
    form.MessageKind = c.Kind;
    form.Prepare();
    OpenActive(form);
    const QImage expected = LoadResourceImage(QString::fromLatin1(c.Icon), QSize(32, 32));
    ASSERT_FALSE(expected.isNull()) << c.Icon;
    // QImage compares unequal when the formats differ, so the pixmap's image is converted first.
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
    // The text gets 54 pixels added and 244 is the least width: a text 100 wide gives 244, one 400
    // wide gives 454.
    EXPECT_EQ(form.width(), std::max(244, textWidth + 54)) << text;
    EXPECT_EQ(form.height(), 87);
    EXPECT_EQ(form.lblMessage->text(), QString::fromLatin1(text));
    // If the markup were read, the label would be narrower than the literal characters.
    EXPECT_NEAR(form.lblMessage->width(), textWidth, 1) << "plain text: " << text;
    // Cancel ends 8 pixels before the right edge, and OK ends 4 before Cancel: at width 244 they
    // start at 180 and 120.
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

// setUrlHandler has its slot called by name through the meta-object, hence Q_OBJECT here and the
// moc include at the end of the file.
class TUrlCatcher : public QObject {
  Q_OBJECT
 public:
  QList<QUrl> Urls;
 public slots:
  void Open(const QUrl& url) { Urls.append(url); }
};

TEST(AboutFormTest, LinksOpenTheMailAndHomePage) {
  // Where no launcher is on PATH the links go through Qt's own handlers.
  const TFakeLauncher none(TFakeLauncher::NoLauncher);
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
  // The handlers hold for the whole process, so they are removed before the assertion below, which
  // can leave the test early.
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

// The about box with the program's English texts.
void SetEnglishTexts(TAboutForm& form) {
  const TInterfaceTexts english = ReadInterfaceTexts(TLanguage());
  form.ActionTexts = english.Action;
  form.MessageTexts = english.Message;
  form.lblVersion->setText(QStringLiteral("Version: 8.3"));
  form.btnCancel->setText(english.Action.Cancel);
}

// Where the desktop takes the address nothing else shows; where it does not, a warning
// over the box names the address the person can still use.
TEST(AboutFormTest, ALinkNoProgramTakesIsNamedInAWarning) {
  struct Case {
    bool Opens;
    bool Email;
    const char* Url;
    const char* Message;
  };
  const Case cases[] = {
      {true, true, "mailto:mail@morvalith.example?subject=Morvalith%20Pro%20v.8.3", nullptr},
      {false, true, "mailto:mail@morvalith.example?subject=Morvalith%20Pro%20v.8.3",
       "Unable to open mail@morvalith.example"},
      {true, false, "http://morvalith.example/", nullptr},
      {false, false, "http://morvalith.example/", "Unable to open http://morvalith.example/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Url + std::string(c.Opens ? " opens" : " fails"));
    // Declared before the object that installs it, so it is still alive when that object is
    // destroyed.
    TRecordingOpener opener(c.Opens);
    const TScopedDesktopOpener installed(opener);
    TAboutForm form;
    SetEnglishTexts(form);
    TMessageForm message;
    form.MessageForm = &message;
    // The callback notes the widget passed instead of placing it; null at the end means that no
    // warning was centred.
    QWidget* centred = nullptr;
    form.CenterForm = [&](QWidget* w) { centred = w; };
    OpenActive(form);
    QString title, text, cancel;
    // The start values of kind and ok differ from what a warning must show, so the callback has to
    // run for the checks to pass. It copies the state while the message is open, since a button in
    // a closed dialog reads as not visible in any case.
    TMessageKind kind = mkInformation;
    bool ok = true;
    TModalAnswer answer(&message, [&] {
      title = message.windowTitle();
      text = message.lblMessage->text();
      cancel = message.btnCancel->text();
      kind = message.MessageKind;
      ok = message.btnOK->isVisible();
    });
    QTest::mouseClick(c.Email ? form.lblEmail : form.lblWeb, Qt::LeftButton, {}, QPoint(4, 8));
    ASSERT_TRUE(opener.WaitForAnswers());
    ASSERT_EQ(opener.Urls.size(), 1);
    EXPECT_EQ(opener.Urls[0].toString(QUrl::FullyEncoded), QString::fromLatin1(c.Url));
    EXPECT_EQ(answer.Answered, c.Message != nullptr);
    if (c.Message == nullptr) {
      EXPECT_EQ(centred, nullptr);
      continue;
    }
    EXPECT_EQ(title, QStringLiteral("About"));
    EXPECT_EQ(text, QString::fromLatin1(c.Message));
    EXPECT_EQ(cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(kind, mkWarning);
    EXPECT_FALSE(ok);
    EXPECT_EQ(centred, &message);
    // The box stays open behind it.
    EXPECT_TRUE(form.isVisible());
  }
}

// Without a message form given the box brings its own, centred over itself.
TEST(AboutFormTest, ALinkFailsIntoAWarningOfItsOwn) {
  TRecordingOpener opener(false);
  const TScopedDesktopOpener installed(opener);
  TAboutForm form;
  SetEnglishTexts(form);
  OpenActive(form);
  QString text;
  // Here the test has no pointer to the warning beforehand, so a timer looks for the active modal
  // dialog every 5 ms. The about box is modal too and has to be skipped. Rejecting the warning
  // lets the run go on.
  QDialog* shown = nullptr;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr || dialog == &form) return;
    poll.stop();
    shown = dialog;
    // With any other dialog type text stays empty and the comparison below fails.
    if (auto* message = dynamic_cast<TMessageForm*>(dialog)) text = message->lblMessage->text();
    dialog->reject();
  });
  poll.start();
  QTest::mouseClick(form.lblWeb, Qt::LeftButton, {}, QPoint(4, 8));
  ASSERT_TRUE(opener.WaitForAnswers());
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->parent(), &form);
  EXPECT_EQ(text, QStringLiteral("Unable to open http://morvalith.example/"));
  const QPoint middle = form.frameGeometry().center(), its = shown->frameGeometry().center();
  // Halving odd differences may shift each axis by a pixel, hence the tolerance.
  EXPECT_LE((middle - its).manhattanLength(), 2);
}

TEST(CenterFormTest, PlacesTheDialogOverTheMiddleOfItsOwner) {
  QWidget owner;
  // Odd sizes make the halving round down: a form 244 wide would start (801 - 244) / 2 = 278 from
  // the owner's left edge.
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
