#include <gtest/gtest.h>

#include "astro/Cycles.h"
#include "chart/GannChart.h"
#include "tests/astro/AstroFixture.h"

namespace {

class Cycles : public ::testing::Test {
 protected:
  void SetUp() override {
    SetEphemerisPath(QString());
    FChart.SetShowCosmogram(true);
    FChart.SetShowCycles(true);
  }
  std::unique_ptr<TLocation> FCity = UniversalCity();
  TGannChart FChart;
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

TEST_F(Cycles, ReturnToTheStartLongitudeIsNoCycleDate) {
  TCycle& cycle = FChart.FTetragram;
  cycle.Ruler = 4;  // Mercury
  cycle.Date = At("05.11.2025");
  CalculateTetragram(FChart, *FCity);
  EXPECT_EQ(Text(FChart.FTetragramDates[1]), "09.02.2026 13:00");
}

}  // namespace
