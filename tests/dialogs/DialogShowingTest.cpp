// How the dialogs come up and answer Return: the pointer goes onto Cancel once the
// dialog stands where it stays, and Return presses the focused button, or the default
// one from any other control.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "astro/QuotesFeed.h"
#include "dialogs/AboutForm.h"
#include "dialogs/ConnectionSettingsForm.h"
#include "dialogs/CursorMover.h"
#include "dialogs/InputForm.h"
#include "dialogs/MessageForm.h"
#include "dialogs/SmallControls.h"
#include "tests/LocalHttpServer.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

// Takes the place of the real pointer: SetPos only stores the point and counts the call, so tests
// can tell one move from several and the system pointer stays where it is.
class TRecordingMover : public TCursorMover {
 public:
  QPoint Pos() const override { return At; }
  void SetPos(QPoint global) override {
    At = global;
    ++Moves;
  }
  QPoint At;
  int Moves = 0;
};

TEST(DialogStepTest, ThePointerWaitsForTheDialogToStandWhereItStays) {
  const QMargins none;
  const QMargins openbox(1, 20, 1, 5);
  const QPoint centred(472, 348);
  struct Case {
    const char* Name;
    bool Exposed;
    bool Framed;  // a window manager frames the owner
    QMargins Frame;
    QPoint At;
    // The position wanted for the frame, or nullopt when there is no owner to centre over; the
    // dialog then counts as placed wherever it stands.
    std::optional<QPoint> Centred;
    bool Moved;
    TDialogStep Expected;
  };
  // Under a window manager, empty frame margins mean that the frame is not there yet, so the
  // answer is Wait. A framed dialog at (472, 359) that belongs at (472, 348) gets one Move; with
  // Moved set, the same position gives Wait, so the request is not repeated. Point comes once both
  // positions agree.
  const Case cases[] = {
      {"not on screen yet", false, false, none, centred, centred, false, TDialogStep::Wait},
      {"no window manager: on screen is placed", true, false, none, centred, centred, false, TDialogStep::Point},
      {"the window manager has not framed it yet", true, true, none, centred, centred, false, TDialogStep::Wait},
      {"framed where it was put", true, true, openbox, centred, centred, false, TDialogStep::Point},
      {"framed elsewhere: it goes to the middle", true, true, openbox, QPoint(472, 359), centred, false,
       TDialogStep::Move},
      {"the move not come back yet", true, true, openbox, QPoint(472, 359), centred, true, TDialogStep::Wait},
      {"the move come back", true, true, openbox, centred, centred, true, TDialogStep::Point},
      {"no owner to stand over", true, true, openbox, QPoint(10, 10), std::nullopt, false, TDialogStep::Point},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DialogStep(c.Exposed, c.Framed, c.Frame, c.At, c.Centred, c.Moved), c.Expected) << c.Name;
}

TEST(CenteredFramePositionTest, CentresTheWholeFrameOverTheOwner) {
  const QRect owner(0, 0, 1280, 800);
  // Without a frame: (1280 - 334) / 2 = 473 and (800 - 78) / 2 = 361.
  EXPECT_EQ(CenteredFramePosition(owner, QSize(334, 78), QMargins()), QPoint(473, 361));
  // The title bar counts: the same dialog framed stands 11 px higher.
  EXPECT_EQ(CenteredFramePosition(owner, QSize(334, 78), QMargins(1, 20, 1, 5)), QPoint(472, 348));
  // Division truncates toward zero, also for a dialog larger than its owner.
  EXPECT_EQ(CenteredFramePosition(QRect(100, 50, 201, 101), QSize(400, 300), QMargins()), QPoint(1, -49));
}

class DialogShowingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The mover is installed for the whole program, not for one dialog, so all four dialogs here
    // report to the same recorder.
    SetCursorMover(&Mover);
    Connection.Beeper = &Beeper;
    Connection.MessageForm = &Messages;
    Connection.CenterForm = [](QWidget*) {};
    Input.Beeper = &Beeper;
  }
  void TearDown() override {
    for (QDialog* dialog : std::initializer_list<QDialog*>{&Input, &Messages, &About, &Connection})
      if (dialog->isVisible()) dialog->reject();
    // Mover is a member of the fixture, so its pointer must be withdrawn before the fixture is
    // destroyed.
    SetCursorMover(nullptr);
  }

  void Open(QDialog& dialog) {
    dialog.setResult(0);
    dialog.open();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  }

  void PrepareInput() {
    Input.Mode = imEdit;
    Input.ValueType = ivFileName;
    Input.edtValue->setText(QStringLiteral("Gold"));
    Input.lblValue->setText(QStringLiteral("Name:"));
    Input.btnOK->setText(QStringLiteral("OK"));
    Input.btnCancel->setText(QStringLiteral("Cancel"));
    Input.tglCopy->SetCaption(QStringLiteral("Copy"));
    Input.LoadIcon();
  }

  // The one message box serves every kind, so it is prepared again before each use, after the kind
  // and the captions have been set.
  void PrepareMessage(TMessageKind kind) {
    Messages.MessageKind = kind;
    Messages.lblMessage->setText(QStringLiteral("Are you sure you want to delete chart \"Gold\"?"));
    Messages.btnOK->setText(QStringLiteral("OK"));
    Messages.btnCancel->setText(QStringLiteral("Cancel"));
    Messages.Prepare();
  }

  // Pixels run from 0 to width - 1, so a width of 75 gives 37, the exact middle, and a width of 80
  // gives 39, the left one of the two middle pixels. The result is in screen coordinates, like the
  // mover's.
  static QPoint CentreOf(QPushButton* button) {
    return button->mapToGlobal(QPoint((button->width() - 1) / 2, (button->height() - 1) / 2));
  }

  // Return, as the keyboard sends it, to whatever has the focus.
  static void PressReturn() {
    QWidget* focus = QApplication::focusWidget();
    // Without a focused widget there is nothing to send the key to, and keyClick must not be given
    // null.
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Return);
  }

  TRecordingMover Mover;
  TTestBeeper Beeper;
  TInputForm Input;
  TMessageForm Messages;
  TAboutForm About;
  TConnectionSettingsForm Connection;
};

TEST_F(DialogShowingTest, EachDialogPutsThePointerOnCancelOnceOnScreen) {
  struct Case {
    const char* Name;
    QDialog* Dialog;
    QPushButton* Cancel;
  };
  PrepareInput();
  PrepareMessage(mkDelete);
  const Case cases[] = {
      {"input", &Input, Input.btnCancel},
      {"message", &Messages, Messages.btnCancel},
      {"about", &About, About.btnCancel},
      {"connection settings", &Connection, Connection.btnCancel},
  };
  for (const Case& c : cases) {
    // The second round shows that the pointer is placed at every showing, not just at the first.
    for (int opening = 0; opening < 2; ++opening) {
      Mover.Moves = 0;
      c.Dialog->setResult(0);
      c.Dialog->open();
      // Not from the show handler: the window has not been placed on screen by then.
      EXPECT_EQ(Mover.Moves, 0) << c.Name;
      ASSERT_TRUE(QTest::qWaitForWindowExposed(c.Dialog)) << c.Name;
      EXPECT_TRUE(QTest::qWaitFor([&] { return Mover.Moves > 0; })) << c.Name;
      EXPECT_EQ(Mover.Moves, 1) << c.Name;
      // The centre is computed only now, since the button's place on screen is not settled before
      // the dialog has been placed.
      EXPECT_EQ(Mover.At, CentreOf(c.Cancel)) << c.Name << ", opening " << opening;
      c.Dialog->reject();
    }
  }
}

TEST_F(DialogShowingTest, AStaleWaitOfAnEarlierShowingMovesNothing) {
  PrepareMessage(mkDelete);
  Messages.open();
  Messages.reject();  // closed before it came on screen
  // Lets the event loop run, so that a step left waiting by open() gets its chance to fire and
  // must notice that the dialog is gone.
  QTest::qWait(20);
  EXPECT_EQ(Mover.Moves, 0);
}

TEST_F(DialogShowingTest, ReturnPressesTheFocusedButtonOrElseTheDefaultOne) {
  enum TOutcome { kAccepted, kRejected };
  struct Case {
    const char* Name;
    QDialog* Dialog;
    QWidget* Focus;
    TOutcome Expected;
  };
  PrepareInput();
  const Case input[] = {
      {"input: the edit", &Input, Input.edtValue, kAccepted},
      {"input: the Copy switch", &Input, Input.tglCopy, kAccepted},
      {"input: OK", &Input, Input.btnOK, kAccepted},
      {"input: Cancel", &Input, Input.btnCancel, kRejected},
      {"about: Cancel", &About, About.btnCancel, kRejected},
      {"connection: the switch", &Connection, Connection.tglUseProxy, kAccepted},
      {"connection: the type list", &Connection, Connection.cbxProxyType, kAccepted},
      {"connection: the server", &Connection, Connection.edtProxyServer, kAccepted},
      {"connection: the password", &Connection, Connection.edtPassword, kAccepted},
      {"connection: OK", &Connection, Connection.btnOK, kAccepted},
      {"connection: Cancel", &Connection, Connection.btnCancel, kRejected},
  };
  // Switched on and valid on purpose: with the proxy off, the server and password fields could not
  // take the focus, and with a bad server or port OK would refuse and keep the dialog open.
  const TProxy proxy{true, 2, QStringLiteral("proxy.example"), QStringLiteral("3128"), {}, {}};
  for (const Case& c : input) {
    if (c.Dialog == &Connection) Connection.SetFields(proxy);
    Open(*c.Dialog);
    c.Focus->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(c.Focus->hasFocus()) << c.Name;
    PressReturn();
    // Rejected is 0, the same value that Open() sets, so for the Cancel cases this check is what
    // proves that the dialog closed.
    EXPECT_FALSE(c.Dialog->isVisible()) << c.Name;
    EXPECT_EQ(c.Dialog->result(), c.Expected == kAccepted ? QDialog::Accepted : QDialog::Rejected) << c.Name;
  }

  // The message dialog with each set of buttons: OK offered or not.
  for (TMessageKind kind : {mkInformation, mkQuestion, mkDelete, mkOk, mkWarning, mkError}) {
    PrepareMessage(kind);
    // Cancel is tried for every kind, and OK only for the kinds that offer it, as a hidden button
    // cannot take the focus.
    std::vector<std::pair<QPushButton*, TOutcome>> buttons = {{Messages.btnCancel, kRejected}};
    if (MessageHasOK(kind)) buttons.push_back({Messages.btnOK, kAccepted});
    for (const auto& [button, expected] : buttons) {
      Open(Messages);
      button->setFocus(Qt::TabFocusReason);
      PressReturn();
      EXPECT_EQ(Messages.result(), expected == kAccepted ? QDialog::Accepted : QDialog::Rejected)
          << "kind " << kind << ", " << button->text().toStdString();
    }
  }
}

TEST_F(DialogShowingTest, ReturnOnTestRunsTheTestAndAgainAfterIt) {
  // A closed port: the test fails at once.
  QuotesServer = QStringLiteral("127.0.0.1:") + QString::number(FreeLoopbackPort());
  // With the proxy off, the empty server and port pass the check and the test goes on to the
  // closed port.
  Connection.SetFields(TProxy{false, 2, {}, {}, {}, {}});
  Open(Connection);
  // Back from the switch past the greyed fields: Cancel, OK, Test.
  for (int i = 0; i < 3; ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_TRUE(Connection.btnTest->hasFocus());
  for (int run = 0; run < 2; ++run) {
    // Armed before the key press, which does not return until the message has been answered. No
    // callback is needed, as only the fact of an answer counts.
    TModalAnswer answer(&Messages, nullptr);
    PressReturn();
    EXPECT_TRUE(answer.Answered) << "run " << run;
    EXPECT_EQ(Messages.MessageKind, mkError) << "run " << run;
    EXPECT_TRUE(Connection.isVisible()) << "run " << run;
    // Together with the dialog still being visible, this shows that Return pressed Test and not
    // the default OK button, which would have accepted the dialog.
    EXPECT_EQ(Connection.result(), 0) << "run " << run;
    Connection.activateWindow();  // back from the message, as the window manager does
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Connection));
    // The form is disabled while a test runs, and a disabled widget loses the focus, so the focus
    // has to be given back to Test. The second run depends on this, because PressReturn sends the
    // key to whatever has the focus.
    EXPECT_TRUE(Connection.btnTest->hasFocus()) << "run " << run;
  }
}

}  // namespace
