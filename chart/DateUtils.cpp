/*
 * Converts between TDateTime values, millisecond time stamps and calendar fields, steps dates by
 * time spans or months, and reads dates, times and numbers from text. Calendar work takes one
 * path: DateTimeToTimeStamp rounds a value to whole milliseconds, integer arithmetic runs on the
 * stamp, and TimeStampToDateTime goes back. Before 30 December 1899 a TDateTime has a negative day
 * with the time of day as the size of its fraction, so the two conversions and ComposeDateTime
 * must agree on that sign rule. The text readers are small scanners that move a shared position
 * through the string, and a text counts as read when the scanners reach its end. They take
 * separators and field order from the global FormatSettings, and on failure the date readers leave
 * the caller's value as it was, which TryParseDateTime relies on.
 */
#include "chart/DateUtils.h"

#include <QDateTime>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "chart/ChartHelpers.h"
#include "chart/ChartRecords.h"
#include "chart/Clock.h"
#include "chart/Format.h"

namespace {

constexpr int64_t UnixEpochDayNumber = 719163;  // 1 January 1970
// Both limits are about 8.64e18 in size, inside the 64-bit range. The upper one is the last
// millisecond of the last allowed day, not its midnight.
constexpr int64_t MinMSecs = (DateDelta - MaxDayOffset) * MSecsPerDay;
constexpr int64_t MaxMSecs = (DateDelta + MaxDayOffset + 1) * MSecsPerDay - 1;

// A sum can overflow only when both operands have the same sign, so the sign of b alone tells
// which end to saturate at.
int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
  return r;
}

// An overflowing product has two non-zero operands, so comparing their signs gives the sign of the
// true result.
int64_t SaturatingMul(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) return ((a < 0) != (b < 0)) ? INT64_MIN : INT64_MAX;
  return r;
}

int64_t ClampMSecs(int64_t ms) { return ms < MinMSecs ? MinMSecs : ms > MaxMSecs ? MaxMSecs : ms; }

// strtold follows LC_NUMERIC, which QCoreApplication sets from the environment.
locale_t CLocale() {
  // Created once on first use and kept for the life of the program, so callers must not free it.
  static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return loc;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Reads at most nine digits, which fit an int; a tenth digit fails the scan. pos, value and length
// change only on success. length lets ScanDate tell the year "24" from "0024".
bool ScanNumber(const QString& s, qsizetype& pos, int& value, int& length) {
  qsizetype p = pos;
  int64_t v = 0;
  while (p < s.size() && IsAsciiDigit(s[p])) {
    if (p - pos >= 9) return false;
    v = v * 10 + (s[p].unicode() - u'0');
    ++p;
  }
  if (p == pos) return false;
  length = int(p - pos);
  value = int(v);
  pos = p;
  return true;
}

bool ScanChar(const QString& s, qsizetype& pos, QChar c) {
  if (pos < s.size() && s[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

bool ScanString(const QString& s, qsizetype& pos, const QString& word) {
  // An empty word would compare equal everywhere and count as found without moving pos, so an
  // unset AM text would mark every time as morning.
  if (word.isEmpty()) return false;
  if (QStringView(s).mid(pos, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
    pos += word.size();
    return true;
  }
  return false;
}

void ScanBlanks(const QString& s, qsizetype& pos) {
  while (pos < s.size() && IsBlank(s[pos])) ++pos;
}

enum TDateOrder { doMDY, doDMY, doYMD };

// The first d, m or y in the format decides: "dd/mm/yyyy" gives doDMY. A format with none of them
// is taken as day first.
TDateOrder GetDateOrder(const QString& format) {
  for (QChar c : format) {
    switch (c.toUpper().unicode()) {
      case u'D': return doDMY;
      case u'M': return doMDY;
      case u'Y': return doYMD;
      default: break;
    }
  }
  return doDMY;
}

// Reads two or three numbers joined by DateSeparator and assigns them by GetDateOrder. pos may
// have moved when this fails, but date is written only by a successful TryEncodeDate.
bool ScanDate(const QString& s, qsizetype& pos, TDateTime& date, const TFormatSettings& fs) {
  int n1, n2, n3 = 0, l1, l2, l3 = 0;
  ScanBlanks(s, pos);
  if (!ScanNumber(s, pos, n1, l1) || !ScanChar(s, pos, fs.DateSeparator) ||
      !ScanNumber(s, pos, n2, l2))
    return false;
  const bool hasThird = ScanChar(s, pos, fs.DateSeparator);
  if (hasThird && !ScanNumber(s, pos, n3, l3)) return false;
  int y, m, d, yearLength = 4;
  const TDateOrder order = GetDateOrder(fs.ShortDateFormat);
  if (!hasThird) {
    // Two fields are day and month of the current year, and a year-first order then reads them as
    // month and day.
    y = CurrentYear();
    if (order == doMDY || order == doYMD) {
      m = n1;
      d = n2;
    } else {
      d = n1;
      m = n2;
    }
  } else {
    switch (order) {
      case doMDY: m = n1; d = n2; y = n3; yearLength = l3; break;
      case doYMD: y = n1; m = n2; d = n3; yearLength = l1; break;
      default: d = n1; m = n2; y = n3; yearLength = l3; break;
    }
    // A year typed with one or two digits goes into the hundred years starting at base. With
    // current year 2024 and a window of 50, base is 1974: 80 becomes 1980, while 24 becomes 1924,
    // lies below base and moves on to 2024. "0024" has four digits and stays year 24.
    if (y <= 99 && yearLength <= 2) {
      const int base = CurrentYear() - fs.TwoDigitYearCenturyWindow;
      y += base / 100 * 100;
      if (fs.TwoDigitYearCenturyWindow > 0 && y < base) y += 100;
    }
  }
  // Blanks are consumed here so that ScanTime can follow directly and a trailing blank does not
  // fail the end-of-text check.
  ScanBlanks(s, pos);
  return TryEncodeDate(y, m, d, date);
}

// Reads an hour with optional minutes, seconds and milliseconds; the AM or PM mark may stand
// before or after the numbers. The milliseconds are a plain count, so ".5" is 5 ms.
bool ScanTime(const QString& s, qsizetype& pos, TDateTime& time, const TFormatSettings& fs) {
  int baseHour = -1;
  ScanBlanks(s, pos);
  if (ScanString(s, pos, fs.TimeAMString) || ScanString(s, pos, QStringLiteral("AM")))
    baseHour = 0;
  else if (ScanString(s, pos, fs.TimePMString) || ScanString(s, pos, QStringLiteral("PM")))
    baseHour = 12;
  if (baseHour >= 0) ScanBlanks(s, pos);
  int hour, min = 0, sec = 0, msec = 0, len;
  if (!ScanNumber(s, pos, hour, len)) return false;
  if (ScanChar(s, pos, fs.TimeSeparator)) {
    if (!ScanNumber(s, pos, min, len)) return false;
    if (ScanChar(s, pos, fs.TimeSeparator)) {
      if (!ScanNumber(s, pos, sec, len)) return false;
      // Milliseconds may follow the decimal or, once separators are unified, the time
      // separator.
      if (ScanChar(s, pos, fs.DecimalSeparator) || ScanChar(s, pos, fs.TimeSeparator))
        if (!ScanNumber(s, pos, msec, len)) return false;
    }
  }
  ScanBlanks(s, pos);
  // A mark after the time is looked for only when none stood in front. A second mark stays unread,
  // and the callers' end-of-text check then rejects it.
  if (baseHour < 0) {
    if (ScanString(s, pos, fs.TimeAMString) || ScanString(s, pos, QStringLiteral("AM")))
      baseHour = 0;
    else if (ScanString(s, pos, fs.TimePMString) || ScanString(s, pos, QStringLiteral("PM")))
      baseHour = 12;
  }
  if (baseHour >= 0) {
    // On the 12-hour clock only 1 to 12 are valid. Turning 12 into 0 before adding the base gives
    // 0 for 12 AM, 12 for 12 PM and 15 for 3 PM.
    if (hour == 0 || hour > 12) return false;
    if (hour == 12) hour = 0;
    hour += baseHour;
  }
  ScanBlanks(s, pos);
  return TryEncodeTime(hour, min, sec, msec, time);
}

// Parses into a local and assigns v only when the whole text was used, so a failed call keeps the
// caller's value.
bool TryStrToDate(const QString& s, TDateTime& v) {
  qsizetype pos = 0;
  TDateTime date;
  if (!ScanDate(s, pos, date, FormatSettings) || pos != s.size()) return false;
  v = date;
  return true;
}

bool TryStrToTime(const QString& s, TDateTime& v) {
  qsizetype pos = 0;
  TDateTime time;
  if (!ScanTime(s, pos, time, FormatSettings) || pos != s.size()) return false;
  v = time;
  return true;
}

bool TryStrToDateTime(const QString& s, TDateTime& v) {
  qsizetype pos = 0;
  TDateTime date, time;
  if (!ScanDate(s, pos, date, FormatSettings) || !ScanTime(s, pos, time, FormatSettings) ||
      pos != s.size())
    return false;
  v = ComposeDateTime(date, time);
  return true;
}

// The size of the fraction is the time on either side of day 0: both 1.25 and -1.25 give 0.25,
// which is 06:00.
TDateTime TimeOfDayOnly(TDateTime v) { return std::fabs(v - std::trunc(v)); }

// Day and month of one or two digits and a year of four: hand-edited dates need not be
// padded, and "10.30" stays a time.
bool HasDateShape(const QString& s, QChar separator) {
  const QStringList fields = s.split(separator);
  if (fields.size() != 3) return false;
  // Minimum and maximum lengths of the day, month and year fields, in that order whatever
  // ShortDateFormat says.
  const qsizetype widths[3][2] = {{1, 2}, {1, 2}, {4, 4}};
  for (int i = 0; i < 3; ++i) {
    const QString& field = fields[i];
    if (field.size() < widths[i][0] || field.size() > widths[i][1]) return false;
    for (QChar c : field)
      if (!IsAsciiDigit(c)) return false;
  }
  return true;
}

}  // namespace

int CurrentYear() {
  int year = 0, month = 0, day = 0;
  DecodeDate(Now(), year, month, day);
  return year;
}

// Splits a value into day and milliseconds. For -1.25 the whole part is -1 and the fraction 0.25,
// giving day 693593 at 21600000 ms, 06:00 on 29 December 1899.
TTimeStamp DateTimeToTimeStamp(TDateTime value) {
  if (std::isnan(value)) return {DateDelta, 0};
  const long double v = value;
  long double whole = std::trunc(v);
  // The range is tested before any integer conversion or multiplication, so infinities and huge
  // values end here at the limits.
  if (whole > MaxDayOffset) return {DateDelta + MaxDayOffset, 0};
  if (whole < -MaxDayOffset) return {DateDelta - MaxDayOffset, 0};
  int64_t day = TruncClamped<int64_t>(whole);
  int64_t ms = RoundClamped<int64_t>(std::fabs(v - whole) * MSecsPerDay);
  // The fraction counts forward from midnight on either side of 1899, so a time that
  // rounds up to midnight belongs to the next day.
  if (ms >= MSecsPerDay) {
    ms -= MSecsPerDay;
    ++day;
  }
  // A carry past midnight on the last allowed day would leave the range; the clamp brings it back
  // to that day's last millisecond.
  return MSecsToTimeStamp(ClampMSecs((DateDelta + day) * MSecsPerDay + ms));
}

// Reverses DateTimeToTimeStamp: for days before day 0 the time is subtracted, so day 693593 at
// 06:00 becomes -1.25 and not -0.75.
TDateTime TimeStampToDateTime(TTimeStamp ts) {
  const long double whole = static_cast<long double>(ts.Date - DateDelta);
  const long double frac = static_cast<long double>(ts.Time) / MSecsPerDay;
  return static_cast<TDateTime>(whole >= 0 ? whole + frac : whole - frac);
}

int64_t TimeStampToMSecs(TTimeStamp ts) {
  return SaturatingAdd(SaturatingMul(ts.Date, MSecsPerDay), ts.Time);
}

// Floor division keeps Time in 0 to 86399999 for negative totals too: -1 ms is day -1 at 86399999.
TTimeStamp MSecsToTimeStamp(int64_t msecs) {
  const int64_t day = FloorDiv(msecs, MSecsPerDay);
  return {day, int32_t(msecs - day * MSecsPerDay)};
}

TDateTime AddMilliseconds(TDateTime value, int64_t n) {
  // A NaN passed on would come back as an ordinary date, and an infinity as the range limit, so
  // both are returned unchanged.
  if (!std::isfinite(value)) return value;
  const int64_t total = SaturatingAdd(TimeStampToMSecs(DateTimeToTimeStamp(value)), n);
  return TimeStampToDateTime(MSecsToTimeStamp(ClampMSecs(total)));
}

// The larger units call down through this chain to AddMilliseconds. Each factor saturates, so a
// huge count ends at the date limits instead of wrapping to the other sign.
TDateTime AddSeconds(TDateTime value, int64_t n) {
  return AddMilliseconds(value, SaturatingMul(n, 1000));
}

TDateTime AddMinutes(TDateTime value, int64_t n) { return AddSeconds(value, SaturatingMul(n, 60)); }

TDateTime AddHours(TDateTime value, int64_t n) { return AddMinutes(value, SaturatingMul(n, 60)); }

TDateTime AddDays(TDateTime value, int64_t n) { return AddHours(value, SaturatingMul(n, 24)); }

// Compares the rounded stamps, so a value within half a millisecond of midnight belongs to the
// next day. NaN needs its own test because its stamp equals that of day 0.
bool SameDay(TDateTime a, TDateTime b) {
  if (std::isnan(a) || std::isnan(b)) return false;
  return DateTimeToTimeStamp(a).Date == DateTimeToTimeStamp(b).Date;
}

bool SameTimeOfDay(TDateTime a, TDateTime b) {
  if (std::isnan(a) || std::isnan(b)) return false;
  return DateTimeToTimeStamp(a).Time == DateTimeToTimeStamp(b).Time;
}

bool SameMoment(TDateTime a, TDateTime b) { return SameDay(a, b) && SameTimeOfDay(a, b); }

TDateTime NowToMinute() {
  TTimeStamp ts = DateTimeToTimeStamp(Now());
  // Integer division cuts and does not round: 10:15:42 becomes 10:15:00.
  ts.Time = ts.Time / 60000 * 60000;
  return TimeStampToDateTime(ts);
}

bool TryParseFloat(const QString& s, Extended& v) {
  v = 0;
  const QChar sep = FormatSettings.DecimalSeparator;
  QString t = s;
  // Only the first "." and the first "," are replaced. "1,234.5" thus ends up with two separators,
  // the digit loop stops at the second, and the text is refused.
  qsizetype i = t.indexOf(u'.');
  if (i >= 0) t[i] = sep;
  i = t.indexOf(u',');
  if (i >= 0) t[i] = sep;

  // A plain copy with "." as radix is built for strtold_l, so only the characters accepted here
  // reach the conversion.
  std::string ascii;
  qsizetype p = 0;
  const qsizetype n = t.size();
  while (p < n && IsBlank(t[p])) ++p;
  if (p < n && (t[p] == u'+' || t[p] == u'-')) ascii += char(t[p++].unicode());
  int digits = 0;
  bool point = false;
  for (; p < n; ++p) {
    if (IsAsciiDigit(t[p])) {
      ascii += char(t[p].unicode());
      ++digits;
    } else if (t[p] == sep && !point) {
      point = true;
      ascii += '.';
    } else {
      break;
    }
  }
  // Counting digits refuses "", "-" and "." but lets ".5" and "5." through.
  if (digits == 0) return false;
  if (p < n && (t[p] == u'e' || t[p] == u'E')) {
    ascii += 'e';
    ++p;
    if (p < n && (t[p] == u'+' || t[p] == u'-')) ascii += char(t[p++].unicode());
    int expDigits = 0;
    for (; p < n && IsAsciiDigit(t[p]); ++p, ++expDigits) ascii += char(t[p].unicode());
    if (expDigits == 0) return false;
  }
  while (p < n && IsBlank(t[p])) ++p;
  if (p != n) return false;
  const long double r = strtold_l(ascii.c_str(), nullptr, CLocale());
  if (!std::isfinite(r)) return false;  // beyond the range of Extended
  v = r;
  return true;
}

// TryParseFloat sets v to 0 before it reads anything, so a text that does not parse gives 0.
Extended ParseFloat(const QString& s) {
  Extended v;
  TryParseFloat(s, v);
  return v;
}

QString UnifySeparators(const QString& s, QChar separator) {
  QString r = s;
  for (QChar& c : r) {
    switch (c.unicode()) {
      case u'.': case u',': case u':': case u'\\': case u'/': case u'-': case u'|':
        c = separator;
        break;
      default:
        break;
    }
  }
  return r;
}

bool TryParseDateTime(const QString& s, TDateTime& v) {
  // Set first, because the TryStrTo functions leave v alone on failure and this value must then
  // remain.
  v = NowToMinute();
  QStringList parts;
  qsizetype p = 0;
  while (p < s.size()) {
    while (p < s.size() && IsBlank(s[p])) ++p;
    const qsizetype start = p;
    while (p < s.size() && !IsBlank(s[p])) ++p;
    if (p > start) parts.append(s.mid(start, p - start));
  }
  if (parts.size() == 1) {
    const QString& part = parts[0];
    const QString date = UnifySeparators(part, FormatSettings.DateSeparator);
    // A single word of ten characters or of date shape is read as a date and is not retried as a
    // time.
    if (part.size() == 10 || HasDateShape(date, FormatSettings.DateSeparator))
      return TryStrToDate(date, v);
    // A text that is no time either keeps NowToMinute: day 0 would be taken for a date.
    TDateTime time;
    if (!TryStrToTime(UnifySeparators(part, FormatSettings.TimeSeparator), time)) return false;
    v = TimeOfDayOnly(time);
    return true;
  }
  if (parts.size() == 2) {
    // The two words are unified separately, since "-" or "." means a date separator in the first
    // and a time separator in the second.
    const QString joined = UnifySeparators(parts[0], FormatSettings.DateSeparator) + u' ' +
                           UnifySeparators(parts[1], FormatSettings.TimeSeparator);
    return TryStrToDateTime(joined, v);
  }
  // An empty text, or one of three or more words, fails with v at NowToMinute.
  return false;
}

TDateTime ParseDateTime(const QString& s) {
  TDateTime v;
  TryParseDateTime(s, v);
  return v;
}

// The empty second section makes negative values use TickerFormat with a minus, and the third
// writes zero as "0". With "0.00", -1.5 gives "-1.50", and 0.001, which rounds to zero, gives "0".
QString FormatQuote(const TCosmogram& cosmogram, Extended x) {
  return FormatFloat(cosmogram.TickerFormat + QStringLiteral(";;0"), x);
}

void RemoveChar(QString& s, QChar c) { s.remove(c); }

// Counts years from March, so the leap day falls at the end and month lengths follow one formula.
// Whole 400-year eras have 146097 days. For 1 January 1970: y 1969, era 4, yoe 369, doy 306, doe
// 135080; 584388 + 135080 - 719468 is 0, leaving UnixEpochDayNumber.
int64_t CivilToDayNumber(int64_t year, int month, int day) {
  const int64_t y = year - (month <= 2 ? 1 : 0);
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + UnixEpochDayNumber;
}

void DayNumberToCivil(int64_t dayNumber, int64_t& year, int& month, int& day) {
  const int64_t z = dayNumber - UnixEpochDayNumber + 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Takes the leap days out of the day of the era before dividing by 365, so yoe stays within 0 to
  // 399 even on the era's last day.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = int(doy - (153 * mp + 2) / 5 + 1);
  // mp counts from March as 0, so 10 and 11 are January and February, which belong to the
  // following civil year.
  month = int(mp < 10 ? mp + 3 : mp - 9);
  year = yoe + era * 400 + (month <= 2 ? 1 : 0);
}

bool IsLeapYear(int64_t year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int64_t year, int month) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Leaves value untouched when the date does not exist, which ScanDate and its callers depend on.
bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInAMonth(year, month))
    return false;
  value = double(CivilToDayNumber(year, month, day) - DateDelta);
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& value) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 ||
      msec > 999)
    return false;
  // The time is placed on day 0, so the result lies in [0, 1). An hour of 24 was refused above.
  value = TimeStampToDateTime({DateDelta, ((hour * 60 + min) * 60 + sec) * 1000 + msec});
  return true;
}

// date should be a whole day. Date -1 with 06:00 gives -1.25, the form DateTimeToTimeStamp
// expects.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  const TDateTime t = TimeOfDayOnly(time);
  return date >= 0 ? date + t : date - t;
}

// Uses the same rounded stamp as DecodeTime, so a value just short of midnight gives the next date
// here and 0:00 there, not a mixture.
void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  int64_t y;
  DayNumberToCivil(DateTimeToTimeStamp(value).Date, y, month, day);
  year = int(y);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
  int t = DateTimeToTimeStamp(value).Time;
  msec = t % 1000;
  t /= 1000;
  sec = t % 60;
  t /= 60;
  min = t % 60;
  hour = t / 60;
}

// Day 1 is a Monday and gives 2; day 693594 leaves remainder 6 and gives 7, a Saturday. Floor
// division keeps this right for negative days.
int DayOfWeek(TDateTime value) {
  const int64_t d = DateTimeToTimeStamp(value).Date;
  return int(d - FloorDiv(d, 7) * 7) + 1;
}

TDateTime IncMonth(TDateTime value, int64_t months) {
  if (!std::isfinite(value)) return value;
  const TTimeStamp ts = DateTimeToTimeStamp(value);
  int64_t year;
  int month, day;
  DayNumberToCivil(ts.Date, year, month, day);
  // Keep the month count well inside the representable days before converting back.
  constexpr int64_t limit = MaxDayOffset / 365 * 12;
  // Months are counted from January of year 0. 31 January 2024 plus one month is 24288 + 0 + 1 =
  // 24289, which splits into 2024 and February.
  int64_t total = SaturatingAdd(SaturatingAdd(SaturatingMul(year, 12), month - 1), months);
  total = total < -limit ? -limit : total > limit ? limit : total;
  year = FloorDiv(total, 12);
  month = int(total - year * 12) + 1;
  // The day is cut to the target month's length, 31 to 29 in that example. The cut is not undone
  // later: a further month gives 29 March.
  day = std::min(day, DaysInAMonth(year, month));
  const int64_t ms = ClampMSecs(SaturatingAdd(
      SaturatingMul(CivilToDayNumber(year, month, day), MSecsPerDay), ts.Time));
  return TimeStampToDateTime(MSecsToTimeStamp(ms));
}
