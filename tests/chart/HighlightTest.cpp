#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/CellGeometry.h"
#include "chart/GannChart.h"
#include "chart/Highlight.h"
#include "chart/Numbering.h"

namespace {

TCells Highlighted(TView view, int size, THighlightFill fill) {
  TCells cells(size_t(CellCount(view, size)));
  ApplyHighlight(cells, view, size, fill);
  return cells;
}

// The pattern of a square layout as rows of '#' and '.', placed by its own geometry.
std::vector<std::string> Picture(const TCells& highlighted, TView view, int size) {
  TCells cells = highlighted;
  const int c = 10;
  LayoutGeometry(cells, view, FrameFor(0, 0, c, size, true, 100));
  float minX = 1e9f, minY = 1e9f;
  for (const TCell& cell : cells) {
    minX = std::min(minX, cell.Rect.X);
    minY = std::min(minY, cell.Rect.Y);
  }
  const int side = view == asSquareOf4 ? 2 * size : view == asSquareOf9 ? 2 * size - 1 : size;
  std::vector<std::string> rows(size_t(side), std::string(size_t(side), '?'));
  for (const TCell& cell : cells)
    rows[size_t((cell.Rect.Y - minY) / c)][size_t((cell.Rect.X - minX) / c)] = cell.Highlighted ? '#' : '.';
  return rows;
}

TEST(Highlight, SquareOf9Cross) {
  EXPECT_EQ(Picture(Highlighted(asSquareOf9, 3, asCross), asSquareOf9, 3),
            (std::vector<std::string>{"#.#.#", ".###.", "##.##", ".###.", "#.#.#"}));
  EXPECT_EQ(Picture(Highlighted(asSquareOf9, 4, asLevels), asSquareOf9, 4),
            (std::vector<std::string>{"#######", "#.....#", "#.###.#", "#.#.#.#", "#.###.#",
                                      "#.....#", "#######"}));
}

TEST(Highlight, SquareOf4) {
  EXPECT_EQ(Picture(Highlighted(asSquareOf4, 3, asCross), asSquareOf4, 3),
            (std::vector<std::string>{"#....#", ".#..#.", "..##..", "..##..", ".#..#.", "#....#"}));
  EXPECT_EQ(Picture(Highlighted(asSquareOf4, 3, asLevels), asSquareOf4, 3),
            (std::vector<std::string>{"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
}

TEST(Highlight, PermanentSquare) {
  EXPECT_EQ(Picture(Highlighted(asPermanentSquare, 7, asCross), asPermanentSquare, 7),
            (std::vector<std::string>{"#..#..#", ".##.##.", ".##.##.", "#..#..#", ".##.##.",
                                      ".##.##.", "#..#..#"}));
  // The outer ring and the middle block of four are plain, the ring between them tinted.
  EXPECT_EQ(Picture(Highlighted(asPermanentSquare, 6, asLevels), asPermanentSquare, 6),
            (std::vector<std::string>{"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"}));
  EXPECT_EQ(Picture(Highlighted(asPermanentSquare, 3, asLevels), asPermanentSquare, 3),
            (std::vector<std::string>{"###", "#.#", "###"}));
  // An even side has two middles: the diamond runs from each pair of them.
  EXPECT_EQ(Picture(Highlighted(asPermanentSquare, 6, asCross), asPermanentSquare, 6),
            (std::vector<std::string>{"#.##.#", ".#..#.", "#.##.#", "#.##.#", ".#..#.", "#.##.#"}));
}

TEST(Highlight, CirclesByPlaceInTheRing) {
  for (TView view : {asCircleOf12, asCircleOf24, asCircleOf36}) {
    const int perRing = CircleRingCells(view);
    // Freshly allocated cells have no angle yet; the pattern must not depend on it.
    const TCells cross = Highlighted(view, 4, asCross);
    const TCells levels = Highlighted(view, 4, asLevels);
    for (size_t i = 0; i < cross.size(); ++i) {
      EXPECT_EQ(cross[i].Highlighted, i % perRing % 2 == 1) << "view " << int(view) << " cell " << i;
      EXPECT_EQ(levels[i].Highlighted, i / perRing % 2 == 0) << "view " << int(view) << " cell " << i;
    }
    // The same cells as the rule on the laid-out angles: angle plus the half step a whole
    // multiple of four half steps.
    TCells laid(cross.size());
    LayoutGeometry(laid, view, FrameFor(400, 400, 30, 4, true, 100));
    const double h = CircleHalfStep(view);
    for (size_t i = 0; i < laid.size(); ++i) {
      const double ratio = (laid[i].Angle + h) / (4 * h);
      EXPECT_EQ(cross[i].Highlighted, ratio == std::floor(ratio)) << i;
    }
  }
}

TEST(Highlight, SizeOne) {
  struct Row {
    TView view;
    THighlightFill fill;
    std::string flags;
  };
  const Row rows[] = {
      {asCircleOf12, asLevels, "############"},
      {asCircleOf12, asCross, ".#.#.#.#.#.#"},
      {asSquareOf4, asLevels, "...."},
      {asSquareOf4, asCross, "####"},
      {asSquareOf9, asLevels, "."},
      {asSquareOf9, asCross, "."},
      {asPermanentSquare, asLevels, "."},
      {asPermanentSquare, asCross, "#"},
  };
  for (const Row& r : rows) {
    TCells cells(size_t(CellCount(r.view, 1)));
    for (TCell& c : cells) c.Highlighted = r.fill == asLevels;  // every flag is written
    ApplyHighlight(cells, r.view, 1, r.fill);
    std::string flags;
    for (const TCell& c : cells) flags += c.Highlighted ? '#' : '.';
    EXPECT_EQ(flags, r.flags) << "view " << int(r.view) << " fill " << int(r.fill);
  }
}

TEST(Highlight, PolygonsAndLargeSizes) {
  // Polygon flags are not written at all.
  for (TView view : {asTetragon, asPentagon, asHexagon, asSeptagon, asOctagon}) {
    TCells cells(size_t(CellCount(view, 3)));
    cells[2].Highlighted = true;
    for (THighlightFill fill : {asLevels, asCross}) ApplyHighlight(cells, view, 3, fill);
    for (size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(cells[i].Highlighted, i == 2) << i;
  }
  // At the largest size every cell is written and nothing beyond the array.
  for (TView view : {asCircleOf36, asSquareOf4, asSquareOf9, asPermanentSquare}) {
    TCells cells(size_t(CellCount(view, 255)));
    ApplyHighlight(cells, view, 255, asCross);
    TCells shorter(10);
    ApplyHighlight(shorter, view, 255, asLevels);
    EXPECT_EQ(shorter.size(), 10u);
  }
}

TEST(Highlight, ChartUpdatesOnlyOnRequest) {
  TGannChart chart;  // Square of 9, size 10, cross
  int tinted = 0;
  for (const TCell& c : chart.FCells) tinted += c.Highlighted;
  EXPECT_EQ(tinted, 8 * 9);  // eight lines of nine cells out of the centre

  // Neither numbering nor the direction of the layout change the flags.
  const TCells before = chart.FCells;
  chart.FClockwise = false;
  chart.LayoutCells(400, 400, 100, false);
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(chart.FCells[i].Highlighted, before[i].Highlighted);

  chart.FHighlightFill = asLevels;
  chart.UpdateHighlight();
  tinted = 0;
  for (const TCell& c : chart.FCells) tinted += c.Highlighted;
  EXPECT_EQ(tinted, 8 * (1 + 3 + 5 + 7 + 9));
}

}  // namespace
