/*
 * Checks how chart sections are stored in the XML document and how their readers treat
 * hand-written input. The round trips share one path: the fixture fills Doc from the template, a
 * Write function changes a node found by Node, and Reread serialises Doc and parses the bytes into
 * Read, where the matching Read function is compared with the input. The tolerance checks load
 * small XML strings into a local document instead, to show which faults are skipped, which take a
 * default and which throw EXmlError. A write must therefore come before Reread, which sees Doc as
 * it is at that moment.
 */
#include <gtest/gtest.h>

#include <climits>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"
#include "documents/ChartSections.h"
#include "documents/ChartTemplate.h"
#include "documents/ChartValues.h"

namespace {

// A document made from the template, as a save starts it, and its written bytes read
// back, as the next load sees them.
class ChartDocument : public ::testing::Test {
 protected:
  // Loads the template so that the paths the tests write to, such as Layout/Marks, already exist.
  // A failed ASSERT here also keeps the test body from running.
  void SetUp() override {
    TDateTime today = 0;
    ASSERT_TRUE(TryEncodeDate(2024, 3, 5, today));
    LoadChartTemplate(Doc, today);
  }
  // Steps down one child per path part, starting below the root, so the root's own name is not in
  // the path. The node is a handle into Doc: what is written through it shows up in
  // Doc.WriteToBytes.
  TXmlNode Node(const QString& path) {
    TXmlNode node = Doc.Root();
    for (const QString& part : path.split(u'/')) node = node.RequiredNode(part);
    return node;
  }
  // The returned node belongs to Read, a member, so it stays usable after the call. A failed load
  // is only recorded by EXPECT, and the walk goes on.
  TXmlNode Reread(const QString& path) {
    QString error;
    EXPECT_TRUE(Read.LoadFromBytes(Doc.WriteToBytes(), &error)) << error.toStdString();
    TXmlNode node = Read.Root();
    for (const QString& part : path.split(u'/')) node = node.RequiredNode(part);
    return node;
  }
  TXmlDocument Doc;
  TXmlDocument Read;
};

// Coordinates change sign on the way to the file: From (120, -35) is stored as x="-120" y="35",
// and 0 stays "0". Selected and Completed are not stored. The reader sets Completed and leaves
// Selected off, although both drawings were selected when written.
TEST_F(ChartDocument, LineAndLabelRoundTrip) {
  TDrawings drawings;
  drawings.push_back(std::make_unique<TLineObject>(TPoint{120, -35}, TPoint{0, 40}, true, true));
  drawings.push_back(std::make_unique<TLabelObject>("a < b && c > \"d\"", TPoint{-7, 9}, true));
  WriteDrawings(Node("Drawings"), drawings);

  const QByteArray bytes = Doc.WriteToBytes();
  // Compares raw bytes, so tabs, CRLF line ends, attribute order and the escaping of quotes and
  // angle brackets are all part of the format.
  EXPECT_TRUE(bytes.contains("\t<Drawings>\r\n"
                             "\t\t<Line>\r\n"
                             "\t\t\t<From x=\"-120\" y=\"35\"/>\r\n"
                             "\t\t\t<To x=\"0\" y=\"-40\"/>\r\n"
                             "\t\t</Line>\r\n"
                             "\t\t<Label Text=\"a &lt; b &amp;&amp; c &gt; &quot;d&quot;\">\r\n"
                             "\t\t\t<Position x=\"7\" y=\"-9\"/>\r\n"
                             "\t\t</Label>\r\n"
                             "\t</Drawings>\r\n"));

  const TDrawings read = ReadDrawings(Reread("Drawings"));
  ASSERT_EQ(read.size(), 2u);
  const auto* line = dynamic_cast<const TLineObject*>(read[0].get());
  ASSERT_NE(line, nullptr);
  // The second change of sign, in the reader, brings back the point that was put in.
  EXPECT_EQ(line->From, (TPoint{120, -35}));
  EXPECT_EQ(line->To, (TPoint{0, 40}));
  EXPECT_TRUE(line->Completed);
  EXPECT_FALSE(line->Selected);
  const auto* label = dynamic_cast<const TLabelObject*>(read[1].get());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->Text, "a < b && c > \"d\"");
  EXPECT_EQ(label->From, (TPoint{-7, 9}));
  EXPECT_FALSE(label->Selected);
}

// The element name is all that tells one kind from another in the file, so comparing
// DrawingElementName shows that each object came back as its own class and in its old place.
TEST_F(ChartDocument, EveryDrawingKindKeepsItsKindAndOrder) {
  TDrawings drawings;
  drawings.push_back(std::make_unique<TEllipseObject>(TPoint{1, 2}, TPoint{3, 4}, false, true));
  drawings.push_back(std::make_unique<TArrowObject>(TPoint{5, 6}, TPoint{7, 8}, false, true));
  drawings.push_back(std::make_unique<TDoubleArrowObject>(TPoint{0, 0}, TPoint{-1, -1}, false, true));
  // INT_MAX and -INT_MAX are the widest coordinates that survive both changes of sign without
  // loss.
  drawings.push_back(std::make_unique<TTriangleObject>(TPoint{-INT_MAX, INT_MAX}, TPoint{9, 9}, false, true));
  drawings.push_back(std::make_unique<TRectangleObject>(TPoint{10, 11}, TPoint{12, 13}, false, true));
  drawings.push_back(std::make_unique<TLineObject>(TPoint{14, 15}, TPoint{16, 17}, false, true));
  WriteDrawings(Node("Drawings"), drawings);
  const TDrawings read = ReadDrawings(Reread("Drawings"));
  ASSERT_EQ(read.size(), drawings.size());
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(DrawingElementName(*read[i]), DrawingElementName(*drawings[i])) << i;
    EXPECT_EQ(read[i]->From, drawings[i]->From) << i;
    EXPECT_EQ(read[i]->To, drawings[i]->To) << i;
  }
}

// An element whose name is no known kind is passed over without an error, and names are
// case-sensitive here. A coordinate that is absent or not a number reads as 0, so four elements
// give two drawings.
TEST(ChartDrawings, ReaderTolerance) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromString(
      "<Drawings>"
      "<line><From x=\"1\" y=\"1\"/><To/></line>"          // wrong case: skipped
      "<Circle><From/><To/></Circle>"                      // unknown: skipped
      "<Line><To x=\"abc\"/><From x=\"10\" y=\"20\"/></Line>"  // order of children is free
      "<Label><Position/></Label>"                         // no text: empty
      "</Drawings>"));
  const TDrawings read = ReadDrawings(doc.Root());
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[0]->From, (TPoint{-10, -20}));
  EXPECT_EQ(read[0]->To, (TPoint{0, 0}));
  EXPECT_EQ(dynamic_cast<const TLabelObject&>(*read[1]).Text, "");

  // A known kind must have its point elements, even if they are empty. These lack To, From and
  // Position in turn, and each makes the whole read throw instead of dropping one drawing.
  for (const char* broken : {"<Drawings><Line><From/></Line></Drawings>",
                             "<Drawings><Arrow><To/></Arrow></Drawings>",
                             "<Drawings><Label Text=\"x\"/></Drawings>"}) {
    ASSERT_TRUE(doc.LoadFromString(broken));
    EXPECT_THROW(ReadDrawings(doc.Root()), EXmlError) << broken;
  }
}

// Coordinates beyond 32 bits, or whose negation is not one, are held to ±(2^31 − 1).
TEST(ChartDrawings, CoordinatesAreHeldToTheirRange) {
  // X is the text in the file and FromX the value expected in memory, with its sign changed.
  // "-2147483648" would become 2^31, which an int can't hold, so it stops at INT_MAX. Spaces
  // around the number and a plus sign are accepted, while "1e3" is not taken as an integer and
  // gives 0.
  const struct {
    const char* X;
    int FromX;
  } cases[] = {
      {"2147483647", -INT_MAX},
      {"-2147483647", INT_MAX},
      {"-2147483648", INT_MAX},
      {"2147483648", -INT_MAX},
      {"99999999999", -INT_MAX},
      {"-99999999999", INT_MAX},
      {"99999999999999999999999", -INT_MAX},
      {" -12 ", 12},
      {"+7", -7},
      {"1e3", 0},
      {"4294967306", -INT_MAX},  // 2^32 + 10 does not wrap to 10
  };
  for (const auto& c : cases) {
    TXmlDocument doc;
    ASSERT_TRUE(doc.LoadFromString(QStringLiteral("<Drawings><Line><From x=\"%1\" y=\"5\"/><To/></Line></Drawings>")
                                       .arg(QString::fromLatin1(c.X))));
    const TDrawings read = ReadDrawings(doc.Root());
    ASSERT_EQ(read.size(), 1u) << c.X;
    // The fixed y of 5 must still give -5, so a held x does not disturb its neighbour.
    EXPECT_EQ(read[0]->From, (TPoint{c.FromX, -5})) << c.X;
  }
  // The most negative coordinate held in memory is written as one that reads back.
  TXmlDocument doc;
  TDrawings list;
  // INT_MIN has no positive counterpart in an int, so plain negation would overflow. The writer
  // stores 2147483647, which reads back as -INT_MAX, one more than the value it started from.
  list.push_back(std::make_unique<TLineObject>(TPoint{INT_MIN, 0}, TPoint{0, INT_MIN}, false, true));
  WriteDrawings(doc.CreateRoot("Drawings"), list);
  EXPECT_EQ(doc.Root().FindNode("Line").FindNode("From").ReadAttributeString("x"), "2147483647");
  const TDrawings read = ReadDrawings(doc.Root());
  EXPECT_EQ(read[0]->From, (TPoint{-INT_MAX, 0}));
  EXPECT_EQ(read[0]->To, (TPoint{0, -INT_MAX}));
}

TEST_F(ChartDocument, HolidaysRoundTripWithoutDoubles) {
  // Holidays are compared as text, not as dates: "1.1" and "01.01" are two entries, and the list
  // keeps its order without sorting.
  const TFlaggedStrings holidays = {{"01.05", true}, {"25.12", false}, {"1.1", true}, {"01.01", true}};
  WriteHolidays(Node("Layout/Holidays/Values"), holidays);
  EXPECT_EQ(Node("Layout/Holidays/Values").ReadAttributeString("Expanded"), "No");
  EXPECT_EQ(ReadHolidays(Reread("Layout/Holidays/Values")), holidays);

  TXmlDocument doc;
  // The second "01.05" adds nothing, and the first one's No stands. A missing Value becomes
  // "01.01" and a missing Visible counts as Yes. "x" is kept, since the text is not checked for
  // being a date.
  ASSERT_TRUE(doc.LoadFromString(
      "<Values><Holiday Value=\"01.05\" Visible=\"No\"/><Day Value=\"01.05\" Visible=\"Yes\"/>"
      "<Holiday Visible=\"1\"/><Holiday Value=\"x\"/></Values>"));
  const TFlaggedStrings expected = {{"01.05", false}, {"01.01", true}, {"x", true}};
  EXPECT_EQ(ReadHolidays(doc.Root()), expected);

  // Only a missing flag takes the default; one that can't be read as a boolean throws.
  ASSERT_TRUE(doc.LoadFromString("<Values><Holiday Value=\"02.02\" Visible=\"Maybe\"/></Values>"));
  EXPECT_THROW(ReadHolidays(doc.Root()), EXmlError);
}

// A holiday that begins with U+FEFF is another text than the one without it: both stay.
TEST_F(ChartDocument, AHolidayThatBeginsWithAByteOrderMarkKeepsIt) {
  // The flags differ on purpose. If the mark were lost, the two texts would be equal, the second
  // would be dropped as a double and the comparison would fail.
  const TFlaggedStrings holidays = {{QStringLiteral("\uFEFF01.05"), true}, {"01.05", false}};
  WriteHolidays(Node("Layout/Holidays/Values"), holidays);
  EXPECT_EQ(ReadHolidays(Reread("Layout/Holidays/Values")), holidays);
}

TEST_F(ChartDocument, VectorsSkipTheChartsOwnEntry) {
  const TFlaggedStrings template7 = ReadVectors(Node("Figures/Vectors/Values"));
  ASSERT_EQ(template7.size(), 7u);
  EXPECT_EQ(template7.front(), (TFlaggedString{"23.6", true}));
  EXPECT_EQ(template7.back(), (TFlaggedString{"261.8", true}));

  // The "0" entry is the chart's own and is not written. The others keep the given order, 50
  // before 30.
  WriteVectors(Node("Figures/Vectors/Values"), {{"0", true}, {"50", false}, {"30", true}});
  const TFlaggedStrings expected = {{"50", false}, {"30", true}};
  EXPECT_EQ(ReadVectors(Reread("Figures/Vectors/Values")), expected);

  // With nothing but the chart's own entry, the two vectors written before must be gone: writing
  // replaces the children and does not add to them.
  WriteVectors(Node("Figures/Vectors/Values"), {{"0", true}});
  EXPECT_EQ(Node("Figures/Vectors/Values").NodeCount(), 0);

  TXmlDocument doc;
  // Values are compared as numbers: "0,5" becomes "0.5", so the next entry is a double. The child
  // without a Value gives "0" whatever its name, and "abc" also reads as 0 and is dropped as a
  // double.
  ASSERT_TRUE(doc.LoadFromString(
      "<Values><Vector Value=\"0,5\"/><Vector Value=\"0.5\" Visible=\"No\"/><V/>"
      "<Vector Value=\"abc\"/></Values>"));
  // An equal value, also written otherwise, keeps the first entry's flag.
  const TFlaggedStrings read = {{"0.5", true}, {"0", true}};
  EXPECT_EQ(ReadVectors(doc.Root()), read);
}

// Only cells with a mark are written, three of five here. Index counts from 1 in the file and from
// 0 in memory, so cells[4] is stored as "5".
TEST_F(ChartDocument, MarksAreStoredThroughTheKindTable) {
  TCells cells(5);
  cells[0].Mark = MarkHigh;
  cells[2].Mark = MarkLow;
  cells[4].Mark = MarkError;
  WriteMarks(Node("Layout/Marks"), cells);
  const std::vector<TXmlNode> written = Node("Layout/Marks").Nodes();
  ASSERT_EQ(written.size(), 3u);
  EXPECT_EQ(written[0].ReadAttributeString("Index"), "1");
  // The table crosses the two names, and the reader crosses them back. Changing one side alone
  // would swap highs and lows in saved charts.
  EXPECT_EQ(written[0].ReadAttributeString("Mark"), "Low");  // High is stored "Low"
  EXPECT_EQ(written[1].ReadAttributeString("Mark"), "High");
  EXPECT_EQ(written[2].ReadAttributeString("Index"), "5");

  const std::vector<TCellMark> expected = {{0, MarkHigh}, {2, MarkLow}, {4, MarkError}};
  EXPECT_EQ(ReadMarks(Reread("Layout/Marks"), cells.size()), expected);

  TXmlDocument doc;
  // With five cells, Index 0 and 6 are out of range and dropped. A missing Index means the first
  // cell. A missing Mark, or "low" in the wrong case, still gives an entry, with MarkNone.
  ASSERT_TRUE(doc.LoadFromString(
      "<Marks><Cell Index=\"0\" Mark=\"Low\"/><Cell Index=\"6\" Mark=\"Low\"/>"
      "<Cell Mark=\"Forecast\"/><Cell Index=\"2\"/><Cell Index=\"3\" Mark=\"low\"/></Marks>"));
  const std::vector<TCellMark> tolerant = {{0, MarkForecast}, {1, MarkNone}, {2, MarkNone}};
  EXPECT_EQ(ReadMarks(doc.Root(), 5), tolerant);
}

// The first grid index is the transit planet and the second the radix planet. The pairs are set in
// the opposite order to show that the file follows the grid: transit 1 comes before transit 3.
TEST_F(ChartDocument, AspectPairsInTransitThenRadixOrder) {
  TAspectPairGrid pairs{};
  pairs[3][1] = true;   // Transit Moon, Radix Sun
  pairs[1][13] = true;  // Transit Sun, Radix Eris
  WriteInspector(Node("Cosmogram/Inspector"), pairs);
  const std::vector<TXmlNode> cells = Node("Cosmogram/Inspector").Nodes();
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0].ReadAttributeString("Transit"), "Sun");
  EXPECT_EQ(cells[0].ReadAttributeString("Radix"), "Eris");
  EXPECT_EQ(cells[1].AttributeNames(), QStringList({"Radix", "Transit"}));
  EXPECT_EQ(ReadInspector(Reread("Cosmogram/Inspector")), pairs);

  TXmlDocument doc;
  // Quote and Summary are no radix planets of the grid, and "mars" fails on its case, so those
  // three children are skipped. The element name is not looked at, which lets X count.
  ASSERT_TRUE(doc.LoadFromString(
      "<Inspector><Cell Radix=\"Quote\" Transit=\"Moon\"/><Cell Radix=\"Summary\"/>"
      "<X Transit=\"Mars\"/><Cell Radix=\"Pluto\" Transit=\"mars\"/></Inspector>"));
  TAspectPairGrid expected{};
  expected[6][1] = true;  // the child with Transit Mars, Radix defaulting to Sun
  EXPECT_EQ(ReadInspector(doc.Root()), expected);
}

// Each planet is an attribute of its own, with Sun, index 1, first. Slot 0 stands for no planet in
// the file, so the comparison starts at 1.
TEST_F(ChartDocument, IncludeSets) {
  TPlanetSet planets{};
  planets.fill(true);
  planets[3] = false;
  planets[13] = false;
  TXmlNode include = Node("Cosmogram/Aspects/Trine/Include");
  WriteInclude(include, planets);
  EXPECT_EQ(include.ReadAttributeString("Moon"), "No");
  EXPECT_EQ(include.AttributeNames().first(), "Sun");
  const TPlanetSet read = ReadInclude(Reread("Cosmogram/Aspects/Trine/Include"));
  for (int i = 1; i <= 13; ++i) EXPECT_EQ(read[size_t(i)], planets[size_t(i)]) << i;

  TXmlDocument doc;
  // Only an explicit no excludes a planet: Moon, present but empty, and Eris, missing, both read
  // as included.
  ASSERT_TRUE(doc.LoadFromString("<Include Sun=\"0\" Moon=\"\"/>"));
  const TPlanetSet partial = ReadInclude(doc.Root());
  EXPECT_FALSE(partial[1]);
  EXPECT_TRUE(partial[3]);
  EXPECT_TRUE(partial[13]);
  ASSERT_TRUE(doc.LoadFromString("<Include Mars=\"perhaps\"/>"));
  EXPECT_THROW(ReadInclude(doc.Root()), EXmlError);
}

// Colours are stored by palette name, so one outside the palette can't survive and comes back as
// Black. The loop runs over the whole table, which brings a newly added element under this check.
TEST_F(ChartDocument, ColoursByPaletteName) {
  TGannChart chart;
  chart.FGridColor = 0xFF123457u;  // outside the palette
  chart.FOctagonColor = ColorByName("Mauve");
  WriteColors(Node("Colors"), chart);
  const TXmlNode colors = Reread("Colors");
  for (const TChartColorElement& e : ChartColorElements) {
    // Names read back as opaque colours, so the alpha bits are set on the chart's value before
    // comparing.
    const TColor expected = e.Field == &TGannChart::FGridColor ? ColorByName("Black")
                                                               : (chart.*e.Field) | 0xFF000000u;
    EXPECT_EQ(ReadColor(colors, e), expected) << e.Path;
  }
  // A group node can hold a colour as its own text besides having child elements.
  EXPECT_EQ(ColorGroupNode(colors, "Figures/Octagon").Value(), "Mauve");

  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromString(
      "<Colors><Background>white</Background><Marker></Marker>"
      "<Layout><Marks><Low>Plum</Low></Marks></Layout></Colors>"));
  // Returns a copy of the table entry for a path. An unknown path is recorded as a failure, and
  // the first entry is returned only because the lambda must return something.
  auto element = [](const char* path) {
    for (const TChartColorElement& e : ChartColorElements)
      if (QString::fromUtf8(e.Path) == path) return e;
    ADD_FAILURE() << path;
    return ChartColorElements[0];
  };
  // A name that is present but unknown, by case or by being empty, gives 0. A missing element
  // takes its default instead, as Grid does with Smoke.
  EXPECT_EQ(ReadColor(doc.Root(), element("Background")), 0u);
  EXPECT_EQ(ReadColor(doc.Root(), element("Marker")), 0u);
  EXPECT_EQ(ReadColor(doc.Root(), element("Grid")), ColorByName("Smoke"));
  EXPECT_EQ(ReadColor(doc.Root(), element("Layout/Marks/Low")), ColorByName("Plum"));
  EXPECT_EQ(ReadColor(doc.Root(), element("Layout/Highlight")), ColorByName("Ghost"));
  // The default covers the colour element alone: when the group above it, here Protractor or
  // Figures, is missing, the read throws.
  EXPECT_THROW(ReadColor(doc.Root(), element("Protractor/Circle")), EXmlError);
  EXPECT_THROW(ReadColor(doc.Root(), element("Figures/Vortex/Axes")), EXmlError);
}

}  // namespace
