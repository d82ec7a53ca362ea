// The user's drawings: lines, arrows, triangles, squares, ellipses and label callouts,
// with the handles of the selected ones and each label's own hit-test outline.
#include <QPainter>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "chart/render/Culling.h"
#include "chart/render/Draw.h"
#include "chart/render/TextOutlines.h"
#include "chart/render/DrawObjects.h"
#include "chart/render/Painters.h"
#include "chart/render/RingGeometry.h"

namespace {

// Used only for the corners of the triangle and the square, which Turned takes in radians.
constexpr double kPi = 3.14159265358979323846;
// Measuring and filling a label share this size; if they differed, the callout would no longer fit
// its text.
constexpr double kLabelEmSize = 14;

// P1 turned about P2 by alpha radians, counter-clockwise on the screen.
QPointF Turned(QPointF p1, QPointF p2, double alpha) {
  // Screen y grows downwards, hence the sign of the sines: a point 10 to the right of p2, turned
  // by kPi / 2, lands 10 above it.
  const double c = std::cos(alpha);
  const double s = std::sin(alpha);
  const double dx = p1.x() - p2.x();
  const double dy = p1.y() - p2.y();
  return QPointF(p2.x() + c * dx + s * dy, p2.y() - s * dx + c * dy);
}

// Leaves its brush and one-unit pen in the context whether or not the square is drawn, so what
// follows does not depend on culling. Callers needing their own pen must set it again.
void DrawHandle(TRenderContext& context, QPointF p, TColor fill) {
  const TColor contrast = ContrastColor(context.Chart.FBackgroundColor);
  if (!MayShow(context, p, 5)) {
    SetBrush(context, fill);
    SetPen(context, contrast, 1);
    return;
  }
  QPainterPath box;
  box.addRect(QRectF(p.x() - 3, p.y() - 3, 6, 6));
  SetBrush(context, fill);
  context.Graphics->fillPath(box, context.Brush);
  SetPen(context, contrast, 1);
  context.Graphics->strokePath(box, context.Pen);
}

QPointF Rounded(QPointF p) { return QPointF(std::nearbyint(p.x()), std::nearbyint(p.y())); }

// Strokes with whatever pen the context holds, so the caller sets that first. The path stays in
// the context even when it is culled.
void StrokeClosed(TRenderContext& context, std::initializer_list<QPointF> points) {
  context.Path = QPainterPath();
  context.Path.setFillRule(Qt::OddEvenFill);
  bool first = true;
  for (const QPointF& p : points) {
    if (first) context.Path.moveTo(p);
    else context.Path.lineTo(p);
    first = false;
  }
  context.Path.closeSubpath();
  // The bounding box covers the bare geometry while the stroke spreads to both sides of it, so the
  // box grows by the pen width before the culling test.
  const double w = context.Pen.widthF();
  if (MayShow(context, context.Path.boundingRect().adjusted(-w, -w, w, w)))
    context.Graphics->strokePath(context.Path, context.Pen);
}

// Builds the callout twice from one measured width: at 100 percent for painting, and at the
// current zoom for hit-testing. The second is written back even when the label is culled, so its
// outline follows every change of zoom.
void DrawLabel(TRenderContext& context, size_t index, const TLabelObject& label, QPointF p1,
               const QPen& drawingPen) {
  const TGannChart& chart = context.Chart;
  QPainter& g = *context.Graphics;
  context.Text = label.Text;
  const double measured = MeasureLabelText(label.Text, context.FontFamily);
  BuildLabelCallout(context, context.Path, label.From, measured, 100);
  SetBrush(context, chart.FBackgroundColor);
  // The callout's box starts 8 below the anchor and is 22 high, so its middle is at 8 + 11 = 19.
  const QPointF textOrigin(p1.x(), p1.y() + 19);
  const double reach = TextReach(label.Text, kLabelEmSize);
  // The callout has a fixed height, so a text of several lines can stick out of it; the text's own
  // reach is added lest such a label be culled while part of it still shows.
  const QRectF box = context.Path.boundingRect().adjusted(-3, -3, 3, 3).united(
      QRectF(textOrigin.x() - reach, textOrigin.y() - reach, 2 * reach, 2 * reach));
  if (MayShow(context, box)) {
    g.fillPath(context.Path, context.Brush);
    g.strokePath(context.Path, drawingPen);

    context.Path = QPainterPath();
    SetBrush(context, ContrastColor(chart.FBackgroundColor));
    FillCentredText(g, context.Brush, label.Text, context.FontFamily, kLabelEmSize, false,
                    textOrigin, context.Visible);
  } else {
    SetBrush(context, ContrastColor(chart.FBackgroundColor));
  }

  if (label.Selected) DrawHandle(context, p1, chart.FBackgroundColor);
  // The outline hit-testing reads.
  QPainterPath outline;
  // Goes to a local path because it is at another scale than context.Path. It also moves the
  // context's X1 and Y1 to the zoomed anchor.
  BuildLabelCallout(context, outline, label.From, measured, context.Zoom);
  context.WriteBack(
      [index](TGannChart& chart) -> QPainterPath& {
        return static_cast<TLabelObject&>(*chart.FDrawings[index]).Path;
      },
      std::move(outline));
}

}  // namespace

// Passes the same size and flag as the fill in DrawLabel, so the measured width is that of the
// text as painted.
double MeasureLabelText(const QString& text, const QString& family) {
  return MeasureCentredText(text, family, kLabelEmSize, false).width();
}

void BuildLabelCallout(TRenderContext& context, QPainterPath& path, TPoint from, double textWidth,
                       int scale) {
  const double s = scale / 100.0;
  // The product is taken in 64 bits: 30000000 at 400 percent is 12000000000, beyond 32 bits.
  // Dividing as a double keeps the fraction.
  context.X1 = context.CenterX() - double(int64_t(from.X) * scale) / 100;
  context.Y1 = context.CenterY() - double(int64_t(from.Y) * scale) / 100;
  double w = textWidth;
  // Only the parity test rounds: 41.3 rounds to the odd 41 and becomes 42.3, while 40.2 stays.
  // This comes before scaling, so the drawn and the zoomed callout keep the same proportions.
  if (RoundClamped<int64_t>(w) % 2 != 0) w += 1;
  w *= s;
  const double left = context.X1 - w / 2 - 4 * s;
  const double top = context.Y1 + 8 * s;
  const double width = w + 8 * s;
  const double height = 22 * s;
  path = QPainterPath();
  path.setFillRule(Qt::OddEvenFill);
  // Runs clockwise on the screen from the top left corner. With w = 40 at 100 percent, left is X1
  // - 24, width is 48 and the pointer's tip falls at X1, Y1 - 2.
  path.moveTo(left, top);
  path.lineTo(left + width / 2 - 5 * s, top);
  path.lineTo(left + width / 2, top - 10 * s);
  path.lineTo(left + width / 2 + 5 * s, top);
  path.lineTo(left + width, top);
  path.lineTo(left + width, top + height);
  path.lineTo(left, top + height);
  path.closeSubpath();
}

// Paints in list order, so later drawings cover earlier ones. Each shape is picked by its dynamic
// type, and an entry matching no branch paints nothing.
void DrawObjects(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  QPainter& g = *context.Graphics;
  const double cx = context.CenterX();
  const double cy = context.CenterY();
  const TColor background = chart.FBackgroundColor;
  const TColor marker = chart.FMarkerColor;
  const QPen drawingPen = ChartPen(WithAlpha(ContrastColor(background), 150), 3);

  for (size_t k = 0; k < chart.FDrawings.size(); ++k) {
    const TSegment* d = chart.FDrawings[k].get();
    // In reals: a point near the 32-bit limits is far off-screen, not wrapped round.
    const QPointF p1(cx - d->From.X, cy - d->From.Y);
    const QPointF p2(cx - d->To.X, cy - d->To.Y);
    // Set anew for each drawing, since the handles of the one before leave a thinner pen behind.
    context.Pen = drawingPen;
    // Called after the shape is stroked, so that the handles lie on top of it.
    auto endHandles = [&] {
      if (!d->Selected) return;
      DrawHandle(context, p1, background);
      DrawHandle(context, p2, background);
    };

    if (auto* label = dynamic_cast<const TLabelObject*>(d)) {
      DrawLabel(context, k, *label, p1, drawingPen);
    } else if (dynamic_cast<const TLineObject*>(d)) {
      DrawLineCulled(context, context.Pen, p1, p2);
      endHandles();
    } else if (dynamic_cast<const TArrowObject*>(d)) {
      // The caps go on a copy; on context.Pen they would stay for later strokes.
      TChartPen pen(drawingPen);
      pen.EndCap = OpenArrowCap;
      DrawLineCulled(context, pen, p1, p2);
      endHandles();
    } else if (dynamic_cast<const TDoubleArrowObject*>(d)) {
      TChartPen pen(drawingPen);
      pen.StartCap = OpenArrowCap;
      pen.EndCap = OpenArrowCap;
      DrawLineCulled(context, pen, p1, p2);
      endHandles();
    } else if (dynamic_cast<const TTriangleObject*>(d)) {
      // The first point is a corner and the second the centre; turning the corner by 120 and 240
      // degrees gives an equilateral triangle.
      const QPointF v1 = Turned(p1, p2, 2 * kPi / 3);
      const QPointF v2 = Turned(p1, p2, 4 * kPi / 3);
      StrokeClosed(context, {p1, v1, v2});
      endHandles();
      if (d->Selected) {
        // Corners that are computed rather than stored get the marker colour, which tells them
        // from the two end handles.
        DrawHandle(context, Rounded(v1), marker);
        DrawHandle(context, Rounded(v2), marker);
      }
    } else if (dynamic_cast<const TRectangleObject*>(d)) {
      // Again the second point is the centre: a corner 10 to its right gives others 10 above, 10
      // to the left and 10 below, which makes a square standing on its tip.
      const QPointF v1 = Turned(p1, p2, kPi / 2);
      const QPointF v2 = Turned(p1, p2, kPi);
      const QPointF v3 = Turned(p1, p2, 3 * kPi / 2);
      StrokeClosed(context, {p1, v1, v2, v3});
      endHandles();
      if (d->Selected) {
        DrawHandle(context, Rounded(v1), marker);
        DrawHandle(context, Rounded(v2), marker);
        DrawHandle(context, Rounded(v3), marker);
      }
    } else if (dynamic_cast<const TEllipseObject*>(d)) {
      // A box dragged up or left from its first corner is the same box.
      context.Path = QPainterPath();
      context.Path.addEllipse(QRectF(p1, p2).normalized());
      if (MayShow(context, QRectF(p1, p2).normalized().adjusted(-3, -3, 3, 3)))
        g.strokePath(context.Path, context.Pen);
      if (d->Selected) {
        // The handles sit at the middles of the box's sides, not at its corners. Half the extent
        // is rounded before it is added, so whole coordinates stay whole: from 0 to 5 the half 2.5
        // becomes 2 in the default rounding mode.
        const double mx = p1.x() + std::nearbyint((p2.x() - p1.x()) / 2);
        const double my = p2.y() - std::nearbyint((p2.y() - p1.y()) / 2);
        DrawHandle(context, QPointF(mx, p1.y()), background);
        DrawHandle(context, QPointF(mx, p2.y()), background);
        DrawHandle(context, QPointF(p1.x(), my), background);
        DrawHandle(context, QPointF(p2.x(), my), background);
      }
    }
  }
  // Also reached with no drawings at all, so the painter that follows finds the same pen either
  // way.
  context.Pen = ChartPen(WithAlpha(ContrastColor(background), 150), 1);
}
