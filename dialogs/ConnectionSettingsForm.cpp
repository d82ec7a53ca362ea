/*
 * Edits the proxy settings and can try them with a real request to the quotes server. SetFields
 * and FieldsProxy carry a TProxy into and out of the controls, and CheckFields guards both OK and
 * Test. A test runs the request on a worker thread while a local event loop keeps the window
 * painting. During that time FTesting and the disabled dialog hold off closing, keys and a second
 * test, and the outcome is then shown in a message box.
 */
#include "dialogs/ConnectionSettingsForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <system_error>
#include <thread>

#include "astro/QuotesFeed.h"
#include "dialogs/DialogKit.h"
#include "dialogs/MessageForm.h"
#include "dialogs/SmallControls.h"
#include "i18n/Language.h"

namespace {

// The label is only placed here; FormShow sizes the labels to their texts, which may have been
// replaced by then.
QLabel* NewLabel(QWidget* parent, const char* text, int x, int y) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setTextFormat(Qt::PlainText);
  label->move(x, y);
  return label;
}

// An edit made by the caller can be passed in, so the password field, of another class, gets the
// same set-up.
QLineEdit* NewEdit(QWidget* parent, int x, int y, int w, QLineEdit* edit = nullptr) {
  if (!edit) edit = new QLineEdit(parent);
  edit->setGeometry(x, y, w, 21);
  edit->setContextMenuPolicy(Qt::NoContextMenu);
  return edit;
}

// Spaces around the number are allowed and the length is limited before conversion: " 8080 "
// passes, while "0", "65536" and an empty text fail.
bool ReadPort(const QString& text) {
  const QString s = text.trimmed();
  if (s.isEmpty() || s.size() > 5 || !AllCharsPass(s, IsPortChar)) return false;
  bool ok = false;
  const int port = s.toInt(&ok);
  return ok && port >= 1 && port <= 65535;
}

}  // namespace

// An HTTP proxy can answer in the server's place, so a completed reply alone proves little: 407
// (proxy login wanted), 401 or a 502 counts as failure, but a 404 as success. With a SOCKS proxy
// or none, any completed reply will do.
bool ConnectionTestSucceeded(const THttpResponse& response, const TProxy& proxy) {
  if (!response.Completed) return false;
  if (proxy.UseProxy && proxy.ProxyType == 2)
    return response.Status != 401 && response.Status != 407 && response.Status < 500;
  return true;
}

// An empty result stands for no usable server; btnTestClick then makes no request.
QString ConnectionTestUrl(const QString& server) {
  const QString s = server.trimmed();
  if (!IsValidServerAddress(s)) return QString();
  return QStringLiteral("http://") + s + QStringLiteral("/");
}

TConnectionSettingsForm::TConnectionSettingsForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      Beeper(&SystemBeeper()) {
  setFont(DialogFont());
  setFixedSize(294, 182);
  {
    // Default texts, so that the dialog can be used before a caller sets translated ones.
    const TInterfaceTexts english = ReadInterfaceTexts(TLanguage());
    ActionTexts = english.Action;
    MessageTexts = english.Message;
  }

  tglUseProxy = new TToggle(this);
  tglUseProxy->setGeometry(7, 8, 84, 16);
  tglUseProxy->SetState(asSwitchOff);
  tglUseProxy->SetCaption(QStringLiteral("Use proxy"));
  tglUseProxy->OnClick = [this] { tglUseProxyClick(); };

  lblProxyType = NewLabel(this, "Type:", 8, 29);
  cbxProxyType = new QComboBox(this);
  cbxProxyType->addItems({QStringLiteral("SOCKS4"), QStringLiteral("SOCKS5"), QStringLiteral("HTTP")});
  cbxProxyType->setCurrentIndex(2);
  cbxProxyType->setGeometry(8, 43, 278, 21);
  lblProxyServer = NewLabel(this, "Server:", 8, 69);
  edtProxyServer = NewEdit(this, 8, 83, 218);
  lblProxyPort = NewLabel(this, "Port:", 230, 69);
  edtProxyPort = NewEdit(this, 230, 83, 56);
  lblLogin = NewLabel(this, "Login:", 8, 109);
  edtLogin = NewEdit(this, 8, 123, 137);
  lblPassword = NewLabel(this, "Password:", 149, 109);
  edtPassword = new TPassword(this);
  NewEdit(this, 149, 123, 137, edtPassword);
  btnTest = new QPushButton(QStringLiteral("Test"), this);
  btnTest->setGeometry(8, 152, 56, 22);
  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setGeometry(170, 152, 56, 22);
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setGeometry(230, 152, 56, 22);

  QWidget* order[] = {tglUseProxy, cbxProxyType, edtProxyServer, edtProxyPort, edtLogin,
                      edtPassword, btnTest,      btnOK,          btnCancel};
  for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // The filters are given the address of the Beeper field, not the beeper it points to now,
  // because the field can be changed after construction.
  new TKeyFilter(edtProxyServer, IsServerChar, &Beeper);
  new TKeyFilter(edtProxyPort, IsPortChar, &Beeper);
  new TKeyFilter(edtLogin, IsLoginChar, &Beeper);
  new TKeyFilter(edtPassword, IsPasswordChar, &Beeper);

  connect(btnTest, &QPushButton::clicked, this, [this] { btnTestClick(); });
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Brings the fields into line with the switch, which starts off.
  tglUseProxyClick();
}

TProxy TConnectionSettingsForm::FieldsProxy() const {
  TProxy proxy;
  proxy.UseProxy = tglUseProxy->State() == asSwitchOn;
  // A combo box with no selection has index -1, which becomes 0. The order of the box's items is
  // the numbering of ProxyType: 0 SOCKS4, 1 SOCKS5, 2 HTTP.
  proxy.ProxyType = uint8_t(qBound(0, cbxProxyType->currentIndex(), 2));
  proxy.Server = edtProxyServer->text();
  proxy.Port = edtProxyPort->text();
  proxy.Login = edtLogin->text();
  proxy.Password = edtPassword->text();
  return proxy;
}

// A type above 2 falls back to SOCKS4. The closing call makes the enabled state follow the switch
// just set.
void TConnectionSettingsForm::SetFields(const TProxy& proxy) {
  tglUseProxy->SetState(proxy.UseProxy ? asSwitchOn : asSwitchOff);
  cbxProxyType->setCurrentIndex(proxy.ProxyType <= 2 ? proxy.ProxyType : 0);
  edtProxyServer->setText(proxy.Server);
  edtProxyPort->setText(proxy.Port);
  edtLogin->setText(proxy.Login);
  edtPassword->setText(proxy.Password);
  tglUseProxyClick();
}

void TConnectionSettingsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TConnectionSettingsForm::FormShow() {
  for (QLineEdit* edit : {edtProxyServer, edtProxyPort, edtLogin, static_cast<QLineEdit*>(edtPassword)})
    edit->setTextMargins(3, 0, 0, 0);
  for (QLabel* label : {lblProxyType, lblProxyServer, lblProxyPort, lblLogin, lblPassword}) label->adjustSize();
  tglUseProxy->setFocus(Qt::OtherFocusReason);
  tglUseProxyClick();
  PointAtButton(btnCancel);
}

// The labels stay enabled and are only recoloured to look disabled; the fields are really
// disabled.
void TConnectionSettingsForm::tglUseProxyClick() {
  const bool on = tglUseProxy->State() == asSwitchOn;
  const QColor text = palette().color(on ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);
  for (QLabel* label : {lblProxyType, lblProxyServer, lblProxyPort, lblLogin, lblPassword}) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, text);
    label->setPalette(p);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{cbxProxyType, edtProxyServer, edtProxyPort, edtLogin, edtPassword})
    w->setEnabled(on);
}

// With the proxy off the fields are not checked and may hold anything. Otherwise the first bad
// field is refused and the rest wait. The server and port are judged without surrounding spaces,
// the login and password exactly as typed.
bool TConnectionSettingsForm::CheckFields() {
  if (tglUseProxy->State() != asSwitchOn) return true;
  const QString server = edtProxyServer->text().trimmed();
  if (server.isEmpty() || !AllCharsPass(server, IsServerChar)) {
    RefuseEdit(edtProxyServer, Beeper);
    return false;
  }
  if (!ReadPort(edtProxyPort->text())) {
    RefuseEdit(edtProxyPort, Beeper);
    return false;
  }
  if (!AllCharsPass(edtLogin->text(), IsLoginChar)) {
    RefuseEdit(edtLogin, Beeper);
    return false;
  }
  if (!AllCharsPass(edtPassword->text(), IsPasswordChar)) {
    RefuseEdit(edtPassword, Beeper);
    return false;
  }
  return true;
}

void TConnectionSettingsForm::btnOKClick() {
  if (CheckFields()) accept();
}

// Blocks its caller but not the event loop. The worker uses the locals by reference, so it must be
// joined before they go out of scope; the join also makes response complete before it is read.
THttpResponse TConnectionSettingsForm::RunTest(const TProxy& proxy, const QString& url) {
  THttpResponse response;
  if (url.isEmpty()) return response;
  QEventLoop loop;
  std::thread worker;
  try {
    worker = std::thread([&] {
      THttpClient client;
      client.ConnectTimeoutMs = 5000;
      client.TimeoutMs = 60000;
      client.SetProxy(proxy);
      response = client.Get(url);
      // Queued, so that a request finished before exec starts still ends the loop: the quit waits
      // in this thread's event queue. A direct call at that moment would be lost and exec would
      // not return.
      QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    return response;  // no thread: the test failed
  }
  loop.exec();  // input reaches only the disabled dialog or windows it blocks
  worker.join();
  return response;
}

void TConnectionSettingsForm::btnTestClick() {
  // The local event loop can deliver another click while a test runs; the flag stops a nested one.
  if (FTesting || !CheckFields()) return;
  // The test asks the quotes service; without one it has nothing to try, and says so
  // rather than report a connection it never made.
  const QString url = ConnectionTestUrl(QuotesServer);
  TMessageKind kind = mkWarning;
  QString text = MessageTexts.NoQuotesServer;
  if (!url.isEmpty()) {
    FTesting = true;
    TProxy proxy = FieldsProxy();
    // Trimmed because CheckFields accepted these two with spaces around them.
    proxy.Server = proxy.Server.trimmed();
    proxy.Port = proxy.Port.trimmed();
    // The dialog is disabled before the loop starts and enabled again before the message box,
    // which may be its child and would be disabled with it.
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const THttpResponse response = RunTest(proxy, url);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
    FTesting = false;
    const bool success = ConnectionTestSucceeded(response, proxy);
    kind = success ? mkOk : mkError;
    text = success ? MessageTexts.ConnectionSucceeded : MessageTexts.ConnectionFailed;
  }

  TMessageForm* form = MessageForm;
  if (!form) {
    if (!FOwnMessageForm) FOwnMessageForm = new TMessageForm(this);
    form = FOwnMessageForm;
  }
  form->MessageKind = kind;
  form->setWindowTitle(ActionTexts.ConnectionSettings);
  form->lblMessage->setText(text);
  form->btnCancel->setText(ActionTexts.Cancel);
  // Only a failed connection beeps; the warning about a missing quotes server is silent.
  if (kind == mkError) Beeper->Beep();
  form->Prepare();
  if (CenterForm) CenterForm(form);
  else ::CenterForm(form, this);
  form->exec();
  // Disabling the dialog took the focus from the button, so it is given back.
  btnTest->setFocus(Qt::OtherFocusReason);
}

void TConnectionSettingsForm::closeEvent(QCloseEvent* event) {
  // Closing now would let the dialog go while RunTest is still waiting inside it.
  if (FTesting) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TConnectionSettingsForm::keyPressEvent(QKeyEvent* event) {
  // QDialog turns Escape into reject, which need not pass through closeEvent, so keys are dropped
  // here as well during a test.
  if (FTesting) return;
  QDialog::keyPressEvent(event);
}
