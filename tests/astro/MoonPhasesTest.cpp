#include <gtest/gtest.h>

#include "astro/MoonAndPlanets.h"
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
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Text(FChart.FMoonPhaseDates[i]), expected[i]) << i;
  EXPECT_EQ(Text(FChart.FSolarEclipse).left(10), "08.04.2024");
  EXPECT_EQ(Text(FChart.FLunarEclipse).left(10), "14.03.2025");
}

}  // namespace
