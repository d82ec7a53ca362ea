// Sums of typed numbers as the decimals they mean: RoundDecimal against the C library, and
// the cells of a layout against the decimal sums of the start and the increment.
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

}  // namespace
