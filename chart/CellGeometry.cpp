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

TPointF Zoomed(const TLayoutFrame& frame, TPointD p) {
  const double z = ZoomFactor(frame);
  return {float(frame.CenterX + (p.X - frame.CenterX) * z),
          float(frame.CenterY + (p.Y - frame.CenterY) * z)};
}

double Distance(TPointF a, TPointF b) {
  return std::hypot(double(b.X) - double(a.X), double(b.Y) - double(a.Y));
}

// Sets Rect from the clockwise top-left corner (x, y), mirrored when counterclockwise,
// and ZoomedRect from it.
void PlaceSquare(TCell& cell, const TLayoutFrame& frame, double x, double y) {
  const double c = frame.CellSize;
  if (!frame.Clockwise) x = 2.0 * frame.CenterX - x - c;
  cell.Rect = {float(x), float(y), float(c), float(c)};
  const double z = ZoomFactor(frame);
  cell.ZoomedRect = {float(frame.CenterX + (double(cell.Rect.X) - frame.CenterX) * z),
                     float(frame.CenterY + (double(cell.Rect.Y) - frame.CenterY) * z),
                     float(c * z), float(c * z)};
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
    if (size_t(i) < n) PlaceSquare(cells[i], frame, frame.CenterX + x * c, frame.CenterY + y * c);
  });
}

void LayoutSquareOf9(TCells& cells, const TLayoutFrame& frame) {
  const double c = frame.CellSize;
  const size_t n = cells.size();
  ForEachSquareOf9Cell(frame.Size, [&](int i, int x, int y, int) {
    if (size_t(i) < n)
      PlaceSquare(cells[i], frame, frame.CenterX + x * c - c / 2, frame.CenterY + y * c - c / 2);
  });
}

void LayoutPermanentSquare(TCells& cells, const TLayoutFrame& frame) {
  const double c = frame.CellSize;
  const int s = frame.Size;
  const double half = s * c / 2;
  const size_t n = std::min(cells.size(), size_t(s) * size_t(s));
  for (size_t i = 0; i < n; ++i) {
    const int x = int(i) / s;
    const int y = int(i) % s;
    PlaceSquare(cells[i], frame, frame.CenterX + x * c - half, frame.CenterY + y * c - half);
  }
}

void LayoutCircle(TCells& cells, const TLayoutFrame& frame, double halfStep) {
  if (halfStep <= 0) return;
  const int perRing = RoundClamped<int>(180.0 / halfStep);
  const double base = frame.Clockwise ? 180.0 : 0.0;
  const double dir = frame.Clockwise ? 1.0 : -1.0;
  const double c = frame.CellSize;
  const double z = ZoomFactor(frame);

  // The angles repeat in every ring: the edges and centres of the sectors once.
  std::vector<double> angle(perRing), cos1(perRing), sin1(perRing), cos2(perRing), sin2(perRing),
      cosMid(perRing), sinMid(perRing);
  double a = halfStep;
  for (int k = 0; k < perRing; ++k, a += 2 * halfStep) {
    angle[k] = a;
    const double mid = base + dir * a;
    cos1[k] = std::cos((mid - halfStep) * DegToRad);
    sin1[k] = std::sin((mid - halfStep) * DegToRad);
    cos2[k] = std::cos((mid + halfStep) * DegToRad);
    sin2[k] = std::sin((mid + halfStep) * DegToRad);
    cosMid[k] = std::cos(mid * DegToRad);
    sinMid[k] = std::sin(mid * DegToRad);
  }

  size_t i = 0;
  for (int ring = 1; ring <= frame.Size; ++ring) {
    const double r1 = (ring + 1.5) * std::numbers::sqrt2 * c;
    const double r2 = (ring + 2.5) * std::numbers::sqrt2 * c;
    for (int k = 0; k < perRing; ++k, ++i) {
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
      const double h = std::sqrt(e * e - ((o - in) / 2) * ((o - in) / 2));
      const double rho = r1 + h / 2;
      cell.LabelPoint = {float(cx + rho * cosMid[k]), float(cy + rho * sinMid[k])};
      cell.ZoomedLabelPoint = {float(cx + rho * z * cosMid[k]), float(cy + rho * z * sinMid[k])};
    }
  }
}

void LayoutPolygon(TCells& cells, const TLayoutFrame& frame, int corners) {
  if (corners <= 0 || cells.empty()) return;
  const double step = 360.0 / corners;
  const double c = frame.CellSize;

  std::vector<double> cosV(corners + 1), sinV(corners + 1);
  for (int k = 0; k <= corners; ++k) {
    const double t = (frame.Clockwise ? 180.0 + k * step : -k * step) * DegToRad;
    cosV[k] = std::cos(t);
    sinV[k] = std::sin(t);
  }

  const TPointD centre{double(frame.CenterX), double(frame.CenterY)};
  cells[0].LabelPoint = ToF(centre);
  cells[0].ZoomedLabelPoint = Zoomed(frame, centre);

  size_t i = 1;
  for (int d = 1; d <= frame.Size; ++d) {
    const double radius = 1.5 * d * c;
    for (int k = 1; k <= corners; ++k) {
      const TPointD from{centre.X + radius * cosV[k - 1], centre.Y + radius * sinV[k - 1]};
      const TPointD to{centre.X + radius * cosV[k], centre.Y + radius * sinV[k]};
      for (int j = 1; j <= d; ++j, ++i) {
        if (i >= cells.size()) return;
        const double f = double(j) / d;
        const TPointD p{from.X + f * (to.X - from.X), from.Y + f * (to.Y - from.Y)};
        cells[i].LabelPoint = ToF(p);
        cells[i].ZoomedLabelPoint = Zoomed(frame, p);
      }
    }
  }
}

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
