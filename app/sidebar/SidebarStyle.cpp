// The sidebar's style handler (selected-row looks of grouped rows, greyed groups, the
// city's indent), its width rule, and the hook-up of the three handlers.
#include <QStyle>
#include <algorithm>

#include "app/Main.h"
#include "astro/Locations.h"
#include "astro/MoonAndPlanets.h"
#include "chart/GannChart.h"
#include "i18n/SidebarRowKeys.h"
#include "i18n/ToolbarKeys.h"

namespace {

// Rows that share one line or one label, and the row whose Note marks the group.
struct TRowGroup {
  // Row keys, each compared whole against the key being styled. A key found here does not mark the
  // group; the Note of Marker decides that.
  std::vector<QString> Rows;
  // Key of the row whose Note is read. It need not be one of Rows: for the summary and average
  // groups it is the OptionsKey of the second row, which is not itself in the group.
  QString Marker;
};

// Built once, on the first call, and shared by reference afterwards. The fixed groups come first,
// then one four-row group for each name that GANN_ASPECTS expands to, so a name added to that
// macro gets its group here without further work.
const std::vector<TRowGroup>& RowGroups() {
  static const std::vector<TRowGroup> groups = [] {
    std::vector<TRowGroup> list = {
        {{rkDateIncrement, rkDatePeriod}, rkDatePeriod},
        {{rkTimeIncrement, rkTimePeriod}, rkTimePeriod},
        {{rkLatitudeDegrees, rkLatitudeMinutes, rkLatitudeDirection}, rkLatitudeDirection},
        {{rkLongitudeDegrees, rkLongitudeMinutes, rkLongitudeDirection}, rkLongitudeDirection},
        {{rkCosmogramDateIncrement, rkCosmogramDatePeriod}, rkCosmogramDatePeriod},
        {{rkCosmogramTimeIncrement, rkCosmogramTimePeriod}, rkCosmogramTimePeriod},
        {{rkSummaryTitle, rkSummary}, OptionsKey(rkSummary)},
        {{rkAverageTitle, rkAverage}, OptionsKey(rkAverage)},
    };
// The Style row closes the group and is also its marker, so a Note on it marks the title, the
// switch and the orb too.
#define ASPECT_GROUP(A) \
  list.push_back({{rk##A##Title, rk##A, rk##A##Orb, rk##A##Style}, rk##A##Style});
    GANN_ASPECTS(ASPECT_GROUP)
#undef ASPECT_GROUP
    return list;
  }();
  return groups;
}

// ActiveCosmogram is reached only once ShowCosmogram has answered true, so the order of the two
// tests matters.
bool CosmogramShown(TGannChart& g) { return g.ShowCosmogram() && g.ActiveCosmogram()->Visible; }

// One condition shared by several rows. Greyed answers true when the rows must look disabled; it
// is a plain function pointer, so the lambdas in the table cannot capture and get the chart as
// their argument.
struct TGreying {
  std::vector<const char*> Rows;
  bool (*Greyed)(TGannChart&);
};

// Nested switches repeat their parent's condition: the holiday values go grey when the layout is
// off even if ShowHolidays is still on. The keys are matched whole, so a row missing here is never
// greyed by this table.
const TGreying Greyings[] = {
    {{rkPrice, rkDate, rkTime, rkSession, rkHolidays, rkHighlight},
     [](TGannChart& g) { return !g.ShowLayout(); }},
    {{rkHolidaysValues}, [](TGannChart& g) { return !g.ShowLayout() || !g.ShowHolidays(); }},
    {{rkCounter, rkProtractorSecondaryScale, rkProtractorMarker},
     [](TGannChart& g) { return !g.ShowProtractor(); }},
    {{rkChronometerSession, rkChronometerSecondaryScale, rkChronometerMarker},
     [](TGannChart& g) { return !g.ShowChronometer(); }},
    {{rkLocation, rkMoonPhases, rkCycles}, [](TGannChart& g) { return !g.ShowCosmogram(); }},
    {{rkTetragram, rkPentagram, rkHexagram},
     [](TGannChart& g) { return !g.ShowCosmogram() || !g.ShowCycles(); }},
    {{rkCosmogramPrice, rkCosmogramDate, rkCosmogramTime, rkProjections, rkPlanets},
     [](TGannChart& g) { return !CosmogramShown(g); }},
    {{rkAspects, rkInspector}, [](TGannChart& g) { return !g.CosmogramVisible(); }},
    {{rkTriangle, rkSquare, rkPentagon, rkHexagon, rkSeptagon, rkOctagon, rkNonagon, rkDecagon,
      rkHendecagon, rkDodecagon, rkVectors, rkLocator, rkVortex},
     [](TGannChart& g) { return g.HideFigures(); }},
    {{rkVectorsValues}, [](TGannChart& g) { return g.HideFigures() || !g.ShowVectors(); }},
};

// A marker row that the grid lacks counts as unmarked.
bool MarkedByNote(const TPropEdit& grid, const QString& key) {
  const TPropItem* marker = grid.Items(key);
  return marker && !marker->Note().isEmpty();
}

}  // namespace

// Answers for the whole group, not the row alone: a Note on rkDatePeriod marks rkDateIncrement as
// well, while a Note on rkDateIncrement by itself marks neither. A group that holds the key but
// has no marked row does not end the search.
bool SidebarRowMarked(const TPropEdit& grid, const QString& key) {
  for (const TRowGroup& group : RowGroups())
    if (std::find(group.Rows.begin(), group.Rows.end(), key) != group.Rows.end() &&
        MarkedByNote(grid, group.Marker))
      return true;
  return false;
}

// Works out the look of one row each time the grid asks. The colours and the value font are
// references that arrive already filled in, so a row matching no rule keeps what the grid passed.
// Marking changes backgrounds, greying changes the value's font colour, so a row can have both.
void TMainForm::SidebarFetchStyle(TPropEdit* sender, TPropItem* item, TPropFont&,
                                  TColor& captionBackColor, TPropFont& valueFont,
                                  TColor& valueBackColor, TPropFont&, TColor& buttonBackColor) {
  if (!sender || !item) return;
  // Undoes greying from an earlier call. Without it a row greyed once would stay inactive after
  // its switch is turned back on.
  item->SetActive(true);
  const QString& key = item->Name();
  const QString& tag = item->Tag();
  const bool noted = !item->Note().isEmpty();
  // Here the row's own Note counts, not that of its group, and only the button's background
  // changes.
  if (noted && (key.contains(u"Open") || tag == u"SpinDown" || tag == u"SpinUp" ||
                tag == u"Find" || tag == u"Add" || tag == u"Delete" || tag == u"Event" ||
                tag == u"Options"))
    buttonBackColor = clWindow;
  // Caption and value change together, so the selected row reads as one band.
  if (SidebarRowMarked(*sender, key)) captionBackColor = valueBackColor = clWindow;
  for (const char* label :
       {rkQuoteHeader, rkShortTermHeader, rkMiddleTermHeader, rkLongTermHeader, rkTotalHeader})
    if (key == QLatin1String(label) && noted) captionBackColor = clWindow;
  if (key == rkCity) {
    const QVariant value = item->Value();
    // Only a string value is looked up. Any other type gives no city and so the narrow indent.
    const TLocation* city =
        value.typeId() == QMetaType::QString ? Locations.Find(value.toString()) : nullptr;
    // Set on each call, so the indent follows a change of city: 20 when the city is found and has
    // a flag image, otherwise 4.
    item->SetValueIndent(city && !city->Flag.isNull() ? 20 : 4);
  }
  // The greying conditions dereference the chart; the marking and the indent above work without
  // one.
  if (!GannChart) return;
  for (const TGreying& greying : Greyings) {
    for (const char* row : greying.Rows) {
      if (key != QLatin1String(row)) continue;
      // Entries can only grey a row, never restore it, so one true condition is enough and the
      // order of the table does not matter.
      if (greying.Greyed(*GannChart)) {
        item->SetActive(false);
        valueFont.Color = clGrayText;
      }
    }
  }
}

// Derives the container's width from the divider, giving both halves the same room. With the
// divider at 149 and no scroll bar the container becomes 2 * 150 = 300 wide and the toolbar's
// chart value 283; a 17-pixel scroll bar makes that 317 and 300.
void TMainForm::SidebarResize(TPropEdit* sender) {
  if (!sender || !SidebarContainer) return;
  int width = 2 * (sender->DividerPosition() + 1);
  if (sender->VerticalScrollBarShown())
    width += sender->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sender);
  // A fixed width sets minimum and maximum together, so the surrounding layout cannot stretch or
  // squeeze the container.
  SidebarContainer->setFixedWidth(width);
  if (FToolbar)
    if (TPropItem* chart = FToolbar->Items(tkChart))
      chart->SetValueWidth(width - 17);
}

// Call it once FSidebar exists: without it no handler is attached. The handlers capture this, so
// the form must outlive any call the sidebar makes to them.
void TMainForm::ConnectSidebarPainting() {
  // A function set earlier is kept. This runs before the sidebar test, so the moon phase source is
  // there even without a sidebar.
  if (!FMoonPhaseAt)
    FMoonPhaseAt = [](TDateTime local) -> Extended {
      // Asked on each call rather than captured, so a change of location takes effect at once.
      // Without a location the phase is 0.
      const TLocation* city = CurrentLocation();
      return city ? GetMoonPhase(*city, local) : 0;
    };
  if (!FSidebar) return;
  FSidebar->OnDraw = [this](TPropEdit* sender, TPropItem* item, TPropStamp stamp, QPainter& canvas,
                            QRect rect, TPropDrawState state, int listIndex,
                            const QString& displayValue) {
    SidebarDraw(sender, item, stamp, canvas, rect, state, listIndex, displayValue);
  };
  FSidebar->OnFetchStyle = [this](TPropEdit* sender, TPropItem* item, TPropFont& captionFont,
                                  TColor& captionBack, TPropFont& valueFont, TColor& valueBack,
                                  TPropFont& buttonFont, TColor& buttonBack) {
    SidebarFetchStyle(sender, item, captionFont, captionBack, valueFont, valueBack, buttonFont,
                      buttonBack);
  };
  FSidebar->OnResize = [this](TPropEdit* sender) { SidebarResize(sender); };
}
