#include "app/sidebar/SidebarCatalogue.h"

#include <QHash>
#include <algorithm>

#include "chart/ChartHelpers.h"
#include "chart/ChartRecords.h"
#include "platform/PropEdit.h"

namespace {

using P = TSidebarPattern;
using S = TSidebarSettings;

const char* const Figures[] = {"Triangle", "Square",  "Pentagon", "Hexagon",    "Septagon",
                               "Octagon",  "Nonagon", "Decagon",  "Hendecagon", "Dodecagon"};
const char* const AspectFamily[] = {"Conjunction", "Semisextile", "Semisquare",
                                    "Sextile",     "Quadrature",  "Trine",
                                    "Sesquisquare", "Quincunx",   "Opposition"};
const char* const ShortTermPlanets[] = {"Sun", "Earth", "Moon", "Mercury", "Venus"};
const char* const MiddleTermPlanets[] = {"Mars", "Ceres", "Jupiter", "Saturn"};
const char* const LongTermPlanets[] = {"Uranus", "Neptune", "Pluto", "Eris"};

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
    row.Parent = parent ? QString::fromLatin1(parent) : QString();
    row.Pattern = pattern;
    const int depth = row.Parent.isEmpty() ? 0 : FDepth.value(row.Parent) + 1;
    FDepth.insert(row.Key, depth);
    row.CaptionOffset = depth == 0 ? 18 : std::min(18 + 8 * depth, 42);
    FRows.push_back(std::move(row));
    return FRows.back();
  }
  TSidebarRow& Row(const QString& key, const char* parent, P pattern) {
    return Row(key.toLatin1().constData(), parent, pattern);
  }
  TSidebarRow& List(const char* key, const char* parent, P pattern, TNameTable entries) {
    TSidebarRow& row = Row(key, parent, pattern);
    row.Source = entries.empty() ? TSidebarEntrySource::None : TSidebarEntrySource::Tables;
    row.Entries = entries;
    return row;
  }
  void Button(const char* key, const char* parent, const char* tag) {
    Row(key, parent, P::Button).Tag = tag;
  }
  void Spins(const char* target, const char* parent) {
    Row(QStringLiteral("Decrease") + QLatin1String(target), parent, P::Spin).Tag = "SpinDown";
    Row(QStringLiteral("Increase") + QLatin1String(target), parent, P::Spin).Tag = "SpinUp";
  }
  void Colour(const char* key, const char* parent) { Row(key, parent, P::Colour); }

  // Every list row followed by <Key>OpenList, every colour row by <Key>OpenPalette.
  std::vector<TSidebarRow> Finish() const {
    std::vector<TSidebarRow> rows;
    for (const TSidebarRow& row : FRows) {
      rows.push_back(row);
      const bool list = BringsOpenList(row.Pattern);
      if (!list && row.Pattern != P::Colour) continue;
      TSidebarRow button;
      button.Key = row.Key + (list ? QStringLiteral("OpenList") : QStringLiteral("OpenPalette"));
      button.Parent = row.Parent;
      button.Pattern = list ? P::OpenList : P::Button;
      button.Tag = list ? nullptr : "Open";
      button.CaptionOffset = row.CaptionOffset;
      rows.push_back(button);
    }
    return rows;
  }

 private:
  std::vector<TSidebarRow> FRows;
  QHash<QString, int> FDepth;
};

std::vector<TSidebarRow> BuildCatalogue() {
  TCatalogue t;

  // Layout
  t.Row("Layout", nullptr, P::Section).Style = PropStyle::FixedDisplay;
  t.Row("ShowLayout", "Layout", P::Check);
  t.Row("Clockwise", "Layout", P::Check);
  t.Row("Size", "Layout", P::Text);
  t.Spins("Size", "Layout");
  t.List("View", "Layout", P::List, ViewNames);
  t.List("DataType", "Layout", P::List, DataTypeNames);
  t.Row("Price", "Layout", P::Group);
  t.Row("PriceValue", "Price", P::Text);
  t.Spins("PriceValue", "Price");
  t.Row("FindPrice", "Price", P::Text);
  t.Button("DoFindPrice", "Price", "Find");
  t.Row("PriceIncrement", "Price", P::Text);
  t.Row("Date", "Layout", P::Group);
  t.Row("LayoutToday", "Date", P::Check);
  t.Row("DateValue", "Date", P::Date);
  t.Button("DateValueOpenCalendar", "Date", "Open");
  t.Spins("DateValue", "Date");
  t.Row("FindDate", "Date", P::Date);
  t.Button("FindDateOpenCalendar", "Date", "Open");
  t.Button("DoFindDate", "Date", "Find");
  t.Row("DateIncrement", "Date", P::Text);
  t.List("DatePeriod", "Date", P::InlineList, DatePeriodNames).Settings.ValueWidth = 63;
  t.Row("ShowDateTradingDays", "Date", P::Check);
  t.List("DateFormat", "Date", P::List, DateFormatNames);
  t.Row("Time", "Layout", P::Group);
  t.Row("LayoutNow", "Time", P::Check);
  t.Row("TimeValue", "Time", P::DateTime);
  t.Button("TimeValueOpenCalendar", "Time", "Open");
  t.Spins("TimeValue", "Time");
  t.Row("FindTime", "Time", P::DateTime);
  t.Button("FindTimeOpenCalendar", "Time", "Open");
  t.Button("DoFindTime", "Time", "Find");
  t.Row("TimeIncrement", "Time", P::Text);
  t.List("TimePeriod", "Time", P::InlineList, TimePeriodNames).Settings.ValueWidth = 63;
  t.Row("ShowTimeTradingDays", "Time", P::Check);
  t.List("TimeFormat", "Time", P::List, DateFormatNames);
  t.Row("Session", "Time", P::Group);
  t.Row("ShowSession", "Session", P::Check);
  t.Row("SessionStartTime", "Session", P::Time);
  t.Row("SessionEndTime", "Session", P::Time);
  t.Row("Holidays", "Layout", P::Group);
  t.Row("ShowHolidays", "Holidays", P::Check);
  t.Row("HolidaysValues", "Holidays", P::Group);
  t.Row("AddHolidaysPrefix", "HolidaysValues", P::PrefixLabel).Settings.CaptionOffset = 34;
  {
    TSidebarRow& add = t.Row("AddHolidays", "HolidaysValues", P::Button);
    add.Tag = "Add";
    add.Settings.CaptionOffset = 34;
  }
  t.Row("AddHolidaysSuffix", "HolidaysValues", P::SuffixLabel).Settings.CaptionOffset = 34;
  t.Row("Highlight", "Layout", P::Group);
  t.Row("ShowHighlight", "Highlight", P::Check);
  t.List("HighlightFill", "Highlight", P::List, HighlightFillNames);
  t.Row("ShowMarks", "Layout", P::Check);
  t.Row("ShowNumbers", "Layout", P::Check);

  // Protractor
  t.Row("Protractor", nullptr, P::Section);
  t.Row("ShowProtractor", "Protractor", P::Check);
  t.Row("ProtractorClockwise", "Protractor", P::Check);
  t.Row("ProtractorAngle", "Protractor", P::Angle);
  t.Row("Counter", "Protractor", P::Group);
  t.Row("ShowCounter", "Counter", P::Check);
  t.Row("CounterStartAngle", "Counter", P::Angle);
  t.Row("CounterEndAngle", "Counter", P::Angle);
  t.Row("ProtractorSecondaryScale", "Protractor", P::Group);
  t.Row("ShowSecondaryProtractor", "ProtractorSecondaryScale", P::Check);
  t.Row("SecondaryProtractorReverse", "ProtractorSecondaryScale", P::Check);
  t.Row("SecondaryProtractorAngle", "ProtractorSecondaryScale", P::Angle);
  t.Row("ProtractorMarker", "Protractor", P::Group);
  t.Row("ShowProtractorMarker", "ProtractorMarker", P::Check);
  t.Row("ProtractorMarkerAngle", "ProtractorMarker", P::Angle);

  // Chronometer
  t.Row("Chronometer", nullptr, P::Section);
  t.Row("ShowChronometer", "Chronometer", P::Check);
  t.Row("ChronometerClockwise", "Chronometer", P::Check);
  t.Row("ChronometerAngle", "Chronometer", P::Angle);
  t.List("ChronometerRange", "Chronometer", P::List, ChronometerRangeNames);
  t.Row("ChronometerSession", "Chronometer", P::Group);
  t.Row("ShowChronometerSession", "ChronometerSession", P::Check);
  t.Row("ChronometerSessionStartTime", "ChronometerSession", P::Time);
  t.Row("ChronometerSessionEndTime", "ChronometerSession", P::Time);
  t.Row("ChronometerSecondaryScale", "Chronometer", P::Group);
  t.Row("ShowSecondaryChronometer", "ChronometerSecondaryScale", P::Check);
  t.Row("SecondaryChronometerReverse", "ChronometerSecondaryScale", P::Check);
  t.Row("SecondaryChronometerAngle", "ChronometerSecondaryScale", P::Angle);
  t.Row("ChronometerMarker", "Chronometer", P::Group);
  t.Row("ShowChronometerMarker", "ChronometerMarker", P::Check);
  t.Row("ChronometerMarkerAngle", "ChronometerMarker", P::Angle);

  // Cosmogram
  t.Row("Cosmogram", nullptr, P::Section);
  t.Row("ShowCosmogram", "Cosmogram", P::Check);
  t.Row("CosmogramClockwise", "Cosmogram", P::Check);
  t.Row("CosmogramAngle", "Cosmogram", P::Angle);
  t.List("CosmogramSystem", "Cosmogram", P::List, CosmogramSystemNames);
  t.Row("Location", "Cosmogram", P::Group);
  t.Row("City", "Location", P::List).Source = TSidebarEntrySource::Cities;
  {
    TSidebarRow& zone = t.Row("TimeZone", "Location", P::Text);
    zone.Settings.EditMask = "UT\\C#99:99;1;";
  }
  for (const char* axis : {"Latitude", "Longitude"}) {
    const QString name = QLatin1String(axis);
    TSidebarRow& degrees = t.Row(name + QStringLiteral("Degrees"), "Location", P::Text);
    degrees.Settings.ValueWidth = 30;
    degrees.Settings.ValuePaint = 2;
    TSidebarRow& minutes = t.Row(name + QStringLiteral("Minutes"), "Location", P::Own);
    minutes.Mode = PropMode::LastChild | PropMode::Inline;
    minutes.Style = PropStyle::FixedText;
    minutes.Settings = S{.ValueWidth = 30, .ValueIndent = 3, .ValuePaint = 2,
                         .DividerVisibility = peVisible};
    TSidebarRow& direction = t.Row(name + QStringLiteral("Direction"), "Location", P::InlineList);
    direction.Source = TSidebarEntrySource::Tables;
    direction.Entries = name == QLatin1String("Latitude") ? TNameTable(LatitudeDirectionNames)
                                                          : TNameTable(LongitudeDirectionNames);
  }
  t.Row("MoonPhases", "Cosmogram", P::Group);
  t.Row("ShowMoonPhases", "MoonPhases", P::Check);
  t.Row("ShowEclipses", "MoonPhases", P::Check);
  t.Row("MoonPhasesToday", "MoonPhases", P::Check);
  t.Row("MoonPhasesDate", "MoonPhases", P::Date);
  t.Button("MoonPhasesDateOpenCalendar", "MoonPhases", "Open");
  t.Row("Cycles", "Cosmogram", P::Group);
  t.Row("ShowCycles", "Cycles", P::Check);
  for (const char* cycle : {"Tetragram", "Pentagram", "Hexagram"}) {
    const QString name = QLatin1String(cycle);
    t.Row(cycle, "Cycles", P::Group);
    // The rulers' list is built each time its drop-down opens.
    t.Row(name + QStringLiteral("Ruler"), cycle, P::List);
    t.Row(name + QStringLiteral("Reverse"), cycle, P::Check);
    t.Row(name + QStringLiteral("Today"), cycle, P::Check);
    t.Row(name + QStringLiteral("Date"), cycle, P::Date);
    t.Row(name + QStringLiteral("DateOpenCalendar"), cycle, P::Button).Tag = "Open";
  }
  {
    TSidebarRow& mode = t.Row("CosmogramMode", "Cosmogram", P::Own);
    mode.Mode = PropMode::LastChild;
    mode.Style = PropStyle::ModeValue;
    mode.Settings = S{.CaptionOffset = 42, .CaptionPaint = 1, .ValuePaint = 1,
                      .DividerVisibility = peHidden};
  }
  t.Row("CosmogramPrice", "Cosmogram", P::Group);
  {
    TSidebarRow& header = t.Row("QuoteHeader", "CosmogramPrice", P::Header);
    header.Settings.CaptionWidth = 33;
    header.Settings.RowHeight = 68;
  }
  t.Row("Ticker", "QuoteHeader", P::EdgeList).Source = TSidebarEntrySource::Tickers;
  t.List("Market", "QuoteHeader", P::EdgeList, QuotePriceNames).MoreEntries = PricePartNames;
  t.Row("CosmogramPriceValue", "QuoteHeader", P::EdgeText);
  t.Row("CosmogramPriceMultiplier", "QuoteHeader", P::EdgeText).Tag = "Operator";
  t.Row("CosmogramPriceDivisor", "QuoteHeader", P::EdgeText).Tag = "Operator";
  t.Row("CosmogramDate", "Cosmogram", P::Group);
  t.Row("CosmogramToday", "CosmogramDate", P::Check);
  t.Row("CosmogramDateValue", "CosmogramDate", P::Date);
  t.Button("CosmogramDateValueEvent", "CosmogramDate", "Event");
  t.Button("CosmogramDateValueOpenCalendar", "CosmogramDate", "Open");
  t.Spins("CosmogramDateValue", "CosmogramDate");
  t.Row("CosmogramDateIncrement", "CosmogramDate", P::Text);
  t.List("CosmogramDatePeriod", "CosmogramDate", P::InlineList, DatePeriodNames)
      .Settings.ValueWidth = 63;
  t.Row("CosmogramTime", "Cosmogram", P::Group);
  t.Row("CosmogramNow", "CosmogramTime", P::Check);
  t.Row("CosmogramTimeValue", "CosmogramTime", P::Time);
  t.Spins("CosmogramTimeValue", "CosmogramTime");
  t.Row("CosmogramTimeIncrement", "CosmogramTime", P::Text);
  t.List("CosmogramTimePeriod", "CosmogramTime", P::InlineList, TimePeriodNames)
      .Settings.ValueWidth = 63;
  t.Row("Projections", "Cosmogram", P::Group);
  {
    // The projection line is one line of 34 px: the grid's default height while it
    // is added. Sun and Earth exclude each other, so the first shown button is
    // always one of them and has no gap before it.
    TSidebarRow& prefix = t.Row("ProjectionsPrefix", "Projections", P::PrefixLabel);
    prefix.Settings.RowHeight = 34;
    prefix.Settings.ValueWidthBelowDivider = 125;
    prefix.ItemHeight = 34;
    for (int planet = 1; planet <= 13; ++planet) {
      TSidebarRow& button =
          t.Row(QLatin1String(PlanetNames[size_t(planet)]) + QStringLiteral("Projection"),
                "Projections", P::Button);
      button.Tag = "Projection";
      button.Settings = S{.CaptionWidth = planet <= 2 ? 0 : 1, .ButtonWidth = 20,
                          .RowHeight = 34};
      button.ItemHeight = 34;
    }
    TSidebarRow& suffix = t.Row("ProjectionsSuffix", "Projections", P::SuffixLabel);
    suffix.Settings.RowHeight = 34;
    suffix.Settings.ValuePaint = 2;
    suffix.ItemHeight = 34;
  }
  t.Row("Planets", "Cosmogram", P::Group);
  {
    TSidebarRow& mode = t.Row("PlanetsMode", "Planets", P::Own);
    mode.Mode = PropMode::LastChild;
    mode.Style = PropStyle::FixedCaptionCell;
    mode.Settings = S{.CaptionWidth = 16, .ValueWidth = 0, .RowHeight = 238, .CaptionPaint = 3};
  }
  const std::pair<const char*, std::span<const char* const>> terms[] = {
      {"ShortTermHeader", ShortTermPlanets},
      {"MiddleTermHeader", MiddleTermPlanets},
      {"LongTermHeader", LongTermPlanets}};
  for (const auto& [header, planets] : terms) {
    t.Row(header, "PlanetsMode", P::EdgeHeader).Settings.RowHeight = 68;
    for (const char* planet : planets) t.Row(planet, header, P::PlanetCell);
  }
  t.Row("TotalHeader", "PlanetsMode", P::EdgeHeader).Settings.RowHeight = 34;
  for (const char* total : {"Summary", "Average"}) {
    const QString name = QLatin1String(total);
    const QByteArray titleKey = (name + QStringLiteral("Title")).toLatin1();
    const QByteArray optionsKey = (name + QStringLiteral("Options")).toLatin1();
    TSidebarRow& title = t.Row(titleKey.constData(), "TotalHeader", P::Own);
    title.Mode = PropMode::LastChild | PropMode::ParentEdge;
    title.Style = PropStyle::Title;
    title.Tag = "Planet";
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
  t.Row("Aspects", "Cosmogram", P::Group);
  t.Row("HideAspects", "Aspects", P::Check);
  for (const char* aspect : AspectFamily) {
    const QString name = QLatin1String(aspect);
    TSidebarRow& title = t.Row(name + QStringLiteral("Title"), "Aspects", P::Own);
    title.Mode = PropMode::LastChild;
    title.Style = PropStyle::Title;
    title.Tag = "Aspect";
    title.Settings = S{.CaptionOffset = 34, .CaptionWidthBelowDivider = 16, .CaptionPaint = 3};
    t.Row(name + QStringLiteral("Options"), "Aspects", P::Button).Tag = "Options";
    TSidebarRow& value = t.Row(aspect, "Aspects", P::Own);
    value.Mode = PropMode::LastChild | PropMode::Inline;
    value.Style = PropStyle::FixedToggle;
    value.Tag = "Aspect";
    value.Settings = S{.ValueWidth = 17, .ValuePaint = 3, .DividerVisibility = peVisible};
    TSidebarRow& orb = t.Row(name + QStringLiteral("Orb"), "Aspects", P::Own);
    orb.Mode = PropMode::LastChild | PropMode::Inline;
    orb.Style = PropStyle::FixedText;
    orb.Tag = "Orb";
    orb.Settings = S{.ValueIndent = 10, .ValuePaint = 2};
    TSidebarRow& style = t.Row(name + QStringLiteral("Style"), "Aspects", P::InlineList);
    style.Source = TSidebarEntrySource::Tables;
    style.Entries = LineStyleNames;
    style.Settings.ValueWidth = 64;
  }
  t.Row("Inspector", "Cosmogram", P::Group);
  {
    TSidebarRow& grid = t.Row("InspectorGrid", "Inspector", P::PrefixLabel);
    grid.Settings.RowHeight = 286;
    grid.Settings.ValuePaint = 3;
  }

  // Figures
  t.Row("Figures", nullptr, P::Section);
  t.Row("HideFigures", "Figures", P::Check);
  for (const char* figure : Figures) {
    const QString name = QLatin1String(figure);
    t.Row(figure, "Figures", P::Group);
    t.Row(QStringLiteral("Show") + name, figure, P::Check);
    t.Row(QStringLiteral("Show") + name + QStringLiteral("Highlight"), figure, P::Check);
    t.Row(name + QStringLiteral("Angle"), figure, P::Angle);
  }
  t.Row("Vectors", "Figures", P::Group);
  t.Row("ShowVectors", "Vectors", P::Check);
  t.Row("VectorsClockwise", "Vectors", P::Check);
  t.Row("VectorsAngle", "Vectors", P::Angle);
  t.Row("VectorsValues", "Vectors", P::Group);
  t.Row("AddVectorPrefix", "VectorsValues", P::PrefixLabel).Settings.CaptionOffset = 34;
  {
    TSidebarRow& add = t.Row("AddVector", "VectorsValues", P::Button);
    add.Tag = "Add";
    add.Settings.CaptionOffset = 34;
  }
  t.Row("AddVectorSuffix", "VectorsValues", P::SuffixLabel).Settings.CaptionOffset = 34;
  t.Row("Locator", "Figures", P::Group);
  t.Row("ShowLocator", "Locator", P::Check);
  t.Row("LocatorAngle", "Locator", P::Angle);
  t.Row("Vortex", "Figures", P::Group);
  t.Row("ShowVortex", "Vortex", P::Check);
  t.Row("VortexAngle", "Vortex", P::Angle);
  t.List("VortexTrend", "Vortex", P::List, VortexTrendNames);
  t.Row("VortexPrice", "Vortex", P::Text);
  t.Row("VortexDate", "Vortex", P::Date);
  t.Button("VortexDateOpenCalendar", "Vortex", "Open");
  t.Row("VortexTime", "Vortex", P::DateTime);
  t.Button("VortexTimeOpenCalendar", "Vortex", "Open");
  t.Row("VortexRadius", "Vortex", P::Text);

  // Colors
  t.Row("Colors", nullptr, P::Section);
  for (const char* key : {"BackgroundColor", "GridColor", "MarkerColor"}) t.Colour(key, "Colors");
  t.Row("LayoutColors", "Colors", P::Group);
  t.Colour("HighlightColor", "LayoutColors");
  t.Row("MarksColors", "LayoutColors", P::Group);
  for (const char* key : {"HighColor", "LowColor", "ForecastColor", "ErrorColor"})
    t.Colour(key, "MarksColors");
  t.Row("ProtractorColors", "Colors", P::Group);
  t.Colour("ProtractorCircleColor", "ProtractorColors");
  t.Row("ChronometerColors", "Colors", P::Group);
  t.Colour("ChronometerCircleColor", "ChronometerColors");
  t.Row("CosmogramColors", "Colors", P::Group);
  t.Row("ZodiacColors", "CosmogramColors", P::Group);
  for (const char* key :
       {"FireElementColor", "EarthElementColor", "AirElementColor", "WaterElementColor"})
    t.Colour(key, "ZodiacColors");
  t.Row("AspectsColors", "CosmogramColors", P::Group);
  for (const char* aspect : AspectFamily)
    t.Colour((QLatin1String(aspect) + QStringLiteral("Color")).toLatin1().constData(),
             "AspectsColors");
  t.Row("FiguresColors", "Colors", P::Group);
  for (const char* figure : Figures)
    t.Colour((QLatin1String(figure) + QStringLiteral("Color")).toLatin1().constData(),
             "FiguresColors");
  t.Colour("VectorsColor", "FiguresColors");
  t.Row("VortexColors", "FiguresColors", P::Group);
  for (const char* key : {"VortexBullTrendColor", "VortexBearTrendColor", "VortexAxesColor"})
    t.Colour(key, "VortexColors");

  return t.Finish();
}

void Apply(TPropItem& item, const TSidebarSettings& s, int dividerPosition) {
  if (s.CaptionOffset != SidebarUnset) item.SetCaptionOffset(s.CaptionOffset);
  if (s.CaptionWidth != SidebarUnset) item.SetCaptionWidth(s.CaptionWidth);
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
  if (s.DividerVisibility != SidebarUnset)
    item.SetDividerVisibility(TPropVisibility(s.DividerVisibility));
  if (s.EditMask) item.SetEditMask(QString::fromLatin1(s.EditMask));
}

void AddEntries(TPropItem& item, TNameTable names) {
  for (const char* name : names) item.AddEntry(QString::fromUtf8(name), 0);
}

// A Switchbox row with its hidden delete button, for a holiday or a vector.
TPropItem* AddSwitchRows(TPropEdit& sidebar, const QString& parent, const QString& key,
                         const QString& deleteKey, const QString& caption, bool value) {
  if (!sidebar.Items(parent)) return nullptr;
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
  static_assert(std::size(patterns) == size_t(TSidebarPattern::Own) + 1);
  return patterns[size_t(pattern)];
}

const std::vector<TSidebarRow>& SidebarCatalogue() {
  static const std::vector<TSidebarRow> rows = BuildCatalogue();
  return rows;
}

void ApplySidebarSettings(TPropEdit& sidebar) {
  sidebar.AutoTrimming = peTrimBoth;
  sidebar.BackColor = clBtnFace;
  sidebar.SetBorderStyle(peNone);
  sidebar.CaptionSelBackColor = clWindow;
  sidebar.CaptionSelForeColor = clWindowText;
  sidebar.DefaultCaptionOffset = 1;
  sidebar.DefaultExpander = peHidden;
  sidebar.DefaultItemHeight = 17;
  sidebar.SetDividerPosition(159);
  sidebar.DividerSizing = false;
  sidebar.DividerStyle = peSimple;
  sidebar.DividerColor = LighterColor(clBtnShadow, 50);
  sidebar.RowDividerColor = sidebar.DividerColor;
  sidebar.SetEditBorderStyle(peNone);
  sidebar.EnterAction = peConfirm;
  sidebar.ItemSelection = peAutomatic;
  sidebar.SetScrollBar(peAuto);
  sidebar.SetTabStop(true);
}

void CreateSidebarRows(TPropEdit& sidebar, const QStringList& cityNames,
                       const std::vector<TTickerListEntry>& tickers) {
  const int divider = sidebar.DividerPosition();
  for (const TSidebarRow& row : SidebarCatalogue()) {
    const TSidebarPatternInfo& pattern = SidebarPatternInfo(row.Pattern);
    const int mode = row.Pattern == TSidebarPattern::Own ? row.Mode : pattern.Mode;
    const unsigned style = row.Style ? row.Style : pattern.Style;
    const char* tag = row.Tag ? row.Tag : pattern.Tag;
    sidebar.DefaultCaptionOffset = row.CaptionOffset;
    sidebar.DefaultItemHeight = row.ItemHeight;
    TPropItem* item = sidebar.AddItem(QString(), row.Key, row.Parent, mode, style,
                                      tag ? QString::fromLatin1(tag) : QString());
    Apply(*item, pattern.Settings, divider);
    Apply(*item, row.Settings, divider);
    if (row.Pattern == TSidebarPattern::Section || row.Pattern == TSidebarPattern::Group)
      item->SetExpanded(true);
    switch (row.Source) {
      case TSidebarEntrySource::None:
        break;
      case TSidebarEntrySource::Tables:
        AddEntries(*item, row.Entries);
        AddEntries(*item, row.MoreEntries);
        break;
      case TSidebarEntrySource::Cities:
        for (const QString& city : cityNames) item->AddEntry(city, 0);
        break;
      case TSidebarEntrySource::Tickers:
        // Elements other than symbols become separators, marked by entry value 1.
        item->AddEntry(QStringLiteral("None"), 0);
        for (const TTickerListEntry& ticker : tickers) {
          if (ticker.IsSymbol)
            item->AddEntry(ticker.Name, 0);
          else
            item->AddEntry(QStringLiteral("Separator"), 1);
        }
        break;
    }
  }
  sidebar.DefaultCaptionOffset = 42;
  sidebar.DefaultItemHeight = 17;
}

TPropItem* AddHolidayRows(TPropEdit& sidebar, const QString& dayMonth, bool dayOff) {
  return AddSwitchRows(sidebar, QStringLiteral("HolidaysValues"),
                       QStringLiteral("HolidayValue") + dayMonth,
                       QStringLiteral("DeleteHoliday") + dayMonth, dayMonth, dayOff);
}

TPropItem* AddVectorRows(TPropEdit& sidebar, const QString& angleText, bool shown) {
  return AddSwitchRows(sidebar, QStringLiteral("VectorsValues"),
                       QStringLiteral("VectorValue") + angleText,
                       QStringLiteral("DeleteVector") + angleText, angleText, shown);
}
