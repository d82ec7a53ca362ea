#include <QApplication>
#include <QImage>
#include <QPalette>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

#include "chart/ChartHelpers.h"
#include "chart/Cosmogram.h"
#include "chart/GannChart.h"
#include "chart/render/Painters.h"
#include "chart/render/RenderContext.h"
#include "chart/render/ScreenPanels.h"

namespace {

constexpr TColor kBlack = 0xFF000000;
// Palette colours far apart, so a probe tells which one a pixel shows.
const QColor kFace(200, 0, 0);    // clBtnFace
const QColor kWindow(0, 0, 200);  // clWindow
const QColor kText(0, 160, 0);    // clBtnText

struct TFlags {
  bool Layout = false;
  bool Figures = false;
  bool Moon = false;
  bool Cycles = false;
};

bool Hidden(const TTool& slot) { return slot.X == ToolSlotHidden && slot.Y == ToolSlotHidden; }

std::string Where(const TTool& slot) {
  return "(" + std::to_string(slot.X) + ", " + std::to_string(slot.Y) + ")";
}

// Red above blue: the probe shows clBtnFace more than clWindow.
bool FaceSide(QRgb p) { return qRed(p) > qBlue(p) + 20 && qGreen(p) < 60; }
bool WindowSide(QRgb p) { return qBlue(p) > qRed(p) + 20 && qGreen(p) < 60; }
bool Background(QRgb p) { return p == QRgb(kBlack); }

class PanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = QApplication::palette();
    QPalette palette = saved_;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      palette.setColor(group, QPalette::Button, kFace);
      palette.setColor(group, QPalette::Base, kWindow);
      palette.setColor(group, QPalette::ButtonText, kText);
    }
    QApplication::setPalette(palette);

    chart.FBackgroundColor = kBlack;
    // Nothing of the chart itself, so only the panels are on the image.
    chart.FShowProtractor = false;
    chart.FShowChronometer = false;
    chart.FHideFigures = true;
    chart.FNewMoonCaption = "New Moon";
    chart.FWaxingCrescentCaption = "Waxing crescent";
    chart.FFirstQuarterCaption = "First quarter";
    chart.FWaxingGibbousCaption = "Waxing gibbous";
    chart.FFullMoonCaption = "Full Moon";
    chart.FWaningGibbousCaption = "Waning gibbous";
    chart.FLastQuarterCaption = "Last quarter";
    chart.FWaningCrescentCaption = "Waning crescent";
    chart.FSolarEclipseCaption = "Solar eclipse";
    chart.FLunarEclipseCaption = "Lunar eclipse";
    for (int k = 0; k < 5; ++k) chart.FMoonPhaseDates[k] = 45000.25 + 3.7 * k;
    chart.FSolarEclipse = 45020.5;
    chart.FLunarEclipse = 45035.75;
    for (TCycle* cycle : {&chart.FTetragram, &chart.FPentagram, &chart.FHexagram})
      cycle->Ruler = 255;
    chart.FTetragram.Title = "Tetragram";
    chart.FPentagram.Title = "Pentagram";
    chart.FHexagram.Title = "Hexagram";
    for (int k = 0; k < 4; ++k) chart.FTetragramDates[k] = 45000 + 91 * k;
    for (int k = 0; k < 5; ++k) chart.FPentagramDates[k] = 45000 + 73 * k;
    for (int k = 0; k < 6; ++k) chart.FHexagramDates[k] = 45000 + 61 * k;
  }
  void TearDown() override { QApplication::setPalette(saved_); }

  QImage Render(int w, int h, TFlags flags, uint8_t zoom = 100, int scroll = 0) {
    return chart.RenderImage(w, h, scroll, scroll, zoom, flags.Layout, flags.Figures, flags.Moon,
                             flags.Cycles);
  }

  // The strip of the five phase icons (icons only, no captions) of a 1000 px wide render.
  QImage MoonIcons(double phase, bool southern) {
    chart.FMoonPhase = phase;
    chart.FSouthernHemisphere = southern;
    return Render(1000, 600, {.Moon = true}).copy(400, 0, 200, 38);
  }
  static QImage Icon(const QImage& strip, int k) { return strip.copy(40 * k, 0, 40, 38); }

  TGannChart chart;

 private:
  QPalette saved_;
};

// ---- Tool panels ------------------------------------------------------------------------

TEST_F(PanelsTest, ToolButtonSlotsFollowTheRenderedSize) {
  struct Case {
    int W, H;
    bool Layout;
    uint8_t Zoom;
    int Scroll;
  };
  for (const Case& c : {Case{1000, 600, true, 100, 0}, Case{1000, 600, false, 100, 0},
                        Case{801, 451, true, 100, 0}, Case{801, 451, false, 250, 37},
                        Case{1000, 600, true, 40, -60}}) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H) + " layout " +
                 std::to_string(c.Layout) + " zoom " + std::to_string(c.Zoom));
    chart.FShowLayout = c.Layout;
    Render(c.W, c.H, {.Layout = c.Layout, .Figures = true}, c.Zoom, c.Scroll);
    const int middle = c.H / 2;
    if (c.Layout) {
      for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(chart.FTools[i].X, 24) << i;
        EXPECT_EQ(chart.FTools[i].Y, middle - 180 + 36 * i) << i;
      }
    }
    const int buttons = c.Layout ? 11 : 10;
    for (int i = 0; i < buttons; ++i) {
      EXPECT_EQ(chart.FTools[11 + i].X, c.W - 24) << i;
      EXPECT_EQ(chart.FTools[11 + i].Y, middle - (c.Layout ? 180 : 162) + 36 * i) << i;
    }
    // Without the layout the vortex button is gone and cannot be hit.
    if (!c.Layout) {
      EXPECT_TRUE(Hidden(chart.FTools[21])) << Where(chart.FTools[21]);
    }
  }
  // 1000 x 600: icons at y 120 ... 480 with the layout, 138 ... 462 without.
  chart.FShowLayout = true;
  Render(1000, 600, {.Layout = true, .Figures = true});
  EXPECT_EQ(chart.FTools[0].Y, 120);
  EXPECT_EQ(chart.FTools[10].Y, 480);
  EXPECT_EQ(chart.FTools[11].X, 976);
  chart.FShowLayout = false;
  Render(1000, 600, {.Figures = true});
  EXPECT_EQ(chart.FTools[11].Y, 138);
  EXPECT_EQ(chart.FTools[20].Y, 462);
}

TEST_F(PanelsTest, ToolPanelShapesAndGradients) {
  chart.FShowLayout = true;
  QImage image = Render(1000, 600, {.Layout = true, .Figures = true});
  // View panel: y 93 to 506, left edge beyond the window, rounded on the chart side.
  EXPECT_TRUE(FaceSide(image.pixel(2, 100)));      // window edge: clBtnFace
  EXPECT_TRUE(WindowSide(image.pixel(43, 300)));   // chart side: clWindow
  EXPECT_TRUE(Background(image.pixel(24, 89)));    // above the panel
  EXPECT_TRUE(Background(image.pixel(24, 510)));   // below it
  EXPECT_TRUE(Background(image.pixel(47, 95)));    // outside the rounded top-right corner
  EXPECT_TRUE(Background(image.pixel(47, 504)));
  EXPECT_TRUE(Background(image.pixel(53, 300)));   // right of the panel
  // Figure panel: x 951 to 1002, the gradient the other way round.
  EXPECT_TRUE(FaceSide(image.pixel(997, 100)));
  EXPECT_TRUE(WindowSide(image.pixel(955, 300)));
  EXPECT_TRUE(Background(image.pixel(947, 300)));
  EXPECT_TRUE(Background(image.pixel(952, 95)));
  EXPECT_TRUE(Background(image.pixel(976, 89)));

  // Without the layout the figure panel is shorter (y 111 to 488), the view panel gone.
  chart.FShowLayout = false;
  image = Render(1000, 600, {.Figures = true});
  EXPECT_TRUE(Background(image.pixel(976, 105)));
  EXPECT_TRUE(FaceSide(image.pixel(997, 118)));
  EXPECT_TRUE(Background(image.pixel(976, 494)));
  EXPECT_TRUE(Background(image.pixel(2, 100)));
}

TEST_F(PanelsTest, CurrentViewInFullColourOthersGreyed) {
  chart.FShowLayout = true;
  // How far an icon stands out from the panel: the gradient runs across, so the row
  // just above the first icon is the bare panel for every column.
  auto contrast = [&](TView view, int i) {
    chart.FView = view;
    const QImage image = Render(1000, 600, {.Layout = true});
    const int top = 300 - 180 + 36 * i - 17;
    int64_t sum = 0;
    for (int y = top; y < top + 34; ++y)
      for (int x = 7; x < 41; ++x) {
        const QRgb p = image.pixel(x, y);
        const QRgb bare = image.pixel(x, 300 - 180 - 19);
        sum += std::abs(qRed(p) - qRed(bare)) + std::abs(qGreen(p) - qGreen(bare)) +
               std::abs(qBlue(p) - qBlue(bare));
      }
    return sum;
  };
  for (int i : {0, 4, 8}) {
    SCOPED_TRACE(i);
    const int64_t current = contrast(TView(i), i);
    const int64_t greyed = contrast(TView((i + 1) % ViewCount), i);
    // Faded to half and desaturated: well under the full-colour icon.
    EXPECT_GT(current, greyed * 3 / 2) << current << " " << greyed;
    EXPECT_GT(greyed, 0);
  }
}

TEST_F(PanelsTest, HiddenFigureIsGreyedButKeepsItsTint) {
  auto triangleIcon = [&]() { return Render(1000, 600, {.Figures = true}).copy(959, 121, 34, 34); };
  chart.FTriangleColor = ColorByName("Lime");
  chart.FShowTriangle = true;
  const QImage shownLime = triangleIcon();
  chart.FShowTriangle = false;
  const QImage hiddenLime = triangleIcon();
  chart.FTriangleColor = ColorByName("Red");
  const QImage hiddenRed = triangleIcon();
  EXPECT_NE(shownLime, hiddenLime);
  EXPECT_NE(hiddenLime, hiddenRed);  // the tint still shows through the grey
  // The locator keeps its own colours: no tint property moves it.
  chart.FVectorsColor = ColorByName("Red");
  const QImage locator = Render(1000, 600, {.Figures = true}).copy(959, 121 + 9 * 36, 34, 34);
  chart.FVectorsColor = ColorByName("Lime");
  EXPECT_EQ(locator, Render(1000, 600, {.Figures = true}).copy(959, 121 + 9 * 36, 34, 34));
}

// ---- Slots of what is not drawn ------------------------------------------------------------

TEST_F(PanelsTest, SlotsOfPanelsNotDrawnAreOutOfReach) {
  chart.FShowLayout = true;
  chart.FShowEclipses = true;
  chart.FTetragram.Ruler = 1;
  chart.FPentagram.Ruler = 3;
  chart.FHexagram.Ruler = 4;
  Render(1000, 600, {true, true, true, true});
  for (int i = 0; i < ToolCount; ++i) EXPECT_FALSE(Hidden(chart.FTools[i])) << i;

  // The pipeline calls this after the panels: every slot of a panel whose flag is off.
  struct Case {
    TFlags Flags;
    int First, Last;  // the slots moved away
  };
  for (const Case& c : {Case{{false, true, true, true}, 0, 10}, Case{{true, false, true, true}, 11, 21},
                        Case{{true, true, false, true}, 22, 28}, Case{{true, true, true, false}, 29, 31}}) {
    Render(1000, 600, {true, true, true, true});
    TRenderContext context(chart);
    context.ShowLayoutTools = c.Flags.Layout;
    context.ShowFigureTools = c.Flags.Figures;
    context.ShowMoonPanel = c.Flags.Moon;
    context.ShowCyclesPanel = c.Flags.Cycles;
    const QString hint = chart.FTools[c.First].Hint;
    ResetUndrawnToolSlots(context);
    for (int i = 0; i < ToolCount; ++i)
      EXPECT_EQ(Hidden(chart.FTools[i]), i >= c.First && i <= c.Last) << c.First << " " << i;
    EXPECT_EQ(chart.FTools[c.First].Hint, hint);  // hints are the translation's
  }
}

// ---- Moon panel ---------------------------------------------------------------------------

TEST_F(PanelsTest, MoonIconSlots) {
  struct Case {
    int W;
    bool Eclipses;
  };
  for (const Case& c : {Case{1000, false}, Case{1000, true}, Case{801, false}, Case{801, true}}) {
    SCOPED_TRACE(std::to_string(c.W) + (c.Eclipses ? " with eclipses" : ""));
    chart.FShowEclipses = true;
    Render(c.W, 500, {.Moon = true});  // the eclipse slots hold positions from here on
    chart.FShowEclipses = c.Eclipses;
    chart.FSolarEclipseCaption = c.Eclipses ? "Solar" : "Solar, refreshed";
    Render(c.W, 500, {.Moon = true}, 175, 40);
    const int half = c.W / 2;
    const int first = half - (c.Eclipses ? 120 : 80);
    for (int k = 0; k < (c.Eclipses ? 7 : 5); ++k) {
      EXPECT_EQ(chart.FTools[22 + k].X, first + 40 * k) << k;
      EXPECT_EQ(chart.FTools[22 + k].Y, 20) << k;
    }
    if (!c.Eclipses) {
      // The old eclipse positions would lie inside the smaller panel: they must not stay.
      EXPECT_TRUE(Hidden(chart.FTools[27]));
      EXPECT_TRUE(Hidden(chart.FTools[28]));
    }
    EXPECT_EQ(chart.FTools[27].Hint, chart.FSolarEclipseCaption);
    EXPECT_EQ(chart.FTools[28].Hint, "Lunar eclipse");
  }
}

TEST_F(PanelsTest, MoonPanelShape) {
  for (bool eclipses : {false, true}) {
    SCOPED_TRACE(eclipses);
    chart.FShowEclipses = eclipses;
    const QImage image = Render(1000, 600, {.Moon = true});
    const int left = 500 - (eclipses ? 147 : 107);
    const int right = left + (eclipses ? 293 : 213);
    EXPECT_TRUE(FaceSide(image.pixel(left + 3, 1)));       // top, at the window edge
    EXPECT_TRUE(WindowSide(image.pixel(left + 6, 66)));    // bottom, towards the chart
    EXPECT_TRUE(WindowSide(image.pixel(right - 6, 66)));
    EXPECT_TRUE(Background(image.pixel(left + 2, 74)));    // outside the rounded corners
    EXPECT_TRUE(Background(image.pixel(right - 2, 74)));
    EXPECT_TRUE(Background(image.pixel(left - 3, 10)));
    EXPECT_TRUE(Background(image.pixel(right + 2, 10)));
    EXPECT_TRUE(Background(image.pixel(500, 80)));
  }
}

// Representative phases well inside each bin.
constexpr std::array<double, 8> kBinPhase = {0.0, 0.2, 0.5, 0.8, 1.0, -0.8, -0.5, -0.2};

TEST_F(PanelsTest, MoonPhaseBinEdges) {
  struct Case {
    double Phase;
    int Bin;
  };
  // -0.9375 falls between the bins' edges; it joins waning gibbous, the mirror of
  // +0.9375.
  for (const Case& c : {Case{1, 4}, Case{-1, 4}, Case{0.9375, 3}, Case{-0.9375, 5},
                        Case{0.0625, 0}, Case{-0.0625, 7}, Case{0.9376, 4}, Case{-0.9376, 4},
                        Case{0.0626, 1}, Case{-0.0624, 0}, Case{0.375, 1}, Case{-0.375, 6},
                        Case{0.625, 2}, Case{-0.625, 5},
                        Case{std::nan(""), 0}}) {
    SCOPED_TRACE(c.Phase);
    const QImage icons = MoonIcons(c.Phase, false);
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(chart.FTools[22 + k].Hint, chart.MoonPhaseCaption((c.Bin + 6 + k) % 8)) << k;
    // The same five pictures as a phase well inside the expected bin.
    EXPECT_EQ(icons, MoonIcons(kBinPhase[c.Bin], false));
  }
  // The comparison tells neighbouring bins apart.
  EXPECT_NE(MoonIcons(0.9375, false), MoonIcons(0.9376, false));
  EXPECT_NE(MoonIcons(-0.0625, false), MoonIcons(-0.0624, false));
}

TEST_F(PanelsTest, SouthernHemisphereMirrorsImagesNotHints) {
  for (int bin = 0; bin < 8; ++bin) {
    SCOPED_TRACE(bin);
    const QImage south = MoonIcons(kBinPhase[bin], true);
    std::array<QString, 5> southHints;
    for (int k = 0; k < 5; ++k) southHints[k] = chart.FTools[22 + k].Hint;
    const QImage north = MoonIcons(kBinPhase[bin], false);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(southHints[k], chart.FTools[22 + k].Hint) << k;
    // The southern sky shows icon k as the northern sky shows the mirrored phase,
    // which sits at icon 4 - k of the mirrored bin (greyed alike: only icon 2 is not).
    const QImage mirrored = MoonIcons(kBinPhase[(8 - bin) % 8], false);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(Icon(south, k), Icon(mirrored, 4 - k)) << k;
    // New and full moon look the same in both hemispheres; the crescents do not.
    if (bin == 0 || bin == 4)
      EXPECT_EQ(Icon(south, 2), Icon(north, 2));
    else
      EXPECT_NE(Icon(south, 2), Icon(north, 2));
  }
}

TEST_F(PanelsTest, OnlyCurrentPhaseAndEclipsesInFullColour) {
  chart.FShowEclipses = true;
  chart.FMoonPhase = 0.5;
  const QImage image = Render(1000, 600, {.Moon = true});
  // The eclipse pictures come out the same whatever the moon does; the phase at
  // icon 2 is drawn like the others would be if they were current.
  chart.FMoonPhase = 0.2;
  const QImage before = Render(1000, 600, {.Moon = true});
  EXPECT_EQ(image.copy(560, 0, 80, 38), before.copy(560, 0, 80, 38));
  // First quarter: icon 2 now, greyed at icon 3 one bin earlier.
  EXPECT_NE(image.copy(400, 0, 40, 38), before.copy(440, 0, 40, 38));
  EXPECT_EQ(image.copy(360, 0, 40, 38), before.copy(400, 0, 40, 38));  // greyed both times
}

// ---- Cycle badges -------------------------------------------------------------------------

TEST_F(PanelsTest, NothingDrawnWhenNoCycleIsUsed) {
  const QImage without = Render(900, 700, {});
  const QImage with = Render(900, 700, {.Cycles = true});
  EXPECT_EQ(with, without);
  for (int i = 29; i <= 31; ++i) EXPECT_TRUE(Hidden(chart.FTools[i])) << i;
}

TEST_F(PanelsTest, BadgesCentredAsAGroup) {
  struct Case {
    std::array<bool, 3> Used;
    int W, H;
    std::array<int, 3> Left;  // per cycle; ignored where unused
  };
  for (const Case& c : {Case{{true, false, false}, 1000, 600, {425, 0, 0}},
                        Case{{false, false, true}, 801, 451, {0, 0, 325}},
                        Case{{true, false, true}, 1000, 600, {345, 0, 505}},
                        Case{{false, true, true}, 1000, 600, {0, 345, 505}},
                        Case{{true, true, true}, 1000, 600, {265, 425, 585}},
                        Case{{true, true, true}, 1001, 333, {265, 425, 585}}}) {
    SCOPED_TRACE(std::to_string(c.W) + "x" + std::to_string(c.H));
    // Slots written by an earlier paint that drew every badge.
    for (TCycle* cycle : {&chart.FTetragram, &chart.FPentagram, &chart.FHexagram}) cycle->Ruler = 1;
    Render(c.W, c.H, {.Cycles = true});
    chart.FTetragram.Ruler = c.Used[0] ? 1 : 255;
    chart.FPentagram.Ruler = c.Used[1] ? 3 : 255;
    chart.FHexagram.Ruler = c.Used[2] ? 4 : 255;
    const QImage image = Render(c.W, c.H, {.Cycles = true}, 250, 55);
    for (int i = 0; i < 3; ++i) {
      const TTool& slot = chart.FTools[29 + i];
      if (!c.Used[i]) {
        EXPECT_TRUE(Hidden(slot)) << i << " " << Where(slot);
        continue;
      }
      const int left = c.Left[i];
      const int top = c.H - 159;
      EXPECT_EQ(slot.X, left + 75) << i;
      EXPECT_EQ(slot.Y, top + 75) << i;
      // The badge: clWindow at the top, clBtnFace at the bottom, rounded corners.
      EXPECT_TRUE(WindowSide(image.pixel(left + 8, top + 10))) << i;
      EXPECT_TRUE(FaceSide(image.pixel(left + 8, top + 140))) << i;
      EXPECT_TRUE(Background(image.pixel(left + 1, top + 1))) << i;
      EXPECT_TRUE(Background(image.pixel(left + 148, top + 148))) << i;
      EXPECT_TRUE(Background(image.pixel(left - 3, top + 75))) << i;
      EXPECT_TRUE(Background(image.pixel(left + 75, top + 153))) << i;
    }
  }
}

// The start dot sits on the dial at the start longitude, turned like the cosmogram.
TEST_F(PanelsTest, StartDotFollowsLongitudeAndCosmogramTurn) {
  chart.FTetragram.Ruler = 4;
  struct Case {
    long double Longitude;
    bool Clockwise;
    int16_t Angle;
    double Screen;  // degrees
  };
  for (const Case& c : {Case{10.4L, true, 0, 190}, Case{10.4L, false, 0, 350},
                        Case{45.5L, true, 30, 256}, Case{-90, false, 0, 90},
                        Case{1e30L, true, 0, double(180 + std::fmod(std::nearbyint(1e30L), 360.0L))}}) {
    SCOPED_TRACE(std::to_string(double(c.Longitude)) + " " + std::to_string(c.Clockwise));
    chart.FTetragram.StartLongitude = c.Longitude;
    chart.FCosmogramClockwise = c.Clockwise;
    chart.FCosmogramAngle = c.Angle;
    const QImage image = Render(1000, 600, {.Cycles = true});
    const double cx = 500, cy = 600 - 159 + 83;
    const double t = c.Screen * M_PI / 180;
    const QRgb dot = image.pixel(int(std::floor(cx + 37.5 * std::cos(t))),
                                 int(std::floor(cy + 37.5 * std::sin(t))));
    // MixColors(clBtnText, clBtnFace): (100, 80, 0).
    EXPECT_NEAR(qRed(dot), 100, 12);
    EXPECT_NEAR(qGreen(dot), 80, 12);
    EXPECT_LT(qBlue(dot), 20);
  }
}

// The opaque direction arc runs half a step from the start in the cycle's direction.
TEST_F(PanelsTest, DirectionArcFollowsReverseAndTurn) {
  chart.FTetragram.Ruler = 4;
  chart.FTetragram.StartLongitude = 0;  // start at screen angle 180 (clockwise) or 0
  struct Case {
    bool Reverse, Clockwise;
    bool Upward;  // the arc leaves the start upwards on the screen
  };
  // Forward runs with the cosmogram's longitudes: clockwise from the left, counter-
  // clockwise from the right; both leave upwards.
  for (const Case& c : {Case{false, true, true}, Case{true, true, false},
                        Case{false, false, true}, Case{true, false, false}}) {
    SCOPED_TRACE(std::to_string(c.Reverse) + " " + std::to_string(c.Clockwise));
    chart.FTetragram.Reverse = c.Reverse;
    chart.FCosmogramClockwise = c.Clockwise;
    const QImage image = Render(1000, 600, {.Cycles = true});
    const int cx = 500, cy = 600 - 159 + 83;
    const int side = c.Clockwise ? -1 : 1;  // the start is left (clockwise) or right
    int above = 0, below = 0;
    for (int dy = -40; dy <= 40; ++dy)
      for (int dx = 25; dx <= 42; ++dx) {
        const double r = std::hypot(dx, dy);
        if (r < 31 || r > 44) continue;
        const QRgb p = image.pixel(cx + side * dx, cy + dy);
        if (qGreen(p) > 130 && qRed(p) < 40 && qBlue(p) < 40) (dy < 0 ? above : below)++;
      }
    if (c.Upward) {
      EXPECT_GT(above, 2 * below + 4) << above << " " << below;
    } else {
      EXPECT_GT(below, 2 * above + 4) << above << " " << below;
    }
  }
}

TEST_F(PanelsTest, RulerIconTint) {
  chart.FTetragram.Ruler = 1;
  auto icon = [&](int ruler) {
    chart.FTetragram.Ruler = uint8_t(ruler);
    return Render(1000, 600, {.Cycles = true}).copy(500 - 8, 524 - 8, 16, 16);
  };
  auto count = [](const QImage& img, auto test) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += test(img.pixel(x, y));
    return n;
  };
  // The Sun and the Moon red, the Earth blue, Mercury in the button text colour.
  EXPECT_GT(count(icon(1), [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60; }), 10);
  EXPECT_GT(count(icon(3), [](QRgb p) { return qRed(p) > 200 && qGreen(p) < 60; }), 10);
  // "Blue" of the palette is (0, 105, 186).
  EXPECT_GT(count(icon(2), [](QRgb p) { return qBlue(p) > 160 && qRed(p) < 40 && qGreen(p) > 80; }), 10);
  EXPECT_GT(count(icon(4), [](QRgb p) { return qGreen(p) > 130 && qRed(p) < 40; }), 10);
  // A ruler outside the planet table draws a dial without an icon, and raises nothing.
  const QImage none = icon(200);
  EXPECT_EQ(count(none, [](QRgb p) { return qGreen(p) > 130 && qRed(p) < 40; }), 0);
}

}  // namespace
