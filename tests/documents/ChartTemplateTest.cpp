/*
 * Checks the document a new chart starts from and the defaults used when a loaded one leaves
 * something out. The template is compared byte for byte with a stored file, then searched for its
 * dates and matched against the colour table. TChartDefaults is tested apart, because its values
 * differ from the template's in places. The tests take their day from FifthOfMarch, whose time of
 * day shows up any place where the date is not cut to midnight.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "documents/ChartSections.h"
#include "documents/ChartTemplate.h"
#include "documents/ChartValues.h"

namespace {

// 5 March 2024, 13:45: the time of day must not show in the template.
TDateTime FifthOfMarch() {
  // EXPECT is used because ASSERT can't stand in a function that returns a value. The added part
  // is 825 minutes of 1440.
  TDateTime v = 0;
  EXPECT_TRUE(TryEncodeDate(2024, 3, 5, v));
  return v + (13 * 60 + 45) / 1440.0;
}

QByteArray Golden() {
  // Opened without text mode, so line ends are not translated and the comparison stays one of
  // bytes. A file that can't be opened gives an empty array, which the caller's ASSERT_FALSE stops
  // on.
  QFile file(QStringLiteral(QT_TESTCASE_SOURCEDIR "/data/Template-05.03.2024.chr"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
  return file.readAll();
}

TEST(ChartTemplate, MatchesTheGoldenFile) {
  const QByteArray golden = Golden();
  ASSERT_FALSE(golden.isEmpty());
  EXPECT_EQ(ChartTemplateText(FifthOfMarch()).toUtf8(), golden);

  // What a new chart writes to disk is the same bytes.
  TXmlDocument doc;
  // This second route parses the template and writes it again, so it also fails if the XML writer
  // lays anything out differently.
  LoadChartTemplate(doc, FifthOfMarch());
  EXPECT_EQ(doc.WriteToBytes(), golden);
}

TEST(ChartTemplate, TodayIsFilledInEverywhere) {
  TXmlDocument doc;
  LoadChartTemplate(doc, FifthOfMarch());
  const TXmlNode chart = doc.Root();
  struct Case {
    const char* path;
    const char* attribute;
    const char* text;
  };
  // Paths start below the root. The rows with a time expect 00:00 although the input is 13:45.
  const Case cases[] = {
      {"Layout/Date", "Value", "05.03.2024"},
      {"Layout/Time", "Value", "05.03.2024 00:00"},
      {"Cosmogram/MoonPhases", "Date", "05.03.2024"},
      {"Cosmogram/Cycles/Tetragram", "Date", "05.03.2024"},
      {"Cosmogram/Cycles/Hexagram", "Date", "05.03.2024"},
      {"Cosmogram/Radix/Date", "Value", "05.03.2024"},
      {"Cosmogram/Transit/Date", "Value", "05.03.2024"},
      {"Figures/Vortex", "Date", "05.03.2024"},
      {"Figures/Vortex", "Time", "05.03.2024 00:00"},
  };
  for (const Case& c : cases) {
    TXmlNode node = chart;
    for (const QString& part : QString::fromUtf8(c.path).split(u'/')) node = node.FindNode(part);
    EXPECT_EQ(node.ReadAttributeString(c.attribute), c.text) << c.path;
  }

  // Another day, another year: nothing of 2024 is left.
  TDateTime other = 0;
  ASSERT_TRUE(TryEncodeDate(1999, 12, 31, other));
  const QString text = ChartTemplateText(other);
  EXPECT_FALSE(text.contains("2024"));
  // A "%1" left in the text would be a place where the date was not filled in.
  EXPECT_FALSE(text.contains("%1"));
  // Counts the whole text, which holds the date once more than the nine rows above. Adding or
  // removing a dated attribute changes this number.
  EXPECT_EQ(text.count("31.12.1999"), 10);
}

TEST(ChartTemplate, ColourTableAgreesWithTheTemplate) {
  TXmlDocument doc;
  LoadChartTemplate(doc, FifthOfMarch());
  const TXmlNode colors = doc.Root().FindNode("Colors");
  // Checks three things for each element: its template name is in the palette, that name is the
  // table's default, and the colour maps back to the same name. The last would fail if an earlier
  // palette entry had the same colour.
  for (const TChartColorElement& e : ChartColorElements) {
    const TColor colour = ReadColor(colors, e);
    EXPECT_NE(colour, 0u) << e.Path << ": not a palette name";
    EXPECT_EQ(colour, ColorByName(e.Default)) << e.Path;
    EXPECT_EQ(DocColor(colour), e.Default) << e.Path;
  }
  // Groups are stored collapsed in a new chart.
  for (const TChartColorGroup& g : ChartColorGroups)
    EXPECT_EQ(ColorGroupNode(colors, g.Path).ReadAttributeString("Expanded"), "No") << g.Path;
  // The new-chart colours are the template's, not the chart constructor's.
  EXPECT_EQ(ColorGroupNode(colors, "Figures/Octagon").Value(), "Heliotrope");
  EXPECT_EQ(ColorGroupNode(colors, "Figures/Decagon").Value(), "Sunny");
}

TEST(ChartTemplate, ReaderDefaults) {
  const TChartDefaults defaults(FifthOfMarch());
  struct Case {
    const char* path;
    const char* attribute;
    const char* text;
  };
  // Here the path begins with the root's name, and an empty attribute asks for the element's own
  // text. The first block must not be brought into line with the template: a missing time reads
  // with seconds, "00:00:00", where the template writes "00:00", and a missing Pentagon flag means
  // Yes.
  const Case cases[] = {
      // Differing from the template.
      {"Chart/Layout/Date", "Expanded", "No"},
      {"Chart/Layout/Time", "Value", "05.03.2024 00:00:00"},
      {"Chart/Layout/Time/Session", "EndTime", "17:00:00"},
      {"Chart/Chronometer/Session", "StartTime", "09:00:00"},
      {"Chart/Layout/Holidays", "Visible", "Yes"},
      {"Chart/Layout/Holidays/Values/Holiday", "Value", "01.01"},
      {"Chart/Layout/Marks/Cell", "Mark", "Empty"},
      {"Chart/Cosmogram/Transit/Time", "Value", "00:00:00"},
      {"Chart/Cosmogram/Radix/Price/Value", "", ""},
      {"Chart/Cosmogram/Inspector/Cell", "Transit", "Sun"},
      {"Chart/Figures", "Expanded", "No"},
      {"Chart/Figures/Pentagon", "Visible", "Yes"},
      {"Chart/Figures/Vectors/Values/Anything", "Value", "0"},
      {"Chart/Figures/Vortex", "Time", "05.03.2024 00:00:00"},
      {"Chart/Colors", "Expanded", "No"},
      {"Chart/Drawings/Arrow/To", "y", "0"},
      {"Chart/Drawings/Label", "Text", ""},
      // The template's own value, names without regard to case.
      {"Chart", "Zoom", "100"},
      {"Chart/Layout", "Expanded", "Yes"},
      {"chart/cosmogram/aspects/conjunction", "orb", "5"},
      {"Chart/Cosmogram/Aspects/Trine", "Style", "Bold line"},
      {"Chart/Layout/Date", "Value", "05.03.2024"},
      {"Chart/Figures/Hexagon", "Visible", "No"},
      {"Chart/Colors/Layout/Marks/High", "", "Pistachio"},
      {"Chart/Cosmogram/Transit/Planets", "Expanded", "Yes"},
      // Not in the format.
      {"Chart/Nothing", "Value", ""},
      {"Other/Layout", "Expanded", ""},
      {"Chart/Layout", "Missing", ""},
  };
  // A path or attribute that the format doesn't know gives an empty text and no error.
  for (const Case& c : cases)
    EXPECT_EQ(defaults.Text(c.path, c.attribute), c.text) << c.path << " " << c.attribute;
}

}  // namespace
