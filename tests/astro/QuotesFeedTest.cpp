/*
 * Follows a quote from the HTTP reply to the snapshot that asked for it. The first tests feed
 * reply bodies to the parser and check the six slots, the field splitting and the request target.
 * The rest run TQuotesFeeds against a local server: Create starts a download, and its result
 * arrives through the main thread's event loop, so a test must run events before it looks for
 * quotes. They cover late, failed, outdated and aborted downloads, and proxies. Tickers, Proxy and
 * QuotesServer are globals that the fixture sets up and resets.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>
#include <cmath>

#include "astro/QuotesFeed.h"
#include "astro/Tickers.h"
#include "chart/DateUtils.h"
#include "tests/ScopedClock.h"
#include "tests/LocalHttpServer.h"
#include "tests/LocalProxies.h"

namespace {

constexpr Extended N = -1;  // no data

TDateTime Day(int year, int month, int day) {
  TDateTime value = 0;
  TryEncodeDate(year, month, day, value);
  return value;
}

using TSlots = std::array<Extended, 6>;

void ExpectSlots(const TSlots& actual, const TSlots& expected, const std::string& what) {
  for (int i = 0; i < 6; ++i)
    EXPECT_NEAR(double(actual[i]), double(expected[i]), 1e-12) << what << ", slot " << i;
}

// The reply's line stored into a snapshot whose slots 0 to 4 were reset and slot 5 holds 7.
TSlots StoredFrom(const QByteArray& body) {
  THttpResponse response;
  response.Completed = true;
  response.Status = 200;
  response.Body = body;
  TQuotesFeed feed;
  ParseQuotesReply(response, feed);
  TCosmogram cosmogram;
  cosmogram.Quotes = {N, N, N, N, N, 7};
  StoreQuotes(feed, cosmogram);
  return cosmogram.Quotes;
}

}  // namespace

TEST(QuotesReply, FirstLineFieldsGoToTheirSlots) {
  // The first field is skipped, the next four go to slots 0, 1, 3 and 4, and the sixth to slot 5.
  // Slot 2 is computed as the middle of slots 1 and 3: (1.24 + 1.23) / 2 = 1.235.
  const TSlots full = {1.2345L, 1.24L, 1.235L, 1.23L, 1.239L, 1000};
  // Inside quotes the comma belongs to the number, so a quoted 1,24 reads as 1.24. A lone carriage
  // return ends the line just as the pair does. The first field need not be a date, and extra
  // fields are ignored. Texts such as nan, inf and 0x10 are no numbers here, but 1e2 is 100.
  const struct {
    const char* Body;
    TSlots Slots;
  } cases[] = {
      {"2024-03-05,1.2345,1.2400,1.2300,1.2390,1000", full},
      {"2024-03-05, 1.2345, 1.2400 ,1.2300,  1.2390,\t1000", full},
      {"2024-03-05 1.2345 1.2400\t1.2300 1.2390 1000", full},
      {" \t2024-03-05,1.2345,1.2400,1.2300,1.2390,1000\r\n9,9,9,9,9,9\r\n", full},
      {"2024-03-05,1.2345,1.2400,1.2300,1.2390,1000\r9", full},
      {"\"2024-03-05\",\"1.2345\",\"1,24\",\"1.2300\",\"1.2390\",\"1000\"", full},
      {"x,1.2345,1.2400,1.2300,1.2390,1000,more,fields", full},
      // The comma ends a field: a decimal comma makes two of them.
      {"2024-03-05,1,5,2,3,4", {1, 5, 3.5L, 2, 3, 4}},
      // A trailing comma is an empty field: slot 5 keeps its value.
      {"2024-03-05,1,2,3,4,", {1, 2, 2.5L, 3, 4, 7}},
      // Three fields: slots 3 to 5 keep theirs, and without a low there is no median.
      {"2024-03-05,1.1,1.3", {1.1L, 1.3L, N, N, N, 7}},
      {"2024-03-05,,,1.2", {N, N, N, 1.2L, N, 7}},
      {"2024-03-05,nan,inf,abc,1e2,0x10", {N, N, N, N, 100, 7}},
      // A line with no number still counts as read: the median is recomputed.
      {"\r\n1,2,3,4,5,6", {N, N, N, N, N, 7}},
  };
  for (const auto& c : cases) ExpectSlots(StoredFrom(c.Body), c.Slots, c.Body);
}

TEST(QuotesReply, OnlyA2xxReplyWithABodyIsData) {
  // A well-formed line is not enough: the request must also have completed with a status in the
  // 200s. So 203 counts, while a redirect and a proxy's 407 do not.
  const struct {
    bool Completed;
    long Status;
    QByteArray Body;
    bool Read;
  } cases[] = {
      {true, 200, "d,1,2,3,4,5", true},   {true, 203, "d,1,2,3,4,5", true},
      {true, 200, "", false},             {true, 404, "d,1,2,3,4,5", false},
      {true, 500, "d,1,2,3,4,5", false},  {true, 407, "d,1,2,3,4,5", false},
      {true, 302, "d,1,2,3,4,5", false},  {false, 0, "d,1,2,3,4,5", false},
  };
  for (const auto& c : cases) {
    THttpResponse response;
    response.Completed = c.Completed;
    response.Status = c.Status;
    response.Body = c.Body;
    TQuotesFeed feed;
    ParseQuotesReply(response, feed);
    EXPECT_EQ(feed.LineRead, c.Read) << c.Status;
    EXPECT_EQ(feed.Parsed[0], c.Read) << c.Status;
  }
}

TEST(QuotesReply, CommaText) {
  // Spaces separate fields as commas do, and two commas in a row keep the empty field between
  // them. A comma at the very end adds an empty field, but one followed by a space does not. In a
  // quoted field a doubled quote stands for one, the closing quote ends the field even without a
  // separator, and a missing one lets it run to the end. A quote inside an unquoted field is plain
  // text. A null character ends the line.
  const struct {
    QString Line;
    QStringList Fields;
  } cases[] = {
      {QStringLiteral("a,,b"), {QStringLiteral("a"), QString(), QStringLiteral("b")}},
      {QStringLiteral(",a"), {QString(), QStringLiteral("a")}},
      {QStringLiteral("a,"), {QStringLiteral("a"), QString()}},
      {QStringLiteral("a, "), {QStringLiteral("a")}},
      {QStringLiteral("  "), {}},
      {QStringLiteral("\"x \"\"y\"\", z\",w"), {QStringLiteral("x \"y\", z"), QStringLiteral("w")}},
      {QStringLiteral("\"ab\"cd"), {QStringLiteral("ab"), QStringLiteral("cd")}},
      {QStringLiteral("\"open, to the end"), {QStringLiteral("open, to the end")}},
      {QStringLiteral("a\"b c"), {QStringLiteral("a\"b"), QStringLiteral("c")}},
      {QStringLiteral("a") + QChar(0) + QStringLiteral(",b"), {QStringLiteral("a")}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommaText(c.Line), c.Fields) << c.Line.toStdString();
}

TEST(QuotesRequest, TargetCarriesTheEncodedTickerAndTheDay) {
  // Characters with a meaning in a URL must be escaped, or the ticker would break the query: a
  // bare & would start a new parameter and a bare # a fragment. Letters outside ASCII go as their
  // UTF-8 bytes. The time of day, here 0.75 or 18:00, is dropped.
  const struct {
    QString Ticker;
    TDateTime Date;
    const char* Target;
  } cases[] = {
      {QStringLiteral("EUR USD"), Day(2024, 3, 5), "/quotes/get.php?name=EUR%20USD&date=2024-03-05"},
      {QStringLiteral("^X"), Day(1999, 12, 31) + 0.75, "/quotes/get.php?name=%5EX&date=1999-12-31"},
      {QStringLiteral("A&B+C#D"), Day(2024, 1, 1), "/quotes/get.php?name=A%26B%2BC%23D&date=2024-01-01"},
      {QString::fromUtf8("\xC3\x9C"), Day(2024, 1, 1), "/quotes/get.php?name=%C3%9C&date=2024-01-01"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QuotesRequestTarget(c.Ticker, c.Date), QString::fromLatin1(c.Target));
}

namespace {

class QuotesFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Tickers = std::make_unique<TXmlDocument>();
    ASSERT_TRUE(Tickers->LoadFromString(QStringLiteral(
        "<Tickers><Symbol Name=\"AAA\" Format=\"0.0000\"/><Separator/><Symbol Name=\"BBB\"/>"
        "<Symbol Name=\"A&amp;B+C#D\" Format=\"0.0\"/><Symbol Name=\"EUR USD\"/></Tickers>")));
    Proxy = TProxy();
    QuotesServer = QString::fromLatin1(FServer.Address());
    FServer.SetHandler([](const QByteArray& target) {
      TLocalReply reply{200, "d,1.5,2.5,0.5,2,100\r\n"};
      if (target.contains("name=HELD")) reply.Hold = true;
      if (target.contains("name=SILENT")) reply.Silent = true;
      if (target.contains("name=BBB")) reply.Body = "d,10,20,5,15,1";
      if (target.contains("name=E404")) reply.Status = 404;
      if (target.contains("name=E500")) reply.Status = 500;
      if (target.contains("name=EMPTY")) reply.Body.clear();
      return reply;
    });
    FFeeds.CalculatePlanets = [this] { ++FCalculations; };
    FFeeds.QuotesShown = [this] { ++FListRepaints; };
    Radix.Ticker = QStringLiteral("AAA");
    Radix.Date = Day(2024, 3, 5);
    // 9 is neither the no-data mark nor a value the server sends, so an untouched slot can be told
    // from a reset or a stored one.
    Radix.Quotes = {9, 9, 9, 9, 9, 9};
    Transit = Radix;
  }

  void TearDown() override {
    // Close has to come first. The snapshots are declared after FFeeds and so are destroyed before
    // it, and a download still running could deliver into one that is gone.
    FFeeds.Close();
    FServer.Stop();
    Tickers.reset();
    Proxy = TProxy();
    QuotesServer.clear();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // one pop per push
  }

  // Runs the main thread's events until no download is left.
  void Finish() { ASSERT_TRUE(QTest::qWaitFor([&] { return !FFeeds.Busy(); }, 60000)); }

  TLocalHttpServer FServer;
  TQuotesFeeds FFeeds;
  TCosmogram Radix;
  TCosmogram Transit;
  int FCalculations = 0;
  int FListRepaints = 0;
};

const TSlots kAAA = {1.5L, 2.5L, 1.5L, 0.5L, 2, 100};
const TSlots kBBB = {10, 20, 12.5L, 5, 15, 1};

}  // namespace

TEST_F(QuotesFeedTest, ADownloadStoresTheQuotesAndRecomputes) {
  FFeeds.Create(Radix);
  EXPECT_EQ(Radix.TickerFormat, QStringLiteral("0.0000"));
  // Create resets slots 0 to 4 before it returns, so this holds before any events have run. Slot 5
  // keeps its old 9 until a reply brings a new value.
  ExpectSlots(Radix.Quotes, {N, N, N, N, N, 9}, "reset at once");
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  Finish();
  ExpectSlots(Radix.Quotes, kAAA, "stored");
  EXPECT_EQ(FCalculations, 1);
  EXPECT_EQ(FListRepaints, 1);
  EXPECT_EQ(FServer.Targets(), QList<QByteArray>({"/quotes/get.php?name=AAA&date=2024-03-05"}));
}

// A reply of 100,000 rows is longer than the client takes: its first line gives the
// quote all the same. A first line that runs past the cap without an end gives none.
TEST_F(QuotesFeedTest, ALongReplyGivesItsFirstLineAndAnEndlessLineNothing) {
  QByteArray rows = "d,1.5,2.5,0.5,2,100\r\n";
  while (rows.size() <= 4 * 1024 * 1024) rows += "2024-03-05,1.2345,1.2400,1.2300,1.2390,1000\r\n";
  // A row is 45 bytes, so passing 4 MiB takes about 93,200 of them. The loop after this check tops
  // the reply up to 100,000 lines, some 4.5 million bytes.
  ASSERT_LE(rows.count('\n'), 100000);
  while (rows.count('\n') < 100000) rows += "2024-03-05,1.2345,1.2400,1.2300,1.2390,1000\r\n";
  const QByteArray endless = "d,1.5,2.5,0.5,2,100" + QByteArray(4 * 1024 * 1024, '0') + "\r\n" + rows;
  FServer.SetHandler([&](const QByteArray& target) {
    return TLocalReply{200, target.contains("name=AAA") ? rows : endless};
  });
  FFeeds.Create(Radix);
  Finish();
  ExpectSlots(Radix.Quotes, kAAA, "100,000 rows");
  Radix.Ticker = QStringLiteral("BBB");
  FFeeds.Create(Radix);
  Finish();
  // Slot 5 still holds the 100 of the download before, since a reset leaves it alone.
  ExpectSlots(Radix.Quotes, {N, N, N, N, N, 100}, "a first line past the cap");
  EXPECT_EQ(FCalculations, 2);
}

TEST_F(QuotesFeedTest, FailuresLeaveTheResetSlotsAndStillRecompute) {
  // A server started and stopped at once leaves an address where nothing listens, so connecting
  // fails.
  TLocalHttpServer closed;
  const QString closedPort = QString::fromLatin1(closed.Address());
  closed.Stop();
  const struct {
    const char* Ticker;
    QString Server;
  } cases[] = {{"E404", {}}, {"E500", {}}, {"EMPTY", {}}, {"AAA", closedPort}, {"AAA", QStringLiteral(" ")}};
  for (const auto& c : cases) {
    // A changed QuotesServer stays for the cases after it, so those with their own server stand
    // last in the table.
    if (!c.Server.isNull()) QuotesServer = c.Server;
    Radix.Ticker = QString::fromLatin1(c.Ticker);
    Radix.Quotes = {9, 9, 9, 9, 9, 9};
    const int before = FCalculations;
    FFeeds.Create(Radix);
    Finish();
    ExpectSlots(Radix.Quotes, {N, N, N, N, N, 9}, c.Ticker);
    EXPECT_EQ(FCalculations, before + 1) << c.Ticker;
  }
}

TEST_F(QuotesFeedTest, WithoutATickerListNothingIsResetAndTheFormatStays) {
  Tickers.reset();
  Radix.Ticker = QStringLiteral("E500");
  Radix.TickerFormat = QStringLiteral("0.000");
  FFeeds.Create(Radix);
  // Without the list Create leaves the slots as they are, so the old 9s remain after a failed
  // download. The planets are still recomputed once.
  ExpectSlots(Radix.Quotes, {9, 9, 9, 9, 9, 9}, "not reset");
  Finish();
  ExpectSlots(Radix.Quotes, {9, 9, 9, 9, 9, 9}, "a failure changes nothing");
  EXPECT_EQ(Radix.TickerFormat, QStringLiteral("0.000"));
  EXPECT_EQ(FCalculations, 1);
}

TEST_F(QuotesFeedTest, TheOlderOfTwoRequestsAnsweringLastIsDropped) {
  // The same snapshot asks for another ticker, and then for another day, while an older
  // request still hangs.
  for (const bool changeTicker : {true, false}) {
    Radix.Ticker = QStringLiteral("HELD");
    Radix.Date = Day(2024, 3, 4);
    FFeeds.Create(Radix);
    // Waiting makes sure the older request arrives before the newer one is sent. The count runs
    // over the whole test: the first pass sends two, HELD and BBB, so the HELD of the second pass
    // is the third.
    FServer.WaitForRequests(changeTicker ? 1 : 3);
    if (changeTicker) {
      Radix.Ticker = QStringLiteral("BBB");
    } else {
      // The ticker stays HELD in this pass and the day alone differs, so the newer request needs a
      // handler that answers at once.
      FServer.SetHandler([](const QByteArray&) { return TLocalReply{200, "d,10,20,5,15,1"}; });
      Radix.Date = Day(2024, 3, 5);
    }
    const int before = FCalculations;
    FFeeds.Create(Radix);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FCalculations == before + 1; }, 60000));
    ExpectSlots(Radix.Quotes, kBBB, "the newer one");
    // Now the older request gets its answer, last. It must neither overwrite the newer quotes nor
    // set off another recompute.
    FServer.Release();
    Finish();
    ExpectSlots(Radix.Quotes, kBBB, "still the newer one");
    EXPECT_EQ(FCalculations, before + 1);
  }
}

TEST_F(QuotesFeedTest, AResultForATickerNoLongerFollowedIsDropped) {
  Radix.Ticker = QStringLiteral("HELD");
  FFeeds.Create(Radix);
  FServer.WaitForRequests(1);
  Radix.Ticker = QStringLiteral("None");
  // These 3s are set after the request went out, so a late store or reset would show.
  Radix.Quotes = {3, 3, 3, 3, 3, 3};
  FServer.Release();
  Finish();
  ExpectSlots(Radix.Quotes, {3, 3, 3, 3, 3, 3}, "untouched");
  EXPECT_EQ(FCalculations, 0);
}

TEST_F(QuotesFeedTest, EachSnapshotNumbersItsOwnRequests) {
  Transit.Ticker = QStringLiteral("BBB");
  FFeeds.Create(Radix);
  FFeeds.Create(Transit);
  // The second request for Transit outdates its first, so three calls lead to two recomputes.
  // Radix is outdated by neither.
  FFeeds.Create(Transit);
  Finish();
  ExpectSlots(Radix.Quotes, kAAA, "radix");
  ExpectSlots(Transit.Quotes, kBBB, "transit");
  EXPECT_EQ(FCalculations, 2);
}

TEST_F(QuotesFeedTest, TickersAreEncodedAndTodayAsksForTheCurrentDay) {
  Radix.Ticker = QStringLiteral("A&B+C#D");
  FFeeds.Create(Radix);
  EXPECT_EQ(Radix.TickerFormat, QStringLiteral("0.0"));
  Transit.Ticker = QStringLiteral("EUR USD");
  // Today takes the day from the clock, so the 5 March in Transit.Date is ignored.
  Transit.Today = true;
  TScopedClock clock(Day(2024, 7, 19) + (86400 - 1) / 86400.0);  // a second before midnight
  const TDateTime before = NowToMinute();
  FFeeds.Create(Transit);
  const TDateTime after = NowToMinute();
  Finish();
  const QList<QByteArray> targets = FServer.Targets();
  EXPECT_TRUE(targets.contains("/quotes/get.php?name=A%26B%2BC%23D&date=2024-03-05"));
  // Around midnight the day may turn between the two readings.
  EXPECT_TRUE(targets.contains(QuotesRequestTarget(Transit.Ticker, before).toLatin1()) ||
              targets.contains(QuotesRequestTarget(Transit.Ticker, after).toLatin1()));
}

TEST_F(QuotesFeedTest, CloseEndsAStuckDownloadAndHandsNothingOver) {
  FFeeds.TimeoutMs = 10 * 60 * 1000;  // only the abort can end it
  Radix.Ticker = QStringLiteral("SILENT");
  Transit.Ticker = QStringLiteral("HELD");
  FFeeds.Create(Radix);
  FFeeds.Create(Transit);
  FServer.WaitForRequests(2);
  FFeeds.Close();
  EXPECT_FALSE(FFeeds.Busy());
  FServer.Release();
  QTest::qWait(50);  // deliver anything that might have been queued
  // Closing is final: a Create afterwards starts no download, so Busy stays false.
  FFeeds.Create(Radix);
  EXPECT_FALSE(FFeeds.Busy());
  EXPECT_EQ(FCalculations, 0);
  ExpectSlots(Radix.Quotes, {N, N, N, N, N, 9}, "radix");
}

TEST_F(QuotesFeedTest, DestroyingTheFeedsWithARunningDownloadJoinsIt) {
  auto feeds = std::make_unique<TQuotesFeeds>();
  int calls = 0;
  feeds->CalculatePlanets = [&] { ++calls; };
  Radix.Ticker = QStringLiteral("SILENT");
  feeds->Create(Radix);
  FServer.WaitForRequests(1);
  // Destruction must end the hanging download by itself, with no Close before it. Events run once
  // more afterwards so that a callback still queued would show in the counter.
  feeds.reset();
  QTest::qWait(50);
  EXPECT_EQ(calls, 0);
}

namespace {

struct TProxyCase {
  TLocalProxy::TKind Kind;
  uint8_t Type;
  QString Login;
  QString Password;
  bool Stored;
};

}  // namespace

TEST_F(QuotesFeedTest, QuotesArriveThroughEveryProxyAndAWrongLoginFails) {
  const TProxyCase cases[] = {
      {TLocalProxy::Dante, 0, QString(), QString(), true},
      {TLocalProxy::Dante, 1, QString(), QString(), true},
      {TLocalProxy::MicroSocks, 1, TLocalProxy::User, TLocalProxy::Password, true},
      {TLocalProxy::MicroSocks, 1, TLocalProxy::User, QStringLiteral("wrong"), false},
      {TLocalProxy::TinyProxy, 2, TLocalProxy::User, TLocalProxy::TinyProxyPassword(), true},
      // The proxy answers with its own error page, which is no data.
      {TLocalProxy::TinyProxy, 2, TLocalProxy::User, QStringLiteral("wrong"), false},
  };
  for (const TProxyCase& c : cases) {
    // The proxy lives for one pass, so Finish has to end the download before it goes away.
    TLocalProxy proxy(c.Kind);
    START_LOCAL_PROXY(proxy);
    Proxy.UseProxy = true;
    Proxy.ProxyType = c.Type;
    Proxy.Server = QStringLiteral("127.0.0.1");
    Proxy.Port = proxy.PortText();
    Proxy.Login = c.Login;
    Proxy.Password = c.Password;
    Radix.Quotes = {9, 9, 9, 9, 9, 9};
    FFeeds.Create(Radix);
    Proxy = TProxy();  // the download works on its own copy
    Finish();
    const std::string what = proxy.Name().toStdString() + " type " + std::to_string(c.Type);
    // A refused login looks like any other failed download: slots 0 to 4 stay reset and slot 5
    // keeps its old 9.
    ExpectSlots(Radix.Quotes, c.Stored ? kAAA : TSlots{N, N, N, N, N, 9}, what);
  }
}
