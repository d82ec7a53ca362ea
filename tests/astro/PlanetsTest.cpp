/*
 * Compares planet longitudes with outside references and checks the rules around them.
 * CalculateCosmogramPlanets fills a cosmogram from its date, time, city and system, and the
 * results are held against swetest values shifted by half an arc-minute. Sentinel longitudes set
 * beforehand show which bodies a run leaves alone. The ephemeris path is switched between tests,
 * since Eris has data with the program folder and none with the default. Julian days and the moon
 * phases of chart cells follow at the end.
 */
#include <gtest/gtest.h>

#include "astro/MoonAndPlanets.h"
#include "chart/ChartRecords.h"
#include "chart/GannChart.h"
#include "tests/astro/AstroFixture.h"
#include "tests/astro/DecimalCommaLocale.h"

namespace {

// Ecliptic longitudes printed by swetest 2.10 for the same instants (-ut, geocentric, and
// -hel for heliocentric), before the program's half arc-minute. Same library, another
// caller: they agree to the last printed digit.
constexpr double Tolerance = 1e-6;

// System 0 is geocentric and has no Earth, system 1 is heliocentric and has no Sun; those slots
// are NAN. The array starts at planet index 1, so planet i is at i - 1.
struct Reference {
  const char* utc;
  uint8_t system;
  std::array<double, 13> longitudes;  // planet indices 1 to 13; NAN: not checked here
};

const Reference References[] = {
    {"05.03.2024 13:30", 0,
     {345.4641983, NAN, 279.2530901, 351.0734061, 322.1413463, 316.4536252, 279.1320426,
      42.1117264, 340.4702074, 49.7168384, 356.9097874, 301.3333990, NAN}},
    {"01.01.1950 00:00", 0,
     {280.0048556, NAN, 61.4154341, 299.4472778, 316.9795026, 182.2112227, 234.6835582,
      306.5053595, 169.4374408, 92.6827913, 197.2660648, 137.7983865, NAN}},
    {"05.03.2024 13:30", 1,
     {NAN, 165.4641983, 165.5963669, NAN, NAN, 296.4967020, 260.2857619, 51.6588958, NAN,
      NAN, 357.2926932, 300.2041989, NAN}},
};

TEST(Planets, LongitudesAgreeWithSwetest) {
  SetEphemerisPath(QStringLiteral(MORVALITH_PROGRAM_DIR));
  const auto city = UniversalCity();
  for (const Reference& r : References) {
    TCosmogram cosmogram;
    cosmogram.Date = At(r.utc);
    cosmogram.Time = cosmogram.Date - std::trunc(cosmogram.Date);
    CalculateCosmogramPlanets(cosmogram, *city, r.system);
    for (int i = 1; i <= 13; ++i) {
      if (std::isnan(r.longitudes[size_t(i - 1)])) continue;
      const TPlanet& planet = cosmogram.Planets[size_t(i)];
      EXPECT_FALSE(planet.NoData) << PlanetNames[size_t(i)];
      // Half an arc-minute is 1/120 degree, so the Sun's 345.4641983 is expected as 345.4725316.
      EXPECT_NEAR(double(planet.Longitude), r.longitudes[size_t(i - 1)] + 1.0 / 120, Tolerance)
          << r.utc << " " << PlanetNames[size_t(i)] << " system " << int(r.system);
    }
  }
}

TEST(Planets, TheSkippedBodyKeepsItsValueAndLocalTimeGoesThroughTheCity) {
  SetEphemerisPath(QString());
  const auto newYork = NewYorkFixture();
  TCosmogram cosmogram;
  cosmogram.Date = At("05.03.2024");
  cosmogram.Time = At("08:30");  // 13:30 UT
  // The Earth has no geocentric longitude, so this sentinel must survive the run. The second run,
  // heliocentric, skips the Sun instead, and its 7 must survive.
  cosmogram.Planets[PlanetEarth].Longitude = 123;
  CalculateCosmogramPlanets(cosmogram, *newYork, 0);
  EXPECT_EQ(cosmogram.Planets[PlanetEarth].Longitude, 123);
  EXPECT_NEAR(double(cosmogram.Planets[PlanetSun].Longitude), 345.4641983 + 1.0 / 120, Tolerance);
  cosmogram.Planets[PlanetSun].Longitude = 7;
  CalculateCosmogramPlanets(cosmogram, *newYork, 1);
  EXPECT_EQ(cosmogram.Planets[PlanetSun].Longitude, 7);
  EXPECT_NEAR(double(cosmogram.Planets[PlanetEarth].Longitude), 165.4641983 + 1.0 / 120, Tolerance);
}

// Half an arc-minute is added first and the sum is then wrapped into the circle: 359.995 becomes
// 360.0033333 and so 0.0033333, while 359.99 stays below the full turn. -10 becomes -9.9916667 and
// then 350.0083333.
TEST(Planets, TheLongitudeRule) {
  EXPECT_NEAR(double(LongitudeFromEphemeris(359.995)), 0.0033333, 1e-6);
  EXPECT_NEAR(double(LongitudeFromEphemeris(359.99)), 359.9983333, 1e-6);
  EXPECT_NEAR(double(LongitudeFromEphemeris(-10)), 350.0083333, 1e-6);
}

// Published geocentric longitudes of the element set (1 January, 12:00 UT).
void ExpectPublishedErisLongitudes() {
  SetEphemerisPath(QStringLiteral(MORVALITH_PROGRAM_DIR));
  EXPECT_EQ(ErisBody(), ErisFictitiousBody());  // Debian ships no asteroid file for it
  const std::pair<int, double> published[] = {
      {1950, 6.42}, {2000, 18.60}, {2024, 24.14}, {2050, 30.19}, {2100, 43.04}};
  for (const auto& [year, longitude] : published) {
    TDateTime t;
    TryEncodeDate(year, 1, 1, t);
    Extended eris;
    ASSERT_TRUE(PlanetLongitude(JulianDay(t + 0.5), PlanetEris, PositionFlags(0), eris));
    // PlanetLongitude already includes the half arc-minute, so it is taken off before the
    // comparison. The published values have two decimals, hence the wider margin.
    EXPECT_NEAR(double(eris) - 1.0 / 120, longitude, 0.05) << year;
  }
}

TEST(Planets, ErisFromTheElementSetOfTheProgramFolder) { ExpectPublishedErisLongitudes(); }

// The element file's decimal points read as points whatever locale the caller runs under.
using PlanetsUnderADecimalComma = DecimalCommaProcess;
// The alias gives this suite its own name over the DecimalCommaProcess fixture. The body is the
// same as in the plain test, so a number cut off at its point would show as a wrong longitude.
TEST_F(PlanetsUnderADecimalComma, ErisFromTheElementSetOfTheProgramFolder) {
  ExpectPublishedErisLongitudes();
}

TEST(Planets, ABodyWithoutDataIsFlaggedNotPlacedAtAries) {
  SetEphemerisPath(QString());  // the system's element file has no 28th set
  const auto city = UniversalCity();
  TCosmogram cosmogram;
  cosmogram.Date = At("05.03.2024");
  // A body without data must keep its old longitude beside the NoData flag. The cosmogram is used
  // again below to show that a run with data clears the flag.
  cosmogram.Planets[PlanetEris].Longitude = 42;
  CalculateCosmogramPlanets(cosmogram, *city, 0);
  EXPECT_TRUE(cosmogram.Planets[PlanetEris].NoData);
  EXPECT_EQ(cosmogram.Planets[PlanetEris].Longitude, 42);
  EXPECT_FALSE(cosmogram.Planets[PlanetMoon].NoData);

  SetEphemerisPath(QStringLiteral(MORVALITH_PROGRAM_DIR));
  CalculateCosmogramPlanets(cosmogram, *city, 0);
  EXPECT_FALSE(cosmogram.Planets[PlanetEris].NoData);
}

TEST(Planets, SouthernHemisphereUnlessTheDirectionIsExactlyNorth) {
  SetEphemerisPath(QString());
  TGannChart chart;
  auto city = UniversalCity();
  for (const char* direction : {"North", "north", "", "South"}) {
    city->LatitudeDirection = QString::fromLatin1(direction);
    CalculatePlanets(chart, *city);
    // Wrapping the name in std::string compares the text, where two char pointers would compare
    // addresses. Lower-case north and an empty direction count as southern.
    EXPECT_EQ(chart.FSouthernHemisphere, std::string(direction) != "North") << direction;
  }
}

}  // namespace

namespace {

TEST(JulianDays, DateTimesAndJulianDaysConvertBothWays) {
  struct Case {
    const char* universal;
    double jd;
  } cases[] = {
      {"30.12.1899 00:00", 2415018.5},
      {"08.04.2024 18:00", 2460409.25},
      {"29.12.1899 06:00", 2415017.75},  // before 1899: -1.25
      {"01.01.1800 12:00", 2378497.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(JulianDay(At(c.universal)), c.jd) << c.universal;
    EXPECT_EQ(Text(JulianDayToDateTime(c.jd)), c.universal) << c.jd;
  }
  // The fraction counts forward in time even on negative days: -1.25 is day -1, 29.12.1899, plus
  // 0.25, so 06:00. The Julian day is therefore 2415018.5 - 1 + 0.25 = 2415017.75, not 2415018.5 -
  // 1.25.
  EXPECT_EQ(JulianDayToDateTime(2415017.75), -1.25);
  // Seconds take no part in the Julian day.
  EXPECT_DOUBLE_EQ(JulianDay(At("08.04.2024 18:00:59")), 2460409.25);
}

TEST(CellMoonPhases, OnlyForDateCellsWithTheCosmogramsMoonPhases) {
  SetEphemerisPath(QString());
  const auto city = UniversalCity();
  TGannChart chart;
  chart.SetDataType(asDate);
  chart.SetDateValue(At("10.03.2024"));
  chart.SetShowCosmogram(true);
  // 7 is a sentinel: it must still be there after the first run, with moon phases off, and be
  // replaced in the second.
  for (TCell& cell : chart.FCells) cell.MoonPhase = 7;
  CalculateCellsMoonPhases(chart, *city);  // moon phases off
  EXPECT_EQ(chart.FCells.front().MoonPhase, 7);
  chart.SetShowMoonPhases(true);
  CalculateCellsMoonPhases(chart, *city);
  // Guards the loop below, which would pass on an empty chart without checking anything.
  ASSERT_GT(chart.FCells.size(), 10u);
  for (const TCell& cell : chart.FCells)
    EXPECT_EQ(cell.MoonPhase, double(GetMoonPhase(*city, cell.Date))) << Text(cell.Date);
  // 10 March 2024 00:00 UT, nine hours before the new moon: a thin waning crescent.
  const TCell* first = nullptr;
  for (const TCell& cell : chart.FCells)
    if (Text(cell.Date) == "10.03.2024 00:00") first = &cell;
  ASSERT_NE(first, nullptr);
  EXPECT_LT(first->MoonPhase, 0);
  EXPECT_GT(first->MoonPhase, -0.01);
}

}  // namespace
