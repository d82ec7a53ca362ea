/*
 * Carries a chart's settings between its XML document and the live chart, with the sidebar and
 * toolbar rows that show them. The work is a fixed list of steps, each with a stage, a load and,
 * where there is something to store, a save. A load reads a value through the context, which falls
 * back on the defaults, brings it into range, gives it to the chart and then shows what the chart
 * holds; a save goes from the chart back to the document. The order of the list matters, since
 * some steps clear what later ones fill or read what earlier ones set. Apart from the steps, a
 * document can be checked for its elements and booleans against the template.
 */
#include "app/documents/ChartDocumentSteps.h"

#include <climits>

#include "app/Main.h"
#include "app/documents/ChartDocuments.h"
#include "app/sidebar/SidebarConditions.h"
#include "app/sidebar/SidebarCatalogue.h"
#include "astro/Locations.h"
#include "astro/Tickers.h"
#include "app/sidebar/SidebarEditing.h"
#include "chart/Cosmogram.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"
#include "chart/NumberTexts.h"
#include "documents/ChartSections.h"
#include "documents/ChartValues.h"
#include "documents/DisplayNames.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"
#include "app/toolbar/Toolbar.h"

// ---- Context -------------------------------------------------------------------------

TXmlNode TChartDocumentContext::Node(const QString& path) const {
  // Empty parts are skipped, so an empty path gives Root itself, while "Layout/Time" goes down two
  // levels. Each part is asked for with RequiredNode, so paths are for elements a document has to
  // have.
  TXmlNode node = Root;
  for (const QString& part : path.split(u'/', Qt::SkipEmptyParts)) node = node.RequiredNode(part);
  return node;
}

namespace {

// The defaults are addressed from one level higher than the document's Root: "Layout/Price"
// becomes "Chart/Layout/Price", and the empty path becomes "Chart".
QString DefaultsPath(const QString& path) {
  return path.isEmpty() ? QStringLiteral("Chart") : QStringLiteral("Chart/") + path;
}

}  // namespace

QString TChartDocumentContext::Text(const QString& path, const QString& attribute) const {
  // The default is looked up only for a value the document lacks: most have theirs.
  const QString text = ReadDocText(Node(path), attribute, QString());
  // An attribute that is present but empty counts as missing, so it takes the default too.
  return text.isEmpty() ? Defaults.Text(DefaultsPath(path), attribute) : text;
}

bool TChartDocumentContext::Bool(const QString& path, const QString& attribute) const {
  return DocToBool(Text(path, attribute));
}

// Tries the document, then the default, then gives 0. Text covers only an empty value; the second
// try is for text that is there but is no whole number, such as "abc". Callers still have to hold
// the result to their range.
long long TChartDocumentContext::Int(const QString& path, const QString& attribute) const {
  long long value = 0;
  if (TryDocToInt64(Text(path, attribute), value)) return value;
  if (TryDocToInt64(Defaults.Text(DefaultsPath(path), attribute), value)) return value;
  return 0;
}

// The default comes in only through Text, for an empty value; there is no second try as in Int.
long double TChartDocumentContext::Real(const QString& path, const QString& attribute) const {
  return DocToReal(Text(path, attribute));
}

double TChartDocumentContext::Date(const QString& path, const QString& attribute) const {
  return DocToDateTime(Text(path, attribute));
}

// Two fallbacks apply in turn: an empty value first takes the default's text, and fallback then
// stands for a text that names does not contain.
int TChartDocumentContext::Name(const QString& path, const QString& attribute,
                                std::span<const char* const> names, int fallback) const {
  return DocToName(names, Text(path, attribute), fallback);
}

// Null without a sidebar or without such a row. The helpers below and the steps test for it, so a
// chart can be loaded when there is nothing to show it in.
TPropItem* TChartDocumentContext::Row(const QString& key) const {
  return Form.FSidebar ? Form.FSidebar->Items(key) : nullptr;
}

void TChartDocumentContext::Show(const QString& key, const QVariant& value) const {
  if (TPropItem* row = Row(key)) row->SetValue(value);
}

// Uses the form's decimal separator, as the text goes into a row and not into the document.
QString TChartDocumentContext::Number(long double value) const {
  return SidebarNumberText(value, Form.SidebarDecimalSeparator());
}

// withList also shows or hides the button that opens the row's list, which is an item of its own
// under OpenListKey and would otherwise stay behind.
void TChartDocumentContext::Visible(const QString& key, bool visible, bool withList) const {
  if (TPropItem* row = Row(key)) row->SetVisible(visible);
  if (withList)
    if (TPropItem* button = Row(OpenListKey(key))) button->SetVisible(visible);
}

// Needs low to be no greater than high. It works in long long so that callers can narrow the
// result afterwards: 300 cast straight to uint8_t would become 44, while held to 0..90 it is 90.
long long HoldToRange(long long value, long long low, long long high) {
  return value < low ? low : value > high ? high : value;
}

// Reduces before narrowing, so that a large number in a document is brought down to an angle and
// not cut off by the cast to int.
int HoldAngle(long long value) { return static_cast<int>(ReduceAngle(value)); }

// A document's number as its row holds a typed one: within the row's range and rounded
// once at its fifteenth digit, so that the chart holds what the row shows and what the
// next save writes.
static long double HoldDocumentNumber(long double value) {
  return RoundDecimal(HoldSidebarNumber(value));
}

// Takes the zone without its prefix, as documents store it: "+02:00" is tested as "UTC+02:00".
bool IsAcceptedTimeZone(const QString& zone) {
  // The sidebar's own rule, on the row's text.
  return ReadSidebarTimeZone(QStringLiteral("UTC") + zone).has_value();
}

// The built-in "User" location, entry 0.
static TLocation* UserLocation() { return Locations.Count() > 0 ? Locations.Object(0) : nullptr; }

// ---- Value steps -----------------------------------------------------------------------

namespace {

using TContext = TChartDocumentContext;
using TSteps = std::vector<TChartDocumentStep>;

// One value of any form, as the steps hand it between document and chart.
struct TValue {
  long long I = 0;
  long double R = 0;
  QString S;
};

// ReadValue, RowValue and WriteValue each switch on this, so a new kind needs a case in all three.
// Some kinds differ in only one of them: Date, DateTime and Time are read alike and part ways when
// shown or written.
enum class TKind {
  Bool,
  Int,        // held to Low..High
  Angle,      // 0 to 360
  Increment,  // whole, 0 reads 1
  Real,
  RealNonZero,  // 0 reads 1
  Date,
  DateTime,
  Time,
  Name,  // Names, first entry for a text outside it
  Text,
};

// Describes one attribute and the chart value it belongs to. Set and Get receive the chart as an
// argument and keep no pointer to one, which lets a single list of steps serve different charts.
struct TValueSpec {
  TKind Kind = TKind::Bool;
  QString Path;
  QString Attribute;
  QString Row;  // empty: no row
  std::function<void(TGannChart&, const TValue&)> Set;
  std::function<TValue(const TGannChart&)> Get;
  // Low and High are used for Int alone. A step of that kind has to give them: with both left at
  // 0, each value would be held to 0.
  long long Low = 0;
  long long High = 0;
  TNameTable Names;
};

// Gives a value already fit for the chart's setter: held, reduced or replaced according to its
// kind. The casts in the setters rely on this and check nothing themselves.
TValue ReadValue(const TContext& d, const TValueSpec& s) {
  TValue v;
  switch (s.Kind) {
    case TKind::Bool: v.I = d.Bool(s.Path, s.Attribute); break;
    case TKind::Int: v.I = HoldToRange(d.Int(s.Path, s.Attribute), s.Low, s.High); break;
    case TKind::Angle: v.I = HoldAngle(d.Int(s.Path, s.Attribute)); break;
    case TKind::Increment: {
      // Held to 32 bits before the setter's cast to int32_t: 5000000000 reads 2147483647 and does
      // not wrap. Negative increments are kept; only 0 is replaced, by 1.
      const long long i = HoldToRange(d.Int(s.Path, s.Attribute), INT32_MIN, INT32_MAX);
      v.I = i == 0 ? 1 : i;
      break;
    }
    // Every real is a number row's: held to what a row can show and take back.
    case TKind::Real: v.R = HoldDocumentNumber(d.Real(s.Path, s.Attribute)); break;
    case TKind::RealNonZero: {
      // The test for zero follows the holding, so a number that becomes 0 by being held reads 1 as
      // well, not just a written 0.
      const long double r = HoldDocumentNumber(d.Real(s.Path, s.Attribute));
      v.R = r == 0 ? 1 : r;
      break;
    }
    case TKind::Date:
    case TKind::DateTime:
    case TKind::Time: v.R = d.Date(s.Path, s.Attribute); break;
    case TKind::Name: v.I = d.Name(s.Path, s.Attribute, s.Names); break;
    case TKind::Text: v.S = d.Text(s.Path, s.Attribute); break;
  }
  return v;
}

// The text a row shows for a value; numbers as the sidebar writes them everywhere, so that
// an edited text reads back as the number it shows.
QVariant RowValue(const TContext& d, const TValueSpec& s, const TValue& v) {
  switch (s.Kind) {
    case TKind::Bool: return bool(v.I);
    case TKind::Int:
    case TKind::Angle:
    // The cast loses nothing on values that ReadValue has held or reduced.
    case TKind::Increment: return int(v.I);
    case TKind::Real:
    case TKind::RealNonZero: return d.Number(v.R);
    case TKind::Date: return DocDate(double(v.R));
    case TKind::DateTime: return DocDateTime(double(v.R));
    case TKind::Time: return DocTime(double(v.R));
    case TKind::Name: return DocName(s.Names, v.I);
    case TKind::Text: return v.S;
  }
  // Reached only for a number outside the enumeration; each named kind has returned by now.
  return {};
}

// Writes what the chart holds without holding it to a range again. Reals go in the document's form
// through WriteDocReal, not in the sidebar's text with its decimal separator.
void WriteValue(TXmlNode node, const TValueSpec& s, const TValue& v) {
  switch (s.Kind) {
    case TKind::Bool: WriteDocBool(node, s.Attribute, v.I != 0); break;
    case TKind::Int:
    case TKind::Angle:
    case TKind::Increment: WriteDocInt(node, s.Attribute, v.I); break;
    case TKind::Real:
    case TKind::RealNonZero: WriteDocReal(node, s.Attribute, v.R); break;
    case TKind::Date: WriteDocDate(node, s.Attribute, double(v.R)); break;
    case TKind::DateTime: WriteDocDateTime(node, s.Attribute, double(v.R)); break;
    case TKind::Time: WriteDocTime(node, s.Attribute, double(v.R)); break;
    case TKind::Name: WriteDocName(node, s.Attribute, s.Names, v.I); break;
    case TKind::Text: WriteDocText(node, s.Attribute, v.S); break;
  }
}

// Makes the step for a single attribute. Loading reads it, sets it and then asks the chart for it
// again to fill the row; saving asks the chart alone and never looks at the row. Both closures own
// a copy of the spec, so the builder's local strings may go. A Size above LayoutSizeMax, for one,
// reaches SetSize as LayoutSizeMax, and the row then shows whatever Size() returns.
TChartDocumentStep ValueStep(TChartStage stage, TKind kind, const QString& path, const QString& attribute,
                             const QString& row, std::function<void(TGannChart&, const TValue&)> set,
                             std::function<TValue(const TGannChart&)> get, long long low = 0,
                             long long high = 0, TNameTable names = {}) {
  TValueSpec spec;
  spec.Kind = kind;
  spec.Path = path;
  spec.Attribute = attribute;
  spec.Row = row;
  spec.Set = std::move(set);
  spec.Get = std::move(get);
  spec.Low = low;
  spec.High = high;
  spec.Names = names;
  return {stage,
          [spec](TContext& d) {
            spec.Set(d.Chart, ReadValue(d, spec));
            // Read back: a setter may change what it is given.
            if (!spec.Row.isEmpty()) d.Show(spec.Row, RowValue(d, spec, spec.Get(d.Chart)));
          },
          [spec](TContext& d) { WriteValue(d.Node(spec.Path), spec, spec.Get(d.Chart)); }};
}

// The expanded state lives in the sidebar's row only, with no copy in the chart. With no such row,
// a save leaves the element's Expanded as the document has it.
TChartDocumentStep GroupStep(TChartStage stage, const QString& path, const QString& row) {
  return {stage,
          [path, row](TContext& d) {
            const bool expanded = d.Bool(path, QStringLiteral("Expanded"));
            if (TPropItem* item = d.Row(row)) item->SetExpanded(expanded);
          },
          [path, row](TContext& d) {
            if (TPropItem* item = d.Row(row))
              WriteDocBool(d.Node(path), QStringLiteral("Expanded"), item->Expanded());
          }};
}

// For what has to be cleared, derived or shown during a load but has no value of its own to store.
// The save is left empty, and calling an empty std::function throws, so whoever runs the saves
// must test for it.
TChartDocumentStep LoadOnly(TChartStage stage, std::function<void(TContext&)> load) {
  return {stage, std::move(load), {}};
}

// Getters and setters of a chart property or field by name.
#define PROP_I(Prop, Type)                                                     \
  [](TGannChart& c, const TValue& v) { c.Set##Prop(static_cast<Type>(v.I)); }, \
      [](const TGannChart& c) { TValue v; v.I = static_cast<long long>(c.Prop()); return v; }
// Like the other macros here, expands to two lambdas with a comma between them, and so fills both
// the set and the get argument of ValueStep.
#define PROP_R(Prop, Type)                                                     \
  [](TGannChart& c, const TValue& v) { c.Set##Prop(static_cast<Type>(v.R)); }, \
      [](const TGannChart& c) { TValue v; v.R = c.Prop(); return v; }
#define PROP_S(Prop)                                          \
  [](TGannChart& c, const TValue& v) { c.Set##Prop(v.S); }, \
      [](const TGannChart& c) { TValue v; v.S = c.Prop(); return v; }
// For members that are assigned directly. No setter runs, so nothing else in the chart reacts to
// the value, and reading back gives just what was stored.
#define FIELD_I(Field, Type)                                                  \
  [](TGannChart& c, const TValue& v) { c.Field = static_cast<Type>(v.I); }, \
      [](const TGannChart& c) { TValue v; v.I = static_cast<long long>(c.Field); return v; }
#define FIELD_R(Field, Type)                                                  \
  [](TGannChart& c, const TValue& v) { c.Field = static_cast<Type>(v.R); }, \
      [](const TGannChart& c) { TValue v; v.R = c.Field; return v; }

// Stage tags for the steps below: zoom, layout, protractor, chronometer and cosmogram use the
// first, figures and colours the second, drawings the third.
constexpr auto I = TChartStage::Instruments;
constexpr auto F = TChartStage::FiguresColors;
constexpr auto D = TChartStage::Drawings;

QString Q(const char* text) { return QString::fromUtf8(text); }

// ---- Zoom and layout -------------------------------------------------------------------

void AddZoom(TSteps& s) {
  // Written out and not made by ValueStep because the zoom is shown in the toolbar, not in a
  // sidebar row. It is an attribute of the root element, hence the empty path.
  s.push_back({I,
               [](TContext& d) {
                 d.Chart.SetZoom(uint8_t(HoldToRange(d.Int({}, QStringLiteral("Zoom")), ZoomMin, ZoomMax)));
                 if (TPropEditEx* toolbar = d.Form.FToolbar) ShowToolbarZoom(*toolbar, d.Chart.Zoom());
               },
               [](TContext& d) { WriteDocInt(d.Root, QStringLiteral("Zoom"), d.Chart.Zoom()); }});
  // Puts the selection on the layout group at each load, so it does not stay on a row that later
  // steps may delete, such as a holiday's.
  s.push_back(LoadOnly(I, [](TContext& d) {
    if (TPropEditEx* sidebar = d.Form.FSidebar) {
      sidebar->ScrollItemIntoView(rkLayout);
      if (TPropItem* row = sidebar->Items(rkLayout)) row->Select();
    }
  }));
}

// The keys of the rows are made from the holidays' texts, so the rows have to go while the list
// still holds them. Clearing the list first would leave rows that nothing can find. Without a
// sidebar only the list is emptied.
void DeleteHolidayRows(TContext& d) {
  TGannChart& c = d.Chart;
  if (TPropEditEx* sidebar = d.Form.FSidebar)
    for (auto it = c.FHolidays.rbegin(); it != c.FHolidays.rend(); ++it) {
      sidebar->DeleteItem(HolidayValueKey(it->Text));
      sidebar->DeleteItem(DeleteHolidayKey(it->Text));
    }
  c.FHolidays.clear();
}

// The order within the layout counts. The data type comes before the holidays, whose marks depend
// on it, the search rows follow the values they copy, and the visibility of the rows is settled
// last.
void AddLayout(TSteps& s) {
  const QString L = QStringLiteral("Layout");
  s.push_back(GroupStep(I, L, L));
  s.push_back(ValueStep(I, TKind::Bool, L, "Visible", rkShowLayout, PROP_I(ShowLayout, bool)));
  s.push_back(ValueStep(I, TKind::Bool, L, "Clockwise", rkClockwise, PROP_I(Clockwise, bool)));
  s.push_back(ValueStep(I, TKind::Int, L, "Size", rkSize, PROP_I(Size, uint8_t), LayoutSizeMin, LayoutSizeMax));
  s.push_back(ValueStep(I, TKind::Name, L, "View", rkView, PROP_I(View, TView), 0, 0, ViewNames));
  s.push_back(ValueStep(I, TKind::Name, L, "DataType", rkDataType, PROP_I(DataType, TDataType), 0, 0, DataTypeNames));

  const QString P = QStringLiteral("Layout/Price");
  s.push_back(GroupStep(I, P, rkPrice));
  s.push_back(ValueStep(I, TKind::Real, P, "Value", rkPriceValue, PROP_R(PriceValue, Extended)));
  // The search row has no attribute of its own: it starts from the chart's price, so this must
  // follow the step that sets it.
  s.push_back(LoadOnly(I, [](TContext& d) { d.Show(rkFindPrice, d.Number(d.Chart.PriceValue())); }));
  s.push_back(ValueStep(I, TKind::RealNonZero, P, "Increment", rkPriceIncrement, PROP_R(PriceIncrement, Extended)));

  const QString Dt = QStringLiteral("Layout/Date");
  s.push_back(GroupStep(I, Dt, rkDate));
  s.push_back(ValueStep(I, TKind::Bool, Dt, "Today", rkLayoutToday, PROP_I(LayoutToday, bool)));
  s.push_back(ValueStep(I, TKind::Date, Dt, "Value", rkDateValue, PROP_R(DateValue, TDate)));
  // Needs both Today and Value to be loaded. With Today on, the search starts from the present
  // moment and the stored date is passed over.
  s.push_back(LoadOnly(I, [](TContext& d) {
    const TDateTime find = d.Chart.LayoutToday() ? NowToMinute() : d.Chart.DateValue();
    d.Show(rkFindDate, DocDate(find));
  }));
  s.push_back(ValueStep(I, TKind::Increment, Dt, "Increment", rkDateIncrement, PROP_I(DateIncrement, int32_t)));
  s.push_back(ValueStep(I, TKind::Name, Dt, "Period", rkDatePeriod, PROP_I(DatePeriod, TDatePeriod),
                            0, 0, DatePeriodNames));
  s.push_back(ValueStep(I, TKind::Bool, Dt, "ShowTradingDays", rkShowDateTradingDays,
                            PROP_I(ShowDateTradingDays, bool)));
  s.push_back(ValueStep(I, TKind::Text, Dt, "Format", rkDateFormat, PROP_S(DateFormat)));

  const QString T = QStringLiteral("Layout/Time");
  s.push_back(GroupStep(I, T, rkTime));
  s.push_back(ValueStep(I, TKind::Bool, T, "Now", rkLayoutNow, PROP_I(LayoutNow, bool)));
  s.push_back(ValueStep(I, TKind::DateTime, T, "Value", rkTimeValue, PROP_R(TimeValue, TTime)));
  // Follows the date's pattern: Now decides between the present moment and the loaded time, and
  // both steps above must have run.
  s.push_back(LoadOnly(I, [](TContext& d) {
    const TDateTime find = d.Chart.LayoutNow() ? NowToMinute() : d.Chart.TimeValue();
    d.Show(rkFindTime, DocDateTime(find));
  }));
  s.push_back(ValueStep(I, TKind::Increment, T, "Increment", rkTimeIncrement, PROP_I(TimeIncrement, int32_t)));
  s.push_back(ValueStep(I, TKind::Name, T, "Period", rkTimePeriod, PROP_I(TimePeriod, TTimePeriod),
                            0, 0, TimePeriodNames));
  s.push_back(ValueStep(I, TKind::Bool, T, "ShowTradingDays", rkShowTimeTradingDays,
                            PROP_I(ShowTimeTradingDays, bool)));
  s.push_back(ValueStep(I, TKind::Text, T, "Format", rkTimeFormat, PROP_S(TimeFormat)));

  const QString Se = QStringLiteral("Layout/Time/Session");
  s.push_back(GroupStep(I, Se, rkSession));
  s.push_back(ValueStep(I, TKind::Bool, Se, "Visible", rkShowSession, PROP_I(ShowSession, bool)));
  s.push_back(ValueStep(I, TKind::Time, Se, "StartTime", rkSessionStartTime, PROP_R(SessionStartTime, TTime)));
  s.push_back(ValueStep(I, TKind::Time, Se, "EndTime", rkSessionEndTime, PROP_R(SessionEndTime, TTime)));

  // Holidays: the list first goes with its rows.
  const QString H = QStringLiteral("Layout/Holidays");
  const QString HV = QStringLiteral("Layout/Holidays/Values");
  // Stands before the step that reads the list, which replaces FHolidays outright; by then the
  // texts of the old rows would be lost.
  s.push_back(LoadOnly(I, DeleteHolidayRows));
  s.push_back(GroupStep(I, H, rkHolidays));
  s.push_back(ValueStep(I, TKind::Bool, H, "Visible", rkShowHolidays, PROP_I(ShowHolidays, bool)));
  s.push_back(GroupStep(I, HV, rkHolidaysValues));
  s.push_back({I,
               [HV](TContext& d) {
                 TGannChart& c = d.Chart;
                 c.FHolidays = ReadHolidays(d.Node(HV));
                 if (TPropEditEx* sidebar = d.Form.FSidebar)
                   for (const TFlaggedString& h : c.FHolidays) AddHolidayRows(*sidebar, h.Text, h.Flag);
                 // The marks are rebuilt only when there are holidays to apply. The date is asked
                 // first, so a data type that shows both date and time rebuilds the date marks
                 // alone.
                 if (c.FHolidays.empty()) return;
                 if (ShowsDate(c.DataType())) c.RebuildKeepDateMarks();
                 else if (ShowsTime(c.DataType())) c.RebuildKeepTimeMarks();
               },
               [HV](TContext& d) { WriteHolidays(d.Node(HV), d.Chart.FHolidays); }});

  const QString Hi = QStringLiteral("Layout/Highlight");
  s.push_back(GroupStep(I, Hi, rkHighlight));
  s.push_back(ValueStep(I, TKind::Bool, Hi, "Visible", rkShowHighlight, PROP_I(ShowHighlight, bool)));
  s.push_back(ValueStep(I, TKind::Name, Hi, "Fill", rkHighlightFill,
                            PROP_I(HighlightFill, THighlightFill), 0, 0, HighlightFillNames));

  const QString M = QStringLiteral("Layout/Marks");
  s.push_back(LoadOnly(I, [M](TContext& d) {
    // The result is not used. The lookup stands first so that the required element is asked for
    // before the old marks are cleared.
    d.Node(M);
    d.Chart.ClearMarks();
  }));
  s.push_back(ValueStep(I, TKind::Bool, M, "Visible", rkShowMarks, PROP_I(ShowMarks, bool)));
  s.push_back({I,
               [M](TContext& d) {
                 TGannChart& c = d.Chart;
                 // The number of cells is taken when the step runs, so it must come after the
                 // steps that set the size and view. Cells the document does not name keep the
                 // cleared state from the step above.
                 for (const TCellMark& mark : ReadMarks(d.Node(M), c.FCells.size()))
                   c.FCells[mark.Cell].Mark = mark.Mark;
               },
               [M](TContext& d) { WriteMarks(d.Node(M), d.Chart.FCells); }});
  s.push_back(ValueStep(I, TKind::Bool, QStringLiteral("Layout/Numbers"), "Visible", rkShowNumbers,
                            PROP_I(ShowNumbers, bool)));

  // Reads the data type and the layout switch back from the chart, so it closes the layout: run
  // earlier, it would show and hide rows by the previous document's settings.
  s.push_back(LoadOnly(I, [](TContext& d) {
    if (TPropEdit* sidebar = d.Form.FSidebar) {
      ApplyDataTypeVisibility(*sidebar, d.Chart);
      ApplyVisibleConditions(*sidebar, d.Chart, {QLatin1String(rkShowLayout)});
    }
  }));
}

// ---- Protractor and chronometer --------------------------------------------------------

void AddProtractor(TSteps& s) {
  const QString P = QStringLiteral("Protractor");
  s.push_back(GroupStep(I, P, P));
  s.push_back(ValueStep(I, TKind::Bool, P, "Visible", rkShowProtractor, PROP_I(ShowProtractor, bool)));
  s.push_back(ValueStep(I, TKind::Bool, P, "Clockwise", rkProtractorClockwise, PROP_I(ProtractorClockwise, bool)));
  // The narrowing to int16_t is harmless for this kind, because HoldAngle has already brought the
  // number down to an angle. The same goes for the other angles below.
  s.push_back(ValueStep(I, TKind::Angle, P, "Angle", rkProtractorAngle, PROP_I(ProtractorAngle, int16_t)));
  const QString C = QStringLiteral("Protractor/Counter");
  s.push_back(GroupStep(I, C, rkCounter));
  s.push_back(ValueStep(I, TKind::Bool, C, "Visible", rkShowCounter, PROP_I(ShowCounter, bool)));
  s.push_back(ValueStep(I, TKind::Angle, C, "StartAngle", rkCounterStartAngle, PROP_I(CounterStartAngle, int16_t)));
  s.push_back(ValueStep(I, TKind::Angle, C, "EndAngle", rkCounterEndAngle, PROP_I(CounterEndAngle, int16_t)));
  const QString S = QStringLiteral("Protractor/SecondaryScale");
  s.push_back(GroupStep(I, S, rkProtractorSecondaryScale));
  s.push_back(ValueStep(I, TKind::Bool, S, "Visible", rkShowSecondaryProtractor, PROP_I(ShowSecondaryProtractor, bool)));
  s.push_back(ValueStep(I, TKind::Bool, S, "Reverse", rkSecondaryProtractorReverse, PROP_I(SecondaryProtractorReverse, bool)));
  s.push_back(ValueStep(I, TKind::Angle, S, "Angle", rkSecondaryProtractorAngle, PROP_I(SecondaryProtractorAngle, int16_t)));
  const QString M = QStringLiteral("Protractor/Marker");
  s.push_back(GroupStep(I, M, rkProtractorMarker));
  s.push_back(ValueStep(I, TKind::Bool, M, "Visible", rkShowProtractorMarker, PROP_I(ShowProtractorMarker, bool)));
  s.push_back(ValueStep(I, TKind::Angle, M, "Angle", rkProtractorMarkerAngle, PROP_I(ProtractorMarkerAngle, int16_t)));
}

void AddChronometer(TSteps& s) {
  const QString C = QStringLiteral("Chronometer");
  s.push_back(GroupStep(I, C, C));
  s.push_back(ValueStep(I, TKind::Bool, C, "Visible", rkShowChronometer, PROP_I(ShowChronometer, bool)));
  s.push_back(ValueStep(I, TKind::Bool, C, "Clockwise", rkChronometerClockwise, PROP_I(ChronometerClockwise, bool)));
  s.push_back(ValueStep(I, TKind::Angle, C, "Angle", rkChronometerAngle, PROP_I(ChronometerAngle, int16_t)));
  // Must stay ahead of the last step of this function, which reads the range from the chart.
  s.push_back(ValueStep(I, TKind::Name, C, "Range", rkChronometerRange,
                            PROP_I(ChronometerRange, TChronometerRange), 0, 0, ChronometerRangeNames));
  const QString Se = QStringLiteral("Chronometer/Session");
  s.push_back(GroupStep(I, Se, rkChronometerSession));
  s.push_back(ValueStep(I, TKind::Bool, Se, "Visible", rkShowChronometerSession, PROP_I(ShowChronometerSession, bool)));
  s.push_back(ValueStep(I, TKind::Time, Se, "StartTime", rkChronometerSessionStartTime,
                            PROP_R(ChronometerSessionStartTime, TTime)));
  s.push_back(ValueStep(I, TKind::Time, Se, "EndTime", rkChronometerSessionEndTime,
                            PROP_R(ChronometerSessionEndTime, TTime)));
  const QString S = QStringLiteral("Chronometer/SecondaryScale");
  s.push_back(GroupStep(I, S, rkChronometerSecondaryScale));
  s.push_back(ValueStep(I, TKind::Bool, S, "Visible", rkShowSecondaryChronometer, PROP_I(ShowSecondaryChronometer, bool)));
  s.push_back(ValueStep(I, TKind::Bool, S, "Reverse", rkSecondaryChronometerReverse, PROP_I(SecondaryChronometerReverse, bool)));
  s.push_back(ValueStep(I, TKind::Angle, S, "Angle", rkSecondaryChronometerAngle, PROP_I(SecondaryChronometerAngle, int16_t)));
  const QString M = QStringLiteral("Chronometer/Marker");
  s.push_back(GroupStep(I, M, rkChronometerMarker));
  s.push_back(ValueStep(I, TKind::Bool, M, "Visible", rkShowChronometerMarker, PROP_I(ShowChronometerMarker, bool)));
  s.push_back(ValueStep(I, TKind::Angle, M, "Angle", rkChronometerMarkerAngle, PROP_I(ChronometerMarkerAngle, int16_t)));
  // The session group is shown for the daily range only. This affects the row alone: the session's
  // values are loaded and saved whatever the range.
  s.push_back(LoadOnly(I, [](TContext& d) {
    d.Visible(rkChronometerSession, d.Chart.ChronometerRange() == asDaily);
  }));
}

// ---- Cosmogram -----------------------------------------------------------------------

void AddLocation(TSteps& s) {
  // The place is kept outside the chart, in CurrentCity and in entry 0 of Locations, so a load
  // changes them for whatever else reads them. It is one step because the rows can be filled only
  // when both the city and the user's own location are known.
  const QString L = QStringLiteral("Cosmogram/Location");
  const QString U = QStringLiteral("Cosmogram/Location/User");
  const QString La = QStringLiteral("Cosmogram/Location/User/Latitude");
  const QString Lo = QStringLiteral("Cosmogram/Location/User/Longitude");
  s.push_back(GroupStep(I, L, rkLocation));
  s.push_back({I,
               [=](TContext& d) {
                 CurrentCity = d.Text(L, QStringLiteral("City"));
                 // A city that the list does not hold is replaced by the user's own location, and
                 // a later save writes that name.
                 if (Locations.IndexOf(CurrentCity) < 0) CurrentCity = UserLocationName;
                 d.Show(rkCity, CurrentCity);
                 // With one entry there is nothing to choose from, so the row and its list button
                 // are hidden.
                 d.Visible(rkCity, Locations.Count() > 1, true);

                 // Six characters hold a sign, hours and minutes, as in "+02:00"; anything after
                 // them is cut off before the zone is tested.
                 const QString zone = d.Text(U, QStringLiteral("TimeZone")).left(6);
                 const QString la = d.Text(La, QStringLiteral("Direction"));
                 const QString lo = d.Text(Lo, QStringLiteral("Direction"));
                 // Held in long long before the casts to int16_t below: a latitude of 200 degrees
                 // reads 90, and a negative one reads 0. Which side of the equator or meridian is
                 // meant is told by the direction, not by a sign.
                 const long long laDegrees = HoldToRange(d.Int(La, QStringLiteral("Degrees")), 0, 90);
                 const long long laMinutes = HoldToRange(d.Int(La, QStringLiteral("Minutes")), 0, 60);
                 const long long loDegrees = HoldToRange(d.Int(Lo, QStringLiteral("Degrees")), 0, 180);
                 const long long loMinutes = HoldToRange(d.Int(Lo, QStringLiteral("Minutes")), 0, 60);
                 // The user's location is filled even when the document names another city, so
                 // that its values are there once the user turns to it.
                 if (TLocation* user = UserLocation()) {
                   user->SetTimeZone(IsAcceptedTimeZone(zone) ? zone : QStringLiteral("+00:00"));
                   user->LatitudeDegrees = int16_t(laDegrees);
                   user->LatitudeMinutes = int16_t(laMinutes);
                   user->LatitudeDirection = la;
                   user->LongitudeDegrees = int16_t(loDegrees);
                   user->LongitudeMinutes = int16_t(loMinutes);
                   user->LongitudeDirection = lo;
                   d.Show(rkTimeZone, QStringLiteral("UTC") + user->TimeZone);
                 }
                 // These rows show the chosen city, which may be the user's own location, so they
                 // are filled after that has been updated.
                 if (const TLocation* shown = CurrentLocation()) {
                   d.Show(rkLatitudeDegrees, int(shown->LatitudeDegrees));
                   d.Show(rkLatitudeMinutes, int(shown->LatitudeMinutes));
                   d.Show(rkLatitudeDirection, shown->LatitudeDirection);
                   d.Show(rkLongitudeDegrees, int(shown->LongitudeDegrees));
                   d.Show(rkLongitudeMinutes, int(shown->LongitudeMinutes));
                   d.Show(rkLongitudeDirection, shown->LongitudeDirection);
                 }
               },
               [=](TContext& d) {
                 // Saves the chosen city by name only. The coordinates written below are the
                 // user's own and not those on show, since a listed city brings its own from
                 // Locations.
                 WriteDocText(d.Node(L), QStringLiteral("City"), CurrentCity);
                 const TLocation* found = UserLocation();
                 if (found == nullptr) return;
                 const TLocation& user = *found;
                 WriteDocText(d.Node(U), QStringLiteral("TimeZone"), user.TimeZone);
                 TXmlNode lat = d.Node(La), lon = d.Node(Lo);
                 WriteDocInt(lat, QStringLiteral("Degrees"), user.LatitudeDegrees);
                 WriteDocInt(lat, QStringLiteral("Minutes"), user.LatitudeMinutes);
                 WriteDocText(lat, QStringLiteral("Direction"), user.LatitudeDirection);
                 WriteDocInt(lon, QStringLiteral("Degrees"), user.LongitudeDegrees);
                 WriteDocInt(lon, QStringLiteral("Minutes"), user.LongitudeMinutes);
                 WriteDocText(lon, QStringLiteral("Direction"), user.LongitudeDirection);
               }});
}

// name serves three purposes: it ends the path, is the key of the group's row and begins the keys
// of the other rows. "Tetragram" gives "Cosmogram/Cycles/Tetragram" and "TetragramRuler". cycle is
// a pointer to member, so one body serves the three cycles.
void AddCycle(TSteps& s, const QString& name, TCycle TGannChart::*cycle) {
  const QString X = QStringLiteral("Cosmogram/Cycles/") + name;
  s.push_back(GroupStep(I, X, name));
  s.push_back({I,
               [=](TContext& d) {
                 TGannChart& c = d.Chart;
                 TCycle& r = c.*cycle;
                 // 255 stands for no ruler and is also what a text outside the table gives.
                 int ruler = d.Name(X, QStringLiteral("Ruler"), PlanetNames, 255);
                 // Quote, Summary and Average have no cycle.
                 if (ruler == PlanetQuote || ruler > PlanetEris) ruler = 255;
                 // Depends on the cosmogram's system, so the step that loads the system has to
                 // come before the cycles.
                 r.Ruler = RulerInSystem(uint8_t(ruler), c.FCosmogramSystem);
                 d.Show(name + QStringLiteral("Ruler"), DocName(PlanetNames, r.Ruler));
                 r.Reverse = d.Bool(X, QStringLiteral("Reverse"));
                 d.Show(name + QStringLiteral("Reverse"), r.Reverse);
                 r.Today = d.Bool(X, QStringLiteral("Today"));
                 d.Show(name + QStringLiteral("Today"), r.Today);
                 r.Date = d.Date(X, QStringLiteral("Date"));
                 d.Show(name + QStringLiteral("Date"), DocDate(r.Date));

                 // Without a ruler the other rows say nothing, so they are hidden with the
                 // calendar button. Their values have still been loaded, and a save keeps them.
                 for (const QString& row : {name + Q("Reverse"), name + Q("Today"), name + Q("Date"),
                                            OpenCalendarKey(name + Q("Date"))})
                   d.Visible(row, r.Ruler != 255);
               },
               [=](TContext& d) {
                 const TCycle& r = d.Chart.*cycle;
                 TXmlNode node = d.Node(X);
                 WriteDocName(node, QStringLiteral("Ruler"), PlanetNames, r.Ruler);
                 WriteDocBool(node, QStringLiteral("Reverse"), r.Reverse);
                 WriteDocBool(node, QStringLiteral("Today"), r.Today);
                 WriteDocDate(node, QStringLiteral("Date"), r.Date);
               }});
}

// p must be an index of PlanetNames; nothing is tested. The name is used both as an element's name
// under Planets and as the key of the planet's row.
QString PlanetName(int p) { return QString::fromUtf8(PlanetNames[size_t(p)]); }

// Serves both the radix and the transit, which are stored in the same form. Only the transit has
// sidebar rows, so only it gets group steps and has its values shown; both are loaded and saved in
// full.
void AddSnapshot(TSteps& s, bool transit) {
  const QString X = transit ? QStringLiteral("Cosmogram/Transit") : QStringLiteral("Cosmogram/Radix");
  TCosmogram TGannChart::*record = transit ? &TGannChart::FTransit : &TGannChart::FRadix;
  if (transit) {
    s.push_back(GroupStep(I, X + QStringLiteral("/Price"), rkCosmogramPrice));
    s.push_back(GroupStep(I, X + QStringLiteral("/Date"), rkCosmogramDate));
    s.push_back(GroupStep(I, X + QStringLiteral("/Time"), rkCosmogramTime));
    s.push_back(GroupStep(I, X + QStringLiteral("/Projections"), rkProjections));
    s.push_back(GroupStep(I, X + QStringLiteral("/Planets"), rkPlanets));
  }
  s.push_back({I,
               [=](TContext& d) {
                 TCosmogram& r = d.Chart.*record;
                 const QString price = X + QStringLiteral("/Price");
                 const QString value = price + QStringLiteral("/Value");
                 const QString date = X + QStringLiteral("/Date");
                 const QString time = X + QStringLiteral("/Time");
                 r.Visible = d.Bool(X, QStringLiteral("Visible"));
                 r.Ticker = d.Text(price, QStringLiteral("Ticker"));
                 // An unknown ticker is replaced by the name for none, together with a fixed
                 // market and mode. What the document says about those two is not read in that
                 // case.
                 if (!TickerExists(r.Ticker)) {
                   r.Ticker = DocNoneName;
                   r.Market = 4;
                   r.PriceMode = 2;
                 } else {
                   r.Market = uint8_t(d.Name(price, QStringLiteral("Market"), QuotePriceNames));
                   r.PriceMode = uint8_t(d.Name(price, QStringLiteral("Mode"), PricePartNames));
                 }
                 // The price is the text of the Value element itself, while the multiplier and
                 // divisor are attributes of it.
                 r.PriceValue = HoldDocumentNumber(ReadDocRealText(d.Node(value)));
                 const long double multiplier = HoldDocumentNumber(d.Real(value, QStringLiteral("Multiplier")));
                 const long double divisor = HoldDocumentNumber(d.Real(value, QStringLiteral("Divisor")));
                 // A factor of 0 reads 1, so a divisor taken from the document can never be zero.
                 r.Multiplier = multiplier == 0 ? 1 : multiplier;
                 r.Divisor = divisor == 0 ? 1 : divisor;
                 // The same rule as the Increment kind: held to 32 bits, and 0 reads 1. Date and
                 // time share it.
                 const auto increment = [&](const QString& path) {
                   const long long i = HoldToRange(d.Int(path, QStringLiteral("Increment")), INT32_MIN, INT32_MAX);
                   return int32_t(i == 0 ? 1 : i);
                 };
                 r.Today = d.Bool(date, QStringLiteral("Today"));
                 r.Date = d.Date(date, QStringLiteral("Value"));
                 r.DateIncrement = increment(date);
                 r.DatePeriod = TDatePeriod(d.Name(date, QStringLiteral("Period"), DatePeriodNames));
                 r.Now = d.Bool(time, QStringLiteral("Now"));
                 r.Time = d.Date(time, QStringLiteral("Value"));
                 r.TimeIncrement = increment(time);
                 r.TimePeriod = TTimePeriod(d.Name(time, QStringLiteral("Period"), TimePeriodNames));
                 // Comes after the ticker, market, mode, dates and times have been stored, since
                 // the whole record is handed over. It is passed over when there is no ticker or
                 // the form has no FRecalculations.
                 if (r.HasTicker() && d.Form.FRecalculations) d.Form.FRecalculations->DownloadQuotes(r);

                 const TPlanetSet projections = ReadInclude(d.Node(X + QStringLiteral("/Projections/Include")));
                 // Projections and the two include lists go up to Eris, while visibility goes on
                 // to Average: the summary and the average can be shown, but are not members of
                 // these lists.
                 for (int p = PlanetSun; p <= PlanetEris; ++p) r.Planets[size_t(p)].Projection = projections[size_t(p)];
                 const QString planets = X + QStringLiteral("/Planets/");
                 for (int p = PlanetSun; p <= PlanetAverage; ++p)
                   r.Planets[size_t(p)].Visible = d.Bool(planets + PlanetName(p), QStringLiteral("Visible"));
                 const TPlanetSet summary = ReadInclude(d.Node(planets + QStringLiteral("Summary/Include")));
                 const TPlanetSet average = ReadInclude(d.Node(planets + QStringLiteral("Average/Include")));
                 for (int p = PlanetSun; p <= PlanetEris; ++p) {
                   r.SummaryInclude[size_t(p)] = summary[size_t(p)];
                   r.AverageInclude[size_t(p)] = average[size_t(p)];
                 }
                 // The radix ends here, after its record is complete: the rows below belong to the
                 // transit, and filling them would show the wrong snapshot.
                 if (!transit) return;
                 d.Show(rkTicker, r.Ticker);
                 d.Show(rkMarket, DocName(QuotePriceNames, r.Market));
                 d.Show(rkCosmogramPriceValue, d.Number(r.PriceValue));
                 d.Show(rkCosmogramPriceMultiplier, d.Number(r.Multiplier));
                 d.Show(rkCosmogramPriceDivisor, d.Number(r.Divisor));
                 d.Show(rkCosmogramToday, r.Today);
                 d.Show(rkCosmogramDateValue, DocDate(r.Date));
                 d.Show(rkCosmogramDateIncrement, int(r.DateIncrement));
                 d.Show(rkCosmogramDatePeriod, DocName(DatePeriodNames, r.DatePeriod));
                 d.Show(rkCosmogramNow, r.Now);
                 d.Show(rkCosmogramTimeValue, DocTime(r.Time));
                 d.Show(rkCosmogramTimeIncrement, int(r.TimeIncrement));
                 d.Show(rkCosmogramTimePeriod, DocName(TimePeriodNames, r.TimePeriod));
                 for (int p = PlanetSun; p <= PlanetAverage; ++p)
                   d.Show(PlanetName(p), r.Planets[size_t(p)].Visible);
               },
               [=](TContext& d) {
                 const TCosmogram& r = d.Chart.*record;
                 WriteDocBool(d.Node(X), QStringLiteral("Visible"), r.Visible);
                 TXmlNode price = d.Node(X + QStringLiteral("/Price"));
                 WriteDocText(price, QStringLiteral("Ticker"), r.Ticker);
                 WriteDocName(price, QStringLiteral("Market"), QuotePriceNames, r.Market);
                 WriteDocName(price, QStringLiteral("Mode"), PricePartNames, r.PriceMode);
                 TXmlNode value = d.Node(X + QStringLiteral("/Price/Value"));
                 // Goes in as the element's text, matching the load; writing it as an attribute
                 // would leave the old text to be read next time.
                 value.SetValue(DocReal(r.PriceValue));
                 WriteDocReal(value, QStringLiteral("Multiplier"), r.Multiplier);
                 WriteDocReal(value, QStringLiteral("Divisor"), r.Divisor);
                 TXmlNode date = d.Node(X + QStringLiteral("/Date"));
                 WriteDocBool(date, QStringLiteral("Today"), r.Today);
                 WriteDocDate(date, QStringLiteral("Value"), r.Date);
                 WriteDocInt(date, QStringLiteral("Increment"), r.DateIncrement);
                 WriteDocName(date, QStringLiteral("Period"), DatePeriodNames, r.DatePeriod);
                 TXmlNode time = d.Node(X + QStringLiteral("/Time"));
                 WriteDocBool(time, QStringLiteral("Now"), r.Now);
                 WriteDocTime(time, QStringLiteral("Value"), r.Time);
                 WriteDocInt(time, QStringLiteral("Increment"), r.TimeIncrement);
                 WriteDocName(time, QStringLiteral("Period"), TimePeriodNames, r.TimePeriod);
                 // The sets start out empty, so entries outside the loop's range stay false when
                 // they are written.
                 TPlanetSet projections{}, summary{}, average{};
                 for (int p = PlanetSun; p <= PlanetEris; ++p) {
                   projections[size_t(p)] = r.Planets[size_t(p)].Projection;
                   summary[size_t(p)] = r.SummaryInclude[size_t(p)];
                   average[size_t(p)] = r.AverageInclude[size_t(p)];
                 }
                 WriteInclude(d.Node(X + QStringLiteral("/Projections/Include")), projections);
                 const QString planets = X + QStringLiteral("/Planets/");
                 for (int p = PlanetSun; p <= PlanetAverage; ++p)
                   WriteDocBool(d.Node(planets + PlanetName(p)), QStringLiteral("Visible"),
                                r.Planets[size_t(p)].Visible);
                 WriteInclude(d.Node(planets + QStringLiteral("Summary/Include")), summary);
                 WriteInclude(d.Node(planets + QStringLiteral("Average/Include")), average);
               }});
}

// A is turned into text for the path and pasted into the keys and properties. Trine gives
// "Cosmogram/Aspects/Trine", rkTrine, rkTrineOrb, ShowTrine, TrineOrb and TrineStyle. The orb is
// held to 0..10, so 25 reads 10.
#define ASPECT_STEPS(A, orb, style)                                                              \
  s.push_back(ValueStep(I, TKind::Bool, QStringLiteral("Cosmogram/Aspects/" #A), "Visible", rk##A, \
                        PROP_I(Show##A, bool)));                                                 \
  s.push_back(ValueStep(I, TKind::Int, QStringLiteral("Cosmogram/Aspects/" #A), "Orb",           \
                        rk##A##Orb, PROP_I(A##Orb, uint8_t), 0, 10));                            \
  s.push_back(ValueStep(I, TKind::Name, QStringLiteral("Cosmogram/Aspects/" #A), "Style",         \
                        rk##A##Style, PROP_I(A##Style, TLineStyle), 0, 0, LineStyleNames));

void AddAspects(TSteps& s) {
  const QString A = QStringLiteral("Cosmogram/Aspects");
  s.push_back(GroupStep(I, A, rkAspects));
  s.push_back(ValueStep(I, TKind::Bool, A, "Hide", rkHideAspects, PROP_I(HideAspects, bool)));
  // Must list the aspects in the order of GANN_ASPECTS, since a counter and not the name links the
  // two: a swapped pair would load one aspect's planets into the other's row. The array is static
  // because the steps read it long after this function has returned.
  static const char* const names[] = {"Conjunction", "Semisextile", "Semisquare", "Sextile",
                                      "Quadrature",  "Trine",       "Sesquisquare", "Quincunx",
                                      "Opposition"};
  // Counts up once for each aspect the list below expands. The steps capture its value at that
  // moment as k, so later increments do not reach them; k picks both the name and the row of
  // FAspectPlanets.
  int kind = 0;
#define ASPECT(Name)                                                                            \
  ASPECT_STEPS(Name, 0, 0)                                                                      \
  s.push_back({I,                                                                               \
               [k = kind](TContext& d) {                                                        \
                 const TPlanetSet set = ReadInclude(d.Node(QStringLiteral("Cosmogram/Aspects/") + \
                                                           Q(names[k]) + QStringLiteral("/Include"))); \
                 auto& row = d.Chart.FAspectPlanets[size_t(k)];                                 \
                 row[0] = true;                                                                 \
                 for (int p = PlanetSun; p <= PlanetEris; ++p) row[size_t(p)] = set[size_t(p)]; \
               },                                                                               \
               [k = kind](TContext& d) {                                                        \
                 TPlanetSet set{};                                                              \
                 for (int p = PlanetSun; p <= PlanetEris; ++p)                                  \
                   set[size_t(p)] = d.Chart.FAspectPlanets[size_t(k)][size_t(p)];               \
                 WriteInclude(d.Node(QStringLiteral("Cosmogram/Aspects/") + Q(names[k]) +       \
                                     QStringLiteral("/Include")),                               \
                              set);                                                             \
               }});                                                                             \
  ++kind;
  GANN_ASPECTS(ASPECT)
#undef ASPECT
}

void AddCosmogram(TSteps& s) {
  const QString C = QStringLiteral("Cosmogram");
  s.push_back(GroupStep(I, C, C));
  s.push_back(ValueStep(I, TKind::Bool, C, "Visible", rkShowCosmogram, PROP_I(ShowCosmogram, bool)));
  s.push_back(ValueStep(I, TKind::Bool, C, "Clockwise", rkCosmogramClockwise, PROP_I(CosmogramClockwise, bool)));
  s.push_back(ValueStep(I, TKind::Angle, C, "Angle", rkCosmogramAngle, PROP_I(CosmogramAngle, int16_t)));
  // Loaded ahead of the cycles, which fit their rulers to this system.
  s.push_back(ValueStep(I, TKind::Name, C, "System", rkCosmogramSystem,
                            FIELD_I(FCosmogramSystem, uint8_t), 0, 0, CosmogramSystemNames));
  // Fills the current city and the user's location before the snapshots, whose step may start a
  // download.
  AddLocation(s);

  const QString M = QStringLiteral("Cosmogram/MoonPhases");
  s.push_back(GroupStep(I, M, rkMoonPhases));
  s.push_back(ValueStep(I, TKind::Bool, M, "Visible", rkShowMoonPhases, PROP_I(ShowMoonPhases, bool)));
  s.push_back(ValueStep(I, TKind::Bool, M, "ShowEclipses", rkShowEclipses, PROP_I(ShowEclipses, bool)));
  s.push_back(ValueStep(I, TKind::Bool, M, "Today", rkMoonPhasesToday, FIELD_I(FMoonPhasesToday, bool)));
  s.push_back(ValueStep(I, TKind::Date, M, "Date", rkMoonPhasesDate, FIELD_R(FMoonPhasesDate, TDateTime)));

  const QString Cy = QStringLiteral("Cosmogram/Cycles");
  s.push_back(GroupStep(I, Cy, rkCycles));
  s.push_back(ValueStep(I, TKind::Bool, Cy, "Visible", rkShowCycles, PROP_I(ShowCycles, bool)));
  AddCycle(s, QStringLiteral("Tetragram"), &TGannChart::FTetragram);
  AddCycle(s, QStringLiteral("Pentagram"), &TGannChart::FPentagram);
  AddCycle(s, QStringLiteral("Hexagram"), &TGannChart::FHexagram);

  AddSnapshot(s, false);
  AddSnapshot(s, true);
  AddAspects(s);

  const QString In = QStringLiteral("Cosmogram/Inspector");
  s.push_back(GroupStep(I, In, rkInspector));
  // The inspector's pairs belong to the form and not to the chart, so loading a document replaces
  // those of the whole window.
  s.push_back({I, [In](TContext& d) { d.Form.FAspectPairs = ReadInspector(d.Node(In)); },
               [In](TContext& d) { WriteInspector(d.Node(In), d.Form.FAspectPairs); }});
}

// ---- Figures -----------------------------------------------------------------------------

#define FIGURE(Fig)                                                                              \
  {                                                                                              \
    const QString X = QStringLiteral("Figures/" #Fig);                                           \
    s.push_back(GroupStep(F, X, rk##Fig));                                                       \
    s.push_back(ValueStep(F, TKind::Bool, X, "Visible", rkShow##Fig, PROP_I(Show##Fig, bool)));   \
    s.push_back(ValueStep(F, TKind::Bool, X, "ShowHighlight", rkShow##Fig##Highlight,             \
                          PROP_I(Show##Fig##Highlight, bool)));                                  \
    s.push_back(ValueStep(F, TKind::Angle, X, "Angle", rk##Fig##Angle, PROP_I(Fig##Angle, int16_t))); \
  }

void AddFigures(TSteps& s) {
  const QString Fi = QStringLiteral("Figures");
  s.push_back(GroupStep(F, Fi, Fi));
  s.push_back(ValueStep(F, TKind::Bool, Fi, "Hide", rkHideFigures, PROP_I(HideFigures, bool)));
  // Expands to a block of four steps for each figure of the list: its group, Visible,
  // ShowHighlight and Angle. The figure's name makes the path, the row keys and the chart's
  // properties, so a new figure needs all of them.
  GANN_FIGURES(FIGURE)

  const QString V = QStringLiteral("Figures/Vectors");
  const QString VV = QStringLiteral("Figures/Vectors/Values");
  s.push_back(GroupStep(F, V, rkVectors));
  s.push_back(ValueStep(F, TKind::Bool, V, "Visible", rkShowVectors, PROP_I(ShowVectors, bool)));
  s.push_back(ValueStep(F, TKind::Bool, V, "Clockwise", rkVectorsClockwise, PROP_I(VectorsClockwise, bool)));
  s.push_back(ValueStep(F, TKind::Angle, V, "Angle", rkVectorsAngle, PROP_I(VectorsAngle, int16_t)));
  // Empties the list down to its first vector, which stays. Going from the end, each vector's rows
  // are deleted before it is popped, because their keys are made from its text.
  s.push_back(LoadOnly(F, [](TContext& d) {
    TFlaggedStrings& vectors = d.Chart.FVectors;
    while (vectors.size() > 1) {
      if (TPropEditEx* sidebar = d.Form.FSidebar) {
        sidebar->DeleteItem(VectorValueKey(vectors.back().Text));
        sidebar->DeleteItem(DeleteVectorKey(vectors.back().Text));
      }
      vectors.pop_back();
    }
  }));
  s.push_back(GroupStep(F, VV, rkVectorsValues));
  s.push_back({F,
               [VV](TContext& d) {
                 TFlaggedStrings& vectors = d.Chart.FVectors;
                 TPropEditEx* sidebar = d.Form.FSidebar;
                 // Asked once, before the loop. Without the group's row no vector rows are added,
                 // but the vectors still go into the chart.
                 const bool rows = sidebar && sidebar->Items(rkVectorsValues);
                 for (const TFlaggedString& v : ReadVectors(d.Node(VV))) {
                   // Appends to the vector that the clearing step kept. Without that step, a
                   // second load would add to the first document's vectors.
                   vectors.push_back(v);
                   if (rows) AddVectorRows(*sidebar, v.Text, v.Flag);
                 }
               },
               [VV](TContext& d) { WriteVectors(d.Node(VV), d.Chart.FVectors); }});

  const QString Lc = QStringLiteral("Figures/Locator");
  s.push_back(GroupStep(F, Lc, rkLocator));
  s.push_back(ValueStep(F, TKind::Bool, Lc, "Visible", rkShowLocator, PROP_I(ShowLocator, bool)));
  s.push_back(ValueStep(F, TKind::Angle, Lc, "Angle", rkLocatorAngle, PROP_I(LocatorAngle, int16_t)));

  const QString Vx = QStringLiteral("Figures/Vortex");
  s.push_back(GroupStep(F, Vx, rkVortex));
  s.push_back(ValueStep(F, TKind::Bool, Vx, "Visible", rkShowVortex, PROP_I(ShowVortex, bool)));
  s.push_back(ValueStep(F, TKind::Angle, Vx, "Angle", rkVortexAngle, PROP_I(VortexAngle, int16_t)));
  s.push_back(ValueStep(F, TKind::Name, Vx, "Trend", rkVortexTrend, PROP_I(VortexTrend, TVortexTrend),
                            0, 0, VortexTrendNames));
  s.push_back(ValueStep(F, TKind::Real, Vx, "Price", rkVortexPrice, PROP_R(VortexPrice, Extended)));
  s.push_back(ValueStep(F, TKind::Date, Vx, "Date", rkVortexDate, PROP_R(VortexDate, TDate)));
  s.push_back(ValueStep(F, TKind::DateTime, Vx, "Time", rkVortexTime, PROP_R(VortexTime, TTime)));
  // A radius of 0 in the document reads 1. The price above is a plain real and may be 0.
  s.push_back(ValueStep(F, TKind::RealNonZero, Vx, "Radius", rkVortexRadius, PROP_R(VortexRadius, Extended)));
}

// ---- Colours and drawings ------------------------------------------------------------------

void AddColors(TSteps& s) {
  const QString C = QStringLiteral("Colors");
  s.push_back(GroupStep(F, C, C));
  // The groups only carry an expanded state. The colours themselves are loaded together in the
  // next step, from a table, so a colour is added there and not here.
  for (const TChartColorGroup& group : ChartColorGroups)
    s.push_back(GroupStep(F, C + u'/' + Q(group.Path), Q(group.RowKey)));
  s.push_back({F,
               [C](TContext& d) {
                 const TXmlNode colors = d.Node(C);
                 // Each element names a setter and a field of the chart. The colour goes through
                 // the setter and is then read from the field, so the row shows what the chart
                 // kept.
                 for (const TChartColorElement& e : ChartColorElements) {
                   (d.Chart.*e.Setter)(ReadColor(colors, e));
                   const TColor now = d.Chart.*e.Field;
                   d.Show(Q(e.Property), d.Form.ColorToName(now));
                   // The area around the chart is painted by another widget, which has to be told
                   // about the background separately. The member pointer picks out that one
                   // element of the table.
                   if (e.Field == &TGannChart::FBackgroundColor && d.Form.WorkareaContainer)
                     d.Form.WorkareaContainer->SetColor(now);
                 }
               },
               [C](TContext& d) { WriteColors(d.Node(C), d.Chart); }});
}

void AddDrawings(TSteps& s) {
  s.push_back({D,
               [](TContext& d) {
                 // Drawings are destroyed one at a time from the last to the first before the new
                 // list takes their place; assigning over a full vector would not promise that
                 // order.
                 TDrawings& list = d.Chart.FDrawings;
                 while (!list.empty()) list.pop_back();
                 list = ReadDrawings(d.Node(QStringLiteral("Drawings")));
               },
               [](TContext& d) { WriteDrawings(d.Node(QStringLiteral("Drawings")), d.Chart.FDrawings); }});
}

// The order here is the order of the list. Each function relies on its own steps staying together
// and in sequence, so a new step belongs behind those whose values it reads.
TSteps BuildSteps() {
  TSteps s;
  AddZoom(s);
  AddLayout(s);
  AddProtractor(s);
  AddChronometer(s);
  AddCosmogram(s);
  AddFigures(s);
  AddColors(s);
  AddDrawings(s);
  return s;
}

}  // namespace

// Built at the first call and kept until the program ends, so the reference stays valid. One list
// can be shared because its steps get the form and chart through the context and hold neither.
const std::vector<TChartDocumentStep>& ChartDocumentSteps() {
  static const TSteps steps = BuildSteps();
  return steps;
}

namespace {

// Elements whose children are entries the user adds, in whatever number. The template cannot say
// which ones must be there, so they are checked by rules of their own. The case of the letters
// does not matter.
bool IsListElement(const QString& path) {
  for (const char* list : {"Chart/Layout/Holidays/Values", "Chart/Layout/Marks",
                           "Chart/Cosmogram/Inspector", "Chart/Figures/Vectors/Values", "Chart/Drawings"})
    if (path.compare(QLatin1String(list), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Decides by the template's value whether an attribute is a boolean, so the match is exact: "yes"
// would not count.
bool IsBooleanText(const QString& text) { return text == u"Yes" || text == u"No"; }

// The template tells which attributes to test: one that holds "Yes" or "No" there must convert in
// the document too. A missing one is read as "No" and passes, since loading takes the default. The
// converted values are dropped, as only the conversion matters.
void CheckBooleans(const TXmlNode& model, const TXmlNode& node) {
  for (const QString& attribute : model.AttributeNames())
    if (IsBooleanText(model.ReadAttributeString(attribute)))
      DocToBool(ReadDocText(node, attribute, QStringLiteral("No")));
}

// Walks the template and not the document, so elements the template does not know are passed over.
// path grows with each level, from "Chart" to "Chart/Layout" and on, and is what the list and
// colour rules go by.
void CheckElement(const TXmlNode& model, const TXmlNode& node, const QString& path) {
  CheckBooleans(model, node);
  if (IsListElement(path)) {
    const bool drawings = path.endsWith(QLatin1String("Drawings"), Qt::CaseInsensitive);
    for (const TXmlNode& entry : node.Nodes()) {
      if (!drawings) {
        // Tested only where present, as an entry may leave it out. Nothing else about an entry of
        // a holiday, mark, inspector or vector list is checked.
        if (entry.HasAttribute(QStringLiteral("Visible")))
          DocToBool(ReadDocText(entry, QStringLiteral("Visible"), QStringLiteral("Yes")));
        continue;
      }
      const QString name = entry.Name();
      // A label has one point and the other shapes have two, so they need different elements. An
      // entry with some other name is passed over.
      if (name == u"Label") {
        entry.RequiredNode(QStringLiteral("Position"));
      } else if (name == u"Line" || name == u"Arrow" || name == u"DoubleArrow" ||
                 name == u"Triangle" || name == u"Rectangle" || name == u"Ellipse") {
        entry.RequiredNode(QStringLiteral("From"));
        entry.RequiredNode(QStringLiteral("To"));
      }
    }
    // Ends the walk here, so entries the template itself may hold are not demanded from the
    // document.
    return;
  }
  // Holds for the colours' element and all that lies below it. A child counts as a colour when its
  // template element has no children and no Expanded attribute; the groups do not, and so remain
  // required.
  const bool colors = path.startsWith(QLatin1String("Chart/Colors"), Qt::CaseInsensitive);
  for (const TXmlNode& child : model.Nodes()) {
    const TXmlNode found = node.FindNode(child.Name());
    // A colour itself may be missing; its default is taken.
    if (!found && colors && child.NodeCount() == 0 && !child.HasAttribute(QStringLiteral("Expanded")))
      continue;
    // The child is known to be missing, so this call is made only for the way RequiredNode deals
    // with that.
    if (!found) node.RequiredNode(child.Name());
    CheckElement(child, found, path + u'/' + child.Name());
  }
}

}  // namespace

// Compares root with a freshly loaded template, whose values may depend on now. Nothing is
// returned and no chart or form is involved, so a document can be checked before any step has
// changed them.
void CheckChartDocument(const TXmlNode& root, TDateTime now) {
  TXmlDocument model;
  LoadChartTemplate(model, now);
  CheckElement(model.Root(), root, QStringLiteral("Chart"));
}
