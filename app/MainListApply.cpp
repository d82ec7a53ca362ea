// What a choice in the list drop-down applies: one branch per list, by the key of the row
// the list edits.
#include "app/Main.h"
#include "astro/Locations.h"
#include "chart/GannChart.h"
#include "dialogs/List.h"
#include "app/sidebar/SidebarConditions.h"
#include "app/sidebar/SidebarEditing.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

namespace {

// A cycle's ruler row and the rows that show only while it has a ruler.
struct TCycleRows {
  const char* Ruler;
  TCycle TGannChart::*Cycle;
  unsigned Recompute;
  const char* Reverse;
  const char* Today;
  const char* Date;
};

const TCycleRows* CycleRowsOf(const QString& key) {
  static const TCycleRows cycles[] = {
      {rkTetragramRuler, &TGannChart::FTetragram, rcTetragram, rkTetragramReverse,
       rkTetragramToday, rkTetragramDate},
      {rkPentagramRuler, &TGannChart::FPentagram, rcPentagram, rkPentagramReverse,
       rkPentagramToday, rkPentagramDate},
      {rkHexagramRuler, &TGannChart::FHexagram, rcHexagram, rkHexagramReverse, rkHexagramToday,
       rkHexagramDate},
  };
  for (const TCycleRows& rows : cycles)
    if (key == QLatin1String(rows.Ruler)) return &rows;
  return nullptr;
}

}  // namespace

void TMainForm::ListApply(TListForm& form, int i, const QString& key) {
  TPropItem* item = form.Item();
  if (!item || !GannChart) return;
  const QString name = item->Name();
  TGannChart& chart = *GannChart;
  TPropEdit* sidebar = FSidebar;
  auto row = [&](const QString& rowKey) -> TPropItem* { return sidebar ? sidebar->Items(rowKey) : nullptr; };
  auto set = [&](const QString& rowKey, const QString& value) {
    if (TPropItem* r = row(rowKey)) r->SetValue(value);
  };
  auto visible = [&](const QString& rowKey, bool on) {
    if (TPropItem* r = row(rowKey)) r->SetVisible(on);
  };
  TCosmogram* cosmogram = chart.ActiveCosmogram();
  auto recompute = [&](unsigned what) {
    if (FRecalculations) FRecalculations->Run(what);
  };
  auto downloadQuotes = [&] {
    if (FRecalculations && cosmogram) FRecalculations->DownloadQuotes(*cosmogram);
  };
  auto is = [&](const QString& k) { return name == k; };

  // The toolbar's lists and the chart list need no sidebar.
  if (is("Chart")) {
    LoadChartSavingCurrent(key);
    return;
  }
  if (is("Lines") || is("Shapes")) {
    chart.FDrawingTool = TDrawingTool(i + (is("Lines") ? 1 : 4));
    if (FToolbar) {
      FToolbar->UpdateLayout();
      FToolbar->viewport()->update();
    }
    chart.update();
    return;
  }
  if (is("Language")) {
    Services().LoadLanguage(*this, key);
    return;
  }

  if (sidebar) sidebar->setUpdatesEnabled(false);
  if (is(rkView)) {
    item->SetValue(key);
    chart.SetView(TView(i));
    if (sidebar) ApplyDataTypeVisibility(*sidebar, chart);
    recompute(rcCellsMoonPhases);
    if (sidebar) sidebar->UpdateLayout();
  } else if (is(rkDataType)) {
    item->SetValue(key);
    chart.SetDataType(TDataType(i));
    if (sidebar) ApplyDataTypeVisibility(*sidebar, chart);
    // The groups the new type shows open, the others close.
    for (const char* group : {rkPrice, rkDate, rkTime})
      if (TPropItem* r = row(group)) r->SetExpanded(r->Visible());
    recompute(rcCellsMoonPhases);
    if (sidebar) sidebar->UpdateLayout();
  } else if (is(rkDatePeriod)) {
    item->SetValue(key);
    chart.SetDatePeriod(TDatePeriod(i));
    recompute(rcCellsMoonPhases);
  } else if (is(rkDateFormat)) {
    item->SetValue(key);
    chart.SetDateFormat(item->ValueText());
  } else if (is(rkTimePeriod)) {
    item->SetValue(key);
    chart.SetTimePeriod(TTimePeriod(i));
  } else if (is(rkTimeFormat)) {
    item->SetValue(key);
    chart.SetTimeFormat(item->ValueText());
  } else if (is(rkHighlightFill)) {
    item->SetValue(key);
    chart.SetHighlightFill(THighlightFill(i));
  } else if (is(rkChronometerRange)) {
    item->SetValue(key);
    chart.SetChronometerRange(TChronometerRange(i));
    visible(rkChronometerSession, i == asDaily);
  } else if (is(rkCosmogramSystem)) {
    item->SetValue(key);
    chart.FCosmogramSystem = uint8_t(i);
    const bool geo = i == 0;
    std::pair<TCycle*, const char*> cycles[] = {
        {&chart.FTetragram, rkTetragramRuler}, {&chart.FPentagram, rkPentagramRuler}, {&chart.FHexagram, rkHexagramRuler}};
    for (auto& [cycle, rulerRow] : cycles)
      if ((geo && cycle->Ruler == 2) || (!geo && cycle->Ruler == 1)) {
        cycle->Ruler = geo ? 1 : 2;
        set(rulerRow, IndexToName(PlanetNames, cycle->Ruler, QStringLiteral("None")));
      }
    visible(rkSunProjection, geo);
    visible(rkSun, geo);
    visible(rkEarthProjection, !geo);
    visible(rkEarth, !geo);
    recompute(rcCycles | rcPlanets);
  } else if (is(rkCity)) {
    item->SetValue(key);
    CurrentCity = item->ValueText();
    visible(rkTimeZone, CurrentCity == UserLocationName);
    if (const TLocation* city = Locations.Find(CurrentCity)) {
      set(rkLatitudeDegrees, QString::number(city->LatitudeDegrees));
      set(rkLatitudeMinutes, QString::number(city->LatitudeMinutes));
      set(rkLatitudeDirection, city->LatitudeDirection);
      set(rkLongitudeDegrees, QString::number(city->LongitudeDegrees));
      set(rkLongitudeMinutes, QString::number(city->LongitudeMinutes));
      set(rkLongitudeDirection, city->LongitudeDirection);
      visible(EventKey(rkCosmogramDateValue), city->HasHistory);
    } else {
      visible(EventKey(rkCosmogramDateValue), false);
    }
    recompute(rcAll);
  } else if (is(rkLatitudeDirection) || is(rkLongitudeDirection)) {
    item->SetValue(key);
    if (TLocation* city = CurrentLocation()) {
      if (is(rkLatitudeDirection)) city->LatitudeDirection = item->ValueText();
      else city->LongitudeDirection = item->ValueText();
    }
    recompute(rcCycles | rcPlanets);
  } else if (const TCycleRows* rows = CycleRowsOf(name)) {
    item->SetValue(key);
    const int body = NameToIndex(PlanetNames, key, -1);
    (chart.*rows->Cycle).Ruler = body < 0 ? 255 : uint8_t(body);
    recompute(rows->Recompute);
    for (const QString& r : {QString::fromLatin1(rows->Reverse), QString::fromLatin1(rows->Today),
                             QString::fromLatin1(rows->Date), OpenCalendarKey(rows->Date)})
      visible(r, body >= 0);
    if (sidebar) sidebar->UpdateLayout();
  } else if (is(rkTicker)) {
    if (cosmogram) {
      cosmogram->Ticker = key;
      item->SetValue(key);
      cosmogram->Market = 4;
      set(rkMarket, QString::fromLatin1(QuotePriceNames[4]));
      cosmogram->PriceMode = 2;
      const bool none = key == QLatin1String("None");
      if (!none) downloadQuotes();
      recompute(rcPlanets);
      if (sidebar) ApplyVisibleConditions(*sidebar, chart, {QStringLiteral("TickerNone")});
    }
  } else if (is(rkMarket)) {
    if (cosmogram) {
      if (i <= 4) {
        item->SetValue(key);
        cosmogram->Market = uint8_t(i);
      } else {
        cosmogram->PriceMode = uint8_t(i - 5);
      }
      recompute(rcPlanets);
    }
  } else if (is(EventKey(rkCosmogramDateValue))) {
    if (cosmogram) {
      // An unreadable date is the current minute, as the parser gives it.
      const TDateTime date = ParseDateTime(key);
      cosmogram->Date = date;
      set(rkCosmogramDateValue, FormatDateTime(QStringLiteral("dd.mm.yyyy"), date));
      if (cosmogram->Ticker != QLatin1String("None")) downloadQuotes();
      recompute(rcPlanets);
    }
  } else if (is(rkCosmogramDatePeriod)) {
    item->SetValue(key);
    if (cosmogram) cosmogram->DatePeriod = TDatePeriod(i);
  } else if (is(rkCosmogramTimePeriod)) {
    item->SetValue(key);
    if (cosmogram) cosmogram->TimePeriod = TTimePeriod(i);
  } else if (name.endsWith(QLatin1String("Style"))) {
    item->SetValue(key);
#define MORVALITH_SET_STYLE(A) \
  if (name == QLatin1String(rk##A##Style)) chart.Set##A##Style(TLineStyle(i));
    GANN_ASPECTS(MORVALITH_SET_STYLE)
#undef MORVALITH_SET_STYLE
  } else if (is(rkVortexTrend)) {
    item->SetValue(key);
    chart.SetVortexTrend(TVortexTrend(i));
  }
  if (sidebar) {
    sidebar->setUpdatesEnabled(true);
    sidebar->update();
    sidebar->viewport()->update();
  }
}
