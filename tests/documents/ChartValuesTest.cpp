/*
 * Checks the conversions between document text and chart values, in both directions. Doc functions
 * write a value as text, DocTo functions parse it, and ReadDoc functions fetch an attribute or
 * element first and put in a default when it is missing. Bad text is treated by type: booleans
 * throw EXmlError, numbers and names fall back to a value, colours become 0 and dates become the
 * current minute.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/ChartRecords.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "tests/ScopedClock.h"
#include "documents/ChartValues.h"
#include "documents/DisplayNames.h"

namespace {

// Midnight of the given day, so tests can add a time as a fraction.
TDateTime Date(int y, int m, int d) {
  TDateTime v = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, v));
  return v;
}

TEST(ChartValues, Booleans) {
  struct Case {
    const char* text;
    bool value;
  };
  // Besides yes and no in any case, a number is accepted and is true unless it is zero, with a
  // point or a comma as the decimal sign.
  const Case accepted[] = {
      {"Yes", true}, {"yes", true}, {"YES", true}, {"No", false}, {"nO", false},
      {"1", true},   {"0", false},  {"-3", true},  {"0.0", false}, {"2,5", true},
  };
  for (const Case& c : accepted) EXPECT_EQ(DocToBool(c.text), c.value) << c.text;
  // Not a number and infinity are refused, and so is a trailing space: the text is not trimmed.
  for (const char* text : {"", "True", "Y", "maybe", "nan", "inf", "Yes "})
    EXPECT_THROW(DocToBool(text), EXmlError) << text;
  EXPECT_EQ(DocBool(true), "Yes");
  EXPECT_EQ(DocBool(false), "No");
}

TEST(ChartValues, AttributesTakeTheDefaultTextWhenMissingOrEmpty) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromString(
      "<E Empty=\"\" One=\"1\" Bad=\"Ja\" Size=\"12x\" Price=\"1,5\" Word=\"abc\" "
      "View=\"square of 9\" Date=\"05-03-2024\"/>"));
  const TXmlNode e = doc.Root();
  EXPECT_TRUE(ReadDocBool(e, "Missing", "Yes"));
  EXPECT_FALSE(ReadDocBool(e, "Empty", "No"));
  EXPECT_TRUE(ReadDocBool(e, "One", "No"));
  EXPECT_THROW(ReadDocBool(e, "Bad", "Yes"), EXmlError);
  // A default text goes through the same conversion, so a bad default fails too.
  EXPECT_THROW(ReadDocBool(e, "Missing", "Maybe"), EXmlError);

  // "12x" is no integer, so the default 10 is used. A real behaves otherwise: "abc" below gives 0
  // and not its default of 1.
  EXPECT_EQ(ReadDocInt(e, "Size", 10), 10);
  EXPECT_EQ(ReadDocInt(e, "One", 10), 1);
  EXPECT_EQ(ReadDocInt(e, "Empty", 100), 100);

  EXPECT_EQ(ReadDocReal(e, "Price", "1"), 1.5L);
  EXPECT_EQ(ReadDocReal(e, "Word", "1"), 0.0L);
  EXPECT_EQ(ReadDocReal(e, "Missing", "1"), 1.0L);

  // The default name is for a missing attribute only. A name that is present but unknown gives the
  // fallback index, 0 unless a last argument such as -1 is passed.
  EXPECT_EQ(ReadDocName(e, "View", ViewNames, "Square of 9"), 0);  // case-sensitive
  EXPECT_EQ(ReadDocName(e, "Missing", ViewNames, "Square of 9"), 4);
  EXPECT_EQ(ReadDocName(e, "Word", PlanetNames, "Sun", -1), -1);

  EXPECT_EQ(DocDate(ReadDocDateTime(e, "Date", "01.01.2000")), "05.03.2024");
  EXPECT_EQ(DocDate(ReadDocDateTime(e, "Missing", "01.01.2000")), "01.01.2000");
}

TEST(ChartValues, UnreadableDateGivesTheCurrentMinute) {
  TScopedClock clock(45296.5 + 42.0 / 86400);
  // Taking the minute before and after makes the check hold even if the minute changes during the
  // read.
  const TDateTime before = NowToMinute();
  const TDateTime read = DocToDateTime("not a date");
  const TDateTime after = NowToMinute();
  EXPECT_GE(read, before);
  EXPECT_LE(read, after);
}

TEST(ChartValues, DatesAndTimes) {
  const TDateTime d = Date(2024, 3, 5);
  // With 31 seconds, rounding would give 09:08. The expected 09:07 shows that seconds are cut off.
  const TDateTime t = d + (9 * 60 + 7) / 1440.0 + 31 / 86400.0;  // 09:07:31
  EXPECT_EQ(DocDate(t), "05.03.2024");
  EXPECT_EQ(DocDateTime(t), "05.03.2024 09:07");
  EXPECT_EQ(DocTime(t), "09:07");
  EXPECT_EQ(DocToday(t), "05.03.2024");
  // In a negative date the fraction still counts forward from midnight: -1 is the day before
  // 30.12.1899, and .25 is 06:00.
  EXPECT_EQ(DocDateTime(-1.25), "29.12.1899 06:00");

  // Written forms read back to the minute.
  EXPECT_EQ(DocToDateTime(DocDateTime(t)), d + (9 * 60 + 7) / 1440.0);
  EXPECT_EQ(DocDate(DocToDateTime("05.03.2024 00:00:00")), "05.03.2024");
  EXPECT_EQ(DocTime(DocToDateTime("17:00:00")), "17:00");
  EXPECT_EQ(DocTime(DocToDateTime("09:00")), "09:00");
}

// An index outside the table is written as "None", whether negative or too large. Reading "None"
// finds no entry and gives the fallback, so passing -1 keeps "no choice" apart from the first
// name.
TEST(ChartValues, NamesAndNone) {
  EXPECT_EQ(DocName(ViewNames, asSquareOf9), "Square of 9");
  EXPECT_EQ(DocName(ViewNames, 11), "None");
  EXPECT_EQ(DocName(ViewNames, -1), "None");
  EXPECT_EQ(DocName(PlanetNames, 255), "None");  // a cycle without ruler
  EXPECT_EQ(DocToName(PlanetNames, "None", -1), -1);
  EXPECT_EQ(DocToName(QuotePriceNames, "MedianPrice"), 2);
  // The stored name has no space, so the spaced form does not match and gives the fallback.
  EXPECT_EQ(DocToName(QuotePriceNames, "Median Price", 0), 0);
}

TEST(ChartValues, Colours) {
  EXPECT_EQ(DocColor(0x00FFFFFFu), "White");  // alpha is ignored
  EXPECT_EQ(DocColor(0xFF123457u), "Black");
  // Reading always gives an opaque colour for a known name, so 0 can mark an unknown one without
  // clashing with black.
  EXPECT_EQ(DocToColor("White"), 0xFFFFFFFFu);
  EXPECT_EQ(DocToColor("white"), 0u);

  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromString("<Colors><Grid>Smoke</Grid><Marker></Marker></Colors>"));
  const TXmlNode colors = doc.Root();
  // The element is found without regard to case, while the colour name inside it must match
  // exactly.
  EXPECT_EQ(ReadDocColor(colors, "grid", "White"), ColorByName("Smoke"));
  EXPECT_EQ(ReadDocColor(colors, "Background", "White"), ColorByName("White"));
  EXPECT_EQ(ReadDocColor(colors, "Marker", "Cream"), 0u);  // present but empty

  TXmlNode root = doc.Root();
  // root and colors are handles to the same node, so the change made through one is seen through
  // the other.
  WriteDocColor(root, "Grid", 0xFF123457u);
  EXPECT_EQ(colors.ReadString("Grid"), "Black");
}

// A Real is written as the decimal its row shows, also for a value of more than 15 digits
// next to a half of its fifteenth, so that the document holds what the row showed and a
// second save writes the same text.
TEST(ChartValues, ARealIsWrittenAsTheDecimalItsRowShows) {
  // These have sixteen digits and fifteen are kept. The final 5 is dropped and not rounded up, so
  // 1234567890123445 ends in 440.
  EXPECT_EQ(DocReal(DocToReal("2.000000000000005")), "2");
  EXPECT_EQ(DocReal(DocToReal("-2.000000000000005")), "-2");
  EXPECT_EQ(DocReal(DocToReal("1234567890123445")), "1234567890123440");
  const TFormatSettings fs = DefaultLocaleFormatSettings();
  for (const char* text : {"2.000000000000005", "0.3000000000000005", "0.1000000000000005",
                           "-7.000000000000005", "1.000000000000005E-15", "1234567890123445",
                           "1234567890123455", "999999999999999.5", "1.0000000000000005"}) {
    const Extended read = DocToReal(text);
    // Tries the number just below and just above as well, since a tiny step can tip the rounding
    // at a half. Using read * 2 as the target steps away from zero for negative values too.
    for (const Extended x : {read, std::nextafter(read, 0.0L), std::nextafter(read, read * 2)}) {
      const QString written = DocReal(x);
      // Both texts are parsed before comparing, so only their values must agree, not their
      // spelling.
      EXPECT_EQ(DocToReal(written), DocToReal(FloatToStr(x, fs))) << text << ": " << written.toStdString();
      EXPECT_EQ(DocReal(DocToReal(written)), written) << text;
    }
  }
}

// Element text takes no default: an empty element and one that holds a word both read as 0.
TEST(ChartValues, PriceText) {
  TXmlDocument doc;
  ASSERT_TRUE(doc.LoadFromString("<P><Value>12,5</Value><Empty/><Word>x</Word></P>"));
  EXPECT_EQ(ReadDocRealText(doc.Root().FindNode("Value")), 12.5L);
  EXPECT_EQ(ReadDocRealText(doc.Root().FindNode("Empty")), 0.0L);
  EXPECT_EQ(ReadDocRealText(doc.Root().FindNode("Word")), 0.0L);
}

}  // namespace
