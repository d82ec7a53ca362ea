/*
 * Checks the lunar phase search, the five phases and two eclipses that CalculateMoonPhases puts
 * into a chart, and the sign of the moon phase. Fixed dates pin known minutes, while long sweeps
 * compare the results with a check made here from the Sun and Moon longitudes. Phases are 45
 * degrees of elongation apart, so there are eight to a lunation.
 */
#include <gtest/gtest.h>

#include "astro/MoonAndPlanets.h"
#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "tests/astro/AstroFixture.h"

namespace {

class MoonPanel : public ::testing::Test {
 protected:
  void SetUp() override { SetEphemerisPath(QString()); }
  std::unique_ptr<TLocation> FCity = UniversalCity();
  TGannChart FChart;
};

TEST_F(MoonPanel, FiveInstantsAroundTheStartDayAndTheNextEclipses) {
  FChart.FMoonPhasesToday = false;
  FChart.FMoonPhasesDate = At("05.03.2024 17:45");
  CalculateMoonPhases(FChart, *FCity);
  const char* expected[] = {"28.02.2024 16:13", "03.03.2024 15:22", "07.03.2024 04:03",
                            "10.03.2024 08:59", "13.03.2024 14:31"};
  // Slots 0 and 1 hold the last two phases before the start day, slot 2 the first one on or after
  // it. With 5 March as the start, 3 March falls in slot 1 and 7 March in slot 2.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(FChart.FMoonPhaseDates[i]), expected[i]) << i;
  EXPECT_EQ(Text(FChart.FSolarEclipse).left(10), "08.04.2024");
  EXPECT_EQ(Text(FChart.FLunarEclipse).left(10), "14.03.2025");
}

}  // namespace

namespace {

// Gives how far the Moon is ahead of the Sun. Normalizing handles the passage through Aries: Sun
// 350 and Moon 10 differ by -340, which becomes 20.
Extended Elongation(TDateTime universal) {
  Extended sun = 0, moon = 0;
  const double jd = JulianDay(universal);
  BodyLongitude(jd, 0, PositionFlags(0), sun);
  BodyLongitude(jd, 1, PositionFlags(0), moon);
  return NormalizeAngle(moon - sun);
}

bool PhaseInstantAt(TDateTime universal) {
  Extended sun = 0, moon = 0;
  const double jd = JulianDay(universal);
  BodyLongitude(jd, 0, PositionFlags(0), sun);
  BodyLongitude(jd, 1, PositionFlags(0), moon);
  return IsLunarPhaseInstant(sun, moon);
}

TEST(SignedMoonPhase, SignFollowsWhetherTheMoonIsAheadOfTheSun) {
  struct Case {
    double sun, moon, expected;
  } cases[] = {
      {100, 100, -0.5},  // conjunction: about -0
      {100, 280, 0.5},   // exactly opposite: positive
      {280, 100, 0.5},
      {100, 190, 0.5},   // waxing
      {190, 100, -0.5},  // waning
      {350, 10, 0.5},    // waxing across Aries
      {10, 350, -0.5},
      {10, 200, -0.5},   // more than 180 ahead: waning
  };
  for (const Case& c : cases)
    EXPECT_EQ(double(SignedMoonPhase(c.sun, c.moon, 0.5)), c.expected) << c.sun << " " << c.moon;
}

TEST(NextLunarPhase, StartedJustAfterAPhaseFindsTheNextOne) {
  SetEphemerisPath(QString());
  const auto city = UniversalCity();
  struct Case {
    const char* from;
    const char* phase;
  } cases[] = {
      {"10.03.2024 09:30", "13.03.2024 14:31"},  // half an hour after the new moon
      {"10.03.2024 08:59", "10.03.2024 08:59"},  // at the instant itself
      {"10.03.2024 08:58", "10.03.2024 08:59"},
      {"05.03.2024 00:00", "07.03.2024 04:03"},
  };
  for (const Case& c : cases) {
    TDateTime found;
    ASSERT_TRUE(FindNextLunarPhase(*city, At(c.from), found));
    EXPECT_EQ(Text(found), c.phase) << c.from;
  }
}

// Passing over minutes that cannot be phases gives what trying every minute gives.
TEST(NextLunarPhase, SameAsTryingEveryMinute) {
  SetEphemerisPath(QString());
  const auto city = UniversalCity();
  // A step of 13.37 days also shifts the time of day, so the 28 starts fall at different hours and
  // at different points between phases.
  for (TDateTime from = At("01.01.1990 07:13"); from < At("01.01.1991"); from += 13.37) {
    TDateTime found;
    ASSERT_TRUE(FindNextLunarPhase(*city, from, found));
    TDateTime brute = from;
    // The bound ends the loop even if no phase is met, so a failure cannot hang the test.
    for (int i = 0; i < LunarPhaseSearchMinutes && !PhaseInstantAt(brute); ++i)
      brute = AddMinutes(brute, 1);
    EXPECT_EQ(Text(found), Text(brute)) << Text(from);
  }
}

TEST(NextLunarPhase, LocalTimesGoThroughTheCitysTable) {
  SetEphemerisPath(QString());
  // The start of 05:30 in New York is 09:30 UT, just after the new moon of 08:59. Taken as UT it
  // would lie before it, and the search would stop there.
  const auto newYork = NewYorkFixture();
  TDateTime found;
  // 13.03.2024 14:31 UT is 10:31 EDT.
  ASSERT_TRUE(FindNextLunarPhase(*newYork, At("10.03.2024 05:30"), found));
  EXPECT_EQ(Text(found), "13.03.2024 10:31");
}

TEST_F(MoonPanel, ShowsTheTwoPhasesBeforeEvenWhenTheGapsAreShort) {
  FChart.FMoonPhasesDate = At("14.02.2024");
  CalculateMoonPhases(FChart, *FCity);
  EXPECT_EQ(Text(FChart.FMoonPhaseDates[0]), "09.02.2024 22:58");
  EXPECT_EQ(Text(FChart.FMoonPhaseDates[1]), "13.02.2024 03:54");
}

// Over many start days: five instants in order around the start day, 45 degrees apart,
// each the first minute that meets the condition.
TEST_F(MoonPanel, FiveConsecutivePhasesForAnyStartDay) {
  for (TDateTime day = At("01.01.1950"); day < At("01.01.2050"); day += 23) {
    FChart.FMoonPhasesDate = day;
    CalculateMoonPhases(FChart, *FCity);
    const auto& d = FChart.FMoonPhaseDates;
    ASSERT_LT(d[1], day) << Text(day);
    ASSERT_GE(d[2], day) << Text(day);
    int previous = -1;
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(PhaseInstantAt(d[i])) << Text(day) << " " << i;
      ASSERT_FALSE(PhaseInstantAt(AddMinutes(d[i], -1))) << Text(day) << " " << i;
      // An elongation just under 360 rounds to 8, which the remainder turns into 0, the new moon.
      // So 359.9 and 0.1 count as the same phase.
      const int phase = RoundToInt(Elongation(d[i]) / 45) % 8;
      if (previous >= 0) {
        ASSERT_EQ(phase, (previous + 1) % 8) << Text(day) << " " << i;
      }
      previous = phase;
    }
    ASSERT_FALSE(std::isnan(FChart.FSolarEclipse));
    ASSERT_FALSE(std::isnan(FChart.FLunarEclipse));
    // The solar eclipse may fall up to two days before the first phase on or after the start day,
    // but no earlier.
    EXPECT_GE(FChart.FSolarEclipse, AddDays(d[2], -2));
  }
}

}  // namespace
