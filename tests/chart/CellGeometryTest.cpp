/*
 * Checks where a Gann chart's cells land on screen, for square, circle and polygon views, and
 * whether an area lookup finds them again. The geometry tests build a frame, let LayoutGeometry
 * fill a freshly sized cell vector, then turn the coordinates back into rows and columns or into
 * radius and angle to compare with expected grids and formulas. The Layouts tests go through
 * TGannChart instead, where AllocateCells sizes the cells before LayoutCells numbers and places
 * them. The last test compares TCellIndex::Find with a brute-force scan over the same cells. Most
 * expected coordinates assume a 400 by 300 layout, whose centre is (200, 150).
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <numbers>
#include <set>
#include <utility>
#include <vector>

#include "chart/CellGeometry.h"
#include "chart/GannChart.h"
#include "chart/Numbering.h"

namespace {

using Grid = std::vector<std::vector<int>>;

// Runs the geometry step alone on cells sized by CellCount. No numbering takes place, so tests
// built on this can look at positions but not at prices or dates.
TCells Laid(TView view, int size, const TLayoutFrame& frame) {
  TCells cells(size_t(CellCount(view, size)));
  LayoutGeometry(cells, view, frame);
  return cells;
}

// Fixes the layout at 400 by 300, which puts the centre at (200, 150); PolarOf's defaults and the
// literal coordinates in the tests depend on that.
TLayoutFrame Frame(int size, bool clockwise = true, int cellSize = 30, int zoom = 100) {
  return FrameFor(400, 300, cellSize, size, clockwise, zoom);
}

// The cell numbers of a square layout by row and column, read back from the rectangles.
Grid GridOf(const TCells& cells, int cellSize) {
  // The starting bounds lie far outside a test layout, so the first cell replaces them. The cells
  // must not be empty, or the extents below would come out negative.
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const TCell& c : cells) {
    minX = std::min(minX, c.Rect.X);
    minY = std::min(minY, c.Rect.Y);
    maxX = std::max(maxX, c.Rect.X);
    maxY = std::max(maxY, c.Rect.Y);
  }
  // The extent runs between the left edges of the first and last columns, hence the extra one:
  // edges from 110 to 260 at size 30 give 150 / 30 + 1 = 6 columns.
  const int cols = int((maxX - minX) / cellSize) + 1;
  const int rows = int((maxY - minY) / cellSize) + 1;
  // A slot that no cell claims stays -1, so a hole in the layout shows up as a mismatch with the
  // expected grid.
  Grid grid(size_t(rows), std::vector<int>(size_t(cols), -1));
  for (size_t i = 0; i < cells.size(); ++i) {
    const float col = (cells[i].Rect.X - minX) / cellSize;
    const float row = (cells[i].Rect.Y - minY) / cellSize;
    // Exact comparison works because a cell on the grid is a whole number of cell sizes from the
    // minimum; a fraction means it is misplaced.
    EXPECT_EQ(col, std::floor(col)) << "cell " << i << " off the grid";
    EXPECT_EQ(row, std::floor(row)) << "cell " << i << " off the grid";
    int& slot = grid[size_t(row)][size_t(col)];
    EXPECT_EQ(slot, -1) << "cells " << slot << " and " << i << " overlap";
    slot = int(i);
  }
  return grid;
}

// Counterclockwise layouts flip left and right only, so reversing each row is enough and the row
// order stays. The grid is taken by value, leaving the shared constant untouched.
Grid Mirrored(Grid g) {
  for (auto& row : g) std::reverse(row.begin(), row.end());
  return g;
}

// Size 3 gives 6 by 6 cells around a centre point. Ring r ends at (2r)² - 1, so 3, 15 and 35 lie
// side by side in the row just below the centre line.
const Grid SquareOf4Size3 = {
    {18, 19, 20, 21, 22, 23}, {17, 5, 6, 7, 8, 24},    {16, 4, 0, 1, 9, 25},
    {35, 15, 3, 2, 10, 26},   {34, 14, 13, 12, 11, 27}, {33, 32, 31, 30, 29, 28},
};
// Size 3 gives 5 by 5 cells around cell 0, since the centre cell counts as the first ring. The
// rings end at 8 and 24, in the lower left corner.
const Grid SquareOf9Size3 = {
    {12, 13, 14, 15, 16}, {11, 2, 3, 4, 17}, {10, 1, 0, 5, 18}, {9, 8, 7, 6, 19}, {24, 23, 22, 21, 20},
};
// Numbers run down the columns: column * 4 + row, so column 2, row 1 holds 9.
const Grid PermanentSize4 = {{0, 4, 8, 12}, {1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}};

TEST(SquareLayouts, NumberingGrids) {
  struct Row {
    TView view;
    int size;
    const Grid& grid;
  };
  const Row rows[] = {{asSquareOf4, 3, SquareOf4Size3},
                      {asSquareOf9, 3, SquareOf9Size3},
                      {asPermanentSquare, 4, PermanentSize4}};
  for (const Row& r : rows) {
    EXPECT_EQ(GridOf(Laid(r.view, r.size, Frame(r.size)), 30), r.grid) << "view " << int(r.view);
    EXPECT_EQ(GridOf(Laid(r.view, r.size, Frame(r.size, false)), 30), Mirrored(r.grid))
        << "view " << int(r.view) << " counterclockwise";
  }
}

TEST(SquareLayouts, LargerRingsKeepTheSpiral) {
  // Every ring starts where the last ended: the Square of 9 goes on with the cell left of
  // the last one, the Square of 4 with the cell above the centre line in the left column.
  const TLayoutFrame frame = Frame(30, true, 20);
  const TCells nine = Laid(asSquareOf9, 30, frame);
  const TCells four = Laid(asSquareOf4, 30, frame);
  GridOf(nine, 20);  // no overlaps, all on the grid
  GridOf(four, 20);
  for (int r = 1; r < 29; ++r) {
    // Ring r begins at (2r - 1)², the count of cells inside it. For r = 2 that is cell 9, directly
    // left of cell 8, which closed the previous ring.
    const TCell& first = nine[size_t((2 * r - 1) * (2 * r - 1))];
    const TCell& last = nine[size_t((2 * r - 1) * (2 * r - 1) - 1)];  // of the ring inside
    EXPECT_EQ(first.Rect.X, last.Rect.X - 20) << r;
    EXPECT_EQ(first.Rect.Y, last.Rect.Y) << r;
  }
  for (int r = 2; r <= 30; ++r) {
    // Ring r begins at (2r - 2)². For r = 2 that is cell 4 at (160, 130), and its last cell, 15,
    // lies right below it at (160, 150).
    const TCell& first = four[size_t((2 * r - 2) * (2 * r - 2))];
    EXPECT_EQ(first.Rect.X, 200 - r * 20) << r;
    EXPECT_EQ(first.Rect.Y, 150 - 20) << r;
    const TCell& last = four[size_t((2 * r) * (2 * r) - 1)];
    EXPECT_EQ(last.Rect.X, 200 - r * 20) << r;
    EXPECT_EQ(last.Rect.Y, 150) << r;
  }
}

TEST(SquareLayouts, RectanglesAboutTheCentre) {
  // Square of 4: the grid lines meet at the centre; zoom scales about it.
  TCells four = Laid(asSquareOf4, 1, FrameFor(401, 300, 30, 1, true, 150));
  EXPECT_EQ(four[0].Rect, (TRectF{170, 120, 30, 30}));
  EXPECT_EQ(four[0].ZoomedRect, (TRectF{155, 105, 45, 45}));
  // This cell's upper left corner is the centre itself, so zooming changes its size but not its
  // position.
  EXPECT_EQ(four[2].Rect, (TRectF{200, 150, 30, 30}));
  EXPECT_EQ(four[2].ZoomedRect, (TRectF{200, 150, 45, 45}));

  // The Square of 9's centre cell is centred; so is a single permanent cell.
  TCells nine = Laid(asSquareOf9, 1, Frame(1));
  ASSERT_EQ(nine.size(), 1u);
  EXPECT_EQ(nine[0].Rect, (TRectF{185, 135, 30, 30}));
  EXPECT_EQ(nine[0].ZoomedRect, nine[0].Rect);
  TCells one = Laid(asPermanentSquare, 1, Frame(1));
  EXPECT_EQ(one[0].Rect, (TRectF{185, 135, 30, 30}));
  // Three cells span 90, so the block starts at 200 - 45 = 155 and 150 - 45 = 105. Cell 4 is the
  // middle one and lands where a single cell would.
  TCells block = Laid(asPermanentSquare, 3, Frame(3));
  EXPECT_EQ(block[0].Rect, (TRectF{155, 105, 30, 30}));
  EXPECT_EQ(block[4].Rect, (TRectF{185, 135, 30, 30}));

  // Counterclockwise Square of 4, size 2: cell 0 above-right of the centre point, cell 4
  // in the right column just above the centre line.
  TCells ccw = Laid(asSquareOf4, 2, Frame(2, false));
  // Mirroring moves a cell's left edge to 400 - X - 30: cell 0 goes from 170 to 200, and cell 4
  // from 140 to 230.
  EXPECT_EQ(ccw[0].Rect, (TRectF{200, 120, 30, 30}));
  EXPECT_EQ(ccw[4].Rect, (TRectF{230, 120, 30, 30}));

  // A negative layout size halves toward zero: the centre of a width of -5 is -2.
  TCells negative = Laid(asSquareOf9, 1, FrameFor(-5, -5, 30, 1, true, 100));
  // Half a cell, 15, is taken from the centre of -2, giving -17. Rounding the centre down to -3
  // would give -18.
  EXPECT_EQ(negative[0].Rect, (TRectF{-17, -17, 30, 30}));
}

// ---- Circles ----

struct Polar {
  double radius;
  double degrees;  // screen angle in [0, 360)
};

// Screen Y grows downwards, so angles increase clockwise as seen: 180 points left and 270 points
// up. atan2 yields negative angles for the upper half, which are shifted by 360.
Polar PolarOf(TPointF p, double cx = 200, double cy = 150) {
  const double dx = p.X - cx, dy = p.Y - cy;
  double a = std::atan2(dy, dx) * 180 / std::numbers::pi;
  if (a < 0) a += 360;
  return {std::hypot(dx, dy), a};
}

// Brings the difference into -180 to 180, so that angles on either side of the wrap compare as
// close: 359.9 against 0 gives -0.1. Either argument may be negative or above 360, as the expected
// angles here often are.
double AngleDiff(double a, double b) {
  double d = std::fmod(a - b, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

TEST(CircleLayouts, CircleOf12Example) {
  const TCells cells = Laid(asCircleOf12, 2, Frame(2));
  ASSERT_EQ(cells.size(), 24u);
  const TCell& c0 = cells[0];
  EXPECT_EQ(c0.Ring, 1);
  EXPECT_EQ(c0.Angle, 15);
  // The radii are 2.5 and 3.5 times 30√2, about 106.07 and 148.49. The first edge lies on the
  // leftward horizontal, so corner 0 has X = 200 - 106.07 = 93.93; the second edge is 30 degrees
  // further up.
  const float corners[4][2] = {{93.93f, 150}, {51.51f, 150}, {108.14f, 96.97f}, {71.40f, 75.75f}};
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(c0.Corners[k].X, corners[k][0], 0.006) << k;
    EXPECT_NEAR(c0.Corners[k].Y, corners[k][1], 0.006) << k;
  }
  EXPECT_NEAR(c0.LabelPoint.X, 77.76, 0.006);
  EXPECT_NEAR(c0.LabelPoint.Y, 117.24, 0.006);
  // Angles advance by 30 from 15, so the twelfth cell has 15 + 11 * 30 = 345, and cell 12 starts
  // again at 15 one ring further out.
  EXPECT_EQ(cells[11].Angle, 345);
  EXPECT_EQ(cells[11].Ring, 1);
  EXPECT_EQ(cells[12].Angle, 15);
  EXPECT_EQ(cells[12].Ring, 2);
}

TEST(CircleLayouts, SectorsOfEveryRing) {
  for (TView view : {asCircleOf12, asCircleOf24, asCircleOf36}) {
    for (bool clockwise : {true, false}) {
      const int c = 28;
      const int size = 6;
      const TCells cells = Laid(view, size, FrameFor(400, 300, c, size, clockwise, 100));
      const double h = CircleHalfStep(view);
      const int perRing = CircleRingCells(view);
      ASSERT_EQ(int(cells.size()), perRing * size);
      for (size_t i = 0; i < cells.size(); ++i) {
        const TCell& cell = cells[i];
        // Rings count from one and positions from zero: with 12 cells to a ring, cell 12 is ring
        // 2, position 0.
        const int ring = int(i) / perRing + 1;
        const int pos = int(i) % perRing;
        SCOPED_TRACE(testing::Message() << "view " << int(view) << " cw " << clockwise << " cell " << i);
        ASSERT_EQ(cell.Ring, ring);
        ASSERT_EQ(cell.Angle, h + 2 * h * pos);
        const double r1 = (ring + 1.5) * std::numbers::sqrt2 * c;
        const double r2 = (ring + 2.5) * std::numbers::sqrt2 * c;
        // Cell angles are measured from the left when clockwise and from the right otherwise.
        // Adding to 180 and subtracting from 0 both turn upwards on screen, which is why the two
        // directions mirror each other.
        const double mid = clockwise ? 180 + cell.Angle : -cell.Angle;
        // Inner, outer on the first edge; inner, outer on the second.
        const double edge1 = mid - h, edge2 = mid + h;
        const std::pair<double, double> expected[4] = {{r1, edge1}, {r2, edge1}, {r1, edge2}, {r2, edge2}};
        for (int k = 0; k < 4; ++k) {
          const Polar p = PolarOf(cell.Corners[k]);
          EXPECT_NEAR(p.radius, expected[k].first, 1e-3);
          EXPECT_NEAR(AngleDiff(p.degrees, expected[k].second), 0, 1e-3);
        }
        // The caption lies on the centre angle, inside the mid-radius.
        const Polar label = PolarOf(cell.LabelPoint);
        EXPECT_NEAR(AngleDiff(label.degrees, mid), 0, 1e-3);
        // The ring is √2 * c wide, and the caption is drawn in by half that width times 1 - cos h.
        // At c = 30 and h = 15 this is about 0.72, which puts the first ring's captions at 126.56
        // instead of 127.28.
        const double inside = std::numbers::sqrt2 * c * (1 - std::cos(h * std::numbers::pi / 180)) / 2;
        EXPECT_NEAR(label.radius, (r1 + r2) / 2 - inside, 1e-3);
      }
      // Cell 0 is just above the leftward (rightward) horizontal, and the numbers go up first.
      const Polar first = PolarOf(cells[0].LabelPoint), second = PolarOf(cells[1].LabelPoint);
      EXPECT_LT(cells[0].LabelPoint.Y, 150);
      EXPECT_EQ(cells[0].LabelPoint.X < 200, clockwise);
      EXPECT_LT(cells[1].LabelPoint.Y, cells[0].LabelPoint.Y);
      // Both cells belong to the first ring, so only their angle may differ.
      EXPECT_NEAR(first.radius, second.radius, 1e-3);
    }
  }
}

TEST(CircleLayouts, ZoomScalesTheLabelPoint) {
  const TCells plain = Laid(asCircleOf36, 3, Frame(3));
  const TCells zoomed = Laid(asCircleOf36, 3, Frame(3, true, 30, 150));
  for (size_t i = 0; i < plain.size(); ++i) {
    // Zoom leaves the plain label point exactly as it was and shows only in the zoomed one, so
    // that point can be recomputed at a new zoom without drift.
    EXPECT_EQ(zoomed[i].LabelPoint, plain[i].LabelPoint);
    EXPECT_EQ(plain[i].ZoomedLabelPoint, plain[i].LabelPoint);
    EXPECT_NEAR(zoomed[i].ZoomedLabelPoint.X, 200 + (plain[i].LabelPoint.X - 200) * 1.5, 1e-3);
    EXPECT_NEAR(zoomed[i].ZoomedLabelPoint.Y, 150 + (plain[i].LabelPoint.Y - 150) * 1.5, 1e-3);
  }
}

// ---- Polygons ----

void ExpectPoints(const TCells& cells, const std::vector<std::pair<double, double>>& points) {
  // Stops the helper before it indexes past the end; the calling test still goes on. Surplus cells
  // are accepted, so a caller that cares about the count has to check it separately.
  ASSERT_GE(cells.size(), points.size());
  for (size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(cells[i].LabelPoint.X, points[i].first, 0.006) << "cell " << i;
    EXPECT_NEAR(cells[i].LabelPoint.Y, points[i].second, 0.006) << "cell " << i;
  }
}

TEST(PolygonLayouts, Examples) {
  const TCells tetragon = Laid(asTetragon, 2, Frame(2));
  // One centre cell plus rings of 4 and 8 cells. Ring 1 has its vertices 1.5 * 30 = 45 from the
  // centre, and ring 2 at 90 with one more cell midway along each edge.
  ASSERT_EQ(tetragon.size(), 13u);
  ExpectPoints(tetragon, {{200, 150}, {200, 105}, {245, 150}, {200, 195}, {155, 150}, {155, 105},
                          {200, 60}, {245, 105}, {290, 150}, {245, 195}, {200, 240}, {155, 195},
                          {110, 150}});
  const TCells pentagon = Laid(asPentagon, 1, Frame(1));
  ExpectPoints(pentagon, {{200, 150}, {186.09, 107.20}, {236.41, 123.55}, {236.41, 176.45},
                          {186.09, 192.80}, {155, 150}});
  const TCells zoomed = Laid(asTetragon, 2, Frame(2, true, 30, 150));
  EXPECT_NEAR(zoomed[1].ZoomedLabelPoint.X, 200, 1e-3);
  // Cell 1 is 45 above the centre, and 45 * 1.5 = 67.5, so it moves up to 150 - 67.5 = 82.5.
  EXPECT_NEAR(zoomed[1].ZoomedLabelPoint.Y, 82.5, 1e-3);
  EXPECT_EQ(zoomed[0].ZoomedLabelPoint, (TPointF{200, 150}));
}

TEST(PolygonLayouts, RingsEdgesAndMirror) {
  for (TView view : {asTetragon, asPentagon, asHexagon, asSeptagon, asOctagon}) {
    const int n = PolygonCorners(view);
    const int size = 9, c = 26;
    const TCells cw = Laid(view, size, FrameFor(400, 300, c, size, true, 100));
    const TCells ccw = Laid(view, size, FrameFor(400, 300, c, size, false, 100));
    // Ring d has a circumradius of 1.5 * d * c, so an edge measures 3 * d * c * sin(π / n). It is
    // divided into d steps, which makes the spacing the same for every ring.
    const double spacing = 3 * c * std::sin(std::numbers::pi / n);
    for (int d = 1; d <= size; ++d) {
      // The centre cell comes first, then n, 2n, 3n cells for the rings. For n = 4 and d = 2 the
      // ring starts at 1 + 4 = 5 and ends at 5 + 8 - 1 = 12.
      const size_t first = size_t(1 + n * d * (d - 1) / 2);
      const size_t last = first + size_t(n * d) - 1;
      SCOPED_TRACE(testing::Message() << "view " << int(view) << " ring " << d);
      // The ring closes on the leftward vertex, at 1.5 D c.
      EXPECT_NEAR(cw[last].LabelPoint.X, 200 - 1.5 * d * c, 1e-3);
      EXPECT_NEAR(cw[last].LabelPoint.Y, 150, 1e-3);
      // Neighbours on one edge are evenly spaced.
      for (size_t i = first; i + 1 < first + size_t(d); ++i)
        EXPECT_NEAR(std::hypot(cw[i + 1].LabelPoint.X - cw[i].LabelPoint.X,
                               cw[i + 1].LabelPoint.Y - cw[i].LabelPoint.Y),
                    spacing, 1e-3);
      // Each edge ends on a vertex of the circumcircle.
      for (int k = 1; k <= n; ++k) {
        // Edge k holds d cells and its vertex is the last of them. For n = 4 and d = 2, edge 1
        // ends at cell 6, straight above the centre at 270 degrees.
        const Polar v = PolarOf(cw[first + size_t(k * d) - 1].LabelPoint);
        EXPECT_NEAR(v.radius, 1.5 * d * c, 1e-3);
        EXPECT_NEAR(AngleDiff(v.degrees, 180 + k * 360.0 / n), 0, 1e-4);
      }
    }
    // Reflection about X = 200 turns X into 400 - X, while the numbering order stays the same.
    for (size_t i = 0; i < cw.size(); ++i) {
      EXPECT_NEAR(ccw[i].LabelPoint.X, 400 - cw[i].LabelPoint.X, 1e-3) << i;
      EXPECT_NEAR(ccw[i].LabelPoint.Y, cw[i].LabelPoint.Y, 1e-3) << i;
    }
  }
}

// ---- Every layout through the chart ----

TEST(Layouts, EveryViewPlacesAllItsCellsAtEverySize) {
  const auto began = std::chrono::steady_clock::now();
  TGannChart chart;
  chart.FShowDateTradingDays = true;
  chart.FShowTimeTradingDays = true;
  chart.FShowHolidays = true;
  chart.FShowSession = true;
  chart.FHolidays = {{QStringLiteral("01.01"), true}, {QStringLiteral("25.12"), true}};
  for (int v = 0; v < ViewCount; ++v) {
    // The smallest sizes and the largest value that the uint8_t FSize can hold.
    for (int size : {0, 1, 255}) {
      const TView view = TView(v);
      SCOPED_TRACE(testing::Message() << "view " << v << " size " << size);
      chart.FView = view;
      chart.FSize = uint8_t(size);
      chart.FDataType = size == 255 ? asPriceAndTime : asDate;
      // Allocation follows the change of view and size, so the layout step has a cell for every
      // number it places.
      chart.AllocateCells();
      chart.LayoutCells(1000, 800, 100, false);
      ASSERT_EQ(chart.FCells.size(), size_t(CellCount(view, size)));
      EXPECT_EQ(chart.FCellSize % 2, 0);
      EXPECT_GE(chart.FCellSize, 20);
      // Every cell numbered for this view and at a place of its own.
      std::set<std::pair<float, float>> places;
      for (const TCell& cell : chart.FCells) {
        ASSERT_EQ(cell.View, view);
        const bool square = view == asSquareOf4 || view == asSquareOf9 || view == asPermanentSquare;
        // Squares are told apart by their rectangles, other views by their label points. Two cells
        // at one place collapse into a single set entry, and the count below then falls short.
        places.insert(square ? std::pair{cell.Rect.X, cell.Rect.Y}
                             : std::pair{cell.LabelPoint.X, cell.LabelPoint.Y});
        if (square) {
          ASSERT_EQ(cell.Rect.Width, float(chart.FCellSize));
        }
      }
      EXPECT_EQ(places.size(), chart.FCells.size());
      if (size == 0) {
        // At size 0 only the views with a centre cell, the Square of 9 and the polygons, keep
        // anything; the others are empty.
        const bool centre = view == asSquareOf9 || PolygonCorners(view) > 0;
        EXPECT_EQ(chart.FCells.size(), centre ? 1u : 0u);
      }
    }
  }
  // A generous bound on wall-clock time for the whole sweep, meant to catch a drastic slowdown at
  // size 255 rather than measure speed.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(30));
}

TEST(Layouts, GeometryOnlyFollowsTheZoomAndKeepsTheNumbers) {
  TGannChart chart;
  chart.FView = asSquareOf4;
  chart.FSize = 2;
  chart.AllocateCells();
  chart.FCells[3].Mark = 1;
  chart.FCells[5].Highlighted = true;
  chart.LayoutCells(400, 300, 100, false);
  const TCells before = chart.FCells;
  const int c = chart.FCellSize;
  // The last argument of LayoutCells asks for geometry only. Changing the price in between shows
  // the difference: the call with true must keep the old prices, and the later one with false must
  // bring cell 0 to 50.
  chart.FPriceValue = 50;
  chart.LayoutCells(400, 300, 200, true);
  for (size_t i = 0; i < before.size(); ++i) {
    EXPECT_EQ(chart.FCells[i].Price, before[i].Price);
    EXPECT_EQ(chart.FCells[i].Rect, before[i].Rect);
    EXPECT_EQ(chart.FCells[i].ZoomedRect.Width, float(2 * c));
  }
  // Cell 0 starts one cell left of the centre, so at a zoom of 200 its edge lies two cell sizes
  // away.
  EXPECT_EQ(chart.FCells[0].ZoomedRect.X, float(200 - 2 * c));
  // Numbering leaves marks and highlight flags alone.
  chart.LayoutCells(400, 300, 100, false);
  EXPECT_EQ(chart.FCells[3].Mark, 1);
  EXPECT_TRUE(chart.FCells[5].Highlighted);
  EXPECT_EQ(chart.FCells[0].Price, 50.0L);
}

TEST(Layouts, AllocationKeepsMarksByNumber) {
  TGannChart chart;  // Square of 9, size 10
  // A new chart already has its cells. Cycling through 0 to 3 gives neighbours different marks, so
  // marks carried to the wrong number would be noticed.
  for (size_t i = 0; i < chart.FCells.size(); ++i) chart.FCells[i].Mark = uint8_t(i % 4);
  chart.FCells[0].Price = 7;
  chart.FSize = 5;
  chart.AllocateCells();
  // The side is 2 * size - 1: size 5 gives 9² = 81 cells and size 10 gives 19² = 361.
  ASSERT_EQ(chart.FCells.size(), 81u);
  for (size_t i = 0; i < 81; ++i) EXPECT_EQ(chart.FCells[i].Mark, i % 4) << i;
  EXPECT_EQ(chart.FCells[0].Price, 0.0L);  // everything else starts at zero
  chart.FSize = 10;
  chart.AllocateCells();
  ASSERT_EQ(chart.FCells.size(), 361u);
  for (size_t i = 0; i < 81; ++i) EXPECT_EQ(chart.FCells[i].Mark, i % 4) << i;
  // These cells had marks before the chart shrank. Shrinking discards them, so growing back must
  // not revive old values.
  for (size_t i = 81; i < 361; ++i) EXPECT_EQ(chart.FCells[i].Mark, MarkNone) << i;
}

}  // namespace

// ---- The index of where cells lie ----

TEST(CellIndex, FindsEveryCellThatMeetsAnAreaOnceInOrderAndFewOthers) {
  constexpr int kCell = 40;
  for (int v = 0; v < ViewCount; ++v)
    for (int size : {1, 4, 20})
      for (bool clockwise : {true, false}) {
        const TView view = TView(v);
        SCOPED_TRACE(testing::Message() << "view " << v << " size " << size << " cw " << clockwise);
        const TLayoutFrame frame = FrameFor(900, 700, kCell, size, clockwise, 100);
        const TCells cells = Laid(view, size, frame);
        const TCellIndex index = IndexCells(cells, view, frame);
        ASSERT_TRUE(index.Built());
        // A view that is neither square nor circle is treated as a polygon below, so a new kind of
        // view would need its own branch in boxOf.
        const bool square = IsSquareView(view), circle = CircleRingCells(view) > 0;
        const int m = PolygonMarkerRadius(view, kCell);
        // What each cell draws at least: its rectangle, its sector's corners, its marker.
        auto boxOf = [&](const TCell& cell) {
          if (square) return std::array{cell.Rect.X, cell.Rect.Y, cell.Rect.X + cell.Rect.Width,
                                        cell.Rect.Y + cell.Rect.Height};
          if (circle) {
            std::array b{cell.LabelPoint.X, cell.LabelPoint.Y, cell.LabelPoint.X,
                         cell.LabelPoint.Y};
            for (const TPointF& p : cell.Corners)
              b = {std::min(b[0], p.X), std::min(b[1], p.Y), std::max(b[2], p.X),
                   std::max(b[3], p.Y)};
            return b;
          }
          // The casts keep every return of the lambda at std::array<float, 4>; a deduced return
          // type allows no mixture.
          const float x = float(cell.MarkerCentre.X), y = float(cell.MarkerCentre.Y);
          return std::array{x - m, y - m, x + m, y + m};
        };
        if (!square)
          for (const TCell& cell : cells) {
            // The marker sits on the label point rounded half to even.
            EXPECT_EQ(cell.MarkerCentre.X, int(std::nearbyint(cell.LabelPoint.X)));
            EXPECT_EQ(cell.MarkerCentre.Y, int(std::nearbyint(cell.LabelPoint.Y)));
          }
        struct TArea {
          double Left, Top, Right, Bottom;
        };
        const double nan = std::nan("");
        // The areas are a single pixel at the centre, a band, a strip beyond both sides, the whole
        // layout, coordinates too large for a 32-bit integer, a zero-height area far away, and one
        // with a NaN edge. Comparisons with NaN are false, so no cell has to be found for that
        // one.
        for (const TArea a : {TArea{450, 350, 451, 351}, TArea{520, 300, 700, 340},
                              TArea{-5000, 10, 5000, 70}, TArea{0, 0, 900, 700},
                              TArea{-1e15, -1e15, 1e15, 1e15}, TArea{1e6, 1e6, 1e6 + 10, 1e6},
                              TArea{nan, 0, 100, 100}}) {
          SCOPED_TRACE(testing::Message() << a.Left << " " << a.Top << " " << a.Right << " "
                                          << a.Bottom);
          // Seeded out of order, so a Find that appended to old contents would fail the sorting
          // check.
          std::vector<uint32_t> found{7, 3};  // replaced
          index.Find(a.Left, a.Top, a.Right, a.Bottom, found);
          EXPECT_TRUE(std::is_sorted(found.begin(), found.end()));
          EXPECT_EQ(std::adjacent_find(found.begin(), found.end()), found.end());
          const std::set<uint32_t> in(found.begin(), found.end());
          for (size_t i = 0; i < cells.size(); ++i) {
            const auto b = boxOf(cells[i]);
            // Edges count as part of both boxes, so a cell that merely touches the area must be
            // found.
            const bool meets = b[0] <= a.Right && b[2] >= a.Left && b[1] <= a.Bottom &&
                               b[3] >= a.Top;
            if (meets) {
              EXPECT_TRUE(in.count(uint32_t(i))) << "cell " << i << " missed";
            }
            // The others found lie a bucket or so away: a few cells.
            if (!meets && in.count(uint32_t(i)) && !circle) {
              // Extra hits are allowed within 6 * 40 = 240 of the area, as the index may return
              // near neighbours. Circle views are exempt from this limit. For the NaN area the
              // comparison cannot hold, so square and polygon views must return nothing there.
              const double near = 6 * kCell;
              EXPECT_TRUE(b[0] <= a.Right + near && b[2] >= a.Left - near &&
                          b[1] <= a.Bottom + near && b[3] >= a.Top - near)
                  << "cell " << i << " far off";
            }
          }
        }
      }
}
