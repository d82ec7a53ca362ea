#include "chart/render/ThinOutlines.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QTransform>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <utility>

#include "chart/render/Blend.h"
#include "chart/render/Walks.h"

namespace {

struct TLines {
  uint* Bits = nullptr;
  qsizetype PixelsPerLine = 0;
  int Width = 0;
  int Height = 0;
  uint Ink = 0;       // premultiplied, as a solid fill of the pen's colour leaves it
  uint Opacity = 256;  // the pen's width in device pixels, in 256ths

  // The stroker's rough cut of a line to the device and a pixel round it. False when the
  // line lies wholly outside.
  bool Clip(double& x1, double& y1, double& x2, double& y2) const {
    return CutToDeviceRoughly(x1, y1, x2, y2, Width, Height);
  }

  // Source-over of ink at coverage, as the stroker's span of one pixel is blended.
  static void Blend(uint& pixel, uint ink) { pixel = ink + ByteMul(pixel, 255 - (ink >> 24)); }
  // The ink at a pixel's coverage: the stroker scales coverage by the opacity first.
  uint At(uint coverage) const { return ByteMul(Ink, coverage * Opacity >> 8); }

  // One run of pixels along the line at offset step apart, in one column or row across
  // it: the first at coverage first, the last (when last > 0) at coverage last, all
  // between fully. Cut to along [0, limit) here rather than pixel by pixel.
  void Run(uint* line, qsizetype step, int a, int as, int limit, uint coverage,
           uint startShare, uint endShare) {
    if (coverage == 0) return;
    const uint whole = At(coverage);
    if (a >= 0 && a < limit) Blend(line[a * step], At(coverage * startShare >> 6));
    const int from = std::max(a + 1, 0);
    const int to = std::min(as, limit);
    for (int k = from; k < to; ++k) Blend(line[k * step], whole);
    if (endShare && as > a && as >= 0 && as < limit)
      Blend(line[as * step], At(coverage * endShare >> 6));
  }

  // The shares (in 64ths) of the first and the last pixel along a line from a1 to a2
  // (26.6): one share alone when both ends lie in one pixel.
  static std::pair<uint, uint> EndShares(int a1, int a2) {
    if (a1 >> 6 == a2 >> 6) return {uint(a2 - a1), 0};
    return {uint(64 - (a1 & 63)), uint(a2 & 63)};
  }

  // One pixel of a sloped line at coverage, if it lies on the device.
  void Pixel(int x, int y, uint coverage) {
    if (x < 0 || x >= Width || y < 0 || y >= Height || coverage == 0) return;
    Blend(Bits[qsizetype(y) * PixelsPerLine + x], At(coverage));
  }

  // 16.16 quotient, widened where the shift would overflow.
  static int FixedDiv(int x, int y) {
    if (std::abs(x) > 0x7fff) return int((int64_t(x) << 16) / y);
    return (x << 16) / y;
  }

  // One antialiased line of any slope, without caps: the stroker's walk along the longer
  // axis in 16.16 steps, each step over the two pixels across the line that its position,
  // half a pixel back, falls between; the first and last cut by their 26.6 fractions.
  void SlopedLine(double rx1, double ry1, double rx2, double ry2) {
    if (!Clip(rx1, ry1, rx2, ry2)) return;
    int x1 = FixedTruncated(rx1), y1 = FixedTruncated(ry1), x2 = FixedTruncated(rx2),
        y2 = FixedTruncated(ry2);
    const bool vertical = std::abs(x2 - x1) < std::abs(y2 - y1);
    if (!vertical && x2 == x1) return;
    // Along the line: a; across it: b.
    int a1 = vertical ? y1 : x1, a2 = vertical ? y2 : x2;
    int b1 = vertical ? x1 : y1, b2 = vertical ? x2 : y2;
    const int inc = FixedDiv(b2 - b1, a2 - a1);
    if (a1 > a2) {
      std::swap(a1, a2);
      std::swap(b1, b2);
    }
    int b = (b1 - 32) * 1024;
    b -= (((a1 & 63) - 32) * inc) >> 6;
    int a = a1 >> 6;
    const int as = a2 >> 6;
    const auto [startShare, endShare] = EndShares(a1, a2);
    auto step = [&](uint share, bool whole) {
      const uint alpha = uint(b >> 8) & 0xFFu;
      const uint near = whole ? 255 - alpha : (255 - alpha) * share >> 6;
      const uint far = whole ? alpha : alpha * share >> 6;
      if (vertical) {
        Pixel(b >> 16, a, near);
        Pixel((b >> 16) + 1, a, far);
      } else {
        Pixel(a, b >> 16, near);
        Pixel(a, (b >> 16) + 1, far);
      }
    };
    step(startShare, false);
    b += inc;
    ++a;
    for (; a < as; ++a, b += inc) step(0, true);
    if (endShare) step(endShare, false);
  }

  // A cubic from p[3] back to p[0] (device pixels), halved until each piece lies within a
  // quarter of its span's Manhattan length of its chord, six times at most, each piece
  // drawn as a line: the stroker's subdivision, first half first.
  void Cubic(QPointF* p, int level) {
    if (level) {
      const double dx = p[3].x() - p[0].x();
      const double dy = p[3].y() - p[0].y();
      const double length = 0.25 * (std::abs(dx) + std::abs(dy));
      if (std::abs(dx * (p[0].y() - p[2].y()) - dy * (p[0].x() - p[2].x())) >= length ||
          std::abs(dx * (p[0].y() - p[1].y()) - dy * (p[0].x() - p[1].x())) >= length) {
        Split(p);
        Cubic(p + 3, level - 1);
        Cubic(p, level - 1);
        return;
      }
    }
    SlopedLine(p[3].x(), p[3].y(), p[0].x(), p[0].y());
  }

  // The halves of the cubic p[3] .. p[0] as p[6] .. p[3] and p[3] .. p[0], in the
  // stroker's order of sums.
  static void Split(QPointF* p) {
    auto axis = [](double* v) {  // v[k] is the coordinate of p[k]
      v[6] = v[3];
      double c = v[1], d = v[2];
      double a = (v[0] + c) * 0.5, b = (v[3] + d) * 0.5;
      v[1] = a;
      v[5] = b;
      c = (c + d) * 0.5;
      v[2] = a = (a + c) * 0.5;
      v[4] = b = (b + c) * 0.5;
      v[3] = (a + b) * 0.5;
    };
    double xs[7], ys[7];
    for (int k = 0; k < 7; ++k) {
      xs[k] = p[k].x();
      ys[k] = p[k].y();
    }
    axis(xs);
    axis(ys);
    for (int k = 0; k < 7; ++k) p[k] = QPointF(xs[k], ys[k]);
  }

  // One antialiased line that is horizontal (y1 == y2) or vertical (x1 == x2): the
  // stroker's walk with no slope. The line spreads over the two pixels its 16.16 position,
  // half a pixel back, falls between; its ends are cut by the 26.6 fractions.
  void Line(double rx1, double ry1, double rx2, double ry2) {
    if (!Clip(rx1, ry1, rx2, ry2)) return;
    const int x1 = FixedTruncated(rx1), y1 = FixedTruncated(ry1), x2 = FixedTruncated(rx2),
              y2 = FixedTruncated(ry2);
    const bool vertical = std::abs(x2 - x1) < std::abs(y2 - y1);
    if (!vertical && x2 == x1) return;
    // Along the line: a1..a2; across it: b.
    int a1 = vertical ? y1 : x1, a2 = vertical ? y2 : x2;
    const int b = vertical ? x1 : y1;
    if (a1 > a2) std::swap(a1, a2);
    const int across = (b - 32) * 1024;
    const int row = across >> 16;
    const uint alpha = uint(across >> 8) & 0xFFu;
    const int a = a1 >> 6;
    const int as = a2 >> 6;
    const auto [startShare, endShare] = EndShares(a1, a2);
    // The coverage a middle pixel gets, scaled as the end pixels' by 64 / 64.
    const int acrossLimit = vertical ? Width : Height;
    const int alongLimit = vertical ? Height : Width;
    for (const auto& [r, coverage] : {std::pair{row, 255 - alpha}, std::pair{row + 1, alpha}}) {
      if (r < 0 || r >= acrossLimit) continue;
      if (vertical)
        Run(Bits + r, PixelsPerLine, a, as, alongLimit, coverage, startShare, endShare);
      else
        Run(Bits + qsizetype(r) * PixelsPerLine, 1, a, as, alongLimit, coverage, startShare,
            endShare);
    }
  }
};

std::atomic<bool> gThinPathStrokes{true};

// The walk of pen's lines on the painter's image, mapped as the raster engine maps them,
// where Qt would draw them with its cosmetic stroker in the way the walk follows; nothing
// otherwise.
struct TThinPainter {
  TLines Lines;
  QTransform Transform;
};

std::optional<TThinPainter> ThinPainter(QPainter& painter, const QPen& pen) {
  const std::optional<TWalkablePainter> walkable = WalkablePainter(painter);
  if (!walkable) return std::nullopt;
  const std::optional<unsigned> weight = ThinWalkablePen(pen, walkable->Scale());
  if (!weight) return std::nullopt;

  TThinPainter thin;
  thin.Transform = walkable->Device;
  TLines& lines = thin.Lines;
  QImage& image = *walkable->Image;
  lines.Ink = PremultipliedInk(pen.color());
  lines.Opacity = *weight;
  lines.Bits = reinterpret_cast<uint*>(image.bits());
  lines.PixelsPerLine = image.bytesPerLine() / 4;
  lines.Width = image.width();
  lines.Height = image.height();
  return thin;
}

}  // namespace

bool StrokeThinRect(QPainter& painter, const QRectF& rect, const QPen& pen) {
  std::optional<TThinPainter> thin = ThinPainter(painter, pen);
  if (!thin) return false;
  if (!(rect.width() > 0) || !(rect.height() > 0) || !std::isfinite(rect.left()) ||
      !std::isfinite(rect.top()) || !std::isfinite(rect.right()) || !std::isfinite(rect.bottom()))
    return false;
  TLines& lines = thin->Lines;
  if (lines.Ink == 0) return true;
  const QTransform& t = thin->Transform;

  // The corners as the rectangle's path has them, mapped as the engine maps them.
  const double right = rect.x() + rect.width();
  const double bottom = rect.y() + rect.height();
  const QPointF tl = t.map(QPointF(rect.x(), rect.y()));
  const QPointF tr = t.map(QPointF(right, rect.y()));
  const QPointF br = t.map(QPointF(right, bottom));
  const QPointF bl = t.map(QPointF(rect.x(), bottom));
  // The cut's arithmetic needs finite ends; a rectangle mapped beyond them is Qt's.
  for (const QPointF& p : {tl, br})
    if (!std::isfinite(p.x()) || !std::isfinite(p.y())) return false;
  lines.Line(tl.x(), tl.y(), tr.x(), tr.y());
  lines.Line(tr.x(), tr.y(), br.x(), br.y());
  lines.Line(br.x(), br.y(), bl.x(), bl.y());
  lines.Line(bl.x(), bl.y(), tl.x(), tl.y());
  return true;
}

void SetThinPathStrokes(bool on) { gThinPathStrokes = on; }

bool ThinPathStrokes() { return gThinPathStrokes.load(std::memory_order_relaxed); }

bool StrokeThinPath(QPainter& painter, const QPainterPath& path, const QPen& pen) {
  if (!ThinPathStrokes()) return false;
  std::optional<TThinPainter> thin = ThinPainter(painter, pen);
  if (!thin || path.isEmpty()) return false;
  const QTransform& t = thin->Transform;
  // A path that is not finite, or lies far beyond the device, is left to Qt.
  const QRectF box = t.mapRect(path.controlPointRect());
  constexpr double limit = 1 << 20;
  if (!(box.left() > -limit && box.top() > -limit && box.right() < limit && box.bottom() < limit))
    return false;
  TLines& lines = thin->Lines;
  if (lines.Ink == 0) return true;

  QPointF last;
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p = t.map(QPointF(e.x, e.y));
    if (e.isMoveTo()) {
      last = p;
    } else if (e.isLineTo()) {
      lines.SlopedLine(last.x(), last.y(), p.x(), p.y());
      last = p;
    } else if (e.isCurveTo()) {
      if (i + 2 >= path.elementCount()) return true;
      const QPointF end = t.map(QPointF(path.elementAt(i + 2)));
      // Room for the halves of six levels, the curve's end first.
      QPointF points[3 * 6 + 4] = {end, t.map(QPointF(path.elementAt(i + 1))), p, last};
      lines.Cubic(points, 6);
      last = end;
      i += 2;
    }
  }
  return true;
}
