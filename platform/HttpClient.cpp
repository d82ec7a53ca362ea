/*
 * Runs one GET at a time on a curl multi handle, so that a blocking transfer can still be woken
 * from another thread. Get sets up an easy handle with the limits, the body sink and the proxy,
 * then alternates between performing and polling until curl reports the end or FAborted is seen.
 * WriteBody collects the reply and may stop the transfer early, which Get tells apart from a real
 * failure. The free functions check a server address and encode a query value for use in a URL.
 */
#include "platform/HttpClient.h"

#include "platform/CurlLibrary.h"

#include <algorithm>

namespace {

// What WriteBody keeps between calls; Body points into the response that Get returns. LineEnded
// tells Get that the write error was intended.
struct TBodySink {
  QByteArray* Body;
  qint64 Limit;
  bool FirstLineOnly;
  bool LineEnded = false;
};

// Taking less than was given ends the transfer.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<TBodySink*>(user);
  size_t n = size * count;
  const char* end = nullptr;
  if (sink->FirstLineOnly)
    end = std::find_if(data, data + n, [](char c) { return c == '\r' || c == '\n'; });
  // Cuts n just behind the line end: of "ok\r\nmore" 3 bytes are kept, so the LF after a CR is
  // not.
  if (end && end != data + n) n = size_t(end - data) + 1;
  else end = nullptr;
  // Checked before appending, so Body never grows past Limit. LineEnded stays false here, which
  // makes Get report a failure.
  if (sink->Body->size() + static_cast<qint64>(n) > sink->Limit) return 0;
  sink->Body->append(data, static_cast<qsizetype>(n));
  if (!end) return size * count;
  sink->LineEnded = true;
  return 0;
}

bool IsHostChar(QChar c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'.' || c == u'-' || c == u'_';
}

// Checks the characters, not the grouping. Dots are allowed for forms such as ::ffff:10.0.0.1.
bool IsIPv6Literal(const QString& s) {
  if (s.isEmpty() || !s.contains(u':')) return false;
  for (QChar c : s) {
    const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    if (!hex && c != u':' && c != u'.') return false;
  }
  return true;
}

bool IsValidHost(const QString& host) {
  if (host.isEmpty()) return false;
  if (host.startsWith(u'[') && host.endsWith(u']')) return IsIPv6Literal(host.mid(1, host.size() - 2));
  // One colon is not enough: "ab:80" is all hex digits and a colon. It goes on to the loop below,
  // which refuses the colon.
  if (IsIPv6Literal(host) && host.count(u':') >= 2) return true;
  for (QChar c : host)
    if (!IsHostChar(c)) return false;
  return true;
}

bool ParsePort(const QString& text, long& port) {
  if (text.isEmpty() || text.size() > 5) return false;
  for (QChar c : text)
    if (c < u'0' || c > u'9') return false;
  // Five digits at most always fit a long. port is assigned even when the range check then fails,
  // as for 65536, so it counts only on true.
  port = text.toLong();
  return port >= 1 && port <= 65535;
}

}  // namespace

bool IsValidServerAddress(const QString& server) {
  QString host = server;
  if (server.startsWith(u'[')) {
    const qsizetype close = server.indexOf(u']');
    if (close < 0) return false;
    host = server.left(close + 1);
    const QString rest = server.mid(close + 1);
    long port = 0;
    // Behind the bracket comes nothing, or a colon and a port: "[::1]:80" passes, "[::1]80" does
    // not.
    if (!rest.isEmpty() && !(rest.startsWith(u':') && ParsePort(rest.mid(1), port))) return false;
    return IsValidHost(host);
  }
  // The first colon starts the port, so an IPv6 address without brackets fails: "::1" would leave
  // ":1" as its port.
  const qsizetype colon = server.indexOf(u':');
  if (colon >= 0) {
    long port = 0;
    if (!ParsePort(server.mid(colon + 1), port)) return false;
    host = server.left(colon);
  }
  return IsValidHost(host) && !host.contains(u':');
}

QString EncodeQueryValue(const QString& value) {
  static const char* const kHex = "0123456789ABCDEF";
  static const QByteArray kReserved("\"%<>[]\\^`{}|&+#");
  QString out;
  // Goes by UTF-8 bytes, so one character can give several escapes: é is C3 A9 and becomes
  // "%C3%A9".
  for (const char ch : value.toUtf8()) {
    const auto b = static_cast<unsigned char>(ch);
    if (b <= 32 || b >= 127 || kReserved.contains(ch)) {
      out += u'%';
      out += QChar::fromLatin1(kHex[b >> 4]);
      out += QChar::fromLatin1(kHex[b & 15]);
    } else {
      out += QChar::fromLatin1(ch);
    }
  }
  return out;
}

THttpClient::THttpClient() {
  // A failed load is not reported here: FMulti stays null, and Get asks CurlLibrary again for the
  // reason.
  if (const TCurlLibrary* curl = CurlLibrary()) FMulti = curl->multi_init();
}

THttpClient::~THttpClient() {
  if (FMulti) CurlLibrary()->multi_cleanup(static_cast<CURLM*>(FMulti));
}

void THttpClient::Abort() {
  // The flag must be set before the wakeup: Get tests it after each poll, and in the other order
  // could find it unset and go back to sleep.
  FAborted = true;
  if (FMulti) CurlLibrary()->multi_wakeup(static_cast<CURLM*>(FMulti));
}

THttpResponse THttpClient::Get(const QString& url) {
  THttpResponse response;
  if (FAborted) {
    response.Aborted = true;
    response.Error = QStringLiteral("aborted");
    return response;
  }
  if (!FMulti) {
    QString loadError;
    response.Error = CurlLibrary(&loadError) ? QStringLiteral("no transfer handle") : loadError;
    return response;
  }
  const TCurlLibrary& curl = *CurlLibrary();
  CURL* easy = curl.easy_init();
  if (!easy) {
    response.Error = QStringLiteral("no transfer handle");
    return response;
  }

  const QByteArray urlBytes = url.toUtf8();
  // The easy handle keeps the addresses of errorText and sink, so both must outlive it.
  char errorText[CURL_ERROR_SIZE] = {};
  TBodySink sink{&response.Body, MaxBodyBytes, FirstLineOnly};
  curl.easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
  curl.easy_setopt(easy, CURLOPT_URL, urlBytes.constData());
  curl.easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http");
  curl.easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  // A redirect is thus an ordinary reply: Completed with its 3xx status.
  curl.easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
  // Signals belong to the whole process, so a client on a thread of its own must do without them.
  curl.easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // An abort must not wait for a name lookup that hangs.
  curl.easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
  curl.easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(ConnectTimeoutMs));
  curl.easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(TimeoutMs));
  curl.easy_setopt(easy, CURLOPT_USERAGENT, "Morvalith");
  curl.easy_setopt(easy, CURLOPT_WRITEFUNCTION, WriteBody);
  curl.easy_setopt(easy, CURLOPT_WRITEDATA, &sink);

  // Kept alive until the transfer ends: curl copies strings, but keep them visible anyway.
  QByteArray proxyHost, proxyUser, proxyPassword;
  if (FProxy.UseProxy) {
    const QString host = FProxy.Server.trimmed();
    long port = 0;
    if (!IsValidHost(host) || !ParsePort(FProxy.Port.trimmed(), port) || FProxy.ProxyType > 2) {
      curl.easy_cleanup(easy);
      response.Error = QStringLiteral("invalid proxy settings");
      return response;
    }
    // Brackets keep the colons of an IPv6 address from being read as a port: "::1" becomes
    // "[::1]".
    proxyHost = (host.contains(u':') && !host.startsWith(u'[')) ? ("[" + host.toUtf8() + "]") : host.toUtf8();
    // SOCKS5 lets the proxy resolve the name; SOCKS4 cannot, so it is resolved here.
    const long type = FProxy.ProxyType == 0   ? CURLPROXY_SOCKS4
                      : FProxy.ProxyType == 1 ? CURLPROXY_SOCKS5_HOSTNAME
                                              : CURLPROXY_HTTP;
    curl.easy_setopt(easy, CURLOPT_PROXYTYPE, type);
    curl.easy_setopt(easy, CURLOPT_PROXY, proxyHost.constData());
    curl.easy_setopt(easy, CURLOPT_PROXYPORT, port);
    // Through the option, never in a URL, so that no character of the login is parsed.
    if (!FProxy.Login.isEmpty() || !FProxy.Password.isEmpty()) {
      proxyUser = FProxy.Login.toUtf8();
      proxyPassword = FProxy.Password.toUtf8();
      curl.easy_setopt(easy, CURLOPT_PROXYUSERNAME, proxyUser.constData());
      curl.easy_setopt(easy, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
    }
  } else {
    curl.easy_setopt(easy, CURLOPT_PROXY, "");  // also ignores http_proxy and friends
  }

  auto* multi = static_cast<CURLM*>(FMulti);
  curl.multi_add_handle(multi, easy);
  // Stands when the loop ends without a result from curl, and then supplies the error text.
  CURLcode result = CURLE_FAILED_INIT;
  bool finished = false;
  while (!FAborted) {
    int running = 0;
    if (curl.multi_perform(multi, &running) != CURLM_OK) break;
    int queued = 0;
    while (CURLMsg* message = curl.multi_info_read(multi, &queued)) {
      if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
        result = message->data.result;
        finished = true;
      }
    }
    // With nothing running and no message, none can come any more; without this test the loop
    // would not end.
    if (finished || running == 0) break;
    // The 1000 ms are an upper bound: network activity, curl's own timers and the wakeup from
    // Abort end the wait sooner.
    if (curl.multi_poll(multi, nullptr, 0, 1000, nullptr) != CURLM_OK) break;
  }

  // A first line that has arrived whole ends the transfer as a success.
  if (finished && (result == CURLE_OK || (result == CURLE_WRITE_ERROR && sink.LineEnded))) {
    response.Completed = true;
    curl.easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.Status);
  } else {
    response.Body.clear();
    // A transfer that ended by itself before the abort was noticed keeps its own error.
    response.Aborted = FAborted && !finished;
    response.TimedOut = finished && result == CURLE_OPERATION_TIMEDOUT;
    response.Error = response.Aborted ? QStringLiteral("aborted")
                     : errorText[0]   ? QString::fromUtf8(errorText)
                                      : QString::fromUtf8(curl.easy_strerror(result));
  }
  // Curl wants the easy handle removed from the multi handle before its cleanup. FMulti itself
  // stays for the next Get.
  curl.multi_remove_handle(multi, easy);
  curl.easy_cleanup(easy);
  proxyPassword.fill('\0');
  return response;
}
