/*
 * Pins the exact texts that the number, argument and date formatting functions return, for
 * ordinary patterns and at the edges where rounding, sections or ranges change the result. Most
 * tests walk a local table of inputs and expected texts with EXPECT checks, so one failing row is
 * reported and the remaining rows still run. Date cases build their moments through one helper and
 * share a fixture with a fixed moment and a set of English settings. Tests that need other
 * separators or names change a local copy of the settings and leave the process-wide
 * FormatSettings alone, so the tests do not depend on their order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/NumberTexts.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The parts left out default to midnight. Date and time are joined by ComposeDateTime because a
// plain sum is wrong for days before 30 December 1899: day -1 at 06:00 is written -1.25, while -1
// + 0.25 = -0.75 would mean 18:00 on the 30th. An impossible date or time fails the calling test
// but does not stop it, and the part that failed was initialised to 0.
TDateTime Moment(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  TDateTime date = 0, time = 0;
  EXPECT_TRUE(TryEncodeDate(y, mo, d, date));
  EXPECT_TRUE(TryEncodeTime(h, mi, s, ms, time));
  return ComposeDateTime(date, time);
}

// The value is an Extended, so a table must write fractions with the L suffix to test the nearest
// Extended. Without it the literal is rounded to a double first, which can move a value across a
// tie. Failure messages print the value as a double, so they may not show which side of a tie it
// was on.
struct FloatCase {
  const char* pattern;
  Extended value;
  const char* expected;
};

// ---- FormatFloat ----

TEST(FormatFloat, PatternsOfTheProgram) {
  // Sections are positive;negative;zero. With the middle one empty, a negative number uses the
  // first section with a minus in front. The choice of the zero section depends on the rounded
  // number: -0.004 becomes 0.00 at two places and so shows as a bare 0, with neither decimals nor
  // sign. With 0.## the optional places drop trailing zeros after rounding, so 359.999 becomes
  // 360.00 and shows as 360.
  const FloatCase cases[] = {
      // quotes with the default ticker pattern
      {"0.00;;0", 1.5L, "1.50"},
      {"0.00;;0", -1.5L, "-1.50"},
      {"0.00;;0", 0, "0"},
      {"0.00;;0", 2, "2.00"},
      {"0.00;;0", 0.001L, "0"},     // rounds to zero: zero section
      {"0.00;;0", -0.004L, "0"},
      {"0.00;;0", 1, "1.00"},       // the sample number of the market menu
      {"0.0000;;0", 1.23456L, "1.2346"},
      {"0;;0", 2.5L, "3"},          // half away from zero, not to even
      {"0;;0", -2.5L, "-3"},
      // protractor labels
      {"0.##;;0", 12.5L, "12.5"},
      {"0.##;;0", 12, "12"},
      {"0.##;;0", 0, "0"},
      {"0.##;;0", 22.5L, "22.5"},
      {"0.##;;0", 359.999L, "360"},
      {"0.##;;0", 0.005L, "0.01"},
      {"0.##;;0", -0.004L, "0"},
      {"0.##;;0", 1.0L / 3, "0.33"},
      {"0.##;;0", -7.25L, "-7.25"},
  };
  for (const FloatCase& c : cases)
    EXPECT_EQ(FormatFloat(QString::fromLatin1(c.pattern), c.value), QString::fromUtf8(c.expected))
        << c.pattern << " " << double(c.value);
}

TEST(FormatFloat, RoundsTheDecimalTextHalfAwayFromZero) {
  // Rounding works on decimal digits, not on the binary value. 1.005L reads as 1.00500000000000000
  // to 18 digits, a half, and goes up to 1.01 even if its binary form lies slightly off. The
  // double 2.675 is about 2.67499999999999982, which 18 digits still tell from the half, so it
  // gives 2.67. A carry may add an integer digit: 99.995 becomes 100.00.
  const FloatCase cases[] = {
      {"0.00", 0.125L, "0.13"},    // exact binary tie: half up, not to even
      {"0.00", 0.375L, "0.38"},
      {"0.00", -0.125L, "-0.13"},
      {"0.00", 0.135L, "0.14"},
      {"0.00", 1.005L, "1.01"},
      {"0.00", 2.675L, "2.68"},
      // a double's value below the tie stays below it
      {"0.00", Extended(2.675), "2.67"},
      {"0", 0.5L, "1"},
      {"0", 1.5L, "2"},
      {"0.0", 9.96L, "10.0"},
      {"0.00", 99.995L, "100.00"},
      {"0.000", 0.0005L, "0.001"},
      {"0.000", 0.0004999L, "0.000"},
  };
  for (const FloatCase& c : cases)
    EXPECT_EQ(FormatFloat(QString::fromLatin1(c.pattern), c.value), QString::fromLatin1(c.expected))
        << c.pattern << " " << double(c.value);
}

TEST(FormatFloat, PlaceholdersSeparatorsAndLiterals) {
  // A # shows a digit only where the number has one, so 0 under a lone # gives an empty text,
  // while 0 pads: 42 under 00000 gives 00042. One comma turns on grouping by threes for the whole
  // integer part, padding zeros included: 1234567 gets two separators and 12 under 0,000 becomes
  // 0,012. With two sections, zero falls to the first one.
  const FloatCase cases[] = {
      {"#", 0, ""},
      {"#.##", 0.5L, ".5"},
      {"#.##", 12.5L, "12.5"},
      {"0.##", 1, "1"},
      {"00000", 42, "00042"},
      {"0.0#", 1.5L, "1.5"},
      {"0.0#", 1.125L, "1.13"},
      {"#,##0.00", 1234567.891L, "1,234,567.89"},
      {"#,##0.00", -1234.5L, "-1,234.50"},
      {"#,##0", 12, "12"},
      {"#,##0", 999, "999"},
      {"#,##0", 1000, "1,000"},
      {"0,000", 12, "0,012"},
      {"'$'0.00", 3, "$3.00"},
      {"0.00 \"USD\"", 3, "3.00 USD"},
      {"0.00 'a;b'", 3, "3.00 a;b"},    // no section break inside quotes
      {"0%", 5, "5%"},
      {"0;(0);'zero'", 5, "5"},
      {"0;(0);'zero'", -5, "(5)"},
      {"0;(0);'zero'", 0, "zero"},
      {"0;(0);'zero'", -0.2L, "zero"},
      {"0;(0)", 0, "0"},
      {"0.00;", -1.5L, "-1.50"},       // empty negative section: positive with a minus
      {"0;;", 0, "0"},
      {"0;;0;ignored", 0, "0"},
  };
  for (const FloatCase& c : cases)
    EXPECT_EQ(FormatFloat(QString::fromLatin1(c.pattern), c.value), QString::fromLatin1(c.expected))
        << c.pattern << " " << double(c.value);
}

TEST(FormatFloat, Exponents) {
  // E+ writes the sign of the exponent in both directions, E- only when it is negative, and the
  // zeros after it give the least number of exponent digits. The integer placeholders set how many
  // digits stand before the point, so 1 under 00.0E+0 becomes 10.0E-1. Rounding can push the
  // mantissa past its width, and the exponent must then follow: 9.999 rounds to 10.00 and is shown
  // as 1.00E+01.
  const FloatCase cases[] = {
      {"0.000E+00", 12345, "1.235E+04"},
      {"0.000E+00", 0.00012345L, "1.235E-04"},
      {"0.000E-00", 12345, "1.235E04"},
      {"0.0e-0", 12345, "1.2e4"},
      {"0.00E+00", 0, "0.00E+00"},
      {"0.00E+00", -9.999L, "-1.00E+01"},
      {"00.0E+0", 1, "10.0E-1"},
      {"0E+0000", 5, "5E+0000"},
  };
  for (const FloatCase& c : cases)
    EXPECT_EQ(FormatFloat(QString::fromLatin1(c.pattern), c.value), QString::fromLatin1(c.expected))
        << c.pattern << " " << double(c.value);
}

// Values that the pattern cannot lay out ignore it altogether: 1e20 under 0.00 would get no
// decimals, and infinities and NaN get fixed words. An empty pattern also means the general text.
TEST(FormatFloat, LargeAndSpecialValues) {
  EXPECT_EQ(FormatFloat("0", 123456789012345678.0L), "123456789012345678");
  EXPECT_EQ(FormatFloat("0", 1e20L), "1E20");  // beyond 18 digits: general text
  EXPECT_EQ(FormatFloat("0.00", -1e25L), "-1E25");
  EXPECT_EQ(FormatFloat("0.00", 1e-30L), "0.00");
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<Extended>::infinity()), "INF");
  EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<Extended>::infinity()), "-INF");
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<Extended>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatFloat("", 1.5L), "1.5");
  // The largest 80-bit value is about 1.1897E4932. Checking the first three characters is enough
  // to show that its digits survive; the largest double would begin with 1.7.
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<Extended>::max()).left(3), "1.1");
}

// In a pattern the point and comma are fixed marks for the decimal and thousand places, whatever
// the settings say. The settings decide just the characters written, so #,##0.00 gives 1.234,50
// here.
TEST(FormatFloat, UsesTheGivenSeparators) {
  TFormatSettings fs = DefaultLocaleFormatSettings();
  fs.DecimalSeparator = u',';
  fs.ThousandSeparator = u'.';
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5L, fs), "1.234,50");
  EXPECT_EQ(FloatToStr(1.5L, fs), "1,5");
  EXPECT_EQ(FloatToStr(1.5e-7L, fs), "1,5E-7");
}

// ---- FloatToStr ----

TEST(FloatToStr, FifteenSignificantDigitsGeneralForm) {
  // The choice between plain and exponent form is made after rounding to 15 digits.
  // 999999999999999 has 15 integer digits and stays plain, but 999999999999999.9 rounds up to a
  // sixteenth and becomes 1E15. At the small end 0.0001 is still plain and 0.00001 is not. The sum
  // of the doubles 0.1 and 0.2 differs from 0.3 beyond the fifteenth digit, so it reads 0.3.
  const struct {
    Extended value;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {0.1L, "0.1"},
      {Extended(0.1), "0.1"},
      {Extended(0.1) + Extended(0.2), "0.3"},
      {100, "100"},
      {-2.5L, "-2.5"},
      {123.456L, "123.456"},
      {1.0L / 3, "0.333333333333333"},
      {2.0L / 3, "0.666666666666667"},
      {1e20L, "1E20"},
      {-1e20L, "-1E20"},
      {1.5e-5L, "1.5E-5"},
      {0.0001L, "0.0001"},
      {0.00012L, "0.00012"},
      {0.00001L, "1E-5"},
      {1e15L, "1E15"},
      {999999999999999.0L, "999999999999999"},
      {999999999999999.9L, "1E15"},
      {123456789012345678.0L, "1.23456789012346E17"},
      {1e100L, "1E100"},
      {1.25e-300L, "1.25E-300"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStr(c.value), QString::fromLatin1(c.expected)) << double(c.value);
  EXPECT_EQ(FloatToStr(std::numeric_limits<Extended>::quiet_NaN()), "NAN");
  EXPECT_EQ(FloatToStr(-std::numeric_limits<Extended>::infinity()), "-INF");
}

// The digits of FloatToStr without ever an exponent; each text reads back as the number
// FloatToStr's text means.
TEST(FloatToPlainStr, TheSameDigitsWithoutAnExponent) {
  // Large numbers are still rounded to 15 significant digits, and the remaining integer places are
  // filled with zeros: 12345678901234567 gives the digits 123456789012346 and then 00. Small ones
  // get as many leading zeros as they need, without losing any of the 15 digits.
  const struct {
    Extended value;
    const char* expected;
  } cases[] = {
      {0, "0"},
      {-2.5L, "-2.5"},
      {1.0L / 3, "0.333333333333333"},
      {0.0001L, "0.0001"},
      {0.00001L, "0.00001"},
      {0.00002L, "0.00002"},
      {-0.000025L, "-0.000025"},
      {1.5e-5L, "0.000015"},
      {2.0L / 3 * 1e-5L, "0.00000666666666666667"},
      {1e-15L, "0.000000000000001"},
      {1e15L, "1000000000000000"},
      {123456789012345.0L, "123456789012345"},
      {12345678901234567.0L, "12345678901234600"},
      {999999999999999.9L, "1000000000000000"},
      {-1e20L, "-100000000000000000000"},
  };
  TFormatSettings comma = DefaultLocaleFormatSettings();
  comma.DecimalSeparator = u',';
  // With a point as thousand separator, any grouping would put points into the text and break the
  // comparison with the comma version below.
  comma.ThousandSeparator = u'.';
  for (const auto& c : cases) {
    const QString text = FloatToPlainStr(c.value, DefaultLocaleFormatSettings());
    EXPECT_EQ(text, QString::fromLatin1(c.expected)) << double(c.value);
    EXPECT_EQ(FloatToPlainStr(c.value, comma), QString(text).replace(u'.', u',')) << double(c.value);
    EXPECT_FALSE(text.contains(u'E'));
    Extended plain = 0, general = 0;
    EXPECT_TRUE(TryParseFloat(text, plain));
    EXPECT_TRUE(TryParseFloat(FloatToStr(c.value, DefaultLocaleFormatSettings()), general));
    // Compared without a tolerance, since both texts hold the same digits and differ just in how
    // the power of ten is written, as in 0.000015 and 1.5E-5.
    EXPECT_EQ(plain, general) << c.expected;
  }
}

// The separators of a locale, with the dot and the comma where it has no single one.
TEST(TakeNumberSeparators, TheLocalesDecimalAndThousandSeparators) {
  const struct {
    QLocale locale;
    char16_t decimal, thousand;
  } cases[] = {
      {QLocale::c(), u'.', u','},
      {QLocale(QLocale::English, QLocale::UnitedStates), u'.', u','},
      {QLocale(QLocale::German, QLocale::Germany), u',', u'.'},
      {QLocale(QLocale::German, QLocale::Switzerland), u'.', u'\u2019'},
      {QLocale(QLocale::French, QLocale::France), u',', u'\u202F'},
  };
  for (const auto& c : cases) {
    TFormatSettings fs = DefaultLocaleFormatSettings();
    // Set to a mark that the call has no reason to write, so the last check in the loop shows that
    // the date separator is left as it was.
    fs.DateSeparator = u'-';
    TakeNumberSeparators(fs, c.locale);
    EXPECT_EQ(fs.DecimalSeparator, QChar(c.decimal)) << c.locale.name().toStdString();
    EXPECT_EQ(fs.ThousandSeparator, QChar(c.thousand)) << c.locale.name().toStdString();
    EXPECT_EQ(fs.DateSeparator, u'-');
  }
}

// A value of more than 15 digits near a half of its fifteenth is rounded once, half to even,
// as a chart document writes it: 2.000000000000005 read into an Extended lies just below
// the half and shows as 2, where its 18-digit text 2.00000000000000500 rounded again would
// show 2.00000000000001.
TEST(FloatToStr, AValueNearAHalfIsRoundedOnce) {
  // Near 2 neighbouring 80-bit values lie about 2.2E-19 apart, so one step up from this value
  // crosses the half and changes the fifteenth digit. The table holds both sides. The integers
  // ending in 445 and 455 are exact halves: the first keeps its even 4, the second goes from 5 to
  // 6.
  const Extended below = std::strtold("2.000000000000005", nullptr);
  const struct {
    Extended value;
    const char* general;
    const char* plain;
  } cases[] = {
      {below, "2", "2"},
      {-below, "-2", "-2"},
      {std::nextafter(below, 3.0L), "2.00000000000001", "2.00000000000001"},
      {std::strtold("0.3000000000000005", nullptr), "0.3", "0.3"},
      {std::strtold("0.1000000000000005", nullptr), "0.100000000000001", "0.100000000000001"},
      {std::strtold("1.000000000000005E-15", nullptr), "1E-15", "0.000000000000001"},
      {1234567890123445.0L, "1.23456789012344E15", "1234567890123440"},  // a half, to even
      {1234567890123455.0L, "1.23456789012346E15", "1234567890123460"},
      {-1234567890123445.0L, "-1.23456789012344E15", "-1234567890123440"},
  };
  const TFormatSettings fs = DefaultLocaleFormatSettings();
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStr(c.value, fs), QString::fromLatin1(c.general)) << c.general;
    EXPECT_EQ(FloatToStrF(c.value, ffGeneral, 15, 0, fs), QString::fromLatin1(c.general)) << c.general;
    EXPECT_EQ(FloatToPlainStr(c.value, fs), QString::fromLatin1(c.plain)) << c.plain;
    // The length function must round exactly as the text does, or a caption's counted length would
    // disagree with its text. Here 2 counts as 1 character and 2.00000000000001 as 15, its point
    // left out.
    EXPECT_EQ(FloatToStrLength(c.value, u'.', fs), int(QString::fromLatin1(c.general).remove(u'.').size()))
        << c.general;
  }
}

// Each addition can be off by roughly 1E-19. Thirty of them stay far below the 5E-15 needed to
// move the fifteenth digit near 4, so the sum still reads as 4.
TEST(FloatToStr, SumsOfSteppedPricesReadCleanly) {
  Extended price = 1;
  for (int i = 0; i < 30; ++i) price += 0.1L;
  EXPECT_EQ(FloatToStr(price), "4");
  EXPECT_EQ(FloatToStr(1.1L * 3), "3.3");
}

// The two numbers mean different things by format. For ffExponent they are the significant digits
// and the least exponent digits; for ffFixed and ffNumber, the significant digits and the
// decimals. A fixed number with more integer digits than the precision falls back to the general
// text, as 1e20 does at 15. A negative value that rounds to zero loses its minus.
TEST(FloatToStrF, FixedExponentAndNumber) {
  EXPECT_EQ(FloatToStrF(1, ffExponent, 15, 3), "1.00000000000000E+000");
  EXPECT_EQ(FloatToStrF(-0.00125L, ffExponent, 3, 2), "-1.25E-03");
  EXPECT_EQ(FloatToStrF(1.005L, ffFixed, 18, 2), "1.01");
  EXPECT_EQ(FloatToStrF(-0.001L, ffFixed, 18, 2), "0.00");
  EXPECT_EQ(FloatToStrF(0.5L, ffFixed, 18, 0), "1");
  EXPECT_EQ(FloatToStrF(1234567.5L, ffNumber, 18, 1), "1,234,567.5");
  EXPECT_EQ(FloatToStrF(1e20L, ffFixed, 15, 2), "1E20");
  EXPECT_EQ(FormatFloatGeneral(1234.5678L, 6, 0), "1234.57");
  EXPECT_EQ(FormatFloatGeneral(1234567.0L, 6, 2), "1.23457E06");
}

// ---- Format ----

TEST(Format, DelphiSpecifiers) {
  EXPECT_EQ(Format("%s: %d%s", {QStringLiteral("Sun"), 125, QString(u'\u00B0')}), u"Sun: 125\u00B0");
  EXPECT_EQ(Format("%.2d.%.2d.1904", {5, 3}), "05.03.1904");
  EXPECT_EQ(Format("%d/%d", {3, 4}), "3/4");
  EXPECT_EQ(Format("%s\r\n%s", {"a", "b"}), "a\r\nb");
  EXPECT_EQ(Format("%s\n\r%s", {"a", "b"}), "a\n\rb");
  EXPECT_EQ(Format("%sCharts\\%s.png", {"/p/", "x"}), "/p/Charts\\x.png");
  EXPECT_EQ(Format("%5s|%-5s|", {"ab", "cd"}), "   ab|cd   |");
  EXPECT_EQ(Format("%.3d %x %u", {-5, 255, 7}), "-005 FF 7");
  // An explicit index also moves the running position: after 0: the next plain %s takes argument
  // 1, so b appears twice.
  EXPECT_EQ(Format("%1:s %0:s %s", {"a", "b"}), "b a b");
  // Each star takes an argument of its own before the value it applies to: 4 is the width for 7,
  // and 1 is the precision for 2.25, whose exact half rounds up to 2.3.
  EXPECT_EQ(Format("%*d|%.*f", {4, 7, 1, 2.25}), "   7|2.3");
  EXPECT_EQ(Format("%.2f %n", {1.005L, 1234.5}), "1.01 1,234.50");
  EXPECT_EQ(Format("100%% %s", {"sure"}), "100% sure");
  EXPECT_EQ(Format("%.2s", {"abcdef"}), "ab");
}

// A bad field costs its own text and nothing else: the literal text around it is kept. A lone
// percent sign at the end gives nothing.
TEST(Format, MissingOrMismatchedArgumentsLeaveEmptyFields) {
  EXPECT_EQ(Format("%s-%s", {"a"}), "a-");
  EXPECT_EQ(Format("%d!", {"text"}), "!");
  EXPECT_EQ(Format("%", {}), "");
  EXPECT_EQ(Format("%s: %d", {"x", 1.9}), "x: 1");
}

// A real for an integer field is truncated; one that is not a 64-bit integer after
// truncation gives the empty field, as NaN does, and a width of 0.
TEST(Format, RealsBeyondTheIntegerRangeLeaveTheFieldEmpty) {
  const Extended nan = std::numeric_limits<Extended>::quiet_NaN();
  const Extended inf = std::numeric_limits<Extended>::infinity();
  struct Case {
    const char* Pattern;
    Extended Value;
    const char* Expected;
  };
  // The rows sit on both sides of the 64-bit limits. An 80-bit Extended has a 64-bit mantissa, so
  // 2^63 - 1 and -2^63 - 1 are held exactly; in a double both would round to a power of two and
  // the test could not tell the neighbours apart.
  const Case cases[] = {
      {"[%d]", 1e19L, "[]"},
      {"[%d]", -1e19L, "[]"},
      {"[%d]", 9223372036854775808.0L, "[]"},  // 2^63
      {"[%d]", 9223372036854775807.0L, "[9223372036854775807]"},
      {"[%d]", -9223372036854775808.0L, "[-9223372036854775808]"},
      {"[%d]", -9223372036854775809.0L, "[]"},  // -2^63 - 1
      {"[%d]", -2.7L, "[-2]"},
      {"[%d]", nan, "[]"},
      {"[%d]", -inf, "[]"},
      {"[%u]", 1e4000L, "[]"},
      {"[%x]", 1e19L, "[]"},
      {"[%x]", -1e300L, "[]"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Format(c.Pattern, {c.Value}), c.Expected) << c.Pattern << " " << double(c.Value);
  // The unusable width still uses up its argument. Otherwise the 5 would be taken for the width
  // and the field would come out empty.
  for (const Extended width : {1e19L, -1e19L, LDBL_MAX, nan})
    EXPECT_EQ(Format("[%*d]", {width, 5}), "[5]") << double(width);
}

// ---- FormatDateTime ----

class FormatDateTimeTest : public ::testing::Test {
 protected:
  // Saturday 1 February 2020, 13:05:09.007
  const TDateTime dt = Moment(2020, 2, 1, 13, 5, 9, 7);
  // Passed explicitly where a test expects month-first dates and a 12-hour clock. Calls that leave
  // the settings out follow FormatSettings instead, so the same ddddd gives 2/1/2020 with these
  // and 01.02.2020 without.
  const TFormatSettings english = DefaultLocaleFormatSettings();
};

TEST_F(FormatDateTimeTest, PatternsOfTheProgram) {
  // Minutes are written nn, since mm means the month unless it follows an hour. Digits and line
  // breaks in a pattern are copied as they stand, so the row ending in :00 shows 00 although the
  // moment has 9 seconds.
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"dd.mm.yyyy", "01.02.2020"},
      {"dd.mm.yyyy hh:nn", "01.02.2020 13:05"},
      {"dd.mm.yyyy hh:nn:00", "01.02.2020 13:05:00"},
      {"dd.mm.yyyy ddd", "01.02.2020 Sat"},
      {"dd.mm.yyyy ddd hh:nn", "01.02.2020 Sat 13:05"},
      {"\r\ndd.mm.yyyy ddd", "\r\n01.02.2020 Sat"},
      {"hh:nn", "13:05"},
      {"hh:nn\r\ndd.mm", "13:05\r\n01.02"},
      {"hh:nn\r\nd mmm\r\nyyyy", "13:05\r\n1 Feb\r\n2020"},
      {"dd.mm", "01.02"},
      {"dd.mm.yy", "01.02.20"},
      {"d mmm", "1 Feb"},
      {"dd mmm", "01 Feb"},
      {"d mmmm", "1 February"},
      {"mmmm yyyy", "February 2020"},
      {"mmmm", "February"},
      {"yyyy", "2020"},
      {"yyyy-mm-dd", "2020-02-01"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.pattern), dt, english), QString::fromLatin1(c.expected))
        << c.pattern;
}

TEST_F(FormatDateTimeTest, Specifiers) {
  // An hour depends on what comes after it: a marker such as am/pm later in the pattern turns an
  // earlier hh from 13 into 01, so the pattern has to be searched ahead. The slashed markers keep
  // the pattern's own letter case, while ampm takes its text from the settings. An empty pattern
  // acts as c, and an unclosed quote runs to the end.
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"d/m/y", "1/2/20"},
      {"dddd", "Saturday"},
      {"h:n:s.z", "13:5:9.7"},
      {"hh:nn:ss.zzz", "13:05:09.007"},
      {"hh:mm", "13:05"},         // m right after h is the minute
      {"h:mm:ss", "13:05:09"},
      {"hh 'x' mm", "13 x 05"},   // quoted text does not end the hour
      {"hh d mm", "13 1 02"},     // another letter in between: the month again
      {"mm hh", "02 13"},
      {"hh:nn am/pm", "01:05 pm"},
      {"h AM/PM", "1 PM"},
      {"h a/p", "1 p"},
      {"hh:nn ampm", "01:05 PM"},
      {"aaa aaaa", "Sat Saturday"},
      {"'day' d", "day 1"},
      {"\"mm\" mm", "mm 02"},
      {"'unclosed", "unclosed"},
      {"yyy", "2020"},
      {"ddddd", "2/1/2020"},
      {"dddddd", "Saturday, February 1, 2020"},
      {"c", "2/1/2020 1:05:09 PM"},
      {"t", "1:05 PM"},
      {"tt", "1:05:09 PM"},
      {"", "2/1/2020 1:05:09 PM"},
      {"x#q", "x#q"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FormatDateTime(QString::fromLatin1(c.pattern), dt, english), QString::fromLatin1(c.expected))
        << c.pattern;
}

TEST_F(FormatDateTimeTest, ProcessWideSettings) {
  // The number separators are the system's; the test runs under the C locale.
  EXPECT_EQ(FormatSettings.DecimalSeparator, QLocale::system().decimalPoint().at(0));
  EXPECT_EQ(FormatSettings.DecimalSeparator, u'.');
  EXPECT_EQ(FormatSettings.DateSeparator, u'.');
  EXPECT_EQ(FormatSettings.TimeSeparator, u':');
  EXPECT_EQ(FormatSettings.ShortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(FormatSettings.ShortTimeFormat, "hh:nn:ss");
  // The slash stands for DateSeparator, which is a point in these settings, so slashes in a
  // pattern or in ShortDateFormat come out as points.
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", dt), "01.02.2020 13:05");
  EXPECT_EQ(FormatDateTime("ddddd", dt), "01.02.2020");
  EXPECT_EQ(FormatDateTime("c", dt), "01.02.2020 13:05:09");
  EXPECT_EQ(FormatDateTime("c", Moment(2020, 2, 1)), "01.02.2020");  // no time at midnight
  EXPECT_EQ(FormatDateTime("t", dt), "13:05:09");
}

TEST_F(FormatDateTimeTest, TranslatedNamesAndMainWindowFormat) {
  TFormatSettings fs = DefaultLocaleFormatSettings();
  // The name arrays count from 0, months from January and days from Sunday: index 2 is March and
  // index 6 is Saturday, the weekday of the shared moment.
  fs.ShortMonthNames[2] = QStringLiteral("MAR");
  fs.LongMonthNames[1] = QStringLiteral("Februar");
  fs.ShortDayNames[6] = QStringLiteral("Sa");
  fs.ShortDateFormat = QStringLiteral("d mmmm");
  EXPECT_EQ(FormatDateTime("d mmm", Moment(1904, 3, 21), fs), "21 MAR");
  EXPECT_EQ(FormatDateTime("ddddd", Moment(1904, 2, 29), fs), "29 Februar");
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy ddd", dt, fs), "01.02.2020 Sa");
}

// With a marker, hours 0 and 12 both show as 12 and differ only in the marker; without one,
// midnight stays 0.
TEST_F(FormatDateTimeTest, TwelveHourClockAtTheEdges) {
  EXPECT_EQ(FormatDateTime("h am/pm", Moment(2020, 1, 1, 0)), "12 am");
  EXPECT_EQ(FormatDateTime("h am/pm", Moment(2020, 1, 1, 12)), "12 pm");
  EXPECT_EQ(FormatDateTime("h:nn", Moment(2020, 1, 1, 0)), "0:00");
}

TEST_F(FormatDateTimeTest, DatesBefore1899AndRounding) {
  // In a negative value the whole part counts days back, but the fraction still runs forward from
  // midnight: -1.25 is day -1 at 06:00, and -0.5 is day 0 at noon. Rounding must carry in that
  // sense too. The last case is about 8.6 microseconds short of the end of day -1, so it becomes
  // midnight of day 0, not of day -2.
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", -1.25), "29.12.1899 06:00");
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", -0.5), "30.12.1899 12:00");
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", 0), "30.12.1899 00:00");
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy ddd", Moment(1, 1, 1)), "01.01.0001 Mon");
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy", Moment(9999, 12, 31)), "31.12.9999");
  // 23:59:59.9996 shows as the next day's midnight, as the millisecond form has it.
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", 43830 + 86399999.6 / 86400000),
            "01.01.2020 00:00:00.000");
  // The day before 30 December 1899 at 23:59:59.99999 rounds forward, to the 30th.
  EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", -1.9999999999), "30.12.1899 00:00");
}

TEST_F(FormatDateTimeTest, SelfReferringFormatsEnd) {
  TFormatSettings fs = english;
  // The short date format names itself and c, and c leads back to the short date, while the long
  // time format names itself through tt. Expansion without a limit would never return. The check
  // asks just for a text that is not null, so where the expansion stops is left open.
  fs.ShortDateFormat = QStringLiteral("ddddd|c");
  fs.LongTimeFormat = QStringLiteral("tt");
  EXPECT_FALSE(FormatDateTime("c", dt, fs).isNull());
  // A value that is not finite has no day or time to show, so the result is empty even for a
  // pattern that asks only for the hour.
  EXPECT_EQ(FormatDateTime("hh", std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(FormatDateTime("hh", std::numeric_limits<double>::infinity()), "");
}

}  // namespace
