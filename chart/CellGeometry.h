// Where the cells of every layout lie. Plain functions over the cell array: they write
// only the geometry fields (Rect, ZoomedRect for the squares; Ring, Angle, Corners and
// the label points and marker centres for the circles; the label points and marker
// centres for the polygons).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "chart/ChartRecords.h"
#include "chart/Types.h"

// The placement of one layout pass.
struct TLayoutFrame {
  int CenterX = 0;  // width div 2, height div 2 of the layout area
  int CenterY = 0;
  int CellSize = 0;  // unzoomed pixels
  int Size = 0;      // rings, or the side of the permanent square
  bool Clockwise = true;
  int Zoom = 100;  // percent, for the zoomed rectangles and label points
};

// The frame of an area: its centre is the integer half of width and height, toward zero.
TLayoutFrame FrameFor(int width, int height, int cellSize, int size, bool clockwise, int zoom);

// The square layouts: square of 4, square of 9, permanent square.
bool IsSquareView(TView view);
// 15, 7.5 or 5 degrees for the circles, 0 for any other view.
double CircleHalfStep(TView view);
// Cells of one circle ring: 12, 24, 36; 0 for any other view.
int CircleRingCells(TView view);
// Corners of the polygon layouts, 4 (tetragon) to 8 (octagon); 0 for any other view.
int PolygonCorners(TView view);

// Grid offsets of the clockwise square layouts in cell-number order: f(index, x, y, ring),
// y growing downwards. The Square of 4's grid lines meet at the centre point, so its
// ring r spans offsets -r to r - 1; the Square of 9's cell (0, 0) is the centre cell
// (ring 0) and ring r spans -r to r.
template <typename F>
void ForEachSquareOf4Cell(int size, F&& f) {
  int i = 0;
  for (int r = 1; r <= size; ++r) {
    for (int y = -1; y >= -(r - 1); --y) f(i++, -r, y, r);
    for (int x = -r; x <= r - 1; ++x) f(i++, x, -r, r);
    for (int y = -r + 1; y <= r - 1; ++y) f(i++, r - 1, y, r);
    for (int x = r - 2; x >= -r; --x) f(i++, x, r - 1, r);
    for (int y = r - 2; y >= 0; --y) f(i++, -r, y, r);
  }
}

template <typename F>
void ForEachSquareOf9Cell(int size, F&& f) {
  int i = 0;
  f(i++, 0, 0, 0);
  for (int r = 1; r <= size - 1; ++r) {
    for (int y = r - 1; y >= -r; --y) f(i++, -r, y, r);
    for (int x = -r + 1; x <= r; ++x) f(i++, x, -r, r);
    for (int y = -r + 1; y <= r; ++y) f(i++, r, y, r);
    for (int x = r - 1; x >= -r; --x) f(i++, x, r, r);
  }
}

// Each writes the cells that both the array and the layout have, in index order.
void LayoutSquareOf4(TCells& cells, const TLayoutFrame& frame);
void LayoutSquareOf9(TCells& cells, const TLayoutFrame& frame);
void LayoutPermanentSquare(TCells& cells, const TLayoutFrame& frame);
// halfStep: 15, 7.5 or 5 degrees.
void LayoutCircle(TCells& cells, const TLayoutFrame& frame, double halfStep);
// corners: 4 to 8.
void LayoutPolygon(TCells& cells, const TLayoutFrame& frame, int corners);

// The geometry of view.
void LayoutGeometry(TCells& cells, TView view, const TLayoutFrame& frame);

// The marker circle of a polygon cell sits on its MarkerCentre (the label point rounded,
// half to even, which the circle and polygon layouts write with it); its radius, the same
// for every cell, is this.
int PolygonMarkerRadius(TView view, int cellSize);

// The cells of a layout by where they lie, so that a painter finds the few that can reach
// the area it paints without walking all of them. Each cell has a box in layout pixels,
// unzoomed, that holds all it draws but its texts and images: the square's rectangle, the
// circle cell's sector, the polygon cell's marker, each with a few pixels for its outline.
class TCellIndex {
 public:
  // What the index was built for: the cells it finds lie where LayoutGeometry placed them
  // for this view, cell count and frame, whatever its zoom.
  struct TKey {
    TView View = asCircleOf12;
    size_t Count = 0;
    int CenterX = 0;
    int CenterY = 0;
    int CellSize = 0;
    int Size = 0;
    bool Clockwise = true;
    friend bool operator==(const TKey&, const TKey&) = default;
  };

  TCellIndex() = default;
  // boxes[i] is cell i's box.
  TCellIndex(const TKey& key, const std::vector<TRectF>& boxes);

  bool Built() const { return Built_; }
  const TKey& Key() const { return Key_; }
  // Replaces cells by the cells, ascending, whose box may meet the area from (left, top)
  // to (right, bottom): all that do, and maybe a few near it.
  void Find(double left, double top, double right, double bottom,
            std::vector<uint32_t>& cells) const;

 private:
  int Column(double x) const;
  int Row(double y) const;

  bool Built_ = false;
  TKey Key_;
  double Left_ = 0, Top_ = 0, Right_ = 0, Bottom_ = 0;  // round every box
  double Side_ = 1;                                      // of a bucket
  int Columns_ = 0, Rows_ = 0;
  // Bucket b holds Items_[Starts_[b] .. Starts_[b + 1]), ascending. A cell is in every
  // bucket its box meets, its first one given by FirstBucket_ (column, row).
  std::vector<uint32_t> Starts_;
  std::vector<uint32_t> Items_;
  std::vector<std::array<uint16_t, 2>> FirstBucket_;
};

TCellIndex::TKey CellIndexKey(const TCells& cells, TView view, const TLayoutFrame& frame);
// The index of cells as LayoutGeometry placed them for view with frame.
TCellIndex IndexCells(const TCells& cells, TView view, const TLayoutFrame& frame);
