// Daily quotes of a snapshot's ticker, fetched in the background: one worker thread per
// request, results handed to the main thread by a queued call with a copy of the values.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <thread>

#include "chart/ChartRecords.h"
#include "platform/HttpClient.h"
#include "platform/Proxy.h"

// The quotes service, "host" or "host:port"; filled from the settings file. Empty: every
// download fails at once.
inline QString QuotesServer;

// "/quotes/get.php?name=<encoded ticker>&date=yyyy-mm-dd".
QString QuotesRequestTarget(const QString& ticker, TDateTime day);

// The comma text of a reply line: fields end at a comma or at blanks and control
// characters; a field in double quotes may hold both ("" stands for one quote); a comma
// that ends the line adds an empty field.
QStringList SplitCommaText(const QString& line);

// One request and what its reply gave.
struct TQuotesFeed {
  TCosmogram* Cosmogram = nullptr;  // main thread only
  uint64_t Request = 0;             // numbered per snapshot; only the newest is stored
  QString Ticker;
  TDateTime QuoteDate = 0;
  TProxy Proxy;
  QString Server;
  std::array<Extended, 5> Values{};  // fields 1 to 5 of the reply's first line
  std::array<bool, 5> Parsed{};
  bool LineRead = false;
};

// Only a 2xx reply with a body is data; its first line fills Values and Parsed.
void ParseQuotesReply(const THttpResponse& response, TQuotesFeed& feed);

// Stores the parsed fields in slots 0, 1, 3, 4 and 5; the median, slot 2, only when
// slots 1 and 3 both hold data, else -1.
void StoreQuotes(const TQuotesFeed& feed, TCosmogram& cosmogram);

// Owns the running downloads of the main window. Main thread only.
class TQuotesFeeds : public QObject {
 public:
  TQuotesFeeds() = default;
  ~TQuotesFeeds() override;

  // Both after each hand-over of the newest request, successful or failed; a dropped
  // result (an older request, or a ticker the snapshot no longer follows) calls neither.
  std::function<void()> CalculatePlanets;
  std::function<void()> QuotesShown;  // repaints the list drop-down when it is visible

  int ConnectTimeoutMs = 5000;
  int TimeoutMs = 60000;

  // Prepares the snapshot and starts one download for it at once.
  void Create(TCosmogram& cosmogram);

  // Aborts every transfer and joins the workers; nothing is handed over afterwards and
  // Create does nothing. Call before the snapshots go.
  void Close();

  bool Busy() const { return !FWorkers.empty(); }

 private:
  struct TWorker {
    uint64_t Id = 0;
    std::unique_ptr<THttpClient> Client;
    std::thread Thread;
  };

  static void Execute(TQuotesFeed& feed, THttpClient& client);
  void QuotesReceived(const TQuotesFeed& feed, uint64_t worker);

  std::list<TWorker> FWorkers;
  std::map<const TCosmogram*, uint64_t> FNewest;
  uint64_t FNextWorker = 0;
  bool FClosed = false;
};
