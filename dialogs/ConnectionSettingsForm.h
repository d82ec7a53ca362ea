// The connection settings dialog: whether and through which proxy the quotes are
// fetched. It validates its fields and can test the connection; the caller fills it
// from Proxy and stores it back after OK. Created once and reused.
#pragma once

#include <QDialog>
#include <functional>

#include "i18n/Translation.h"
#include "platform/HttpClient.h"
#include "platform/Proxy.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TBeeper;
class TMessageForm;
class TPassword;
class TToggle;

// Whether the reply of a connection test counts as a success. Directly or through a
// SOCKS proxy any reply does. An HTTP proxy's own answers cannot be told from the
// page's, so there a refused login (407, or 401 as some proxies send it) and every
// 5xx (the page not reached) fail.
bool ConnectionTestSucceeded(const THttpResponse& response, const TProxy& proxy);

// The test's request: the root of server ("host" or "host:port"). Empty when the
// address is no valid one.
QString ConnectionTestUrl(const QString& server);

class TConnectionSettingsForm : public QDialog {
 public:
  explicit TConnectionSettingsForm(QWidget* parent = nullptr);

  TToggle* tglUseProxy;
  QLabel* lblProxyType;
  QComboBox* cbxProxyType;
  QLabel* lblProxyServer;
  QLineEdit* edtProxyServer;
  QLabel* lblProxyPort;
  QLineEdit* edtProxyPort;
  QLabel* lblLogin;
  QLineEdit* edtLogin;
  QLabel* lblPassword;
  TPassword* edtPassword;
  QPushButton* btnTest;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  TBeeper* Beeper;
  // The message dialog that reports the test, and how it is centred (on the main window).
  // Without them the dialog uses one of its own, centred on itself.
  TMessageForm* MessageForm = nullptr;
  std::function<void(QWidget*)> CenterForm;
  // Texts of the test's message: title ConnectionSettings, Cancel, the outcomes.
  TActionTranslate ActionTexts;
  TMessageFormTranslate MessageTexts;

  // The fields as a proxy, the texts as typed.
  TProxy FieldsProxy() const;
  // Fills the fields (toggle, type, the four texts).
  void SetFields(const TProxy& proxy);

  // With the proxy on: the server and the port given, each made only of the characters
  // its key filter takes, the port 1 to 65535, login and password free of the
  // characters theirs refuse. A refusal focuses and selects the field and beeps.
  bool CheckFields();
  void tglUseProxyClick();
  // Runs the test on a worker while the dialog waits, disabled, then reports it; with
  // no usable quotes server (ConnectionTestUrl empty) it reports that instead.
  void btnTestClick();
  bool Testing() const { return FTesting; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void FormShow();
  void btnOKClick();
  THttpResponse RunTest(const TProxy& proxy, const QString& url);

  bool FTesting = false;
  TMessageForm* FOwnMessageForm = nullptr;
};
