// The recomputations of the current city's astronomy, the minute timer that keeps now- and
// today-values current, and the start-up steps that load cities and tickers.
#include <QTimer>
#include <cmath>

#include "app/Main.h"
#include "app/sidebar/SidebarCatalogue.h"
#include "app/sidebar/SidebarEditing.h"
#include "astro/Cycles.h"
#include "astro/Locations.h"
#include "astro/MoonAndPlanets.h"
#include "astro/QuotesFeed.h"
#include "astro/Tickers.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "documents/ChartValues.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

void TMainFormServices::LoadLocations(TMainForm& form) {
  const TLocationsReport report = ::LoadLocations(form.ProgramFolder());
  form.FStartupErrors.append(report.Failures);
}

void TMainFormServices::LoadTickers(TMainForm& form) {
  // A missing list is no failure: then there are no tickers. The error names the file.
  QString error;
  if (!::LoadTickers(form.ProgramFolder() + QStringLiteral("Tickers.cfg"), &error) && !error.isEmpty())
    form.FStartupErrors.append(error);
}

void TMainFormServices::ReleaseLists(TMainForm&) {
  Locations.Clear();
  Tickers.reset();
}

void TMainFormServices::AddSidebarRows(TMainForm& form) {
  std::vector<TTickerListEntry> tickers;
  for (const TTickerItem& item : TickerItems()) tickers.push_back({item.Name, !item.Separator});
  CreateSidebarRows(*form.FSidebar, Locations.Names(), tickers);
}

void TMainFormServices::MinuteTimerTimer(TMainForm& form) { form.MinuteTimerTimer(); }

namespace {

template <typename F>
void ForCurrentCity(F&& f) {
  if (const TLocation* city = CurrentLocation()) f(*city);
}

}  // namespace

void TMainForm::CalculateCellsMoonPhases() {
  ForCurrentCity([this](const TLocation& city) { ::CalculateCellsMoonPhases(*GannChart, city); });
}

void TMainForm::CalculateMoonPhases() {
  ForCurrentCity([this](const TLocation& city) { ::CalculateMoonPhases(*GannChart, city); });
}

void TMainForm::CalculatePlanets() {
  ForCurrentCity([this](const TLocation& city) { ::CalculatePlanets(*GannChart, city); });
  // The planet table and the market rows show the snapshots' values.
  if (FSidebar != nullptr) FSidebar->viewport()->update();
}

void TMainForm::CalculateTetragram() {
  ForCurrentCity([this](const TLocation& city) { ::CalculateTetragram(*GannChart, city); });
}

void TMainForm::CalculatePentagram() {
  ForCurrentCity([this](const TLocation& city) { ::CalculatePentagram(*GannChart, city); });
}

void TMainForm::CalculateHexagram() {
  ForCurrentCity([this](const TLocation& city) { ::CalculateHexagram(*GannChart, city); });
}

void TMainForm::DownloadQuotes(TCosmogram& cosmogram) {
  if (FQuotesFeeds) FQuotesFeeds->Create(cosmogram);
}

void TMainForm::StartMinuteTimer() {
  // Start-up counts as the day's run of the midnight work.
  FMidnightDay = std::floor(double(NowToMinute()));
  FMinuteTimer = new QTimer(this);
  FMinuteTimer->setInterval(60000);
  connect(FMinuteTimer, &QTimer::timeout, this, [this] { FServices->MinuteTimerTimer(*this); });
  FMinuteTimer->start();
}

void TMainForm::MinuteTimerTimer() {
  if (!FRecalculations) return;
  TSidebarRecalculations& recalculate = *FRecalculations;
  const auto setRow = [this](const char* key, const QString& text) {
    if (FSidebar == nullptr) return;
    if (TPropItem* row = FSidebar->Items(QString::fromLatin1(key))) row->SetValue(text);
  };
  if (GannChart->LayoutNow())
    setRow(rkFindTime, DocDateTime(NowToMinute()));
  if (GannChart->FRadix.Now || GannChart->FTransit.Now) recalculate.CalculatePlanets();

  const TDateTime now = NowToMinute();
  int hour = 0, minute = 0, second = 0, msec = 0;
  DecodeTime(now, hour, minute, second, msec);
  // Five requests an hour, in each of its first five minutes.
  if (minute / 5 == 0) {
    for (TCosmogram* cosmogram : {&GannChart->FRadix, &GannChart->FTransit}) {
      if (!cosmogram->HasTicker()) continue;
      if (cosmogram->Today || std::trunc(double(now)) <= double(cosmogram->Date)) recalculate.DownloadQuotes(*cosmogram);
    }
  }

  // Ticks drift against the clock: the midnight work runs once, on the first tick of a new
  // day, whether or not that tick falls on 00:00.
  const TDateTime today = std::floor(double(NowToMinute()));
  if (today == FMidnightDay) return;
  FMidnightDay = today;
  if (GannChart->LayoutToday()) setRow(rkFindDate, DocDate(today));
  if (GannChart->FMoonPhasesToday) recalculate.CalculateMoonPhases();
  if (GannChart->FTetragram.Today) recalculate.CalculateTetragram();
  if (GannChart->FPentagram.Today) recalculate.CalculatePentagram();
  if (GannChart->FHexagram.Today) recalculate.CalculateHexagram();
  if (GannChart->FRadix.Today || GannChart->FTransit.Today) recalculate.CalculatePlanets();
}
