// Bodies, eclipses and cycles the ephemeris gave no value for take no part in the chart.
#include <QImage>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "tests/chart/RingsFixture.h"

namespace {

// Sun and Eris share longitude 10, so with data they make one conjunction within the orb of 1, one
// sum of 20 and one projection clash. Each test then takes data away and checks what disappears.
class NoDataChart : public RenderedChart {
 protected:
  NoDataChart() {
    chart.FShowCosmogram = true;
    for (auto& row : chart.FAspectPlanets) row.fill(true);
    chart.FShowConjunction = true;
    chart.FConjunctionOrb = 1;
    chart.FRadix.Visible = true;
    ShowPlanet(chart.FRadix, PlanetSun, 10);
    ShowPlanet(chart.FRadix, PlanetEris, 10);
    chart.FRadix.SummaryInclude[PlanetSun] = chart.FRadix.SummaryInclude[PlanetEris] = true;
    chart.FRadix.AverageInclude[PlanetSun] = chart.FRadix.AverageInclude[PlanetEris] = true;
    chart.FRadix.Planets[PlanetSun].Projection = chart.FRadix.Planets[PlanetEris].Projection = true;
  }
  // The recalculation has to come before the render: a changed NoData flag or longitude must reach
  // the aspects, sum and average before the bodies are placed.
  void Paint() {
    chart.RecalculateCosmograms();
    Render();
  }
};

TEST_F(NoDataChart, ABodyWithoutDataIsInNoAspectSumOverlapOrProjection) {
  Paint();
  EXPECT_EQ(chart.FAspects.size(), 1u);  // with data: Sun and Eris in conjunction
  EXPECT_EQ(chart.FRadix.Planets[PlanetSummary].Longitude, 20);
  // Either body may carry the clash flag, so the test does not depend on which one the chart
  // marks.
  EXPECT_TRUE(chart.FRadix.Planets[PlanetSun].ProjectionClash ||
              chart.FRadix.Planets[PlanetEris].ProjectionClash);

  chart.FRadix.Planets[PlanetEris].NoData = true;
  Paint();
  EXPECT_TRUE(chart.FAspects.empty());
  EXPECT_EQ(chart.FRadix.Planets[PlanetSummary].Longitude, 10);
  // The average separates a skipped body from one counted as zero: 10 / 1 is 10, while a divisor
  // that still included Eris would give 10 / 2 = 5.
  EXPECT_EQ(chart.FRadix.Planets[PlanetAverage].Longitude, 10);
  EXPECT_FALSE(chart.FRadix.Planets[PlanetSun].Overlapped);
  EXPECT_FALSE(chart.FRadix.Planets[PlanetSun].ProjectionClash);
  EXPECT_FALSE(chart.FRadix.Planets[PlanetEris].ProjectionClash);
  EXPECT_FALSE(Placed(chart.FRadix.Planets[PlanetEris]));
  EXPECT_TRUE(chart.FRadix.Planets[PlanetEris].Visible);  // the setting itself stays
}

TEST_F(NoDataChart, AnEclipseNotFoundAndACycleWithoutDataAreNotShown) {
  chart.FShowMoonPhases = true;
  chart.FShowEclipses = true;
  chart.FShowCycles = true;
  chart.FTetragram.Ruler = PlanetSun;
  chart.FPentagram.Ruler = 255;
  chart.FHexagram.Ruler = 255;
  // NaN marks the eclipse that was not found. It compares false with everything, itself included,
  // so it has to be detected explicitly.
  chart.FSolarEclipse = std::numeric_limits<double>::quiet_NaN();
  chart.FLunarEclipse = At(2024, 3, 25);
  chart.LayoutCells(kSize, kSize, 100, false);
  chart.RenderImage(kSize, kSize, 0, 0, 100, false, false, true, true);
  const TTool& solar = chart.FTools[ToolSolarEclipse];
  const TTool& lunar = chart.FTools[ToolLunarEclipse];
  EXPECT_EQ(chart.MoonPanelButtonAt({lunar.X, lunar.Y}), ToolLunarEclipse);
  // The solar slot may hold any position here, so the check is just that a point there does not
  // answer as the solar eclipse.
  EXPECT_NE(chart.MoonPanelButtonAt({solar.X, solar.Y}), ToolSolarEclipse);
  // A reference, not a copy: after the second render the last check reads the slot as that render
  // left it.
  const TTool& badge = chart.FTools[ToolFirstCycle];
  EXPECT_TRUE(chart.PtInCyclesPanel({badge.X, badge.Y}));

  chart.FTetragram.NoData = true;
  chart.RenderImage(kSize, kSize, 0, 0, 100, false, false, true, true);
  EXPECT_FALSE(chart.PtInCyclesPanel({badge.X, badge.Y}));
}

}  // namespace
