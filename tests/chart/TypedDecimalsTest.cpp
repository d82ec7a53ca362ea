// Sums of typed numbers as the decimals they mean: RoundDecimal against the C library, and
// the cells of a layout and the sums of TDecimalSteps against the decimal sums of the
// start's and the increment's texts.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "chart/DateUtils.h"
#include "chart/GannChart.h"
#include "chart/NumberTexts.h"
#include "chart/render/Cells.h"
#include "tests/ScopedFormatSettings.h"
#include "tests/chart/DecimalSums.h"

namespace {

Extended Number(const char* text) { return std::strtold(text, nullptr); }

// The exponent of m in its 15-digit scientific text, as printf writes it.
int PrintedDecade(Extended m) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14Le", m);
  return std::atoi(std::strchr(buffer, 'e') + 1);
}

// x at the place of 10^k, k < 0, by printf's own rounding, read back by strtold.
Extended PrintedRounding(Extended x, int k) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%.*Lf", -k, x);
  const Extended r = std::strtold(buffer, nullptr);
  return r == 0 ? 0 : r;
}

// A whole number below 2^63 at the place of 10^k, k >= 0, in integer arithmetic.
Extended IntegerRounding(int64_t n, int k) {
  int64_t unit = 1;
  for (int i = 0; i < k; ++i) unit *= 10;
  const bool negative = n < 0;
  const uint64_t a = negative ? uint64_t(-n) : uint64_t(n);
  uint64_t q = a / uint64_t(unit);
  const uint64_t r = a % uint64_t(unit);
  if (2 * r > uint64_t(unit) || (2 * r == uint64_t(unit) && q % 2 != 0)) ++q;
  const std::string text = std::to_string(q) + "e" + std::to_string(k);
  const Extended v = std::strtold(text.c_str(), nullptr);
  return negative ? -v : v;
}

TEST(RoundDecimal, SumsOfTypedNumbersComeOutAsTheirDecimalSums) {
  // Each case: x, the magnitude, the decimal expected.
  struct TCase {
    Extended X, Magnitude;
    const char* Expected;
  };
  const Extended tenth = Number("0.1"), third = Number("0.3");
  const TCase cases[] = {
      {third - tenth - tenth - tenth, third, "0"},
      {(third - tenth - tenth) - tenth, tenth, "0"},  // the sum's magnitude alone
      {Number("1.08") + Number("0.00001"), Number("1.08"), "1.08001"},
      {Number("1.08") - Number("0.00001"), Number("1.08"), "1.07999"},
      {Number("-0.3") + 3 * tenth, third, "0"},
      {Number("1.3") - 10 * Number("0.13"), Number("1.3"), "0"},
      {Number("43.21") - 100 * Number("0.43"), Number("43.21"), "0.21"},
      {Number("1234567890123457"), 0, "1234567890123460"},
      {Number("1234567890123445"), 0, "1234567890123440"},  // half to even
      {Number("1234567890123455"), 0, "1234567890123460"},
      {Number("-1234567890123445"), 0, "-1234567890123440"},
      {Number("0.5"), Number("1e14"), "0"},
      {Number("1.5"), Number("1e14"), "2"},
      {Number("2.5"), Number("1e14"), "2"},
      {Number("0.6"), Number("1e15"), "0"},  // below the place of the fifteenth digit
      {Number("6e17"), Number("1e32"), "1e18"},
      {Number("0.000000000000000001") + Number("0.000000000000000001"),
       Number("0.000000000000000001"), "0.000000000000000002"},
      {Number("999999999999999") + Number("999999999999999"), Number("999999999999999"),
       "2e15"},  // the sum has a sixteenth digit: at its own fifteenth
      {Number("0.99999999999999999"), 0, "1"},  // its 15-digit text is 1: that decade
      {Number("123456.789"), 0, "123456.789"},
      {Number("1e-18") * 3, 0, "3e-18"},
      {Number("7e39"), Number("9.9e39"), "7e39"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(RoundDecimal(c.X, c.Magnitude), Number(c.Expected))
        << double(c.X) << " at " << double(c.Magnitude) << " -> " << c.Expected;
    EXPECT_EQ(RoundDecimal(-c.X, -c.Magnitude), -Number(c.Expected)) << c.Expected;
  }
  EXPECT_FALSE(std::signbit(RoundDecimal(third - tenth - tenth - tenth, third)));
  // Nothing to round, or nothing a row or a document gives.
  EXPECT_EQ(RoundDecimal(0), 0);
  EXPECT_TRUE(std::isnan(RoundDecimal(std::nanl(""))));
  EXPECT_EQ(RoundDecimal(INFINITY, 1), INFINITY);
  EXPECT_EQ(RoundDecimal(Number("1.0000000000000000001"), Number("1e41")),
            Number("1.0000000000000000001"));
  EXPECT_EQ(RoundDecimal(LDBL_TRUE_MIN), LDBL_TRUE_MIN);
  EXPECT_EQ(RoundDecimal(1, INFINITY), 1);
}

// Random numbers over the decades the rows and the cells reach and beyond, and values
// next to the halves between two decimals, where the quick path hands over to the exact
// one: the same Extended as printf's correctly rounded decimal read back by strtold.
TEST(RoundDecimal, AgreesWithTheCLibraryOnRandomAndHostileInput) {
  std::mt19937_64 random(58);
  int checked = 0;
  auto check = [&](Extended x, Extended magnitude) {
    const Extended m = std::max(std::fabs(x), std::fabs(magnitude));
    const int k = PrintedDecade(m) - 14;
    Extended expected;
    if (m < 1e-60L || m >= 1e41L)
      expected = x;  // beyond what a row or a document holds: as it is
    else if (k < 0)
      expected = PrintedRounding(x, k);
    else if (x == std::trunc(x) && std::fabs(x) < 0x1p62L)
      expected = IntegerRounding(int64_t(x), k);
    else
      return;
    ++checked;
    ASSERT_EQ(RoundDecimal(x, magnitude), expected)
        << std::scientific << double(x) << " at " << double(magnitude) << " k " << k;
  };
  for (int n = 0; n < 200000; ++n) {
    const int decade = int(random() % 95) - 58;
    const Extended mantissa = Extended(random() >> 1) / 0x1p63L;  // [0, 1)
    const Extended x = (random() % 2 ? -1 : 1) * (1 + 9 * mantissa) * std::pow(10.0L, decade);
    const Extended magnitude = std::fabs(x) * std::pow(10.0L, int(random() % 6));
    ASSERT_NO_FATAL_FAILURE(check(x, random() % 4 == 0 ? 0 : magnitude));
    // A whole number for the places at and above the units.
    const int64_t whole = int64_t(random() >> (1 + random() % 62));
    ASSERT_NO_FATAL_FAILURE(check(Extended(whole), Extended(whole) * std::pow(10.0L, int(random() % 5))));
  }
  // n + 1/2 units of the place, as strtold reads it, and its neighbours.
  for (int n = 0; n < 20000; ++n) {
    const int k = int(random() % 50) - 40;
    const uint64_t digits = 100000000000000ull + random() % 900000000000000ull;
    const std::string text = std::to_string(digits) + "5e" + std::to_string(k - 1);
    const Extended half = std::strtold(text.c_str(), nullptr);
    for (const Extended x : {half, std::nextafter(half, 0.0L), std::nextafter(half, INFINITY)})
      ASSERT_NO_FATAL_FAILURE(check(x, 0));
  }
  // Exact halves of whole numbers, even and odd.
  for (const int64_t n : {5ll, 15ll, 25ll, 1234567890123445ll, 1234567890123455ll, 12345678901234565ll})
    ASSERT_NO_FATAL_FAILURE(check(Extended(n), Extended(n) * 1e14L));
  EXPECT_GT(checked, 300000);
}

// The start and increment as typed: their digits as a whole number and the count of
// decimals.
struct TTypedNumber {
  int64_t Digits = 0;
  int Decimals = 0;
};

TTypedNumber Typed(const std::string& text) {
  TTypedNumber t;
  bool negative = false, after = false;
  for (char c : text) {
    if (c == '-') negative = true;
    else if (c == '.') after = true;
    else {
      t.Digits = t.Digits * 10 + (c - '0');
      if (after) ++t.Decimals;
    }
  }
  if (negative) t.Digits = -t.Digits;
  return t;
}

int64_t Scaled(const TTypedNumber& t, int decimals) {
  int64_t v = t.Digits;
  for (int i = t.Decimals; i < decimals; ++i) v *= 10;
  return v;
}

// The decimal text of units / 10^decimals, without trailing zeros.
QString DecimalText(int64_t units, int decimals) {
  std::string digits = std::to_string(units < 0 ? -units : units);
  if (int(digits.size()) <= decimals) digits.insert(0, size_t(decimals + 1) - digits.size(), '0');
  std::string text = digits.substr(0, digits.size() - size_t(decimals));
  std::string fraction = digits.substr(digits.size() - size_t(decimals));
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  if (units < 0) text.insert(0, "-");
  return QString::fromStdString(text);
}

// Every cell of a Square of 9 at Size 99 shows the decimal sum of the typed start and i
// increments, cells at and across zero included; a search for a cell's caption finds
// that cell.
TEST(TypedDecimals, EveryCellCaptionIsTheDecimalSumAndFindsItsCell) {
  const TScopedFormatSettings numbers(QLocale::c());
  struct TCase {
    const char* Value;
    const char* Increment;
  };
  const TCase cases[] = {{"0.3", "-0.1"},     {"-0.3", "0.1"},     {"1.3", "-0.13"},
                         {"43.21", "-0.43"},  {"1.08", "0.00001"}, {"1.08", "-0.00001"},
                         {"0.3", "0.1"},      {"-1.08", "0.00001"}};
  for (const int size : {99, 20}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.Value << " by " << c.Increment << ", size " << size);
      TGannChart chart;
      chart.FView = asSquareOf9;
      chart.FSize = uint8_t(size);
      chart.FDataType = asPrice;
      chart.FPriceValue = ParseFloat(QString::fromLatin1(c.Value));
      chart.FPriceIncrement = ParseFloat(QString::fromLatin1(c.Increment));
      chart.AllocateCells();
      chart.LayoutCells(1200, 900, 100, false);
      const TTypedNumber value = Typed(c.Value), increment = Typed(c.Increment);
      const int decimals = std::max(value.Decimals, increment.Decimals);
      const int64_t start = Scaled(value, decimals), step = Scaled(increment, decimals);
      const int count = int(chart.FCells.size());
      for (int i = 0; i < count; ++i) {
        const QString expected = DecimalText(start + i * step, decimals);
        ASSERT_EQ(CellCaption(chart, i), expected) << "cell " << i;
      }
      // Every cell but the last, which no step leads out of; at Size 99 a sample of them
      // and those about zero.
      const int stride = size == 99 ? 89 : 1;
      for (int i = 0; i + 1 < count; ++i) {
        const bool nearZero = std::llabs(start + i * step) <= 2 * std::llabs(step);
        if (i % stride != 0 && !nearZero) continue;
        ASSERT_TRUE(chart.FindPrice(ParseFloat(CellCaption(chart, i)))) << "cell " << i;
        ASSERT_TRUE(chart.FCells[size_t(i)].Found) << "cell " << i;
      }
    }
  }
}


// The caption of a decimal of at most 15 digits as the general format writes it: plain
// from 0.0001 to below 1E15, else one digit before the point and an exponent.
std::string GeneralText(TTextDecimal d) {
  if (d.Digits.empty()) return "0";
  while (d.Digits.size() > 1 && d.Digits.back() == '0') {
    d.Digits.pop_back();
    ++d.Exponent;
  }
  const int point = int(d.Digits.size()) + d.Exponent;
  if (point <= 15 && point >= -3) return PlainText(d);
  std::string text = d.Digits.substr(0, 1);
  if (d.Digits.size() > 1) text += "." + d.Digits.substr(1);
  return (d.Negative ? "-" : "") + text + "E" + std::to_string(point - 1);
}

// Every cell of a Square of 9 at Size 99 is the exact sum of the start's and i increments'
// texts held to 15 digits, with the caption of that decimal; the digits a sum keeps when
// it falls decades below its start, the steps through zero, and sums that need rounding
// at every cell. A search for a caption finds its cell.
TEST(TypedDecimals, EveryCellIsTheExactSumOfTheTextsHeldToFifteenDigits) {
  const TScopedFormatSettings numbers(QLocale::c());
  struct TCase {
    const char* Value;
    const char* Increment;
  };
  const TCase cases[] = {
      {"1.0850", "-0.000012345678901"},
      {"1000", "-1.41421356237310"},
      {"50", "-0.123456789012345"},
      {"10", "-0.142857142857143"},
      {"100", "-0.333333333333333"},
      {"1", "-0.333333333333333"},
      {"0", "0.333333333333333"},
      {"1.33333333333333", "-0.333333333333333"},
      {"1.73205080756888", "1.4142135623731"},
      {"0.3", "-0.1"},
      {"-2.5", "0.0001"},
      {"-1.0850", "0.00001"},
      {"0.0001", "-0.00001"},
      {"1000000000000", "0.01"},
      {"10000000000000", "0.01"},         // every step below the fifteenth digit but some
      {"99999999999999.9", "0.1"},        // into the next decade
      {"123456789012345", "0.5"},         // halves, to even
      {"-7", "0.000000000001"},
      {"-0.000012345678901", "0.000000000000001"},
      {"0.000000000000000001", "0.000000000000000001"},
      {"1000000000000000000", "-123456789012.345"},
      {"1E23", "30517578125"},  // 23 places apart; 256 steps reach a half, to even
      // Last places 35, 24 and 36 apart: each step below the start's fifteenth digit.
      {"123456789012345000", "0.00000000000000000123456789012345"},
      {"-987654321098765", "0.000000000123456789012345"},
      {"1E18", "1E-18"},
      {"-1E18", "1E-18"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Value << " by " << c.Increment);
    TGannChart chart;
    chart.FView = asSquareOf9;
    chart.FSize = 99;
    chart.FDataType = asPrice;
    chart.FPriceValue = ParseFloat(QString::fromLatin1(c.Value));
    chart.FPriceIncrement = ParseFloat(QString::fromLatin1(c.Increment));
    chart.AllocateCells();
    chart.LayoutCells(1200, 900, 100, false);
    const int count = int(chart.FCells.size());
    ASSERT_EQ(count, 197 * 197);
    const TTextDecimal increment = ParseTextDecimal(c.Increment);
    TTextDecimal exact = ParseTextDecimal(c.Value);  // exact: no rounding accumulates
    for (int i = 0; i < count; ++i, exact = Plus(exact, increment)) {
      const TTextDecimal held = HeldTo15(exact);
      ASSERT_EQ(chart.FCells[size_t(i)].Price, NumberOf(held)) << "cell " << i << ": " << PlainText(held);
      ASSERT_EQ(CellCaption(chart, i).toStdString(), GeneralText(held)) << "cell " << i;
    }
    // Where steps below the fifteenth digit repeat a caption, the search marks one of
    // the cells that show it. Below 1E-16 apart the search takes prices as the same.
    for (int i = 0; i + 1 < count; i += 97) {
      if (std::fabs(chart.FCells[size_t(i + 1)].Price - chart.FCells[size_t(i)].Price) < 1e-15L) continue;
      const QString caption = CellCaption(chart, i);
      ASSERT_TRUE(chart.FindPrice(ParseFloat(caption))) << "cell " << i;
      int found = 0;
      while (!chart.FCells[size_t(found)].Found) ++found;
      ASSERT_EQ(CellCaption(chart, found), caption) << "cell " << i << " found " << found;
    }
  }
}

TEST(TypedDecimals, ASumOfTwoRowsIsTheExactSumOfTheirTexts) {
  struct TCase {
    const char* A;
    const char* B;
    const char* Expected;
  };
  const TCase cases[] = {
      {"1.33333333333333", "-0.333333333333333", "0.999999999999997"},
      {"0.999999999999999", "0.333333333333333", "1.33333333333333"},
      {"0.333333333333331", "-0.333333333333333", "-0.000000000000002"},
      {"1.085", "-0.085012344912286", "0.999987655087714"},
      {"10000000000000", "0.01", "10000000000000"},   // below its fifteenth digit
      {"9999999999999.99", "0.01", "10000000000000"},
      {"123456789012345", "0.5", "123456789012346"},  // half to even
      {"123456789012344", "0.5", "123456789012344"},
      {"-123456789012345", "-0.5", "-123456789012346"},
      {"999999999999999", "1", "1000000000000000"},
      {"1000000000000000000", "-1", "1000000000000000000"},
      {"0.000000000000000001", "-0.000000000000000001", "0"},
      {"0.1", "0.2", "0.3"},
      {"0", "-0.000012345678901", "-0.000012345678901"},
      {"1E40", "1E-60", "1E40"},  // the places 100 decades apart
      // 29 and 30 places apart: a half and a little more, a half less a little.
      {"1E23", "500000000.000001", "1.00000000000001E23"},
      {"1E23", "-50000000.0000001", "9.99999999999999E22"},
  };
  for (const TCase& c : cases) {
    const Extended a = std::strtold(c.A, nullptr), b = std::strtold(c.B, nullptr);
    const Extended expected = std::strtold(c.Expected, nullptr);
    EXPECT_EQ(DecimalSum(a, b), expected) << c.A << " + " << c.B << " gives " << FloatToStr(DecimalSum(a, b)).toStdString();
    EXPECT_EQ(DecimalSum(b, a), expected) << c.B << " + " << c.A;
    EXPECT_EQ(DecimalSum(-a, -b), -expected) << "-" << c.A << " - " << c.B;
  }
  EXPECT_FALSE(std::signbit(DecimalSum(Number("0.3"), Number("-0.3"))));
  // Nothing a row holds: as RoundDecimal takes the binary sum.
  EXPECT_EQ(DecimalSum(INFINITY, 1), INFINITY);
  EXPECT_TRUE(std::isnan(DecimalSum(std::nanl(""), 1)));
  EXPECT_EQ(DecimalSum(1, 1e-4000L), 1);
  EXPECT_FALSE(TDecimalSteps(1e41L, 1).SumsTexts());
  EXPECT_FALSE(TDecimalSteps(1, 1e-61L).SumsTexts());
  EXPECT_TRUE(TDecimalSteps(0, 0).SumsTexts());
  EXPECT_EQ(TDecimalSteps(0, 0).At(12345), 0);
}

// A text of 1 to 15 significant digits whose leading digit lies at the decade given.
std::string RandomText(std::mt19937_64& random, int decade) {
  const int digits = 1 + int(random() % 15);
  std::string mantissa;
  for (int k = 0; k < digits; ++k) mantissa += char('0' + (k == 0 ? 1 + random() % 9 : random() % 10));
  return std::string(random() % 2 ? "-" : "") + mantissa + "E" + std::to_string(decade - digits + 1);
}

// Starts and increments of every length and of places near and far apart, in the 128-bit
// path and the one beyond it, steps that cancel to zero and steps by up to 2^32: each sum
// is the texts' exact sum held to 15 digits.
TEST(TypedDecimals, StepsAgreeWithTextSumsOverEveryMagnitude) {
  std::mt19937_64 random(66);
  for (int n = 0; n < 40000; ++n) {
    const int decade = int(random() % 100) - 59;
    const std::string increment = RandomText(random, decade);
    uint64_t i;
    switch (random() % 4) {
      case 0: i = random() % 3; break;
      case 1: i = random() % 300000; break;
      case 2: i = random() % (uint64_t(1) << 32); break;
      default: i = random() % 100; break;
    }
    std::string value;
    switch (random() % 4) {
      case 0: value = "0"; break;
      case 1: {
        // A start that i steps of the increment, or a neighbour of it, bring to zero.
        TTextDecimal start = Times(ParseTextDecimal(increment), i + random() % 3);
        start.Negative = !start.Negative;
        if (start.Digits.size() > 15 || std::fabs(NumberOf(start)) >= 1e40L)
          start = ParseTextDecimal(RandomText(random, decade));
        value = start.Digits.empty() ? "0" : (start.Negative ? "-" : "") + start.Digits + "E" +
                                                 std::to_string(start.Exponent);
        break;
      }
      case 2: value = RandomText(random, std::clamp(decade + int(random() % 41) - 20, -59, 40)); break;
      default: value = RandomText(random, int(random() % 100) - 59); break;
    }
    const TDecimalSteps steps(Number(value.c_str()), Number(increment.c_str()));
    ASSERT_TRUE(steps.SumsTexts()) << value << " by " << increment;
    const TTextDecimal expected = HeldSum(value, increment, i);
    ASSERT_EQ(steps.At(i), NumberOf(expected))
        << value << " + " << i << " x " << increment << " = " << PlainText(expected);
  }
}

// A start or an increment of more than 15 digits, as a document may hold one, is read as
// the text its row shows, also next to a half of its fifteenth digit: 2.000000000000005
// lies just below the half, shows as 2, and by 1E-15 counts 2 six times, then
// 2.00000000000001.
TEST(TypedDecimals, TermsAreTheTextsTheirRowsShow) {
  const TScopedFormatSettings numbers(QLocale::c());
  const TDecimalSteps document(Number("2.000000000000005"), Number("1E-15"));
  for (uint64_t i = 0; i < 6; ++i) EXPECT_EQ(document.At(i), 2) << i;
  EXPECT_EQ(document.At(6), Number("2.00000000000001"));
  EXPECT_EQ(document.At(15), Number("2.00000000000002"));
  EXPECT_EQ(DecimalSum(Number("2.000000000000005"), Number("1E-15")), 2);

  std::mt19937_64 random(73);
  const auto nearHalf = [&random] {
    const uint64_t digits = 100000000000000ull + random() % 900000000000000ull;
    const std::string text = std::string(random() % 2 ? "-" : "") + std::to_string(digits) + "5e" +
                             std::to_string(int(random() % 60) - 45);
    const Extended half = Number(text.c_str());
    switch (random() % 3) {
      case 0: return std::nextafter(half, 0.0L);
      case 1: return std::nextafter(half, half * 2);
      default: return half;
    }
  };
  for (int n = 0; n < 20000; ++n) {
    const Extended value = nearHalf();
    const Extended increment = random() % 2 ? nearHalf() : Number(RandomText(random, int(random() % 60) - 45).c_str());
    const uint64_t i = random() % 1000;
    const std::string v = FloatToStr(value).toStdString(), by = FloatToStr(increment).toStdString();
    ASSERT_EQ(TDecimalSteps(value, increment).At(i), NumberOf(HeldSum(v, by, i))) << v << " + " << i << " x " << by;
    ASSERT_EQ(DecimalSum(value, increment), NumberOf(HeldSum(v, by, 1))) << v << " + " << by;
  }
}

// Terms 23 or more places apart that i steps bring to cancel all but a few digits, from
// some 10^8 steps on: the sums on either side of the cancellation, a half among them
// (2^23 x 25 steps of 5^21 x 10^-30 are 10^-7; three more end in 5 at the sixteenth digit).
TEST(TypedDecimals, FarApartTermsThatCancelAreTheExactSums) {
  struct TCase {
    const char* Value;
    const char* Increment;
    uint64_t Steps;  // to zero
  };
  const TCase cases[] = {
      {"-1E-7", "4.76837158203125E-16", 209715200},        // 5^21, 2^23 x 5^2 steps
      {"1E-7", "-4.76837158203125E-16", 209715200},
      {"-7", "6.67572021484375E-9", 1048576000},           // 7 x 5^20, 2^23 x 5^3 steps
      {"-3E8", "2.5165824E-8", 11920928955078125ull},      // 3 x 2^23, 5^23 steps
  };
  for (const TCase& c : cases) {
    const TDecimalSteps steps(Number(c.Value), Number(c.Increment));
    for (const int64_t offset : {0ll, 1ll, -1ll, 2ll, -2ll, 3ll, -3ll, 1000ll, -1000ll, 1000000ll, -1000000ll}) {
      const uint64_t i = uint64_t(int64_t(c.Steps) + offset);
      const TTextDecimal expected = HeldSum(c.Value, c.Increment, i);
      ASSERT_EQ(steps.At(i), NumberOf(expected)) << c.Value << " + " << i << " x " << c.Increment << " = " << PlainText(expected);
    }
    EXPECT_EQ(steps.At(c.Steps), 0) << c.Value;
  }
}

}  // namespace
