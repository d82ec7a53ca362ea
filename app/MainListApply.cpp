// What a choice in the list drop-down applies: one branch per list, by the key of the row
// the list edits.
#include <QHash>
#include <functional>
#include <utility>

#include "app/Main.h"
#include "app/sidebar/SidebarConditions.h"
#include "app/sidebar/SidebarEditing.h"
#include "astro/Cycles.h"
#include "astro/Locations.h"
#include "chart/Cosmogram.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"
#include "dialogs/List.h"
#include "documents/DisplayNames.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"
#include "i18n/ToolbarKeys.h"

// The chosen entry of the list and the row it edits, with what the branches share.
struct TMainForm::TListChoice {
  // These are references to what ListApply holds, valid only during that call. A branch must not
  // keep a choice for later.
  TMainForm& Form;
  TGannChart& Chart;
  TPropItem& Item;
  int Index;
  const QString& Key;

  // Null without a sidebar or without such a row. Set and Visible then do nothing, so branches
  // need not check.
  TPropItem* Row(const QString& key) const { return Form.FSidebar ? Form.FSidebar->Items(key) : nullptr; }
  void Set(const QString& key, const QString& value) const {
    if (TPropItem* row = Row(key)) row->SetValue(value);
  }
  void Visible(const QString& key, bool on) const {
    if (TPropItem* row = Row(key)) row->SetVisible(on);
  }
  // Takes a mask of rc flags, which can be joined as in rcCycles | rcPlanets.
  void Recompute(unsigned what) const {
    if (Form.FRecalculations) Form.FRecalculations->Run(what);
  }
  void UpdateLayout() const {
    if (Form.FSidebar) Form.FSidebar->UpdateLayout();
  }
};

struct TMainForm::TListBranch {
  // A sidebar row: the sidebar repaints once, after the branch.
  bool Sidebar = true;
  // The row shows the chosen key before the branch runs.
  bool ShowsKey = true;
  // Receives the form, the chart and the row through its argument, so one table serves every call.
  std::function<void(const TListChoice&)> Apply;
};

namespace {

// The Market list: the prices of QuotePriceNames, then the price modes of PricePartNames.
const int MarketPriceCount = int(QuotePriceNames.size());

// A cycle's ruler row and the rows that show only while it has a ruler.
struct TCycleRows {
  const char* Ruler;
  // A pointer to a member, so that one loop can reach each of the three cycles in whatever chart
  // the choice carries.
  TCycle TGannChart::*Cycle;
  unsigned Recompute;
  const char* Reverse;
  const char* Today;
  const char* Date;
};

constexpr TCycleRows CycleRows[] = {
    {rkTetragramRuler, &TGannChart::FTetragram, rcTetragram, rkTetragramReverse, rkTetragramToday,
     rkTetragramDate},
    {rkPentagramRuler, &TGannChart::FPentagram, rcPentagram, rkPentagramReverse, rkPentagramToday,
     rkPentagramDate},
    {rkHexagramRuler, &TGannChart::FHexagram, rcHexagram, rkHexagramReverse, rkHexagramToday,
     rkHexagramDate},
};

}  // namespace

// The table is built at the first call and never changed afterwards, so the returned pointer stays
// valid. Null means that the row's list has no branch.
const TMainForm::TListBranch* TMainForm::ListBranch(const QString& rowKey) {
  using C = const TListChoice&;
  static const QHash<QString, TListBranch> branches = [] {
    QHash<QString, TListBranch> b;
    // Sets both flags to false: these branches run without touching the sidebar's painting, and
    // the row's value is not set for them.
    auto toolbar = [&b](const char* key, std::function<void(C)> apply) {
      b.insert(QLatin1String(key), {false, false, std::move(apply)});
    };
    auto row = [&b](const QString& key, std::function<void(C)> apply, bool showsKey = true) {
      b.insert(key, {true, showsKey, std::move(apply)});
    };

    // The toolbar's lists and the chart list need no sidebar.
    toolbar(tkChart, [](C c) { c.Form.LoadChartSavingCurrent(c.Key); });
    // Each list holds its tools in the order of TDrawingTool.
    for (const auto& [tools, first] : {std::pair{tkLines, dtLine}, std::pair{tkShapes, dtTriangle}}) {
      // The entry's index is added to the first tool of the group: index 2 in the shapes list is
      // dtTriangle + 2. The start value is copied into the lambda, which outlives the loop.
      toolbar(tools, [start = first](C c) {
        c.Chart.FDrawingTool = TDrawingTool(start + c.Index);
        if (TPropEditEx* bar = c.Form.FToolbar) {
          bar->UpdateLayout();
          bar->viewport()->update();
        }
        c.Chart.update();
      });
    }
    toolbar(tkLanguage, [](C c) { c.Form.Services().LoadLanguage(c.Form, c.Key); });

    row(rkView, [](C c) {
      // The index becomes the enum value directly, here and in the similar branches below, so the
      // order of the entries must match the enum.
      c.Chart.SetView(TView(c.Index));
      if (c.Form.FSidebar) ApplyDataTypeVisibility(*c.Form.FSidebar, c.Chart);
      c.Recompute(rcCellsMoonPhases);
      c.UpdateLayout();
    });
    row(rkDataType, [](C c) {
      c.Chart.SetDataType(TDataType(c.Index));
      if (c.Form.FSidebar) ApplyDataTypeVisibility(*c.Form.FSidebar, c.Chart);
      // The groups the new type shows open, the others close.
      for (const char* group : {rkPrice, rkDate, rkTime})
        if (TPropItem* r = c.Row(group)) r->SetExpanded(r->Visible());
      c.Recompute(rcCellsMoonPhases);
      c.UpdateLayout();
    });
    row(rkDatePeriod, [](C c) {
      c.Chart.SetDatePeriod(TDatePeriod(c.Index));
      c.Recompute(rcCellsMoonPhases);
    });
    // The row already shows the chosen key when the branch runs, so its text is the new format.
    row(rkDateFormat, [](C c) { c.Chart.SetDateFormat(c.Item.ValueText()); });
    row(rkTimePeriod, [](C c) { c.Chart.SetTimePeriod(TTimePeriod(c.Index)); });
    row(rkTimeFormat, [](C c) { c.Chart.SetTimeFormat(c.Item.ValueText()); });
    row(rkHighlightFill, [](C c) { c.Chart.SetHighlightFill(THighlightFill(c.Index)); });
    row(rkChronometerRange, [](C c) {
      c.Chart.SetChronometerRange(TChronometerRange(c.Index));
      c.Visible(rkChronometerSession, c.Index == asDaily);
    });
    row(rkCosmogramSystem, [](C c) {
      c.Chart.FCosmogramSystem = uint8_t(c.Index);
      for (const TCycleRows& rows : CycleRows) {
        TCycle& cycle = c.Chart.*rows.Cycle;
        // A ruler may not exist in the new system, so each is converted. Only those that change
        // are stored and written to their rows.
        const uint8_t ruler = RulerInSystem(cycle.Ruler, c.Chart.FCosmogramSystem);
        if (ruler == cycle.Ruler) continue;
        cycle.Ruler = ruler;
        c.Set(rows.Ruler, IndexToName(PlanetNames, cycle.Ruler, QStringLiteral("None")));
      }
      if (c.Form.FSidebar) ApplySystemRowStates(*c.Form.FSidebar, c.Chart);
      c.Recompute(rcCycles | rcPlanets);
    });
    row(rkCity, [](C c) {
      CurrentCity = c.Item.ValueText();
      // A city that is not found leaves the coordinate rows as they were, but the row states and
      // all calculations are still refreshed.
      if (const TLocation* city = Locations.Find(CurrentCity)) {
        c.Set(rkLatitudeDegrees, QString::number(city->LatitudeDegrees));
        c.Set(rkLatitudeMinutes, QString::number(city->LatitudeMinutes));
        c.Set(rkLatitudeDirection, city->LatitudeDirection);
        c.Set(rkLongitudeDegrees, QString::number(city->LongitudeDegrees));
        c.Set(rkLongitudeMinutes, QString::number(city->LongitudeMinutes));
        c.Set(rkLongitudeDirection, city->LongitudeDirection);
      }
      if (c.Form.FSidebar) ApplyLocationRowStates(*c.Form.FSidebar);
      c.Recompute(rcAll);
    });
    row(rkLatitudeDirection, [](C c) {
      // Changes the stored location itself, not just the row.
      if (TLocation* city = CurrentLocation()) city->LatitudeDirection = c.Item.ValueText();
      c.Recompute(rcCycles | rcPlanets);
    });
    row(rkLongitudeDirection, [](C c) {
      if (TLocation* city = CurrentLocation()) city->LongitudeDirection = c.Item.ValueText();
      c.Recompute(rcCycles | rcPlanets);
    });
    for (const TCycleRows& rows : CycleRows) {
      // Capturing by reference is sound because CycleRows has static storage and outlives the
      // table.
      row(rows.Ruler, [&rows](C c) {
        // Zero is a valid body, so the tests are on the sign: 0 is stored as ruler 0 and shows the
        // dependent rows, while -1 becomes NoRuler and hides them.
        const int body = NameToIndex(PlanetNames, c.Key, -1);
        (c.Chart.*rows.Cycle).Ruler = body < 0 ? NoRuler : uint8_t(body);
        c.Recompute(rows.Recompute);
        for (const QString& r : {QString::fromLatin1(rows.Reverse), QString::fromLatin1(rows.Today),
                                 QString::fromLatin1(rows.Date), OpenCalendarKey(rows.Date)})
          c.Visible(r, body >= 0);
        c.UpdateLayout();
      });
    }
    row(rkTicker, [](C c) {
      TCosmogram& snapshot = *c.Chart.ActiveCosmogram();
      snapshot.Ticker = c.Key;
      // A new ticker starts from the closing price in whole mode. The market row is set by hand,
      // as it is not the row this list edits.
      snapshot.Market = MarketClosing;
      c.Set(rkMarket, QString::fromLatin1(QuotePriceNames[MarketClosing]));
      snapshot.PriceMode = PriceModeWhole;
      // The quotes are requested only for a real ticker, and before the planets are recomputed.
      if (snapshot.HasTicker() && c.Form.FRecalculations) c.Form.FRecalculations->DownloadQuotes(snapshot);
      c.Recompute(rcPlanets);
      if (c.Form.FSidebar) ApplyVisibleConditions(*c.Form.FSidebar, c.Chart, {QStringLiteral("TickerNone")});
    });
    // A price shows in the row; a price mode is chosen below the prices and keeps it.
    const auto market = [](C c) {
      TCosmogram& snapshot = *c.Chart.ActiveCosmogram();
      if (c.Index < MarketPriceCount) {
        c.Item.SetValue(c.Key);
        snapshot.Market = uint8_t(c.Index);
      } else {
        // Modes are counted from the end of the prices: if there were 4 prices, index 5 would be
        // mode 1.
        snapshot.PriceMode = uint8_t(c.Index - MarketPriceCount);
      }
      c.Recompute(rcPlanets);
    };
    // False because the branch decides itself whether the row shows the key.
    row(rkMarket, market, false);
    // The events list edits the events button, not the date row.
    const auto event = [](C c) {
      TCosmogram& snapshot = *c.Chart.ActiveCosmogram();
      // An unreadable date is the current minute, as the parser gives it.
      snapshot.Date = ParseDateTime(c.Key);
      c.Form.SnapshotDateChanged(snapshot, TSnapshotDateRow::Show);
    };
    row(EventKey(rkCosmogramDateValue), event, false);
    row(rkCosmogramDatePeriod,
        [](C c) { c.Chart.ActiveCosmogram()->DatePeriod = TDatePeriod(c.Index); });
    row(rkCosmogramTimePeriod,
        [](C c) { c.Chart.ActiveCosmogram()->TimePeriod = TTimePeriod(c.Index); });
// The name is pasted into both the row key and the setter, so each name in GANN_ASPECTS needs an
// rk...Style key and a Set...Style method.
#define MORVALITH_STYLE_BRANCH(A) \
  row(rk##A##Style, [](C c) { c.Chart.Set##A##Style(TLineStyle(c.Index)); });
    GANN_ASPECTS(MORVALITH_STYLE_BRANCH)
#undef MORVALITH_STYLE_BRANCH
    row(rkVortexTrend, [](C c) { c.Chart.SetVortexTrend(TVortexTrend(c.Index)); });
    return b;
  }();
  const auto it = branches.constFind(rowKey);
  return it == branches.constEnd() ? nullptr : &*it;
}

// Does nothing without a row or a chart, so branches can rely on both. A row without a branch
// changes nothing; the sidebar is merely repainted.
void TMainForm::ListApply(TListForm& form, int i, const QString& key) {
  TPropItem* item = form.Item();
  if (!item || !GannChart) return;
  const TListBranch* branch = ListBranch(item->Name());
  const TListChoice choice{*this, *GannChart, *item, i, key};
  if (branch && !branch->Sidebar) {
    branch->Apply(choice);
    return;
  }
  TPropEdit* sidebar = FSidebar;
  // Keeps the sidebar from painting every single row change. It must be switched on again below,
  // so a branch may not leave this method by another way.
  if (sidebar) sidebar->setUpdatesEnabled(false);
  if (branch) {
    // Before Apply, because several branches read the new value back from the row.
    if (branch->ShowsKey) item->SetValue(key);
    branch->Apply(choice);
  }
  if (sidebar) {
    sidebar->setUpdatesEnabled(true);
    // Updating a scroll area does not repaint its viewport, so both are asked.
    sidebar->update();
    sidebar->viewport()->update();
  }
}
