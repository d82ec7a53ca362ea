/*
 * Turns a view and a layout frame into cell positions, then into a grid that answers which cells
 * may reach a given area. LayoutGeometry picks one layout routine by view, and each routine fills
 * the cell array in index order. IndexCells reads those stored fields back, makes one padded box
 * per cell and hands the boxes to TCellIndex, which sorts them into buckets for Find. The layout
 * therefore has to run before the indexing, with the same view and frame. Coordinates are computed
 * in double and stored in single precision.
 */
#include "chart/CellGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "chart/ChartHelpers.h"

namespace {

constexpr double DegToRad = std::numbers::pi / 180.0;

struct TPointD {
  double X;
  double Y;
};

TPointF ToF(TPointD p) { return {float(p.X), float(p.Y)}; }

double ZoomFactor(const TLayoutFrame& frame) { return frame.Zoom / 100.0; }

// Scales the offset from the centre, so the centre itself stays put at every zoom. With CenterX
// 100 and zoom 150, an X of 120 becomes 130.
TPointF Zoomed(const TLayoutFrame& frame, TPointD p) {
  const double z = ZoomFactor(frame);
  return {float(frame.CenterX + (p.X - frame.CenterX) * z),
          float(frame.CenterY + (p.Y - frame.CenterY) * z)};
}

TPoint MarkerCentre(TPointF label) { return {RoundToInt(label.X), RoundToInt(label.Y)}; }

double Distance(TPointF a, TPointF b) {
  return std::hypot(double(b.X) - double(a.X), double(b.Y) - double(a.Y));
}

// Sets Rect from the clockwise top-left corner (x, y), mirrored when counterclockwise,
// and ZoomedRect from it.
void PlaceSquare(TCell& cell, const TLayoutFrame& frame, double x, double y) {
  const double c = frame.CellSize;
  // x is a left edge, so mirroring has to use the square's right edge, hence the extra c. With
  // CenterX 100 and c 20, the square 60 to 80 becomes 200 - 60 - 20 = 120, that is 120 to 140.
  if (!frame.Clockwise) x = 2.0 * frame.CenterX - x - c;
  cell.Rect = {float(x), float(y), float(c), float(c)};
  const double z = ZoomFactor(frame);
  // The corner's offset and the side grow by the same factor, so neighbouring squares still touch
  // when zoomed.
  cell.ZoomedRect = {float(frame.CenterX + (double(cell.Rect.X) - frame.CenterX) * z),
                     float(frame.CenterY + (double(cell.Rect.Y) - frame.CenterY) * z),
                     float(c * z), float(c * z)};
}

// Pixels taken off the cell size before PolygonMarkerRadius scales it. The default serves the
// seven and eight cornered layouts.
int MarkerInset(TView view) {
  switch (view) {
    case asTetragon: return 8;
    case asPentagon:
    case asHexagon: return 4;
    default: return 6;
  }
}

// What a cell's outline adds to its box, and a margin for the single precision the
// geometry is kept in.
constexpr double kBoxPad = 3;

// The top left corner moves out by one pad, so the size has to grow by two. A span of 10 to 30
// gives X 7 and width 26.
TRectF Box(double left, double top, double right, double bottom) {
  return {float(left - kBoxPad), float(top - kBoxPad), float(right - left + 2 * kBoxPad),
          float(bottom - top + 2 * kBoxPad)};
}

// The box round the annular sector of a circle cell as the painters draw it: radii from
// ring + 1.5 to ring + 2.5 cell diagonals, widened by the outline, mid angle a (the cell's
// Angle).
void AddSectorBounds(double& left, double& top, double& right, double& bottom,
                     const TLayoutFrame& frame, int ring, double a, double halfStep) {
  const double c = frame.CellSize;
  const double r1 = (ring + 1.5) * std::numbers::sqrt2 * c - 1.25;
  const double r2 = (ring + 2.5) * std::numbers::sqrt2 * c + 1.25;
  // The same mapping from cell angle to screen angle as base + dir * a in LayoutCircle. The two
  // must change together, or the index would look for sectors where they are not drawn.
  const double t = (frame.Clockwise ? 180.0 : 0.0) + (frame.Clockwise ? 1.0 : -1.0) * a;
  // Widens the bounds passed in and never shrinks them, so calls can be chained to cover several
  // sectors. Six points are sampled: both radii at the two edges and at the middle.
  for (double angle : {t - halfStep, t, t + halfStep})
    for (double r : {r1, r2}) {
      const double x = frame.CenterX + r * std::cos(angle * DegToRad);
      const double y = frame.CenterY + r * std::sin(angle * DegToRad);
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  // The outer arc bulges beyond its chord.
  const double bulge = std::abs(r2) * (1 - std::cos(halfStep * DegToRad)) + 1;
  // The bulge is the height of an arc over a chord spanning the whole sector, plus one pixel. With
  // r2 = 200 and a half step of 15 degrees it is 200 * 0.034 + 1, about 7.8. It goes on all four
  // sides because the arc may face any way.
  left -= bulge;
  top -= bulge;
  right += bulge;
  bottom += bulge;
}

}  // namespace

TLayoutFrame FrameFor(int width, int height, int cellSize, int size, bool clockwise, int zoom) {
  return {width / 2, height / 2, cellSize, size, clockwise, zoom};
}

double CircleHalfStep(TView view) {
  switch (view) {
    case asCircleOf12: return 15.0;
    case asCircleOf24: return 7.5;
    case asCircleOf36: return 5.0;
    default: return 0.0;
  }
}

bool IsSquareView(TView view) {
  return view == asSquareOf4 || view == asSquareOf9 || view == asPermanentSquare;
}

// Has to agree with CircleHalfStep: LayoutCircle derives the ring length as 180 / halfStep, while
// IndexCells splits cell indices by this count. For 7.5 degrees both give 24.
int CircleRingCells(TView view) {
  switch (view) {
    case asCircleOf12: return 12;
    case asCircleOf24: return 24;
    case asCircleOf36: return 36;
    default: return 0;
  }
}

int PolygonCorners(TView view) {
  switch (view) {
    case asTetragon: return 4;
    case asPentagon: return 5;
    case asHexagon: return 6;
    case asSeptagon: return 7;
    case asOctagon: return 8;
    default: return 0;
  }
}

void LayoutSquareOf4(TCells& cells, const TLayoutFrame& frame) {
  const double c = frame.CellSize;
  const size_t n = cells.size();
  ForEachSquareOf4Cell(frame.Size, [&](int i, int x, int y, int) {
    // The walk covers the whole layout and cannot stop early, so the test keeps it inside a
    // shorter array. Offsets name a square's top left corner: cell 0 is (-1, -1), which with
    // centre 200 and c 40 starts at 160, 160.
    if (size_t(i) < n) PlaceSquare(cells[i], frame, frame.CenterX + x * c, frame.CenterY + y * c);
  });
}

void LayoutSquareOf9(TCells& cells, const TLayoutFrame& frame) {
  const double c = frame.CellSize;
  const size_t n = cells.size();
  ForEachSquareOf9Cell(frame.Size, [&](int i, int x, int y, int) {
    // The half cell shift puts the middle of cell (0, 0) on the centre point. With centre 200 and
    // c 40 that cell spans 180 to 220.
    if (size_t(i) < n)
      PlaceSquare(cells[i], frame, frame.CenterX + x * c - c / 2, frame.CenterY + y * c - c / 2);
  });
}

void LayoutPermanentSquare(TCells& cells, const TLayoutFrame& frame) {
  const double c = frame.CellSize;
  const int s = frame.Size;
  const double half = s * c / 2;
  // A side of 0 makes n 0, so the divisions by s below are not reached.
  const size_t n = std::min(cells.size(), size_t(s) * size_t(s));
  for (size_t i = 0; i < n; ++i) {
    // Cells run down a column before moving to the next one. With s = 3, cell 5 is in column 1,
    // row 2.
    const int x = int(i) / s;
    const int y = int(i) % s;
    PlaceSquare(cells[i], frame, frame.CenterX + x * c - half, frame.CenterY + y * c - half);
  }
}

void LayoutCircle(TCells& cells, const TLayoutFrame& frame, double halfStep) {
  if (halfStep <= 0) return;
  const int perRing = RoundClamped<int>(180.0 / halfStep);
  // Screen y grows downwards, so rising angles turn clockwise. Clockwise charts start at the left
  // and counterclockwise ones at the right, and both go upwards first.
  const double base = frame.Clockwise ? 180.0 : 0.0;
  const double dir = frame.Clockwise ? 1.0 : -1.0;
  const double c = frame.CellSize;
  const double z = ZoomFactor(frame);

  // The angles repeat in every ring: the edges and centres of the sectors once.
  std::vector<double> angle(perRing), cos1(perRing), sin1(perRing), cos2(perRing), sin2(perRing),
      cosMid(perRing), sinMid(perRing);
  // The first mid angle is half a step in, so the first sector begins exactly on the horizontal.
  // For 12 cells the mid angles are 15, 45 and so on up to 345.
  double a = halfStep;
  for (int k = 0; k < perRing; ++k, a += 2 * halfStep) {
    angle[k] = a;
    const double mid = base + dir * a;
    // The first edge is the one with the smaller screen angle in both directions. On a
    // counterclockwise chart it is therefore the edge where the sector ends, which matters to code
    // that relies on the order of Corners.
    cos1[k] = std::cos((mid - halfStep) * DegToRad);
    sin1[k] = std::sin((mid - halfStep) * DegToRad);
    cos2[k] = std::cos((mid + halfStep) * DegToRad);
    sin2[k] = std::sin((mid + halfStep) * DegToRad);
    cosMid[k] = std::cos(mid * DegToRad);
    sinMid[k] = std::sin(mid * DegToRad);
  }

  size_t i = 0;
  for (int ring = 1; ring <= frame.Size; ++ring) {
    // The outer radius of a ring equals the inner radius of the next, so rings join without a gap.
    // With c = 20 a diagonal is 28.28, and ring 1 runs from 70.7 to 99.0.
    const double r1 = (ring + 1.5) * std::numbers::sqrt2 * c;
    const double r2 = (ring + 2.5) * std::numbers::sqrt2 * c;
    for (int k = 0; k < perRing; ++k, ++i) {
      // Cells past the end of the array are simply not laid out. In a longer array, the cells
      // beyond the last ring keep the geometry they had.
      if (i >= cells.size()) return;
      TCell& cell = cells[i];
      cell.Ring = int16_t(ring);
      cell.Angle = angle[k];
      // Inner and outer corner on the first edge, then on the second.
      const double cx = frame.CenterX, cy = frame.CenterY;
      cell.Corners = {TPointF{float(cx + r1 * cos1[k]), float(cy + r1 * sin1[k])},
                      TPointF{float(cx + r2 * cos1[k]), float(cy + r2 * sin1[k])},
                      TPointF{float(cx + r1 * cos2[k]), float(cy + r1 * sin2[k])},
                      TPointF{float(cx + r2 * cos2[k]), float(cy + r2 * sin2[k])}};
      // The caption sits half the trapezoid's height above the inner edge.
      const double e = Distance(cell.Corners[0], cell.Corners[1]);
      const double o = Distance(cell.Corners[1], cell.Corners[3]);
      const double in = Distance(cell.Corners[0], cell.Corners[2]);
      // The slanted side e and half the difference of the chords form a right triangle whose other
      // leg is the height. For c = 20 and a half step of 15 degrees, e is 28.28 and half the
      // difference 7.32, so h is 27.32 and ring 1 gets rho = 70.71 + 13.66 = 84.37.
      const double h = std::sqrt(e * e - ((o - in) / 2) * ((o - in) / 2));
      const double rho = r1 + h / 2;
      cell.LabelPoint = {float(cx + rho * cosMid[k]), float(cy + rho * sinMid[k])};
      cell.MarkerCentre = MarkerCentre(cell.LabelPoint);
      // The label lies at distance rho from the centre, so scaling that radius alone zooms it.
      cell.ZoomedLabelPoint = {float(cx + rho * z * cosMid[k]), float(cy + rho * z * sinMid[k])};
    }
  }
}

void LayoutPolygon(TCells& cells, const TLayoutFrame& frame, int corners) {
  if (corners <= 0 || cells.empty()) return;
  const double step = 360.0 / corners;
  const double c = frame.CellSize;

  // One entry more than there are corners: the last repeats the first, so the side that closes the
  // ring needs no special case.
  std::vector<double> cosV(corners + 1), sinV(corners + 1);
  for (int k = 0; k <= corners; ++k) {
    const double t = (frame.Clockwise ? 180.0 + k * step : -k * step) * DegToRad;
    cosV[k] = std::cos(t);
    sinV[k] = std::sin(t);
  }

  const TPointD centre{double(frame.CenterX), double(frame.CenterY)};
  cells[0].LabelPoint = ToF(centre);
  cells[0].MarkerCentre = MarkerCentre(cells[0].LabelPoint);
  cells[0].ZoomedLabelPoint = Zoomed(frame, centre);

  // Cell 0 is the centre point written above, so the rings start at 1. Ring d has corners * d
  // cells: a hexagon puts cells 1 to 6 in ring 1 and 7 to 18 in ring 2.
  size_t i = 1;
  for (int d = 1; d <= frame.Size; ++d) {
    const double radius = 1.5 * d * c;
    for (int k = 1; k <= corners; ++k) {
      const TPointD from{centre.X + radius * cosV[k - 1], centre.Y + radius * sinV[k - 1]};
      const TPointD to{centre.X + radius * cosV[k], centre.Y + radius * sinV[k]};
      // j starts at 1, so a side leaves out the corner it starts from and includes the one it ends
      // at. Each corner is thus written once, and the ring's starting corner becomes its last
      // cell. For d = 2 the fractions are 0.5 and 1.
      for (int j = 1; j <= d; ++j, ++i) {
        if (i >= cells.size()) return;
        const double f = double(j) / d;
        const TPointD p{from.X + f * (to.X - from.X), from.Y + f * (to.Y - from.Y)};
        cells[i].LabelPoint = ToF(p);
        cells[i].MarkerCentre = MarkerCentre(cells[i].LabelPoint);
        cells[i].ZoomedLabelPoint = Zoomed(frame, p);
      }
    }
  }
}

// A view without a case leaves the cells untouched.
void LayoutGeometry(TCells& cells, TView view, const TLayoutFrame& frame) {
  switch (view) {
    case asCircleOf12:
    case asCircleOf24:
    case asCircleOf36: LayoutCircle(cells, frame, CircleHalfStep(view)); break;
    case asSquareOf4: LayoutSquareOf4(cells, frame); break;
    case asSquareOf9: LayoutSquareOf9(cells, frame); break;
    case asPermanentSquare: LayoutPermanentSquare(cells, frame); break;
    case asTetragon:
    case asPentagon:
    case asHexagon:
    case asSeptagon:
    case asOctagon: LayoutPolygon(cells, frame, PolygonCorners(view)); break;
  }
}

// For a hexagon with cells of 40 this is (40 - 4) * 0.75 / 1.414 = 19.09, so 19. A cell smaller
// than the inset gives a negative number, which is why IndexCells takes the absolute value.
int PolygonMarkerRadius(TView view, int cellSize) {
  return RoundToInt((cellSize - MarkerInset(view)) * 0.75 / std::numbers::sqrt2);
}

// ---- The index ------------------------------------------------------------------------

TCellIndex::TCellIndex(const TKey& key, const std::vector<TRectF>& boxes) : Key_(key) {
  const size_t n = boxes.size();
  // Cell numbers are stored in 32 bits. Returning here leaves the index unbuilt.
  if (n == 0 || n > UINT32_MAX) return;
  Left_ = Top_ = HUGE_VAL;
  Right_ = Bottom_ = -HUGE_VAL;
  std::vector<double> sides;
  sides.reserve(n);
  for (const TRectF& b : boxes) {
    const double l = b.X, t = b.Y, r = double(b.X) + b.Width, d = double(b.Y) + b.Height;
    // What cannot be placed is not indexed: the painters then walk every cell.
    if (!std::isfinite(l) || !std::isfinite(t) || !std::isfinite(r) || !std::isfinite(d) ||
        r < l || d < t)
      return;
    Left_ = std::min(Left_, l);
    Top_ = std::min(Top_, t);
    Right_ = std::max(Right_, r);
    Bottom_ = std::max(Bottom_, d);
    sides.push_back(std::max(r - l, d - t));
  }
  // Buckets about as many as cells and no smaller than most boxes, so that a box lies in a
  // few of them.
  std::nth_element(sides.begin(), sides.begin() + std::ptrdiff_t(n / 2), sides.end());
  const double width = Right_ - Left_, height = Bottom_ - Top_;
  // The larger of the median box side and the side that gives about n buckets. The division by
  // 4096 keeps columns and rows to 4097 at most, which fits the 16 bits of FirstBucket_, and 1.0
  // prevents a division by zero when all boxes are one point. For 100 boxes of side 20 over 400 by
  // 400 the side is 40, giving 11 columns.
  Side_ = std::max({sides[n / 2], std::sqrt(width * height / double(n)), width / 4096.0,
                    height / 4096.0, 1.0});
  Columns_ = int(width / Side_) + 1;
  Rows_ = int(height / Side_) + 1;

  // Uses the same Column and Row as Find. Both never decrease as the coordinate grows, so a box
  // and an area that overlap share at least one bucket.
  auto span = [&](const TRectF& b, int& c0, int& c1, int& r0, int& r1) {
    c0 = Column(b.X);
    c1 = Column(double(b.X) + b.Width);
    r0 = Row(b.Y);
    r1 = Row(double(b.Y) + b.Height);
  };
  const size_t buckets = size_t(Columns_) * size_t(Rows_);
  std::vector<uint32_t> counts(buckets + 1, 0);
  FirstBucket_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    int c0, c1, r0, r1;
    span(boxes[i], c0, c1, r0, r1);
    FirstBucket_[i] = {uint16_t(c0), uint16_t(r0)};
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) ++counts[size_t(r) * size_t(Columns_) + size_t(c)];
  }
  // Running totals turn the counts into slices of Items_: counts of 2, 0, 3 give starts 0, 2, 2,
  // 5.
  Starts_.assign(buckets + 1, 0);
  for (size_t b = 0; b < buckets; ++b) Starts_[b + 1] = Starts_[b] + counts[b];
  Items_.resize(Starts_[buckets]);
  // The next free slot of each bucket. Cells are visited in ascending order, so each slice ends up
  // ascending too.
  std::vector<uint32_t> fill(Starts_.begin(), Starts_.end() - 1);
  for (size_t i = 0; i < n; ++i) {
    int c0, c1, r0, r1;
    span(boxes[i], c0, c1, r0, r1);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c)
        Items_[fill[size_t(r) * size_t(Columns_) + size_t(c)]++] = uint32_t(i);
  }
  // Set last, so every early return above leaves it false and Find reports no cells.
  Built_ = true;
}

int TCellIndex::Column(double x) const {
  // Clamped while still a double, so a coordinate far outside, even an infinite one, lands in a
  // border column instead of overflowing the int. Find turns NaN away before it gets here.
  return int(std::clamp(std::floor((x - Left_) / Side_), 0.0, double(Columns_ - 1)));
}

int TCellIndex::Row(double y) const {
  return int(std::clamp(std::floor((y - Top_) / Side_), 0.0, double(Rows_ - 1)));
}

void TCellIndex::Find(double left, double top, double right, double bottom,
                      std::vector<uint32_t>& cells) const {
  cells.clear();
  if (!Built_) return;
  // Also false for NaN.
  if (!(left <= Right_ && right >= Left_ && top <= Bottom_ && bottom >= Top_)) return;
  // An area that covers everything lists the cells directly, without visiting the buckets.
  if (left <= Left_ && right >= Right_ && top <= Top_ && bottom >= Bottom_) {
    cells.resize(FirstBucket_.size());
    for (size_t i = 0; i < cells.size(); ++i) cells[i] = uint32_t(i);
    return;
  }
  const int c0 = Column(left), c1 = Column(right), r0 = Row(top), r1 = Row(bottom);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const size_t b = size_t(r) * size_t(Columns_) + size_t(c);
      for (uint32_t k = Starts_[b]; k < Starts_[b + 1]; ++k) {
        const uint32_t i = Items_[k];
        // Each cell once: from the first bucket it shares with the area.
        const auto [fc, fr] = FirstBucket_[i];
        // A box over columns 2 to 4 and an area over columns 3 to 6 meet in buckets 3 and 4. The
        // larger of 2 and 3 is 3, so the cell is taken in column 3 only; rows work the same way.
        if (std::max(int(fc), c0) == c && std::max(int(fr), r0) == r) cells.push_back(i);
      }
    }
  // Buckets are visited row by row, which is not cell order.
  std::sort(cells.begin(), cells.end());
}

TCellIndex::TKey CellIndexKey(const TCells& cells, TView view, const TLayoutFrame& frame) {
  // Zoom is left out because the boxes come from unzoomed fields, so a change of zoom alone keeps
  // the key equal.
  return {view, cells.size(), frame.CenterX, frame.CenterY, frame.CellSize, frame.Size,
          frame.Clockwise};
}

TCellIndex IndexCells(const TCells& cells, TView view, const TLayoutFrame& frame) {
  std::vector<TRectF> boxes;
  boxes.reserve(cells.size());
  if (IsSquareView(view)) {
    for (const TCell& cell : cells) {
      const TRectF& r = cell.Rect;
      boxes.push_back(Box(r.X, r.Y, double(r.X) + r.Width, double(r.Y) + r.Height));
    }
  } else if (const int sectors = CircleRingCells(view); sectors > 0) {
    // Rebuilds ring and angle from the index as LayoutCircle assigns them. In the circle of 12,
    // cell 14 is in ring 2 at place 2, with angle 15 + 30 * 2 = 75.
    const double s = CircleHalfStep(view);
    for (size_t i = 0; i < cells.size(); ++i) {
      const TCell& cell = cells[i];
      double l = cell.LabelPoint.X, t = cell.LabelPoint.Y, r = l, b = t;
      // Where the cell pass draws the cell by its place in the array, and where the
      // outlines draw it by its ring and angle.
      AddSectorBounds(l, t, r, b, frame, int(i / size_t(sectors)) + 1,
                      s + 2 * s * double(i % size_t(sectors)), s);
      AddSectorBounds(l, t, r, b, frame, cell.Ring, cell.Angle, s);
      boxes.push_back(Box(l, t, r, b));
    }
  } else {
    const double m = std::abs(PolygonMarkerRadius(view, frame.CellSize));
    for (const TCell& cell : cells) {
      const double x = cell.MarkerCentre.X, y = cell.MarkerCentre.Y;
      boxes.push_back(Box(x - m, y - m, x + m, y + m));
    }
  }
  return TCellIndex(CellIndexKey(cells, view, frame), boxes);
}
