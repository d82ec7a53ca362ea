#include <gtest/gtest.h>

#include <cstdlib>

#include "astro/Cycles.h"
#include "chart/GannChart.h"
#include "tests/astro/AstroFixture.h"

namespace {

int64_t MSecs(TDateTime value) { return TimeStampToMSecs(DateTimeToTimeStamp(value)); }

class Cycles : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEphemerisPath(QString());
    FChart.SetShowCosmogram(true);
    FChart.SetShowCycles(true);
  }
  std::unique_ptr<TLocation> FCity = UniversalCity();
  TGannChart FChart;

  // A badge computed for the UT city: each date k lies on the cycle's side of the start
  // day, after the one before it, where the ruler has moved by exactly k x angle.
  void ExpectCycleDates(const TCycle& cycle, const TDateTime* dates, int angle, int count) {
    const TDateTime start = dates[0];
    const uint8_t system = FChart.FCosmogramSystem;
    ASSERT_FALSE(cycle.NoData) << Text(start) << " ruler " << int(cycle.Ruler);
    for (int k = 1; k <= count; ++k) {
      SCOPED_TRACE(testing::Message() << "ruler " << int(cycle.Ruler) << " system " << int(system)
                                      << " from " << Text(start) << (cycle.Reverse ? " back" : "")
                                      << " by " << angle << ", k " << k);
      // Reversed cycles reach back before 1899, where date-times do not compare as numbers.
      const int64_t previous = MSecs(dates[k - 1]), current = MSecs(dates[k]);
      ASSERT_TRUE(cycle.Reverse ? current < previous : current > previous) << Text(dates[k]);
      // Outside the years of the ephemeris files a longitude depends on the calls before it
      // by some hundredths of a degree: the search's and this one's may round apart.
      if (current < MSecs(At("01.01.1800")) || current >= MSecs(At("01.01.2400"))) continue;
      Extended longitude;
      ASSERT_TRUE(PlanetLongitude(JulianDay(dates[k]), cycle.Ruler, PositionFlags(system), longitude));
      const int64_t days = std::llabs(current - MSecs(start)) / MSecsPerDay;
      EXPECT_EQ(CycleMovement(cycle.StartLongitude, longitude, cycle.Reverse, cycle.Ruler, days,
                              RetrogradeWindow(cycle.Ruler, system == 1)),
                k * angle)
          << Text(dates[k]);
    }
  }
};

TEST_F(Cycles, SunTetragramForwardAndReversed) {
  TCycle& cycle = FChart.FTetragram;
  cycle.Ruler = PlanetSun;
  cycle.Date = At("05.03.2024 13:00");
  CalculateTetragram(FChart, *FCity);
  EXPECT_FALSE(cycle.NoData);
  EXPECT_EQ(Text(FChart.FTetragramDates[0]), "05.03.2024 00:00");
  EXPECT_EQ(Text(FChart.FTetragramDates[1]).left(10), "05.06.2024");
  EXPECT_EQ(Text(FChart.FTetragramDates[2]).left(10), "07.09.2024");
  EXPECT_EQ(Text(FChart.FTetragramDates[3]).left(10), "07.12.2024");

  cycle.Reverse = true;
  CalculateTetragram(FChart, *FCity);
  EXPECT_EQ(Text(FChart.FTetragramDates[0]), "05.03.2024 00:00");
  EXPECT_EQ(Text(FChart.FTetragramDates[1]).left(10), "07.12.2023");
  EXPECT_EQ(Text(FChart.FTetragramDates[2]).left(10), "08.09.2023");
  EXPECT_EQ(Text(FChart.FTetragramDates[3]).left(10), "06.06.2023");
}

TEST_F(Cycles, MoonHexagram) {
  TCycle& cycle = FChart.FHexagram;
  cycle.Ruler = PlanetMoon;
  cycle.Date = At("05.03.2024");
  CalculateHexagram(FChart, *FCity);
  EXPECT_EQ(Text(FChart.FHexagramDates[1]), "09.03.2024 03:26");
  EXPECT_EQ(Text(FChart.FHexagramDates[5]), "27.03.2024 14:00");
  for (int k = 1; k < 5; ++k) EXPECT_LT(FChart.FHexagramDates[k], FChart.FHexagramDates[k + 1]);
}

// Geocentric Mercury runs through retrograde loops that its heliocentric period of 88
// days knows nothing of: the walks are long, and some begin where the planet stands
// behind its start longitude.
TEST_F(Cycles, GeocentricMercuryBadgesThroughRetrogradeLoops) {
  TCycle& pentagram = FChart.FPentagram;
  pentagram.Ruler = 4;
  pentagram.Date = At("05.03.2024");
  CalculatePentagram(FChart, *FCity);
  ASSERT_FALSE(pentagram.NoData);
  const char* expected[] = {"05.03.2024 00:00", "04.06.2024 02:00", "11.07.2024 03:00",
                            "11.10.2024 01:00", "13.01.2025 15:00"};
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(Text(FChart.FPentagramDates[k]), expected[k]) << k;

  // From here the walk for the first quarter began 43 days out, with Mercury two degrees
  // behind its start: it used to run back past the start day to 12.05.2012.
  for (TCycle* cycle : {&FChart.FTetragram, &FChart.FPentagram, &FChart.FHexagram}) {
    cycle->Ruler = 4;
    cycle->Date = At("01.07.2012");
  }
  CalculateTetragram(FChart, *FCity);
  CalculatePentagram(FChart, *FCity);
  CalculateHexagram(FChart, *FCity);
  ExpectCycleDates(FChart.FTetragram, FChart.FTetragramDates.data(), 90, 3);
  ExpectCycleDates(FChart.FPentagram, FChart.FPentagramDates.data(), 72, 4);
  ExpectCycleDates(FChart.FHexagram, FChart.FHexagramDates.data(), 60, 5);
}

TEST_F(Cycles, ReturnToTheStartLongitudeIsNoCycleDate) {
  TCycle& cycle = FChart.FTetragram;
  cycle.Ruler = 4;  // Mercury
  cycle.Date = At("05.11.2025");
  CalculateTetragram(FChart, *FCity);
  EXPECT_EQ(Text(FChart.FTetragramDates[1]), "09.02.2026 13:00");
}

}  // namespace

namespace {

TEST(CycleMovement, CountedAlongTheDirectionWithTheRetrogradeFold) {
  struct Case {
    double start, longitude;
    bool reverse;
    int ruler;
    int64_t days;
    int expected;
  } cases[] = {
      {10, 100, false, 1, 100, 90},
      {100, 10, false, 1, 100, 270},
      {100, 10, true, 1, 100, 90},
      {10.4, 10.6, false, 1, 0, 1},      // rounded before they are compared
      {10, 5, false, PlanetSun, 10, 355},  // the Sun is never folded
      {10, 5, false, 4, 35, 5},          // Mercury within T = 35 days went back
      {10, 5, false, 4, 36, 355},
      {10, 70, false, 4, 10, 60},        // below 300: not folded
      {359.6, 0.2, false, 10, 100, 0},   // 360 and 0 are one longitude
  };
  for (const Case& c : cases)
    EXPECT_EQ(CycleMovement(c.start, c.longitude, c.reverse, c.ruler, c.days,
                            RetrogradeWindow(c.ruler, false)),
              c.expected)
        << c.start << " " << c.longitude << " ruler " << c.ruler << " days " << c.days;
}

TEST(CycleMovement, OnlyAMovementOtherThanNoneOrAWholeTurnReachesTheTarget) {
  EXPECT_FALSE(MovementReachesTarget(0, 90));
  EXPECT_FALSE(MovementReachesTarget(360, 90));
  EXPECT_FALSE(MovementReachesTarget(360, 72));
  EXPECT_TRUE(MovementReachesTarget(90, 90));
  EXPECT_TRUE(MovementReachesTarget(180, 90));
  EXPECT_FALSE(MovementReachesTarget(270, 180));
  EXPECT_TRUE(MovementReachesTarget(288, 72));
}

TEST(CycleTables, PeriodsWindowsAndStepUnits) {
  struct Row {
    int ruler, period, window;
    TCycleStep unit;
  } rows[] = {{1, 365, 146, csMinute},  {2, 365, 146, csMinute},  {3, 27, 10, csMinute},
              {4, 88, 35, csHour},      {5, 225, 90, csHour},     {6, 687, 274, csDay},
              {7, 1681, 672, csDay},    {8, 4333, 1733, csDay},   {9, 10759, 1075, csDay},
              {10, 30799, 3079, csMonth}, {11, 60190, 6019, csMonth}, {12, 90465, 9046, csMonth},
              {13, 204624, 20462, csMonth}};
  for (const Row& r : rows) {
    EXPECT_EQ(PlanetMeanPeriod(r.ruler, false), r.period) << r.ruler;
    EXPECT_EQ(RetrogradeWindow(r.ruler, false), r.window) << r.ruler;
    EXPECT_EQ(CycleStepOf(r.ruler), r.unit) << r.ruler;
  }
  EXPECT_EQ(PlanetMeanPeriod(PlanetMoon, true), 365);
  for (uint8_t ruler : {0, 14, 15, 255}) EXPECT_EQ(EffectiveRuler(ruler), NoRuler);
}

TEST_F(Cycles, RulersOutsideThePlanetsAndBodiesWithoutDataGiveNoBadge) {
  TCycle& cycle = FChart.FPentagram;
  cycle.Date = At("05.03.2024");
  for (uint8_t ruler : {0, 14, 15, 255}) {
    FChart.FPentagramDates.fill(7);
    cycle.Ruler = ruler;
    cycle.NoData = false;
    CalculatePentagram(FChart, *FCity);
    EXPECT_TRUE(cycle.NoData) << int(ruler);
    for (TDateTime d : FChart.FPentagramDates) EXPECT_EQ(d, 7) << int(ruler);
  }
  cycle.Ruler = PlanetEris;
  CalculatePentagram(FChart, *FCity);  // the system path has no element set for Eris
  EXPECT_TRUE(cycle.NoData);
  SetEphemerisPath(QStringLiteral(MORVALITH_PROGRAM_DIR));
  CalculatePentagram(FChart, *FCity);
  EXPECT_FALSE(cycle.NoData);
}

TEST_F(Cycles, WithoutCosmogramOrCyclesTheDatesStay) {
  FChart.FTetragram.Ruler = PlanetSun;
  FChart.FTetragramDates.fill(7);
  FChart.SetShowCycles(false);
  CalculateTetragram(FChart, *FCity);
  for (TDateTime d : FChart.FTetragramDates) EXPECT_EQ(d, 7);
}

// Uranus moves up to two degrees a month: a month that jumps over the target is taken back
// and the search goes on by days, for every start day.
TEST_F(Cycles, SlowPlanetsLandOnTheTargetForEveryStartDay) {
  TCycle& cycle = FChart.FTetragram;
  cycle.Ruler = 10;  // Uranus
  const auto& dates = FChart.FTetragramDates;
  for (TDateTime day = At("01.01.2024"); day < At("01.01.2026"); day += 5) {
    for (bool reverse : {false, true}) {
      cycle.Date = day;
      cycle.Reverse = reverse;
      CalculateTetragram(FChart, *FCity);
      ASSERT_FALSE(cycle.NoData) << Text(day);
      for (int k = 1; k <= 3; ++k) {
        Extended longitude;
        ASSERT_TRUE(PlanetLongitude(JulianDay(dates[k]), 10, PositionFlags(0), longitude));
        const int64_t days = std::llabs(int64_t(dates[k] - day));
        const int movement = CycleMovement(cycle.StartLongitude, longitude, reverse, 10, days,
                                           RetrogradeWindow(10, false));
        EXPECT_EQ(movement, 90 * k) << Text(day) << " k " << k << " reverse " << reverse;
        // Within a few years of the mean period's guess.
        const double guess = 90.0 * k * 30799 / 360;
        EXPECT_LT(std::fabs(std::fabs(dates[k] - day) - guess), 4 * 365) << Text(day) << " k " << k;
      }
    }
  }
}

// Every ruler of either system has all its dates, forward and backward, for start days
// spread over several years: only a ruler without data loses its badge.
TEST_F(Cycles, EveryRulerOfEitherSystemFindsItsDates) {
  SetEphemerisPath(QStringLiteral(MORVALITH_PROGRAM_DIR));  // Eris's element set
  struct Badge {
    TCycle& Cycle;
    const TDateTime* Dates;
    int Angle, Count;
    void (*Calculate)(TGannChart&, const TLocation&);
  } badges[] = {{FChart.FTetragram, FChart.FTetragramDates.data(), 90, 3, CalculateTetragram},
                {FChart.FPentagram, FChart.FPentagramDates.data(), 72, 4, CalculatePentagram},
                {FChart.FHexagram, FChart.FHexagramDates.data(), 60, 5, CalculateHexagram}};
  for (uint8_t system : {0, 1}) {
    FChart.FCosmogramSystem = system;
    for (uint8_t ruler = 1; ruler <= 13; ++ruler) {
      if (ruler == (system == 0 ? PlanetEarth : PlanetSun)) continue;  // the observer's own
      // Pluto and Eris move little in a year, and their walks are the longest.
      const int every = ruler >= 12 ? 730 : 173;
      for (TDateTime day = At("03.01.2019"); day < At("01.01.2025"); day += every) {
        for (bool reverse : {false, true}) {
          for (Badge& b : badges) {
            b.Cycle.Ruler = ruler;
            b.Cycle.Date = day;
            b.Cycle.Reverse = reverse;
            b.Calculate(FChart, *FCity);
            ExpectCycleDates(b.Cycle, b.Dates, b.Angle, b.Count);
            if (HasFailure()) return;
          }
        }
      }
    }
  }
}

// Seen from the Earth the Earth stands still, and so does the Sun from the Sun: no walk
// can end, so it stops at its bound and the badge has no dates.
TEST_F(Cycles, TheObserversOwnBodyGivesNoBadge) {
  for (auto [system, ruler] : {std::pair<uint8_t, uint8_t>{0, PlanetEarth}, {1, PlanetSun}}) {
    FChart.FCosmogramSystem = system;
    FChart.FHexagram.Ruler = ruler;
    FChart.FHexagram.Date = At("05.03.2024");
    CalculateHexagram(FChart, *FCity);
    EXPECT_TRUE(FChart.FHexagram.NoData) << int(ruler);
  }
}

}  // namespace
