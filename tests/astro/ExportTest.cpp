// A chart set up as a user would: New York, 5 March 2024, the cosmogram with moon phases,
// eclipses and three cycles, from the generated city files and the program folder's
// ephemeris; exported with the chart's own export and painted with its screen panels.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>

#include "astro/Cycles.h"
#include "astro/MoonAndPlanets.h"
#include "chart/GannChart.h"
#include "tests/astro/AstroFixture.h"

namespace {

TEST(Export, NewYorkChartWithPlanetsMoonPanelAndBadges) {
  SetEphemerisPath(QStringLiteral(MORVALITH_PROGRAM_DIR));
  LoadLocations(QStringLiteral(MORVALITH_PROGRAM_DIR));
  CurrentCity = QStringLiteral("New York");
  const TLocation* city = CurrentLocation();
  ASSERT_EQ(city, Locations.Find(QStringLiteral("New York")));

  TGannChart chart;
  chart.resize(900, 900);
  for (int i = 0; i < PlanetCount; ++i) chart.FPlanetNames[size_t(i)] = PlanetNames[size_t(i)];
  chart.SetDataType(asDate);
  chart.SetDateValue(At("05.03.2024"));
  chart.SetShowCosmogram(true);
  chart.SetShowMoonPhases(true);
  chart.SetShowEclipses(true);
  chart.SetShowCycles(true);
  chart.FRadix.Visible = true;
  chart.FRadix.Ticker = QStringLiteral("None");
  chart.FRadix.Date = At("05.03.2024");
  chart.FRadix.Time = At("09:30");
  for (int i = 1; i <= 13; ++i) chart.FRadix.Planets[size_t(i)].Visible = true;
  chart.FMoonPhasesDate = At("05.03.2024");
  const std::pair<TCycle*, uint8_t> cycles[] = {
      {&chart.FTetragram, PlanetSun}, {&chart.FPentagram, 6}, {&chart.FHexagram, PlanetMoon}};
  for (const auto& [cycle, ruler] : cycles) {
    cycle->Ruler = ruler;
    cycle->Date = At("05.03.2024");
  }
  chart.FTetragram.Title = QStringLiteral("TETRAGRAM");
  chart.FPentagram.Title = QStringLiteral("PENTAGRAM");
  chart.FHexagram.Title = QStringLiteral("HEXAGRAM");

  CalculatePlanets(chart, *city);
  CalculateCellsMoonPhases(chart, *city);
  CalculateMoonPhases(chart, *city);
  CalculateTetragram(chart, *city);
  CalculatePentagram(chart, *city);
  CalculateHexagram(chart, *city);

  for (int i = 1; i <= 13; ++i)
    if (i != PlanetEarth) {
      EXPECT_FALSE(chart.FRadix.Planets[size_t(i)].NoData) << PlanetNames[size_t(i)];
    }
  // New York local times: 08:59 UT is after the change to EDT at 07:00 UT.
  EXPECT_EQ(Text(chart.FMoonPhaseDates[2]), "06.03.2024 23:03");
  EXPECT_EQ(Text(chart.FMoonPhaseDates[3]), "10.03.2024 04:59");
  EXPECT_EQ(Text(chart.FMoonPhaseDates[4]), "13.03.2024 10:31");
  EXPECT_NE(chart.FCells.front().MoonPhase, chart.FCells.back().MoonPhase);
  for (const auto& [cycle, ruler] : cycles) EXPECT_FALSE(cycle->NoData) << int(ruler);

  const QString exported = QDir::current().filePath(QStringLiteral("NewYorkChart.png"));
  ASSERT_TRUE(chart.SaveImage(exported));
  const QImage image(exported);
  EXPECT_EQ(image.width(), chart.ExportSide());

  chart.LayoutCells(900, 900, 100, false);
  const QImage panels = chart.RenderImage(900, 900, 0, 0, 100, false, false, true, true);
  ASSERT_TRUE(panels.save(QDir::current().filePath(QStringLiteral("NewYorkPanels.png"))));
  const TTool& solar = chart.FTools[ToolSolarEclipse];
  EXPECT_EQ(chart.MoonPanelButtonAt({solar.X, solar.Y}), ToolSolarEclipse);
  for (int badge = 0; badge < 3; ++badge) {
    const TTool& slot = chart.FTools[size_t(ToolFirstCycle + badge)];
    EXPECT_TRUE(chart.PtInCyclesPanel({slot.X, slot.Y})) << badge;
  }
  Locations.Clear();
}

}  // namespace
