/*
 * Runs an HTTP client against servers and proxies on the loopback address and checks what each
 * reply, failure or proxy setting leads to. A typical test starts a local server with a canned
 * handler, makes a client, sets its limits or proxy before Get, then compares the response with
 * the targets and heads the server recorded. An empty target list is the proof that a refused
 * request never slipped past the proxy as a direct one. Two small cases test pure string
 * functions, and one runs in a child process because it depends on what is loaded at program
 * start.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryFile>
#include <cstdlib>
#include <thread>

#include "platform/HttpClient.h"
#include "tests/LocalHttpServer.h"
#include "tests/LocalProxies.h"

namespace {

// The type numbers used below are 0 for SOCKS4, 1 for SOCKS5 and 2 for an HTTP proxy. The port
// becomes text because the settings hold it as a string, which lets a test also put in an empty or
// out-of-range one.
TProxy ProxyOf(uint8_t type, quint16 port, const QString& login = {}, const QString& password = {}) {
  TProxy proxy;
  proxy.UseProxy = true;
  proxy.ProxyType = type;
  proxy.Server = QStringLiteral("127.0.0.1");
  proxy.Port = QString::number(port);
  proxy.Login = login;
  proxy.Password = password;
  return proxy;
}

// The lambda captures by value because the server calls it long after this function has returned.
// Every request gets the same reply.
TLocalHttpServer::THandler Answer(int status, const QByteArray& body) {
  return [=](const QByteArray&) { return TLocalReply{status, body}; };
}

// Has the signature of a handler, so tests pass it to the server directly where a request must
// arrive but get no answer.
TLocalReply SilentReply(const QByteArray&) {
  TLocalReply reply;
  reply.Silent = true;
  return reply;
}

}  // namespace

// Non-ASCII text is encoded byte by byte from its UTF-8 form, so é (C3 A9) becomes %C3%A9. A
// percent sign is encoded too, so a value must pass through only once: %20 would turn into %2520.
// Characters such as = / : stay as they are, since they neither end a query value nor break the
// URL.
TEST(EncodeQueryValue, EncodesWhatWouldBreakOrEndAValue) {
  const struct {
    QString Value;
    QString Encoded;
  } cases[] = {
      {QStringLiteral("EUR USD"), QStringLiteral("EUR%20USD")},
      {QStringLiteral("^X"), QStringLiteral("%5EX")},
      {QStringLiteral("A&B+C#D"), QStringLiteral("A%26B%2BC%23D")},
      {QStringLiteral("\"%<>[]\\`{}|"), QStringLiteral("%22%25%3C%3E%5B%5D%5C%60%7B%7D%7C")},
      {QStringLiteral("a\tb\x7f"), QStringLiteral("a%09b%7F")},
      {QString::fromUtf8("\xC3\xA9\xE2\x82\xAC"), QStringLiteral("%C3%A9%E2%82%AC")},  // é €
      {QStringLiteral("ES=F/1:a-b.c_d~e!$'()*,;?@"), QStringLiteral("ES=F/1:a-b.c_d~e!$'()*,;?@")},
      {QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(EncodeQueryValue(c.Value), c.Encoded) << c.Value.toStdString();
}

// A port, when given, must be all digits and within 1 to 65535, and a colon without one is
// refused. An IPv6 address needs its brackets, because in a bare ::1 the colons could not be told
// from the one before a port.
TEST(IsValidServerAddress, AcceptsHostAndPortOnly) {
  const struct {
    const char* Server;
    bool Valid;
  } cases[] = {
      {"quotes.example.net", true}, {"127.0.0.1:8080", true}, {"[::1]:80", true}, {"[::1]", true},
      {"", false}, {"host:", false}, {"host:0", false}, {"host:65536", false}, {"host:8o", false},
      {"http://host", false}, {"user@host", false}, {"host/path", false}, {"host?x", false},
      {"host#x", false}, {"ho st", false}, {"::1", false}, {"[::1", false}, {"[::1]x", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsValidServerAddress(QString::fromLatin1(c.Server)), c.Valid) << c.Server;
}

// Completed means that the exchange ended, not that the server was content: 404 and 500 still
// complete and keep their body. Callers must look at Status as well.
TEST(HttpClient, ReturnsStatusAndBodyAndSendsTheTarget) {
  const struct {
    int Status;
    QByteArray Body;
  } cases[] = {{200, "2024-03-05,1,2,3,4,5\r\n"}, {200, ""}, {404, "not here"}, {500, "oops"}};
  for (const auto& c : cases) {
    TLocalHttpServer server(Answer(c.Status, c.Body));
    THttpClient client;
    const THttpResponse r = client.Get(QString::fromLatin1(server.Url("/quotes/get.php?name=A%26B&date=2024-03-05")));
    EXPECT_TRUE(r.Completed) << r.Error.toStdString();
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_EQ(r.Body, c.Body);
    // An assertion that stops the test, as the next lines index the first entry.
    ASSERT_EQ(server.Targets().size(), 1);
    // The target must arrive still encoded; a decoded %26 would split the name into two
    // parameters.
    EXPECT_EQ(server.Targets()[0], "/quotes/get.php?name=A%26B&date=2024-03-05");
    EXPECT_TRUE(server.Heads()[0].startsWith("GET "));
  }
}

TEST(HttpClient, FailsWithoutAServer) {
  THttpClient client;
  const THttpResponse r =
      client.Get(QStringLiteral("http://127.0.0.1:%1/").arg(FreeLoopbackPort()));
  EXPECT_FALSE(r.Completed);
  EXPECT_FALSE(r.TimedOut);
  EXPECT_FALSE(r.Error.isEmpty());
}

TEST(HttpClient, RefusesOtherSchemes) {
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  // Real contents on disk, flushed, so that a client which did allow the file scheme would succeed
  // here and be noticed.
  file.write("secret");
  file.flush();
  THttpClient client;
  const THttpResponse r = client.Get(QStringLiteral("file://") + file.fileName());
  EXPECT_FALSE(r.Completed);
  EXPECT_TRUE(r.Body.isEmpty());
}

TEST(HttpClient, IgnoresProxyVariablesOfTheEnvironment) {
  TLocalHttpServer server(Answer(200, "direct"));
  // Nothing listens on this port, so a client that obeyed the variables would fail instead of
  // reaching the server.
  const QByteArray dead = "http://127.0.0.1:" + QByteArray::number(FreeLoopbackPort());
  qputenv("http_proxy", dead);
  qputenv("HTTP_PROXY", dead);
  THttpClient client;
  const THttpResponse r = client.Get(QString::fromLatin1(server.Url("/")));
  // Cleared before the checks, so the dead proxy does not leak into later tests.
  qunsetenv("http_proxy");
  qunsetenv("HTTP_PROXY");
  EXPECT_TRUE(r.Completed) << r.Error.toStdString();
  EXPECT_EQ(r.Body, "direct");
}

// 5000 bytes against a cap of 1000: the part already received is dropped, so a caller can't
// mistake a cut body for a whole one.
TEST(HttpClient, AnOversizedReplyIsAFailure) {
  TLocalHttpServer server(Answer(200, QByteArray(5000, 'x')));
  THttpClient client;
  client.MaxBodyBytes = 1000;
  const THttpResponse r = client.Get(QString::fromLatin1(server.Url("/")));
  EXPECT_FALSE(r.Completed);
  EXPECT_TRUE(r.Body.isEmpty());
}

// Rows of a long quotes reply, each ending as end says.
QByteArray Rows(int count, const QByteArray& end) {
  // Row 0 without its end must equal the first line spelled out in the next test; change both
  // together.
  QByteArray rows;
  for (int i = 0; i < count; ++i)
    rows += "2024-03-05," + QByteArray::number(i) + ".2345,1.2400,1.2300,1.2390,1000" + end;
  return rows;
}

// With FirstLineOnly the reply is complete once its first line end has come, however long
// the rest; the cap still refuses a longer reply otherwise, and a first line that does not
// end within the cap.
TEST(HttpClient, FirstLineOnlyStopsAtTheFirstLineEndWithinTheCap) {
  const QByteArray first = "2024-03-05,0.2345,1.2400,1.2300,1.2390,1000";
  // Rows take 45 to 49 bytes here, 4,888,890 in all, which is above the 4,194,304 of the default
  // cap that these cases leave in place.
  const QByteArray rows = Rows(100000, "\r\n");
  ASSERT_GT(rows.size(), 4 * 1024 * 1024);
  // One digit more than the cap before the line end, so the cap is passed while the first line is
  // still open. The case with one digit less than the cap has its LF as byte 4,194,304 and just
  // fits.
  const QByteArray endless = QByteArray(4 * 1024 * 1024 + 1, '1') + "\n" + Rows(2, "\n");
  const struct {
    const char* Name;
    int Status;
    QByteArray Body;
    bool FirstLineOnly;
    bool Completed;
    // The body expected afterwards, line end included. For CRLF only the CR is kept, because that
    // byte already ends the line. A refused reply leaves nothing.
    QByteArray Kept;
  } cases[] = {
      {"100,000 rows", 200, rows, true, true, first + "\r"},
      {"100,000 rows, whole", 200, rows, false, false, {}},
      {"LF", 200, Rows(100000, "\n"), true, true, first + "\n"},
      {"CR", 200, Rows(100000, "\r"), true, true, first + "\r"},
      {"one line without an end", 200, first, true, true, first},
      {"a first line longer than the cap", 200, endless, true, false, {}},
      {"a first line of the cap", 200, QByteArray(4 * 1024 * 1024 - 1, '1') + "\n" + rows, true,
       true, QByteArray(4 * 1024 * 1024 - 1, '1') + "\n"},
      {"not found", 404, "no\n" + rows, true, true, "no\n"},
      {"empty", 200, {}, true, true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TLocalHttpServer server(Answer(c.Status, c.Body));
    THttpClient client;
    client.FirstLineOnly = c.FirstLineOnly;
    const THttpResponse r = client.Get(QString::fromLatin1(server.Url("/quotes/get.php")));
    EXPECT_EQ(r.Completed, c.Completed) << r.Error.toStdString();
    EXPECT_EQ(r.Body, c.Kept);
    // The status is compared only for a completed reply; a failed one promises none here.
    if (c.Completed) {
      EXPECT_EQ(r.Status, c.Status);
    }
  }
}

TEST(HttpClient, TheExchangeTimesOutOnASilentServer) {
  TLocalHttpServer server(SilentReply);
  THttpClient client;
  client.TimeoutMs = 300;
  const THttpResponse r = client.Get(QString::fromLatin1(server.Url("/")));
  EXPECT_FALSE(r.Completed);
  EXPECT_TRUE(r.TimedOut);
}

TEST(HttpClient, AbortFromAnotherThreadEndsAStuckRequest) {
  TLocalHttpServer server(SilentReply);
  THttpClient client;  // the default 60 s exchange time-out: only the abort can end it
  std::thread aborter([&] {
    // Waits until the request has reached the server, so the abort hits a Get that is under way
    // and not one still to start.
    server.WaitForRequests(1);
    client.Abort();
  });
  const THttpResponse r = client.Get(QString::fromLatin1(server.Url("/")));
  // Joined before the checks, as the thread refers to the client and server of this scope.
  aborter.join();
  EXPECT_FALSE(r.Completed);
  EXPECT_TRUE(r.Aborted);
  // Once aborted, the client stays so.
  TLocalHttpServer other(Answer(200, "late"));
  // The second server would answer at once, so only the remembered abort can stop this request,
  // and it must do so before anything is sent.
  EXPECT_TRUE(client.Get(QString::fromLatin1(other.Url("/"))).Aborted);
  EXPECT_TRUE(other.Targets().isEmpty());
}

// The TCP connection to the proxy succeeds, but the SOCKS handshake gets no answer. The handshake
// has to count as part of connecting, or the short time-out would not cover it.
TEST(HttpClient, ASilentSocksProxyFailsAtTheConnectTimeOut) {
  TSilentListener listener;
  TLocalHttpServer server(Answer(200, "never"));
  THttpClient client;  // the default 5 s connect time-out
  client.TimeoutMs = 10 * 60 * 1000;  // the test would hang if only this one ended it
  client.SetProxy(ProxyOf(1, listener.Port()));
  const THttpResponse r = client.Get(QString::fromLatin1(server.Url("/")));
  EXPECT_FALSE(r.Completed);
  EXPECT_TRUE(r.TimedOut) << r.Error.toStdString();
  EXPECT_TRUE(server.Targets().isEmpty());
}

namespace {

// Reads one SOCKS4 request and refuses it; keeps the address and user id it was sent.
class TSocks4Recorder {
 public:
  // The thread starts in the constructor's body, when all members exist, including the listener
  // declared before it.
  TSocks4Recorder() {
    FThread = std::thread([this] {
      const int fd = accept(FListener.Fd(), nullptr, nullptr);
      if (fd < 0) return;
      unsigned char c = 0;
      QByteArray head;
      while (head.size() < 8 && recv(fd, &c, 1, 0) == 1) head.append(char(c));
      while (recv(fd, &c, 1, 0) == 1 && c != 0) UserId.append(char(c));
      // A SOCKS4 request has a version, a command and two port bytes, then four address bytes at
      // offset 4, then the user id up to a zero byte.
      Address = head.mid(4, 4);
      // 0x5B is the SOCKS4 code for a rejected request, so the client's Get ends as a failure
      // without any server behind the proxy.
      const unsigned char refused[8] = {0, 0x5B, 0, 0, 0, 0, 0, 0};
      send(fd, refused, sizeof refused, MSG_NOSIGNAL);
      close(fd);
    });
  }
  // Wait may have joined the thread already, and joining twice is an error.
  ~TSocks4Recorder() {
    if (FThread.joinable()) FThread.join();
  }
  quint16 Port() const { return FListener.Port(); }
  // Call once, after the client has connected. Address and UserId have no lock, so they may be
  // read only after this join.
  void Wait() { FThread.join(); }

  QByteArray Address;
  QByteArray UserId;

 private:
  TSilentListener FListener;
  std::thread FThread;
};

}  // namespace

TEST(HttpClient, Socks4ResolvesHereAndSendsTheLoginAsUserId) {
  TSocks4Recorder recorder;
  THttpClient client;
  // SOCKS4 has no password field, so only the login can show up in the request.
  client.SetProxy(ProxyOf(0, recorder.Port(), QStringLiteral("trader"), QStringLiteral("unused")));
  EXPECT_FALSE(client.Get(QStringLiteral("http://localhost:1/")).Completed);
  recorder.Wait();
  EXPECT_EQ(recorder.UserId, "trader");
  // The client's own lookup of localhost gives 127.0.0.1. Leaving the name to the proxy would put
  // a different, placeholder address here.
  EXPECT_EQ(recorder.Address, QByteArray("\x7f\x00\x00\x01", 4));
}

// A bad setting must fail the request and never fall back to a direct connection, which would
// bypass the proxy the user chose. The server is reachable, so such a fallback would show in its
// targets.
TEST(HttpClient, InvalidProxySettingsFailWithoutAConnection) {
  TLocalHttpServer server(Answer(200, "direct"));
  const struct {
    QString Server;
    QString Port;
  } cases[] = {{QString(), QStringLiteral("1080")},
               {QStringLiteral("127.0.0.1"), QString()},
               {QStringLiteral("127.0.0.1"), QStringLiteral("99999")},
               {QStringLiteral("socks5h://127.0.0.1"), QStringLiteral("1080")},
               {QStringLiteral("a@127.0.0.1"), QStringLiteral("1080")}};
  for (const auto& c : cases) {
    TProxy proxy = ProxyOf(2, 0);
    proxy.Server = c.Server;
    proxy.Port = c.Port;
    THttpClient client;
    client.SetProxy(proxy);
    EXPECT_FALSE(client.Get(QString::fromLatin1(server.Url("/"))).Completed) << c.Server.toStdString();
  }
  EXPECT_TRUE(server.Targets().isEmpty());
}

// Looks for the library among the files mapped into this process. If the map can't be read the
// answer is false, which makes the test below fail with code 2.
bool CurlMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcurl");
}

// The child of a thread-safe death test starts the test program afresh, with no client
// made yet.
TEST(HttpClientLibrary, IsOpenedByTheFirstClientNotAtStart) {
  // In the fast style the child is a plain fork and would inherit a library that earlier tests had
  // loaded. The old style is put back at the end for other tests.
  const std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Exit code 1 means the library was there before any client, 2 that it was absent even after
  // one, and 0 that the client brought it in.
  EXPECT_EXIT(
      {
        const bool atStart = CurlMapped();
        { THttpClient client; }
        std::_Exit(atStart ? 1 : CurlMapped() ? 0 : 2);
      },
      ::testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

TEST(HttpClientProxy, DanteCarriesSocks4AndSocks5) {
  TLocalProxy dante(TLocalProxy::Dante);
  START_LOCAL_PROXY(dante);
  TLocalHttpServer server(Answer(200, "through socks"));
  for (uint8_t type : {uint8_t(0), uint8_t(1)}) {
    THttpClient client;
    // SOCKS4 sends the login as its user id; dante asks for none and ignores it.
    client.SetProxy(ProxyOf(type, dante.Port(), QStringLiteral("someone")));
    const THttpResponse r = client.Get(QString::fromLatin1(server.Url("/quotes/get.php?name=X")));
    EXPECT_TRUE(r.Completed) << int(type) << ": " << r.Error.toStdString() << dante.Log().toStdString();
    EXPECT_EQ(r.Body, "through socks");
  }
  // Both requests must arrive, one for each SOCKS version, with the target unchanged.
  EXPECT_EQ(server.Targets(), QList<QByteArray>({"/quotes/get.php?name=X", "/quotes/get.php?name=X"}));
}

TEST(HttpClientProxy, MicroSocksTakesTheLoginAndRefusesAWrongOne) {
  TLocalProxy microsocks(TLocalProxy::MicroSocks);
  START_LOCAL_PROXY(microsocks);
  TLocalHttpServer server(Answer(200, "logged in"));
  {
    // The password holds ':', '@', '/' and '#': it must not pass through any URL.
    THttpClient client;
    client.SetProxy(ProxyOf(1, microsocks.Port(), TLocalProxy::User, TLocalProxy::Password));
    const THttpResponse r = client.Get(QString::fromLatin1(server.Url("/a")));
    EXPECT_TRUE(r.Completed) << r.Error.toStdString();
    EXPECT_EQ(r.Body, "logged in");
  }
  // A missing password must be refused just like a wrong one; neither request may reach the
  // server.
  for (const QString& password : {QStringLiteral("wrong"), QString()}) {
    THttpClient client;
    client.SetProxy(ProxyOf(1, microsocks.Port(), TLocalProxy::User, password));
    EXPECT_FALSE(client.Get(QString::fromLatin1(server.Url("/b"))).Completed);
  }
  EXPECT_EQ(server.Targets(), QList<QByteArray>({"/a"}));
}

TEST(HttpClientProxy, TinyProxyTakesBasicLoginAndRefusesAWrongOne) {
  TLocalProxy tinyproxy(TLocalProxy::TinyProxy);
  START_LOCAL_PROXY(tinyproxy);
  TLocalHttpServer server(Answer(200, "via http proxy"));
  {
    THttpClient client;
    client.SetProxy(ProxyOf(2, tinyproxy.Port(), TLocalProxy::User, TLocalProxy::TinyProxyPassword()));
    const THttpResponse r = client.Get(QString::fromLatin1(server.Url("/quotes/get.php?name=%5EX")));
    EXPECT_TRUE(r.Completed) << r.Error.toStdString() << tinyproxy.Log().toStdString();
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Body, "via http proxy");
  }
  {
    THttpClient client;
    client.SetProxy(ProxyOf(2, tinyproxy.Port(), TLocalProxy::User, QStringLiteral("wrong")));
    const THttpResponse r = client.Get(QString::fromLatin1(server.Url("/wrong")));
    EXPECT_TRUE(r.Completed) << r.Error.toStdString();  // the proxy's error page is a reply
    // Unlike a SOCKS refusal, a rejected HTTP proxy login yields a completed response, so only the
    // status tells it from the server's answer.
    EXPECT_TRUE(r.Status == 401 || r.Status == 407) << r.Status;
  }
  // Just the first request got through; the one with the wrong password ended at the proxy.
  ASSERT_EQ(server.Targets().size(), 1);
  EXPECT_EQ(server.Targets()[0], "/quotes/get.php?name=%5EX");
  // The login is meant for the proxy alone and must not travel on to the server.
  EXPECT_FALSE(server.Heads()[0].toLower().contains("proxy-authorization"));
}
