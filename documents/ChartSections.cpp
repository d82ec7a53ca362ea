/*
 * Moves the list, table and object parts of a chart between memory and XML elements, in pairs of
 * writers and readers that share element and attribute names. Writers fill an element they are
 * given; readers build a new value and return it, leaving the chart itself alone. Values pass
 * through the WriteDoc and ReadDoc helpers, with a default given for what may be absent. Colours
 * run off one table, ChartColorElements, which ties a path in the document to a field and a setter
 * of TGannChart. A change to one half of a pair needs the same change in the other, or saved
 * documents read back differently.
 */
#include "documents/ChartSections.h"

#include <algorithm>
#include <cstdint>

#include "chart/Format.h"
#include "documents/ChartValues.h"
#include "documents/DisplayNames.h"

namespace {

// The index is not checked here; the Include functions pass 1 to 13.
QString PlanetName(int index) { return QString::fromUtf8(PlanetNames[size_t(index)]); }

// Documents hold points negated. A coordinate is held to ±(2^31 − 1) first, so that its
// negation is a coordinate too, whatever a hand-edited document holds.
int HeldNegated(long long v) { return static_cast<int>(-std::clamp<long long>(v, -INT32_MAX, INT32_MAX)); }

// The point (10, -4) is stored as x -10 and y 4, and ReadPoint negates again to give (10, -4)
// back. A coordinate of -2^31 is the exception: it comes back as -2147483647.
void WritePoint(TXmlNode parent, const QString& name, TPoint p) {
  TXmlNode node = parent.NodeNew(name);
  WriteDocInt(node, QStringLiteral("x"), HeldNegated(p.X));
  WriteDocInt(node, QStringLiteral("y"), HeldNegated(p.Y));
}

TPoint ReadPoint(const TXmlNode& parent, const QString& name) {
  // A missing element throws, while a missing x or y reads as 0. The numbers are read as 64 bits
  // so that HeldNegated can bring them into range: 3000000000 gives -2147483647.
  const TXmlNode node = parent.RequiredNode(name);
  return TPoint{HeldNegated(ReadDocInt64(node, QStringLiteral("x"), 0)),
                HeldNegated(ReadDocInt64(node, QStringLiteral("y"), 0))};
}

}  // namespace

// ---- Include ------------------------------------------------------------------------

void WriteInclude(TXmlNode include, const TPlanetSet& planets) {
  // Writes all 13, false ones too, because ReadInclude takes an absent attribute as "Yes". Index 0
  // has no attribute.
  for (int i = 1; i <= 13; ++i) WriteDocBool(include, PlanetName(i), planets[size_t(i)]);
}

TPlanetSet ReadInclude(const TXmlNode& include) {
  // Index 0 stays false from this initialisation. An element with none of the attributes gives all
  // 13 planets.
  TPlanetSet planets{};
  for (int i = 1; i <= 13; ++i)
    planets[size_t(i)] = ReadDocBool(include, PlanetName(i), QStringLiteral("Yes"));
  return planets;
}

// ---- Holidays -----------------------------------------------------------------------

void WriteHolidays(TXmlNode values, const TFlaggedStrings& holidays) {
  // Without this a second save into the same element would append the whole list again.
  values.DeleteChildNodes();
  for (const TFlaggedString& h : holidays) {
    TXmlNode node = values.NodeNew(QStringLiteral("Holiday"));
    WriteDocText(node, QStringLiteral("Value"), h.Text);
    WriteDocBool(node, QStringLiteral("Visible"), h.Flag);
  }
}

TFlaggedStrings ReadHolidays(const TXmlNode& values) {
  TFlaggedStrings list;
  for (const TXmlNode& node : values.Nodes()) {
    const QString text = ReadDocText(node, QStringLiteral("Value"), QStringLiteral("01.01"));
    bool known = false;
    // The first entry of a text wins, together with its Visible flag. Children without a Value all
    // read as "01.01", so at most one of them is kept.
    for (const TFlaggedString& h : list)
      if (h.Text.compare(text, Qt::CaseInsensitive) == 0) known = true;
    if (known) continue;
    list.push_back({text, ReadDocBool(node, QStringLiteral("Visible"), QStringLiteral("Yes"))});
  }
  return list;
}

// ---- Vectors ------------------------------------------------------------------------

void WriteVectors(TXmlNode values, const TFlaggedStrings& vectors) {
  values.DeleteChildNodes();
  // Starts at 1 to pass over the chart's own entry; a list of one entry or none writes no
  // children.
  for (size_t i = 1; i < vectors.size(); ++i) {
    TXmlNode node = values.NodeNew(QStringLiteral("Vector"));
    // The text is shown with the process's decimal separator; documents keep ".".
    QString value = vectors[i].Text;
    // With a comma as separator "22,5" is stored as "22.5", so the document does not depend on the
    // settings it was saved under.
    value.replace(FormatSettings.DecimalSeparator, u'.');
    WriteDocText(node, QStringLiteral("Value"), value);
    WriteDocBool(node, QStringLiteral("Visible"), vectors[i].Flag);
  }
}

TFlaggedStrings ReadVectors(const TXmlNode& values) {
  TFlaggedStrings list;
  for (const TXmlNode& node : values.Nodes()) {
    // Reading a number and formatting it again brings different spellings to one text: "0.5" and
    // "0.50" count as the same vector, and the first one's flag is kept.
    const QString text = FloatToStr(ReadDocReal(node, QStringLiteral("Value"), QStringLiteral("0")));
    // The text is the key of the vector's rows: a second entry of it could never be reached.
    bool known = false;
    for (const TFlaggedString& v : list)
      if (v.Text == text) known = true;
    if (known) continue;
    list.push_back({text, ReadDocBool(node, QStringLiteral("Visible"), QStringLiteral("Yes"))});
  }
  // The chart's own first entry is not in this list. Passed straight to WriteVectors, the list
  // would lose its first vector, as that function skips entry 0.
  return list;
}

// ---- Marks --------------------------------------------------------------------------

void WriteMarks(TXmlNode marks, const TCells& cells) {
  marks.DeleteChildNodes();
  for (size_t i = 0; i < cells.size(); ++i) {
    // Unmarked cells get no child, so the index has to be stored with each mark; the position
    // among the children says nothing about the cell.
    if (cells[i].Mark == MarkNone) continue;
    TXmlNode node = marks.NodeNew(QStringLiteral("Cell"));
    WriteDocInt(node, QStringLiteral("Index"), static_cast<long long>(i) + 1);
    WriteDocName(node, QStringLiteral("Mark"), MarkKindNames, cells[i].Mark);
  }
}

std::vector<TCellMark> ReadMarks(const TXmlNode& marks, size_t cellCount) {
  std::vector<TCellMark> list;
  for (const TXmlNode& node : marks.Nodes()) {
    // -1 stands for a text outside MarkKindNames and becomes MarkNone below. Such an entry is
    // still returned, not skipped.
    const int kind = ReadDocName(node, QStringLiteral("Mark"), MarkKindNames,
                                 QStringLiteral("Empty"), -1);
    const int index = ReadDocInt(node, QStringLiteral("Index"), 1);
    // With 10 cells the indices 1 to 10 pass and become 0 to 9. The lower test is needed for 0,
    // which would wrap round to a huge cell number when 1 is subtracted. Several entries for one
    // cell are all kept, in document order, so whoever applies them in turn lets the last one win.
    if (index < 1 || static_cast<size_t>(index) > cellCount) continue;
    list.push_back({static_cast<size_t>(index) - 1,
                    kind < 0 ? MarkNone : static_cast<uint8_t>(kind)});
  }
  return list;
}

// ---- Aspect pairs -------------------------------------------------------------------

void WriteInspector(TXmlNode inspector, const TAspectPairGrid& pairs) {
  inspector.DeleteChildNodes();
  for (int transit = 1; transit <= 13; ++transit)
    for (int radix = 1; radix <= 13; ++radix) {
      // Only pairs that are set get a child, so an empty element means no pairs. The transit
      // planet is the first index here and in ReadInspector; swapping them on one side would
      // mirror the grid.
      if (!pairs[size_t(transit)][size_t(radix)]) continue;
      TXmlNode node = inspector.NodeNew(QStringLiteral("Cell"));
      WriteDocName(node, QStringLiteral("Radix"), PlanetNames, radix);
      WriteDocName(node, QStringLiteral("Transit"), PlanetNames, transit);
    }
}

TAspectPairGrid ReadInspector(const TXmlNode& inspector) {
  TAspectPairGrid pairs{};
  for (const TXmlNode& node : inspector.Nodes()) {
    const int radix =
        ReadDocName(node, QStringLiteral("Radix"), PlanetNames, QStringLiteral("Sun"), 0);
    const int transit =
        ReadDocName(node, QStringLiteral("Transit"), PlanetNames, QStringLiteral("Sun"), 0);
    // An unknown name reads as 0 and fails the lower bound. The test also keeps both indices
    // inside the 14 by 14 grid. A pair listed twice just sets its flag again.
    if (radix >= 1 && radix <= 13 && transit >= 1 && transit <= 13)
      pairs[size_t(transit)][size_t(radix)] = true;
  }
  return pairs;
}

// ---- Colours ------------------------------------------------------------------------

#define COLOR_ELEMENT(path, name, property) \
  TChartColorElement { path, name, #property, &TGannChart::F##property, &TGannChart::Set##property }

// The macro builds the key, field and setter from one word: HighColor gives "HighColor",
// FHighColor and SetHighColor, so a new colour needs both members under matching names. The array
// size must grow with the rows, here and in the header: too many rows do not compile, while too
// few leave entries with null pointers that WriteColors would go through.
const std::array<TChartColorElement, 37> ChartColorElements = {{
    COLOR_ELEMENT("Background", "White", BackgroundColor),
    COLOR_ELEMENT("Grid", "Smoke", GridColor),
    COLOR_ELEMENT("Marker", "Cream", MarkerColor),
    COLOR_ELEMENT("Layout/Highlight", "Ghost", HighlightColor),
    COLOR_ELEMENT("Layout/Marks/High", "Pistachio", HighColor),
    COLOR_ELEMENT("Layout/Marks/Low", "Salmon", LowColor),
    COLOR_ELEMENT("Layout/Marks/Forecast", "Lemon", ForecastColor),
    COLOR_ELEMENT("Layout/Marks/Error", "Asphalt", ErrorColor),
    COLOR_ELEMENT("Protractor/Circle", "Red", ProtractorCircleColor),
    COLOR_ELEMENT("Chronometer/Circle", "Green", ChronometerCircleColor),
    COLOR_ELEMENT("Cosmogram/Zodiac/FireElement", "Red", FireElementColor),
    COLOR_ELEMENT("Cosmogram/Zodiac/EarthElement", "Green", EarthElementColor),
    COLOR_ELEMENT("Cosmogram/Zodiac/AirElement", "Plum", AirElementColor),
    COLOR_ELEMENT("Cosmogram/Zodiac/WaterElement", "Blue", WaterElementColor),
    COLOR_ELEMENT("Cosmogram/Aspects/Conjunction", "Cornflower", ConjunctionColor),
    COLOR_ELEMENT("Cosmogram/Aspects/Semisextile", "Lime", SemisextileColor),
    COLOR_ELEMENT("Cosmogram/Aspects/Semisquare", "Coral", SemisquareColor),
    COLOR_ELEMENT("Cosmogram/Aspects/Sextile", "Lime", SextileColor),
    COLOR_ELEMENT("Cosmogram/Aspects/Quadrature", "Coral", QuadratureColor),
    COLOR_ELEMENT("Cosmogram/Aspects/Trine", "Lime", TrineColor),
    COLOR_ELEMENT("Cosmogram/Aspects/Sesquisquare", "Coral", SesquisquareColor),
    COLOR_ELEMENT("Cosmogram/Aspects/Quincunx", "Lime", QuincunxColor),
    COLOR_ELEMENT("Cosmogram/Aspects/Opposition", "Coral", OppositionColor),
    COLOR_ELEMENT("Figures/Triangle", "Lime", TriangleColor),
    COLOR_ELEMENT("Figures/Square", "Coral", SquareColor),
    COLOR_ELEMENT("Figures/Pentagon", "Cornflower", PentagonColor),
    COLOR_ELEMENT("Figures/Hexagon", "Cyan", HexagonColor),
    COLOR_ELEMENT("Figures/Septagon", "Lavender", SeptagonColor),
    COLOR_ELEMENT("Figures/Octagon", "Heliotrope", OctagonColor),
    COLOR_ELEMENT("Figures/Nonagon", "Carrot", NonagonColor),
    COLOR_ELEMENT("Figures/Decagon", "Sunny", DecagonColor),
    COLOR_ELEMENT("Figures/Hendecagon", "Camel", HendecagonColor),
    COLOR_ELEMENT("Figures/Dodecagon", "Asphalt", DodecagonColor),
    COLOR_ELEMENT("Figures/Vectors", "Gray", VectorsColor),
    COLOR_ELEMENT("Figures/Vortex/BullTrend", "Emerald", VortexBullTrendColor),
    COLOR_ELEMENT("Figures/Vortex/BearTrend", "Rose", VortexBearTrendColor),
    COLOR_ELEMENT("Figures/Vortex/Axes", "Asphalt", VortexAxesColor),
}};

#undef COLOR_ELEMENT

// Has one row for each group that a path in ChartColorElements passes through, with an outer group
// ahead of its inner ones. A colour added under a new group needs a row here as well.
const std::array<TChartColorGroup, 9> ChartColorGroups = {{
    {"Layout", "LayoutColors"},
    {"Layout/Marks", "MarksColors"},
    {"Protractor", "ProtractorColors"},
    {"Chronometer", "ChronometerColors"},
    {"Cosmogram", "CosmogramColors"},
    {"Cosmogram/Zodiac", "ZodiacColors"},
    {"Cosmogram/Aspects", "AspectsColors"},
    {"Figures", "FiguresColors"},
    {"Figures/Vortex", "VortexColors"},
}};

namespace {

// The group element holding the last part of path, and that last part.
TXmlNode ColorParent(const TXmlNode& colors, const QString& path, QString& leaf) {
  // "Layout/Marks/High" gives the leaf "High" and a walk through Layout and Marks, each of which
  // must exist. "Grid" has no groups, so the result is colors itself. Splitting yields at least
  // one part, so takeLast has something to take.
  QStringList parts = path.split(u'/');
  leaf = parts.takeLast();
  TXmlNode node = colors;
  for (const QString& group : parts) node = node.RequiredNode(group);
  return node;
}

}  // namespace

TXmlNode ColorGroupNode(const TXmlNode& colors, const QString& path) {
  QString leaf;
  // Only the last part may be absent: for "Layout/Marks" a missing Layout throws, but a missing
  // Marks gives a null node.
  return ColorParent(colors, path, leaf).FindNode(leaf);
}

void WriteColors(TXmlNode colors, const TGannChart& chart) {
  for (const TChartColorElement& e : ChartColorElements) {
    QString leaf;
    // Groups are looked up and not created, so colors must already hold them. A missing one throws
    // part of the way through, with the earlier colours already written.
    TXmlNode parent = ColorParent(colors, QString::fromUtf8(e.Path), leaf);
    WriteDocColor(parent, leaf, chart.*e.Field);
  }
}

TColor ReadColor(const TXmlNode& colors, const TChartColorElement& element) {
  // Takes the same walk as WriteColors, so both use the same element for a colour. The chart is
  // not changed here; the caller can pass the result to element.Setter.
  QString leaf;
  const TXmlNode parent = ColorParent(colors, QString::fromUtf8(element.Path), leaf);
  return ReadDocColor(parent, leaf, QString::fromUtf8(element.Default));
}

// ---- Drawings -----------------------------------------------------------------------

QString DrawingElementName(const TSegment& d) {
  // dynamic_cast also accepts classes derived from the one it names, so a new shape that derives
  // from one tested here must be tested before it. Its name also needs a branch in ReadDrawings,
  // or it is saved and then dropped on loading.
  if (dynamic_cast<const TLabelObject*>(&d)) return QStringLiteral("Label");
  if (dynamic_cast<const TArrowObject*>(&d)) return QStringLiteral("Arrow");
  if (dynamic_cast<const TDoubleArrowObject*>(&d)) return QStringLiteral("DoubleArrow");
  if (dynamic_cast<const TTriangleObject*>(&d)) return QStringLiteral("Triangle");
  if (dynamic_cast<const TRectangleObject*>(&d)) return QStringLiteral("Rectangle");
  if (dynamic_cast<const TEllipseObject*>(&d)) return QStringLiteral("Ellipse");
  // The fallback for every other segment: such an object is saved as a line and comes back as a
  // TLineObject.
  return QStringLiteral("Line");
}

void WriteDrawings(TXmlNode drawings, const TDrawings& list) {
  drawings.DeleteChildNodes();
  for (const auto& d : list) {
    // Empty pointers in the list are passed over and leave no element behind.
    if (!d) continue;
    TXmlNode node = drawings.NodeNew(DrawingElementName(*d));
    // A label is placed by one point, so only From is stored, under the name Position; the other
    // drawings need both ends.
    if (const auto* label = dynamic_cast<const TLabelObject*>(d.get())) {
      WriteDocText(node, QStringLiteral("Text"), label->Text);
      WritePoint(node, QStringLiteral("Position"), label->From);
    } else {
      WritePoint(node, QStringLiteral("From"), d->From);
      WritePoint(node, QStringLiteral("To"), d->To);
    }
  }
}

namespace {

// Builds any of the two-point drawings. The flags passed on mark the shape as not selected and as
// completed, so it does not load as one still being drawn.
template <typename T>
std::unique_ptr<TSegment> Shape(const TXmlNode& node) {
  // Reading the points into locals fixes the order, which C++ leaves open for function arguments:
  // when both elements are missing, the error is about To.
  const TPoint to = ReadPoint(node, QStringLiteral("To"));
  const TPoint from = ReadPoint(node, QStringLiteral("From"));
  return std::make_unique<T>(from, to, false, true);
}

}  // namespace

TDrawings ReadDrawings(const TXmlNode& drawings) {
  TDrawings list;
  for (const TXmlNode& node : drawings.Nodes()) {
    // Names are compared exactly, case included, and must match those DrawingElementName gives.
    const QString name = node.Name();
    std::unique_ptr<TSegment> d;
    if (name == QLatin1String("Line")) d = Shape<TLineObject>(node);
    else if (name == QLatin1String("Arrow")) d = Shape<TArrowObject>(node);
    else if (name == QLatin1String("DoubleArrow")) d = Shape<TDoubleArrowObject>(node);
    else if (name == QLatin1String("Triangle")) d = Shape<TTriangleObject>(node);
    else if (name == QLatin1String("Rectangle")) d = Shape<TRectangleObject>(node);
    else if (name == QLatin1String("Ellipse")) d = Shape<TEllipseObject>(node);
    else if (name == QLatin1String("Label"))
      d = std::make_unique<TLabelObject>(ReadDocText(node, QStringLiteral("Text"), QString()),
                                         ReadPoint(node, QStringLiteral("Position")), false);
    // An unknown name leaves d empty and is skipped, while the others keep their document order. A
    // missing point throws out of the loop instead, and the drawings read so far are freed with
    // the list.
    if (d) list.push_back(std::move(d));
  }
  return list;
}
