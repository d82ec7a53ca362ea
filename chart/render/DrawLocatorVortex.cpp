// The last two instruments of the figures pass: the locator's balloons and the vortex's
// golden spirals with their axes.
#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "chart/render/Culling.h"
#include "chart/render/Draw.h"
#include "chart/render/Figures.h"
#include "chart/render/Painters.h"
#include "chart/render/RingGeometry.h"
#include "resources/Icons.h"

namespace {

// Paints two capsule shapes on opposite sides of the chart centre, and spiral arms with eight rays
// around a chosen cell. DrawLocator first works out how far the rings and cosmogram reach, stores
// that in context.RingOffset, and then calls DrawBalloon twice. DrawVortex finds its cell by date,
// time or price, takes the cell's middle in both world and zoomed coordinates, and strokes the
// arms that VortexArmPath has already cut to the visible area. Both write their grab points back
// to the chart, and both reuse the context's pen and path, so each stroke depends on the SetPen
// just before it.
constexpr double kPi = std::numbers::pi;
double Radians(double degrees) { return degrees * kPi / 180.0; }

void DrawBalloon(TRenderContext& context, TColor color, const char* image, double d,
                 TPoint TGannChart::*handle, double E, double Cm) {
  const TGannChart& chart = context.Chart;
  QPainter& g = *context.Graphics;
  const double cx = context.CenterX();
  const double cy = context.CenterY();
  // Kept for the whole function: it turns the balloon here and the axis line at the end, both laid
  // out along +x from the centre.
  context.Matrix = RotationAbout(QPointF(cx, cy), d);

  TPathBuilder balloon;
  balloon.Reset();
  // Two straight sides 27 either side of the axis and a half circle about the point at distance E.
  // The figure is left unclosed, so the outline has no edge across the chart centre.
  balloon.AddLine(QPointF(cx, cy - 27), QPointF(std::nearbyint(cx + E), cy - 27));
  balloon.AddArc(QRectF(cx + E - 27, cy - 27, 54, 54), 270, 180);
  balloon.AddLine(QPointF(std::nearbyint(cx + E), cy + 27), QPointF(cx, cy + 27));
  balloon.Transform(context.Matrix);
  context.Path = balloon.Path();
  SetBrush(context, WithAlpha(color, 50));
  const bool shows = MayShow(context, context.Path.boundingRect().adjusted(-3, -3, 3, 3));
  // A long translucent shape: blended by our own loop, not by Qt's threads.
  if (shows) {
    const QPainterPath& shape = context.Path;
    PaintTranslucent(context, shape, context.Brush.color(),
                     [&](QPainter& p, const QColor& ink) { p.fillPath(shape, ink); });
  }
  SetPen(context, WithAlpha(color, 150), 3);

  const QPointF D = PointAt(context, E, d);
  QPainterPath disc;
  disc.addEllipse(QRectF(D.x() - 27, D.y() - 27, 54, 54));
  SetBrush(context, MixColors(color, chart.FBackgroundColor));
  // The disc has the radius of the rounded end, 27, and the margin of 30 leaves 3 around it. It is
  // filled between the balloon's fill and outline, so the outline stays on top.
  const bool discShows = MayShow(context, D, 30);
  if (discShows) g.fillPath(disc, context.Brush);
  if (shows) {
    const QPainterPath& outline = context.Path;
    // The shape handed over is the area of the stroke, not the balloon's interior, since that is
    // what the painter lambda covers.
    PaintTranslucent(context, QPainterPathStroker(context.Pen).createStroke(outline),
                     context.Pen.color(), [&](QPainter& p, const QColor& ink) {
                       QPen pen = context.Pen;
                       pen.setColor(ink);
                       p.strokePath(outline, pen);
                     });
  }

  if (discShows) {
    const QImage icon = LoadIcon(QString::fromLatin1(image), context.PixelRatio);
    DrawImageAt(g, icon, QPoint(RoundToInt(D.x()) - 17, RoundToInt(D.y()) - 17),
                icon.deviceIndependentSize(), context.PixelRatio);
  }
  context.WriteBack(handle, ZoomedPointAt(context, E, d));

  context.Path = QPainterPath();
  context.Path.moveTo(cx, cy);
  // Ends at the near edge of the disc: E is Radius + RingOffset + 65.5 + Cm, and 65.5 - 27 = 38.5.
  // This relies on DrawLocator having set RingOffset before the call.
  context.Path.lineTo(cx + context.Radius + context.RingOffset + 38.5 + Cm, cy);
  context.Path = context.Matrix.map(context.Path);
  SetPen(context, color, 1);
  g.strokePath(context.Path, context.Pen);
}

// The part of the segment a..b inside box, if any.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& box) {
  double t0 = 0, t1 = 1;
  if (!ClipSegmentParameters(a, b, box, t0, t1)) return false;
  // Both ends are computed from the original start, so it is saved before a is overwritten. For x
  // from 0 to 10 and a box from 2 to 6, the parameters 0.2 and 0.6 give 2 and 6.
  const QPointF start = a;
  const QPointF delta = b - a;
  a = start + t0 * delta;
  b = start + t1 * delta;
  return true;
}

}  // namespace

// Builds the arm by adding up steps whose length grows by the golden ratio each quarter turn: with
// radius 10 the first step is 10 and the one at theta = pi / 2 is about 16.18. The bear arm winds
// the opposite way, and reflected negates each step, giving the arm mirrored through the centre.
// Points outside clip are left out, and a zero or non-finite first step yields an empty path.
QPainterPath VortexArmPath(QPointF centre, double turn, double radius, int size, bool bear,
                           bool reflected, const QRectF& clip) {
  QPainterPath path;
  const double phi = (std::sqrt(5.0) + 1) / 2;
  const double sign = reflected ? -1 : 1;
  auto stepAt = [&](double theta) {
    const double r = sign * radius * std::pow(phi, 2 * theta / kPi);
    if (bear) {
      const double w = theta - turn;
      return QPointF(-r * std::cos(w), r * std::sin(w));
    }
    const double w = turn + theta;
    return QPointF(-r * std::sin(w), r * std::cos(w));
  };
  const QPointF s0 = stepAt(0);
  const QPointF s1 = stepAt(0.05);
  // A zero first step, as from a radius of 0, would make the division for z below meaningless.
  if (!std::isfinite(s0.x()) || !std::isfinite(s0.y()) || s0 == QPointF()) return path;

  // Each step is the last one turned by 0.05 rad and grown by a constant factor, so the
  // arm's points lie on a logarithmic spiral about a pole whose distance from them only
  // grows, and each step subtends 0.05 rad at the pole. Once a point is so far from the
  // pole that a step can no longer reach the disc about the pole that holds the clip
  // box, nothing further is visible.
  using C = std::complex<double>;
  const C z = C(s1.x(), s1.y()) / C(s0.x(), s0.y());
  // The steps form a geometric series with ratio z, so point n is pole + s0 * z^n / (z - 1); n = 0
  // has to give centre, which fixes the pole.
  const C pole = C(centre.x(), centre.y()) - C(s0.x(), s0.y()) / (z - 1.0);
  double reach = 0;
  for (const QPointF corner : {clip.topLeft(), clip.topRight(), clip.bottomLeft(), clip.bottomRight()})
    reach = std::max(reach, std::abs(C(corner.x(), corner.y()) - pole));
  // A chord seen under 0.05 rad dips toward the pole by at most a factor cos(0.05); 0.06 and the 1
  // percent add slack. A reach of 1000 gives about 1011.8.
  const double escape = reach * 1.01 / std::cos(0.06);

  QPointF a = centre;
  bool open = false;  // the path's last point is a
  // The angle is in radians, so a size of 9 allows 18 rad, nearly three turns, unless the escape
  // test ends the arm sooner.
  for (double theta = 0; theta <= 2.0 * size; theta += 0.05) {
    if (std::abs(C(a.x(), a.y()) - pole) > escape) break;
    const QPointF next = a + stepAt(theta);
    if (!std::isfinite(next.x()) || !std::isfinite(next.y())) break;
    QPointF from = a, to = next;
    if (ClipSegment(from, to, clip)) {
      // A new subpath starts only where the arm enters the box; otherwise the line continues and
      // keeps its joins. A segment cut at its far end clears open, so the next visible one starts
      // afresh.
      if (!open || from != a) path.moveTo(from);
      path.lineTo(to);
      open = to == next;
    } else {
      open = false;
    }
    a = next;
  }
  return path;
}

void DrawLocator(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  // Stacks the widths in use: both rings with their secondary scales give 32.5 + 30 + 30 = 92.5,
  // and the cosmogram makes it 108.75. With the cosmogram alone it is -32.5 + 16.25 = -16.25.
  double ro = 0;
  if (chart.FShowProtractor) ro += chart.FShowSecondaryProtractor ? 30 : 0;
  if (chart.FShowChronometer)
    ro = (chart.FShowProtractor ? 32.5 : 0) + ro + (chart.FShowSecondaryChronometer ? 30 : 0);
  if (chart.CosmogramVisible())
    ro = (!chart.FShowProtractor && !chart.FShowChronometer ? -32.5 : 0) + ro + 16.25;
  // Stored before the visibility test, so the offset is updated even when the locator is hidden.
  context.RingOffset = ro;
  if (!chart.FShowLocator) return;

  const int lanes = (chart.RadixVisible() ? chart.FRadix.LevelCount : 0) +
                    (chart.TransitVisible() ? chart.FTransit.LevelCount : 0);
  // Each visible cosmogram level adds a lane: three lanes give 16.25 * 3 + 19.5 = 68.25.
  const double Cm = chart.CosmogramVisible() ? 16.25 * lanes + 19.5 : 0;
  const double E = context.Radius + ro + 65.5 + Cm;
  DrawBalloon(context, chart.FHighColor, "Bull", chart.FLocatorAngle, &TGannChart::FLocator1Handle,
              E, Cm);
  DrawBalloon(context, chart.FLowColor, "Bear", chart.FLocatorAngle + 180.0,
              &TGannChart::FLocator2Handle, E, Cm);
}

void DrawVortex(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  if (!chart.FShowLayout || !chart.FShowVortex) return;
  const TCell* cell = nullptr;
  switch (chart.FDataType) {
    case asDate: cell = chart.FindCellByDate(chart.FVortexDate); break;
    case asTime: cell = chart.FindCellByTime(chart.FVortexTime); break;
    default: cell = chart.FindCellByPrice(chart.FVortexPrice); break;
  }
  // Without cells the vortex has no centre.
  if (!cell) return;

  const double z = context.Zoom / 100.0;
  const int cx = context.CenterX();
  const int cy = context.CenterY();
  QPointF C;
  TPoint start;
  switch (chart.FView) {
    case asCircleOf12:
    case asCircleOf24:
    case asCircleOf36: {
      auto distance = [](TPointF p, TPointF q) { return std::hypot(double(p.X) - q.X, double(p.Y) - q.Y); };
      const auto& k = cell->Corners;
      const double a = distance(k[1], k[0]);
      const double b = distance(k[3], k[1]);
      const double c = distance(k[2], k[0]);
      // Height of a trapezoid with legs a and parallel sides b and c: for 5, 16 and 10 it is
      // sqrt(25 - 9) = 4. The max keeps rounding from putting a negative number under the root.
      const double h = std::sqrt(std::max(0.0, a * a - (b - c) / 2 * ((b - c) / 2)));
      const double rho =
          std::nearbyint(std::numbers::sqrt2 * (cell->Ring + 1.5) * chart.FCellSize) + h / 2;
      const double tau = chart.FClockwise ? 180 + cell->Angle : -cell->Angle;
      C = PointAt(context, rho, tau);
      // Zoom scales the distance from the chart centre, not the centre itself, so z is applied
      // before cx and cy are added.
      start = TPoint{RoundToInt(std::cos(Radians(tau)) * rho * z) + cx,
                     RoundToInt(std::sin(Radians(tau)) * rho * z) + cy};
      break;
    }
    case asSquareOf4:
    case asSquareOf9:
    case asPermanentSquare: {
      const TRectF& r = cell->Rect;
      C = QPointF(r.X + r.Width / 2.0, r.Y + r.Height / 2.0);
      const TRectF& zr = cell->ZoomedRect;
      start = TPoint{RoundToInt(zr.X + zr.Width / 2.0), RoundToInt(zr.Y + zr.Height / 2.0)};
      break;
    }
    default:
      C = QPointF(cell->LabelPoint.X, cell->LabelPoint.Y);
      start = TPoint{RoundToInt(cell->ZoomedLabelPoint.X), RoundToInt(cell->ZoomedLabelPoint.Y)};
      break;
  }

  QPainter& g = *context.Graphics;
  const double turn = Radians(chart.FVortexAngle + 180.0);
  // The world area the image shows, with room for the pen: the arms are cut to it.
  const QRectF clip = FrameWorld(context).adjusted(-8, -8, 8, 8);
  const double radius = double(chart.FVortexRadius);
  auto drawTrend = [&](TColor color, bool bear) {
    SetPen(context, WithAlpha(color, 150), 3);
    // Each trend is a pair of arms, the second being the first mirrored through C.
    for (const bool reflected : {false, true}) {
      context.Path = VortexArmPath(C, turn, radius, chart.FSize, bear, reflected, clip);
      g.strokePath(context.Path, context.Pen);
    }
  };
  if (chart.FVortexTrend == asBullTrend || chart.FVortexTrend == asBoth)
    drawTrend(chart.FVortexBullTrendColor, false);
  if (chart.FVortexTrend == asBearTrend || chart.FVortexTrend == asBoth)
    drawTrend(chart.FVortexBearTrendColor, true);

  SetPen(context, WithAlpha(chart.FVortexAxesColor, 150), 3);
  context.WriteBack(&TGannChart::FVortexStart, start);
  const double R2 = 2 * context.Radius;
  const QPointF from(std::nearbyint(C.x()), std::nearbyint(C.y()));
  // 360 comes last because it switches the pen to the marker colour; any ray after it would take
  // that colour too.
  for (const int v : {45, 135, 225, 315, 90, 180, 270, 360}) {
    const double t = chart.FVortexAngle + 180.0 + v;
    const double ct = std::cos(Radians(t));
    const double st = std::sin(Radians(t));
    if (v == 360) {
      // The end handle is the tip of this ray in zoomed pixels: with a vortex angle of 0, a Radius
      // of 400 and a zoom of 150 it lies 800 * 1.5 = 1200 to the left of start.
      context.WriteBack(&TGannChart::FVortexEnd,
                        TPoint{RoundToInt(ct * R2 * z) + start.X, RoundToInt(st * R2 * z) + start.Y});
      SetPen(context, WithAlpha(chart.FMarkerColor, 150), 3);
    }
    DrawLineCulled(context, context.Pen, from,
                   QPointF(std::nearbyint(C.x() + R2 * ct), std::nearbyint(C.y() + R2 * st)));
  }
}
