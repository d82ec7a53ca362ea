#include "chart/NumberTexts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "chart/DecimalText.h"

using namespace DecimalText;

void TakeNumberSeparators(TFormatSettings& fs, const QLocale& locale) {
  const QString decimal = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  fs.DecimalSeparator = decimal.size() == 1 ? decimal[0] : QChar(u'.');
  fs.ThousandSeparator = group.size() == 1 && group[0] != fs.DecimalSeparator
                             ? group[0]
                             : QChar(fs.DecimalSeparator == u',' ? u'.' : u',');
}

QString FloatToPlainStr(Extended x, const TFormatSettings& fs) {
  if (!std::isfinite(x)) return SpecialValue(x);
  TDecimalDigits r = DecimalDigits(std::fabs(x));
  RoundDigits(r, 15);
  if (r.Digits.empty()) return QStringLiteral("0");
  const QString out = FixedText(r, std::max(0, int(r.Digits.size()) - r.Exponent),
                                fs.DecimalSeparator, fs.ThousandSeparator, false);
  return x < 0 ? u'-' + out : out;
}

namespace {

// 10^27 = 5^27 * 2^27 and 5^27 < 2^64: the powers up to it are exact.
constexpr int kExactPowers = 27;
constexpr int kMinDecade = -60;
constexpr int kMaxDecade = 40;

struct TDecades {
  std::array<Extended, kMaxDecade - kMinDecade + 2> Powers;      // 10^e, the nearest Extended
  std::array<Extended, kMaxDecade - kMinDecade + 2> Thresholds;  // from here up 10^e at 15 digits
};

const TDecades& Decades() {
  static const TDecades decades = [] {
    TDecades t{};
    for (size_t i = 0; i < t.Powers.size(); ++i) {
      const std::string text = "1e" + std::to_string(int(i) + kMinDecade);
      t.Powers[i] = std::strtold(text.c_str(), nullptr);
      t.Thresholds[i] = t.Powers[i] * (1 - 5e-16L);
    }
    return t;
  }();
  return decades;
}

// 10^e for kMinDecade <= e <= kMaxDecade + 1.
Extended PowerOfTen(int e) { return Decades().Powers[size_t(e - kMinDecade)]; }

// The exponent e of m written with 15 significant digits as d.dd...d x 10^e, for
// 10^kMinDecade <= m < 10^(kMaxDecade + 1). The binary exponent read from the bits
// estimates it from below (1233 / 4096 is just below log10 2); the thresholds finish it.
int Decade(Extended m) {
  static_assert(std::numeric_limits<Extended>::digits == 64, "the 80-bit format");
  unsigned char bytes[sizeof(Extended)];
  std::memcpy(bytes, &m, sizeof bytes);
  const int exponent = ((bytes[9] & 0x7F) << 8 | bytes[8]) - 16383;
  int e = std::max(((exponent * 1233) >> 12) - 1, kMinDecade);
  const TDecades& decades = Decades();
  while (e <= kMaxDecade && m >= decades.Thresholds[size_t(e + 1 - kMinDecade)]) ++e;
  return e;
}

// The decimal digits of the integer in text, one more.
void Increment(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

// x / 10^k rounded half to even, from the exact decimal digits of x, times 10^k as the
// Extended nearest it (strtold; the text has no radix character to depend on the locale).
Extended ExactlyRounded(Extended x, int k) {
  const Extended ax = std::fabs(x);
  char buffer[256];
  std::string whole;  // |x| / 10^k rounded
  if (k < 0) {
    // The library rounds at that place itself, half to even on the exact value.
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, ax, std::chars_format::fixed, -k);
    if (r.ec != std::errc()) return x;
    for (const char* c = buffer; c != r.ptr; ++c)
      if (*c != '.') whole += *c;
  } else {
    // Exact: below 2^64 every fraction bit is within 70 decimals; above it there are none.
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, ax, std::chars_format::fixed,
                                                 ax < 0x1p64L ? 70 : 0);
    if (r.ec != std::errc()) return x;
    const std::string text(buffer, r.ptr);
    const size_t point = std::min(text.find('.'), text.size());
    std::string integer = text.substr(0, point);
    const std::string fraction = point < text.size() ? text.substr(point + 1) : std::string();
    if (integer.size() <= size_t(k)) integer.insert(0, size_t(k) + 1 - integer.size(), '0');
    whole = integer.substr(0, integer.size() - size_t(k));
    const std::string rest = integer.substr(integer.size() - size_t(k)) + fraction;
    if (!rest.empty()) {
      const bool beyondHalf = rest.find_first_not_of('0', 1) != std::string::npos;
      if (rest[0] > '5' || (rest[0] == '5' && (beyondHalf || (whole.back() - '0') % 2 != 0)))
        Increment(whole);
    }
  }
  if (whole.find_first_not_of('0') == std::string::npos) return 0;
  const std::string text = whole + 'e' + std::to_string(k);
  const Extended rounded = std::strtold(text.c_str(), nullptr);
  return x < 0 ? -rounded : rounded;
}

}  // namespace

Extended RoundDecimal(Extended x, Extended magnitude) {
  if (x == 0 || !std::isfinite(x)) return x;
  const Extended m = std::max(std::fabs(x), std::fabs(magnitude));
  if (!(m >= PowerOfTen(kMinDecade) && m < PowerOfTen(kMaxDecade + 1))) return x;
  const int k = Decade(m) - 14;  // the place of the fifteenth digit
  if (k >= -kExactPowers && k <= kExactPowers) {
    // Scaled by an exact power in one rounding, x / 10^k lies within |scaled| 2^-64 of
    // the exact quotient, and |scaled| < 10^16: away from a half by more than that, the
    // nearest whole number is the exact quotient's; and n 10^k from the exact n and power
    // in one rounding is the Extended nearest the decimal.
    const Extended p = PowerOfTen(k < 0 ? -k : k);
    const Extended scaled = k < 0 ? x * p : x / p;
    const Extended n = std::rint(scaled);  // half to even, as nearbyint, without its cost
    if (0.5L - std::fabs(scaled - n) > (std::fabs(scaled) + 1) * 0x1p-62L) {
      if (n == 0) return 0;
      return k < 0 ? n / p : n * p;
    }
  }
  return ExactlyRounded(x, k);
}
