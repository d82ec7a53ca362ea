#include "chart/NumberTexts.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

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
  const TDecimalDigits r = ShownDigits(std::fabs(x), 15);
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

// Half to even: whether the digits kept go up, from how the rest dropped after them
// compares with half a unit of the last place kept (below: negative, at it: 0).
bool RoundsUp(int restAgainstHalf, bool lastKeptOdd) {
  return restAgainstHalf > 0 || (restAgainstHalf == 0 && lastKeptOdd);
}

// The digits of a whole number, one more.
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

// The digits of a whole number rounded at its last one, half to even, on the digits that
// were dropped after it.
void RoundKept(std::string& kept, std::string_view rest) {
  if (rest.empty()) return;
  const int againstHalf = rest[0] != '5'                                       ? rest[0] - '5'
                          : rest.find_first_not_of('0', 1) != std::string::npos ? 1
                                                                                : 0;
  if (RoundsUp(againstHalf, (kept.back() - '0') % 2 != 0)) Increment(kept);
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
    RoundKept(whole, integer.substr(integer.size() - size_t(k)) + fraction);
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

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// 10^n for n <= 38, the powers that 128 bits hold.
constexpr std::array<u128, 39> kPowers128 = [] {
  std::array<u128, 39> p{};
  p[0] = 1;
  for (size_t n = 1; n < p.size(); ++n) p[n] = p[n - 1] * 10;
  return p;
}();
// Alignments up to this many places keep a term of 15 digits below 10^37.
constexpr int kMaxShift = 22;
constexpr u128 kFastLimit = u128(1) << 126;

bool InDecimalRange(Extended x) {
  const Extended m = std::fabs(x);
  return x == 0 || (m >= PowerOfTen(kMinDecade) && m < PowerOfTen(kMaxDecade + 1));
}

TDecimalSteps::TTerm TermOf(Extended x) {
  const TDecimalDigits r = ShownDigits(std::fabs(x), 15);
  if (r.Digits.empty()) return {};
  int64_t m = 0;
  for (const char c : r.Digits) m = m * 10 + (c - '0');
  return {x < 0 ? -m : m, r.Exponent - int(r.Digits.size())};
}

u128 Magnitude(int64_t digits) { return u128(digits < 0 ? -digits : digits); }

// The number of decimal digits of a > 0. From the bit length b, floor(log10 a) is
// (b * 1233) >> 12 or one less (1233 / 4096 lies just below log10 2).
int DigitCount(u128 a) {
  const uint64_t high = uint64_t(a >> 64);
  const int bits = high != 0 ? 128 - __builtin_clzll(high) : 64 - __builtin_clzll(uint64_t(a));
  const int d = (bits * 1233) >> 12;
  return a >= kPowers128[size_t(d)] ? d + 1 : d;
}

std::string DigitsOf(u128 n) {
  std::string s;
  do {
    s += char('0' + int(n % 10));
    n /= 10;
  } while (n != 0);
  std::reverse(s.begin(), s.end());
  return s;
}

// The Extended nearest m x 10^k. Up to 10^27 the power is exact, so one multiplication
// or division rounds once.
Extended Scaled(uint64_t m, int k, bool negative) {
  Extended x;
  if (k >= 0 && k <= kExactPowers) {
    x = Extended(m) * PowerOfTen(k);
  } else if (k < 0 && k >= -kExactPowers) {
    x = Extended(m) / PowerOfTen(-k);
  } else {
    const std::string text = std::to_string(m) + 'e' + std::to_string(k);
    x = std::strtold(text.c_str(), nullptr);
  }
  return negative ? -x : x;
}

// a of the given number of digits, more than 15, held at its fifteenth, in 64 bits where
// it fits them.
template <class U>
Extended HeldDigits(U a, int digits, int e, bool cut, bool negative) {
  const U unit = U(kPowers128[size_t(digits - 15)]);
  U q = a / unit;
  const U rest = a - q * unit;
  const int againstHalf = 2 * rest > unit ? 1 : 2 * rest < unit ? -1 : cut ? 1 : 0;
  if (RoundsUp(againstHalf, q % 2 != 0)) ++q;
  return Scaled(uint64_t(q), e + digits - 15, negative);
}

// a x 10^e held to 15 significant digits, half to even, as the nearest Extended. Where
// cut, nonzero digits below the units of a were dropped (they only decide a half), and a
// has more than 15 digits.
Extended Held(u128 a, int e, bool negative, bool cut = false) {
  if (a < kPowers128[15]) return a == 0 ? 0 : Scaled(uint64_t(a), e, negative);
  const int digits = DigitCount(a);
  return a <= UINT64_MAX ? HeldDigits(uint64_t(a), digits, e, cut, negative)
                         : HeldDigits(a, digits, e, cut, negative);
}

// Decimal digit strings of the same length: a + b and a - b (a >= b).
std::string AddDigits(const std::string& a, const std::string& b) {
  std::string s(a.size() + 1, '0');
  int carry = 0;
  for (size_t i = a.size(); i-- > 0;) {
    const int d = (a[i] - '0') + (b[i] - '0') + carry;
    s[i + 1] = char('0' + d % 10);
    carry = d / 10;
  }
  s[0] = char('0' + carry);
  return s;
}

std::string SubtractDigits(const std::string& a, const std::string& b) {
  std::string s(a.size(), '0');
  int borrow = 0;
  for (size_t i = a.size(); i-- > 0;) {
    int d = (a[i] - '0') - (b[i] - '0') - borrow;
    borrow = d < 0;
    if (borrow) d += 10;
    s[i] = char('0' + d);
  }
  return s;
}

}  // namespace

TDecimalSteps::TDecimalSteps(Extended value, Extended increment) {
  FSumsTexts = std::isfinite(value) && std::isfinite(increment) && InDecimalRange(value) &&
               InDecimalRange(increment);
  if (!FSumsTexts) return;
  FValue = TermOf(value);
  FIncrement = TermOf(increment);
  FPlacesNear = true;
  if (FValue.Digits == 0 && FIncrement.Digits == 0) {
    FNearSteps = UINT64_MAX;
    return;
  }
  FExponent = FValue.Digits == 0       ? FIncrement.Exponent
              : FIncrement.Digits == 0 ? FValue.Exponent
                                       : std::min(FValue.Exponent, FIncrement.Exponent);
  const int valueShift = FValue.Digits == 0 ? 0 : FValue.Exponent - FExponent;
  const int stepShift = FIncrement.Digits == 0 ? 0 : FIncrement.Exponent - FExponent;
  if (valueShift > kMaxShift || stepShift > kMaxShift) {
    FPlacesNear = false;
    return;
  }
  FStart = i128(FValue.Digits) * i128(kPowers128[size_t(valueShift)]);
  FStep = i128(FIncrement.Digits) * i128(kPowers128[size_t(stepShift)]);
  const u128 start = u128(FStart < 0 ? -FStart : FStart);
  const u128 step = u128(FStep < 0 ? -FStep : FStep);
  const u128 steps = step == 0 ? u128(UINT64_MAX) : (kFastLimit - start) / step;
  FNearSteps = steps > UINT64_MAX ? UINT64_MAX : uint64_t(steps);
}

Extended TDecimalSteps::At(uint64_t i) const {
  if (!FPlacesNear || i > FNearSteps) return LeadingDigitsSum(i);
  const i128 s = FStart + i128(i) * FStep;
  return Held(u128(s < 0 ? -s : s), FExponent, s < 0);
}

// The larger term, the one with the higher leading place (at equal ones the one with the
// lower last place), goes exactly into units of 10^u, 19 digits of it at the least; the
// other is cut there, and what it loses only decides a half. So the sum keeps all the
// digits its rounding reads, whatever the places, unless the terms cancel to fewer than
// 16 digits of those units.
Extended TDecimalSteps::LeadingDigitsSum(uint64_t i) const {
  struct TPart {
    u128 Digits;
    int Exponent;
    bool Negative;
    int Top() const { return Exponent + DigitCount(Digits) - 1; }
  };
  TPart a{Magnitude(FValue.Digits), FValue.Exponent, FValue.Digits < 0};
  TPart b{Magnitude(FIncrement.Digits) * i, FIncrement.Exponent, FIncrement.Digits < 0};
  if (b.Digits == 0) return Held(a.Digits, a.Exponent, a.Negative);
  if (a.Digits == 0) return Held(b.Digits, b.Exponent, b.Negative);
  int aTop = a.Top(), bTop = b.Top();
  if (bTop > aTop || (bTop == aTop && b.Exponent < a.Exponent)) {
    std::swap(a, b);
    std::swap(aTop, bTop);
  }
  const int u = std::min(a.Exponent, aTop - 18);
  const u128 large = a.Digits * kPowers128[size_t(a.Exponent - u)];
  u128 small;
  bool cut = false;
  if (b.Exponent >= u) {
    small = b.Digits * kPowers128[size_t(b.Exponent - u)];
  } else {
    const int dropped = u - b.Exponent;
    const u128 unit = dropped < int(kPowers128.size()) ? kPowers128[size_t(dropped)] : 0;
    if (unit == 0 || b.Digits < unit) {
      small = 0;
    } else if (b.Digits <= UINT64_MAX && unit <= UINT64_MAX) {
      small = uint64_t(b.Digits) / uint64_t(unit);
    } else {
      small = b.Digits / unit;
    }
    cut = b.Digits != small * unit;
  }
  if (a.Negative == b.Negative) return Held(large + small, u, a.Negative, cut);
  // A cut term leads by a place at the least, so it is the smaller; what it lost borrows one.
  if (cut) {
    const u128 difference = large - small - 1;
    if (difference < kPowers128[15]) return DigitStringSum(i);
    return Held(difference, u, a.Negative, true);
  }
  return large >= small ? Held(large - small, u, a.Negative) : Held(small - large, u, b.Negative);
}

// In digit strings, where LeadingDigitsSum's terms cancel to fewer than 16 digits of its
// units: only a start whose last digit lies 23 places or more above the increment's, met
// by i increments to within 0.1 % of itself. So i is 10^8 at the least (99.9 million, as
// the increment has at most 15 digits), and the tie below is reached no sooner.
Extended TDecimalSteps::DigitStringSum(uint64_t i) const {
  const bool valueNegative = FValue.Digits < 0, stepNegative = FIncrement.Digits < 0;
  std::string a = DigitsOf(Magnitude(FValue.Digits));
  std::string b = DigitsOf(Magnitude(FIncrement.Digits) * i);
  a.append(size_t(FValue.Digits == 0 ? 0 : FValue.Exponent - FExponent), '0');
  b.append(size_t(FIncrement.Digits == 0 || i == 0 ? 0 : FIncrement.Exponent - FExponent), '0');
  const size_t width = std::max(a.size(), b.size());
  a.insert(0, width - a.size(), '0');
  b.insert(0, width - b.size(), '0');
  std::string sum;
  bool negative;
  if (valueNegative == stepNegative) {
    sum = AddDigits(a, b);
    negative = valueNegative;
  } else if (a >= b) {
    sum = SubtractDigits(a, b);
    negative = valueNegative;
  } else {
    sum = SubtractDigits(b, a);
    negative = stepNegative;
  }
  const size_t first = sum.find_first_not_of('0');
  if (first == std::string::npos) return 0;
  sum.erase(0, first);
  int e = FExponent;
  if (sum.size() > 15) {
    const std::string rest = sum.substr(15);
    e += int(rest.size());
    sum.resize(15);
    RoundKept(sum, rest);
  }
  return Scaled(std::stoull(sum), e, negative);
}

Extended DecimalSum(Extended a, Extended b) {
  const TDecimalSteps sum(a, b);
  if (sum.SumsTexts()) return sum.At(1);
  return RoundDecimal(a + b, std::max(std::fabs(a), std::fabs(b)));
}
