#include "astro/Cycles.h"

#include <algorithm>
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

int64_t MSecsOf(TDateTime value) { return TimeStampToMSecs(DateTimeToTimeStamp(value)); }

int64_t WholeDaysBetween(TDateTime a, TDateTime b) {
  return std::llabs(MSecsOf(a) - MSecsOf(b)) / MSecsPerDay;
}

// Faster than each ruler's longitude ever moves, seen from the Earth or from the Sun, in
// degrees a day (about one and a half times the fastest). Fewer steps than the distance
// to the nearest target over this speed cannot reach it, so the walk skips them and
// lands on the same step as one that tries every step.
constexpr std::array<double, 14> FastestMotion = {0,   1.5, 1.5, 20,   9,    2.5,  1.2,
                                                  1.0, 0.5, 0.3, 0.12, 0.07, 0.07, 0.06};

int64_t UnitMSecs(TCycleStep unit) {
  switch (unit) {
    case csMinute: return 60000;
    case csHour: return 3600000;
    case csDay: return MSecsPerDay;
    case csMonth: return 31 * MSecsPerDay;  // at most
  }
  return 0;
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

  bool MovementAt(TDateTime t, int& movement, Extended& longitude) const {
    if (!PlanetLongitude(JulianDay(t), Ruler, Flags, longitude)) return false;
    movement = CycleMovement(StartLongitude, longitude, Reverse, Ruler,
                             WholeDaysBetween(t, Start), Window);
    return true;
  }
  bool MovementAt(TDateTime t, int& movement) const {
    Extended longitude;
    return MovementAt(t, movement, longitude);
  }

  // On the far side of the start day from the cycle's dates.
  bool BeforeStart(TDateTime t) const {
    return Reverse ? MSecsOf(t) > MSecsOf(Start) : MSecsOf(t) < MSecsOf(Start);
  }

  // Degrees from longitude to the nearest longitude that rounds to a multiple of target
  // away from the start, or with months to the start longitude itself, less the half
  // degree of the rounding. (A month across the start longitude would turn the walk to
  // days, so months are not skipped over it.)
  Extended Clearance(Extended longitude, int target, TCycleStep unit) const {
    const int r0 = RoundToInt(StartLongitude);
    const int sign = Reverse ? -1 : 1;
    Extended nearest = 180;
    for (int m = unit == csMonth ? 0 : target; m < 360; m += target) {
      const Extended d = std::fmod(std::fabs(longitude - Extended(r0 + sign * m)), Extended(360));
      nearest = std::min(nearest, std::min(d, 360 - d));
    }
    return nearest - Extended(0.5);
  }

  // Steps of unit that certainly stay short of every target; at least one.
  int64_t SafeSteps(Extended longitude, int target, TCycleStep unit) const {
    const Extended perStep = Extended(FastestMotion[size_t(Ruler)]) * UnitMSecs(unit) / MSecsPerDay;
    const Extended steps = std::floor(Clearance(longitude, target, unit) / perStep);
    return steps >= 1 ? int64_t(std::min(steps, Extended(1e12))) : 1;
  }

  // n steps of unit along step (+1 or -1), as one at a time would take them (a month at a
  // time keeps a day of the month that an earlier short month cut), stopping short of
  // the start day; still one step when even that one goes past it.
  TDateTime Advance(TDateTime t, TCycleStep unit, int step, int64_t n) const {
    if (unit != csMonth) {
      if (n > 1 && step * (Reverse ? -1 : 1) < 0) {
        const int64_t room = std::llabs(MSecsOf(t) - MSecsOf(Start)) / UnitMSecs(unit);
        n = std::clamp<int64_t>(room, 1, n);
      }
      return StepDate(t, unit, step * n);
    }
    TDateTime next = IncMonth(t, step);
    for (int64_t i = 1; i < n; ++i) {
      const TDateTime further = IncMonth(next, step);
      if (BeforeStart(further)) break;
      next = further;
    }
    return next;
  }
};

// Moves t onto a movement that completes target. The walk turns at the start day, so no
// date lies before it, and it ends once it has gone further than the planet needs for a
// whole turn from wherever it began (retrograde loops included): then, or when the ruler
// gives no data, false.
bool RefineCycleDate(const TCycleSearch& c, TDateTime& t, int& movement, int target) {
  if (MovementReachesTarget(movement, target)) return true;
  const int rev = c.Reverse ? -1 : 1;
  int dir = target < movement ? -1 : 1;
  const int64_t first = RoundToInt(Extended(std::abs(movement - target)) * c.Period / 360);
  t = AddDays(t, dir * rev * first);
  if (c.BeforeStart(t)) t = c.Start;
  Extended longitude;
  if (!c.MovementAt(t, movement, longitude)) return false;
  // Decided once; -1 is towards the start day.
  dir = target < movement ? -1 : 1;

  TCycleStep unit = CycleStepOf(c.Ruler);
  const int64_t limit = std::llabs(MSecsOf(t) - MSecsOf(c.Start)) +
                        2 * int64_t(std::max(c.Period, 365)) * MSecsPerDay;
  int64_t walked = 0;
  while (!MovementReachesTarget(movement, target)) {
    if (walked > limit) return false;
    TDateTime next = c.Advance(t, unit, dir * rev, c.SafeSteps(longitude, target, unit));
    const bool turn = c.BeforeStart(next);
    if (turn) next = c.Start;
    int moved;
    Extended nextLongitude;
    if (!c.MovementAt(next, moved, nextLongitude)) return false;
    // A month can carry a slow planet past the target; go back and walk by days.
    const bool passed = !MovementReachesTarget(moved, target) &&
                        (dir > 0 ? movement < target && moved > target
                                 : movement > target && moved < target);
    if (unit == csMonth && passed) {
      unit = csDay;
      continue;
    }
    walked += std::llabs(MSecsOf(next) - MSecsOf(t));
    t = next;
    movement = moved;
    longitude = nextLongitude;
    // Back at the start day without meeting the target: it lies ahead.
    if (turn) dir = 1;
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
