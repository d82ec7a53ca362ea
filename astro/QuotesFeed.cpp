/*
 * Fetches a snapshot's daily quotes over HTTP without blocking the main thread. Create copies what
 * the download needs into a TQuotesFeed and starts a worker, which runs Execute on that copy and
 * posts it to QuotesReceived. There the worker is joined and the values are stored, unless a newer
 * request or a changed ticker has made them stale. Each request sets one override cursor, which
 * QuotesReceived or Close takes off again.
 */
#include "astro/QuotesFeed.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <system_error>

#include "astro/Tickers.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"

namespace {

bool IsBlankOrControl(QChar c) { return c.unicode() >= 1 && c.unicode() <= 32; }

}  // namespace

QString QuotesRequestTarget(const QString& ticker, TDateTime day) {
  // Both values go in through one arg call, because a second call could take an escape such as %2C
  // in the encoded ticker for a place marker.
  return QStringLiteral("/quotes/get.php?name=%1&date=%2")
      .arg(EncodeQueryValue(ticker), FormatDateTime(QStringLiteral("yyyy-mm-dd"), day));
}

QStringList SplitCommaText(const QString& text) {
  // A NUL ends the text, as it ends a C string.
  const QString line = text.left(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));
  QStringList fields;
  const qsizetype n = line.size();
  qsizetype p = 0;
  while (p < n && IsBlankOrControl(line[p])) ++p;
  while (p < n) {
    QString field;
    if (line[p] == u'"') {
      ++p;
      while (p < n) {
        if (line[p] == u'"') {
          if (p + 1 < n && line[p + 1] == u'"') {
            field += u'"';
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        field += line[p++];
      }
    } else {
      // A comma at this very position makes the field empty, so x,,3 gives x, an empty field and
      // 3.
      const qsizetype start = p;
      while (p < n && !IsBlankOrControl(line[p]) && line[p] != u',') ++p;
      field = line.mid(start, p - start);
    }
    fields.append(field);
    while (p < n && IsBlankOrControl(line[p])) ++p;
    if (p < n && line[p] == u',') {
      // Only a comma in the very last position adds the empty field; one followed by blanks does
      // not.
      if (p + 1 == n) fields.append(QString());
      do ++p;
      while (p < n && IsBlankOrControl(line[p]));
    }
  }
  return fields;
}

void ParseQuotesReply(const THttpResponse& response, TQuotesFeed& feed) {
  if (!response.Completed || response.Status < 200 || response.Status > 299 || response.Body.isEmpty()) return;
  const QString body = QString::fromUtf8(response.Body);
  qsizetype end = 0;
  while (end < body.size() && body[end] != u'\r' && body[end] != u'\n') ++end;
  feed.LineRead = true;
  const QStringList fields = SplitCommaText(body.left(end));
  // Field 0 is passed over. A field that is no number leaves just its own Parsed flag false, so
  // X,1.5,?,3 fills Values[0] and Values[2].
  for (int j = 1; j <= 5 && j < fields.size(); ++j) {
    Extended value = 0;
    if (TryParseFloat(fields[j], value)) {
      feed.Values[j - 1] = value;
      feed.Parsed[j - 1] = true;
    }
  }
}

void StoreQuotes(const TQuotesFeed& feed, TCosmogram& cosmogram) {
  static constexpr int kSlot[5] = {0, 1, 3, 4, 5};
  for (int j = 0; j < 5; ++j)
    if (feed.Parsed[j]) cosmogram.Quotes[kSlot[j]] = feed.Values[j];
  if (feed.LineRead) {
    const Extended high = cosmogram.Quotes[1], low = cosmogram.Quotes[3];
    // Works from the slots and not from the feed, so a value stored earlier counts where this
    // reply had none; 10 and 6 give 8.
    cosmogram.Quotes[2] = (high != -1 && low != -1) ? (high + low) / 2 : -1;
  }
}

TQuotesFeeds::~TQuotesFeeds() { Close(); }

void TQuotesFeeds::Create(TCosmogram& cosmogram) {
  if (FClosed) return;
  TQuotesFeed feed;
  feed.Cosmogram = &cosmogram;
  feed.Request = ++FNewest[&cosmogram];
  if (Tickers) {
    for (int i = 0; i <= 4; ++i) cosmogram.Quotes[i] = -1;
    const TXmlNode symbol = FindTicker(cosmogram.Ticker);
    if (!symbol.IsNull()) cosmogram.TickerFormat = TickerFormat(symbol);
  }
  feed.Ticker = cosmogram.Ticker;
  feed.QuoteDate = cosmogram.Today ? NowToMinute() : cosmogram.Date;
  feed.Proxy = Proxy;
  feed.Server = QuotesServer.trimmed();

  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  TWorker& worker = FWorkers.emplace_back();
  worker.Id = ++FNextWorker;
  worker.Client = std::make_unique<THttpClient>();
  worker.Client->ConnectTimeoutMs = ConnectTimeoutMs;
  worker.Client->TimeoutMs = TimeoutMs;
  // The worker touches only its own copy and its own client; the hand-over is posted,
  // never waited for, so that Close can join a worker at any point.
  try {
    worker.Thread = std::thread([this, feed, client = worker.Client.get(), id = worker.Id]() mutable {
      Execute(feed, *client);
      QMetaObject::invokeMethod(this, [this, feed, id] { QuotesReceived(feed, id); }, Qt::QueuedConnection);
    });
  } catch (const std::system_error&) {
    // No thread to be had: a failed download, handed over like any other.
    const uint64_t id = worker.Id;
    // Queued although this already is the main thread, so Create returns before the callbacks run.
    QMetaObject::invokeMethod(this, [this, feed, id] { QuotesReceived(feed, id); }, Qt::QueuedConnection);
  }
}

void TQuotesFeeds::Execute(TQuotesFeed& feed, THttpClient& client) {
  if (!IsValidServerAddress(feed.Server)) return;
  client.SetProxy(feed.Proxy);
  client.FirstLineOnly = true;  // the only line the quote reads
  const THttpResponse response =
      client.Get(QStringLiteral("http://") + feed.Server + QuotesRequestTarget(feed.Ticker, feed.QuoteDate));
  ParseQuotesReply(response, feed);
}

void TQuotesFeeds::QuotesReceived(const TQuotesFeed& feed, uint64_t worker) {
  // A call queued before Close may still arrive after it; by then Close has taken the cursor off
  // and cleared the workers.
  if (FClosed) return;
  for (auto it = FWorkers.begin(); it != FWorkers.end(); ++it) {
    if (it->Id != worker) continue;
    if (it->Thread.joinable()) it->Thread.join();  // it has nothing left to do but return
    FWorkers.erase(it);
    QGuiApplication::restoreOverrideCursor();
    break;
  }
  TCosmogram& cosmogram = *feed.Cosmogram;
  // Checked only after the clean-up above, so a stale reply still gives back its worker and its
  // cursor.
  if (FNewest[feed.Cosmogram] != feed.Request || cosmogram.Ticker != feed.Ticker) return;
  StoreQuotes(feed, cosmogram);
  if (CalculatePlanets) CalculatePlanets();
  if (QuotesShown) QuotesShown();
}

void TQuotesFeeds::Close() {
  if (FClosed) return;
  FClosed = true;
  // Every transfer is aborted before the first join, so the workers wind down side by side and not
  // one after the other.
  for (TWorker& worker : FWorkers) worker.Client->Abort();
  for (TWorker& worker : FWorkers) {
    if (worker.Thread.joinable()) worker.Thread.join();
    QGuiApplication::restoreOverrideCursor();
  }
  FWorkers.clear();
}
