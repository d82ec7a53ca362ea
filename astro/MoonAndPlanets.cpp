/*
 * Computes the sky data a chart shows for one city: planet longitudes of two snapshots, signed
 * moon phases, and the dates of phases and eclipses. Local times go through ToUniversal and
 * JulianDay to the ephemeris, and found instants come back through ToLocal. CalculateMoonPhases
 * builds on FindNextLunarPhase and starts most searches from an instant found before, so its steps
 * depend on their order. Results are written straight into the chart or snapshot.
 */
#include "astro/MoonAndPlanets.h"

#include <cmath>
#include <limits>

#include "astro/BusyCursor.h"
#include "astro/Ephemeris.h"
#include "astro/Locations.h"
#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"

namespace {

constexpr TDateTime NoDate = std::numeric_limits<TDateTime>::quiet_NaN();

bool SunAndMoon(double jd, Extended& sun, Extended& moon) {
  return BodyLongitude(jd, PlanetBodyNumbers[PlanetSun], PositionFlags(0), sun) &&
         BodyLongitude(jd, PlanetBodyNumbers[PlanetMoon], PositionFlags(0), moon);
}

// Circular distance of the elongation from the nearest multiple of 45 degrees.
Extended DistanceToPhase(Extended sun, Extended moon) {
  // An elongation of 100 leaves d = 10 and gives min(10, 35) = 10; one of 130 leaves 40 and gives
  // 5, the way up to 135.
  const Extended d = std::fmod(NormalizeAngle(moon - sun), Extended(45));
  return std::min(d, 45 - d);
}

// The elongation changes by less than this per minute (about 18 degrees a day; the Moon
// never exceeds 15.5, the Sun never falls back), so minutes that cannot reach a phase can
// be passed over without evaluating them.
constexpr Extended MaxElongationPerMinute = Extended(18) / 1440;

TDateTime Truncated(TDateTime value) { return std::trunc(value); }

}  // namespace

Extended SignedMoonPhase(Extended sun, Extended moon, double fraction) {
  const Extended f = fraction;
  // A gap of 180 or more means that 0 degrees lies between the bodies: Sun 350 and Moon 10 differ
  // by 340, yet the Moon is 20 ahead, so the sign is plus.
  if (sun >= moon) return std::fabs(sun - moon) >= 180 ? f : -f;
  return std::fabs(moon - sun) > 180 ? -f : f;
}

Extended GetMoonPhase(const TLocation& city, TDateTime local) {
  const double jd = JulianDay(city.ToUniversal(local));
  Extended sun, moon;
  double fraction;
  if (!SunAndMoon(jd, sun, moon) || !MoonIlluminatedFraction(jd, fraction)) return 0;
  return SignedMoonPhase(sun, moon, fraction);
}

void CalculateCellsMoonPhases(TGannChart& chart, const TLocation& city) {
  if (chart.DataType() != asDate || !chart.ShowCosmogram() || !chart.ShowMoonPhases()) return;
  TBusyCursor busy;
  for (TCell& cell : chart.FCells) cell.MoonPhase = double(GetMoonPhase(city, cell.Date));
}

bool IsLunarPhaseInstant(Extended sun, Extended moon) {
  const Extended diff = sun - moon;
  const int a = NormalizeAngle(RoundToInt(std::fabs(diff)), false);
  if (a % 45 != 0) return false;
  // A difference of 90.01 rounds to 90 and leaves 0.6 arc-minutes, cut to 0, so it counts; 89.99
  // also rounds to 90 but leaves 59.4 and does not.
  const Extended fraction = diff - std::trunc(diff);
  return std::trunc(fraction * 60) == 0;
}

bool FindNextLunarPhase(const TLocation& city, TDateTime local, TDateTime& phase) {
  TDateTime t = city.ToUniversal(local);
  int minutes = 0;
  while (minutes <= LunarPhaseSearchMinutes) {
    Extended sun, moon;
    if (!SunAndMoon(JulianDay(t), sun, moon)) return false;
    if (IsLunarPhaseInstant(sun, moon)) {
      phase = city.ToLocal(t);
      return true;
    }
    int step = 1;
    const Extended distance = DistanceToPhase(sun, moon);
    // The jump ends at least 0.05 degrees short of the phase, more than the one arc-minute (about
    // 0.017) that IsLunarPhaseInstant accepts, so it cannot pass over the instant: a distance of
    // 10 gives about 796 minutes. Nearer than 0.1, single minutes move less than that window too.
    if (distance > Extended(0.1))
      step = std::max(1, int((distance - Extended(0.05)) / MaxElongationPerMinute));
    t = AddMinutes(t, step);
    minutes += step;
  }
  return false;
}

void CalculateMoonPhases(TGannChart& chart, const TLocation& city) {
  TBusyCursor busy;
  const TDateTime start = Truncated(chart.FMoonPhasesToday ? NowToMinute() : chart.FMoonPhasesDate);
  auto next = [&](TDateTime from) {
    TDateTime found;
    return std::isnan(from) || !FindNextLunarPhase(city, from, found) ? NoDate : found;
  };
  constexpr int64_t FiveDays = 5 * 1440;
  constexpr int64_t TwoAndAHalfDays = 60 * 60;
  // Each instant from its neighbour: the phases are 3 to 4.5 days apart, so five days
  // before one lies between the two before it and 2.5 days after one before the next.
  const TDateTime e = next(start);
  auto& dates = chart.FMoonPhaseDates;
  dates[2] = e;
  dates[1] = std::isnan(e) ? NoDate : next(AddMinutes(e, -FiveDays));
  dates[0] = std::isnan(dates[1]) ? NoDate : next(AddMinutes(dates[1], -FiveDays));
  dates[3] = std::isnan(e) ? NoDate : next(AddMinutes(e, TwoAndAHalfDays));
  dates[4] = std::isnan(dates[3]) ? NoDate : next(AddMinutes(dates[3], TwoAndAHalfDays));
  chart.FMoonPhase = std::isnan(e) ? 0 : GetMoonPhase(city, e);

  chart.FSolarEclipse = chart.FLunarEclipse = NoDate;
  if (!std::isnan(e)) {
    // Starting a day early keeps an eclipse whose maximum comes shortly before the phase instant e
    // within the search.
    const double jd0 = JulianDay(city.ToUniversal(e)) - 1;
    // The lunation's phase instant nearest before the maximum: 2.5 days back lies
    // between the quarter before and the new or full moon itself.
    auto phaseOf = [&](double maximum) {
      const TDateTime local = city.ToLocal(JulianDayToDateTime(maximum));
      return next(AddMinutes(local, -TwoAndAHalfDays));
    };
    double maximum;
    if (NextSolarEclipse(jd0, maximum)) chart.FSolarEclipse = phaseOf(maximum);
    if (NextLunarEclipse(jd0, maximum)) chart.FLunarEclipse = phaseOf(maximum);
  }
  chart.Invalidate();
}

TDateTime CosmogramMoment(const TCosmogram& cosmogram) {
  // One clock reading serves both date and time, so midnight cannot pass between the two and set
  // them a day apart.
  const TDateTime now = NowToMinute();
  const TDateTime date = Truncated(cosmogram.Today ? now : cosmogram.Date);
  int h, m, s, ms;
  DecodeTime(cosmogram.Now ? now : cosmogram.Time, h, m, s, ms);
  return AddSeconds(date, (h * 60 + m) * 60 + s);
}

void CalculateCosmogramPlanets(TCosmogram& cosmogram, const TLocation& city,
                               uint8_t cosmogramSystem) {
  const double jd = JulianDay(city.ToUniversal(CosmogramMoment(cosmogram)));
  const int32_t flags = PositionFlags(cosmogramSystem);
  for (int i = 1; i <= 13; ++i) {
    if ((i == PlanetSun && cosmogramSystem == 1) || (i == PlanetEarth && cosmogramSystem != 1))
      continue;
    TPlanet& planet = cosmogram.Planets[size_t(i)];
    Extended longitude;
    planet.NoData = !PlanetLongitude(jd, i, flags, longitude);
    // On failure the former longitude stays in place, so a reader has to look at NoData first.
    if (!planet.NoData) planet.Longitude = longitude;
  }
}

void CalculatePlanets(TGannChart& chart, const TLocation& city) {
  TBusyCursor busy;
  // Any text other than exactly "North", an empty one included, sets the southern flag.
  chart.FSouthernHemisphere = city.LatitudeDirection != QStringLiteral("North");
  CalculateCosmogramPlanets(chart.FRadix, city, chart.FCosmogramSystem);
  CalculateCosmogramPlanets(chart.FTransit, city, chart.FCosmogramSystem);
  chart.RecalculateCosmograms();
}
