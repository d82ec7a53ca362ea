#include "astro/Cycles.h"

#include <cmath>
#include <cstdlib>

#include "astro/BusyCursor.h"
#include "astro/Ephemeris.h"
#include "astro/Locations.h"
#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"

namespace {

constexpr std::array<int, 14> MeanPeriods = {0,     365,   365,   27,    88,    225,   687,
                                             1681,  4333,  10759, 30799, 60190, 90465, 204624};

int64_t WholeDaysBetween(TDateTime a, TDateTime b) {
  const int64_t d = TimeStampToMSecs(DateTimeToTimeStamp(a)) - TimeStampToMSecs(DateTimeToTimeStamp(b));
  return std::llabs(d) / MSecsPerDay;
}

// What one cycle's search works with.
struct TCycleSearch {
  int Ruler = 0;
  bool Reverse = false;
  int32_t Flags = 0;
  TDateTime Start = 0;  // UT
  Extended StartLongitude = 0;
  int Period = 0;
  int Window = 0;

  bool MovementAt(TDateTime t, int& movement) const {
    Extended longitude;
    if (!PlanetLongitude(JulianDay(t), Ruler, Flags, longitude)) return false;
    movement = CycleMovement(StartLongitude, longitude, Reverse, Ruler,
                             WholeDaysBetween(t, Start), Window);
    return true;
  }
};

// Moves t onto a movement that completes target. False when the ruler gives no data or
// t wandered more than two periods without finding it.
bool RefineCycleDate(const TCycleSearch& c, TDateTime& t, int& movement, int target) {
  if (MovementReachesTarget(movement, target)) return true;
  const int rev = c.Reverse ? -1 : 1;
  int dir = target < movement ? -1 : 1;
  const int64_t first = RoundToInt(Extended(std::abs(movement - target)) * c.Period / 360);
  t = AddDays(t, dir * rev * first);
  if (!c.MovementAt(t, movement)) return false;
  dir = target < movement ? -1 : 1;

  TCycleStep unit = CycleStepOf(c.Ruler);
  const TDateTime from = t;
  while (!MovementReachesTarget(movement, target)) {
    if (std::fabs(t - from) > 2.0 * c.Period) return false;
    const TDateTime next = StepDate(t, unit, dir * rev);
    int moved;
    if (!c.MovementAt(next, moved)) return false;
    // A month can carry a slow planet past the target; go back and walk by days.
    const bool passed = !MovementReachesTarget(moved, target) &&
                        (dir > 0 ? movement < target && moved > target
                                 : movement > target && moved < target);
    if (unit == csMonth && passed) {
      unit = csDay;
      continue;
    }
    t = next;
    movement = moved;
  }
  return true;
}

}  // namespace

int PlanetMeanPeriod(int ruler, bool heliocentric) {
  if (ruler < 1 || ruler > 13) return 0;
  if (ruler == PlanetMoon && heliocentric) return 365;
  return MeanPeriods[size_t(ruler)];
}

int RetrogradeWindow(int ruler, bool heliocentric) {
  const int p = PlanetMeanPeriod(ruler, heliocentric);
  return ruler <= 8 ? int(p / 2.5) : p / 10;
}

TCycleStep CycleStepOf(int ruler) {
  if (ruler <= PlanetMoon) return csMinute;
  if (ruler <= 5) return csHour;  // Mercury, Venus
  if (ruler <= 9) return csDay;   // Mars, Ceres, Jupiter, Saturn
  return csMonth;
}

TDateTime StepDate(TDateTime value, TCycleStep unit, int64_t count) {
  switch (unit) {
    case csMinute: return AddMinutes(value, count);
    case csHour: return AddHours(value, count);
    case csDay: return AddDays(value, count);
    case csMonth: return IncMonth(value, count);
  }
  return value;
}

int CycleMovement(Extended start, Extended longitude, bool reverse, int ruler,
                  int64_t daysFromStart, int window) {
  const int r0 = RoundToInt(start);
  const int r = RoundToInt(longitude);
  const int d = std::abs(r - r0);
  int movement = (reverse ? r0 >= r : r >= r0) ? d : 360 - d;
  if (ruler >= 4 && ruler <= 13 && daysFromStart <= window && movement >= 300 && movement <= 360)
    movement = 360 - movement;
  return movement;
}

bool MovementReachesTarget(int movement, int target) {
  return target > 0 && movement % target == 0 && movement != 0 && movement != 360;
}

uint8_t EffectiveRuler(uint8_t ruler) { return ruler >= 1 && ruler <= 13 ? ruler : NoRuler; }

TDateTime CycleStart(const TCycle& cycle) {
  return std::trunc(cycle.Today ? NowToMinute() : cycle.Date);
}

bool CalculateCycle(TGannChart& chart, const TLocation& city, TCycle& cycle, int angle,
                    int count, TDateTime* dates) {
  TBusyCursor busy;
  const bool heliocentric = chart.FCosmogramSystem == 1;
  TCycleSearch c;
  c.Ruler = EffectiveRuler(cycle.Ruler);
  c.Reverse = cycle.Reverse;
  c.Flags = PositionFlags(chart.FCosmogramSystem);
  const TDateTime s = CycleStart(cycle);
  c.Start = city.ToUniversal(s);
  dates[0] = s;
  cycle.NoData = true;
  if (c.Ruler == NoRuler || !PlanetLongitude(JulianDay(c.Start), c.Ruler, c.Flags, c.StartLongitude))
    return false;
  cycle.StartLongitude = c.StartLongitude;
  c.Period = PlanetMeanPeriod(c.Ruler, heliocentric);
  c.Window = RetrogradeWindow(c.Ruler, heliocentric);

  bool found = true;
  for (int k = 1; k <= count; ++k) {
    const int target = k * angle;
    const int64_t jump = RoundToInt(Extended(target) * c.Period / 360);
    TDateTime t = AddDays(c.Start, c.Reverse ? -jump : jump);
    int movement;
    if (!c.MovementAt(t, movement) || !RefineCycleDate(c, t, movement, target)) {
      found = false;
      continue;
    }
    dates[k] = city.ToLocal(t);
  }
  cycle.NoData = !found;
  return found;
}

namespace {

void CalculateBadge(TGannChart& chart, const TLocation& city, TCycle& cycle, int angle,
                    int count, TDateTime* dates) {
  if (EffectiveRuler(cycle.Ruler) == NoRuler) {
    cycle.NoData = true;
  } else if (chart.ShowCosmogram() && chart.ShowCycles()) {
    CalculateCycle(chart, city, cycle, angle, count, dates);
  }
  chart.Invalidate();
}

}  // namespace

void CalculateTetragram(TGannChart& chart, const TLocation& city) {
  CalculateBadge(chart, city, chart.FTetragram, 90, 3, chart.FTetragramDates.data());
}

void CalculatePentagram(TGannChart& chart, const TLocation& city) {
  CalculateBadge(chart, city, chart.FPentagram, 72, 4, chart.FPentagramDates.data());
}

void CalculateHexagram(TGannChart& chart, const TLocation& city) {
  CalculateBadge(chart, city, chart.FHexagram, 60, 5, chart.FHexagramDates.data());
}
