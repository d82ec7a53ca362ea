/*
 * Defines the fixed table of rows for a property-grid sidebar and creates the grid's items from
 * it. TCatalogue gathers the rows as BuildCatalogue lists them, derives a caption offset from
 * nesting depth and inserts the open buttons in Finish; SidebarCatalogue keeps the result for the
 * life of the program. CreateSidebarRows walks that table, combining the shared pattern of a row
 * with the row's own overrides, and fills the lists. ApplySidebarSettings belongs before it,
 * because some widths are measured from the divider position it sets. Holiday and vector rows come
 * last, under groups that CreateSidebarRows has made.
 */
#include "app/sidebar/SidebarCatalogue.h"

#include <QHash>
#include <algorithm>

#include "chart/ChartHelpers.h"
#include "chart/ChartRecords.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

namespace {

using P = TSidebarPattern;
using S = TSidebarSettings;

// The order here is the row order in both the Figures section and the figure colours. The strings
// are also stems for derived keys: "Show" in front, or "Highlight", "Angle" and "Color" behind, so
// changing one changes those keys too.
const char* const Figures[] = {rkTriangle, rkSquare,  rkPentagon, rkHexagon,    rkSeptagon,
                               rkOctagon,  rkNonagon, rkDecagon,  rkHendecagon, rkDodecagon};
// Drives two loops, the aspect rows and the aspect colours, so an entry added here gains rows in
// both places. The keys ending in Title, Orb, Style and Color are built from these strings.
const char* const AspectFamily[] = {rkConjunction, rkSemisextile, rkSemisquare,
                                    rkSextile,     rkQuadrature,  rkTrine,
                                    rkSesquisquare, rkQuincunx,   rkOpposition};
// Five cells under a header four lines high: Sun and Earth exclude each other, so at most four are
// shown together.
const char* const ShortTermPlanets[] = {rkSun, rkEarth, rkMoon, rkMercury, rkVenus};
const char* const MiddleTermPlanets[] = {rkMars, rkCeres, rkJupiter, rkSaturn};
const char* const LongTermPlanets[] = {rkUranus, rkNeptune, rkPluto, rkEris};

// Decides which patterns get a drop-down button from Finish. A new list pattern has to be added
// here, or its rows come out without one. Colour rows are handled separately because their button
// opens a palette.
bool BringsOpenList(P pattern) {
  return pattern == P::List || pattern == P::InlineList || pattern == P::EdgeList;
}

// The table, with the companions of lists and colours and the caption offsets by depth.
class TCatalogue {
 public:
  // A row of the table; the reference is good until the next call.
  TSidebarRow& Row(const char* key, const char* parent, P pattern) {
    TSidebarRow row;
    row.Key = QString::fromLatin1(key);
    // A null parent becomes an empty string, which marks a top-level section in the depth
    // calculation below.
    row.Parent = parent ? QString::fromLatin1(parent) : QString();
    row.Pattern = pattern;
    // The parent must already be in the table. QHash gives 0 for an unknown key, so a child listed
    // too early would get depth 1 whatever its real nesting.
    const int depth = row.Parent.isEmpty() ? 0 : FDepth.value(row.Parent) + 1;
    // Has to come before the push_back below, which moves the row and with it the key.
    FDepth.insert(row.Key, depth);
    // Sections start at 18 and each level adds 8 up to 42: depth 1 gives 26, depth 2 gives 34,
    // depth 3 gives 42, and deeper rows stay at 42. Offsets in a pattern or in the row's settings
    // are applied later and win over this one.
    row.CaptionOffset = depth == 0 ? 18 : std::min(18 + 8 * depth, 42);
    FRows.push_back(std::move(row));
    // Refers into the vector, which may reallocate on the next push_back. That is why callers
    // finish setting up one row before they add another.
    return FRows.back();
  }
  // The temporary Latin-1 buffer lives until the inner call returns, and that call copies it into
  // a QString, so no pointer to it is kept. Keys must therefore be representable in Latin-1.
  TSidebarRow& Row(const QString& key, const char* parent, P pattern) {
    return Row(key.toLatin1().constData(), parent, pattern);
  }
  // An empty table gives source None, so CreateSidebarRows adds no entries. The returned row lets
  // callers set widths or a second table in the same statement.
  TSidebarRow& List(const char* key, const char* parent, P pattern, TNameTable entries) {
    TSidebarRow& row = Row(key, parent, pattern);
    row.Source = entries.empty() ? TSidebarEntrySource::None : TSidebarEntrySource::Tables;
    row.Entries = entries;
    return row;
  }
  // The tag is stored as a pointer and read when the rows are created, so it has to outlive the
  // catalogue; callers pass string literals.
  void Button(const QString& key, const char* parent, const char* tag) {
    Row(key, parent, P::Button).Tag = tag;
  }
  // Adds the decrease button before the increase button, with keys derived from the stepped row.
  // The target's own row is not created here, so callers add it first.
  void Spins(const char* target, const char* parent) {
    Row(DecreaseKey(target), parent, P::Spin).Tag = "SpinDown";
    Row(IncreaseKey(target), parent, P::Spin).Tag = "SpinUp";
  }
  void Colour(const char* key, const char* parent) { Row(key, parent, P::Colour); }

  // Every list row followed by its OpenListKey button, every colour row by its OpenPaletteKey.
  std::vector<TSidebarRow> Finish() const {
    // Works on copies, leaving the collected rows as they are. The companions are missing from
    // FDepth, which is harmless because no row is nested under them.
    std::vector<TSidebarRow> rows;
    for (const TSidebarRow& row : FRows) {
      rows.push_back(row);
      const bool list = BringsOpenList(row.Pattern);
      // Rows that are neither a list nor a colour pass through without a companion.
      if (!list && row.Pattern != P::Colour) continue;
      TSidebarRow button;
      button.Key = list ? OpenListKey(row.Key) : OpenPaletteKey(row.Key);
      // The button is a sibling of its row, not a child: it shares the parent and directly follows
      // the row, so the grid adds the two one after the other.
      button.Parent = row.Parent;
      button.Pattern = list ? P::OpenList : P::Button;
      // The OpenList pattern brings its own "Combobox" tag, whereas Button has none and needs
      // "Open" here.
      button.Tag = list ? nullptr : "Open";
      button.CaptionOffset = row.CaptionOffset;
      rows.push_back(button);
    }
    return rows;
  }

 private:
  // Rows in the order of the Row calls, which is the order in which the grid items are created.
  std::vector<TSidebarRow> FRows;
  // Depth by row key, needed only while the table is being built, to place the children of a row.
  QHash<QString, int> FDepth;
};

// Table order is creation order, so a parent stands before its children and an inline button after
// the row it belongs to. Keep both when inserting rows.
std::vector<TSidebarRow> BuildCatalogue() {
  TCatalogue t;

  // Layout
  t.Row(rkLayout, nullptr, P::Section).Style = PropStyle::FixedDisplay;
  t.Row(rkShowLayout, rkLayout, P::Check);
  t.Row(rkClockwise, rkLayout, P::Check);
  t.Row(rkSize, rkLayout, P::Text);
  // The steppers follow the value they change. Where a value also has a calendar button, as the
  // layout date does, that button is added before the steppers.
  t.Spins(rkSize, rkLayout);
  t.List(rkView, rkLayout, P::List, ViewNames);
  t.List(rkDataType, rkLayout, P::List, DataTypeNames);
  t.Row(rkPrice, rkLayout, P::Group);
  t.Row(rkPriceValue, rkPrice, P::Text);
  t.Spins(rkPriceValue, rkPrice);
  t.Row(rkFindPrice, rkPrice, P::Text);
  t.Button(DoKey(rkFindPrice), rkPrice, "Find");
  t.Row(rkPriceIncrement, rkPrice, P::Text);
  t.Row(rkDate, rkLayout, P::Group);
  t.Row(rkLayoutToday, rkDate, P::Check);
  t.Row(rkDateValue, rkDate, P::Date);
  t.Button(OpenCalendarKey(rkDateValue), rkDate, "Open");
  t.Spins(rkDateValue, rkDate);
  t.Row(rkFindDate, rkDate, P::Date);
  t.Button(OpenCalendarKey(rkFindDate), rkDate, "Open");
  t.Button(DoKey(rkFindDate), rkDate, "Find");
  t.Row(rkDateIncrement, rkDate, P::Text);
  // Being a list pattern, this row also gets an open button from Finish; 63 narrows the value cell
  // of the list itself, not the button.
  t.List(rkDatePeriod, rkDate, P::InlineList, DatePeriodNames).Settings.ValueWidth = 63;
  t.Row(rkShowDateTradingDays, rkDate, P::Check);
  t.List(rkDateFormat, rkDate, P::List, DateFormatNames);
  t.Row(rkTime, rkLayout, P::Group);
  t.Row(rkLayoutNow, rkTime, P::Check);
  t.Row(rkTimeValue, rkTime, P::DateTime);
  t.Button(OpenCalendarKey(rkTimeValue), rkTime, "Open");
  t.Spins(rkTimeValue, rkTime);
  t.Row(rkFindTime, rkTime, P::DateTime);
  t.Button(OpenCalendarKey(rkFindTime), rkTime, "Open");
  t.Button(DoKey(rkFindTime), rkTime, "Find");
  t.Row(rkTimeIncrement, rkTime, P::Text);
  t.List(rkTimePeriod, rkTime, P::InlineList, TimePeriodNames).Settings.ValueWidth = 63;
  t.Row(rkShowTimeTradingDays, rkTime, P::Check);
  t.List(rkTimeFormat, rkTime, P::List, DateFormatNames);
  t.Row(rkSession, rkTime, P::Group);
  t.Row(rkShowSession, rkSession, P::Check);
  t.Row(rkSessionStartTime, rkSession, P::Time);
  t.Row(rkSessionEndTime, rkSession, P::Time);
  t.Row(rkHolidays, rkLayout, P::Group);
  t.Row(rkShowHolidays, rkHolidays, P::Check);
  t.Row(rkHolidaysValues, rkHolidays, P::Group);
  // Three levels below the section the default offset would be 42; 34 moves the line one step to
  // the left. The three parts of the line carry the same offset.
  t.Row(rkAddHolidaysPrefix, rkHolidaysValues, P::PrefixLabel).Settings.CaptionOffset = 34;
  {
    TSidebarRow& add = t.Row(rkAddHolidays, rkHolidaysValues, P::Button);
    add.Tag = "Add";
    add.Settings.CaptionOffset = 34;
  }
  t.Row(rkAddHolidaysSuffix, rkHolidaysValues, P::SuffixLabel).Settings.CaptionOffset = 34;
  t.Row(rkHighlight, rkLayout, P::Group);
  t.Row(rkShowHighlight, rkHighlight, P::Check);
  t.List(rkHighlightFill, rkHighlight, P::List, HighlightFillNames);
  t.Row(rkShowMarks, rkLayout, P::Check);
  t.Row(rkShowNumbers, rkLayout, P::Check);

  // Protractor
  t.Row(rkProtractor, nullptr, P::Section);
  t.Row(rkShowProtractor, rkProtractor, P::Check);
  t.Row(rkProtractorClockwise, rkProtractor, P::Check);
  t.Row(rkProtractorAngle, rkProtractor, P::Angle);
  t.Row(rkCounter, rkProtractor, P::Group);
  t.Row(rkShowCounter, rkCounter, P::Check);
  t.Row(rkCounterStartAngle, rkCounter, P::Angle);
  t.Row(rkCounterEndAngle, rkCounter, P::Angle);
  t.Row(rkProtractorSecondaryScale, rkProtractor, P::Group);
  t.Row(rkShowSecondaryProtractor, rkProtractorSecondaryScale, P::Check);
  t.Row(rkSecondaryProtractorReverse, rkProtractorSecondaryScale, P::Check);
  t.Row(rkSecondaryProtractorAngle, rkProtractorSecondaryScale, P::Angle);
  t.Row(rkProtractorMarker, rkProtractor, P::Group);
  t.Row(rkShowProtractorMarker, rkProtractorMarker, P::Check);
  t.Row(rkProtractorMarkerAngle, rkProtractorMarker, P::Angle);

  // Chronometer
  t.Row(rkChronometer, nullptr, P::Section);
  t.Row(rkShowChronometer, rkChronometer, P::Check);
  t.Row(rkChronometerClockwise, rkChronometer, P::Check);
  t.Row(rkChronometerAngle, rkChronometer, P::Angle);
  t.List(rkChronometerRange, rkChronometer, P::List, ChronometerRangeNames);
  t.Row(rkChronometerSession, rkChronometer, P::Group);
  t.Row(rkShowChronometerSession, rkChronometerSession, P::Check);
  t.Row(rkChronometerSessionStartTime, rkChronometerSession, P::Time);
  t.Row(rkChronometerSessionEndTime, rkChronometerSession, P::Time);
  t.Row(rkChronometerSecondaryScale, rkChronometer, P::Group);
  t.Row(rkShowSecondaryChronometer, rkChronometerSecondaryScale, P::Check);
  t.Row(rkSecondaryChronometerReverse, rkChronometerSecondaryScale, P::Check);
  t.Row(rkSecondaryChronometerAngle, rkChronometerSecondaryScale, P::Angle);
  t.Row(rkChronometerMarker, rkChronometer, P::Group);
  t.Row(rkShowChronometerMarker, rkChronometerMarker, P::Check);
  t.Row(rkChronometerMarkerAngle, rkChronometerMarker, P::Angle);

  // Cosmogram
  t.Row(rkCosmogram, nullptr, P::Section);
  t.Row(rkShowCosmogram, rkCosmogram, P::Check);
  t.Row(rkCosmogramClockwise, rkCosmogram, P::Check);
  t.Row(rkCosmogramAngle, rkCosmogram, P::Angle);
  t.List(rkCosmogramSystem, rkCosmogram, P::List, CosmogramSystemNames);
  t.Row(rkLocation, rkCosmogram, P::Group);
  // Has a source but no table: the names are passed to CreateSidebarRows. Using P::List still
  // gives the row its open button.
  t.Row(rkCity, rkLocation, P::List).Source = TSidebarEntrySource::Cities;
  {
    TSidebarRow& zone = t.Row(rkTimeZone, rkLocation, P::Text);
    // The doubled backslash is C++ escaping; the mask receives a single backslash in front of the
    // C.
    zone.Settings.EditMask = "UT\\C#99:99;1;";
  }
  // Builds three rows for each axis, with keys such as LatitudeDegrees, LatitudeMinutes and
  // LatitudeDirection. The direction list also gains an open button in Finish.
  for (const char* axis : {"Latitude", "Longitude"}) {
    const QString name = QLatin1String(axis);
    TSidebarRow& degrees = t.Row(name + QStringLiteral("Degrees"), rkLocation, P::Text);
    degrees.Settings.ValueWidth = 30;
    degrees.Settings.ValuePaint = 2;
    TSidebarRow& minutes = t.Row(name + QStringLiteral("Minutes"), rkLocation, P::Own);
    // The Own pattern supplies no mode, style or tag, so a row using it has to set at least its
    // mode and style itself.
    minutes.Mode = PropMode::LastChild | PropMode::Inline;
    minutes.Style = PropStyle::FixedText;
    // Assigning a whole S replaces the row's settings at once; fields not named go back to their
    // defaults.
    minutes.Settings = S{.ValueWidth = 30, .ValueIndent = 3, .ValuePaint = 2,
                         .DividerVisibility = peVisible};
    TSidebarRow& direction = t.Row(name + QStringLiteral("Direction"), rkLocation, P::InlineList);
    // Row leaves the source for the caller to set, unlike List. Without Tables here the entries
    // below would be ignored when the item is created.
    direction.Source = TSidebarEntrySource::Tables;
    // Both branches are converted to TNameTable so that the conditional has one type, even if the
    // two name arrays differ in length.
    direction.Entries = name == QLatin1String("Latitude") ? TNameTable(LatitudeDirectionNames)
                                                          : TNameTable(LongitudeDirectionNames);
  }
  t.Row(rkMoonPhases, rkCosmogram, P::Group);
  t.Row(rkShowMoonPhases, rkMoonPhases, P::Check);
  t.Row(rkShowEclipses, rkMoonPhases, P::Check);
  t.Row(rkMoonPhasesToday, rkMoonPhases, P::Check);
  t.Row(rkMoonPhasesDate, rkMoonPhases, P::Date);
  t.Button(OpenCalendarKey(rkMoonPhasesDate), rkMoonPhases, "Open");
  t.Row(rkCycles, rkCosmogram, P::Group);
  t.Row(rkShowCycles, rkCycles, P::Check);
  // Each cycle becomes a group whose children's keys start with the cycle's own key, followed by
  // Ruler, Reverse, Today or Date.
  for (const char* cycle : {rkTetragram, rkPentagram, rkHexagram}) {
    const QString name = QLatin1String(cycle);
    t.Row(cycle, rkCycles, P::Group);
    // The rulers' list is built each time its drop-down opens.
    t.Row(name + QStringLiteral("Ruler"), cycle, P::List);
    t.Row(name + QStringLiteral("Reverse"), cycle, P::Check);
    t.Row(name + QStringLiteral("Today"), cycle, P::Check);
    t.Row(name + QStringLiteral("Date"), cycle, P::Date);
    t.Row(OpenCalendarKey(name + QStringLiteral("Date")), cycle, P::Button).Tag = "Open";
  }
  {
    TSidebarRow& mode = t.Row(rkCosmogramMode, rkCosmogram, P::Own);
    mode.Mode = PropMode::LastChild;
    mode.Style = PropStyle::ModeValue;
    // The offset is given outright because this row sits one level below the section and would
    // otherwise get 26.
    mode.Settings = S{.CaptionOffset = 42, .CaptionPaint = 1, .ValuePaint = 1,
                      .DividerVisibility = peHidden};
  }
  t.Row(rkCosmogramPrice, rkCosmogram, P::Group);
  {
    // The edge rows below are children of this header, which spans them with 68 px, four lines of
    // 17.
    TSidebarRow& header = t.Row(rkQuoteHeader, rkCosmogramPrice, P::Header);
    header.Settings.CaptionWidth = 33;
    header.Settings.RowHeight = 68;
  }
  // The list starts with "None", then the caller's tickers; see the Tickers case in
  // CreateSidebarRows.
  t.Row(rkTicker, rkQuoteHeader, P::EdgeList).Source = TSidebarEntrySource::Tickers;
  // The price parts are appended after the quote prices in the same list, so changing the length
  // of the first table shifts the entries of the second.
  t.List(rkMarket, rkQuoteHeader, P::EdgeList, QuotePriceNames).MoreEntries = PricePartNames;
  t.Row(rkCosmogramPriceValue, rkQuoteHeader, P::EdgeText);
  // The tag sets the multiplier and the divisor apart from the plain price above, which uses the
  // same pattern and has no tag.
  t.Row(rkCosmogramPriceMultiplier, rkQuoteHeader, P::EdgeText).Tag = "Operator";
  t.Row(rkCosmogramPriceDivisor, rkQuoteHeader, P::EdgeText).Tag = "Operator";
  t.Row(rkCosmogramDate, rkCosmogram, P::Group);
  t.Row(rkCosmogramToday, rkCosmogramDate, P::Check);
  t.Row(rkCosmogramDateValue, rkCosmogramDate, P::Date);
  t.Button(EventKey(rkCosmogramDateValue), rkCosmogramDate, "Event");
  t.Button(OpenCalendarKey(rkCosmogramDateValue), rkCosmogramDate, "Open");
  t.Spins(rkCosmogramDateValue, rkCosmogramDate);
  t.Row(rkCosmogramDateIncrement, rkCosmogramDate, P::Text);
  t.List(rkCosmogramDatePeriod, rkCosmogramDate, P::InlineList, DatePeriodNames)
      .Settings.ValueWidth = 63;
  t.Row(rkCosmogramTime, rkCosmogram, P::Group);
  t.Row(rkCosmogramNow, rkCosmogramTime, P::Check);
  t.Row(rkCosmogramTimeValue, rkCosmogramTime, P::Time);
  t.Spins(rkCosmogramTimeValue, rkCosmogramTime);
  t.Row(rkCosmogramTimeIncrement, rkCosmogramTime, P::Text);
  t.List(rkCosmogramTimePeriod, rkCosmogramTime, P::InlineList, TimePeriodNames)
      .Settings.ValueWidth = 63;
  t.Row(rkProjections, rkCosmogram, P::Group);
  {
    // The projection line is one line of 34 px: the grid's default height while it
    // is added. Sun and Earth exclude each other, so the first shown button is
    // always one of them and has no gap before it.
    TSidebarRow& prefix = t.Row(rkProjectionsPrefix, rkProjections, P::PrefixLabel);
    prefix.Settings.RowHeight = 34;
    // With the divider at 159 the value cell becomes 159 - 125 = 34 px wide.
    prefix.Settings.ValueWidthBelowDivider = 125;
    // ItemHeight becomes the grid's default before the item is added, while RowHeight is set on
    // the finished item. Both need the same 34.
    prefix.ItemHeight = 34;
    // Starts at 1, leaving out the first entry of PlanetNames; the 13 keys are the planet name
    // plus "Projection".
    for (int planet = 1; planet <= 13; ++planet) {
      TSidebarRow& button =
          t.Row(QLatin1String(PlanetNames[size_t(planet)]) + QStringLiteral("Projection"),
                rkProjections, P::Button);
      button.Tag = "Projection";
      // The caption width serves as the gap. With either Sun or Earth hidden, twelve buttons of 20
      // px and eleven gaps of 1 px take 251 px.
      button.Settings = S{.CaptionWidth = planet <= 2 ? 0 : 1, .ButtonWidth = 20,
                          .RowHeight = 34};
      button.ItemHeight = 34;
    }
    TSidebarRow& suffix = t.Row(rkProjectionsSuffix, rkProjections, P::SuffixLabel);
    suffix.Settings.RowHeight = 34;
    suffix.Settings.ValuePaint = 2;
    suffix.ItemHeight = 34;
  }
  t.Row(rkPlanets, rkCosmogram, P::Group);
  {
    TSidebarRow& mode = t.Row(rkPlanetsMode, rkPlanets, P::Own);
    mode.Mode = PropMode::LastChild;
    mode.Style = PropStyle::FixedCaptionCell;
    // The height is the sum of the four headers nested inside: 3 * 68 for the planet terms plus 34
    // for the totals makes 238. Change it together with them.
    mode.Settings = S{.CaptionWidth = 16, .ValueWidth = 0, .RowHeight = 238, .CaptionPaint = 3};
  }
  // Spans let the three arrays differ in length; the arrays are static, so the spans stay valid.
  const std::pair<const char*, std::span<const char* const>> terms[] = {
      {rkShortTermHeader, ShortTermPlanets},
      {rkMiddleTermHeader, MiddleTermPlanets},
      {rkLongTermHeader, LongTermPlanets}};
  for (const auto& [header, planets] : terms) {
    // Four lines of 17 px make 68, matching the number of planets that can be shown under each
    // header.
    t.Row(header, rkPlanetsMode, P::EdgeHeader).Settings.RowHeight = 68;
    for (const char* planet : planets) t.Row(planet, header, P::PlanetCell);
  }
  // Two lines of 17 px, one for Summary and one for Average.
  t.Row(rkTotalHeader, rkPlanetsMode, P::EdgeHeader).Settings.RowHeight = 34;
  for (const char* total : {rkSummary, rkAverage}) {
    const QString name = QLatin1String(total);
    // Kept in named arrays because these keys are also passed as the parents of the next rows, and
    // a temporary would be gone by then.
    const QByteArray titleKey = (name + QStringLiteral("Title")).toLatin1();
    const QByteArray optionsKey = OptionsKey(name).toLatin1();
    // The three parts of a total are chained, not siblings: the title hangs from the header, the
    // options button from the title and the toggle from the button, each placed at its parent's
    // edge.
    TSidebarRow& title = t.Row(titleKey.constData(), rkTotalHeader, P::Own);
    title.Mode = PropMode::LastChild | PropMode::ParentEdge;
    title.Style = PropStyle::Title;
    title.Tag = "Planet";
    // With the divider at 159 the caption is 159 - 50 = 109 px wide.
    title.Settings = S{.CaptionOffset = 18, .CaptionWidthBelowDivider = 50, .CaptionPaint = 3};
    TSidebarRow& options = t.Row(optionsKey.constData(), titleKey.constData(), P::Own);
    options.Mode = PropMode::LastChild | PropMode::ParentEdge;
    options.Style = PropStyle::Button;
    options.Tag = "Options";
    options.Settings.ButtonPaint = 1;
    TSidebarRow& value = t.Row(total, optionsKey.constData(), P::Own);
    value.Mode = PropMode::LastChild | PropMode::ParentEdge;
    value.Style = PropStyle::FixedToggle;
    value.Tag = "Planet";
    value.Settings = S{.ValuePaint = 3, .DividerVisibility = peVisible};
  }
  t.Row(rkAspects, rkCosmogram, P::Group);
  t.Row(rkHideAspects, rkAspects, P::Check);
  // An aspect takes six rows in the finished table: title, options button, toggle, orb, line style
  // and the style's open button from Finish. All are children of the Aspects group, and the title
  // alone lacks Inline, so it starts the line.
  for (const char* aspect : AspectFamily) {
    const QString name = QLatin1String(aspect);
    TSidebarRow& title = t.Row(name + QStringLiteral("Title"), rkAspects, P::Own);
    title.Mode = PropMode::LastChild;
    title.Style = PropStyle::Title;
    title.Tag = "Aspect";
    // The caption width comes to 159 - 16 = 143 px with the divider at 159.
    title.Settings = S{.CaptionOffset = 34, .CaptionWidthBelowDivider = 16, .CaptionPaint = 3};
    t.Row(OptionsKey(name), rkAspects, P::Button).Tag = "Options";
    TSidebarRow& value = t.Row(aspect, rkAspects, P::Own);
    value.Mode = PropMode::LastChild | PropMode::Inline;
    value.Style = PropStyle::FixedToggle;
    value.Tag = "Aspect";
    value.Settings = S{.ValueWidth = 17, .ValuePaint = 3, .DividerVisibility = peVisible};
    TSidebarRow& orb = t.Row(name + QStringLiteral("Orb"), rkAspects, P::Own);
    orb.Mode = PropMode::LastChild | PropMode::Inline;
    orb.Style = PropStyle::FixedText;
    orb.Tag = "Orb";
    orb.Settings = S{.ValueIndent = 10, .ValuePaint = 2};
    TSidebarRow& style = t.Row(name + QStringLiteral("Style"), rkAspects, P::InlineList);
    // Set by hand because Row, unlike List, does not derive the source from the table.
    style.Source = TSidebarEntrySource::Tables;
    style.Entries = LineStyleNames;
    style.Settings.ValueWidth = 64;
  }
  t.Row(rkInspector, rkCosmogram, P::Group);
  {
    // Uses the label pattern to get a display area without a caption cell, 286 px high.
    TSidebarRow& grid = t.Row(rkInspectorGrid, rkInspector, P::PrefixLabel);
    grid.Settings.RowHeight = 286;
    grid.Settings.ValuePaint = 3;
  }

  // Figures
  t.Row(rkFigures, nullptr, P::Section);
  t.Row(rkHideFigures, rkFigures, P::Check);
  for (const char* figure : Figures) {
    const QString name = QLatin1String(figure);
    // The figure's key names the group itself, so the show switch needs the "Show" prefix to have
    // a key of its own.
    t.Row(figure, rkFigures, P::Group);
    t.Row(QStringLiteral("Show") + name, figure, P::Check);
    t.Row(QStringLiteral("Show") + name + QStringLiteral("Highlight"), figure, P::Check);
    t.Row(name + QStringLiteral("Angle"), figure, P::Angle);
  }
  t.Row(rkVectors, rkFigures, P::Group);
  t.Row(rkShowVectors, rkVectors, P::Check);
  t.Row(rkVectorsClockwise, rkVectors, P::Check);
  t.Row(rkVectorsAngle, rkVectors, P::Angle);
  t.Row(rkVectorsValues, rkVectors, P::Group);
  // As with the holidays, 34 replaces the default of 42 for this depth in the three parts of the
  // add line.
  t.Row(rkAddVectorPrefix, rkVectorsValues, P::PrefixLabel).Settings.CaptionOffset = 34;
  {
    TSidebarRow& add = t.Row(rkAddVector, rkVectorsValues, P::Button);
    add.Tag = "Add";
    add.Settings.CaptionOffset = 34;
  }
  t.Row(rkAddVectorSuffix, rkVectorsValues, P::SuffixLabel).Settings.CaptionOffset = 34;
  t.Row(rkLocator, rkFigures, P::Group);
  t.Row(rkShowLocator, rkLocator, P::Check);
  t.Row(rkLocatorAngle, rkLocator, P::Angle);
  t.Row(rkVortex, rkFigures, P::Group);
  t.Row(rkShowVortex, rkVortex, P::Check);
  t.Row(rkVortexAngle, rkVortex, P::Angle);
  t.List(rkVortexTrend, rkVortex, P::List, VortexTrendNames);
  t.Row(rkVortexPrice, rkVortex, P::Text);
  t.Row(rkVortexDate, rkVortex, P::Date);
  t.Button(OpenCalendarKey(rkVortexDate), rkVortex, "Open");
  t.Row(rkVortexTime, rkVortex, P::DateTime);
  t.Button(OpenCalendarKey(rkVortexTime), rkVortex, "Open");
  t.Row(rkVortexRadius, rkVortex, P::Text);

  // Colors
  t.Row(rkColors, nullptr, P::Section);
  // Finish puts a palette button behind each colour row, so none is listed here.
  for (const char* key : {rkBackgroundColor, rkGridColor, rkMarkerColor}) t.Colour(key, rkColors);
  t.Row(rkLayoutColors, rkColors, P::Group);
  t.Colour(rkHighlightColor, rkLayoutColors);
  t.Row(rkMarksColors, rkLayoutColors, P::Group);
  for (const char* key : {rkHighColor, rkLowColor, rkForecastColor, rkErrorColor})
    t.Colour(key, rkMarksColors);
  t.Row(rkProtractorColors, rkColors, P::Group);
  t.Colour(rkProtractorCircleColor, rkProtractorColors);
  t.Row(rkChronometerColors, rkColors, P::Group);
  t.Colour(rkChronometerCircleColor, rkChronometerColors);
  t.Row(rkCosmogramColors, rkColors, P::Group);
  t.Row(rkZodiacColors, rkCosmogramColors, P::Group);
  for (const char* key :
       {rkFireElementColor, rkEarthElementColor, rkAirElementColor, rkWaterElementColor})
    t.Colour(key, rkZodiacColors);
  t.Row(rkAspectsColors, rkCosmogramColors, P::Group);
  // The temporary key lives until Colour returns, and Row has copied it by then.
  for (const char* aspect : AspectFamily)
    t.Colour((QLatin1String(aspect) + QStringLiteral("Color")).toLatin1().constData(),
             rkAspectsColors);
  t.Row(rkFiguresColors, rkColors, P::Group);
  for (const char* figure : Figures)
    t.Colour((QLatin1String(figure) + QStringLiteral("Color")).toLatin1().constData(),
             rkFiguresColors);
  t.Colour(rkVectorsColor, rkFiguresColors);
  t.Row(rkVortexColors, rkFiguresColors, P::Group);
  for (const char* key : {rkVortexBullTrendColor, rkVortexBearTrendColor, rkVortexAxesColor})
    t.Colour(key, rkVortexColors);

  return t.Finish();
}

// Changes just the fields that are set, so it can run twice on an item, first with the pattern and
// then with the row. The later call wins where both set a field, and a row cannot undo a pattern's
// value by leaving its own unset. Zero counts as a real value, as in the labels' caption width.
void Apply(TPropItem& item, const TSidebarSettings& s, int dividerPosition) {
  if (s.CaptionOffset != SidebarUnset) item.SetCaptionOffset(s.CaptionOffset);
  if (s.CaptionWidth != SidebarUnset) item.SetCaptionWidth(s.CaptionWidth);
  // Replaces a fixed caption width when both are given, because it runs second. The width follows
  // the divider position at creation time and is not recomputed here if the divider moves.
  if (s.CaptionWidthBelowDivider != SidebarUnset)
    item.SetCaptionWidth(dividerPosition - s.CaptionWidthBelowDivider);
  if (s.ValueWidth != SidebarUnset) item.SetValueWidth(s.ValueWidth);
  if (s.ValueWidthBelowDivider != SidebarUnset)
    item.SetValueWidth(dividerPosition - s.ValueWidthBelowDivider);
  if (s.ButtonWidth != SidebarUnset) item.SetButtonWidth(s.ButtonWidth);
  if (s.ValueIndent != SidebarUnset) item.SetValueIndent(s.ValueIndent);
  if (s.RowHeight != SidebarUnset) item.SetRowHeight(s.RowHeight);
  if (s.CaptionPaint != SidebarUnset) item.SetCaptionPaint(s.CaptionPaint);
  if (s.ValuePaint != SidebarUnset) item.SetValuePaint(s.ValuePaint);
  if (s.ButtonPaint != SidebarUnset) item.SetButtonPaint(s.ButtonPaint);
  // The field is checked before the cast, so the unset marker does not reach the enum.
  if (s.DividerVisibility != SidebarUnset)
    item.SetDividerVisibility(TPropVisibility(s.DividerVisibility));
  // A null mask leaves the one already set, so a row keeps its pattern's mask unless it brings
  // another.
  if (s.EditMask) item.SetEditMask(QString::fromLatin1(s.EditMask));
}

void AddEntries(TPropItem& item, TNameTable names) {
  // Names are read as UTF-8, unlike the keys and tags, which are Latin-1. Value 0 marks an
  // ordinary entry; the ticker separators use 1. An empty table adds nothing.
  for (const char* name : names) item.AddEntry(QString::fromUtf8(name), 0);
}

// A Switchbox row with its hidden delete button, for a holiday or a vector.
TPropItem* AddSwitchRows(TPropEdit& sidebar, const QString& parent, const QString& key,
                         const QString& deleteKey, const QString& caption, bool value) {
  // Without the parent group there is nowhere to add the rows, so callers must be ready for null.
  if (!sidebar.Items(parent)) return nullptr;
  // A key that is already present gets the new value and nothing else, which prevents duplicate
  // rows and leaves the caption and the delete button as they were.
  if (TPropItem* existing = sidebar.Items(key)) {
    existing->SetValue(value);
    return existing;
  }
  TPropItem* item = sidebar.AddItem(caption, key, parent, PropMode::LastChild,
                                    PropStyle::FixedToggle, QStringLiteral("Switchbox"));
  item->SetValueIndent(23);
  item->SetValuePaint(ppBackground);
  item->SetDividerVisibility(peHidden);
  item->SetValue(value);
  // The button is added right after the switch, inline and under the same parent. It has its own
  // key, so code that removes or hides the switch has to deal with both items.
  TPropItem* button = sidebar.AddItem(QString(), deleteKey, parent,
                                      PropMode::LastChild | PropMode::Inline, PropStyle::Button,
                                      QStringLiteral("Delete"));
  button->SetButtonPaint(ppOwner);
  // Shown while its row is selected.
  button->SetVisible(false);
  return item;
}

}  // namespace

const TSidebarPatternInfo& SidebarPatternInfo(TSidebarPattern pattern) {
  // Indexed by the numeric value of the pattern, so the entries must stand in the order of the
  // enum. The table is built on the first call, and the returned references stay valid afterwards.
  static const TSidebarPatternInfo patterns[] = {
      // Section, Group, Check
      {PropMode::LastSibling, PropStyle::FixedToggle, "Toggle",
       S{.CaptionOffset = 18, .ValuePaint = 3}},
      {PropMode::LastChild, PropStyle::FixedToggle, "Toggle", S{.ValuePaint = 3}},
      {PropMode::LastChild, PropStyle::ToggleValue, "Checkbox", S{.ValuePaint = 3}},
      // Text, Angle (the degree sign is painted over the value)
      {PropMode::LastChild, PropStyle::TextValue, nullptr, S{.ValueIndent = 3}},
      {PropMode::LastChild, PropStyle::TextValue, nullptr, S{.ValueIndent = 3, .ValuePaint = 2}},
      // Date, DateTime, Time
      {PropMode::LastChild, PropStyle::TextValue, nullptr,
       S{.ValueIndent = 3, .EditMask = "99.99.9999;1;"}},
      {PropMode::LastChild, PropStyle::TextValue, nullptr,
       S{.ValueIndent = 3, .EditMask = "99.99.9999 99:99;1;"}},
      {PropMode::LastChild, PropStyle::TextValue, nullptr,
       S{.ValueIndent = 3, .EditMask = "99:99;1;"}},
      // List, InlineList, OpenList
      {PropMode::LastChild, PropStyle::ListValue, "List", S{.ValuePaint = 1}},
      {PropMode::LastChild | PropMode::Inline, PropStyle::FixedList, "List",
       S{.ValuePaint = 1, .DividerVisibility = peVisible}},
      {PropMode::LastChild | PropMode::Inline, PropStyle::Button, "Combobox", S{.ButtonPaint = 1}},
      // Colour, Button, Spin
      {PropMode::LastChild, PropStyle::ListValue, "Color", S{.ValuePaint = 1}},
      {PropMode::LastChild | PropMode::Inline, PropStyle::Button, nullptr, S{.ButtonPaint = 1}},
      {PropMode::LastChild | PropMode::Inline, PropStyle::Button, nullptr,
       S{.ButtonWidth = 8, .ButtonPaint = 1}},
      // PrefixLabel, SuffixLabel: display only, never selected, no caption cell
      {PropMode::LastChild, PropStyle::Label, nullptr, S{.CaptionWidth = 0}},
      {PropMode::LastChild | PropMode::Inline, PropStyle::Label, nullptr, S{.CaptionWidth = 0}},
      // Header, EdgeHeader
      {PropMode::LastChild, PropStyle::Header, nullptr,
       S{.CaptionOffset = 34, .ValueWidth = 0, .CaptionPaint = 3}},
      {PropMode::LastChild | PropMode::ParentEdge, PropStyle::Header, nullptr,
       S{.CaptionOffset = 34, .CaptionWidth = 16, .ValueWidth = 0, .CaptionPaint = 3}},
      // EdgeList, EdgeText (a small sign is painted in the indent)
      {PropMode::LastChild | PropMode::ParentEdge, PropStyle::FixedList, "List",
       S{.CaptionOffset = 34, .ValuePaint = 1}},
      {PropMode::LastChild | PropMode::ParentEdge, PropStyle::FixedText, nullptr,
       S{.CaptionOffset = 34, .ValueIndent = 17, .ValuePaint = 2}},
      // PlanetCell
      {PropMode::LastChild | PropMode::ParentEdge, PropStyle::ToggleValue, "Planet",
       S{.CaptionOffset = 20, .CaptionPaint = 3, .ValuePaint = 3}},
      // Own
      {-1, 0, nullptr, S{}},
  };
  // Catches a pattern added without an entry, provided Own stays last in the enum. It compares the
  // count, so the order remains the editor's task.
  static_assert(std::size(patterns) == size_t(TSidebarPattern::Own) + 1);
  return patterns[size_t(pattern)];
}

const std::vector<TSidebarRow>& SidebarCatalogue() {
  // Built on the first call and shared from then on; C++ runs this initialisation once even with
  // several threads.
  static const std::vector<TSidebarRow> rows = BuildCatalogue();
  return rows;
}

void ApplySidebarSettings(TPropEdit& sidebar) {
  sidebar.AutoTrimming = peTrimBoth;
  sidebar.BackColor = clBtnFace;
  sidebar.SetBorderStyle(peNone);
  sidebar.CaptionSelBackColor = clWindow;
  sidebar.CaptionSelForeColor = clWindowText;
  // This default and the item height below are replaced for each row in CreateSidebarRows, which
  // leaves 42 and 17 behind.
  sidebar.DefaultCaptionOffset = 1;
  sidebar.DefaultExpander = peHidden;
  sidebar.DefaultItemHeight = 17;
  // The BelowDivider widths are subtracted from this position: 159 - 125 gives 34, for example.
  // Moving the divider changes those widths when the rows are created.
  sidebar.SetDividerPosition(159);
  sidebar.DividerSizing = false;
  sidebar.DividerStyle = peSimple;
  sidebar.DividerColor = LighterColor(clBtnShadow, 50);
  // Copies the colour computed on the line above, so the two have to stay in this order.
  sidebar.RowDividerColor = sidebar.DividerColor;
  sidebar.SetEditBorderStyle(peNone);
  sidebar.EnterAction = peConfirm;
  sidebar.ItemSelection = peAutomatic;
  sidebar.SetScrollBar(peAuto);
  sidebar.SetTabStop(true);
}

void CreateSidebarRows(TPropEdit& sidebar, const QStringList& cityNames,
                       const std::vector<TTickerListEntry>& tickers) {
  // Read once before the loop, so the rows share one reference for their relative widths.
  const int divider = sidebar.DividerPosition();
  for (const TSidebarRow& row : SidebarCatalogue()) {
    const TSidebarPatternInfo& pattern = SidebarPatternInfo(row.Pattern);
    // Own rows take their mode from the row; for the other patterns a mode set on the row is
    // ignored.
    const int mode = row.Pattern == TSidebarPattern::Own ? row.Mode : pattern.Mode;
    // Any row may replace its pattern's style, as the Layout section does with FixedDisplay; zero
    // means keep the pattern's. The tag below works the same way with null.
    const unsigned style = row.Style ? row.Style : pattern.Style;
    const char* tag = row.Tag ? row.Tag : pattern.Tag;
    // The grid uses its defaults while adding an item, so both must be set before AddItem.
    sidebar.DefaultCaptionOffset = row.CaptionOffset;
    sidebar.DefaultItemHeight = row.ItemHeight;
    TPropItem* item = sidebar.AddItem(QString(), row.Key, row.Parent, mode, style,
                                      tag ? QString::fromLatin1(tag) : QString());
    // The shared pattern goes first and the row second, so the row's own values have the last
    // word.
    Apply(*item, pattern.Settings, divider);
    Apply(*item, row.Settings, divider);
    // Sections and groups start open. Headers and Own rows can have children too, but their
    // expansion is left alone.
    if (row.Pattern == TSidebarPattern::Section || row.Pattern == TSidebarPattern::Group)
      item->SetExpanded(true);
    switch (row.Source) {
      case TSidebarEntrySource::None:
        break;
      case TSidebarEntrySource::Tables:
        AddEntries(*item, row.Entries);
        // Appends the optional second table, used by the market list; for other rows it is empty
        // and adds nothing.
        AddEntries(*item, row.MoreEntries);
        break;
      case TSidebarEntrySource::Cities:
        for (const QString& city : cityNames) item->AddEntry(city, 0);
        break;
      case TSidebarEntrySource::Tickers:
        // Elements other than symbols become separators, marked by entry value 1.
        item->AddEntry(QStringLiteral("None"), 0);
        // Each element yields exactly one entry, separators included. With "None" in front, the
        // element at position i becomes entry i + 1, so skipping separators would shift the later
        // symbols.
        for (const TTickerListEntry& ticker : tickers) {
          if (ticker.IsSymbol)
            item->AddEntry(ticker.Name, 0);
          else
            item->AddEntry(QStringLiteral("Separator"), 1);
        }
        break;
    }
  }
  // Rows added later take these defaults. Holidays and vectors lie three levels below their
  // section, where the depth rule also gives 42, so they line up with the catalogue's rows.
  sidebar.DefaultCaptionOffset = 42;
  sidebar.DefaultItemHeight = 17;
}

TPropItem* AddHolidayRows(TPropEdit& sidebar, const QString& dayMonth, bool dayOff) {
  // The "dd.mm" text serves as the caption and as the source of both keys, so adding the same day
  // again updates its switch. The result is null until the holiday group exists.
  return AddSwitchRows(sidebar, rkHolidaysValues,
                       HolidayValueKey(dayMonth),
                       DeleteHolidayKey(dayMonth), dayMonth, dayOff);
}

TPropItem* AddVectorRows(TPropEdit& sidebar, const QString& angleText, bool shown) {
  // Works like the holiday rows, with the angle text as caption and key source and the switch
  // telling whether the vector is shown.
  return AddSwitchRows(sidebar, rkVectorsValues,
                       VectorValueKey(angleText),
                       DeleteVectorKey(angleText), angleText, shown);
}
