// A small blocking HTTP client on libcurl: one plain-HTTP GET, directly or through a
// SOCKS4, SOCKS5 or HTTP proxy. Each object serves one thread; only Abort may be called
// from another thread while Get runs.
#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>

#include "platform/Proxy.h"

struct THttpResponse {
  // A reply was received (whatever its status). False on every transport failure:
  // refused, unreachable, timed out, a failed proxy handshake or login, aborted.
  bool Completed = false;
  long Status = 0;
  QByteArray Body;
  bool TimedOut = false;
  bool Aborted = false;
  QString Error;  // curl's text of the failure, for tests and debugging only
};

class THttpClient {
 public:
  THttpClient();
  ~THttpClient();
  THttpClient(const THttpClient&) = delete;
  THttpClient& operator=(const THttpClient&) = delete;

  int ConnectTimeoutMs = 5000;  // name resolution, connect and the proxy handshake
  int TimeoutMs = 60000;        // the whole exchange
  // Replies beyond this size are a failure: only a few lines are ever wanted.
  qint64 MaxBodyBytes = 4 * 1024 * 1024;
  // Reading ends once the body's first line end (CR or LF) has arrived: the reply is
  // complete with the body up to and including it, however long the rest would be. A
  // first line that does not end within MaxBodyBytes is still a failure.
  bool FirstLineOnly = false;

  // Used only when UseProxy is on; environment proxy variables are never used.
  void SetProxy(const TProxy& proxy) { FProxy = proxy; }

  // url: "http://host[:port]/target". Other schemes fail.
  THttpResponse Get(const QString& url);

  // Ends a running Get at once (it returns with Aborted set), and every later one.
  void Abort();

 private:
  TProxy FProxy;
  void* FMulti = nullptr;  // CURLM*
  std::atomic<bool> FAborted{false};
};

// Percent-encoding of a query value: the UTF-8 bytes 0 to 32 and 127 to 255 and each of
// " % < > [ ] \ ^ ` { } | & + # become "%XX" with upper-case hex digits; the rest stays.
QString EncodeQueryValue(const QString& value);

// "host" or "host:port" (a bracketed IPv6 address allowed) with nothing that could
// change the URL: no scheme, login, path, query or blanks.
bool IsValidServerAddress(const QString& server);
