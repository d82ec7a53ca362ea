// The integer path of DecimalDigits against the C library's conversion, and the caption
// length FloatToStrLength against the text it counts. Every number text is made from
// these digits, so equal digits mean equal texts.
#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "chart/DecimalText.h"
#include "chart/Format.h"

namespace {

std::string Show(long double x) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.21Lg", x);
  return buf;
}

void ExpectSameDigits(long double ax) {
  const TDecimalDigits fast = DecimalDigits(ax);
  const TDecimalDigits slow = PrintfDecimalDigits(ax);
  EXPECT_EQ(fast.Digits, slow.Digits) << Show(ax);
  EXPECT_EQ(fast.Exponent, slow.Exponent) << Show(ax);
}

int CountedLength(long double x, QChar skip, const TFormatSettings& fs) {
  return int(FloatToStr(x, fs).remove(skip).size());
}

// A value and a few of its binary neighbours on either side.
void AddWithNeighbours(std::vector<long double>& values, long double x, int steps = 3) {
  values.push_back(x);
  long double up = x, down = x;
  for (int i = 0; i < steps; ++i) {
    up = std::nextafter(up, std::numeric_limits<long double>::infinity());
    down = std::nextafter(down, -std::numeric_limits<long double>::infinity());
    values.push_back(up);
    values.push_back(down);
  }
}

// Positive values over the whole range the captions meet, and beyond it.
std::vector<long double> SampleValues() {
  std::vector<long double> values;
  // Stepped prices as the cells count them: one rounding per cell.
  const long double starts[] = {0, 1, 100, 0.5L, 12345.678L};
  const long double increments[] = {0.1L, -0.1L, 0.07L, -0.07L, 0.01L, 0.25L, 1.0L / 3,
                                    Extended(0.1), 0.0001L, 1000.5L};
  for (long double start : starts)
    for (long double inc : increments)
      for (int i = 0; i < 3000; ++i) values.push_back(std::fabs(start + Extended(i) * inc));
  // Powers of ten and their neighbours: the exponent and fixed-form boundaries (1E15,
  // 1E-5, 0.0001) and the ends of the integer path (0.01, 1E17, 1E18, 1E19).
  for (int e = -8; e <= 21; ++e) {
    const long double p = std::pow(10.0L, e);
    AddWithNeighbours(values, p);
    AddWithNeighbours(values, p * 0.5L);
    AddWithNeighbours(values, p * 9.99999999999999L);
    AddWithNeighbours(values, p * 0.999999999999999999L);
  }
  AddWithNeighbours(values, 999999999999999.5L);
  AddWithNeighbours(values, 999999999999999.9L);
  AddWithNeighbours(values, 0.0000099999999999999L);
  // Ties at the 18th digit, which printf rounds to even: x = t / 2^(p+1) with t odd is
  // exact, and x * 10^p = t * 5^p / 2 an odd number of halves.
  std::mt19937_64 random(12);
  for (int p = 0; p <= 6; ++p) {
    const uint64_t five = uint64_t(std::pow(5.0L, p));
    for (int i = 0; i < 200; ++i) {
      const uint64_t q = 100000000000000000ull + random() % 900000000000000000ull;
      uint64_t t = (2 * q + 1) / five;
      if (t % 2 == 0) ++t;
      values.push_back(std::ldexp((long double)t, -(p + 1)));
    }
  }
  for (int i = 0; i < 400; ++i) {
    const uint64_t q = 100000000000000000ull + random() % 900000000000000000ull;
    values.push_back((long double)q + 0.5L);  // below 2^60, so exact
  }
  // Halves at the 15th digit: the 18-digit text ends in 500, or just around it.
  for (int i = 0; i < 2000; ++i) {
    const uint64_t q15 = 100000000000000ull + random() % 900000000000000ull;
    const int e = int(random() % 30) - 12;
    const long double x = (long double)(q15 * 1000 + 500) * std::pow(10.0L, e - 17);
    AddWithNeighbours(values, x, 1);
  }
  // Random bits over a wide range of binary exponents.
  for (int i = 0; i < 20000; ++i) {
    const uint64_t m = random() | (uint64_t(1) << 63);
    const int e2 = int(random() % 200) - 100;
    values.push_back(std::ldexp((long double)m, e2 - 64));
  }
  // Random short decimals, the way prices are typed.
  for (int i = 0; i < 20000; ++i) {
    const long double n = (long double)(random() % 100000000);
    values.push_back(n / std::pow(10.0L, int(random() % 12)));
  }
  // The whole range of the 80-bit format, denormals included, and the powers of ten
  // across it, where the digit count changes.
  for (int i = 0; i < 20000; ++i) {
    const uint64_t m = random() | (uint64_t(1) << 63);
    const int e2 = int(random() % 32830) - 16445;
    values.push_back(std::ldexp((long double)m, e2 - 64));
  }
  for (int e = -4950; e <= 4932; e += 7) AddWithNeighbours(values, std::pow(10.0L, e), 1);
  // Powers of two: 2^-26 * 10^25 = 5^25 / 2 is an exact tie at the 18th digit, and
  // such ties lie far outside the range of the exact integer path.
  for (int e = -16445; e <= 16383; ++e) values.push_back(std::ldexp(1.0L, e));
  values.push_back(std::numeric_limits<long double>::min());
  values.push_back(std::numeric_limits<long double>::denorm_min());
  values.push_back(std::numeric_limits<long double>::max());
  return values;
}

TEST(DecimalDigits, IntegerPathMatchesPrintf) {
  for (long double x : SampleValues()) ExpectSameDigits(x);
  EXPECT_TRUE(DecimalDigits(0).Digits.empty());
}

TEST(DecimalDigits, TiesAtTheEighteenthDigitGoToEven) {
  // Both paths agree with each other above; here with the rule itself.
  const struct {
    long double value;
    const char* digits;
  } cases[] = {
      {100000000000000000.5L, "1"},                     // ...000|5 stays even
      {100000000000000001.5L, "100000000000000002"},    // ...001|5 goes up
      {12345678901234567.25L, "123456789012345672"},    // ...2|5 stays even
      {12345678901234567.75L, "123456789012345678"},    // above the half
      {999999999999999999.5L, "1"},                     // carries into a new digit
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DecimalDigits(c.value).Digits, c.digits) << Show(c.value);
    ExpectSameDigits(c.value);
  }
  EXPECT_EQ(DecimalDigits(999999999999999999.5L).Exponent, 19);
}

TEST(DecimalDigits, OtherRoundingModesFollowPrintf) {
  const int mode = std::fegetround();
  for (int m : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(m), 0);
    for (long double x : {0.1L, 100.07L, 1.0L / 3, 100000000000000000.5L, 123.456L})
      ExpectSameDigits(x);
    std::fesetround(mode);
  }
}

// The digits a text shows are the exact value rounded once, half to even, as printf
// rounds it: the 18 digits rounded again would send a value just below a half up.
TEST(ShownDigits, TheExactValueRoundedOnceAsPrintfRoundsIt) {
  for (long double x : SampleValues()) {
    if (x == 0) continue;
    for (const int keep : {15, 6, 1, 17}) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*Le", keep - 1, x);
      std::string digits;
      const char* c = buf;
      for (; *c != 'e'; ++c)
        if (*c >= '0' && *c <= '9') digits += *c;
      const int exponent = std::atoi(c + 1) + 1;
      while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
      const TDecimalDigits shown = DecimalText::ShownDigits(x, keep);
      ASSERT_EQ(shown.Digits, digits) << Show(x) << " to " << keep;
      ASSERT_EQ(shown.Exponent, exponent) << Show(x) << " to " << keep;
    }
  }
}

TEST(FloatToStrLength, CountsTheTextWithoutTheSkippedCharacter) {
  std::vector<long double> values = SampleValues();
  const size_t positives = values.size();
  for (size_t i = 0; i < positives; i += 3) values.push_back(-values[i]);
  values.push_back(0.0L);
  values.push_back(-0.0L);
  values.push_back(std::numeric_limits<long double>::quiet_NaN());
  values.push_back(std::numeric_limits<long double>::infinity());
  values.push_back(-std::numeric_limits<long double>::infinity());

  TFormatSettings comma = FormatSettings;
  comma.DecimalSeparator = u',';
  TFormatSettings none = FormatSettings;
  none.DecimalSeparator = QChar();
  TFormatSettings digit = FormatSettings;
  digit.DecimalSeparator = u'5';
  const struct {
    const TFormatSettings* settings;
    QChar skip;
  } cases[] = {
      {&FormatSettings, u'.'}, {&FormatSettings, u','}, {&comma, u','}, {&comma, u'.'},
      {&none, QChar()},        {&none, u'.'},           {&digit, u'5'}, {&digit, u'.'},
      {&FormatSettings, u'-'}, {&FormatSettings, u'E'}, {&FormatSettings, u'0'},
      {&FormatSettings, u'N'},
  };
  for (const auto& c : cases) {
    for (size_t i = 0; i < values.size(); i += c.skip == u'.' ? 1 : 7) {
      const long double x = values[i];
      ASSERT_EQ(FloatToStrLength(x, c.skip, *c.settings), CountedLength(x, c.skip, *c.settings))
          << Show(x) << " skip " << int(c.skip.unicode()) << " separator "
          << int(c.settings->DecimalSeparator.unicode());
    }
  }
}

}  // namespace
