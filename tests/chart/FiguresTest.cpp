/*
 * Checks the figures, knobs, locator, vortex and helper functions behind them, partly by calling
 * the helpers directly and partly by rendering a chart into a QImage. A rendering test switches on
 * what it needs, calls Render() and then looks at two results: the pixels of the returned image
 * and the handle positions that painting leaves in the chart's fields. Stored() and PixelAt() turn
 * a distance and an angle into the expected handle or the pixel to probe. FiguresRender starts
 * from a chart with the layout, scales and two of the figures off, and VortexRender builds on it
 * by adding a layout whose cell values are known.
 */
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "chart/render/Figures.h"
#include "chart/render/RingGeometry.h"

namespace {

constexpr double kPi = std::numbers::pi;
// Lies outside the images rendered here, so a handle that still holds it after a render was not
// written by that render.
constexpr TPoint kUnwritten{-12345, -12345};

// Sizes the widget, lays out the cells and then paints, with the same size and zoom for all three.
// The layout has to come first, because painting uses the positions it computes. Painting also
// updates the chart's handle fields, so tests read those only after this call.
QImage Render(TGannChart& chart, int w, int h, int zoom = 100, int scrollX = 0, int scrollY = 0) {
  chart.resize(w, h);
  chart.LayoutCells(w, h, uint8_t(zoom), false);
  return chart.RenderImage(w, h, scrollX, scrollY, uint8_t(zoom), false, false, false, false);
}

// Where a renderer stores a position for hit-testing: zoomed about the image centre.
TPoint Stored(int w, int h, double r, double t, int zoom = 100) {
  // Angles are in degrees and y grows downwards, so 0 is right, 90 down, 180 left and 270 up. At
  // zoom 200, Stored(800, 800, 100, 180, 200) is (400 - 200, 400) = (200, 400). The result is
  // rounded to the nearest integer, whereas PixelAt() rounds down.
  const double z = zoom / 100.0;
  return TPoint{int(std::nearbyint(w / 2 + std::cos(t * kPi / 180) * r * z)),
                int(std::nearbyint(h / 2 + std::sin(t * kPi / 180) * r * z))};
}

// Finds the pixel that contains a point, hence floor. The across argument steps sideways from the
// ray: at t = 0 a positive value moves down, at t = 180 it moves up. There is no zoom here, so it
// fits only images rendered at zoom 100.
QPoint PixelAt(int w, int h, double r, double t, double across = 0) {
  const double a = t * kPi / 180;
  return QPoint(int(std::floor(w / 2 + r * std::cos(a) - across * std::sin(a))),
                int(std::floor(h / 2 + r * std::sin(a) + across * std::cos(a))));
}

// A colour of alpha a painted over opaque white.
QRgb OverWhite(TColor c, int a) {
  // Integer division drops the fraction, which NearColor's tolerance absorbs. With alpha 50 a
  // channel of 0 becomes 255 * 205 / 255 = 205, and a channel of 255 stays 255.
  auto mix = [a](int v) { return (v * a + 255 * (255 - a)) / 255; };
  return qRgb(mix(RedOf(c)), mix(GreenOf(c)), mix(BlueOf(c)));
}

// Compares channel by channel and ignores alpha. The default of 3 allows for blending that rounds
// differently from OverWhite().
bool NearColor(QRgb a, QRgb b, int tolerance = 3) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string Hex(QRgb c) { return QString::number(c, 16).toStdString(); }
std::string Text(TPoint p) { return std::to_string(p.X) + "," + std::to_string(p.Y); }

// A chart with nothing drawn but what a test switches on: no layout, no rings, no figures.
class FiguresRender : public ::testing::Test {
 protected:
  // The level counts matter to the locator test, whose expected distance for the cosmogram
  // contains 16.25 * (2 + 3).
  void SetUp() override {
    chart.FShowLayout = false;
    chart.FShowProtractor = false;
    chart.FShowChronometer = false;
    chart.FShowTriangle = false;
    chart.FShowSquare = false;
    chart.FRadix.LevelCount = 2;
    chart.FTransit.LevelCount = 3;
  }
  // An unzoomed length: Stored() multiplies it by the zoom together with whatever is added to it.
  // Tests read it after Render(), when the chart has its final size.
  double R() const { return chart.LayoutRadius(); }
  TGannChart chart;
};

// ---- Fractions, outlines, readings -------------------------------------------------

TEST(FigureLabels, VertexFractionsAreInLowestTerms) {
  // The label for vertex k sits at index k - 1, since vertex 0 has no entry. For n = 6 and k = 4
  // the common divisor is 2, so labels[3] is 2/3.
  struct Case {
    int n;
    std::vector<QString> labels;  // vertices 1 .. n-1
  };
  for (const Case& c : {Case{4, {"1/4", "1/2", "3/4"}},
                        Case{6, {"1/6", "1/3", "1/2", "2/3", "5/6"}},
                        Case{7, {"1/7", "2/7", "3/7", "4/7", "5/7", "6/7"}},
                        Case{12, {"1/12", "1/6", "1/4", "1/3", "5/12", "1/2", "7/12", "2/3", "3/4",
                                  "5/6", "11/12"}}}) {
    for (int k = 1; k < c.n; ++k)
      EXPECT_EQ(VertexFraction(k, c.n), c.labels[size_t(k - 1)]) << k << "/" << c.n;
  }
  // The argument order must not matter, coprime numbers give 1, and equal numbers give the number
  // itself.
  EXPECT_EQ(GreatestCommonDivisor(4, 6), 2);
  EXPECT_EQ(GreatestCommonDivisor(6, 4), 2);
  EXPECT_EQ(GreatestCommonDivisor(5, 11), 1);
  EXPECT_EQ(GreatestCommonDivisor(12, 12), 12);
}

TEST(FigureOutline, ClosesExactlyOnItsFirstVertex) {
  // steps and counts run in parallel: 360 / steps[i] is counts[i]. Steps such as 360.0 / 7 have no
  // exact binary value, so adding them up need not return to the starting angle.
  const double steps[] = {120, 90, 72, 60, 360.0 / 7, 45, 40, 36, 360.0 / 11, 30};
  const int counts[] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (size_t i = 0; i < std::size(steps); ++i) {
    // The last base is the largest int16_t plus the half turn that figures add to their angle.
    // Angles are expected as they are, without wrapping into 0 to 360, since front() must equal
    // the base.
    for (const double base : {180.0, 217.0, -179.0, 32767.0 + 180}) {
      const std::vector<double> t = FigureVertexAngles(base, steps[i]);
      // One more entry than there are vertices, because the outline repeats vertex 0 to close
      // itself.
      ASSERT_EQ(t.size(), size_t(counts[i] + 1)) << steps[i];
      EXPECT_EQ(t.front(), base);
      // The closing edge ends on vertex 0 itself, not on a point one rounding away.
      EXPECT_EQ(t.back(), t.front()) << steps[i] << " " << base;
      // Inner vertices may be off by rounding, unlike the closing one, which is compared exactly.
      // For four vertices and k = 3 the distance from the base is 270.
      for (int k = 1; k < counts[i]; ++k)
        EXPECT_NEAR(t[size_t(k)] - base, k * 360.0 / counts[i], 1e-9);
    }
  }
  // A step of 0 or one larger than a full turn yields no angles at all, so front() and back() may
  // be used only after checking for an empty result.
  EXPECT_TRUE(FigureVertexAngles(0, 0).empty());
  EXPECT_TRUE(FigureVertexAngles(0, 1000).empty());
}

TEST(ChronometerReading, RaysReadTheScaleUnderThem) {
  TGannChart chart;
  chart.FChronometerRange = asDaily;
  chart.FShowChronometerSession = false;
  chart.FChronometerAngle = 0;
  // Vertex 0 of a figure at Angle 0 points left.
  chart.FChronometerClockwise = true;
  // Reversing the direction mirrors the scale under the same ray, so the two readings add up to 24
  // hours.
  EXPECT_EQ(ChronometerReadingText(chart, ChronometerReadingUnder(chart, 0), 2024), "06:00");
  chart.FChronometerClockwise = false;
  EXPECT_EQ(ChronometerReadingText(chart, ChronometerReadingUnder(chart, 0), 2024), "18:00");

  // The secondary tag shows the conversion of m - 10 where the main tag shows m.
  chart.FSecondaryChronometerAngle = 10;
  chart.FSecondaryChronometerReverse = false;
  for (const bool clockwise : {true, false}) {
    chart.FChronometerClockwise = clockwise;
    // A fractional and a negative angle are included because the reading must still land in 0 up
    // to but not including 360. The expected secondary value is wrapped as well, since m - 10
    // turns negative for an m below 10.
    for (const double x : {0.0, 37.5, 90.0, 200.0, -45.0}) {
      const double m = ChronometerReadingUnder(chart, x);
      EXPECT_GE(m, 0);
      EXPECT_LT(m, 360);
      EXPECT_DOUBLE_EQ(SecondaryChronometerReadingUnder(chart, x), NormalizeAngle(m - 10))
          << clockwise << " " << x;
    }
  }
  // Reversed, the secondary scale counts the other way round.
  chart.FChronometerClockwise = true;
  chart.FSecondaryChronometerReverse = true;
  // The ray at 30 lies 20 degrees past the secondary angle of 10. Counted backwards that is -20,
  // which wraps to 340, and the ray at 10 itself reads 0.
  EXPECT_DOUBLE_EQ(SecondaryChronometerReadingUnder(chart, 30), 340);
  EXPECT_DOUBLE_EQ(SecondaryChronometerReadingUnder(chart, 10), 0);
}

// ---- Knobs ---------------------------------------------------------------------------

TEST_F(FiguresRender, KnobsSitOnTheOuterRingOfTheConfiguration) {
  struct Case {
    const char* name;
    bool protractor, secondaryProtractor, chronometer, secondaryChronometer;
    bool cosmogram, radix, transit;
    double knob;  // distance beyond R
  };
  // A knob sits 1.25 beyond the outermost ring's base. A secondary scale moves it out by 30, and a
  // chronometer around a protractor by 32.5, so all four scales give 1.25 + 30 + 32.5 + 30 =
  // 93.75. Two visible cosmogram sets also add 32.5, but the cosmogram adds nothing while the
  // protractor is shown.
  const Case cases[] = {
      {"protractor", true, false, false, false, false, false, false, 1.25},
      {"protractor with secondary", true, true, false, false, false, false, false, 31.25},
      {"protractor and chronometer", true, false, true, false, false, false, false, 33.75},
      {"all scales", true, true, true, true, false, false, false, 93.75},
      {"chronometer", false, false, true, false, false, false, false, 1.25},
      {"chronometer with secondary", false, false, true, true, false, false, false, 31.25},
      {"both cosmogram sets", false, false, false, false, true, true, true, 33.75},
      {"radix alone", false, false, false, false, true, true, false, 1.25},
      {"transit alone", false, false, false, false, true, false, true, 1.25},
      {"cosmogram under the protractor", true, false, false, false, true, true, true, 1.25},
  };
  // Three kinds of figure share the same distance rule, so they are tested together. Their knobs
  // lie at their angle plus 180: the triangle's 30 gives 210 and the vectors' -90 gives 90.
  chart.FShowSquare = true;
  chart.FShowTriangle = true;
  chart.FTriangleAngle = 30;
  chart.FShowVectors = true;
  chart.FVectorsAngle = -90;
  for (const Case& c : cases) {
    chart.FShowProtractor = c.protractor;
    chart.FShowSecondaryProtractor = c.secondaryProtractor;
    chart.FShowChronometer = c.chronometer;
    chart.FShowSecondaryChronometer = c.secondaryChronometer;
    chart.FShowCosmogram = c.cosmogram;
    chart.FRadix.Visible = c.radix;
    chart.FTransit.Visible = c.transit;
    Render(chart, 900, 900);
    const double r = R() + c.knob;
    EXPECT_EQ(chart.FSquareHandle, Stored(900, 900, r, 180)) << c.name << " " << Text(chart.FSquareHandle);
    EXPECT_EQ(chart.FTriangleHandle, Stored(900, 900, r, 210)) << c.name;
    EXPECT_EQ(chart.FVectorsHandle, Stored(900, 900, r, 90)) << c.name;
  }
}

TEST_F(FiguresRender, KnobPositionsZoomButDoNotScroll) {
  chart.FShowProtractor = true;
  chart.FShowChronometer = true;
  chart.FShowHexagon = true;
  chart.FHexagonAngle = 45;
  Render(chart, 800, 800, 100);
  const TPoint at100 = chart.FHexagonHandle;
  EXPECT_EQ(at100, Stored(800, 800, R() + 33.75, 225));
  Render(chart, 800, 800, 200);
  const TPoint at200 = chart.FHexagonHandle;
  EXPECT_EQ(at200, Stored(800, 800, R() + 33.75, 225, 200));
  // Doubling the zoom doubles the distance from the image centre at 400. The two positions are
  // rounded separately, so they may differ by one pixel.
  EXPECT_NEAR(at200.X - 400, 2 * (at100.X - 400), 1);
  EXPECT_NEAR(at200.Y - 400, 2 * (at100.Y - 400), 1);
  // The stored position leaves the scroll out. Code that compares it with a point in the scrolled
  // view has to account for the scroll offsets itself.
  Render(chart, 800, 800, 200, 120, -75);
  EXPECT_EQ(chart.FHexagonHandle, at200);
}

// A render does not clear the handle of a figure it skips, so the field may hold an old position.
// The handle therefore means something only while the figure is shown.
TEST_F(FiguresRender, HiddenFiguresKeepTheirLastKnob) {
  chart.FShowSquare = false;
  chart.FSquareHandle = kUnwritten;
  chart.FShowVectors = false;
  chart.FVectorsHandle = kUnwritten;
  Render(chart, 600, 600);
  EXPECT_EQ(chart.FSquareHandle, kUnwritten);
  EXPECT_EQ(chart.FVectorsHandle, kUnwritten);
  chart.FShowSquare = true;
  // FHideFigures wins over the figure's own switch: the square is on here and its handle still
  // stays untouched.
  chart.FHideFigures = true;
  Render(chart, 600, 600);
  EXPECT_EQ(chart.FSquareHandle, kUnwritten);
}

// ---- Pixels of the figures ----------------------------------------------------------

TEST_F(FiguresRender, TheFillIsTranslucentAndOnlyWhenHighlighted) {
  chart.FShowTriangle = true;  // vertices at 180, 300, 60
  chart.FShowTriangleHighlight = true;
  QImage image = Render(chart, 900, 900);
  // Half way between the radii to vertices 0 and 1, well inside the inscribed circle.
  const QPoint inside = PixelAt(900, 900, R() / 4, 240);
  EXPECT_TRUE(NearColor(image.pixel(inside), OverWhite(chart.FTriangleColor, 50)))
      << Hex(image.pixel(inside));
  // Beyond the edge from vertex 0 to vertex 1 nothing is filled.
  const QPoint outside = PixelAt(900, 900, R() * 0.75, 240);
  // Vertices 0 and 1 are 120 degrees apart, so the edge between them passes the centre at R *
  // cos(60) = R / 2. On the ray at 240 between them, R / 4 is therefore inside and 0.75 * R
  // outside.
  EXPECT_EQ(image.pixel(outside), qRgb(255, 255, 255));

  chart.FShowTriangleHighlight = false;
  image = Render(chart, 900, 900);
  EXPECT_EQ(image.pixel(inside), qRgb(255, 255, 255));
  // Edges, radii and labels stay: the radius to vertex 1 is drawn.
  const QPoint onRadius = PixelAt(900, 900, R() / 2, 300);
  // The radius is a slanted, antialiased line, so its pixels can stray further from the pure
  // colour than those of a flat fill. That is why the tolerance is 12 here.
  EXPECT_TRUE(NearColor(image.pixel(onRadius), OverWhite(chart.FTriangleColor, 150), 12))
      << Hex(image.pixel(onRadius));
}

TEST_F(FiguresRender, TheBaseRadiusHasAHeadOnlyWhenTheKnobLiesOffTheVertex) {
  chart.FShowSquare = true;
  // The fill has to be off, because the probe lies inside the square: 7 px short of a vertex the
  // square still reaches 7 px to either side, and the probe is only 2.5 px off the shaft.
  chart.FShowSquareHighlight = false;
  chart.FShowProtractor = true;
  // Beside the shaft, inside where a 12 px head would be.
  auto headed = [&](const QImage& image, double t) {
    // Exact comparison with white makes even a faint antialiased tint count as a head.
    return image.pixel(PixelAt(900, 900, R() - 7, t, 2.5)) != qRgb(255, 255, 255);
  };
  // With the protractor alone the knob is 1.25 beyond R and covers the vertex, so the radius at
  // 180 gets no head while the others keep theirs. The secondary scale moves the knob to 31.25,
  // and the head appears.
  chart.FShowSecondaryProtractor = false;  // knob on the vertex
  QImage image = Render(chart, 900, 900);
  EXPECT_FALSE(headed(image, 180));
  EXPECT_TRUE(headed(image, 270));
  EXPECT_TRUE(headed(image, 0));
  chart.FShowSecondaryProtractor = true;  // knob 30 px further out
  image = Render(chart, 900, 900);
  EXPECT_TRUE(headed(image, 180));
}

TEST_F(FiguresRender, VerticesProjectOntoTheChronometerWithTags) {
  chart.FShowChronometer = true;
  chart.FChronometerRange = asAnnual;
  chart.FShowSquare = true;
  chart.FShowSquareHighlight = false;
  const QImage image = Render(chart, 900, 900);
  // How far beyond R the chronometer starts. The probes below add their own distances to it: 8 px
  // hits the ray before the tag, 22.5 px the tag itself.
  const double RO = 0;  // the chronometer alone
  const QRgb tagFill = QRgb(MixColors(chart.FSquareColor, chart.FBackgroundColor));
  for (const double t : {180.0, 270.0, 0.0, 90.0}) {
    // Inside the bar, beside the text, on the main tag of each vertex's ray.
    const QPoint probe = PixelAt(900, 900, chart.LayoutRadius() + RO + 22.5, t, 17);
    EXPECT_TRUE(NearColor(image.pixel(probe), tagFill)) << t << " " << Hex(image.pixel(probe));
    // The ray from the vertex to the tag.
    const QPoint ray = PixelAt(900, 900, chart.LayoutRadius() + RO + 8, t, 0);
    EXPECT_NE(image.pixel(ray), qRgb(255, 255, 255)) << t;
  }
}

// ---- Vectors ---------------------------------------------------------------------------

TEST_F(FiguresRender, VectorsPointAtTheirValuesFromTheBase) {
  chart.FShowVectors = true;
  // An entry is a text and whether it is shown. Text that is no number counts as 0, so "abc" falls
  // on the base vector and adds no direction of its own.
  chart.FVectors = {{"0", true}, {"30", true}, {"60", false}, {"abc", true}};
  auto drawn = [&](const QImage& image, double t) {
    return image.pixel(PixelAt(900, 900, R() / 2, t)) != qRgb(255, 255, 255);
  };
  chart.FVectorsClockwise = true;
  QImage image = Render(chart, 900, 900);
  EXPECT_TRUE(drawn(image, 180));   // the base vector (and "abc", read as 0)
  EXPECT_TRUE(drawn(image, 210));   // 30 clockwise
  EXPECT_FALSE(drawn(image, 240));  // 60 is hidden
  EXPECT_FALSE(drawn(image, 150));
  chart.FVectorsClockwise = false;
  // The base moves to 10 + 180 = 190, and 30 counter-clockwise from there is 160. The probe at 220
  // is where the same value would lie if the direction were still clockwise.
  chart.FVectorsAngle = 10;
  image = Render(chart, 900, 900);
  EXPECT_TRUE(drawn(image, 190));
  EXPECT_TRUE(drawn(image, 160));   // -30 from the base at 190
  EXPECT_FALSE(drawn(image, 220));
}

TEST_F(FiguresRender, VectorsKnobIsStoredWithEveryEntryHidden) {
  chart.FShowVectors = true;
  chart.FVectors = {{"0", false}, {"45", false}};
  chart.FVectorsAngle = 90;
  chart.FVectorsHandle = kUnwritten;
  const QImage image = Render(chart, 900, 900);
  // The knob depends on FShowVectors alone and not on the entries, so the set keeps a handle at 90
  // + 180 = 270 even with nothing else to draw.
  EXPECT_EQ(chart.FVectorsHandle, Stored(900, 900, R() + 1.25, 270));
  // Only the knob: nothing along any vector.
  EXPECT_EQ(image.pixel(PixelAt(900, 900, R() / 2, 270)), qRgb(255, 255, 255));
  EXPECT_NE(image.pixel(PixelAt(900, 900, R() + 1.25, 270)), qRgb(255, 255, 255));
}

// ---- Locator -------------------------------------------------------------------------

TEST_F(FiguresRender, LocatorDiscsLieBeyondTheRings) {
  struct Case {
    const char* name;
    bool protractor, chronometer, cosmogram;
    // Measured to the disc's centre. The protractor with the chronometer adds 32.5 to 65.5, the
    // same shift as for the knobs, and the cosmogram's five lanes give 68.75 + 81.25 = 150.
    double disc;  // beyond R
  };
  // The two visible sets take 2 + 3 lanes.
  for (const Case& c : {Case{"no ring", false, false, false, 65.5},
                        Case{"protractor and chronometer", true, true, false, 98},
                        Case{"cosmogram alone", false, false, true, 68.75 + 16.25 * 5}}) {
    chart.FShowLocator = true;
    chart.FLocatorAngle = 0;
    chart.FShowProtractor = c.protractor;
    chart.FShowChronometer = c.chronometer;
    chart.FShowCosmogram = c.cosmogram;
    chart.FRadix.Visible = chart.FTransit.Visible = true;
    for (const int zoom : {100, 200}) {
      Render(chart, 1000, 1000, zoom);
      // Unlike the figures, the locator adds no half turn: at angle 0 the first disc lies to the
      // right and the second opposite it.
      EXPECT_EQ(chart.FLocator1Handle, Stored(1000, 1000, R() + c.disc, 0, zoom))
          << c.name << " " << zoom << " " << Text(chart.FLocator1Handle);
      EXPECT_EQ(chart.FLocator2Handle, Stored(1000, 1000, R() + c.disc, 180, zoom)) << c.name;
      // Both discs mirror each other through the centre at 500, so their coordinates add up to
      // 1000 at either zoom.
      EXPECT_EQ(chart.FLocator1Handle.X + chart.FLocator2Handle.X, 1000) << c.name;
      EXPECT_EQ(chart.FLocator1Handle.Y + chart.FLocator2Handle.Y, 1000) << c.name;
    }
  }
}

TEST_F(FiguresRender, LocatorBalloonsFormOneBandThroughTheCentre) {
  chart.FShowLocator = true;
  chart.FLocatorAngle = 0;
  const QImage image = Render(chart, 1000, 1000);
  // The band of 54 px around row 500 covers about rows 473 to 527. Rows 480 and 520 are thus
  // inside but away from the axis, and rows 440 and 560 outside. Columns 503 and 496 check that
  // the colours change at the centre without a gap.
  const QRgb bull = OverWhite(chart.FHighColor, 50);
  const QRgb bear = OverWhite(chart.FLowColor, 50);
  // Bull on the right, bear on the left, 54 px wide, meeting at the centre.
  EXPECT_TRUE(NearColor(image.pixel(600, 480), bull)) << Hex(image.pixel(600, 480));
  EXPECT_TRUE(NearColor(image.pixel(400, 520), bear)) << Hex(image.pixel(400, 520));
  EXPECT_TRUE(NearColor(image.pixel(503, 480), bull));
  EXPECT_TRUE(NearColor(image.pixel(496, 480), bear));
  EXPECT_EQ(image.pixel(600, 440), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(600, 560), qRgb(255, 255, 255));
  // The thin axis runs in the bull's colour to the disc's inner edge.
  const double axisEnd = R() + 38.5;
  const int x = int(500 + axisEnd - 3);
  // Three pixels before the end, row 500 still holds the axis while row 490 shows only the
  // balloon, so the two must differ.
  EXPECT_NE(image.pixel(x, 500), image.pixel(x, 490));
  // Past its end both rows show the disc; row 490 meets the disc's rim at x + 5.9.
  EXPECT_EQ(image.pixel(x + 7, 500), image.pixel(x + 7, 490));
}

// ---- Vortex ------------------------------------------------------------------------------

TEST(VortexCell, SearchesFindTheStepThatHoldsTheValue) {
  TGannChart chart;
  // A new chart may or may not have cells already, so both outcomes are accepted.
  EXPECT_EQ(chart.FindCellByPrice(5), chart.FCells.empty() ? nullptr : &chart.FCells[0]);
  chart.FCells.assign(10, TCell{});
  // Cell i gets the price i + 1, the day 45000 + i and, for the time, i hours after 45000, as one
  // hour is 1/24 of a day.
  for (size_t i = 0; i < 10; ++i) {
    chart.FCells[i].Price = Extended(i + 1);
    chart.FCells[i].Date = 45000.0 + double(i);
    chart.FCells[i].Time = 45000.0 + double(i) / 24;
  }
  chart.FPriceIncrement = 1;
  chart.FDateIncrement = 1;
  chart.FTimeIncrement = 1;
  struct Case {
    Extended value;
    size_t cell;
  };
  // A step starts at its own cell's value and ends before the next one, so 7 and 7.5 both belong
  // to cell 6. Values before the first step or from the last cell on fall back to cell 0, which
  // means a result of cell 0 does not prove that the value lies in its step.
  for (const Case& c : {Case{0.5L, 0}, Case{1, 0}, Case{7.5L, 6}, Case{7, 6}, Case{9.99L, 8},
                        Case{10, 0} /* the last cell starts no step */, Case{10.5L, 0}}) {
    EXPECT_EQ(chart.FindCellByPrice(c.value), &chart.FCells[c.cell]) << double(c.value);
  }
  EXPECT_EQ(chart.FindCellByDate(45003.5), &chart.FCells[3]);
  EXPECT_EQ(chart.FindCellByTime(45000.0 + 4.5 / 24), &chart.FCells[4]);
  EXPECT_EQ(chart.FindCellByTime(44000), &chart.FCells[0]);

  // Falling prices count their steps downwards.
  for (size_t i = 0; i < 10; ++i) chart.FCells[i].Price = Extended(10 - double(i));
  // The sign of the increment tells the search which way the values run. The prices are now 10
  // down to 1, so 7.5 lies between cell 2 with 8 and cell 3 with 7, and 11 is before the first
  // step.
  chart.FPriceIncrement = -1;
  EXPECT_EQ(chart.FindCellByPrice(7.5L), &chart.FCells[2]);
  EXPECT_EQ(chart.FindCellByPrice(11), &chart.FCells[0]);

  chart.FCells.clear();
  // Without cells there is no cell 0 to fall back to, so callers must expect a null pointer.
  EXPECT_EQ(chart.FindCellByPrice(5), nullptr);
  EXPECT_EQ(chart.FindCellByDate(45000), nullptr);
  EXPECT_EQ(chart.FindCellByTime(45000), nullptr);
}

class VortexRender : public FiguresRender {
 protected:
  void SetUp() override {
    // The base switches the layout off, so it has to run before the layout is switched on again
    // below.
    FiguresRender::SetUp();
    chart.FShowLayout = true;
    chart.FShowVortex = true;
    chart.FShowHighlight = false;
    chart.FDataType = asPrice;
    // Starting at 1 in steps of 1, cell i holds i + 1, which is why the price 17.5 belongs to cell
    // 16.
    chart.FPriceValue = 1;
    chart.FPriceIncrement = 1;
    chart.FSize = 6;
    chart.FVortexPrice = 17.5L;  // in the step of cell 16 (value 17)
    chart.FVortexStart = chart.FVortexEnd = kUnwritten;
  }
  // The cells are built for the current view and size, so both must be set before AllocateCells().
  // A test that changes FSize calls this afterwards.
  void Use(TView view) {
    chart.FView = view;
    chart.AllocateCells();
  }
};

TEST_F(VortexRender, AxisRunsFromTheCellTwiceTheLayoutRadius) {
  for (const TView view : {asSquareOf9, asSquareOf4, asPermanentSquare, asHexagon, asOctagon,
                           asCircleOf12, asCircleOf36}) {
    Use(view);
    for (const int zoom : {100, 200}) {
      for (const int16_t angle : {int16_t(0), int16_t(135)}) {
        chart.FVortexAngle = angle;
        // The scroll offsets are nonzero, yet no expected value below includes them for the
        // circles or the axis length.
        Render(chart, 900, 800, zoom, 25, -40);
        const TCell& cell = chart.FCells[16];
        // Makes sure that index 16 holds the value 17 in the view under test before its geometry
        // is used.
        ASSERT_EQ(cell.Price, 17);
        const TPoint start = chart.FVortexStart;
        if (view == asSquareOf9 || view == asSquareOf4 || view == asPermanentSquare) {
          const TRectF& r = cell.ZoomedRect;
          EXPECT_EQ(start, (TPoint{int(std::nearbyint(r.X + r.Width / 2.0)),
                                   int(std::nearbyint(r.Y + r.Height / 2.0))}))
              << view << " " << zoom;
        } else if (view == asHexagon || view == asOctagon) {
          EXPECT_EQ(start, (TPoint{int(std::nearbyint(cell.ZoomedLabelPoint.X)),
                                   int(std::nearbyint(cell.ZoomedLabelPoint.Y))}));
        } else {
          // Inside the cell's ring sector, scaled about the image centre.
          const double z = zoom / 100.0;
          // Corners are unzoomed, unlike ZoomedRect and ZoomedLabelPoint, so they are scaled here
          // about the centre of the 900 by 800 image. Taking them as 0, 1, 3, 2 walks round the
          // sector, whereas numeric order would make the outline cross itself.
          QPolygonF sector;
          for (const int k : {0, 1, 3, 2})
            sector << QPointF(450 + (cell.Corners[size_t(k)].X - 450) * z,
                              400 + (cell.Corners[size_t(k)].Y - 400) * z);
          EXPECT_TRUE(sector.containsPoint(QPointF(start.X, start.Y), Qt::OddEvenFill))
              << view << " " << zoom << " " << Text(start);
        }
        // The axis points to its angle plus 180, so angle 0 runs left: at zoom 100 the end is 2 *
        // R to the left of the start in the same row. The offset is rounded on its own and then
        // added to the rounded start.
        const double t = (angle + 180) * kPi / 180;
        const double length = 2 * R() * zoom / 100.0;
        EXPECT_EQ(chart.FVortexEnd, (TPoint{start.X + int(std::nearbyint(std::cos(t) * length)),
                                            start.Y + int(std::nearbyint(std::sin(t) * length))}))
            << view << " " << zoom << " " << angle;
      }
    }
  }
}

TEST_F(VortexRender, CircleVortexFollowsItsCellCounterClockwise) {
  Use(asCircleOf12);
  // Changing the direction after Use() is enough, because Render() lays the cells out again. At
  // zoom 100 the corners need no scaling.
  chart.FClockwise = false;
  Render(chart, 900, 900);
  const TCell& cell = chart.FCells[16];
  QPolygonF sector;
  for (const int k : {0, 1, 3, 2}) sector << QPointF(cell.Corners[size_t(k)].X, cell.Corners[size_t(k)].Y);
  EXPECT_TRUE(sector.containsPoint(QPointF(chart.FVortexStart.X, chart.FVortexStart.Y), Qt::OddEvenFill))
      << Text(chart.FVortexStart);
}

TEST_F(VortexRender, NoVortexWithoutTheLayoutOrWithoutCells) {
  Use(asSquareOf9);
  chart.FShowLocator = true;
  chart.FShowLayout = false;
  // Reset so that the check further down proves that this render, with the layout off, still drew
  // the locator.
  chart.FLocator1Handle = kUnwritten;
  Render(chart, 900, 900);
  EXPECT_EQ(chart.FVortexStart, kUnwritten);
  EXPECT_EQ(chart.FVortexEnd, kUnwritten);
  EXPECT_NE(chart.FLocator1Handle, kUnwritten);  // the locator is still drawn

  // Size 0 leaves no cell to centre on.
  chart.FShowLayout = true;
  chart.FShowLocator = false;
  // Must precede Use(), whose AllocateCells() then produces an empty list.
  chart.FSize = 0;
  Use(asCircleOf12);
  ASSERT_TRUE(chart.FCells.empty());
  const QImage with = Render(chart, 900, 900);
  EXPECT_EQ(chart.FVortexStart, kUnwritten);
  chart.FShowVortex = false;
  // With no cell to start from, a vortex that is switched on must leave the picture identical to
  // one that is switched off.
  EXPECT_EQ(Render(chart, 900, 900), with);
}

TEST_F(VortexRender, TrendsDrawTheirArmsInTheirColours) {
  Use(asSquareOf9);
  chart.FVortexRadius = 4;
  // Scans the whole image for one pixel of the colour at alpha 150 over white. The negative checks
  // therefore also require that nothing else in the picture, such as the layout or the axis, comes
  // within 2 of that colour.
  auto colourNear = [&](const QImage& image, TColor colour) {
    const QRgb want = OverWhite(colour, 150);
    for (int y = 0; y < image.height(); y += 1)
      for (int x = 0; x < image.width(); x += 1)
        if (NearColor(image.pixel(x, y), want, 2)) return true;
    return false;
  };
  chart.FShowLayout = true;
  chart.FVortexTrend = asBullTrend;
  QImage image = Render(chart, 700, 700);
  EXPECT_TRUE(colourNear(image, chart.FVortexBullTrendColor));
  EXPECT_FALSE(colourNear(image, chart.FVortexBearTrendColor));
  chart.FVortexTrend = asBearTrend;
  image = Render(chart, 700, 700);
  EXPECT_FALSE(colourNear(image, chart.FVortexBullTrendColor));
  EXPECT_TRUE(colourNear(image, chart.FVortexBearTrendColor));
  chart.FVortexTrend = asBoth;
  image = Render(chart, 700, 700);
  EXPECT_TRUE(colourNear(image, chart.FVortexBullTrendColor));
  EXPECT_TRUE(colourNear(image, chart.FVortexBearTrendColor));
}

// ---- Vortex arms --------------------------------------------------------------------------

std::vector<QPointF> Points(const QPainterPath& path) {
  // Lists the path's points in order, moves and lines alike, so a break between two pieces of a
  // cut arm is not visible in the result.
  std::vector<QPointF> points;
  for (int i = 0; i < path.elementCount(); ++i) points.emplace_back(path.elementAt(i));
  return points;
}

// The whole arm as a polyline: every step, nothing cut.
QPainterPath FullArm(QPointF c, double turn, double radius, int size, bool bear, bool reflected) {
  // The golden ratio. The step length r grows by this factor with each quarter turn, since 2 *
  // theta / pi is 1 at theta = pi / 2.
  const double phi = (std::sqrt(5.0) + 1) / 2;
  QPainterPath path;
  path.moveTo(c);
  QPointF a = c;
  // Steps of 0.05 radians up to 2 * size, so size 6 makes about 240 steps. Each r is the length of
  // one step added to the previous point, not a distance from the centre: the first step is as
  // long as the radius, and with radius 2 the last is about 79.
  for (double theta = 0; theta <= 2.0 * size; theta += 0.05) {
    // A negative r turns every step round by half a turn, which reflects the whole arm through its
    // centre.
    const double r = (reflected ? -1 : 1) * radius * std::pow(phi, 2 * theta / kPi);
    const double w = bear ? theta - turn : turn + theta;
    a += bear ? QPointF(-r * std::cos(w), r * std::sin(w)) : QPointF(-r * std::sin(w), r * std::cos(w));
    path.lineTo(a);
  }
  return path;
}

TEST(VortexArm, ArmsStartAtTheCentreAndTurnTheirWay) {
  const QPointF c(400, 300);
  // Centred on the arm's own centre, so that both arms are cut at mirrored places. Otherwise their
  // point counts could differ.
  const QRectF clip(c.x() - 2000, c.y() - 2000, 4000, 4000);
  for (const bool bear : {false, true}) {
    const std::vector<QPointF> a = Points(VortexArmPath(c, kPi, 5, 10, bear, false, clip));
    const std::vector<QPointF> b = Points(VortexArmPath(c, kPi, 5, 10, bear, true, clip));
    ASSERT_GT(a.size(), 100u);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(a[0], c);
    // The first step is VortexRadius long.
    EXPECT_NEAR(std::hypot(a[1].x() - c.x(), a[1].y() - c.y()), 5, 1e-9);
    // The second arm is the first reflected through the centre.
    for (size_t i = 0; i < 50; ++i) {
      // With the centre at (400, 300), a point at x = 405 must have a partner at x = 395, which
      // adds up to 800.
      EXPECT_NEAR(a[i].x() + b[i].x(), 2 * c.x(), 1e-6);
      EXPECT_NEAR(a[i].y() + b[i].y(), 2 * c.y(), 1e-6);
    }
    // Bull arms turn clockwise on the screen (y down), bear arms counter-clockwise.
    const QPointF s0 = a[1] - a[0];
    const QPointF s1 = a[2] - a[1];
    // With y pointing down, a positive cross product of successive steps means a clockwise turn on
    // the screen.
    const double cross = s0.x() * s1.y() - s0.y() * s1.x();
    EXPECT_EQ(cross > 0, !bear);
  }
}

TEST(VortexArm, StaysBoundedAtAnySize) {
  // Unbounded, the arm at size 99 would reach about 1e26 times its radius.
  const QRectF clip(-8, -8, 916, 916);
  // Uncut, these sizes would take about 3960 and 10200 steps, so the limit of 1000 elements below
  // shows that the walk stops early instead of merely hiding the distant points.
  for (const int size : {99, 255}) {
    for (const bool bear : {false, true}) {
      const QPainterPath arm = VortexArmPath(QPointF(450, 450), 0.3, 1, size, bear, false, clip);
      ASSERT_GT(arm.elementCount(), 0);
      EXPECT_LT(arm.elementCount(), 1000) << size;  // the arm ends once it cannot return
      int outside = 0;
      for (const QPointF p : Points(arm)) outside += !clip.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(p);
      EXPECT_EQ(outside, 0) << size << " " << bear;
    }
  }
  // A huge radius leaves the image in its first step: only the piece inside is kept.
  const QPainterPath huge = VortexArmPath(QPointF(450, 450), 0, 1e300, 10, false, false, clip);
  for (const QPointF p : Points(huge)) EXPECT_TRUE(clip.adjusted(-1e-3, -1e-3, 1e-3, 1e-3).contains(p));
  // With radius 0 no step has any length, so nothing can be drawn. QPainterPath also calls a path
  // empty when it holds a single move.
  EXPECT_TRUE(VortexArmPath(QPointF(450, 450), 0, 0, 10, false, false, clip).isEmpty());
}

TEST(VortexArm, CuttingTheArmChangesNoVisiblePixel) {
  // Small enough to draw whole: the cut arm must paint exactly what the whole arm paints.
  const int side = 300;
  // The 8 px margin exceeds half the 3 px pen, so the ends made by cutting lie far enough outside
  // for their stroke not to reach the image.
  const QRectF clip = QRectF(0, 0, side, side).adjusted(-8, -8, 8, 8);
  for (const bool bear : {false, true}) {
    // One centre in the middle, one near a corner, and one outside even the widened clip, where
    // the arm has to enter the image from beyond it.
    for (const QPointF c : {QPointF(150, 150), QPointF(40, 260), QPointF(-50, 120)}) {
      QImage cut(side, side, QImage::Format_ARGB32_Premultiplied);
      QImage whole(side, side, QImage::Format_ARGB32_Premultiplied);
      for (QImage* image : {&cut, &whole}) {
        image->fill(Qt::white);
        QPainter p(image);
        p.setRenderHint(QPainter::Antialiasing);
        // Flat caps add nothing past the end of a line, so the places where an arm is cut gain no
        // extra paint. Both images use the same pen.
        const QPen pen(QColor(0, 128, 0, 150), 3, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
        for (const bool reflected : {false, true})
          p.strokePath(image == &cut ? VortexArmPath(c, 1.0, 2, 6, bear, reflected, clip)
                                     : FullArm(c, 1.0, 2, 6, bear, reflected),
                       pen);
      }
      int differing = 0, worst = 0;
      for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
          const QRgb a = cut.pixel(x, y), b = whole.pixel(x, y);
          const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
          differing += d > 0;
          worst = std::max(worst, d);
        }
      // Cutting a segment moves its end by rounding, which can shift the antialiasing slightly. Up
      // to 2 levels per channel is tolerated, in fewer than 20 of the 90000 pixels.
      EXPECT_LE(worst, 2) << bear << " " << c.x();
      EXPECT_LT(differing, 20) << bear << " " << c.x();
    }
  }
}

}  // namespace
