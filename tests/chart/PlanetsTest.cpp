#include <QImage>
#include <QStringList>
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>

#include "tests/chart/RingsFixture.h"

namespace {

double Screen(bool clockwise, double angle, double degree) {
  return (clockwise ? 180 : 0) + (clockwise ? 1 : -1) * (angle + degree);
}

class PlanetsChart : public RenderedChart {
 protected:
  PlanetsChart() {
    chart.FShowCosmogram = true;
    for (int i = 0; i < PlanetCount; ++i) chart.FPlanetNames[size_t(i)] = PlanetNames[size_t(i)];
    for (auto& row : chart.FAspectPlanets) row.fill(true);
    chart.FConjunctionCaption = "Conjunction";
    chart.FSemisextileCaption = "Semisextile";
    chart.FQuadratureCaption = "Quadrature";
    chart.FOppositionCaption = "Opposition";
    chart.FRadix.Date = At(2024, 1, 1);
    chart.FTransit.Date = At(2024, 1, 11);
  }

  const std::vector<std::unique_ptr<TAspect>>& Paint() {
    chart.RecalculateCosmograms();
    Render();
    return chart.FAspects;
  }

  static QStringList Lines(const TAspect& a) { return a.Caption.split(QStringLiteral("\r\n")); }
};

TEST_F(PlanetsChart, QuadratureBetweenSunAndMoonIsFoundOnce) {
  chart.FRadix.Visible = true;
  ShowPlanet(chart.FRadix, PlanetSun, 10);
  ShowPlanet(chart.FRadix, PlanetMoon, 100);
  chart.FShowQuadrature = true;
  chart.FQuadratureOrb = 1;
  const auto& aspects = Paint();
  ASSERT_EQ(aspects.size(), 1u);
  const TAspect& a = *aspects[0];
  EXPECT_EQ(a.Kind, 4);
  EXPECT_EQ(a.State, 0);
  EXPECT_EQ(a.Planet1.Index, PlanetSun);
  EXPECT_EQ(a.Planet2.Index, PlanetMoon);
  EXPECT_EQ(a.Caption, QStringLiteral("Quadrature: 90\u00B0\r\nSun-Moon"));
  // The disc's hit point: halfway between the two planets on the base circle, which is
  // the inner edge of the lanes for a single set (2.5 beyond the layout, less 2.5).
  const double r = R();
  const double a1 = Screen(true, 0, 10) * M_PI / 180, a2 = Screen(true, 0, 100) * M_PI / 180;
  EXPECT_EQ(a.X, int(std::nearbyint(Cx() + r * (std::cos(a1) + std::cos(a2)) / 2)));
  EXPECT_EQ(a.Y, int(std::nearbyint(Cy() + r * (std::sin(a1) + std::sin(a2)) / 2)));

  // Zoomed and scrolled: the hit point zooms about the centre and ignores the scroll.
  chart.LayoutCells(kSize, kSize, 200, false);
  chart.RenderImage(kSize, kSize, 30, 30, 200, false, false, false, false);
  ASSERT_EQ(aspects.size(), 1u);
  EXPECT_EQ(aspects[0]->X, int(std::nearbyint(Cx() + 2 * r * (std::cos(a1) + std::cos(a2)) / 2)));
}

// Sun and Mars at 10, Moon and Venus at 100: four quadratures between the same two degrees
// make one aspect whose hint names every pair once, each as its first line reads.
TEST_F(PlanetsChart, PairsBetweenTheSameDegreesAreListedOnceEach) {
  chart.FRadix.Visible = true;
  ShowPlanet(chart.FRadix, PlanetSun, 10);
  ShowPlanet(chart.FRadix, PlanetMoon, 100);
  ShowPlanet(chart.FRadix, kVenus, 100);
  ShowPlanet(chart.FRadix, kMars, 10);
  chart.FShowQuadrature = true;
  const auto& aspects = Paint();
  ASSERT_EQ(aspects.size(), 1u);
  EXPECT_EQ(Lines(*aspects[0]), QStringList({"Quadrature: 90\u00B0", "Sun-Moon", "Sun-Venus",
                                              "Mars-Moon", "Mars-Venus"}));
}

// 0 and 360 are different whole degrees that share a place: a quadrature from each to
// 90 is the same aspect, met first in one order and then the other.
TEST_F(PlanetsChart, DegreesAWholeTurnApartShareOneAspect) {
  chart.FRadix.Visible = true;
  ShowPlanet(chart.FRadix, PlanetSun, 0);
  ShowPlanet(chart.FRadix, PlanetMoon, 90);
  ShowPlanet(chart.FRadix, kVenus, 359.6L);
  chart.FShowQuadrature = true;
  chart.FShowConjunction = true;
  const auto& aspects = Paint();
  ASSERT_EQ(aspects.size(), 2u);
  EXPECT_EQ(aspects[0]->Kind, 4);
  EXPECT_EQ(Lines(*aspects[0]), QStringList({"Quadrature: 90\u00B0", "Sun-Moon", "Venus-Moon"}));
  EXPECT_EQ(aspects[1]->Kind, 0);
  EXPECT_EQ(aspects[1]->Planet1.Index, PlanetSun);
  EXPECT_EQ(aspects[1]->Planet2.Index, kVenus);
  EXPECT_TRUE(aspects[1]->Caption.isEmpty());
}

TEST_F(PlanetsChart, APlanetIsNeverInAspectWithItself) {
  for (bool transit : {false, true}) {
    TCosmogram& record = transit ? chart.FTransit : chart.FRadix;
    chart.FRadix.Visible = !transit;
    chart.FTransit.Visible = transit;
    ShowPlanet(record, PlanetSun, 10);
    ShowPlanet(record, PlanetMoon, 100);
    chart.FShowSemisextile = true;
    chart.FSemisextileOrb = 30;  // 0 to 60 degrees
    chart.FShowConjunction = true;
    chart.FConjunctionOrb = 20;
    chart.FShowOpposition = true;
    chart.FOppositionOrb = 180;  // every distance, 0 included
    const auto& aspects = Paint();
    // Only the pair itself, as opposition, in one order.
    ASSERT_EQ(aspects.size(), 1u) << transit;
    EXPECT_EQ(aspects[0]->Kind, 8);
    EXPECT_EQ(aspects[0]->State, transit ? 1 : 0);
    EXPECT_NE(aspects[0]->Planet1.Index, aspects[0]->Planet2.Index);
    EXPECT_EQ(aspects[0]->Caption, QStringLiteral("Opposition: 90\u00B0\r\nSun-Moon"));
  }
}

TEST_F(PlanetsChart, DistancesBeyondHalfATurnFold) {
  chart.FRadix.Visible = true;
  ShowPlanet(chart.FRadix, PlanetSun, 5);
  ShowPlanet(chart.FRadix, PlanetMoon, 355);
  chart.FShowConjunction = true;
  chart.FConjunctionOrb = 10;
  const auto& aspects = Paint();
  ASSERT_EQ(aspects.size(), 1u);
  EXPECT_EQ(aspects[0]->Kind, 0);
  EXPECT_EQ(aspects[0]->State, 0);
  EXPECT_EQ(aspects[0]->X, 0);
  EXPECT_TRUE(aspects[0]->Caption.isEmpty());
  // Without its include flag the first planet of a pair does not take part, but the
  // second still finds its mirror.
  chart.FAspectPlanets[0][PlanetSun] = false;
  ASSERT_EQ(Paint().size(), 1u);
  EXPECT_EQ(aspects[0]->Planet1.Index, PlanetMoon);
  chart.FAspectPlanets[0][PlanetMoon] = false;
  EXPECT_TRUE(Paint().empty());
}

TEST_F(PlanetsChart, AcrossTheSetsOnlyABodyPairsWithItselfAndOnlyOnce) {
  chart.FRadix.Visible = true;
  chart.FTransit.Visible = true;
  ShowPlanet(chart.FRadix, kMercury, 10);
  ShowPlanet(chart.FTransit, kMercury, 5);
  ShowPlanet(chart.FTransit, kJupiter, 200);
  chart.FShowConjunction = true;
  chart.FConjunctionOrb = 5;
  chart.FShowSemisextile = true;
  chart.FSemisextileOrb = 30;
  const auto& aspects = Paint();
  // 355 degrees forward in ten days is Mercury moving back 5: a semisextile of its own,
  // found by both cross searches and kept once; no conjunction across the sets.
  ASSERT_EQ(aspects.size(), 1u);
  EXPECT_EQ(aspects[0]->Kind, 1);
  EXPECT_EQ(aspects[0]->State, 2);
  EXPECT_EQ(aspects[0]->Caption, QStringLiteral("Semisextile: 5\u00B0\r\nMercury-Mercury"));
}

TEST_F(PlanetsChart, BodiesMovingAlikeAcrossTheSetsShareOneAspect) {
  chart.FRadix.Visible = true;
  chart.FTransit.Visible = true;
  ShowPlanet(chart.FRadix, PlanetSun, 10);
  ShowPlanet(chart.FRadix, kMars, 10);
  ShowPlanet(chart.FTransit, PlanetSun, 100);
  ShowPlanet(chart.FTransit, kMars, 100);
  chart.FShowQuadrature = true;
  const auto& aspects = Paint();
  ASSERT_EQ(aspects.size(), 1u);
  EXPECT_EQ(aspects[0]->State, 2);
  EXPECT_EQ(Lines(*aspects[0]), QStringList({"Quadrature: 90\u00B0", "Sun-Sun", "Mars-Mars"}));

  // A Radix quadrature between the same degrees comes first and absorbs the cross ones
  // (of another state) without a line.
  ShowPlanet(chart.FRadix, PlanetMoon, 100);
  ASSERT_EQ(Paint().size(), 1u);
  EXPECT_EQ(aspects[0]->State, 0);
  EXPECT_EQ(Lines(*aspects[0]),
            QStringList({"Quadrature: 90\u00B0", "Sun-Moon", "Mars-Moon"}));
}

TEST_F(PlanetsChart, HiddenAspectsLeaveTheListEmptyAndAHiddenCosmogramLeavesItAlone) {
  chart.FRadix.Visible = true;
  ShowPlanet(chart.FRadix, PlanetSun, 10);
  ShowPlanet(chart.FRadix, PlanetMoon, 100);
  chart.FShowQuadrature = true;
  ASSERT_EQ(Paint().size(), 1u);
  chart.FShowCosmogram = false;
  EXPECT_EQ(Paint().size(), 1u);
  chart.FShowCosmogram = true;
  chart.FHideAspects = true;
  chart.FRadix.Planets[PlanetSun].Position = TPoint{-1, -1};
  EXPECT_TRUE(Paint().empty());
  EXPECT_EQ(chart.FRadix.Planets[PlanetSun].Position, Expected(R() + 16.25, Screen(true, 0, 10)));
}

// ---- Planet positions -----------------------------------------------------------------------

TEST(PlanetPositionsTest, PlanetsStackOnTheirLanes) {
  struct Case {
    const char* name;
    bool radix, transit, protractor, clockwise;
    int angle;
    uint8_t zoom;
  };
  const Case cases[] = {
      {"Radix alone", true, false, false, true, 0, 100},
      {"Transit alone", false, true, false, true, 0, 100},
      {"both", true, true, false, true, 0, 100},
      {"both beyond the protractor", true, true, true, true, 0, 100},
      {"both, counter-clockwise, turned", true, true, false, false, 40, 100},
      {"both zoomed", true, true, false, true, 0, 200},
  };
  for (const Case& c : cases) {
    ChartRig rig;
    TGannChart& chart = rig.chart;
    chart.FShowCosmogram = true;
    chart.FShowProtractor = c.protractor;
    chart.FCosmogramClockwise = c.clockwise;
    chart.FCosmogramAngle = int16_t(c.angle);
    chart.FRadix.Visible = c.radix;
    chart.FTransit.Visible = c.transit;
    for (TCosmogram* record : {&chart.FRadix, &chart.FTransit}) {
      ShowPlanet(*record, PlanetSun, 30);
      ShowPlanet(*record, kMars, 31);  // stacks on lane 2
      ShowPlanet(*record, kJupiter, 200);
    }
    chart.RecalculateCosmograms();
    ASSERT_EQ(chart.FRadix.LevelCount, 3);
    ASSERT_EQ(chart.FRadix.Planets[PlanetSun].Level, 1);
    ASSERT_EQ(chart.FRadix.Planets[kMars].Level, 2);
    rig.Render(c.zoom);
    const double lanes = rig.R() + (c.protractor ? 35 : 2.5) - 2.5;
    const double B = lanes + (c.radix && c.transit ? 3 * 16.25 : 0);
    for (int level : {1, 2}) {
      const int body = level == 1 ? PlanetSun : kMars;
      const double degree = level == 1 ? 30 : 31;
      const double t = Screen(c.clockwise, c.angle, degree);
      if (c.transit) {
        EXPECT_EQ(chart.FTransit.Planets[size_t(body)].Position,
                  ChartRig::Expected(B + 16.25 * level, t, c.zoom))
            << c.name << " Transit " << level;
      }
      if (c.radix) {
        const double r = c.transit ? B - 16.25 * level : B + 16.25 * level;
        EXPECT_EQ(chart.FRadix.Planets[size_t(body)].Position, ChartRig::Expected(r, t, c.zoom))
            << c.name << " Radix " << level;
      }
    }
  }
}

// ---- Pixels ---------------------------------------------------------------------------------

class AspectPixels : public PlanetsChart {
 protected:
  // The pixel that holds the point a quarter of the way along the chord between two
  // degrees on circle r.
  QRgb AlongChord(double r, double d1, double d2, double fraction = 0.25) const {
    const double a1 = Screen(true, 0, d1) * M_PI / 180, a2 = Screen(true, 0, d2) * M_PI / 180;
    const double x = Cx() + r * ((1 - fraction) * std::cos(a1) + fraction * std::cos(a2));
    const double y = Cy() + r * ((1 - fraction) * std::sin(a1) + fraction * std::sin(a2));
    return image.pixel(int(std::floor(x + 0.5)), int(std::floor(y + 0.5)));
  }
  static TColor OverWhite(TColor c, int alpha) {
    auto ch = [&](int v) { return TColor((v * alpha + 255 * (255 - alpha)) / 255); };
    return 0xFF000000u | ch(RedOf(c)) << 16 | ch(GreenOf(c)) << 8 | ch(BlueOf(c));
  }
};

TEST_F(AspectPixels, BoldLinesAndQuoteLines) {
  chart.FRadix.Visible = true;
  ShowPlanet(chart.FRadix, PlanetSun, 10);
  ShowPlanet(chart.FRadix, PlanetMoon, 100);
  chart.FShowQuadrature = true;
  chart.FQuadratureColor = ColorByName("Blue");
  chart.FQuadratureStyle = asBoldLine;
  Paint();
  const double r = R() + 1.25;
  EXPECT_TRUE(Near(AlongChord(r, 10, 100), OverWhite(chart.FQuadratureColor, 150), 20))
      << Rgb(AlongChord(r, 10, 100));
  // A 3 px line: a pixel 4 px aside is clear.
  EXPECT_EQ(qGray(AlongChord(r + 6, 10, 100)), 255);

  // The Quote at 190 makes a quadrature with the Moon: contrast colour at alpha 150,
  // 3 px, whatever the kind's style and colour.
  chart.FQuadratureStyle = asDash;
  chart.FRadix.Ticker = "None";
  chart.FRadix.PriceValue = 190;
  Paint();
  ASSERT_TRUE(chart.FRadix.Planets[PlanetQuote].Visible);
  // The Quote comes first in the search; Sun and Quote lie 180 apart.
  ASSERT_EQ(chart.FAspects.size(), 2u);
  EXPECT_EQ(chart.FAspects[0]->Planet1.Index, PlanetQuote);
  EXPECT_EQ(chart.FAspects[0]->Caption, QStringLiteral("Quadrature: 90\u00B0\r\nQuote-Moon"));
  const TColor grey = OverWhite(ContrastColor(chart.FBackgroundColor), 150);
  EXPECT_TRUE(Near(AlongChord(r, 190, 100), grey, 20)) << Rgb(AlongChord(r, 190, 100));
  EXPECT_EQ(qGray(AlongChord(r + 6, 190, 100)), 255);
}

TEST_F(AspectPixels, DiscsAreFilledByState) {
  chart.FShowQuadrature = true;
  chart.FQuadratureColor = ColorByName("Blue");
  struct Case {
    bool radix, transit;
    int sunRadix, moonRadix, sunTransit;
    uint8_t state;
  };
  const Case cases[] = {{true, false, 10, 100, 0, 0},
                        {false, true, 0, 0, 10, 1},
                        {true, true, 10, 250, 100, 2}};
  for (const Case& c : cases) {
    chart.FRadix.Planets = {};
    chart.FTransit.Planets = {};
    chart.FRadix.Visible = c.radix;
    chart.FTransit.Visible = c.transit;
    if (c.radix) {
      ShowPlanet(chart.FRadix, PlanetSun, c.sunRadix);
      ShowPlanet(chart.FRadix, PlanetMoon, c.moonRadix);
    }
    if (c.transit) {
      ShowPlanet(chart.FTransit, PlanetSun, c.sunTransit);
      if (!c.radix) ShowPlanet(chart.FTransit, PlanetMoon, 100);
    }
    Paint();
    ASSERT_EQ(chart.FAspects.size(), 1u) << int(c.state);
    const TAspect& a = *chart.FAspects[0];
    ASSERT_EQ(a.State, c.state);
    // The disc is centred between the line's rounded ends; its fill shows above the image,
    // in the row between the outline (about row py - 11) and the image's top row py - 8.
    const double r = R() + (c.radix && c.transit ? chart.FRadix.LevelCount * 16.25 : 1.25);
    const double a1 = Screen(true, 0, std::nearbyint(double(a.Planet1.Longitude))) * M_PI / 180;
    const double a2 = Screen(true, 0, std::nearbyint(double(a.Planet2.Longitude))) * M_PI / 180;
    const double px = std::nearbyint((std::nearbyint(Cx() + r * std::cos(a1)) +
                                      std::nearbyint(Cx() + r * std::cos(a2))) / 2);
    const double py = std::nearbyint((std::nearbyint(Cy() + r * std::sin(a1)) +
                                      std::nearbyint(Cy() + r * std::sin(a2))) / 2);
    const TColor fill = c.state == 0   ? chart.FBackgroundColor
                        : c.state == 1 ? MixColors(chart.FQuadratureColor, chart.FBackgroundColor)
                                       : chart.FMarkerColor;
    const QRgb p = image.pixel(int(px) - 1, int(py) - 9);
    EXPECT_TRUE(Near(p, fill, 8)) << int(c.state) << " " << Rgb(p);
  }
}

TEST_F(AspectPixels, AnOverlappedPlanetHasNoDot) {
  chart.FTransit.Visible = true;
  ShowPlanet(chart.FTransit, kMars, 45);
  chart.RecalculateCosmograms();
  Render();
  const double r = R() + 1.25;
  const TColor grey = MixColors(ContrastColor(chart.FBackgroundColor), chart.FBackgroundColor);
  EXPECT_TRUE(Near(PixelAt(r, Screen(true, 0, 45)), grey, 10)) << Rgb(PixelAt(r, Screen(true, 0, 45)));
  chart.FTransit.Planets[kMars].Overlapped = true;
  Render();
  EXPECT_FALSE(Near(PixelAt(r, Screen(true, 0, 45)), grey, 40));
}

// A longitude beyond the range of double still puts the planet on the circle, at its
// whole degree reduced modulo 360.
TEST_F(PlanetsChart, LongitudesBeyondDoubleGetAPlaceOnTheCircle) {
  struct Case {
    const char* Name;
    int Planet;
    Extended Longitude;  // of the Sun; for the Quote its typed price
  };
  const Case cases[] = {{"Sun at LDBL_MAX", PlanetSun, LDBL_MAX},
                        {"Sun at -LDBL_MAX", PlanetSun, -LDBL_MAX},
                        {"Quote at 1e4000, Multiplier 0", PlanetQuote, 1e4000L}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    chart.FRadix.Planets = {};
    chart.FRadix.Visible = true;
    chart.FRadix.Ticker = "None";
    chart.FRadix.Multiplier = 0;
    chart.FRadix.PriceValue = c.Planet == PlanetQuote ? c.Longitude : 0;
    if (c.Planet == PlanetSun) ShowPlanet(chart.FRadix, PlanetSun, c.Longitude);
    Paint();
    const TPlanet& planet = chart.FRadix.Planets[size_t(c.Planet)];
    ASSERT_TRUE(planet.Visible);
    const Extended degree = std::fmod(std::nearbyint(planet.Longitude), 360.0L);
    const double dx = planet.Position.X - Cx(), dy = planet.Position.Y - Cy();
    EXPECT_NEAR(std::hypot(dx, dy), R(), 20);
    const double turn = std::remainder(std::atan2(dy, dx) * 180 / M_PI -
                                           Screen(true, 0, double(degree)), 360.0);
    EXPECT_NEAR(turn, 0, 0.5) << double(degree);
  }
}

}  // namespace
