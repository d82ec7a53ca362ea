#include "chart/render/Draw.h"

#include <QLineF>
#include <QList>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/render/ThinOutlines.h"

namespace {

// The point of polygon (walked from its last point back) at distance length from its
// last point; the first point when the polygon is shorter. Nothing when every point
// coincides with the last.
std::optional<QPointF> PointBackFromEnd(const QPolygonF& polygon, qreal length) {
  if (polygon.size() < 2) return std::nullopt;
  const QPointF tip = polygon.last();
  for (int i = int(polygon.size()) - 2; i >= 0; --i) {
    const QPointF p = polygon[i];
    if (QLineF(p, tip).length() < length) continue;
    // The segment polygon[i] .. polygon[i + 1] crosses the circle of radius length
    // round the tip: solve |q + s (p - q) - tip| = length for s in [0, 1].
    const QPointF q = polygon[i + 1];
    const QPointF d = p - q;
    const QPointF m = q - tip;
    const qreal A = QPointF::dotProduct(d, d);
    const qreal B = 2 * QPointF::dotProduct(m, d);
    const qreal C = QPointF::dotProduct(m, m) - length * length;
    const qreal disc = std::max<qreal>(0, B * B - 4 * A * C);
    const qreal s = A > 0 ? std::clamp<qreal>((-B + std::sqrt(disc)) / (2 * A), 0, 1) : 1;
    return q + s * d;
  }
  const QPointF first = polygon.first();
  if (first == tip) return std::nullopt;
  return first;
}

QPointF Perpendicular(QPointF unit) { return QPointF(-unit.y(), unit.x()); }

qreal EffectiveWidth(const QPen& pen) { return pen.widthF() > 0 ? pen.widthF() : 1.0; }

// Adds one cap at the end of polygon to outline.
void ApplyCap(QPainterPath& outline, const TArrowCap& cap, const QPen& pen,
              const QPolygonF& polygon) {
  const qreal w = EffectiveWidth(pen);
  const std::optional<QPointF> from = PointBackFromEnd(polygon, cap.Height * w);
  if (!from) return;
  const QPointF tip = polygon.last();
  const QPainterPath head = ArrowHeadPath(cap, w, *from, tip);
  if (head.isEmpty()) return;
  if (cap.Filled) {
    // The line stops under the head's base; what lies between base and tip is cut away
    // so the point stays sharp.
    QLineF axis(*from, tip);
    const QPointF unit = (tip - *from) / axis.length();
    const QPointF across = Perpendicular(unit) * (cap.Width * w / 2 + w);
    const QPointF base = tip - unit * (cap.Height * w);
    const QPointF beyond = tip + unit * w;
    QPainterPath cut;
    cut.moveTo(base + across);
    cut.lineTo(beyond + across);
    cut.lineTo(beyond - across);
    cut.lineTo(base - across);
    cut.closeSubpath();
    outline = outline.subtracted(cut).united(head);
  } else {
    QPainterPathStroker stroker;
    stroker.setWidth(w);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(pen.joinStyle());
    stroker.setMiterLimit(pen.miterLimit());
    outline = outline.united(stroker.createStroke(head));
  }
}

}  // namespace

// ---- Pens -------------------------------------------------------------------------------

QPen ChartPen(TColor color, qreal width) {
  return QPen(QBrush(ToQColor(color)), width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
}

void SetDashPattern(QPen& pen, std::initializer_list<qreal> pattern) {
  if (pattern.size() == 0) {
    pen.setStyle(Qt::SolidLine);
    return;
  }
  pen.setDashPattern(QList<qreal>(pattern));
  pen.setDashOffset(0);
}

void SetLineStyle(QPen& pen, TLineStyle style, TColor color) {
  switch (style) {
    case asDash:
      pen.setWidthF(1);
      pen.setColor(ToQColor(color));
      SetDashPattern(pen, {7, 3});
      break;
    case asLine:
      pen.setWidthF(1);
      pen.setColor(ToQColor(color));
      SetDashPattern(pen, {});
      break;
    case asBoldDash:
      pen.setWidthF(3);
      pen.setColor(ToQColor(WithAlpha(color, 150)));
      SetDashPattern(pen, {5, 2});
      break;
    case asBoldLine:
      pen.setWidthF(3);
      pen.setColor(ToQColor(WithAlpha(color, 150)));
      SetDashPattern(pen, {});
      break;
  }
}

// ---- Arrow caps -------------------------------------------------------------------------

QPainterPath ArrowHeadPath(const TArrowCap& cap, qreal penWidth, QPointF from, QPointF tip) {
  QPainterPath head;
  const QLineF axis(from, tip);
  if (axis.length() <= 0 || !std::isfinite(axis.length())) return head;
  const QPointF unit = (tip - from) / axis.length();
  const QPointF base = tip - unit * (cap.Height * penWidth);
  const QPointF half = Perpendicular(unit) * (cap.Width * penWidth / 2);
  head.moveTo(base + half);
  head.lineTo(tip);
  head.lineTo(base - half);
  if (cap.Filled) head.closeSubpath();
  return head;
}

namespace {

// The outline of a straight solid stroke whose caps are filled heads (or none), built as
// one polygon: the line from its start (or the base of the start head) to the base of
// the end head, and the heads. Path operations would give the same area, but they move
// the long edges of long lines and at some angles drop a piece of them. Nothing when the
// stroke is not such a line or its heads would meet.
std::optional<QPainterPath> StraightFilledOutline(const TChartPen& pen, const QPainterPath& path) {
  if (path.elementCount() != 2 || !path.elementAt(0).isMoveTo() || !path.elementAt(1).isLineTo())
    return std::nullopt;
  if (pen.Pen.style() != Qt::SolidLine || pen.Pen.capStyle() != Qt::FlatCap) return std::nullopt;
  if ((pen.StartCap && !pen.StartCap->Filled) || (pen.EndCap && !pen.EndCap->Filled))
    return std::nullopt;
  const qreal w = EffectiveWidth(pen.Pen);
  const QPointF a = path.elementAt(0);
  const QPointF b = path.elementAt(1);
  const qreal length = QLineF(a, b).length();
  const qreal startDepth = pen.StartCap ? pen.StartCap->Height * w : 0;
  const qreal endDepth = pen.EndCap ? pen.EndCap->Height * w : 0;
  if (!std::isfinite(length) || !(length > startDepth + endDepth)) return std::nullopt;
  for (const auto& cap : {pen.StartCap, pen.EndCap})
    if (cap && !(cap->Width / 2 > 0.5)) return std::nullopt;
  const QPointF u = (b - a) / length;
  const QPointF n = Perpendicular(u);
  const QPointF edge = n * (w / 2);
  QPolygonF outline;
  if (pen.StartCap) {
    const QPointF base = a + u * startDepth;
    const QPointF wing = n * (pen.StartCap->Width * w / 2);
    outline << base - edge << base - wing << a << base + wing << base + edge;
  } else {
    outline << a - edge << a + edge;
  }
  if (pen.EndCap) {
    const QPointF base = b - u * endDepth;
    const QPointF wing = n * (pen.EndCap->Width * w / 2);
    outline << base + edge << base + wing << b << base - wing << base - edge;
  } else {
    outline << b + edge << b - edge;
  }
  QPainterPath result;
  result.setFillRule(Qt::WindingFill);
  result.addPolygon(outline);
  result.closeSubpath();
  return result;
}

}  // namespace

QPainterPath StrokeOutline(const TChartPen& pen, const QPainterPath& path) {
  if (pen.StartCap || pen.EndCap)
    if (std::optional<QPainterPath> outline = StraightFilledOutline(pen, path)) return *outline;
  QPainterPathStroker stroker(pen.Pen);
  stroker.setWidth(EffectiveWidth(pen.Pen));
  QPainterPath outline = stroker.createStroke(path);
  if (!pen.StartCap && !pen.EndCap) return outline;

  const QList<QPolygonF> figures = path.toSubpathPolygons();
  if (figures.isEmpty()) return outline;
  if (pen.StartCap) {
    QPolygonF reversed = figures.first();
    std::reverse(reversed.begin(), reversed.end());
    ApplyCap(outline, *pen.StartCap, pen.Pen, reversed);
  }
  if (pen.EndCap) ApplyCap(outline, *pen.EndCap, pen.Pen, figures.last());
  return outline;
}

void StrokePath(QPainter& painter, const TChartPen& pen, const QPainterPath& path) {
  if (!pen.StartCap && !pen.EndCap) {
    if (!StrokeThinPath(painter, path, pen.Pen)) painter.strokePath(path, pen.Pen);
    return;
  }
  painter.fillPath(StrokeOutline(pen, path), pen.Pen.brush());
}

void DrawLine(QPainter& painter, const TChartPen& pen, QPointF from, QPointF to) {
  QPainterPath path;
  path.moveTo(from);
  path.lineTo(to);
  StrokePath(painter, pen, path);
}

void DrawArc(QPainter& painter, const TChartPen& pen, const QRectF& box, qreal startAngle,
             qreal sweepAngle) {
  StrokePath(painter, pen, ArcPath(box, startAngle, sweepAngle));
}

// ---- Text -------------------------------------------------------------------------------

QStringList TextLines(const QString& text) {
  QStringList lines;
  QString line;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    if (c != u'\r' && c != u'\n') {
      line.append(c);
      continue;
    }
    if (i + 1 < text.size() && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c)
      ++i;
    lines.append(line);
    line.clear();
  }
  if (!line.isEmpty()) lines.append(line);
  return lines;
}

QFont ChartFont(const QString& family, qreal emSize, bool bold) {
  QFont font(family);
  font.setPixelSize(std::max(1, RoundClamped<int>(emSize)));
  font.setBold(bold);
  return font;
}

// ---- Images -----------------------------------------------------------------------------

void DrawImageAt(QPainter& painter, const QImage& image, QPoint topLeft) {
  DrawImageAt(painter, image, topLeft, QSizeF(image.width(), image.height()), 1);
}

qreal DeviceScale(const QPainter& painter) {
  const QTransform world = painter.worldTransform();
  const qreal ratio = painter.device() ? painter.device()->devicePixelRatio() : 1;
  if (world.type() > QTransform::TxScale || world.m11() != world.m22()) return 1;
  const qreal scale = world.m11() * ratio;
  return scale > 0 && std::isfinite(scale) ? scale : 1;
}

void DrawImageAt(QPainter& painter, const QImage& image, QPoint topLeft, QSizeF size,
                 qreal pixelRatio) {
  if (image.isNull()) return;
  const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // The renderer puts whole coordinates on pixel centres; an image's top-left corner
  // belongs on a pixel corner, or every icon would be resampled half a pixel off.
  const QTransform world = painter.worldTransform();
  painter.setWorldTransform(world * QTransform::fromTranslate(-0.5 * pixelRatio, -0.5 * pixelRatio));
  painter.drawImage(QRectF(QPointF(topLeft), size), image, QRectF(image.rect()));
  painter.setWorldTransform(world);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}
