#include "chart/render/Culling.h"

#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QRegion>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "chart/ChartHelpers.h"
#include "chart/render/Blend.h"
#include "chart/render/Walks.h"

namespace {

// Device pixels round the image that still count as painted: antialiasing reaches one
// pixel beyond a shape's edge.
constexpr double kVisibleMargin = 2;
// Where lines and polygons are cut: far enough out that the cut ends, flat pen ends and
// joins all stay off the image.
constexpr double kClipDeviceMargin = 16;
constexpr double kClipWorldMargin = 8;
// Shapes shorter than this many rows are blended by Qt directly: too few spans for its
// threads to start.
constexpr double kThreadedRows = 24;
// No scratch copy of images larger than this (the exported image).
constexpr qint64 kMaxScratchPixels = qint64(4096) * 4096;

const QRectF kEverything(-1e15, -1e15, 2e15, 2e15);

bool PlainTransform(const QTransform& t) {
  return t.type() <= QTransform::TxScale && t.m11() > 0 && t.m22() > 0 &&
         std::isfinite(t.m11()) && std::isfinite(t.m22()) && std::isfinite(t.dx()) &&
         std::isfinite(t.dy());
}

double EffectiveWidth(const QPen& pen) { return pen.widthF() > 0 ? pen.widthF() : 1.0; }

double CapReach(const std::optional<TArrowCap>& cap, double width) {
  return cap ? (std::max(cap->Height, cap->Width / 2) + 1) * width : 0.0;
}

QImage& ScratchImage() {
  thread_local QImage image;
  return image;
}

// A view of the thread's scratch image of width x height: the bands of a frame differ in
// height by a row, and a thread that paints several must not allocate for each.
QImage Scratch(int width, int height) {
  QImage& image = ScratchImage();
  if (image.width() != width || image.height() < height) {
    image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return image;
    image.fill(0);
  }
  return QImage(image.bits(), width, height, image.bytesPerLine(), image.format());
}

// The columns of each device row that the polygons (device coordinates) can touch,
// widened by a few pixels for antialiasing and flattening: rows y0 .. y0 + left.size() - 1.
struct TRowSpans {
  int Y0 = 0;
  std::vector<int> Left;
  std::vector<int> Right;
};

TRowSpans RowSpans(const QList<QPolygonF>& polygons, int width, int height) {
  TRowSpans rows;
  QRectF box;
  for (const QPolygonF& polygon : polygons) box = box.united(polygon.boundingRect());
  const int y0 = std::max(0, TruncClamped<int>(std::clamp(box.top(), -16.0, height + 16.0) + 16) - 16 - 2);
  const int y1 = std::min(height - 1, TruncClamped<int>(std::clamp(box.bottom(), -16.0, height + 16.0) + 16) - 16 + 2);
  if (y1 < y0) return rows;
  rows.Y0 = y0;
  rows.Left.assign(size_t(y1 - y0 + 1), INT_MAX);
  rows.Right.assign(size_t(y1 - y0 + 1), INT_MIN);
  // Clamped to just beyond the image, where huge values would overflow an int; whole
  // pixels by truncation of positive values (floor without a library call).
  const double limit = width + 8.0;
  auto touch = [&](int row, double xa, double xb) {
    const size_t k = size_t(row - y0);
    const double lo = std::clamp(std::min(xa, xb), -8.0, limit);
    const double hi = std::clamp(std::max(xa, xb), -8.0, limit);
    rows.Left[k] = std::min(rows.Left[k], TruncClamped<int>(lo + 16) - 16 - 3);
    rows.Right[k] = std::max(rows.Right[k], TruncClamped<int>(hi + 16) - 16 + 4);
  };
  for (const QPolygonF& polygon : polygons) {
    const qsizetype n = polygon.size();
    for (qsizetype i = 0; i < n; ++i) {
      const QPointF p = polygon[i];
      const QPointF q = polygon[(i + 1) % n];
      const double top = std::min(p.y(), q.y());
      const double bottom = std::max(p.y(), q.y());
      if (!(bottom >= y0 - 1) || !(top <= y1 + 2)) continue;
      const int r0 = std::max(y0, TruncClamped<int>(std::max(top, y0 - 4.0) + 16) - 16 - 1);
      const int r1 = std::min(y1, TruncClamped<int>(std::min(bottom, y1 + 4.0) + 16) - 16 + 1);
      const double dy = q.y() - p.y();
      const double slope = dy != 0 ? (q.x() - p.x()) / dy : 0;
      for (int r = r0; r <= r1; ++r) {
        // The edge within the rows r - 1 .. r + 1.
        const double lo = std::max(top, double(r - 1));
        const double hi = std::min(bottom, double(r + 2));
        if (dy == 0 || hi <= lo) {
          touch(r, p.x(), q.x());
          continue;
        }
        touch(r, p.x() + (lo - p.y()) * slope, p.x() + (hi - p.y()) * slope);
      }
    }
  }
  return rows;
}

// Where Qt's stroker of thin lines starts the dash pattern of a segment (device
// coordinates): it cuts the segment to a pixel beyond the device's edges, takes the ends
// in 1/64 pixel, and counts the pattern from the cut start along the major axis, one
// step a pixel. Empty when nothing is left of the segment or it has no length there.
struct TThinDashStart {
  int Major = 0;         // the cut start's major coordinate, in 1/64 pixel
  bool YMajor = false;   // steeper than 45 degrees
  bool Forward = false;  // the major coordinate grows from the start
};

std::optional<TThinDashStart> ThinDashStart(QPointF from, QPointF to, QSize device) {
  double x1 = from.x(), y1 = from.y(), x2 = to.x(), y2 = to.y();
  if (!CutToDeviceRoughly(x1, y1, x2, y2, device.width(), device.height())) return std::nullopt;
  // A segment that misses the device can be left far off (or not a number): it draws
  // nothing.
  for (double v : {x1, y1, x2, y2})
    if (!(std::abs(v) < 1 << 24)) return std::nullopt;
  const int fx1 = FixedTruncated(x1), fy1 = FixedTruncated(y1), fx2 = FixedTruncated(x2),
            fy2 = FixedTruncated(y2);
  TThinDashStart start;
  start.YMajor = std::abs(fx2 - fx1) < std::abs(fy2 - fy1);
  if (!start.YMajor && fx1 == fx2) return std::nullopt;
  start.Major = start.YMajor ? fy1 : fx1;
  start.Forward = start.YMajor ? fy1 <= fy2 : fx1 <= fx2;
  return start;
}

// The dash offset that makes a thin dashed segment in a band's painter dash as a painter
// of the whole frame dashes it: the band's device cuts the segment elsewhere, and the
// pattern would start afresh there. The pen's own offset where nothing is cut otherwise.
std::optional<double> BandDashOffset(const TRenderContext& context, const QPen& pen, QPointF from,
                                     QPointF to) {
  const QPaintDevice* device = context.Graphics->device();
  const QSize frame(context.DeviceWidth(), context.DeviceHeight());
  const QSize band(device->width(), device->height());
  if (context.BandTop == 0 && band == frame) return std::nullopt;
  const QTransform own = context.Graphics->combinedTransform();
  const QTransform whole = FrameTransform(context);
  const auto inFrame = ThinDashStart(whole.map(from), whole.map(to), frame);
  const auto inBand = ThinDashStart(own.map(from), own.map(to), band);
  if (!inFrame || !inBand || inFrame->YMajor != inBand->YMajor ||
      inFrame->Forward != inBand->Forward)
    return std::nullopt;
  const qint64 bandMajor = inBand->Major + (inBand->YMajor ? qint64(context.BandTop) * 64 : 0);
  const qint64 skipped = inFrame->Forward ? bandMajor - inFrame->Major : inFrame->Major - bandMajor;
  if (skipped == 0) return std::nullopt;
  // Whole 64ths, so that the stroker's own conversion of the offset is exact.
  return double(qint64(pen.dashOffset() * 64) + skipped) / 64;
}

}  // namespace

uint PremultipliedInk(const QColor& colour) {
  if (colour.rgba64().isOpaque()) return colour.rgba();
  thread_local QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
  // By all 16 bits of each channel: Qt premultiplies those before it rounds to 8.
  thread_local quint64 lastColour = 0;
  thread_local uint lastInk = 0;
  thread_local bool known = false;
  if (known && quint64(colour.rgba64()) == lastColour) return lastInk;
  pixel.fill(0);
  {
    QPainter painter(&pixel);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(0, 0, 1, 1), colour);
  }
  lastColour = quint64(colour.rgba64());
  lastInk = reinterpret_cast<const uint*>(pixel.constScanLine(0))[0];
  known = true;
  return lastInk;
}

TRenderCulling& RenderCulling() {
  static TRenderCulling culling;
  return culling;
}

QTransform FrameTransform(const TRenderContext& context) {
  return context.Graphics->worldTransform() * QTransform::fromTranslate(0, context.BandTop);
}

QRectF FrameWorld(const TRenderContext& context) {
  return FrameTransform(context).inverted().mapRect(
      QRectF(0, 0, context.DeviceWidth(), context.DeviceHeight()));
}

void SetUpCulling(TRenderContext& context) {
  if (!context.Graphics) {
    context.Visible = kEverything;
    context.ClipArea = kEverything;
    return;
  }
  const QPaintDevice* target = context.Graphics->device();
  SetUpCulling(context, QRectF(0, 0, target->width(), target->height()));
}

void SetUpCulling(TRenderContext& context, const QRectF& rows) {
  context.Visible = kEverything;
  context.ClipArea = kEverything;
  if (!context.Graphics) return;
  const QTransform world = context.Graphics->worldTransform();
  if (!PlainTransform(world)) return;
  // Shapes are skipped by the painter's own rows (a band's), but cut where a painter of
  // the whole frame cuts them, so that a band draws the same edges.
  const QRectF frame(0, 0, context.DeviceWidth(), context.DeviceHeight());
  if (RenderCulling().Skip)
    context.Visible = world.inverted().mapRect(
        rows.adjusted(-kVisibleMargin, -kVisibleMargin, kVisibleMargin, kVisibleMargin));
  if (RenderCulling().Clip)
    context.ClipArea =
        FrameTransform(context)
            .inverted()
            .mapRect(frame.adjusted(-kClipDeviceMargin, -kClipDeviceMargin, kClipDeviceMargin,
                                    kClipDeviceMargin))
            .adjusted(-kClipWorldMargin, -kClipWorldMargin, kClipWorldMargin, kClipWorldMargin);
}

bool MayShow(const TRenderContext& context, const QRectF& box) {
  const QRectF& v = context.Visible;
  // Comparisons that hold for empty boxes (points, axis-parallel lines) and fail for NaN.
  return box.right() >= v.left() && box.left() <= v.right() && box.bottom() >= v.top() &&
         box.top() <= v.bottom();
}

bool MayShow(const TRenderContext& context, QPointF p, double reach) {
  return MayShow(context, QRectF(p.x() - reach, p.y() - reach, 2 * reach, 2 * reach));
}

bool MayShowRing(const TRenderContext& context, QPointF centre, double inner, double outer) {
  const QRectF& v = context.Visible;
  const double nx = std::clamp(centre.x(), v.left(), v.right());
  const double ny = std::clamp(centre.y(), v.top(), v.bottom());
  const double nearest = std::hypot(nx - centre.x(), ny - centre.y());
  const double fx = std::max(std::abs(v.left() - centre.x()), std::abs(v.right() - centre.x()));
  const double fy = std::max(std::abs(v.top() - centre.y()), std::abs(v.bottom() - centre.y()));
  const double farthest = std::hypot(fx, fy);
  // NaN radii fail both and draw as before.
  return !(nearest > outer) && !(farthest < inner);
}

double TextReach(const QString& text, double emSize) {
  int lines = 1;
  for (const QChar c : text)
    if (c == u'\n' || c == u'\r') ++lines;
  return emSize * (0.5 * double(text.size()) + 0.625 * lines + 1);
}

bool ClipSegmentParameters(QPointF a, QPointF b, const QRectF& box, double& t0, double& t1) {
  const double dx = b.x() - a.x();
  const double dy = b.y() - a.y();
  t0 = 0;
  t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                       box.bottom() - a.y()};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
  }
  return t0 <= t1;
}

QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& box) {
  QPolygonF out = polygon;
  if (!out.isEmpty() && out.first() == out.last()) out.removeLast();
  // One pass per side of the box: keep what lies on the inner side of the line.
  for (int side = 0; side < 4 && !out.isEmpty(); ++side) {
    auto inside = [&](QPointF p) {
      switch (side) {
        case 0: return p.x() >= box.left();
        case 1: return p.x() <= box.right();
        case 2: return p.y() >= box.top();
        default: return p.y() <= box.bottom();
      }
    };
    auto cross = [&](QPointF p, QPointF q) {
      double t = 0;
      switch (side) {
        case 0: t = (box.left() - p.x()) / (q.x() - p.x()); break;
        case 1: t = (box.right() - p.x()) / (q.x() - p.x()); break;
        case 2: t = (box.top() - p.y()) / (q.y() - p.y()); break;
        default: t = (box.bottom() - p.y()) / (q.y() - p.y()); break;
      }
      QPointF r = p + t * (q - p);
      // Exactly on the side, whatever the rounding.
      if (side < 2) r.setX(side == 0 ? box.left() : box.right());
      else r.setY(side == 2 ? box.top() : box.bottom());
      return r;
    };
    const QPolygonF in = out;
    out.clear();
    for (qsizetype i = 0; i < in.size(); ++i) {
      const QPointF p = in[i];
      const QPointF q = in[(i + 1) % in.size()];
      const bool pin = inside(p);
      const bool qin = inside(q);
      if (pin) out << p;
      if (pin != qin) out << cross(p, q);
    }
  }
  return out;
}

void StrokeDashedPath(TRenderContext& context, const QPainterPath& path, const QPen& pen) {
  QPainter& painter = *context.Graphics;
  QImage* const image = context.Bitmap;
  const QRect frame(0, 0, context.DeviceWidth(), context.DeviceHeight());
  const bool band = image && painter.device() == image &&
                    (context.BandTop != 0 || image->size() != frame.size());
  if (!band || pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen || path.isEmpty() ||
      image->format() != QImage::Format_ARGB32_Premultiplied || image->width() != frame.width() ||
      image->devicePixelRatio() != 1 || painter.hasClipping() ||
      painter.deviceTransform() != painter.worldTransform() || !painter.worldTransform().isAffine()) {
    painter.strokePath(path, pen);
    return;
  }
  const QTransform whole = FrameTransform(context);
  // The pixels the stroke can touch: the path widened by its pen, joins and antialiasing.
  const double scale = std::max(std::hypot(whole.m11(), whole.m12()), std::hypot(whole.m21(), whole.m22()));
  const double reach =
      (pen.isCosmetic() ? std::max(1.0, pen.widthF()) : EffectiveWidth(pen) * scale) *
          std::max(1.0, pen.miterLimit()) + 4;
  const QRectF box = whole.mapRect(path.controlPointRect()).adjusted(-reach, -reach, reach, reach);
  constexpr double kFar = 1 << 24;
  if (!(box.left() > -kFar && box.top() > -kFar && box.right() < kFar && box.bottom() < kFar)) {
    painter.strokePath(path, pen);
    return;
  }
  const QRect device = box.toAlignedRect() & frame;
  const QRect rows = device & QRect(0, context.BandTop, image->width(), image->height());
  if (rows.isEmpty()) return;
  QImage scratch;
  if (qint64(device.width()) * device.height() <= kMaxScratchPixels)
    scratch = QImage(device.size(), QImage::Format_ARGB32_Premultiplied);
  if (scratch.isNull()) {
    painter.strokePath(path, pen);
    return;
  }
  // Only the band's rows of the device are written, read or painted.
  const size_t bytes = size_t(device.width()) * 4;
  for (int y = rows.top(); y <= rows.bottom(); ++y)
    std::memcpy(scratch.scanLine(y - device.top()),
                image->constScanLine(y - context.BandTop) + size_t(device.left()) * 4, bytes);
  {
    QPainter frameLike(&scratch);
    frameLike.setRenderHints(painter.renderHints());
    frameLike.setCompositionMode(painter.compositionMode());
    frameLike.setOpacity(painter.opacity());
    if (rows != device) {
      // A clip of one rectangle sends Qt's thin-line stroker to a quicker blend that rounds
      // otherwise than the frame's painter: a pixel outside the rows, set here and never
      // copied out, keeps it on the frame's.
      const int spare = rows.top() > device.top() ? 0 : device.height() - 1;
      reinterpret_cast<uint*>(scratch.scanLine(spare))[0] = 0;
      QRegion clip(QRect(0, rows.top() - device.top(), device.width(), rows.height()));
      clip += QRect(0, spare, 1, 1);
      frameLike.setClipRegion(clip);
    }
    frameLike.setWorldTransform(whole * QTransform::fromTranslate(-device.left(), -device.top()));
    frameLike.strokePath(path, pen);
  }
  for (int y = rows.top(); y <= rows.bottom(); ++y)
    std::memcpy(image->scanLine(y - context.BandTop) + size_t(device.left()) * 4,
                scratch.constScanLine(y - device.top()), bytes);
}

void DrawLineCulled(TRenderContext& context, const TChartPen& pen, QPointF from, QPointF to) {
  const double w = EffectiveWidth(pen.Pen);
  const double startReach = CapReach(pen.StartCap, w);
  const double endReach = CapReach(pen.EndCap, w);
  const double reach = std::max({w, startReach, endReach});
  const QRectF box =
      QRectF(from, to).normalized().adjusted(-reach, -reach, reach, reach);
  if (!MayShow(context, box)) return;

  TChartPen cut = pen;
  QPointF a = from, b = to;
  const bool cosmetic = !pen.StartCap && !pen.EndCap &&
                        w * context.Graphics->worldTransform().m11() <= 1;
  if (cosmetic && cut.Pen.style() != Qt::SolidLine) {
    if (const auto offset = BandDashOffset(context, cut.Pen, from, to))
      cut.Pen.setDashOffset(*offset);
  }
  if (RenderCulling().Clip && !cosmetic) {
    // A cap is dropped only when its whole head lies beyond the clip area.
    const QRectF area =
        context.ClipArea.adjusted(-std::max(startReach, endReach), -std::max(startReach, endReach),
                                  std::max(startReach, endReach), std::max(startReach, endReach));
    double t0 = 0, t1 = 1;
    if (!ClipSegmentParameters(from, to, area, t0, t1)) return;
    const QPointF d = to - from;
    if (t0 > 0) {
      a = from + t0 * d;
      cut.StartCap.reset();
      if (cut.Pen.style() == Qt::CustomDashLine)
        cut.Pen.setDashOffset(cut.Pen.dashOffset() + t0 * QLineF(from, to).length() / w);
    }
    if (t1 < 1) {
      b = from + t1 * d;
      cut.EndCap.reset();
    }
  }

  QPainterPath path;
  path.moveTo(a);
  path.lineTo(b);
  const QColor colour = cut.Pen.color();
  if (cut.Pen.brush().style() != Qt::SolidPattern || colour.alpha() == 255) {
    StrokePath(*context.Graphics, cut, path);
    return;
  }
  // The box the stroke covers: the segment widened by its half width and its heads.
  const double e =
      std::max({w / 2, CapReach(cut.StartCap, w), CapReach(cut.EndCap, w)}) + 1;
  QLineF line(a, b);
  QPointF unit = line.length() > 0 ? (b - a) / line.length() : QPointF(1, 0);
  const QPointF across(-unit.y() * e, unit.x() * e);
  unit *= e;
  QPainterPath reachPath;
  reachPath.addPolygon(QPolygonF({a - unit + across, b + unit + across, b + unit - across,
                                  a - unit - across}));
  reachPath.closeSubpath();
  PaintTranslucent(context, reachPath, colour, [&](QPainter& painter, const QColor& ink) {
    TChartPen inked = cut;
    inked.Pen.setColor(ink);
    StrokePath(painter, inked, path);
  });
}

void FillPolygonCulled(TRenderContext& context, const QPolygonF& polygon, const QBrush& brush) {
  if (polygon.size() < 3 || !MayShow(context, polygon.boundingRect())) return;
  const QPolygonF shape = RenderCulling().Clip ? ClipPolygon(polygon, context.ClipArea) : polygon;
  if (shape.size() < 3) return;
  context.Path = QPainterPath();
  context.Path.setFillRule(Qt::OddEvenFill);
  context.Path.moveTo(shape.first());
  for (qsizetype k = 1; k < shape.size(); ++k) context.Path.lineTo(shape[k]);
  context.Path.closeSubpath();
  context.Graphics->fillPath(context.Path, brush);
}

namespace {

// On a thread of Qt's global pool the raster engine blends its spans itself, in one pass:
// nothing is handed off for the scratch image to save. A thread stays in or out of the
// pool for its whole life.
bool BlendsOwnSpans() {
  thread_local const bool own = QThreadPool::globalInstance()->contains(QThread::currentThread());
  return own;
}

}  // namespace

void PaintTranslucent(TRenderContext& context, const QPainterPath& reach, const QColor& colour,
                      const std::function<void(QPainter&, const QColor&)>& paint) {
  QPainter& target = *context.Graphics;
  if (BlendsOwnSpans()) {
    paint(target, colour);
    return;
  }
  QImage* image = context.Bitmap;
  const int alpha = colour.alpha();
  const bool own = RenderCulling().Translucent && image && target.device() == image &&
                   image->format() == QImage::Format_ARGB32_Premultiplied &&
                   qint64(image->width()) * image->height() <= kMaxScratchPixels &&
                   alpha > 0 && alpha < 255 &&
                   target.compositionMode() == QPainter::CompositionMode_SourceOver &&
                   !target.hasClipping() && target.opacity() == 1.0 &&
                   target.worldTransform().isAffine();
  if (!own) {
    paint(target, colour);
    return;
  }
  const QTransform world = target.worldTransform();
  const QList<QPolygonF> polygons = reach.toFillPolygons(world);
  QRectF box;
  for (const QPolygonF& polygon : polygons) box = box.united(polygon.boundingRect());
  if (box.height() < kThreadedRows) {
    paint(target, colour);
    return;
  }
  const int width = image->width();
  const int height = image->height();
  QImage scratch = Scratch(width, height);
  if (scratch.isNull()) {
    paint(target, colour);
    return;
  }

  // The coverage of each pixel, as opaque white over transparent black: the raster engine
  // rasterises the shape the same whatever its colour, and opaque spans it writes itself
  // (translucent ones it hands to its threads).
  {
    QPainter painter(&scratch);
    painter.setRenderHints(target.renderHints());
    painter.setWorldTransform(world);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    paint(painter, QColor(255, 255, 255, 255));
  }
  const uint ink = PremultipliedInk(colour);

  const TRowSpans rows = RowSpans(polygons, width, height);
  uchar* const sourceBits = scratch.bits();
  uchar* const destBits = image->bits();
  const qsizetype sourceStride = scratch.bytesPerLine();
  const qsizetype destStride = image->bytesPerLine();
  for (size_t k = 0; k < rows.Left.size(); ++k) {
    const int left = std::max(0, rows.Left[k]);
    const int right = std::min(width - 1, rows.Right[k]);
    if (right < left) continue;
    const int y = rows.Y0 + int(k);
    auto* source = reinterpret_cast<uint*>(sourceBits + y * sourceStride);
    auto* dest = reinterpret_cast<uint*>(destBits + y * destStride);
    // The rows lie far apart in memory: ask for the ones a few rows on in good time.
    if (k + 8 < rows.Left.size()) {
      const int ahead = std::clamp(rows.Left[k + 8], 0, width - 1);
      __builtin_prefetch(destBits + (y + 8) * destStride + ahead * 4, 1);
      __builtin_prefetch(sourceBits + (y + 8) * sourceStride + ahead * 4, 1);
    }
    // What the raster engine does to a span of this coverage in source-over mode.
    for (int x = left; x <= right; ++x) {
      const uint coverage = source[x] >> 24;
      if (coverage == 0) continue;
      source[x] = 0;
      const uint s = coverage == 255 ? ink : ByteMul(ink, coverage);
      dest[x] = s + ByteMul(dest[x], 255 - (s >> 24));
    }
  }
}

bool TranslucentScratchClean() {
  const QImage& image = ScratchImage();
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const uint*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (line[x] != 0) return false;
  }
  return true;
}
