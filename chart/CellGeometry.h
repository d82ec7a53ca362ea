// Where the cells of every layout lie. Plain functions over the cell array: they write
// only the geometry fields (Rect, ZoomedRect for the squares; Ring, Angle, Corners and
// the label points for the circles; the label points for the polygons).
#pragma once

#include <cstdint>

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
