/*
 * Converts between angles on two circular scales and calendar days or times of day. The annual
 * scale rests on a 360-entry table of days, built once on first use, plus six days held apart at
 * half degrees; both directions check those six before the table. The daily scale is plain
 * arithmetic on milliseconds since midnight, and its session variants all measure forward from the
 * session start, so sessions over midnight need no special case.
 */
#include "chart/render/Chronometer.h"

#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"

namespace {

struct TDayMonth {
  int Day = 0;
  int Month = 0;
};

// The days that fall between two degrees, with the angle they are shown at.
struct THalfDegreeDay {
  TDayMonth Date;
  double Angle;
};
constexpr std::array<THalfDegreeDay, 6> HalfDegreeDays = {{{{13, 4}, 22.5},
                                                           {{29, 5}, 67.5},
                                                           {{21, 7}, 119.5},
                                                           {{21, 8}, 149.5},
                                                           {{21, 9}, 179.5},
                                                           {{29, 2}, 339.5}}};

// Walks the 366 days in order and skips the six half-degree ones, so the index left is the degree:
// 12 April lands at 22, 14 April at 23.
std::array<TDayMonth, 360> BuildAnnualDays() {
  std::array<TDayMonth, 360> days{};
  // 21 March 1903 to 20 March 1904 holds the leap day.
  const int64_t first = CivilToDayNumber(1903, 3, 21);
  size_t n = 0;
  for (int64_t k = 0; k < 366; ++k) {
    int64_t year = 0;
    int month = 0, day = 0;
    DayNumberToCivil(first + k, year, month, day);
    bool half = false;
    for (const THalfDegreeDay& h : HalfDegreeDays)
      half = half || (h.Date.Day == day && h.Date.Month == month);
    // The six skips leave exactly 360 days; with fewer entries in HalfDegreeDays the bound would
    // silently drop the last days before 21 March.
    if (!half && n < days.size()) days[n++] = {day, month};
  }
  return days;
}

// A function-local static, so the table is ready when AnnualDates is initialised from it.
const std::array<TDayMonth, 360>& AnnualDays() {
  static const std::array<TDayMonth, 360> days = BuildAnnualDays();
  return days;
}

std::array<QString, 360> BuildAnnualDates() {
  std::array<QString, 360> texts;
  const auto& days = AnnualDays();
  for (size_t i = 0; i < days.size(); ++i)
    texts[i] = QStringLiteral("%1.%2")
                   .arg(days[i].Day, 2, 10, QLatin1Char('0'))
                   .arg(days[i].Month, 2, 10, QLatin1Char('0'));
  return texts;
}

TDateTime DateOf(int64_t year, int month, int day) {
  return TDateTime(CivilToDayNumber(year, month, day) - DateDelta);
}

// Milliseconds since midnight of a time of day.
int64_t TimeOfDayMs(TDateTime t) { return DateTimeToTimeStamp(t).Time; }

// Milliseconds from a to b going forward over midnight, in [0, one day).
int64_t ForwardMs(TDateTime a, TDateTime b) {
  int64_t d = (TimeOfDayMs(b) - TimeOfDayMs(a)) % MSecsPerDay;
  // The remainder keeps its sign: 22:00 to 06:00 gives -16 hours, and adding a day makes it 8.
  if (d < 0) d += MSecsPerDay;
  return d;
}

TDateTime January1904() { return DateOf(1904, 1, 1); }

}  // namespace

const std::array<QString, 360> AnnualDates = BuildAnnualDates();

int SessionMinutes(TTime sessionStart, TTime sessionEnd) {
  return int(ForwardMs(sessionStart, sessionEnd) / 60000);
}

TDateTime AngleToAnnualDate(double angle, int year) {
  const double a = NormalizeAngle(angle);
  // Must come before the rounding, which would turn 22.7 into 23 and give 14 April instead of 13
  // April.
  for (const THalfDegreeDay& h : HalfDegreeDays)
    if (a >= h.Angle && a < h.Angle + 0.5) return DateOf(1904, h.Date.Month, h.Date.Day);
  int i = RoundClamped<int>(a);
  if (i >= 360 || i < 0) i = 0;
  const TDayMonth d = AnnualDays()[size_t(i)];
  // The year is only a carrier: no table entry is 29 February.
  return DateOf(year, d.Month, d.Day);
}

TDateTime AngleToAnnualDate(double angle) {
  int year = 0, month = 0, day = 0;
  DecodeDate(NowToMinute(), year, month, day);
  return AngleToAnnualDate(angle, year);
}

double AnnualDateToAngle(TDateTime date) {
  int year = 0, month = 0, day = 0;
  DecodeDate(date, year, month, day);
  for (const THalfDegreeDay& h : HalfDegreeDays)
    if (h.Date.Day == day && h.Date.Month == month) return h.Angle;
  const auto& days = AnnualDays();
  for (size_t i = 0; i < days.size(); ++i)
    if (days[i].Day == day && days[i].Month == month) return double(i);
  // Not reached for a real calendar day, since the table and the six half-degree days together
  // hold all 366.
  return 0;
}

TDateTime AngleToDailyTime(double angle, bool session, TTime sessionStart, TTime sessionEnd) {
  const double a = NormalizeAngle(angle);
  // Angle 90 gives 0.25 + 0.25, noon; from 270 on the result falls on 2 January.
  if (!session) return January1904() + a / 360.0 + 0.25;
  const int minutes = SessionMinutes(sessionStart, sessionEnd);
  return January1904() + double(TimeOfDayMs(sessionStart)) / double(MSecsPerDay) +
         a * minutes / 360.0 / 24.0 / 60.0;
}

double DailyTimeToAngle(bool session, TDateTime time, TTime sessionStart, TTime sessionEnd) {
  if (!session) {
    int hour = 0, min = 0, sec = 0, msec = 0;
    DecodeTime(time, hour, min, sec, msec);
    const int m = hour * 60 + min;
    // Integer division truncates towards zero, so 05:56 is the first minute before six to give -1.
    return NormalizeAngle(double((m - 360) / 4));
  }
  const int minutes = SessionMinutes(sessionStart, sessionEnd);
  // Guards the division below.
  if (minutes <= 0) return 0;
  const int64_t elapsed = ForwardMs(sessionStart, time) / 60000;
  // From 22:00 to 06:00, midnight is 120 of 480 minutes, so 90 degrees.
  return NormalizeAngle(double(elapsed) * 360.0 / minutes);
}

// Compares milliseconds, not whole minutes; equal start and end leave nothing inside.
bool InsideSession(TDateTime time, TTime sessionStart, TTime sessionEnd) {
  const int64_t elapsed = ForwardMs(sessionStart, time);
  return elapsed > 0 && elapsed < ForwardMs(sessionStart, sessionEnd);
}
