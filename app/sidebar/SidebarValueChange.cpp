// Switches of the sidebar: the chart takes the new value at once, the rows that depend on
// the switch follow it, and what the value changes is recomputed; the sidebar repaints
// once at the end.
#include <QHash>

#include "app/Main.h"
#include "app/sidebar/SidebarConditions.h"
#include "app/sidebar/SidebarCosmogramChange.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"
#include "documents/ChartValues.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

namespace {

// Painting of the sidebar is off while it lives; one repaint of all of it when it goes,
// also when a step throws.
class TSidebarPaintPause {
 public:
  // A null sidebar is accepted and makes both ends do nothing.
  explicit TSidebarPaintPause(TPropEdit* sidebar) : FSidebar(sidebar) {
    if (FSidebar) FSidebar->setUpdatesEnabled(false);
  }
  // Updates must be on again before update() is called, because Qt ignores update() on a widget
  // whose updates are disabled. The viewport is a widget of its own and gets its own request.
  ~TSidebarPaintPause() {
    if (!FSidebar) return;
    FSidebar->setUpdatesEnabled(true);
    FSidebar->update();
    FSidebar->viewport()->update();
  }
  // A copy would switch painting back on when it ended, while the first pause was still meant to
  // hold.
  TSidebarPaintPause(const TSidebarPaintPause&) = delete;
  TSidebarPaintPause& operator=(const TSidebarPaintPause&) = delete;

 private:
  TPropEdit* FSidebar;
};

// What a switch branch does after its rows and recomputations: in this order.
enum TAfter : unsigned {
  afRecalculateCosmograms = 1,
  afHolidays = 2,             // the holiday renumbering, when there are holidays
  afUpdate = 4,
};

// Describes a switch as data, so RunSwitchBranch can handle them all with the same code. Zero in
// Recompute or After means that step is skipped.
struct TSwitchBranch {
  void (TGannChart::*Set)(bool);
  unsigned Recompute = 0;  // TRecomputation flags
  unsigned After = 0;
  bool Full = false;  // the dependent rows by their whole condition
};

// Maps a row's key to its branch. A new on/off row needs an entry here; without one its change
// falls through to the later tests in SidebarValueChange. The four switches that turn on a whole
// section, or hide the figures, pass full as true.
QHash<QString, TSwitchBranch> BuildSwitchBranches() {
  QHash<QString, TSwitchBranch> b;
  auto add = [&b](const char* key, void (TGannChart::*set)(bool), unsigned recompute,
                  unsigned after, bool full = false) {
    // Inserting a key a second time replaces the first entry, so each key must be listed once.
    b.insert(QLatin1String(key), {set, recompute, after, full});
  };
  // Layout
  add(rkShowLayout, &TGannChart::SetShowLayout, 0, afUpdate, true);
  add(rkClockwise, &TGannChart::SetClockwise, 0, 0);
  add(rkShowDateTradingDays, &TGannChart::SetShowDateTradingDays, rcCellsMoonPhases, 0);
  add(rkShowTimeTradingDays, &TGannChart::SetShowTimeTradingDays, 0, 0);
  add(rkShowSession, &TGannChart::SetShowSession, 0, afUpdate);
  add(rkShowHolidays, &TGannChart::SetShowHolidays, 0, afHolidays | afUpdate);
  add(rkShowHighlight, &TGannChart::SetShowHighlight, 0, afUpdate);
  add(rkShowMarks, &TGannChart::SetShowMarks, 0, 0);
  add(rkShowNumbers, &TGannChart::SetShowNumbers, 0, 0);
  // Protractor
  add(rkShowProtractor, &TGannChart::SetShowProtractor, 0, afUpdate, true);
  add(rkProtractorClockwise, &TGannChart::SetProtractorClockwise, 0, 0);
  add(rkShowCounter, &TGannChart::SetShowCounter, 0, afUpdate);
  add(rkShowSecondaryProtractor, &TGannChart::SetShowSecondaryProtractor, 0, afUpdate);
  add(rkSecondaryProtractorReverse, &TGannChart::SetSecondaryProtractorReverse, 0, 0);
  add(rkShowProtractorMarker, &TGannChart::SetShowProtractorMarker, 0, afUpdate);
  // Chronometer
  add(rkShowChronometer, &TGannChart::SetShowChronometer, 0, afUpdate, true);
  add(rkChronometerClockwise, &TGannChart::SetChronometerClockwise, 0, 0);
  add(rkShowChronometerSession, &TGannChart::SetShowChronometerSession, 0, afUpdate);
  add(rkShowSecondaryChronometer, &TGannChart::SetShowSecondaryChronometer, 0, afUpdate);
  add(rkSecondaryChronometerReverse, &TGannChart::SetSecondaryChronometerReverse, 0, 0);
  add(rkShowChronometerMarker, &TGannChart::SetShowChronometerMarker, 0, afUpdate);
  // Cosmogram
  add(rkShowCosmogram, &TGannChart::SetShowCosmogram, rcCellsMoonPhases | rcCycles,
      afRecalculateCosmograms | afUpdate, true);
  add(rkCosmogramClockwise, &TGannChart::SetCosmogramClockwise, 0, 0);
  add(rkShowMoonPhases, &TGannChart::SetShowMoonPhases, rcCellsMoonPhases, afUpdate);
  add(rkShowEclipses, &TGannChart::SetShowEclipses, 0, afUpdate);
  add(rkShowCycles, &TGannChart::SetShowCycles, rcCycles, afUpdate);
  add(rkHideAspects, &TGannChart::SetHideAspects, 0, afUpdate);
// The row key and the setter are both pasted from the aspect's name, so the two must keep matching
// spellings.
#define ASPECT_BRANCH(A) add(rk##A, &TGannChart::SetShow##A, 0, afUpdate);
  GANN_ASPECTS(ASPECT_BRANCH)
#undef ASPECT_BRANCH
  // Figures
  add(rkHideFigures, &TGannChart::SetHideFigures, 0, afUpdate, true);
// Gives each figure two entries, its own switch and its highlight. Neither recomputes anything or
// updates the sidebar's layout.
#define FIGURE_BRANCH(F)                         \
  add(rkShow##F, &TGannChart::SetShow##F, 0, 0); \
  add(rkShow##F##Highlight, &TGannChart::SetShow##F##Highlight, 0, 0);
  GANN_FIGURES(FIGURE_BRANCH)
#undef FIGURE_BRANCH
  add(rkShowVectors, &TGannChart::SetShowVectors, 0, afUpdate);
  add(rkVectorsClockwise, &TGannChart::SetVectorsClockwise, 0, 0);
  add(rkShowLocator, &TGannChart::SetShowLocator, 0, 0);
  add(rkShowVortex, &TGannChart::SetShowVortex, 0, 0);
  return b;
}

// Returns null for a key that is not a simple switch. The table is built on the first call and not
// changed afterwards, so the returned pointer stays valid.
const TSwitchBranch* SwitchBranch(const QString& key) {
  static const QHash<QString, TSwitchBranch> branches = BuildSwitchBranches();
  const auto it = branches.constFind(key);
  return it == branches.constEnd() ? nullptr : &*it;
}

// Rebuilds the marks that depend on holidays, by the chart's data type. Date charts also need
// their moon phases calculated again, after the marks; time charts need the marks alone, and a
// pure price chart needs nothing.
void HolidayRenumbering(TMainForm& form) {
  TGannChart& chart = *form.GannChart;
  switch (chart.FDataType) {
    case asDate:
    case asPriceAndDate:
      chart.RebuildKeepDateMarks();
      form.FRecalculations->CalculateCellsMoonPhases();
      break;
    case asTime:
    case asPriceAndTime:
      chart.RebuildKeepTimeMarks();
      break;
    case asPrice:
      break;
  }
}

// Carries out one switch. The setter comes first because the row conditions and the recomputations
// read the chart and must see the new value; the sidebar's layout comes last, after the rows have
// been enabled, shown or hidden.
void RunSwitchBranch(TMainForm& form, const QString& key, const TSwitchBranch& branch,
                     bool value) {
  TGannChart& chart = *form.GannChart;
  (chart.*branch.Set)(value);
  QStringList switches{key};
  // Rows may also depend on CosmogramVisible, which has no entry of its own in the table, so it is
  // passed along as a second changed switch.
  if (key == rkShowCosmogram) switches.append(QStringLiteral("CosmogramVisible"));
  ApplyEnabledConditions(*form.FSidebar, chart, switches, branch.Full);
  // Of the switches in the table, this is the one that also shows or hides rows.
  if (key == rkShowLayout) ApplyVisibleConditions(*form.FSidebar, chart, {key});
  if (branch.Recompute) form.FRecalculations->Run(branch.Recompute);
  // Runs after the flagged recomputations, so for ShowCosmogram the moon phases and cycles are
  // done first.
  if (branch.After & afRecalculateCosmograms) chart.RecalculateCosmograms();
  if (branch.After & afHolidays && !chart.FHolidays.empty()) HolidayRenumbering(form);
  if (branch.After & afUpdate) form.FSidebar->UpdateLayout();
}

// Does nothing when the sidebar has no such row.
void SetRowText(TMainForm& form, const char* key, const QString& text) {
  if (TPropItem* row = form.FSidebar->Items(QLatin1String(key))) row->SetValue(text);
}

}  // namespace

// Tries the cases from exact to loose: the switch table, three keys matched whole, two matched by
// a part of the key, and last the cosmogram handler. Each case returns, so a row is handled once.
// The chart must exist by the time a row can change.
void TMainForm::SidebarValueChange(QObject* /*sender*/, TPropItem* item) {
  if (item == nullptr || FSidebar == nullptr) return;
  // Declared before any work, so each return below ends the pause and brings the repaint.
  const TSidebarPaintPause pause(FSidebar);
  const QString key = item->Name();
  TGannChart& chart = *GannChart;

  if (const TSwitchBranch* branch = SwitchBranch(key)) {
    RunSwitchBranch(*this, key, *branch, item->Value().toBool());
    return;
  }
  if (key == rkLayoutToday) {
    chart.SetLayoutToday(item->Value().toBool());
    ApplyEnabledConditions(*FSidebar, chart, {key}, false);
    // Reads the flag after the setter has run: switched on, the find row shows the current date,
    // switched off, the chart's own date value.
    const TDateTime date = chart.FLayoutToday ? NowToMinute() : chart.FDateValue;
    SetRowText(*this, rkFindDate, DocDate(date));
    // The moon phases of the cells go with the date. The LayoutNow case below changes the time and
    // has no such step.
    FRecalculations->CalculateCellsMoonPhases();
    return;
  }
  if (key == rkLayoutNow) {
    chart.SetLayoutNow(item->Value().toBool());
    ApplyEnabledConditions(*FSidebar, chart, {key}, false);
    const TDateTime time = chart.FLayoutNow ? NowToMinute() : chart.FTimeValue;
    SetRowText(*this, rkFindTime, DocDateTime(time));
    return;
  }
  if (key == rkHighlightFill) {
    // Rows hold the fill's English name; a text that is none changes nothing.
    const int fill = NameToIndex(HighlightFillNames, item->Value().toString(), -1);
    if (fill >= 0) chart.SetHighlightFill(THighlightFill(fill));
    return;
  }
  if (key.contains(rkHolidayValue)) {
    // The holiday is found by the row's caption, not its key, ignoring case. The first match takes
    // the flag and ends the search, so of two holidays with equal text the first one changes.
    const QString& day = item->Caption();
    for (TFlaggedString& holiday : chart.FHolidays) {
      if (holiday.Text.compare(day, Qt::CaseInsensitive) == 0) {
        holiday.Flag = item->Value().toBool();
        break;
      }
    }
    // Runs even when no holiday matched the caption.
    HolidayRenumbering(*this);
    return;
  }
  if (key.contains(rkVectorValue)) {
    QString angle = key;
    // Cuts 11 characters from where rkVectorValue begins, and what is left of the key must equal
    // the vector's Text exactly. The 11 has to change together with that key.
    angle.remove(angle.indexOf(rkVectorValue), 11);
    // Entry 0 is the fixed vector, which has no row.
    for (size_t i = 1; i < chart.FVectors.size(); ++i) {
      if (chart.FVectors[i].Text == angle) {
        chart.FVectors[i].Flag = item->Value().toBool();
        break;
      }
    }
    // The flag is written straight into the list, with no setter involved, so the chart has to be
    // invalidated here.
    chart.Invalidate();
    return;
  }
  // Takes whatever no case above claimed, still inside the paint pause.
  SidebarCosmogramValueChange(*this, key, *item);
}
