/*
 * Turns dates and numbers into text by Delphi-style patterns and holds the two global sets of
 * format settings. Dates are decoded once into fields, and TDateTimeWriter then walks the pattern
 * token by token. Numbers first become at most 18 decimal digits with an exponent, by exact
 * integer arithmetic, else by a table of powers of ten, else by printf; the digits are then
 * rounded in decimal and laid out. In these digit records the value is 0.DIGITS times 10^Exponent
 * without trailing zeros, and empty Digits mean zero, so layout code can test for zero after
 * rounding. Signs are handled apart from the digits, which are made from the absolute value.
 */
#include "chart/Format.h"

#include <QStringList>

#include <algorithm>
#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/DecimalText.h"
#include "chart/NumberTexts.h"

// Builds fixed US English settings that do not depend on the system. In the patterns "/" and ":"
// are placeholders, written as DateSeparator and TimeSeparator.
TFormatSettings DefaultLocaleFormatSettings() {
  static const char* const shortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  static const char* const longMonths[12] = {"January", "February", "March",     "April",
                                             "May",     "June",     "July",      "August",
                                             "September", "October", "November", "December"};
  static const char* const shortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const longDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                          "Thursday", "Friday", "Saturday"};
  TFormatSettings fs;
  fs.DecimalSeparator = u'.';
  fs.ThousandSeparator = u',';
  fs.DateSeparator = u'/';
  fs.TimeSeparator = u':';
  fs.ShortDateFormat = QStringLiteral("m/d/yyyy");
  fs.LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
  fs.ShortTimeFormat = QStringLiteral("h:nn AMPM");
  fs.LongTimeFormat = QStringLiteral("h:nn:ss AMPM");
  fs.TimeAMString = QStringLiteral("AM");
  fs.TimePMString = QStringLiteral("PM");
  for (int i = 0; i < 12; ++i) {
    fs.ShortMonthNames[i] = QString::fromLatin1(shortMonths[i]);
    fs.LongMonthNames[i] = QString::fromLatin1(longMonths[i]);
  }
  for (int i = 0; i < 7; ++i) {
    fs.ShortDayNames[i] = QString::fromLatin1(shortDays[i]);
    fs.LongDayNames[i] = QString::fromLatin1(longDays[i]);
  }
  return fs;
}

namespace {

// Number separators follow the system locale, but dates and times have a fixed form: "dd/mm/yyyy"
// with "." as separator gives 05.03.2024. The date readers take their day-first order from this
// same ShortDateFormat.
TFormatSettings ProcessFormatSettings() {
  TFormatSettings fs = DefaultLocaleFormatSettings();
  TakeNumberSeparators(fs, QLocale::system());
  fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  fs.DateSeparator = u'.';
  fs.ShortTimeFormat = QStringLiteral("hh:nn:ss");
  fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
  fs.TimeSeparator = u':';
  return fs;
}

}  // namespace

// Both globals are filled during static initialisation, so initialisers of globals in other source
// files cannot count on them being ready.
TFormatSettings FormatSettings = ProcessFormatSettings();
TFormatSettings ChartFormatSettings = DefaultLocaleFormatSettings();

namespace {

// ---- Date and time ----

class TDateTimeWriter {
 public:
  // Decodes through the rounded time stamp, so a time that rounds up to midnight is shown with the
  // next day's date. fs is kept by reference and must outlive the writer.
  TDateTimeWriter(TDateTime dt, const TFormatSettings& fs) : FSettings(fs) {
    const TTimeStamp ts = DateTimeToTimeStamp(dt);
    DayNumberToCivil(ts.Date, FYear, FMonth, FDay);
    // The second remainder step keeps the index within 0 to 6 for negative day numbers.
    FDayOfWeek = int(((ts.Date % 7) + 7) % 7);  // 0 is Sunday
    int t = ts.Time;
    FMSec = t % 1000;
    t /= 1000;
    FSec = t % 60;
    t /= 60;
    FMin = t % 60;
    FHour = t / 60;
  }

  // Text is collected in FOut and not cleared, so a writer serves for one call. An empty pattern
  // stands for the short date and, unless it is midnight, the long time.
  QString Write(const QString& pattern) {
    Append(pattern.isEmpty() ? QStringLiteral("C") : pattern);
    return FOut;
  }

 private:
  // Pads with zeros but does not cut. The minus is added after padding and does not count towards
  // the width: -5 in four digits is "-0005".
  void Number(int64_t n, int digits) {
    QString s = QString::number(n < 0 ? -n : n);
    if (s.size() < digits) s = QString(digits - s.size(), u'0') + s;
    if (n < 0) s.prepend(u'-');
    FOut += s;
  }

  // Tells whether the hour just met belongs to a 12-hour clock. The first "a" outside quotes
  // decides, and another hour token before it means no, so each hour looks only at its own stretch
  // of the pattern.
  bool Use12HourClockAhead(const QString& f, qsizetype p) const {
    bool quoted = false;
    QChar quote;
    for (; p < f.size(); ++p) {
      const QChar c = f[p];
      if (quoted) {
        if (c == quote) quoted = false;
        continue;
      }
      if (c == u'\'' || c == u'"') {
        quoted = true;
        quote = c;
      } else if (c == u'a' || c == u'A') {
        const QStringView rest = QStringView(f).mid(p);
        return rest.startsWith(u"am/pm", Qt::CaseInsensitive) ||
               rest.startsWith(u"a/p", Qt::CaseInsensitive) ||
               rest.startsWith(u"ampm", Qt::CaseInsensitive);
      } else if (c == u'h' || c == u'H') {
        return false;
      }
    }
    return false;
  }

  // Nested formats (c, t, ddddd) go two levels deep at most, as on the platform, so a
  // format that names itself ends.
  void Append(const QString& f) {
    // The pattern itself is level 1 and a format it names level 2, so a "c" or "t" inside
    // ShortDateFormat writes nothing.
    if (FLevel >= 2) return;
    ++FLevel;
    QChar lastToken = u' ';
    qsizetype p = 0;
    while (p < f.size()) {
      const QChar starter = f[p++];
      QChar token = starter;
      if (token.unicode() < 128 && token.isLetter()) {
        token = token.toUpper();
        // "m" directly after an hour token means minutes. Separators do not reset lastToken, so
        // "hh:mm" works, and a further "mm" after that is the month again.
        if (token == u'M' && lastToken == u'H') token = u'N';
        lastToken = token;
      }
      // Consumes the rest of a run of the same character. Case matters here: "dD" is two tokens of
      // one letter.
      auto count = [&] {
        int n = 1;
        while (p < f.size() && f[p] == starter) {
          ++p;
          ++n;
        }
        return n;
      };
      switch (token.unicode()) {
        case u'Y': {
          const int n = count();
          // One or two letters give the last two digits of the year, brought to 0 to 99 for
          // negative years as well; more letters give at least four digits.
          if (n <= 2)
            Number(((FYear % 100) + 100) % 100, 2);
          else
            Number(FYear, 4);
          break;
        }
        case u'M': {
          const int n = count();
          if (n <= 2)
            Number(FMonth, n);
          else if (n == 3)
            FOut += FSettings.ShortMonthNames[FMonth - 1];
          else
            FOut += FSettings.LongMonthNames[FMonth - 1];
          break;
        }
        case u'D': {
          const int n = count();
          switch (n) {
            case 1: case 2: Number(FDay, n); break;
            case 3: FOut += FSettings.ShortDayNames[FDayOfWeek]; break;
            case 4: FOut += FSettings.LongDayNames[FDayOfWeek]; break;
            case 5: Append(FSettings.ShortDateFormat); break;
            default: Append(FSettings.LongDateFormat); break;
          }
          break;
        }
        case u'H': {
          const int n = count();
          int h = FHour;
          // Midnight shows as 12 and 13 to 23 as 1 to 11; noon stays 12.
          if (Use12HourClockAhead(f, p)) h = h == 0 ? 12 : h > 12 ? h - 12 : h;
          Number(h, std::min(n, 2));
          break;
        }
        case u'N': Number(FMin, std::min(count(), 2)); break;
        case u'S': Number(FSec, std::min(count(), 2)); break;
        case u'Z': {
          const int n = count();
          Number(FMSec, n > 2 ? 3 : n);
          break;
        }
        case u'T':
          Append(count() == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat);
          break;
        case u'C':
          count();
          Append(FSettings.ShortDateFormat);
          // At exactly midnight "c" writes the date alone.
          if (FHour != 0 || FMin != 0 || FSec != 0 || FMSec != 0) {
            FOut += u' ';
            Append(FSettings.LongTimeFormat);
          }
          break;
        case u'A': {
          // Only one letter has been consumed so far, so matching starts one back, and each branch
          // sets p past the whole token.
          const qsizetype at = p - 1;
          const QStringView rest = QStringView(f).mid(at);
          const bool pm = FHour >= 12;
          if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
            // The letters are copied from the pattern, which keeps their case: "am/pm" writes "pm"
            // and "AM/PM" writes "PM". "ampm" takes the texts of the settings instead.
            FOut += rest.mid(pm ? 3 : 0, 2);
            p = at + 5;
          } else if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
            FOut += rest.mid(pm ? 2 : 0, 1);
            p = at + 3;
          } else if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
            FOut += pm ? FSettings.TimePMString : FSettings.TimeAMString;
            // The four-letter day name has to be tested before "aaa", which is also a prefix of
            // it.
            p = at + 4;
          } else if (rest.startsWith(u"aaaa", Qt::CaseInsensitive)) {
            FOut += FSettings.LongDayNames[FDayOfWeek];
            p = at + 4;
          } else if (rest.startsWith(u"aaa", Qt::CaseInsensitive)) {
            FOut += FSettings.ShortDayNames[FDayOfWeek];
            p = at + 3;
          } else {
            FOut += starter;
          }
          break;
        }
        case u'/':
          if (!FSettings.DateSeparator.isNull()) FOut += FSettings.DateSeparator;
          break;
        case u':':
          if (!FSettings.TimeSeparator.isNull()) FOut += FSettings.TimeSeparator;
          break;
        case u'\'':
        case u'"': {
          // Quoted text is copied as it stands, and a quote that is not closed runs to the end of
          // the pattern.
          const qsizetype end = f.indexOf(starter, p);
          const qsizetype stop = end < 0 ? f.size() : end;
          FOut += QStringView(f).mid(p, stop - p);
          p = end < 0 ? f.size() : end + 1;
          break;
        }
        default:
          FOut += starter;
          break;
      }
    }
    --FLevel;
  }

  const TFormatSettings& FSettings;
  QString FOut;
  int FLevel = 0;
  int64_t FYear = 0;
  int FMonth = 1, FDay = 1, FDayOfWeek = 0;
  int FHour = 0, FMin = 0, FSec = 0, FMSec = 0;
};

// ---- Numbers ----

using TDecimal = TDecimalDigits;

// Brings a record to its normal form. Zero has no digits and exponent 0, so Digits.empty() is the
// zero test used by the callers.
void StripTrailingZeros(TDecimal& r) {
  while (!r.Digits.empty() && r.Digits.back() == '0') r.Digits.pop_back();
  if (r.Digits.empty()) r.Exponent = 0;
}

using u128 = unsigned __int128;

constexpr uint64_t kPowersOf10[20] = {
    1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
    100000000ull, 1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull,
    10000000000000ull, 100000000000000ull, 1000000000000000ull, 10000000000000000ull,
    100000000000000000ull, 1000000000000000000ull, 10000000000000000000ull};

// r from the 18 significant digits of q times 10^e10, q rounded already: a carry to 10^18
// moves into the exponent, trailing zeros go.
void SetDigits(uint64_t q, int e10, TDecimal& r) {
  // q must not be zero, or the stripping loops below would not end; both callers pass at least
  // 10^17. Rounding 999999999999999999 up gives 10^18, which becomes 10^17 with the exponent one
  // higher.
  if (q == kPowersOf10[18]) {
    q = kPowersOf10[17];
    ++e10;
  }
  while (q % 10000 == 0) q /= 10000;  // four at a time first: a power of ten has 17
  while (q % 10 == 0) q /= 10;
  char buf[20];
  char* first = buf + sizeof buf;
  for (; q != 0; q /= 10) *--first = char('0' + q % 10);
  r.Digits.assign(first, buf + sizeof buf);
  // The exponent counts places before the decimal point: 123.45 is "12345" with exponent 3.
  r.Exponent = e10 + 1;
}

// ax = m * 2^-s exactly; the 18 digits are ax * 10^p rounded half to even, p = 17 - e10:
// m * 10^p over 2^s, which stays below 2^128 while p <= 19, and from 10^18 up to 2^64
// (p of -1 or -2) m over 10^-p * 2^s. False outside that range, and in a rounding mode
// other than the default, where printf would round differently.
bool IntegerDecimal(long double ax, TDecimal& r) {
  // Written as !(ax > 0) so that NaN is refused along with zero and negative values.
  if (!(ax > 0) || !std::isfinite(ax) || std::fegetround() != FE_TONEAREST) return false;
  int e2;
  const long double f = std::frexp(ax, &e2);  // ax = f * 2^e2, 0.5 <= f < 1
  // The 80-bit format has a 64-bit significand, so scaling by 2^64 gives an exact integer with its
  // top bit set. For 1.5, f is 0.75, e2 is 1 and s is 63.
  const uint64_t m = TruncClamped<uint64_t>(std::ldexp(f, 64));
  const int s = 64 - e2;
  // Outside this range the shifts below would be invalid for a 128-bit integer.
  if (s <= 0 || s >= 128) return false;
  const u128 mask = (u128(1) << s) - 1;
  const u128 half = u128(1) << (s - 1);
  // 2^(e2-1) <= ax < 2^e2, so this is e10 or one below.
  int e10 = TruncClamped<int>(std::floor((e2 - 1) * 0.30102999566398119521L));
  // The estimate of e10 may be one too low, which shows when whole does not have 18 digits; the
  // next pass corrects it. For 1.5, e10 is 0, p is 17 and whole is 150000000000000000, giving "15"
  // with exponent 1.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int p = 17 - e10;
    if (p < 0 || p > 19) {
      if (p < -2 || p > 19) return false;
      const uint64_t divisor = kPowersOf10[-p] << s;  // ax >= 10^18, so s <= 4
      const uint64_t whole = m / divisor, rest = m % divisor;
      if (whole >= kPowersOf10[18] || whole < kPowersOf10[17]) {
        e10 += whole >= kPowersOf10[18] ? 1 : -1;
        continue;
      }
      // An exact half goes to the even neighbour, as printf does it. divisor is at most 1600 here,
      // so doubling rest cannot overflow.
      const bool up = 2 * rest > divisor || (2 * rest == divisor && (whole & 1) != 0);
      SetDigits(whole + (up ? 1 : 0), e10, r);
      return true;
    }
    // Both factors are below 2^64, so the product fits 128 bits without loss; its low s bits are
    // the exact remainder used for rounding.
    const u128 product = u128(m) * kPowersOf10[p];
    const u128 whole = product >> s;
    if (whole >= kPowersOf10[18]) {
      ++e10;
      continue;
    }
    if (whole < kPowersOf10[17]) {
      --e10;
      continue;
    }
    uint64_t q = uint64_t(whole);
    const u128 rest = product & mask;
    if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    SetDigits(q, e10, r);
    return true;
  }
  return false;
}

// 10^k as M * 2^E with 2^127 <= M < 2^128, M truncated. Each step of the table truncates
// once more, so after the ~5000 steps to either end the relative error stays below
// 2^-114, far inside the margin WideDecimal asks of a rounding.
struct TPowerOfTen {
  u128 M;
  int E;
};
constexpr int kMinPowerOfTen = -4940;  // 10^-4940 well below LDBL_MAX's 17 - 4932
constexpr int kMaxPowerOfTen = 4990;   // well above the smallest denormal's 17 + 4951

// Zero is handled apart because __builtin_clzll is undefined for it.
int BitLength(u128 v) {
  const uint64_t hi = uint64_t(v >> 64);
  return hi != 0 ? 128 - __builtin_clzll(hi) : v == 0 ? 0 : 64 - __builtin_clzll(uint64_t(v));
}

// Builds 9931 entries on the first call and keeps them; the initialisation of a static local is
// thread-safe. Entry k - kMinPowerOfTen holds 10^k.
const std::vector<TPowerOfTen>& PowersOfTen() {
  static const std::vector<TPowerOfTen> table = [] {
    std::vector<TPowerOfTen> t(size_t(kMaxPowerOfTen - kMinPowerOfTen + 1));
    const size_t zero = size_t(-kMinPowerOfTen);
    t[zero] = {u128(1) << 127, -127};
    for (size_t k = zero + 1; k < t.size(); ++k) {  // times 10: 131 or 132 bits, keep 128
      const TPowerOfTen& prev = t[k - 1];
      // Ten times a 128-bit number does not fit 128 bits, so the halves are multiplied apart and
      // the carry of the lower one is added to the upper.
      const u128 hi = (prev.M >> 64) * 10;  // below 2^68
      const u128 lo = u128(uint64_t(prev.M)) * 10;
      const u128 top = hi + (lo >> 64);  // the product >> 64, below 2^68
      const int shift = BitLength(top) + 64 - 128;  // 3 or 4
      const u128 m = (top << (64 - shift)) | (u128(uint64_t(lo)) >> shift);
      t[k] = {m, prev.E + shift};
    }
    for (size_t k = zero; k-- > 0;) {  // divided by 10, shifted back to 128 bits
      const TPowerOfTen& prev = t[k + 1];
      const u128 q = prev.M / 10;
      const u128 r = prev.M % 10;
      // A tenth of M has 124 or 125 bits, so a shift of 4 or 3 sets the top bit again. The
      // remainder of the division fills the bits freed by the shift.
      const int shift = q < (u128(1) << 124) ? 4 : 3;
      t[k] = {(q << shift) + (r << shift) / 10, prev.E - shift};
    }
    return t;
  }();
  return table;
}

// DecimalDigits for any magnitude: ax * 10^p from the table in 192-bit products, then the
// 18 digits rounded half to even. False where the product lies too near a half to be
// sure of the rounding (printf decides there), or in another rounding mode.
bool WideDecimal(long double ax, TDecimal& r) {
  if (!(ax > 0) || !std::isfinite(ax) || std::fegetround() != FE_TONEAREST) return false;
  int e2;
  const long double f = std::frexp(ax, &e2);
  // frexp normalises denormals too, so m has its top bit set for the smallest values as well.
  const uint64_t m = TruncClamped<uint64_t>(std::ldexp(f, 64));  // top bit set
  int e10 = TruncClamped<int>(std::floor((e2 - 1) * 0.30102999566398119521L));
  const std::vector<TPowerOfTen>& powers = PowersOfTen();
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int p = 17 - e10;
    if (p < kMinPowerOfTen || p > kMaxPowerOfTen) return false;
    const TPowerOfTen& ten = powers[size_t(p - kMinPowerOfTen)];
    // ax * 10^p ~ (m * M) * 2^(e2 - 64 + E); the top 128 of the 192 bits.
    const u128 lo = u128(m) * uint64_t(ten.M);
    const u128 hi = u128(m) * uint64_t(ten.M >> 64);
    const u128 top = hi + (lo >> 64);
    const int s = 64 - e2 - ten.E - 64;  // fraction bits of top
    // Keeps the shifts valid: margin needs s - 40 to be positive, and whole needs s below 128.
    if (s < 48 || s > 127) return false;
    const u128 whole = top >> s;
    if (whole >= kPowersOf10[18]) {
      ++e10;
      continue;
    }
    if (whole < kPowersOf10[17]) {
      --e10;
      continue;
    }
    const u128 fraction = top & ((u128(1) << s) - 1);
    const u128 half = u128(1) << (s - 1);
    const u128 margin = u128(1) << (s - 40);
    // The table entries are truncated, so within 2^-40 of a half the true side is unknown and the
    // caller must use printf. Past this test no tie is left, and a plain comparison rounds
    // correctly.
    if (fraction > half - margin && fraction < half + margin) return false;
    uint64_t q = uint64_t(whole);
    if (fraction > half) ++q;
    SetDigits(q, e10, r);
    return true;
  }
  return false;
}

// The first digits of ax rounded by printf (exactly, half to even in the default mode).
// The radix character of the current locale is skipped, not parsed.
TDecimal PrintedDigits(long double ax, int digits) {
  TDecimal r;
  if (ax == 0) return r;
  char buf[64];
  // digits - 1 places after the first digit make digits significant ones. "1.2345e+02" is read
  // back as "12345" with exponent 2 + 1 = 3.
  std::snprintf(buf, sizeof buf, "%.*Le", digits - 1, ax);
  const char* c = buf;
  for (; *c && *c != 'e'; ++c)
    if (*c >= '0' && *c <= '9') r.Digits += *c;
  if (*c == 'e') r.Exponent = std::atoi(c + 1) + 1;
  StripTrailingZeros(r);
  return r;
}

}  // namespace

TDecimalDigits PrintfDecimalDigits(long double ax) { return PrintedDigits(ax, 18); }

// Goes from the cheapest method to the slowest; the first two refuse what they cannot round with
// certainty. ax must be finite and not negative. Zero is refused by both and comes back from
// printf's branch without digits.
TDecimalDigits DecimalDigits(long double ax) {
  TDecimal r;
  if (IntegerDecimal(ax, r) || WideDecimal(ax, r)) return r;
  return PrintfDecimalDigits(ax);
}

namespace {

// 18 significant digits, what the 80-bit format holds.
TDecimal ToDecimal(long double ax) { return DecimalDigits(ax); }

QString Latin(const std::string& s) { return QString::fromLatin1(s.data(), qsizetype(s.size())); }

// Integer digits with a thousands separator between groups of three.
QString GroupThousands(const QString& digits, QChar sep) {
  // A separator follows a digit when a multiple of three digits remains after it: "1234567"
  // becomes "1,234,567". A null separator gives no grouping.
  QString out;
  const qsizetype n = digits.size();
  for (qsizetype i = 0; i < n; ++i) {
    out += digits[i];
    const qsizetype k = n - i;
    if (k > 1 && (k - 1) % 3 == 0 && !sep.isNull()) out += sep;
  }
  return out;
}

}  // namespace

namespace DecimalText {

// Keeps the first keep digits, rounding half away from zero on the decimal text.
void RoundDigits(TDecimal& r, int keep) {
  if (r.Digits.empty() || keep >= int(r.Digits.size())) return;
  // With a negative keep the first digit lies below the first place that could round up, so the
  // value is zero at this precision.
  if (keep < 0) {
    r = {};
    return;
  }
  // keep may be 0, and the first digit then decides alone: 0.006 to two places is "6" with
  // exponent -2 and becomes "1" with exponent -1, that is 0.01.
  const bool up = r.Digits[keep] >= '5';
  r.Digits.resize(keep);
  if (up) {
    int i = keep - 1;
    for (; i >= 0; --i) {
      if (r.Digits[i] == '9') {
        r.Digits[i] = '0';
      } else {
        ++r.Digits[i];
        break;
      }
    }
    // All kept digits were nines: 9.96 kept to two digits turns "99" into "100" with exponent 2,
    // which is stripped to "1", that is 10.
    if (i < 0) {
      r.Digits.insert(r.Digits.begin(), '1');
      ++r.Exponent;
    }
  }
  StripTrailingZeros(r);
}

TDecimal ShownDigits(long double ax, int keep) {
  TDecimal r = ToDecimal(ax);
  // The 18 digits, rounded themselves, send the first keep the way the exact value does,
  // unless they leave exactly a half after them: the exact value may lie on either side.
  if (int(r.Digits.size()) == keep + 1 && r.Digits.back() == '5')
    r = PrintedDigits(ax, keep);
  else
    RoundDigits(r, keep);
  return r;
}

QString SpecialValue(Extended x) {
  // NaN is tested first because it compares false with 0 and would otherwise be written as "INF".
  if (std::isnan(x)) return QStringLiteral("NAN");
  return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Only lays out digits that the caller has rounded: resize would cut surplus decimals without
// rounding. "5" with exponent -1 and three decimals gives "0.050"; "12" with exponent 4 gives
// "1200" before the point.
QString FixedText(const TDecimal& r, int decimals, QChar decimalSep, QChar thousandSep,
                  bool thousands) {
  QString intPart, fracPart;
  if (r.Exponent > 0) {
    std::string s = r.Digits.substr(0, std::min<size_t>(r.Exponent, r.Digits.size()));
    s.append(size_t(r.Exponent) - s.size(), '0');
    intPart = Latin(s);
  } else {
    intPart = QStringLiteral("0");
  }
  if (thousands) intPart = GroupThousands(intPart, thousandSep);
  if (decimals > 0) {
    std::string f;
    if (r.Exponent < 0) f.append(size_t(-r.Exponent), '0');
    if (r.Exponent < int(r.Digits.size())) f += r.Digits.substr(std::max(r.Exponent, 0));
    f.resize(size_t(decimals), '0');
    fracPart = decimalSep + Latin(f);
  }
  return intPart + fracPart;
}

}  // namespace DecimalText

using namespace DecimalText;

namespace {

QString ExponentText(int e, bool alwaysSign, int minDigits) {
  QString s = QString::number(e < 0 ? -e : e);
  if (s.size() < minDigits) s = QString(minDigits - s.size(), u'0') + s;
  if (e < 0)
    s.prepend(u'-');
  else if (alwaysSign)
    s.prepend(u'+');
  return s;
}

// 18 is the number of digits DecimalDigits supplies; at least one is needed for the layouts.
int ClampPrecision(int precision) { return std::clamp(precision, 1, 18); }

// The shortest form without trailing zeros. The rounding comes first because it can raise the
// exponent and so change which layout is chosen.
QString GeneralText(Extended x, int precision, int digits, const TFormatSettings& fs) {
  if (!std::isfinite(x)) return SpecialValue(x);
  precision = ClampPrecision(precision);
  const TDecimal r = ShownDigits(std::fabs(x), precision);
  if (r.Digits.empty()) return QStringLiteral("0");
  QString out;
  // With precision 15, 0.0001 has exponent -3 and stays in fixed form, while 0.00001 becomes
  // "1E-5"; 10^15 has exponent 16 and becomes "1E15".
  if (r.Exponent > precision || r.Exponent < -3) {
    out = QChar(r.Digits[0]);
    if (r.Digits.size() > 1) out += fs.DecimalSeparator + Latin(r.Digits.substr(1));
    out += u'E' + ExponentText(r.Exponent - 1, false, std::clamp(digits, 0, 4));
  } else if (r.Exponent <= 0) {
    out = QStringLiteral("0") + fs.DecimalSeparator + QString(-r.Exponent, u'0') +
          Latin(r.Digits);
  } else {
    out = FixedText(r, std::max(0, int(r.Digits.size()) - r.Exponent), fs.DecimalSeparator,
                    fs.ThousandSeparator, false);
  }
  return x < 0 ? u'-' + out : out;
}

// ---- FormatFloat ----

struct TSectionScan {
  int Count = 0;         // digit placeholders
  int DecimalIndex = 0;  // placeholders before the decimal point
  int IntZeros = 0;      // integer places always shown
  int FracZeros = 0;     // decimal places always shown
  bool Thousands = false;
  bool Scientific = false;
};

// s[p] must be the opening quote. Returns the position after the closing one, or the end of the
// text when there is none.
qsizetype SkipQuoted(const QString& s, qsizetype p) {
  const QChar q = s[p];
  const qsizetype end = s.indexOf(q, p + 1);
  return end < 0 ? s.size() : end + 1;
}

// An "E" without a sign after it is ordinary text, so words in a pattern do not switch it to
// scientific form.
bool IsExponentAt(const QString& s, qsizetype p) {
  return (s[p] == u'E' || s[p] == u'e') && p + 1 < s.size() &&
         (s[p + 1] == u'+' || s[p + 1] == u'-');
}

// Measures a section before anything is written, because rounding depends on it. "#,##0.00" gives
// Count 6, DecimalIndex 4, IntZeros 1 and FracZeros 2, with Thousands set.
TSectionScan ScanSection(const QString& s) {
  TSectionScan scan;
  int decimalIndex = -1, firstZero = INT_MAX, lastZero = -1;
  qsizetype p = 0;
  while (p < s.size()) {
    const QChar c = s[p];
    if (c == u'\'' || c == u'"') {
      p = SkipQuoted(s, p);
      continue;
    }
    if (c == u'#') {
      ++scan.Count;
    } else if (c == u'0') {
      firstZero = std::min(firstZero, scan.Count);
      lastZero = scan.Count;
      ++scan.Count;
    } else if (c == u'.') {
      if (decimalIndex < 0) decimalIndex = scan.Count;
    } else if (c == u',') {
      scan.Thousands = true;
    } else if (IsExponentAt(s, p) && !scan.Scientific) {
      scan.Scientific = true;
      // The zeros after the exponent sign give its width and must not count as digit placeholders.
      p += 2;
      while (p < s.size() && s[p] == u'0') ++p;
      continue;
    }
    ++p;
  }
  scan.DecimalIndex = decimalIndex < 0 ? scan.Count : decimalIndex;
  scan.IntZeros = firstZero < scan.DecimalIndex ? scan.DecimalIndex - firstZero : 0;
  scan.FracZeros = lastZero >= scan.DecimalIndex ? lastZero - scan.DecimalIndex + 1 : 0;
  return scan;
}

// Cuts the pattern into at most three sections: positive, negative and zero. Semicolons inside
// quotes do not split. "0.00;;0" gives "0.00", an empty text and "0".
QStringList SplitSections(const QString& pattern) {
  QStringList sections;
  qsizetype start = 0, p = 0;
  while (p < pattern.size() && sections.size() < 2) {
    const QChar c = pattern[p];
    if (c == u'\'' || c == u'"') {
      p = SkipQuoted(pattern, p);
    } else if (c == u';') {
      sections.append(pattern.mid(start, p - start));
      start = ++p;
    } else {
      ++p;
    }
  }
  // A third section ends at a further ";"; anything beyond is ignored.
  qsizetype end = start;
  while (end < pattern.size() && pattern[end] != u';') {
    if (pattern[end] == u'\'' || pattern[end] == u'"')
      end = SkipQuoted(pattern, end);
    else
      ++end;
  }
  sections.append(pattern.mid(start, end - start));
  return sections;
}

// r is already rounded for the section.
QString RenderSection(const QString& s, const TSectionScan& scan, const TDecimal& r,
                      int exponent, const TFormatSettings& fs) {
  QString intDigits, fracDigits;
  if (scan.Scientific) {
    if (!r.Digits.empty()) {
      // In scientific form the integer part has exactly as many digits as placeholders before the
      // point, and the exponent was chosen to suit.
      std::string i = r.Digits.substr(0, std::min<size_t>(scan.DecimalIndex, r.Digits.size()));
      i.append(size_t(scan.DecimalIndex) - i.size(), '0');
      intDigits = Latin(i);
      if (int(r.Digits.size()) > scan.DecimalIndex)
        fracDigits = Latin(r.Digits.substr(scan.DecimalIndex));
    }
  } else {
    if (r.Exponent > 0) {
      std::string i = r.Digits.substr(0, std::min<size_t>(r.Exponent, r.Digits.size()));
      i.append(size_t(r.Exponent) - i.size(), '0');
      intDigits = Latin(i);
    }
    if (int(r.Digits.size()) > r.Exponent) {
      std::string f;
      if (r.Exponent < 0) f.append(size_t(-r.Exponent), '0');
      f += r.Digits.substr(std::max(r.Exponent, 0));
      fracDigits = Latin(f);
    }
  }
  // Zeros are added only up to the "0" placeholders; places marked "#" stay empty when the number
  // has no digit for them.
  if (intDigits.size() < scan.IntZeros)
    intDigits = QString(scan.IntZeros - intDigits.size(), u'0') + intDigits;
  if (fracDigits.size() < scan.FracZeros)
    fracDigits += QString(scan.FracZeros - fracDigits.size(), u'0');

  QString out;
  const qsizetype intLen = intDigits.size();
  // Writes the integer digit k places from the right, if there is one, so "#" writes nothing
  // beyond the number's length. The group separator goes with the digit and not with the place of
  // the comma in the pattern.
  auto intDigit = [&](qsizetype k) {  // k = 1 is the units place
    if (k > intLen) return;
    out += intDigits[intLen - k];
    if (scan.Thousands && k > 1 && (k - 1) % 3 == 0 && !fs.ThousandSeparator.isNull())
      out += fs.ThousandSeparator;
  };
  bool leadDone = false, pointDone = false, exponentDone = false;
  // Digits that outnumber the placeholders go out together at the first placeholder or point: 1234
  // under "0" writes 123 here and the 4 in its place.
  auto lead = [&] {
    if (leadDone) return;
    leadDone = true;
    for (qsizetype k = intLen; k > scan.DecimalIndex; --k) intDigit(k);
  };
  // Without decimals no separator appears, so 5 under "0.##" is "5" and not "5.".
  auto point = [&] {
    if (pointDone) return;
    pointDone = true;
    if (!fracDigits.isEmpty()) out += fs.DecimalSeparator;
  };
  int placeholder = 0;
  qsizetype p = 0;
  while (p < s.size()) {
    const QChar c = s[p];
    if (c == u'\'' || c == u'"') {
      const qsizetype end = s.indexOf(c, p + 1);
      const qsizetype stop = end < 0 ? s.size() : end;
      out += QStringView(s).mid(p + 1, stop - p - 1);
      p = end < 0 ? s.size() : end + 1;
      continue;
    }
    if (c == u'0' || c == u'#') {
      lead();
      if (placeholder < scan.DecimalIndex) {
        // Literal text between placeholders stays between the digits: 1234 under "00-00" gives
        // "12-34".
        intDigit(scan.DecimalIndex - placeholder);
      } else {
        point();
        const int q = placeholder - scan.DecimalIndex;
        if (q < fracDigits.size()) out += fracDigits[q];
      }
      ++placeholder;
    } else if (c == u'.') {
      lead();
      point();
    } else if (c == u',') {
      // placement of the separators comes from the digit positions
    } else if (scan.Scientific && !exponentDone && IsExponentAt(s, p)) {
      lead();
      exponentDone = true;
      const bool alwaysSign = s[p + 1] == u'+';
      out += c;
      p += 2;
      int zeros = 0;
      while (p < s.size() && s[p] == u'0') {
        ++zeros;
        ++p;
      }
      // The number of zeros after the sign is the least number of exponent digits, held to four.
      out += ExponentText(exponent, alwaysSign, std::min(zeros, 4));
      continue;
    } else {
      out += c;
    }
    ++p;
  }
  return out;
}

// Rounds |x| for the section; false when the result is zero.
bool PrepareDigits(Extended ax, const TSectionScan& scan, TDecimal& r, int& exponent) {
  // Rounds once from the 18 digits. Under "0.00E+00", 12345 keeps three digits, "123", and has
  // exponent 5 - 1 = 4, written "1.23E+04".
  r = ToDecimal(ax);
  exponent = 0;
  if (scan.Scientific) {
    RoundDigits(r, std::max(scan.Count, 1));
    if (!r.Digits.empty()) exponent = r.Exponent - scan.DecimalIndex;
  } else {
    // Places before the point plus the decimals of the pattern: 1234.567 under "0.00" keeps 4 + 2
    // digits and becomes 1234.57. A negative count gives zero.
    RoundDigits(r, std::min(r.Exponent + (scan.Count - scan.DecimalIndex), 18));
  }
  return !r.Digits.empty();
}

}  // namespace

QString FormatDateTime(const QString& pattern, TDateTime dt, const TFormatSettings& fs) {
  // NaN and infinities have no date, so the result is an empty string.
  if (!std::isfinite(dt)) return QString();
  return TDateTimeWriter(dt, fs).Write(pattern);
}

QString FormatFloat(const QString& pattern, Extended x, const TFormatSettings& fs) {
  if (pattern.isEmpty()) return GeneralText(x, 15, 0, fs);
  if (!std::isfinite(x)) return SpecialValue(x);
  const QStringList sections = SplitSections(pattern);
  auto section = [&](int i) { return i < sections.size() ? sections[i] : QString(); };

  // Selects the section by sign: 0 for positive, 1 for negative, 2 for zero and also for NaN,
  // which has been handled above.
  const int wanted = x > 0 ? 0 : x < 0 ? 1 : 2;
  QString text = section(wanted);
  bool minus = false;
  // When the section is left out, the first one serves and a minus is put in front for negative
  // values. A negative section that is present has to show the sign itself.
  if (text.isEmpty()) {
    text = section(0);
    minus = x < 0;
  }
  TSectionScan scan = ScanSection(text);
  TDecimal r;
  int exponent;
  const bool nonZero = PrepareDigits(std::fabs(x), scan, r, exponent);
  // Beyond 18 integer digits the known digits do not reach the units place, so the general form is
  // used instead.
  if (!scan.Scientific && r.Exponent > 18) return GeneralText(x, 15, 0, fs);
  if (!nonZero && wanted != 2) {
    // A value that rounds to zero is written as zero.
    minus = false;
    // The section is chosen and scanned again, since the zero section can have other placeholders.
    // Under "0.00;;0", 0.001 gives "0" and not "0.00".
    text = section(2).isEmpty() ? section(0) : section(2);
    scan = ScanSection(text);
    r = {};
    exponent = 0;
  }
  const QString body = RenderSection(text, scan, r, exponent, fs);
  return minus ? u'-' + body : body;
}

QString FloatToStrF(Extended x, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& fs) {
  if (!std::isfinite(x)) return SpecialValue(x);
  precision = ClampPrecision(precision);
  switch (format) {
    case ffGeneral:
      return GeneralText(x, precision, digits, fs);
    case ffExponent: {
      TDecimal r = ToDecimal(std::fabs(x));
      RoundDigits(r, precision);
      std::string d = r.Digits;
      const int e = d.empty() ? 0 : r.Exponent - 1;
      // Padding with zeros gives the full precision and also supplies the first digit when the
      // value is zero.
      d.resize(size_t(precision), '0');
      QString out = QChar(d[0]);
      if (precision > 1) out += fs.DecimalSeparator + Latin(d.substr(1));
      out += u'E' + ExponentText(e, true, std::clamp(digits, 0, 4));
      return x < 0 && !r.Digits.empty() ? u'-' + out : out;
    }
    case ffFixed:
    case ffNumber: {
      digits = std::clamp(digits, 0, 18);
      TDecimal r = ToDecimal(std::fabs(x));
      // An integer part longer than the precision cannot be shown in fixed form without made-up
      // digits, so the general form is used.
      if (r.Exponent > precision) return GeneralText(x, precision, 0, fs);
      RoundDigits(r, std::min(r.Exponent + digits, precision));
      const QString out =
          FixedText(r, digits, fs.DecimalSeparator, fs.ThousandSeparator, format == ffNumber);
      // The sign depends on the digits after rounding, so -0.001 with two decimals is "0.00"
      // without a minus.
      return x < 0 && !r.Digits.empty() ? u'-' + out : out;
    }
  }
  return QString();
}

QString FloatToStr(Extended x, const TFormatSettings& fs) { return GeneralText(x, 15, 0, fs); }

// Gives the length of FloatToStr's text with every skip character removed, mostly without building
// the text. The thresholds and layouts below must stay in step with GeneralText.
int FloatToStrLength(Extended x, QChar skip, const TFormatSettings& fs) {
  // Counted as GeneralText(x, 15, 0, fs) writes it. Where skip could also be one of the
  // other characters of the text, the text itself is counted.
  const bool plainSkip = !(skip >= u'0' && skip <= u'9') && skip != u'-' && skip != u'E';
  if (!std::isfinite(x) || !plainSkip) return int(FloatToStr(x, fs).remove(skip).size());
  const TDecimal r = ShownDigits(std::fabs(x), 15);
  if (r.Digits.empty()) return 1;
  const int digits = int(r.Digits.size());
  const int separator = skip == fs.DecimalSeparator ? 0 : 1;
  int n;
  if (r.Exponent > 15 || r.Exponent < -3) {
    const int e = r.Exponent - 1;
    int exponent = e < 0 ? 2 : 1;  // its digits and sign, counted without a text to build
    for (int a = e < 0 ? -e : e; a >= 10; a /= 10) ++exponent;
    // First digit, optional separator and remaining digits, the "E", then the exponent: "1E15" is
    // 1 + 0 + 1 + 2 = 4.
    n = 1 + (digits > 1 ? separator + digits - 1 : 0) + 1 + exponent;
  } else if (r.Exponent <= 0) {
    // Leading "0", separator, zeros and digits. For 0.05 the exponent is -1 and there is one
    // digit: 1 + 1 + 1 + 1 = 4.
    n = 1 + separator - r.Exponent + digits;
  } else {
    const int decimals = std::max(0, digits - r.Exponent);
    n = r.Exponent + (decimals > 0 ? separator + decimals : 0);
  }
  return x < 0 ? n + 1 : n;
}

QString FormatFloatGeneral(Extended x, int precision, int digits, const TFormatSettings& fs) {
  return GeneralText(x, precision, digits, fs);
}

QString IntToStr(int64_t n) { return QString::number(n); }

QString Format(const QString& pattern, std::initializer_list<TFormatArg> args,
               const TFormatSettings& fs) {
  const TFormatArg* argv = args.begin();
  const int argc = int(args.size());
  int next = 0;
  QString out;
  qsizetype p = 0;
  const qsizetype n = pattern.size();

  // Fetches an argument as an integer, cutting a floating value towards zero. For a missing or
  // text argument it returns false and leaves v alone.
  auto intArg = [&](int i, int64_t& v) {
    if (i < 0 || i >= argc) return false;
    const auto& value = argv[i].Value();
    if (const int64_t* iv = std::get_if<int64_t>(&value)) {
      v = *iv;
      return true;
    }
    if (const Extended* fv = std::get_if<Extended>(&value)) {
      // Beyond the 64-bit range as for NaN: the empty field.
      const std::optional<int64_t> whole = TruncChecked<int64_t>(*fv);
      if (!whole) return false;
      v = *whole;
      return true;
    }
    return false;
  };
  // Reads a width, precision or index. "*" takes the next argument, with 0 when that is no number.
  // The limit of 100000 prevents overflow and bounds the padding.
  auto readNumber = [&](int& v) {  // digits or "*" from the arguments
    if (p < n && pattern[p] == u'*') {
      ++p;
      int64_t a = 0;
      intArg(next++, a);
      v = int(std::clamp<int64_t>(a, -100000, 100000));
      return true;
    }
    if (p >= n || pattern[p] < u'0' || pattern[p] > u'9') return false;
    v = 0;
    while (p < n && pattern[p] >= u'0' && pattern[p] <= u'9') {
      v = std::min(v * 10 + (pattern[p].unicode() - u'0'), 100000);
      ++p;
    }
    return true;
  };

  while (p < n) {
    const QChar c = pattern[p++];
    if (c != u'%') {
      out += c;
      continue;
    }
    if (p < n && pattern[p] == u'%') {
      out += u'%';
      ++p;
      continue;
    }
    int width = -1, precision = -1, number = 0;
    bool left = false;
    // Looks ahead without moving p, because digits are an argument index only when a colon
    // follows; otherwise they are the width and are read below.
    qsizetype q = p;
    while (q < n && pattern[q] >= u'0' && pattern[q] <= u'9') ++q;
    if (q > p && q < n && pattern[q] == u':') {
      readNumber(number);
      // Unnumbered fields continue from here: in "%1:s %s" the second field takes argument 2,
      // counted from 0.
      next = number;
      p = q + 1;
    }
    if (p < n && pattern[p] == u'-') {
      left = true;
      ++p;
    }
    if (readNumber(number)) width = number;
    if (p < n && pattern[p] == u'.') {
      ++p;
      if (readNumber(number)) precision = number;
    }
    // A pattern that ends inside a field writes nothing for it.
    if (p >= n) break;
    const QChar type = pattern[p++].toLower();
    // Taken after width and precision, since a "*" in either uses up its argument before the
    // value.
    const int index = next++;
    QString field;
    const bool has = index >= 0 && index < argc;
    switch (type.unicode()) {
      case u'd':
      case u'u':
      case u'x': {
        int64_t v;
        if (!intArg(index, v)) break;
        // Only "d" shows a sign; "u" and "x" show the 64-bit pattern, so -1 under "x" is sixteen F
        // digits.
        const bool negative = v < 0 && type != u'x' && type != u'u';
        // Negating in unsigned arithmetic also works for the smallest 64-bit integer, whose size
        // does not fit int64_t.
        const uint64_t mag = negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
        field = type == u'x' ? QString::number(mag, 16).toUpper() : QString::number(mag);
        // Precision is the least number of digits and the sign comes on top: "%.4d" of -42 gives
        // "-0042".
        if (precision > field.size()) field = QString(precision - field.size(), u'0') + field;
        if (negative) field.prepend(u'-');
        break;
      }
      case u's': {
        // A missing argument leaves the field empty, though a width still pads it. Numbers are
        // accepted and converted, and precision cuts the text to that many characters.
        if (!has) break;
        const auto& value = argv[index].Value();
        if (const QString* sv = std::get_if<QString>(&value))
          field = *sv;
        else if (const int64_t* iv = std::get_if<int64_t>(&value))
          field = QString::number(*iv);
        else
          field = FloatToStr(std::get<Extended>(value), fs);
        if (precision >= 0 && precision < field.size()) field.truncate(precision);
        break;
      }
      case u'f':
      case u'e':
      case u'g':
      case u'n':
      case u'm': {
        if (!has) break;
        const auto& value = argv[index].Value();
        Extended v;
        if (const Extended* fv = std::get_if<Extended>(&value))
          v = *fv;
        else if (const int64_t* iv = std::get_if<int64_t>(&value))
          v = Extended(*iv);
        else
          break;
        // Without a precision "f", "n" and "m" show two decimals, while "e" and "g" use 15
        // significant digits. Integer arguments have been converted above; a text argument leaves
        // the field empty.
        if (type == u'f')
          field = FloatToStrF(v, ffFixed, 18, precision < 0 ? 2 : precision, fs);
        else if (type == u'e')
          field = FloatToStrF(v, ffExponent, precision < 0 ? 15 : precision, 3, fs);
        else if (type == u'g')
          field = FloatToStrF(v, ffGeneral, precision < 0 ? 15 : precision, 3, fs);
        else
          field = FloatToStrF(v, ffNumber, 18, precision < 0 ? 2 : precision, fs);
        break;
      }
      default:
        break;
    }
    // The width only pads, on the left unless "-" was given; a longer field is kept whole.
    if (width > field.size()) {
      const QString pad(width - field.size(), u' ');
      field = left ? field + pad : pad + field;
    }
    out += field;
  }
  return out;
}
