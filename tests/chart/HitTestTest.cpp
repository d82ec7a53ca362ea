#include <QGuiApplication>
#include <algorithm>
#include <cmath>
#include <vector>
#include <gtest/gtest.h>

#include "chart/CellGeometry.h"
#include "chart/GannChart.h"
#include "MouseFixture.h"

namespace {

using HitTest = MouseChart;

struct SegmentCase {
  TPoint Point, P1, P2;
  uint8_t Tolerance;
  int Zoom;
  bool Near;
};

TEST_F(HitTest, PointNearSegment) {
  const SegmentCase cases[] = {
      {{50, 3}, {0, 0}, {100, 0}, 3, 100, true},
      {{50, -3}, {0, 0}, {100, 0}, 3, 100, true},
      {{50, 4}, {0, 0}, {100, 0}, 3, 100, false},
      {{0, 3}, {0, 0}, {100, 0}, 3, 100, false},  // farther than 100 from the other end
      {{-1, 0}, {0, 0}, {100, 0}, 3, 100, false},
      {{0, 0}, {0, 0}, {100, 0}, 3, 100, true},
      {{50, 6}, {0, 0}, {100, 0}, 3, 200, true},
      {{50, 7}, {0, 0}, {100, 0}, 3, 200, false},
      {{5, 5}, {5, 5}, {5, 5}, 3, 100, false},  // no segment at all
      {{3, 4}, {0, 0}, {6, 8}, 0, 100, true},   // on the slanted line itself
      // Far apart: 32-bit squares and products would wrap.
      {{50000, 3}, {0, 0}, {100000, 0}, 3, 100, true},
      {{50000, 4}, {0, 0}, {100000, 0}, 3, 100, false},
      {{0, 2}, {-2000000000, 0}, {2000000000, 0}, 3, 100, true},
      {{0, 5}, {-2000000000, 0}, {2000000000, 0}, 3, 100, false},
      {{70000, 70002}, {0, 0}, {140000, 140000}, 2, 100, true},
      {{70000, 70004}, {0, 0}, {140000, 140000}, 2, 100, false},
  };
  for (const SegmentCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "(" << c.Point.X << ", " << c.Point.Y << ") to ("
                                    << c.P1.X << ", " << c.P1.Y << ")-(" << c.P2.X << ", "
                                    << c.P2.Y << ") zoom " << c.Zoom);
    chart.FZoom = uint8_t(c.Zoom);
    EXPECT_EQ(chart.PtNearSegment(c.Point, c.P1, c.P2, c.Tolerance), c.Near);
  }
}

TEST_F(HitTest, ToolButtonBoxIs32PixelsFromTheTopLeft) {
  chart.FShowLayout = true;
  chart.FTools[3] = {100, 200, {}};
  EXPECT_EQ(chart.ToolButtonAt({84, 184}, 0, 21), 3);   // 16 left and above
  EXPECT_EQ(chart.ToolButtonAt({115, 215}, 0, 21), 3);
  EXPECT_EQ(chart.ToolButtonAt({116, 200}, 0, 21), -1);  // 16 right
  EXPECT_EQ(chart.ToolButtonAt({100, 216}, 0, 21), -1);  // 16 below
  EXPECT_EQ(chart.ToolButtonAt({83, 200}, 0, 21), -1);
  // The lower slot wins where two boxes overlap.
  chart.FTools[1] = {110, 210, {}};
  EXPECT_EQ(chart.ToolButtonAt({105, 205}, 0, 21), 1);
}

// A slot keeps the position of the last paint that drew its panel; once the panel is
// gone the slot must not answer any more.
TEST_F(HitTest, SlotsOfPanelsNotDrawnAreNeverHit) {
  chart.FShowLayout = true;
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = true;
  chart.FShowEclipses = true;
  for (int i = 0; i < 29; ++i) chart.FTools[size_t(i)] = {400, 400, {}};
  EXPECT_EQ(chart.ToolButtonAt({400, 400}, 0, 28), 0);
  EXPECT_EQ(chart.MoonPanelButtonAt({400, 400}), 22);

  chart.FShowLayout = false;  // the view panel goes
  EXPECT_EQ(chart.ToolButtonAt({400, 400}, 0, 28), 11);
  EXPECT_EQ(chart.ToolPanelButtonAt({400, 400}), 11);
  chart.FHideFigures = true;  // the figure panel goes
  EXPECT_EQ(chart.ToolPanelButtonAt({400, 400}), -1);
  chart.FHideFigures = false;
  chart.FShowTools = false;  // both tool panels go
  EXPECT_EQ(chart.ToolButtonAt({400, 400}, 0, 21), -1);

  // Eclipse icons only with ShowEclipses, the moon icons only with the moon panel.
  EXPECT_EQ(chart.ToolButtonAt({400, 400}, 27, 28), 27);
  chart.FShowEclipses = false;
  EXPECT_EQ(chart.ToolButtonAt({400, 400}, 27, 28), -1);
  EXPECT_EQ(chart.MoonPanelButtonAt({400, 400}), 22);
  chart.FShowMoonPhases = false;
  EXPECT_EQ(chart.MoonPanelButtonAt({400, 400}), -1);
  chart.FShowMoonPhases = true;
  chart.FShowCosmogram = false;
  EXPECT_EQ(chart.MoonPanelButtonAt({400, 400}), -1);
}

TEST_F(HitTest, VortexButtonOnlyWithTheLayout) {
  chart.FTools[21] = {400, 400, {}};
  chart.FShowLayout = false;
  EXPECT_EQ(chart.ToolPanelButtonAt({400, 400}), -1);
  chart.FShowLayout = true;
  EXPECT_EQ(chart.ToolPanelButtonAt({400, 400}), 21);
}

TEST_F(HitTest, MoonPanelWidthFollowsEclipses) {
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = true;
  const int c = chart.FLayoutWidth / 2;
  // Narrow: 213 px from c - 107; the top edge lies above the client area.
  EXPECT_TRUE(chart.PtInMoonPhasesPanel({c - 106, 5}));
  EXPECT_TRUE(chart.PtInMoonPhasesPanel({c + 105, 5}));
  EXPECT_FALSE(chart.PtInMoonPhasesPanel({c - 109, 5}));
  EXPECT_FALSE(chart.PtInMoonPhasesPanel({c + 108, 5}));
  EXPECT_TRUE(chart.PtInMoonPhasesPanel({c, 74}));
  EXPECT_FALSE(chart.PtInMoonPhasesPanel({c, 77}));
  // The lower corners are rounded with radius 15.
  EXPECT_FALSE(chart.PtInMoonPhasesPanel({c - 106, 74}));
  EXPECT_TRUE(chart.PtInMoonPhasesPanel({c - 92, 74}));
  chart.FShowEclipses = true;
  EXPECT_TRUE(chart.PtInMoonPhasesPanel({c - 146, 5}));
  EXPECT_TRUE(chart.PtInMoonPhasesPanel({c + 145, 5}));
  EXPECT_FALSE(chart.PtInMoonPhasesPanel({c + 148, 5}));
  chart.FShowCosmogram = false;
  EXPECT_FALSE(chart.PtInMoonPhasesPanel({c, 5}));
}

TEST_F(HitTest, ToolPanelsFollowLayoutAndFigures) {
  const int w = chart.FLayoutWidth, mid = chart.FLayoutHeight / 2;
  chart.FShowLayout = true;
  EXPECT_TRUE(chart.PtInToolPanels({0, mid}));
  EXPECT_TRUE(chart.PtInToolPanels({46, mid}));
  EXPECT_FALSE(chart.PtInToolPanels({49, mid}));
  EXPECT_TRUE(chart.PtInToolPanels({10, mid - 205}));
  EXPECT_FALSE(chart.PtInToolPanels({46, mid - 205}));  // the rounded corner
  EXPECT_TRUE(chart.PtInToolPanels({w - 1, mid + 204}));
  EXPECT_TRUE(chart.PtInToolPanels({w - 47, mid}));
  EXPECT_FALSE(chart.PtInToolPanels({w - 50, mid}));
  // Without the layout there is no view panel and the figure panel is shorter.
  chart.FShowLayout = false;
  EXPECT_FALSE(chart.PtInToolPanels({10, mid}));
  EXPECT_FALSE(chart.PtInToolPanels({w - 1, mid + 200}));
  EXPECT_TRUE(chart.PtInToolPanels({w - 1, mid + 186}));
  chart.FHideFigures = true;
  EXPECT_FALSE(chart.PtInToolPanels({w - 10, mid}));
  chart.FHideFigures = false;
  chart.FShowTools = false;
  EXPECT_FALSE(chart.PtInToolPanels({w - 10, mid}));
}

TEST_F(HitTest, CycleBadgesInUseOnly) {
  chart.FShowCosmogram = true;
  chart.FShowCycles = true;
  chart.FTetragram.Ruler = 1;
  chart.FPentagram.Ruler = 255;
  chart.FHexagram.Ruler = 3;
  chart.FTools[29] = {100, 100, {}};
  chart.FTools[30] = {300, 100, {}};
  chart.FTools[31] = {500, 100, {}};
  EXPECT_TRUE(chart.PtInCyclesPanel({100, 30}));
  EXPECT_FALSE(chart.PtInCyclesPanel({173, 173}));  // the rounded corner
  EXPECT_TRUE(chart.PtInCyclesPanel({160, 160}));
  EXPECT_FALSE(chart.PtInCyclesPanel({300, 100}));  // unused badge, old position
  EXPECT_TRUE(chart.PtInCyclesPanel({500, 100}));
  // The ruler icon: the 13 px circle just below the centre.
  EXPECT_TRUE(chart.PtInCycleRuler(0, {100, 108}));
  EXPECT_FALSE(chart.PtInCycleRuler(0, {100, 99}));
  EXPECT_FALSE(chart.PtInCycleRuler(1, {300, 108}));
  EXPECT_TRUE(chart.PtInCycleRuler(2, {500, 108}));
  chart.FShowCycles = false;
  EXPECT_FALSE(chart.PtInCyclesPanel({100, 100}));
  EXPECT_FALSE(chart.PtInCycleRuler(0, {100, 108}));
}

TEST_F(HitTest, KnobDiscsScaleWithTheZoom) {
  const TPoint h{300, 300};
  EXPECT_TRUE(chart.PtInKnob(h, TGannChart::FigureKnobRadius, {304, 300}));
  EXPECT_FALSE(chart.PtInKnob(h, TGannChart::FigureKnobRadius, {305, 300}));
  EXPECT_FALSE(chart.PtInKnob(h, TGannChart::FigureKnobRadius, {303, 303}));
  EXPECT_TRUE(chart.PtInKnob(h, TGannChart::RingKnobRadius, {300, 297}));
  EXPECT_FALSE(chart.PtInKnob(h, TGannChart::RingKnobRadius, {300, 296}));
  EXPECT_TRUE(chart.PtInKnob(h, TGannChart::LocatorBalloonRadius, {327, 300}));
  EXPECT_FALSE(chart.PtInKnob(h, TGannChart::LocatorBalloonRadius, {320, 320}));
  chart.FZoom = 200;
  EXPECT_TRUE(chart.PtInKnob(h, TGannChart::FigureKnobRadius, {308, 300}));
  EXPECT_FALSE(chart.PtInKnob(h, TGannChart::FigureKnobRadius, {309, 300}));
}

TEST_F(HitTest, AspectDiscsLastFirstAndNoConjunction) {
  auto add = [&](uint8_t kind, int x, int y) {
    auto aspect = std::make_unique<TAspect>();
    aspect->Kind = kind;
    aspect->X = x;
    aspect->Y = y;
    chart.FAspects.push_back(std::move(aspect));
  };
  add(3, 200, 200);
  add(0, 200, 200);  // a conjunction has no disc
  EXPECT_EQ(chart.AspectAt({200, 200}), 0);
  // 21 px across, centred half a pixel up and left of the stored position.
  EXPECT_EQ(chart.AspectAt({190, 200}), 0);
  EXPECT_EQ(chart.AspectAt({210, 200}), -1);
  EXPECT_EQ(chart.AspectAt({200, 210}), -1);
  EXPECT_EQ(chart.AspectAt({200, 190}), 0);
  add(5, 205, 200);
  EXPECT_EQ(chart.AspectAt({200, 200}), 2);
  EXPECT_EQ(chart.AspectAt({191, 200}), 0);
}

TEST_F(HitTest, PlanetDiscsSkipTheLeftOutBody) {
  TCosmogram& radix = chart.FRadix;
  for (int i : {PlanetSun, PlanetEarth, PlanetMoon}) {
    radix.Planets[size_t(i)].Visible = true;
    radix.Planets[size_t(i)].Position = {100 * i, 100};
  }
  EXPECT_EQ(chart.PlanetAt(radix, {100, 100}), PlanetSun);
  EXPECT_EQ(chart.PlanetAt(radix, {200, 100}), -1);  // Earth, geocentric
  EXPECT_EQ(chart.PlanetAt(radix, {300, 105}), PlanetMoon);
  EXPECT_EQ(chart.PlanetAt(radix, {300, 107}), -1);
  chart.FCosmogramSystem = 1;
  EXPECT_EQ(chart.PlanetAt(radix, {100, 100}), -1);
  EXPECT_EQ(chart.PlanetAt(radix, {200, 100}), PlanetEarth);
  radix.Planets[PlanetMoon].Visible = false;
  EXPECT_EQ(chart.PlanetAt(radix, {300, 100}), -1);
}

TEST_F(HitTest, MarkerTagsTurnWithTheirHands) {
  const TPoint m{400, 400};
  chart.FProtractorMarkerHandle = m;
  chart.FChronometerMarkerHandle = m;
  chart.FCounterStartHandle = m;
  // Clockwise at angle 0: t = 180, the tag runs to the left of its point.
  EXPECT_TRUE(chart.PtInMarkerTag(TGannChart::mtProtractorMarker, {392, 400}));
  EXPECT_FALSE(chart.PtInMarkerTag(TGannChart::mtProtractorMarker, {408, 400}));
  EXPECT_FALSE(chart.PtInMarkerTag(TGannChart::mtProtractorMarker, {386, 400}));  // 12.5 long
  // Counterclockwise, angle 270: t = -270, pointing down the screen.
  chart.FProtractorClockwise = false;
  chart.FProtractorAngle = 200;
  chart.FCounterStartAngle = 70;
  EXPECT_TRUE(chart.PtInMarkerTag(TGannChart::mtCounterStart, {400, 408}));
  EXPECT_FALSE(chart.PtInMarkerTag(TGannChart::mtCounterStart, {400, 392}));
  EXPECT_FALSE(chart.PtInMarkerTag(TGannChart::mtCounterStart, {392, 400}));
  EXPECT_FALSE(chart.PtInMarkerTag(TGannChart::mtCounterEnd, {400, 408}));  // its own handle
}

TEST_F(HitTest, ChronometerTagIsTallerOnTheAnnualScale) {
  chart.FChronometerMarkerHandle = {400, 400};
  chart.FChronometerClockwise = false;  // t = 0: the tag runs to the right
  chart.FChronometerRange = asDaily;
  EXPECT_TRUE(chart.PtInMarkerTag(TGannChart::mtChronometerMarker, {407, 385}));
  EXPECT_FALSE(chart.PtInMarkerTag(TGannChart::mtChronometerMarker, {407, 382}));
  EXPECT_FALSE(chart.PtInMarkerTag(TGannChart::mtChronometerMarker, {407, 419}));
  chart.FChronometerRange = asAnnual;
  EXPECT_TRUE(chart.PtInMarkerTag(TGannChart::mtChronometerMarker, {407, 382}));
  EXPECT_TRUE(chart.PtInMarkerTag(TGannChart::mtChronometerMarker, {407, 419}));
  EXPECT_FALSE(chart.PtInMarkerTag(TGannChart::mtChronometerMarker, {407, 422}));
  // The tag is 12.5 z deep and scales with the zoom.
  chart.FZoom = 200;
  EXPECT_TRUE(chart.PtInMarkerTag(TGannChart::mtChronometerMarker, {422, 400}));
  EXPECT_FALSE(chart.PtInMarkerTag(TGannChart::mtChronometerMarker, {427, 400}));
}

TEST_F(HitTest, SquareCellStartsOnePixelInside) {
  chart.FShowLayout = true;
  chart.FView = asSquareOf9;
  chart.AllocateCells();
  for (int zoom : {100, 150}) {
    SCOPED_TRACE(zoom);
    chart.FZoom = uint8_t(zoom);
    Paint();
    const TCell& cell = chart.FCells[5];
    const double side = chart.FCellSize * zoom / 100.0;
    const int left = int(std::nearbyint(cell.ZoomedRect.X));
    const int top = int(std::nearbyint(cell.ZoomedRect.Y));
    const int right = int(std::nearbyint(cell.ZoomedRect.X + side));
    const int bottom = int(std::nearbyint(cell.ZoomedRect.Y + side));
    EXPECT_FALSE(chart.PtInCell(5, {left, top + 3}));
    EXPECT_TRUE(chart.PtInCell(5, {left + 1, top + 1}));
    EXPECT_TRUE(chart.PtInCell(5, {right - 1, bottom - 1}));
    EXPECT_FALSE(chart.PtInCell(5, {right, bottom - 1}));
    EXPECT_FALSE(chart.PtInCell(5, {right - 1, bottom}));
    EXPECT_EQ(chart.CellAt({left + 3, top + 3}), 5);
  }
  chart.FShowLayout = false;
  EXPECT_EQ(chart.CellAt(CellCentre(5)), -1);
}

// Each cell's caption point lies inside its own sector and in no earlier cell: the arcs
// run the way the layout turns, in both directions and zoomed.
TEST_F(HitTest, CircleSectorsHoldTheirOwnCaptionPoints) {
  chart.FShowLayout = true;
  for (TView view : {asCircleOf12, asCircleOf24, asCircleOf36}) {
    for (bool clockwise : {true, false}) {
      for (int zoom : {100, 170}) {
        SCOPED_TRACE(testing::Message() << int(view) << " " << clockwise << " " << zoom);
        chart.FView = view;
        chart.FClockwise = clockwise;
        chart.FZoom = uint8_t(zoom);
        chart.AllocateCells();
        Paint();
        int misses = 0;
        for (int i = 0; i < int(chart.FCells.size()); ++i) {
          const TPointF& p = chart.FCells[size_t(i)].ZoomedLabelPoint;
          if (chart.CellAt({int(std::nearbyint(p.X)), int(std::nearbyint(p.Y))}) != i) ++misses;
        }
        EXPECT_EQ(misses, 0);
        EXPECT_EQ(chart.CellAt({chart.FLayoutWidth / 2, chart.FLayoutHeight / 2}), -1);
      }
    }
  }
}

TEST_F(HitTest, PolygonCellsAreDiscsAroundTheirCaptions) {
  chart.FShowLayout = true;
  for (TView view : {asTetragon, asPentagon, asHexagon, asSeptagon, asOctagon}) {
    SCOPED_TRACE(int(view));
    chart.FView = view;
    chart.AllocateCells();
    Paint();
    const int d = view == asTetragon ? 8 : (view == asPentagon || view == asHexagon) ? 4 : 6;
    const int r = int(std::nearbyint((chart.FCellSize - d) * 0.75 / std::sqrt(2.0)));
    const TPointF& p = chart.FCells[7].ZoomedLabelPoint;
    const int x = int(std::nearbyint(p.X)), y = int(std::nearbyint(p.Y));
    EXPECT_TRUE(chart.PtInCell(7, {x + r, y}));
    EXPECT_FALSE(chart.PtInCell(7, {x + r + 1, y}));
    EXPECT_TRUE(chart.PtInCell(7, {x, y - r}));
    EXPECT_EQ(chart.CellAt({x, y}), 7);
  }
}

// Through the layout's index the pointer finds the cell that a walk over every cell finds,
// and none where the walk finds none: every view, both directions, zoomed out and in.
TEST_F(HitTest, TheIndexFindsTheCellAWalkFinds) {
  chart.FShowLayout = true;
  chart.FSize = 3;
  for (int view = 0; view < ViewCount; ++view)
    for (const bool clockwise : {true, false})
      for (const int zoom : {30, 100, 255}) {
        SCOPED_TRACE(testing::Message() << view << " " << clockwise << " " << zoom);
        chart.FView = TView(view);
        chart.FClockwise = clockwise;
        chart.FZoom = uint8_t(zoom);
        chart.AllocateCells();
        chart.LayoutCells(chart.FLayoutWidth, chart.FLayoutHeight, chart.FZoom, false);
        ASSERT_TRUE(chart.FCellIndex.Built());
        // Points spread over the cells' span and a little beyond, and points round each
        // cell's caption, where neighbours meet.
        const auto middle = [&](const TCell& cell) {
          if (!IsSquareView(chart.FView)) return cell.ZoomedLabelPoint;
          const TRectF& r = cell.ZoomedRect;
          return TPointF{r.X + r.Width / 2, r.Y + r.Height / 2};
        };
        double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
        for (const TCell& cell : chart.FCells) {
          left = std::min(left, double(middle(cell).X));
          top = std::min(top, double(middle(cell).Y));
          right = std::max(right, double(middle(cell).X));
          bottom = std::max(bottom, double(middle(cell).Y));
        }
        const double span = chart.FCellSize * zoom / 100.0;
        std::vector<TPoint> points;
        uint32_t seed = 12345;
        const auto next = [&seed](double low, double high) {
          seed = seed * 1664525u + 1013904223u;
          return int(std::floor(low + (high - low) * (seed >> 8) / double(1u << 24)));
        };
        for (int k = 0; k < 1000; ++k)
          points.push_back({next(left - 2 * span, right + 2 * span), next(top - 2 * span, bottom + 2 * span)});
        for (const TCell& cell : chart.FCells)
          for (const double dx : {-0.6, -0.3, 0.0, 0.3, 0.6})
            for (const double dy : {-0.6, 0.0, 0.6})
              points.push_back({int(std::lround(middle(cell).X + dx * span)),
                                int(std::lround(middle(cell).Y + dy * span))});
        std::vector<int> found;
        for (const TPoint p : points) found.push_back(chart.CellAt(p));
        const TCellIndex index = chart.FCellIndex;
        chart.FCellIndex = TCellIndex();
        int differ = 0, hits = 0;
        for (size_t k = 0; k < points.size(); ++k) {
          const int walked = chart.CellAt(points[k]);
          if (walked != found[k]) ++differ;
          if (walked >= 0) ++hits;
        }
        chart.FCellIndex = index;
        EXPECT_EQ(differ, 0);
        EXPECT_GT(hits, 0);
      }
}

// Drawings at the layout centre C: a stored point p is shown at C - p.
class DrawingHitTest : public MouseChart {
 protected:
  TPoint C() const { return {chart.FLayoutWidth / 2, chart.FLayoutHeight / 2}; }
  TPoint At(int dx, int dy) const { return {C().X + dx, C().Y + dy}; }
  template <typename T>
  T& Add(TPoint from, TPoint to, bool selected) {
    chart.FDrawings.push_back(std::make_unique<T>(from, to, selected, true));
    return static_cast<T&>(*chart.FDrawings.back());
  }
  int Hit(TPoint q) {
    int index = -1;
    return chart.HitTestDrawings(q, index) ? index : -1;
  }
};

TEST_F(DrawingHitTest, ArmedToolFindsNothing) {
  Add<TLineObject>({0, 0}, {-100, 0}, true);
  EXPECT_EQ(Hit(At(50, 0)), 0);
  chart.FDrawingTool = dtLine;
  EXPECT_EQ(Hit(At(50, 0)), -1);
  EXPECT_EQ(Hit(At(0, 0)), -1);
}

TEST_F(DrawingHitTest, LineBodyAndHandles) {
  TLineObject& line = Add<TLineObject>({0, 0}, {-100, 0}, false);
  EXPECT_EQ(Hit(At(50, 3)), 0);
  EXPECT_EQ(Hit(At(50, 4)), -1);
  EXPECT_FALSE(line.GrabbedHandles[1] || line.GrabbedHandles[2]);  // no handles unselected
  line.Selected = true;
  chart.FLeftButtonDown = true;
  EXPECT_EQ(Hit(At(102, 2)), 0);  // To's handle, beyond the body's reach
  EXPECT_TRUE(line.GrabbedHandles[2]);
  EXPECT_FALSE(line.GrabbedHandles[1]);
  EXPECT_EQ(chart.cursor().shape(), TGannChart::ChartCursor(TGannChart::crChartSize).shape());
  chart.FLeftButtonDown = false;  // a hover clears the flag again
  EXPECT_EQ(Hit(At(102, 2)), 0);
  EXPECT_FALSE(line.GrabbedHandles[2]);
  EXPECT_EQ(Hit(At(103, 0)), -1);

  // At zoom 200 the stored points lie twice as far out, the handles are twice as big.
  chart.FZoom = 200;
  EXPECT_EQ(Hit(At(205, 0)), 0);
  EXPECT_EQ(Hit(At(207, 0)), -1);
}

TEST_F(DrawingHitTest, CoincidentLineHasNoBody) {
  Add<TLineObject>({10, 10}, {10, 10}, false);
  EXPECT_EQ(Hit(At(-10, -10)), -1);
}

TEST_F(DrawingHitTest, TopmostFirstHandlesBeforeBodies) {
  // A selected lower line whose To handle lies under an upper rectangle's body.
  TLineObject& lower = Add<TLineObject>({0, 0}, {-100, 0}, true);
  Add<TRectangleObject>({-130, -30}, {-100, 0}, false);
  chart.FLeftButtonDown = true;
  EXPECT_EQ(Hit(At(100, 0)), 1);
  EXPECT_FALSE(lower.GrabbedHandles[2]);
  EXPECT_EQ(Hit(At(0, 0)), 0);  // the lower line's From handle, clear of the square
  EXPECT_TRUE(lower.GrabbedHandles[1]);
}

TEST_F(DrawingHitTest, TriangleRectangleAndEllipseHandles) {
  // To at C, From 100 to the left of it on the screen.
  TTriangleObject& triangle = Add<TTriangleObject>({100, 0}, {0, 0}, true);
  chart.FLeftButtonDown = true;
  // V(120) and V(240): From turned about To.
  const double c120 = std::cos(120 * M_PI / 180), s120 = std::sin(120 * M_PI / 180);
  const TPoint v120 = At(int(std::lround(-100 * c120)), int(std::lround(100 * s120)));
  const TPoint v240 = At(int(std::lround(-100 * c120)), int(std::lround(-100 * s120)));
  EXPECT_EQ(Hit(v120), 0);
  EXPECT_TRUE(triangle.GrabbedHandles[3]);
  EXPECT_EQ(Hit(v240), 0);
  EXPECT_TRUE(triangle.GrabbedHandles[4]);
  EXPECT_EQ(Hit(At(0, 0)), 0);  // To, the centre, is a handle too
  EXPECT_TRUE(triangle.GrabbedHandles[2]);
  chart.FDrawings.clear();

  TRectangleObject& square = Add<TRectangleObject>({100, 0}, {0, 0}, true);
  EXPECT_EQ(Hit(At(0, 100)), 0);  // V(90)
  EXPECT_TRUE(square.GrabbedHandles[3]);
  EXPECT_EQ(Hit(At(100, 0)), 0);  // V(180)
  EXPECT_TRUE(square.GrabbedHandles[4]);
  EXPECT_EQ(Hit(At(0, -100)), 0);  // V(270)
  EXPECT_TRUE(square.GrabbedHandles[5]);
  EXPECT_EQ(Hit(At(40, 40)), 0);  // inside the diamond
  EXPECT_EQ(Hit(At(60, 60)), -1);
  chart.FDrawings.clear();

  // The ellipse's handles sit on the middles of its box's edges.
  TEllipseObject& ellipse = Add<TEllipseObject>({0, 0}, {-100, -40}, true);
  EXPECT_EQ(Hit(At(50, 40)), 0);
  EXPECT_TRUE(ellipse.GrabbedHandles[4]);
  EXPECT_EQ(chart.cursor().shape(),
            TGannChart::ChartCursor(TGannChart::crChartSizeVertical).shape());
  EXPECT_EQ(Hit(At(100, 20)), 0);
  EXPECT_TRUE(ellipse.GrabbedHandles[3]);
  EXPECT_EQ(Hit(At(50, 0)), 0);
  EXPECT_TRUE(ellipse.GrabbedHandles[2]);
  EXPECT_EQ(Hit(At(0, 20)), 0);
  EXPECT_TRUE(ellipse.GrabbedHandles[1]);
  ellipse.Selected = false;
  EXPECT_EQ(Hit(At(50, 20)), 0);
  EXPECT_EQ(Hit(At(3, 3)), -1);  // the box's corner lies outside the ellipse
}

TEST_F(DrawingHitTest, BodiesUnderPanelsAreNotFoundTheirHandlesAre) {
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = true;
  const int mid = chart.FLayoutWidth / 2;
  // A line through the moon panel, in client points at the top of the window.
  const TPoint from{C().X - (mid - 40), C().Y - 20};
  const TPoint to{C().X - (mid + 40), C().Y - 20};
  TLineObject& line = Add<TLineObject>(from, to, false);
  EXPECT_EQ(Hit({mid, 20}), -1);
  line.Selected = true;
  EXPECT_EQ(Hit({mid + 40, 20}), 0);  // To's handle, on the panel
  EXPECT_EQ(Hit({mid, 20}), -1);
  // With the scroll offsets the same chart point lies elsewhere on the screen.
  chart.FScrollY = 200;
  EXPECT_EQ(Hit({mid, 20}), 0);
}

}  // namespace
