/*
 * Carries a changed cosmogram row over to the chart and refreshes what hangs on it.
 * SidebarCosmogramValueChange tries its branches by key; each one that matches stores the value,
 * re-evaluates dependent rows where needed, recomputes and returns true. The new state has to be
 * stored first, because the row conditions and the recomputations read the chart and not the row.
 * SnapshotDateChanged is the shared last step for a snapshot's date, also used when a date is
 * typed.
 */
#include "app/sidebar/SidebarCosmogramChange.h"

#include "app/Main.h"
#include "app/sidebar/SidebarConditions.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"
#include "documents/ChartValues.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

namespace {

// Ties a cycle's row name to its record in the chart and its calculation, so that one loop serves
// all the cycles. The row keys are built from Name with "Reverse" or "Today" added.
struct TCycleRows {
  const char* Name;
  TCycle TGannChart::*Record;
  void (TSidebarRecalculations::*Calculate)();
};

constexpr TCycleRows CycleRows[] = {
    {rkTetragram, &TGannChart::FTetragram, &TSidebarRecalculations::CalculateTetragram},
    {rkPentagram, &TGannChart::FPentagram, &TSidebarRecalculations::CalculatePentagram},
    {rkHexagram, &TGannChart::FHexagram, &TSidebarRecalculations::CalculateHexagram},
};

void SetRow(TPropEdit& sidebar, const char* key, const QVariant& value) {
  if (TPropItem* row = sidebar.Items(QLatin1String(key))) row->SetValue(value);
}

// The rows of the active snapshot take its values.
void FillSnapshotRows(TMainForm& form, const TCosmogram& a) {
  TPropEdit& s = *form.FSidebar;
  const QChar separator = form.SidebarDecimalSeparator();
  const QString none = QStringLiteral("None");
  SetRow(s, rkTicker, a.Ticker);
  SetRow(s, rkMarket, IndexToName(QuotePriceNames, a.Market, none));
  SetRow(s, rkCosmogramPriceValue, SidebarNumberText(a.PriceValue, separator));
  SetRow(s, rkCosmogramPriceMultiplier, SidebarNumberText(a.Multiplier, separator));
  SetRow(s, rkCosmogramPriceDivisor, SidebarNumberText(a.Divisor, separator));
  SetRow(s, rkCosmogramToday, a.Today);
  SetRow(s, rkCosmogramDateValue, DocDate(a.Date));
  SetRow(s, rkCosmogramDateIncrement, IntToStr(a.DateIncrement));
  SetRow(s, rkCosmogramDatePeriod, IndexToName(DatePeriodNames, a.DatePeriod, none));
  SetRow(s, rkCosmogramNow, a.Now);
  SetRow(s, rkCosmogramTimeValue, DocTime(a.Time));
  SetRow(s, rkCosmogramTimeIncrement, IntToStr(a.TimeIncrement));
  SetRow(s, rkCosmogramTimePeriod, IndexToName(TimePeriodNames, a.TimePeriod, none));
  // Planets count from 1; index 0 is left out here and in PlanetRow.
  for (int planet = 1; planet <= 15; ++planet)
    SetRow(s, PlanetNames[size_t(planet)], a.Planets[size_t(planet)].Visible);
}

int PlanetRow(const QString& key) {
  for (int planet = 1; planet <= 15; ++planet)
    if (key == QLatin1String(PlanetNames[size_t(planet)])) return planet;
  return -1;
}

}  // namespace

bool SidebarCosmogramValueChange(TMainForm& form, const QString& key, TPropItem& item) {
  TGannChart& chart = *form.GannChart;
  TPropEdit& sidebar = *form.FSidebar;
  TSidebarRecalculations& recalculations = *form.FRecalculations;
  const bool value = item.Value().toBool();

  if (key == rkMoonPhasesToday) {
    chart.FMoonPhasesToday = value;
    ApplyEnabledConditions(sidebar, chart, {key}, false);
    // The switch chooses between the current day and the stored date. If both are the same day the
    // result cannot differ, and the calculation is skipped.
    if (!SameDay(NowToMinute(), chart.FMoonPhasesDate))
      recalculations.CalculateMoonPhases();
    return true;
  }
  for (const TCycleRows& c : CycleRows) {
    const QString name = QLatin1String(c.Name);
    TCycle& cycle = chart.*c.Record;
    if (key == name + QStringLiteral("Reverse")) {
      cycle.Reverse = value;
      (recalculations.*c.Calculate)();
      return true;
    }
    if (key == name + QStringLiteral("Today")) {
      cycle.Today = value;
      ApplyEnabledConditions(sidebar, chart, {key}, false);
      if (!SameDay(NowToMinute(), cycle.Date)) (recalculations.*c.Calculate)();
      return true;
    }
  }
  // The row's own value is not read: the active snapshot must already be the new one when this
  // runs. Its values fill the rows first, then the conditions are applied whole, since the
  // snapshot's switches may all differ from the last one's.
  if (key == rkCosmogramMode) {
    TCosmogram& a = *chart.ActiveCosmogram();
    FillSnapshotRows(form, a);
    ApplyVisibleConditions(sidebar, chart, {QStringLiteral("TickerNone")});
    ApplyEnabledConditions(sidebar, chart,
                           {rkCosmogramMode, QStringLiteral("CosmogramVisible")},
                           true);
    chart.MarkDuplicatePlanets();
    sidebar.UpdateLayout();
    return true;
  }
  if (key == rkCosmogramToday) {
    TCosmogram& a = *chart.ActiveCosmogram();
    a.Today = value;
    ApplyEnabledConditions(sidebar, chart, {key}, false);
    if (!SameDay(NowToMinute(), a.Date))
      form.SnapshotDateChanged(a, TMainForm::TSnapshotDateRow::AsIs);
    return true;
  }
  if (key == rkCosmogramNow) {
    TCosmogram& a = *chart.ActiveCosmogram();
    a.Now = value;
    ApplyEnabledConditions(sidebar, chart, {key}, false);
    // Compares the clock time only, as this switch concerns the time and not the day.
    if (!SameTimeOfDay(NowToMinute(), a.Time)) recalculations.CalculatePlanets();
    return true;
  }
  if (const int planet = PlanetRow(key); planet > 0) {
    chart.ActiveCosmogram()->Planets[size_t(planet)].Visible = value;
    chart.RecalculateCosmograms();
    sidebar.UpdateLayout();
    return true;
  }
  return false;
}

// The caller sets snapshot.Date beforehand. Show also writes it to the date row, AsIs leaves the
// row's text alone. Before the recalculations exist only the row is updated.
void TMainForm::SnapshotDateChanged(TCosmogram& snapshot, TSnapshotDateRow row) {
  if (row == TSnapshotDateRow::Show && FSidebar)
    if (TPropItem* date = FSidebar->Items(rkCosmogramDateValue)) date->SetValue(DocDate(snapshot.Date));
  if (!FRecalculations) return;
  // Quotes are requested only for a snapshot with a ticker, and ahead of the planets' calculation.
  if (snapshot.HasTicker()) FRecalculations->DownloadQuotes(snapshot);
  FRecalculations->CalculatePlanets();
}
