#include "chart/render/RectStroke.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace {

// Room round the rectangle in a recording, device pixels: the pen is at most one wide.
constexpr int kMargin = 3;
// Keys kept per thread; a frame of square cells uses one per sub-pixel position, a few
// at the zooms of whole quarters, a few hundred at others.
constexpr size_t kMaxKeys = 1024;

struct TKey {
  QRgb Colour;
  double PenWidth;
  int Join, Cap, Hints;
  double ScaleX, ScaleY;
  // The rectangle's device corners less the whole pixel of its top left corner.
  double Left, Top, Right, Bottom;
  auto Tie() const {
    return std::tie(Colour, PenWidth, Join, Cap, Hints, ScaleX, ScaleY, Left, Top, Right, Bottom);
  }
  bool operator<(const TKey& other) const { return Tie() < other.Tie(); }
};

// One pixel of a stroke: blended with Colour[0], then Colour[1] when Blends is 2, each
// the pen colour already scaled by the coverage of that pass.
struct TBlend {
  int X, Y;
  int Blends;
  std::array<QRgb, 2> Colour;
};

// Not replayable when the stroke did more to some pixel than one or two source-over
// blends, or reached the scratch's border: such a stroke is left to Qt.
struct TRecording {
  bool Replayable = false;
  std::vector<TBlend> Pixels;
};

// x * a / 255 per channel, rounded as the raster engine rounds its source-over blends.
uint8_t ChannelMul(uint x, uint a) {
  const uint t = x * a;
  return uint8_t((t + (t >> 8) + 0x80) >> 8);
}

QRgb Scaled(QRgb colour, uint a) {
  return QRgb(ChannelMul(colour & 0xFF, a)) | QRgb(ChannelMul((colour >> 8) & 0xFF, a)) << 8 |
         QRgb(ChannelMul((colour >> 16) & 0xFF, a)) << 16 | QRgb(ChannelMul(colour >> 24, a)) << 24;
}

// source over dest, the four channels of dest scaled in two 16-bit lanes each.
inline QRgb Over(QRgb source, QRgb dest) {
  constexpr quint64 kLanes = 0x00FF00FF00FF00FFull;
  const quint64 inverse = 255 - (source >> 24);
  quint64 t = ((quint64(dest) | (quint64(dest) << 24)) & kLanes) * inverse;
  t = ((t + ((t >> 8) & kLanes) + 0x0080008000800080ull) >> 8) & kLanes;
  return source + (QRgb(t) | QRgb(t >> 24));
}

uint8_t OverChannel(QRgb source, int channel, uint level) {
  return uint8_t(((source >> (8 * channel)) & 0xFF) + ChannelMul(level, 255 - (source >> 24)));
}

using TLevels = std::array<std::array<uint8_t, 256>, 4>;

bool Matches(const TLevels& levels, std::initializer_list<QRgb> blends, int firstLevel,
             int lastLevel, int step) {
  for (int c = 0; c < 4; ++c)
    for (int level = firstLevel; level <= lastLevel; level += step) {
      uint v = uint(level);
      for (QRgb b : blends) v = OverChannel(b, c, v);
      if (v != levels[size_t(c)][size_t(level)]) return false;
    }
  return true;
}

// The blends that turn every level as the stroke did, if one or two do.
std::optional<TBlend> BlendsFor(const TLevels& levels, QRgb premultiplied) {
  const QRgb onZero = QRgb(levels[0][0]) | QRgb(levels[1][0]) << 8 | QRgb(levels[2][0]) << 16 |
                      QRgb(levels[3][0]) << 24;
  // One blend leaves its source on a zero pixel.
  if (Matches(levels, {onZero}, 0, 255, 1)) return TBlend{0, 0, 1, {onZero, 0}};
  std::array<QRgb, 256> scaled;
  for (uint a = 0; a < 256; ++a) scaled[a] = Scaled(premultiplied, a);
  for (uint a = 1; a < 256; ++a)
    for (uint b = 1; b < 256; ++b)
      if (Over(scaled[b], scaled[a]) == onZero &&
          Matches(levels, {scaled[a], scaled[b]}, 0, 255, 1))
        return TBlend{0, 0, 2, {scaled[a], scaled[b]}};
  return std::nullopt;
}

// A point under a scale and translation, computed as QTransform maps it.
QPointF Mapped(const QTransform& t, QPointF p) {
  return QPointF(t.m11() * p.x() + t.dx(), t.m22() * p.y() + t.dy());
}

QPainterPath RectPath(const QRectF& rect) {
  QPainterPath path;
  path.addRect(rect);
  return path;
}

// Strokes rect onto images of every uniform level, the recording's pixel (0, 0) at the
// device pixel (originX - kMargin, originY - kMargin).
TRecording Record(const QPainter& painter, const QPen& pen, const QRectF& rect,
                  const QTransform& device, int originX, int originY, int width, int height) {
  const QTransform shifted(device.m11(), 0, 0, device.m22(), device.dx() - (originX - kMargin),
                           device.dy() - (originY - kMargin));
  // The scratch must see the corners moved by whole pixels exactly, as every rectangle
  // with the same key lies: else Qt could round them otherwise.
  for (const QPointF corner : {rect.topLeft(), rect.bottomRight()}) {
    const QPointF there = Mapped(shifted, corner);
    const QPointF here = Mapped(device, corner);
    if (there.x() != here.x() - (originX - kMargin) || there.y() != here.y() - (originY - kMargin))
      return {};
  }
  const QPainterPath path = RectPath(rect);
  QImage scratch(width, height, QImage::Format_ARGB32_Premultiplied);
  auto strokeOn = [&](int level) {
    scratch.fill(qRgba(level, level, level, level));
    QPainter p(&scratch);
    p.setRenderHints(painter.renderHints());
    p.setWorldTransform(shifted);
    p.strokePath(path, pen);
  };
  auto pixel = [&](int x, int y) {
    return reinterpret_cast<const QRgb*>(scratch.constScanLine(y))[x];
  };
  // The pixels the stroke changes on black, grey or white; every other one must keep
  // its level on every background.
  std::vector<bool> isTouched(size_t(width) * size_t(height), false);
  for (int level : {0, 128, 255}) {
    strokeOn(level);
    const QRgb fill = qRgba(level, level, level, level);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (pixel(x, y) != fill) isTouched[size_t(y) * size_t(width) + size_t(x)] = true;
  }
  std::vector<QPoint> touched;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (isTouched[size_t(y) * size_t(width) + size_t(x)]) touched.emplace_back(x, y);
  // A stroke that reaches the scratch's border may have been cut by it.
  for (QPoint p : touched)
    if (p.x() == 0 || p.y() == 0 || p.x() == width - 1 || p.y() == height - 1) return {};
  std::vector<TLevels> levels(touched.size());
  for (int level = 0; level < 256; ++level) {
    strokeOn(level);
    const QRgb fill = qRgba(level, level, level, level);
    for (int y = 0; y < height; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
      for (int x = 0; x < width; ++x)
        if (line[x] != fill && !isTouched[size_t(y) * size_t(width) + size_t(x)]) return {};
    }
    for (size_t i = 0; i < touched.size(); ++i) {
      const QRgb v = pixel(touched[i].x(), touched[i].y());
      for (int c = 0; c < 4; ++c) levels[i][size_t(c)][size_t(level)] = uint8_t(v >> (8 * c));
    }
  }
  const QRgb premultiplied = qPremultiply(pen.color().rgba());
  TRecording recording;
  for (size_t i = 0; i < touched.size(); ++i) {
    std::optional<TBlend> blend = BlendsFor(levels[i], premultiplied);
    if (!blend) return {};
    blend->X = touched[i].x() - kMargin;
    blend->Y = touched[i].y() - kMargin;
    recording.Pixels.push_back(*blend);
  }
  recording.Replayable = true;
  return recording;
}

struct TSlot {
  int Strokes = 0;
  std::shared_ptr<const TRecording> Recording;
};

using TCache = std::map<TKey, TSlot>;

TCache& Cache() {
  thread_local TCache cache;
  return cache;
}

}  // namespace

bool& RectStrokeReplay() {
  static bool replay = true;
  return replay;
}

int& RectStrokesBeforeRecording() {
  static int strokes = 300;
  return strokes;
}

bool StrokeRect(QPainter& painter, const QPen& pen, const QRectF& rect) {
  auto byQt = [&] {
    painter.strokePath(RectPath(rect), pen);
    return false;
  };
  const QTransform device = painter.deviceTransform();
  QPaintDevice* target = painter.device();
  if (!RectStrokeReplay() || !target || target->devType() != QInternal::Image ||
      !painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster ||
      painter.hasClipping() || painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
      painter.opacity() != 1.0 || !painter.testRenderHint(QPainter::Antialiasing) ||
      pen.style() != Qt::SolidLine || pen.brush().style() != Qt::SolidPattern ||
      !pen.brush().transform().isIdentity() || device.type() > QTransform::TxScale ||
      !(device.m11() > 0) || !(device.m22() > 0) || !(pen.widthF() > 0) ||
      pen.widthF() * std::max(device.m11(), device.m22()) > 1 || pen.isCosmetic())
    return byQt();
  auto* image = static_cast<QImage*>(target);
  if (image->format() != QImage::Format_ARGB32_Premultiplied || image->devicePixelRatio() != 1)
    return byQt();

  const QPointF topLeft = Mapped(device, rect.topLeft());
  const QPointF bottomRight = Mapped(device, rect.bottomRight());
  const double left = topLeft.x(), top = topLeft.y();
  const double right = bottomRight.x(), bottom = bottomRight.y();
  if (!(left >= kMargin && top >= kMargin && right <= image->width() - kMargin - 1 &&
        bottom <= image->height() - kMargin - 1 && right >= left && bottom >= top))
    return byQt();
  const int originX = int(std::floor(left));
  const int originY = int(std::floor(top));
  const TKey key{pen.color().rgba(), pen.widthF(), int(pen.joinStyle()), int(pen.capStyle()),
                 int(painter.renderHints()), device.m11(), device.m22(), left - originX,
                 top - originY, right - originX, bottom - originY};
  TCache& cache = Cache();
  if (cache.size() >= kMaxKeys) cache.clear();
  TSlot& slot = cache[key];
  if (!slot.Recording) {
    if (++slot.Strokes < RectStrokesBeforeRecording()) return byQt();
    const int width = int(std::ceil(key.Right)) + 2 * kMargin + 1;
    const int height = int(std::ceil(key.Bottom)) + 2 * kMargin + 1;
    slot.Recording = std::make_shared<const TRecording>(
        Record(painter, pen, rect, device, originX, originY, width, height));
  }
  // Written straight into the image the painter paints into, which has drawn all before.
  uchar* bits = const_cast<uchar*>(image->constBits());
  const qsizetype stride = image->bytesPerLine();
  if (!slot.Recording->Replayable) return byQt();
  for (const TBlend& pixel : slot.Recording->Pixels) {
    auto* p = reinterpret_cast<QRgb*>(bits + (originY + pixel.Y) * stride) + originX + pixel.X;
    QRgb v = Over(pixel.Colour[0], *p);
    if (pixel.Blends == 2) v = Over(pixel.Colour[1], v);
    *p = v;
  }
  return true;
}
