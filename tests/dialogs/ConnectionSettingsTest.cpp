/*
 * Drives the connection settings dialog as a user would, with key presses and clicks, and checks
 * what it accepts, refuses and reports. The fixture joins a form, a message box and a recording
 * beeper; a test loads a proxy record, opens the form, and then either presses OK or presses Test
 * and collects the message that follows. Connection tests talk to servers and proxies on the
 * loopback address and pass the service address through the shared QuotesServer, which must be set
 * before Test is pressed. The success rule and the address builder are also checked alone, without
 * a dialog.
 */
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <poll.h>

#include "astro/QuotesFeed.h"
#include "dialogs/ConnectionSettingsForm.h"
#include "dialogs/MessageForm.h"
#include "dialogs/SmallControls.h"
#include "tests/LocalHttpServer.h"
#include "tests/LocalProxies.h"
#include "tests/dialogs/DialogFixture.h"

namespace {

class ConnectionSettingsTest : public ::testing::Test {
 protected:
  // The form works with the fixture's own beeper and message box, so a test can read the beep flag
  // and the message's widgets directly. CenterForm only notes the widget it is handed and moves
  // nothing.
  void SetUp() override {
    Form.Beeper = &Beeper;
    Form.MessageForm = &Messages;
    Form.CenterForm = [this](QWidget* w) { Centred = w; };
  }
  // A failed ASSERT can leave a test with the dialog still open, so it is closed here.
  // QuotesServer outlives the fixture and is emptied so that the address of a stopped server does
  // not reach the next test.
  void TearDown() override {
    if (Form.isVisible()) Form.reject();
    QuotesServer.clear();
  }

  // Waits until the window is active, because the focus checks and key presses that follow depend
  // on it. A failing ASSERT leaves only this helper: the failure is recorded, but the calling test
  // goes on.
  void Open(const TProxy& proxy) {
    Form.SetFields(proxy);
    // One test may open the same form many times; without this, an Accepted left by the last
    // showing could pass for the answer to this one. 0 is also the value of QDialog::Rejected.
    Form.setResult(0);
    Form.open();
    Form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    // Cleared last, so that a beep during loading or showing is not counted against what the test
    // does next.
    Beeper.Beeped = false;
  }

  // The type is the index in the type list; the proxy cases below use 0 for SOCKS4, 1 for SOCKS5
  // and 2 for HTTP. The port is text, so malformed ports can be passed as well.
  static TProxy ProxyOf(bool on, uint8_t type, const QString& server, const QString& port,
                        const QString& login = {}, const QString& password = {}) {
    return TProxy{on, type, server, port, login, password};
  }

  // Clicks Test and answers the message it shows; its kind and text.
  struct TOutcome {
    // Stays false when no message came up; Kind then still holds its default, mkInformation, and
    // says nothing about the test.
    bool Shown = false;
    TMessageKind Kind = mkInformation;
    QString Text;
    QString Title;
    bool Beeped = false;
    bool WaitedDisabled = false;
  };
  // Returns as soon as the click does, so it relies on the form running the whole test, its
  // message included, inside the click.
  TOutcome RunTest() {
    TOutcome outcome;
    Beeper.Beeped = false;
    // Has to exist before the click, which does not return until the message has been answered.
    // The callback copies the texts and the beep flag while the message is being handled, so they
    // show the state at that moment.
    TModalAnswer answer(&Messages, [&] {
      outcome.Shown = true;
      outcome.Kind = Messages.MessageKind;
      outcome.Text = Messages.lblMessage->text();
      outcome.Title = Messages.windowTitle();
      outcome.Beeped = Beeper.Beeped;
    });
    // A timer fires only while events are processed, so the flag proves three things at once: the
    // event loop kept running during the request, the form was disabled, and the wait cursor was
    // set. overrideCursor() is null when no cursor is set, hence the check before shape(). Once
    // set, the flag stays set.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      if (Form.Testing() && !Form.isEnabled() && QApplication::overrideCursor() &&
          QApplication::overrideCursor()->shape() == Qt::WaitCursor)
        outcome.WaitedDisabled = true;
    });
    probe.start(1);
    QTest::mouseClick(Form.btnTest, Qt::LeftButton);
    return outcome;
  }

  // The form keeps pointers to the beeper and the message box. Members are destroyed in reverse
  // order, so both must stay declared before the form to outlive it.
  TTestBeeper Beeper;
  TMessageForm Messages;
  TConnectionSettingsForm Form;
  QWidget* Centred = nullptr;
};

// Each character is typed alone into an emptied field, so a refused one cannot hide behind its
// neighbours. For '@' in the server field the text must stay empty and the beeper must sound; in
// the login field the same '@' must appear without a beep.
TEST_F(ConnectionSettingsTest, KeyFiltersPerField) {
  struct Case {
    const char* Field;
    const char16_t* Chars;
    bool Accepted;
  };
  const Case cases[] = {
      {"server", u"aZ09%&-./:=?_~", true},
      {"server", u"@ äé#!+,;[]\"'", false},
      {"port", u"0123456789", true},
      {"port", u"a-. :", false},
      {"login", u"a Z@äé#:/\"", true},
      {"password", u"a Z@äé#:/\"", true},
  };
  Open(ProxyOf(true, 2, {}, {}));
  for (const Case& c : cases) {
    // Field is a C string; wrapping it in QByteArray compares the characters, where == on the bare
    // pointers would compare addresses.
    QLineEdit* edit = QByteArray(c.Field) == "server" ? Form.edtProxyServer
                      : QByteArray(c.Field) == "port" ? Form.edtProxyPort
                      : QByteArray(c.Field) == "login" ? Form.edtLogin
                                                       : static_cast<QLineEdit*>(Form.edtPassword);
    edit->setFocus();
    // Walks UTF-16 units up to the closing zero. This suits the table because its characters, 'é'
    // and 'ä' included, take one unit each.
    for (const char16_t* p = c.Chars; *p; ++p) {
      edit->clear();
      Beeper.Beeped = false;
      TypeChar(edit, QChar(*p));
      const QString typed = QString(QChar(*p));
      EXPECT_EQ(edit->text(), c.Accepted ? typed : QString()) << c.Field << " " << typed.toStdString();
      EXPECT_EQ(Beeper.Beeped, !c.Accepted) << c.Field << " " << typed.toStdString();
    }
  }
}

TEST_F(ConnectionSettingsTest, ThePasswordTakesNothingFromTheClipboardAndGivesNothing) {
  Open(ProxyOf(true, 2, QStringLiteral("proxy.example"), QStringLiteral("3128")));
  Form.edtPassword->setFocus();
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  // Both usual paste shortcuts are tried, each with its own fresh beep flag, so one cannot pass on
  // the strength of the other.
  for (auto [key, mods] : {std::pair{Qt::Key_V, Qt::ControlModifier}, std::pair{Qt::Key_Insert, Qt::ShiftModifier}}) {
    Beeper.Beeped = false;
    QTest::keyClick(Form.edtPassword, key, mods);
    EXPECT_EQ(Form.edtPassword->text(), QString());
    EXPECT_TRUE(Beeper.Beeped);
  }
  QTest::keyClicks(Form.edtPassword, QStringLiteral("s3cret"));
  EXPECT_EQ(Form.edtPassword->text(), QStringLiteral("s3cret"));
  // A known text that differs from the password, so anything copied out of the field would show as
  // a change.
  QApplication::clipboard()->setText(QStringLiteral("before"));
  // Select-all comes first: if it worked, the copy and the cut after it would have a selection to
  // act on. An undo that worked would take back typed characters, which the text check after the
  // loop would reveal.
  for (Qt::Key key : {Qt::Key_A, Qt::Key_C, Qt::Key_X, Qt::Key_Z}) {
    Beeper.Beeped = false;
    QTest::keyClick(Form.edtPassword, key, Qt::ControlModifier);
    EXPECT_TRUE(Beeper.Beeped) << key;
  }
  EXPECT_EQ(Form.edtPassword->text(), QStringLiteral("s3cret"));
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

  // Tab and Enter act as elsewhere: the next field, then the default button.
  QTest::keyClick(Form.edtPassword, Qt::Key_Tab);
  EXPECT_TRUE(Form.btnTest->hasFocus());
  Form.edtPassword->setFocus();
  QTest::keyClick(Form.edtPassword, Qt::Key_Return);
  EXPECT_EQ(Form.result(), QDialog::Accepted);
  // The fields can still be read after the dialog has closed, and they give the password as typed.
  EXPECT_EQ(Form.FieldsProxy().Password, QStringLiteral("s3cret"));
}

TEST_F(ConnectionSettingsTest, OpeningWithTheProxyOffGreysTheFieldsUntilSwitchedOn) {
  Open(ProxyOf(false, 1, QStringLiteral("proxy.example"), QStringLiteral("1080")));
  EXPECT_TRUE(Form.tglUseProxy->hasFocus());
  // The stored type is shown even while the proxy is off, so switching it on brings back the
  // earlier choice.
  EXPECT_EQ(Form.cbxProxyType->currentIndex(), 1);
  const QColor grey = Form.palette().color(QPalette::Disabled, QPalette::WindowText);
  const QColor black = Form.palette().color(QPalette::Active, QPalette::WindowText);
  // If the palette had one colour for both states, the label checks below would pass whatever the
  // form did.
  ASSERT_NE(grey, black);
  QWidget* fields[] = {Form.cbxProxyType, Form.edtProxyServer, Form.edtProxyPort, Form.edtLogin, Form.edtPassword};
  QLabel* labels[] = {Form.lblProxyType, Form.lblProxyServer, Form.lblProxyPort, Form.lblLogin, Form.lblPassword};
  for (QWidget* w : fields) EXPECT_FALSE(w->isEnabled());
  // The labels are judged by their text colour, not by isEnabled(), since the colour is what the
  // user sees.
  for (QLabel* l : labels) EXPECT_EQ(l->palette().color(QPalette::WindowText), grey) << l->text().toStdString();

  QTest::keyClick(Form.tglUseProxy, Qt::Key_Space);
  EXPECT_EQ(Form.tglUseProxy->State(), asSwitchOn);
  for (QWidget* w : fields) EXPECT_TRUE(w->isEnabled());
  for (QLabel* l : labels) EXPECT_EQ(l->palette().color(QPalette::WindowText), black) << l->text().toStdString();
}

TEST_F(ConnectionSettingsTest, OKChecksTheServerAndPortOnlyWithTheProxyOn) {
  struct Case {
    const char* Name;
    TProxy Proxy;
    // A pointer to member names the field that must refuse; it is applied to the fixture's form in
    // the loop, so the table needs no widget of its own.
    QLineEdit* TConnectionSettingsForm::*Refused;  // nullptr: accepted
  };
  // The cases sit on the edges of the port range: 0 and 65536 are refused, 65535 passes. Blanks
  // around a value are tolerated, so " 1080" is accepted, but a server of nothing but blanks
  // counts as missing. With the proxy off even "a b" and "x" go through.
  const Case cases[] = {
      {"off, empty fields", ProxyOf(false, 2, {}, {}), nullptr},
      {"off, nonsense", ProxyOf(false, 2, QStringLiteral("a b"), QStringLiteral("x")), nullptr},
      {"on, blank server", ProxyOf(true, 2, QStringLiteral("   "), QStringLiteral("3128")),
       &TConnectionSettingsForm::edtProxyServer},
      {"on, no port", ProxyOf(true, 2, QStringLiteral("proxy.example"), QString()),
       &TConnectionSettingsForm::edtProxyPort},
      {"on, port 0", ProxyOf(true, 2, QStringLiteral("proxy.example"), QStringLiteral("0")),
       &TConnectionSettingsForm::edtProxyPort},
      {"on, port 65536", ProxyOf(true, 2, QStringLiteral("proxy.example"), QStringLiteral("65536")),
       &TConnectionSettingsForm::edtProxyPort},
      {"on, pasted port", ProxyOf(true, 2, QStringLiteral("proxy.example"), QStringLiteral("80a")),
       &TConnectionSettingsForm::edtProxyPort},
      {"on, pasted server", ProxyOf(true, 2, QStringLiteral("user@proxy.example"), QStringLiteral("80")),
       &TConnectionSettingsForm::edtProxyServer},
      {"on, pasted login", ProxyOf(true, 2, QStringLiteral("proxy.example"), QStringLiteral("80"), QStringLiteral("a\tb")),
       &TConnectionSettingsForm::edtLogin},
      {"on, port 65535, no login", ProxyOf(true, 0, QStringLiteral("proxy.example"), QStringLiteral("65535")), nullptr},
      {"on, blanks kept as typed", ProxyOf(true, 1, QStringLiteral(" 10.0.0.1 "), QStringLiteral(" 1080"),
                                            QStringLiteral(" me "), QStringLiteral(" pw ")), nullptr},
  };
  for (const Case& c : cases) {
    // SetFields puts the text in without key presses, so values such as "80a", which the key
    // filter would stop, reach the check made by OK.
    Open(c.Proxy);
    QTest::mouseClick(Form.btnOK, Qt::LeftButton);
    if (!c.Refused) {
      EXPECT_EQ(Form.result(), QDialog::Accepted) << c.Name;
      EXPECT_FALSE(Beeper.Beeped) << c.Name;
      EXPECT_EQ(Form.FieldsProxy().Server, c.Proxy.Server) << c.Name;
      EXPECT_EQ(Form.FieldsProxy().Port, c.Proxy.Port) << c.Name;
      EXPECT_EQ(Form.FieldsProxy().Login, c.Proxy.Login) << c.Name;
      EXPECT_EQ(Form.FieldsProxy().UseProxy, c.Proxy.UseProxy) << c.Name;
      EXPECT_EQ(Form.FieldsProxy().ProxyType, c.Proxy.ProxyType) << c.Name;
      continue;
    }
    QLineEdit* edit = Form.*c.Refused;
    EXPECT_TRUE(Form.isVisible()) << c.Name;
    EXPECT_TRUE(Beeper.Beeped) << c.Name;
    EXPECT_TRUE(edit->hasFocus()) << c.Name;
    // The whole text is selected so that the next key typed replaces it. For the empty port both
    // sides are empty and the check holds as well.
    EXPECT_EQ(edit->selectedText(), edit->text()) << c.Name;
    // Test refuses the same way, and sends nothing.
    Beeper.Beeped = false;
    // Moves the focus off the refused field; otherwise the focus check after the click would pass
    // on what OK had left behind.
    Form.btnTest->setFocus();
    // No message is expected here. The answerer is armed all the same, so that an unexpected one
    // is noticed through Answered.
    TModalAnswer none(&Messages, {});
    QTest::mouseClick(Form.btnTest, Qt::LeftButton);
    EXPECT_FALSE(none.Answered) << c.Name;
    EXPECT_TRUE(Beeper.Beeped) << c.Name;
    EXPECT_TRUE(edit->hasFocus()) << c.Name;
    Form.reject();
  }
}

TEST(ConnectionTestRule, ProxyRefusalsOnlyThroughAnHttpProxy) {
  struct Case {
    bool Completed;
    long Status;
    bool UseProxy;
    uint8_t Type;
    bool Success;
  };
  // A completed reply counts as success whatever its status, unless it came through an HTTP proxy
  // (type 2), where the status may be the proxy's own. So 407 succeeds directly and through type 1
  // but fails through type 2, along with 401, 500, 502 and 503, while 404 through type 2 still
  // succeeds. A request that did not complete fails in either case.
  const Case cases[] = {
      {true, 200, false, 2, true},  {true, 500, false, 2, true},  {true, 407, false, 2, true},
      {true, 407, true, 1, true},   {true, 502, true, 0, true},   {true, 200, true, 2, true},
      {true, 404, true, 2, true},   {true, 407, true, 2, false},  {true, 401, true, 2, false},
      {true, 502, true, 2, false},  {true, 500, true, 2, false},  {true, 503, true, 2, false},
      {false, 0, false, 2, false},  {false, 0, true, 1, false},
  };
  for (const Case& c : cases) {
    THttpResponse response;
    response.Completed = c.Completed;
    response.Status = c.Status;
    TProxy proxy;
    proxy.UseProxy = c.UseProxy;
    proxy.ProxyType = c.Type;
    EXPECT_EQ(ConnectionTestSucceeded(response, proxy), c.Success) << c.Status << " " << c.UseProxy << int(c.Type);
  }
  // Outer blanks are dropped, and the scheme and the closing slash are added. An empty address, or
  // one that brings its own user, path or scheme, yields an empty string instead of a URL.
  EXPECT_EQ(ConnectionTestUrl(QStringLiteral("quotes.example:8080")), QStringLiteral("http://quotes.example:8080/"));
  EXPECT_EQ(ConnectionTestUrl(QStringLiteral(" quotes.example ")), QStringLiteral("http://quotes.example/"));
  for (const char* bad : {"", "user@quotes.example", "quotes.example/x", "http://quotes.example"})
    EXPECT_EQ(ConnectionTestUrl(QString::fromLatin1(bad)), QString()) << bad;
}

// ---- against local servers and proxies -------------------------------------------------

TLocalHttpServer::THandler Answer(int status) {
  // The status is captured by value because the handler is called after this function has
  // returned.
  return [=](const QByteArray&) { return TLocalReply{status, "quotes"}; };
}

TEST_F(ConnectionSettingsTest, DirectRepliesOfAnyStatusSucceed) {
  for (int status : {200, 500}) {
    // A new server for each status, so its list of targets holds this pass's request alone.
    TLocalHttpServer server(Answer(status));
    QuotesServer = QString::fromLatin1(server.Address());
    Open(ProxyOf(false, 2, {}, {}));
    const TOutcome outcome = RunTest();
    EXPECT_TRUE(outcome.Shown);
    EXPECT_EQ(outcome.Kind, mkOk) << status;
    EXPECT_EQ(outcome.Text, QStringLiteral("Connection succeeded!"));
    EXPECT_EQ(outcome.Title, QStringLiteral("Connection settings"));
    EXPECT_EQ(Messages.btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(outcome.Beeped);
    EXPECT_EQ(Centred, &Messages);
    EXPECT_EQ(server.Targets(), QList<QByteArray>{"/"});
    EXPECT_TRUE(Form.isVisible()) << "the test leaves the dialog open";
    EXPECT_TRUE(Form.isEnabled());
    // Null means that the wait cursor set for the request has been taken off again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Form.reject();
  }
}

TEST_F(ConnectionSettingsTest, TheTestWaitsOnAWorkerWithTheDialogDisabled) {
  TLocalHttpServer server([](const QByteArray&) {
    TLocalReply reply{200, "late"};
    // Keeps the reply back until Release() is called, so the request stays out while the probe in
    // RunTest looks at the form.
    reply.Hold = true;
    return reply;
  });
  QuotesServer = QString::fromLatin1(server.Address());
  Open(ProxyOf(false, 2, {}, {}));
  QTimer release;
  // Releases the reply only after the request has arrived. The timer depends on the same event
  // loop as the form: if the form blocked while waiting, this would not fire and the reply would
  // stay held.
  QObject::connect(&release, &QTimer::timeout, [&] {
    if (!server.Targets().isEmpty()) server.Release();
  });
  release.start(5);
  const TOutcome outcome = RunTest();
  EXPECT_TRUE(outcome.WaitedDisabled) << "the event loop ran while the request was out";
  EXPECT_EQ(outcome.Kind, mkOk);
}

TEST_F(ConnectionSettingsTest, FailuresShowTheErrorIconAndBeep) {
  struct Case {
    const char* Name;
    QString Server;  // the quotes service
  };
  const Case cases[] = {
      {"closed port", QStringLiteral("127.0.0.1:") + QString::number(FreeLoopbackPort())},
  };
  for (const Case& c : cases) {
    QuotesServer = c.Server;
    Open(ProxyOf(false, 2, {}, {}));
    const TOutcome outcome = RunTest();
    EXPECT_EQ(outcome.Kind, mkError) << c.Name;
    EXPECT_EQ(outcome.Text, QStringLiteral("Connection failed!")) << c.Name;
    EXPECT_TRUE(outcome.Beeped) << c.Name;
    Form.reject();
  }
}

// Without a quotes service to ask, directly or through a working proxy, the test tries
// nothing and says so: no failure, no beep, the proxy not reached.
TEST_F(ConnectionSettingsTest, WithoutAQuotesServerTheTestSaysSoAndTriesNothing) {
  TLocalProxy microsocks(TLocalProxy::MicroSocks);
  START_LOCAL_PROXY(microsocks);
  TSilentListener listener;  // a proxy that would hold the test for 5 s
  struct Case {
    const char* Name;
    QString Server;
    TProxy Proxy;
  };
  const QString local = QStringLiteral("127.0.0.1");
  const TProxy socks = ProxyOf(true, 1, local, microsocks.PortText(), TLocalProxy::User, TLocalProxy::Password);
  const TProxy silent = ProxyOf(true, 1, local, QString::number(listener.Port()));
  const Case cases[] = {
      {"none, direct", QString(), ProxyOf(false, 2, {}, {})},
      {"none, SOCKS5 with login", QString(), socks},
      {"blanks, silent SOCKS5", QStringLiteral("  "), silent},
      {"invalid, SOCKS5 with login", QStringLiteral("user@127.0.0.1"), socks},
  };
  for (const Case& c : cases) {
    QuotesServer = c.Server;
    Open(c.Proxy);
    QElapsedTimer clock;
    clock.start();
    const TOutcome outcome = RunTest();
    EXPECT_TRUE(outcome.Shown) << c.Name;
    // 4 s lies below the 5 s for which the silent proxy would hold a real attempt, so a test that
    // tried the proxy could not pass.
    EXPECT_LT(clock.elapsed(), 4000) << c.Name;
    EXPECT_EQ(outcome.Kind, mkWarning) << c.Name;
    EXPECT_EQ(outcome.Text, QStringLiteral("No quotes server is set: the connection was not tested.")) << c.Name;
    EXPECT_EQ(outcome.Title, QStringLiteral("Connection settings")) << c.Name;
    EXPECT_FALSE(outcome.Beeped) << c.Name;
    // The form must not even enter its waiting state, as there is no request to wait for.
    EXPECT_FALSE(outcome.WaitedDisabled) << c.Name;
    EXPECT_TRUE(Form.isEnabled()) << c.Name;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << c.Name;
    // A listening socket becomes readable when a connection waits to be accepted. With a time-out
    // of 0, poll reports the present state at once: 0 means that nobody connected.
    pollfd pending{listener.Fd(), POLLIN, 0};
    EXPECT_EQ(poll(&pending, 1, 0), 0) << "a connection reached the silent proxy: " << c.Name;
    Form.reject();
  }
  // The same proxy with a server set: the test goes through it.
  TLocalHttpServer server(Answer(200));
  QuotesServer = QString::fromLatin1(server.Address());
  Open(socks);
  EXPECT_EQ(RunTest().Kind, mkOk);
  EXPECT_EQ(server.Targets(), QList<QByteArray>{"/"});
}

TEST_F(ConnectionSettingsTest, TranslatedTextsAreShownAsWritten) {
  TLocalHttpServer server(Answer(200));
  QuotesServer = QString::fromLatin1(server.Address());
  // Format specifiers and tags must reach the label untouched; passing the text through a
  // formatter would alter it.
  Form.MessageTexts.ConnectionSucceeded = QStringLiteral("%d %s %s <b>ok</b>");
  Form.ActionTexts.ConnectionSettings = QStringLiteral("Verbindung");
  Form.ActionTexts.Cancel = QStringLiteral("Abbrechen");
  Open(ProxyOf(false, 2, {}, {}));
  const TOutcome outcome = RunTest();
  EXPECT_EQ(outcome.Text, QStringLiteral("%d %s %s <b>ok</b>"));
  EXPECT_EQ(outcome.Title, QStringLiteral("Verbindung"));
  EXPECT_EQ(Messages.btnCancel->text(), QStringLiteral("Abbrechen"));
}

TEST_F(ConnectionSettingsTest, ThroughTheLocalProxies) {
  TLocalProxy dante(TLocalProxy::Dante);
  TLocalProxy microsocks(TLocalProxy::MicroSocks);
  TLocalProxy tinyproxy(TLocalProxy::TinyProxy);
  START_LOCAL_PROXY(dante);
  START_LOCAL_PROXY(microsocks);
  START_LOCAL_PROXY(tinyproxy);
  TLocalHttpServer server(Answer(200));
  const QString closed = QStringLiteral("127.0.0.1:") + QString::number(FreeLoopbackPort());
  const QString local = QStringLiteral("127.0.0.1");
  struct Case {
    const char* Name;
    TProxy Proxy;
    bool ClosedService;
    TMessageKind Kind;
  };
  const Case cases[] = {
      {"SOCKS4", ProxyOf(true, 0, local, dante.PortText()), false, mkOk},
      {"SOCKS5", ProxyOf(true, 1, local, dante.PortText()), false, mkOk},
      {"SOCKS5 with login", ProxyOf(true, 1, local, microsocks.PortText(), TLocalProxy::User, TLocalProxy::Password),
       false, mkOk},
      {"SOCKS5 with a wrong login", ProxyOf(true, 1, local, microsocks.PortText(), TLocalProxy::User, QStringLiteral("x")),
       false, mkError},
      {"HTTP with login", ProxyOf(true, 2, local, tinyproxy.PortText(), TLocalProxy::User,
                                  TLocalProxy::TinyProxyPassword()), false, mkOk},
      {"HTTP with a wrong login", ProxyOf(true, 2, local, tinyproxy.PortText(), TLocalProxy::User, QStringLiteral("x")),
       false, mkError},
      {"HTTP, page not reached", ProxyOf(true, 2, local, tinyproxy.PortText(), TLocalProxy::User,
                                         TLocalProxy::TinyProxyPassword()), true, mkError},
  };
  for (const Case& c : cases) {
    // For the closed service the proxy itself works and only the page is out of reach. Any reply
    // then comes from the proxy, so it must not count as success.
    QuotesServer = c.ClosedService ? closed : QString::fromLatin1(server.Address());
    // Differs from every case, so a test that used the stored settings instead of the dialog's
    // fields would fail in the mkOk cases, and one that wrote the fields back would change these
    // values.
    const TProxy stored = ProxyOf(true, 2, QStringLiteral("stored.example"), QStringLiteral("8080"),
                                  QStringLiteral("keep"), QStringLiteral("me"));
    Proxy = stored;
    Open(c.Proxy);
    const TOutcome outcome = RunTest();
    EXPECT_EQ(outcome.Kind, c.Kind) << c.Name;
    EXPECT_EQ(outcome.Beeped, c.Kind == mkError) << c.Name;
    EXPECT_EQ(Proxy.Server, stored.Server) << "the test changes nothing in Proxy: " << c.Name;
    EXPECT_EQ(Proxy.Password, stored.Password) << c.Name;
    EXPECT_EQ(Proxy.UseProxy, stored.UseProxy) << c.Name;
    Form.reject();
  }
  // Proxy is shared beyond this fixture and TearDown does not reset it, so the stored values are
  // removed here.
  Proxy = TProxy();
}

TEST_F(ConnectionSettingsTest, ASilentSocksProxyFailsAtTheConnectTimeOut) {
  TSilentListener listener;
  TLocalHttpServer server(Answer(200));
  QuotesServer = QString::fromLatin1(server.Address());
  Open(ProxyOf(true, 1, QStringLiteral("127.0.0.1"), QString::number(listener.Port())));
  const TOutcome outcome = RunTest();  // ends after the 5 s connection time-out
  EXPECT_EQ(outcome.Kind, mkError);
  EXPECT_TRUE(outcome.Beeped);
  // The request must not go out directly once the proxy has failed; that would bypass the user's
  // setting.
  EXPECT_TRUE(server.Targets().isEmpty());
}

}  // namespace
