#include "chart/Numbering.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/NumberTexts.h"

namespace {

// Dates are held as day numbers and date-times as millisecond totals (DateUtils.h); both
// stay within the range that DateTimeToTimeStamp keeps.
constexpr int64_t MinDay = DateDelta - MaxDayOffset;
constexpr int64_t MaxDay = DateDelta + MaxDayOffset;
constexpr int64_t MinMs = MinDay * MSecsPerDay;
constexpr int64_t MaxMs = (MaxDay + 1) * MSecsPerDay - 1;

// 400 Gregorian years: the weekdays and the day-and-month pattern both repeat after it.
constexpr int64_t CalendarPeriod = 146097;
// Searches shorter than this walk day by day; longer ones use the period's counts.
constexpr int64_t ScanLimit = 1024;

int64_t FloorMod(int64_t a, int64_t b) { return a - FloorDiv(a, b) * b; }

int64_t ClampDay(int64_t day) { return std::clamp(day, MinDay, MaxDay); }
int64_t ClampMs(int64_t ms) { return std::clamp(ms, MinMs, MaxMs); }

int64_t ToMs(TDateTime value) { return TimeStampToMSecs(DateTimeToTimeStamp(value)); }
TDateTime FromMs(int64_t ms) { return TimeStampToDateTime(MSecsToTimeStamp(ms)); }
TDateTime FromDay(int64_t day) { return TimeStampToDateTime({day, 0}); }

// a + b = sum + error exactly (round to nearest, nothing overflows).
void TwoSum(Extended a, Extended b, Extended& sum, Extended& error) {
  sum = a + b;
  const Extended bPart = sum - a;
  error = (a - (sum - bPart)) + (b - bPart);
}

}  // namespace

// value + i * increment, rounded once. The library's fmal is exact but slow on the 80-bit
// format, so the exact value is carried in error-free sums instead: i has at most 32 bits
// and the increment is split into halves of 32 (Dekker), so the product's rounding error
// is exact, and the exact total is R + w + r. Where one rounding of it is certain (the
// rounding is the same at both ends of what v can stand for), that is the result; fmal
// decides the rest: near a tie, and where these steps could underflow or overflow.
Extended SteppedPrice(Extended value, size_t i, Extended increment) {
  const Extended n = Extended(i);
  const Extended product = n * increment;
  // The split must not overflow nor its low half underflow; a total that overflows
  // leaves NaN in the sums below, and fmal.
  constexpr Extended kSmall = 0x1p-16000L;
  const Extended size = std::fabs(increment);
  if (i < (size_t(1) << 32) && size > kSmall && size < 0x1p16340L &&
      std::fabs(product) < 0x1p16380L && std::isfinite(value)) {
    const Extended t = increment * 0x1.00000002p32L;  // 2^32 + 1
    const Extended high = t - (t - increment);
    const Extended low = increment - high;
    const Extended err = (n * high - product) + n * low;  // n * increment = product + err
    if (err == 0) return value + product;
    Extended s, e, u, r, R, w, v, z;
    TwoSum(value, product, s, e);  // the total is s + e + err
    TwoSum(e, err, u, r);          // = s + u + r
    TwoSum(s, u, R, w);            // = R + w + r
    TwoSum(w, r, v, z);            // = R + v + z
    if (z == 0) return R + v;
    if (std::fabs(v) > kSmall) {
      // |z| is below half a unit of v, so the total lies between these two.
      const Extended margin = std::fabs(v) * 0x1p-62L;
      const Extended below = R + (v - margin);
      const Extended above = R + (v + margin);
      if (below == above) return below;
    }
  }
  return std::fma(n, increment, value);
}

namespace {

// Day 0 of a day number is a Sunday.
bool IsWeekend(int64_t day) {
  const int64_t weekday = FloorMod(day, 7);
  return weekday == 0 || weekday == 6;
}

enum : uint8_t { DayOffKind = 1, WorkingKind = 2 };

int KindIndex(int month, int day) { return month * 32 + day; }

struct THolidayEntry {
  int Month;
  int Day;
  bool DayOff;
};

// The holiday list as read once: the entries that name a day, in list order, and for
// every day of the year the kinds of entry that name it.
struct THolidays {
  std::vector<THolidayEntry> Entries;
  std::array<uint8_t, 13 * 32> Kinds{};
  bool AnyDayOff = false;

  THolidays(const TFlaggedStrings& list, bool shown) {
    if (!shown) return;
    for (const TFlaggedString& entry : list) {
      // Read in a leap year, so that 29 February is a valid entry.
      TDateTime value;
      if (!TryParseDateTime(entry.Text + QStringLiteral(".1904"), value)) continue;
      int64_t year;
      int month, day;
      DayNumberToCivil(DateTimeToTimeStamp(value).Date, year, month, day);
      if (year != 1904) continue;
      Entries.push_back({month, day, entry.Flag});
      Kinds[KindIndex(month, day)] |= entry.Flag ? DayOffKind : WorkingKind;
      AnyDayOff = AnyDayOff || entry.Flag;
    }
  }

  uint8_t KindsOf(int64_t dayNumber) const {
    if (Entries.empty()) return 0;
    int64_t year;
    int month, day;
    DayNumberToCivil(dayNumber, year, month, day);
    return Kinds[KindIndex(month, day)];
  }
};

// Which days count by one set of rules, with counts over a whole calendar period for
// the searches that walking would make long or endless.
class TDayRule {
 public:
  TDayRule(const THolidays& holidays, bool weekends) : FHolidays(holidays), FWeekends(weekends) {}

  // Every day is a trading day: steps are plain calendar arithmetic.
  bool Plain() const { return !FWeekends && !FHolidays.AnyDayOff; }

  bool IsTrading(int64_t day) const {
    if (Plain()) return true;
    return Decide(FWeekends && IsWeekend(day), FHolidays.KindsOf(day));
  }

  // Trading days in [from, to].
  int64_t Count(int64_t from, int64_t to) const {
    if (to < from) return 0;
    if (FBelow.empty() && to - from < ScanLimit) {
      int64_t n = 0;
      for (int64_t d = from; d <= to; ++d) n += IsTrading(d);
      return n;
    }
    return Below(to + 1) - Below(from);
  }

  // The n-th trading day (n >= 1) after day in direction s; false when no day trades.
  bool Nth(int64_t day, int64_t n, int s, int64_t& result) const {
    // Once the counts exist, they answer faster than a walk over sparse trading days.
    if (FBelow.empty() && n <= ScanLimit) {
      int64_t d = day;
      int64_t found = 0;
      for (int64_t walked = 0; walked < ScanLimit; ++walked) {
        d += s;
        if (IsTrading(d) && ++found == n) {
          result = d;
          return true;
        }
      }
    }
    BuildTable();
    if (FPerPeriod == 0) return false;
    // The wanted day's index among all trading days, counted from day number 0.
    const int64_t index = s > 0 ? Below(day + 1) + n - 1 : Below(day) - n;
    const int64_t q = FloorDiv(index, FPerPeriod);
    const int64_t r = index - q * FPerPeriod;  // 0 .. FPerPeriod - 1
    const auto at = std::upper_bound(FBelow.begin(), FBelow.end(), int32_t(r));
    result = q * CalendarPeriod + (at - FBelow.begin()) - 1;
    return true;
  }

 private:
  bool Decide(bool weekend, uint8_t kinds) const {
    return weekend ? (kinds & WorkingKind) != 0 : (kinds & DayOffKind) == 0;
  }

  // Trading days among the day numbers from 0 up to x (exclusive); negative below 0.
  int64_t Below(int64_t x) const {
    BuildTable();
    const int64_t q = FloorDiv(x, CalendarPeriod);
    return q * FPerPeriod + FBelow[size_t(x - q * CalendarPeriod)];
  }

  void BuildTable() const {
    if (!FBelow.empty()) return;
    FBelow.resize(CalendarPeriod + 1);
    int64_t year;
    int month, day;
    DayNumberToCivil(0, year, month, day);
    int monthDays = DaysInAMonth(year, month);
    int32_t count = 0;
    for (int64_t d = 0; d < CalendarPeriod; ++d) {
      FBelow[size_t(d)] = count;
      const uint8_t kinds = FHolidays.Entries.empty() ? 0 : FHolidays.Kinds[KindIndex(month, day)];
      count += Decide(FWeekends && IsWeekend(d), kinds);
      if (++day > monthDays) {
        day = 1;
        if (++month > 12) {
          month = 1;
          ++year;
        }
        monthDays = DaysInAMonth(year, month);
      }
    }
    FBelow[CalendarPeriod] = count;
    FPerPeriod = count;
  }

  const THolidays& FHolidays;
  bool FWeekends;
  mutable std::vector<int32_t> FBelow;  // trading days before each day of the period
  mutable int64_t FPerPeriod = 0;
};

int Sign(int64_t increment) { return increment >= 0 ? 1 : -1; }

}  // namespace

struct TCellStepper::TImpl {
  explicit TImpl(const TNumberingSettings& s)
      : Settings(s),
        Holidays(s.Holidays, s.ShowHolidays),
        DateRule(Holidays, s.ShowDateTradingDays),
        TimeRule(Holidays, s.ShowTimeTradingDays),
        SessionStart(DateTimeToTimeStamp(s.SessionStartTime).Time / 1000 * 1000),
        SessionEnd(DateTimeToTimeStamp(s.SessionEndTime).Time / 1000 * 1000) {}

  int64_t SkipDay(bool tradingDays, int64_t day, int direction) const {
    const int s = Sign(direction);
    if (tradingDays) {
      while (IsWeekend(day)) {
        if (Holidays.KindsOf(day) & WorkingKind) return day;
        day += s;
      }
    }
    // One pass: each day-off entry that names the day reached so far moves it on.
    if (Holidays.AnyDayOff && (Holidays.KindsOf(day) & DayOffKind)) {
      int64_t year;
      int month, mday;
      DayNumberToCivil(day, year, month, mday);
      for (const THolidayEntry& e : Holidays.Entries) {
        if (e.DayOff && e.Month == month && e.Day == mday) {
          day += s;
          DayNumberToCivil(day, year, month, mday);
        }
      }
    }
    return ClampDay(day);
  }

  int64_t SkipMs(bool tradingDays, int64_t ms, int direction) const {
    const int64_t day = FloorDiv(ms, MSecsPerDay);
    const int64_t moved = SkipDay(tradingDays, day, direction);
    return moved == day ? ms : ClampMs(ms + (moved - day) * MSecsPerDay);
  }

  void StepDay(int64_t& day) const {
    const int64_t increment = Settings.DateIncrement;
    if (increment == 0) return;
    int64_t target;
    switch (Settings.DatePeriod) {
      case asDay: target = day + increment; break;
      case asWeek: target = day + 7 * increment; break;
      default: {
        const int64_t months = Settings.DatePeriod == asYear ? 12 * increment : increment;
        target = DateTimeToTimeStamp(IncMonth(FromDay(day), months)).Date;
        break;
      }
    }
    target = ClampDay(target);
    const int64_t n = target > day ? target - day : day - target;
    if (n == 0 || DateRule.Plain()) {
      day = target;
      return;
    }
    // Each non-trading day the step spans is made up by one more trading day, so the
    // step ends on the n-th trading day.
    int64_t result;
    day = DateRule.Nth(day, n, Sign(increment), result) ? ClampDay(result) : target;
  }

  void StepMs(int64_t& ms) const {
    const int64_t increment = Settings.TimeIncrement;
    if (increment == 0) return;
    const int64_t unit = Settings.TimePeriod == asMinute ? 60000 : 3600000;
    const int64_t perDay = MSecsPerDay / unit;
    const int s = Sign(increment);
    const int64_t start = ms;
    ms = ClampMs(start + increment * unit);
    const int64_t n = (ms > start ? ms - start : start - ms) / MSecsPerDay;
    if (n == 0 || TimeRule.Plain()) return;

    const int64_t d0 = FloorDiv(start, MSecsPerDay);
    const int64_t nonTrading =
        n - (s > 0 ? TimeRule.Count(d0 + 1, d0 + n) : TimeRule.Count(d0 - n, d0 - 1));
    if (nonTrading == 0) return;

    // As many further units as the non-trading days hold, counted only where the moment
    // lies on a trading day. Every day holds perDay of the moments reached.
    int64_t k = nonTrading * perDay;
    const int64_t d1 = FloorDiv(ms, MSecsPerDay);
    const int64_t timeOfDay = ms - d1 * MSecsPerDay;
    const int64_t offset = timeOfDay % unit;
    const int64_t slot = timeOfDay / unit;
    if (TimeRule.IsTrading(d1)) {
      const int64_t leftInDay = s > 0 ? perDay - 1 - slot : slot;
      if (k <= leftInDay) {
        ms += s * k * unit;
        return;
      }
      k -= leftInDay;
    }
    int64_t day;
    if (!TimeRule.Nth(d1, (k + perDay - 1) / perDay, s, day)) return;
    const int64_t i = (k - 1) % perDay;
    ms = ClampMs(day * MSecsPerDay + offset + (s > 0 ? i : perDay - 1 - i) * unit);
  }

  void ClampStart(int64_t& ms) const {
    if (!Settings.ShowSession) return;
    const int64_t day = FloorDiv(ms, MSecsPerDay) * MSecsPerDay;
    const int64_t opening = day + SessionStart;
    const int64_t closing = day + SessionEnd;
    const bool early = ms < opening - SessionTolerance;
    const bool late = ms > closing + SessionTolerance;
    if (Settings.TimeIncrement > 0) {
      if (early)
        ms = opening;
      else if (late)
        ms = opening + MSecsPerDay;
    } else if (Settings.TimeIncrement < 0) {
      if (early)
        ms = closing - MSecsPerDay;
      else if (late)
        ms = closing;
    }
    ms = ClampMs(ms);
  }

  void Clamp(int64_t& ms) const {
    if (!Settings.ShowSession) return;
    const int64_t day = FloorDiv(ms, MSecsPerDay) * MSecsPerDay;
    const int64_t timeOfDay = ms - day;
    const bool early = timeOfDay < SessionStart - SessionTolerance;
    const bool late = timeOfDay > SessionEnd + SessionTolerance;
    if (Settings.TimeIncrement > 0) {
      if (early)
        ms = day + SessionStart;
      else if (late)
        ms = day + MSecsPerDay + SessionStart;
    } else if (Settings.TimeIncrement < 0) {
      if (late)
        ms = day + SessionEnd;
      else if (early)
        ms = day - MSecsPerDay + SessionEnd;
    }
    ms = ClampMs(ms);
  }

  TNumberingSettings Settings;
  THolidays Holidays;
  TDayRule DateRule;
  TDayRule TimeRule;
  int64_t SessionStart;  // milliseconds of the day, whole seconds
  int64_t SessionEnd;
  // A time a millisecond outside the session still counts as inside it.
  static constexpr int64_t SessionTolerance = 1;
};

TCellStepper::TCellStepper(const TNumberingSettings& settings)
    : FImpl(std::make_unique<TImpl>(settings)) {}

TCellStepper::~TCellStepper() = default;

bool TCellStepper::IsTradingDay(TDateTime d, bool tradingDays) const {
  return TDayRule(FImpl->Holidays, tradingDays).IsTrading(DateTimeToTimeStamp(d).Date);
}

void TCellStepper::StepDate(TDateTime& d) const {
  int64_t day = DateTimeToTimeStamp(d).Date;
  FImpl->StepDay(day);
  d = FromDay(day);
}

void TCellStepper::StepTime(TDateTime& t) const {
  int64_t ms = ToMs(t);
  FImpl->StepMs(ms);
  t = FromMs(ms);
}

void TCellStepper::SkipNonTradingDays(bool tradingDays, TDateTime& d, int direction) const {
  d = FromMs(FImpl->SkipMs(tradingDays, ToMs(d), direction));
}

int CellCount(TView view, int size) {
  const int s = std::clamp(size, 0, 255);
  switch (view) {
    case asCircleOf12: return 12 * s;
    case asCircleOf24: return 24 * s;
    case asCircleOf36: return 36 * s;
    case asSquareOf4: return (2 * s) * (2 * s);
    case asSquareOf9: return s <= 1 ? 1 : (2 * s - 1) * (2 * s - 1);
    case asPermanentSquare: return s * s;
    case asTetragon: return 1 + 4 * s * (s + 1) / 2;
    case asPentagon: return 1 + 5 * s * (s + 1) / 2;
    case asHexagon: return 1 + 6 * s * (s + 1) / 2;
    case asSeptagon: return 1 + 7 * s * (s + 1) / 2;
    case asOctagon: return 1 + 8 * s * (s + 1) / 2;
  }
  return 0;
}

int PriceCaptionLength(Extended price) {
  return FloatToStrLength(price, FormatSettings.DecimalSeparator);
}

int DateCaptionLength(const QString& pattern, TDateTime moment) {
  QString text = FormatDateTime(pattern, moment, ChartFormatSettings);
  text.remove(FormatSettings.DateSeparator);
  text.remove(QLatin1Char(' '));
  return int(text.size());
}

int NumberCells(TCells& cells, const TNumberingSettings& settings) {
  const TCellStepper::TImpl stepper(settings);

  int64_t day = DateTimeToTimeStamp(std::trunc(settings.DateValue)).Date;
  day = stepper.SkipDay(settings.ShowDateTradingDays, day, settings.DateIncrement);
  int64_t ms = ToMs(settings.TimeValue);
  stepper.ClampStart(ms);
  ms = stepper.SkipMs(settings.ShowTimeTradingDays, ms, settings.TimeIncrement);

  const TDataType type = settings.DataType;
  const bool withPrice = ShowsPrice(type);
  int fixedChars = 0;
  if (ShowsDate(type))
    fixedChars = DateCaptionLength(settings.DateFormat, settings.Now);
  else if (ShowsTime(type))
    fixedChars = DateCaptionLength(settings.TimeFormat, settings.Now);

  // The decimal the start and the increment mean: the binary 0.3 is not three binary
  // 0.1s. Numbers no row holds take the binary sum, rounded once per cell.
  const TDecimalSteps prices(settings.PriceValue, settings.PriceIncrement);
  int widest = 0;
  for (size_t i = 0; i < cells.size(); ++i) {
    TCell& cell = cells[i];
    const Extended price =
        prices.SumsTexts()
            ? prices.At(i)
            : RoundDecimal(SteppedPrice(settings.PriceValue, i, settings.PriceIncrement),
                           std::max(std::fabs(settings.PriceValue),
                                    std::fabs(Extended(i) * settings.PriceIncrement)));
    widest = std::max(widest, withPrice ? std::max(fixedChars, PriceCaptionLength(price)) : fixedChars);
    cell.View = settings.View;
    cell.Price = price;
    cell.Date = FromDay(day);
    cell.Time = FromMs(ms);
    if (i + 1 == cells.size()) break;
    stepper.StepDay(day);
    stepper.StepMs(ms);
    stepper.Clamp(ms);
    ms = stepper.SkipMs(settings.ShowTimeTradingDays, ms, settings.TimeIncrement);
  }
  return widest;
}

int CellSizeFor(TView view, TDataType dataType, bool showNumbers, int captionWidth) {
  int size = std::max(captionWidth, 24);
  if (dataType != asPrice) size += 10;
  if (showNumbers) size += 10;
  switch (view) {
    case asCircleOf12:
    case asCircleOf24: size -= dataType == asPrice ? 4 : 8; break;
    case asCircleOf36: size += dataType == asPrice ? 5 : 10; break;
    case asTetragon: size += 6; break;
    case asPentagon:
    case asHexagon: size += 2; break;
    case asSeptagon:
    case asOctagon: size += 4; break;
    default: break;
  }
  return size % 2 != 0 ? size + 1 : size;
}
