#include "chart/render/ThinOutlines.h"

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRectF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/render/Blend.h"

namespace {

// 26.6 fixed point, truncated towards zero as the stroker converts.
int Fixed(double x) { return int(x * 64.); }

struct TLines {
  uint* Bits = nullptr;
  qsizetype PixelsPerLine = 0;
  int Width = 0;
  int Height = 0;
  uint Ink = 0;       // premultiplied, as a solid fill of the pen's colour leaves it
  uint Opacity = 256;  // the pen's width in device pixels, in 256ths

  // The stroker's rough cut of a line to the device and a pixel round it, for the axis-
  // aligned lines it can meet here. False when the line lies wholly outside.
  bool Clip(double& x1, double& y1, double& x2, double& y2) const {
    return ClipAxis(x1, x2, -1, Width + 1) && ClipAxis(y1, y2, -1, Height + 1);
  }
  static bool ClipAxis(double& a1, double& a2, double low, double high) {
    if (a1 < low) {
      if (a2 <= low) return false;
      a1 = low;
    } else if (a1 > high) {
      if (a2 >= high) return false;
      a1 = high;
    }
    if (a2 < low) a2 = low;
    else if (a2 > high) a2 = high;
    return true;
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

  // One antialiased line that is horizontal (y1 == y2) or vertical (x1 == x2): the
  // stroker's walk with no slope. The line spreads over the two pixels its 16.16 position,
  // half a pixel back, falls between; its ends are cut by the 26.6 fractions.
  void Line(double rx1, double ry1, double rx2, double ry2) {
    if (!Clip(rx1, ry1, rx2, ry2)) return;
    const int x1 = Fixed(rx1), y1 = Fixed(ry1), x2 = Fixed(rx2), y2 = Fixed(ry2);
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
    uint startShare, endShare;
    if (a == as) {
      startShare = uint(a2 - a1);
      endShare = 0;
    } else {
      startShare = uint(64 - (a1 & 63));
      endShare = uint(a2 & 63);
    }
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

}  // namespace

bool StrokeThinRect(QPainter& painter, const QRectF& rect, const QPen& pen) {
  QPaintDevice* device = painter.device();
  if (!device || device->devType() != QInternal::Image) return false;
  auto* image = static_cast<QImage*>(device);
  if (image->format() != QImage::Format_ARGB32_Premultiplied || painter.hasClipping() ||
      !painter.testRenderHint(QPainter::Antialiasing) ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
      painter.opacity() != 1.0)
    return false;
  // The painter's whole transform, the device's pixel ratio included, as its engine has it.
  const QTransform t = painter.combinedTransform();
  if (t.type() > QTransform::TxScale || !(t.m11() > 0) || t.m11() != t.m22() ||
      !std::isfinite(t.m11()) || !std::isfinite(t.dx()) || !std::isfinite(t.dy()))
    return false;
  if (pen.style() != Qt::SolidLine || pen.capStyle() != Qt::FlatCap || pen.isCosmetic() ||
      pen.brush().style() != Qt::SolidPattern || !pen.brush().transform().isIdentity())
    return false;
  const double width = pen.widthF();
  const double scale = t.m11();
  if (!(width > 0) || !(width * scale <= 1)) return false;
  if (!(rect.width() > 0) || !(rect.height() > 0) || !std::isfinite(rect.left()) ||
      !std::isfinite(rect.top()) || !std::isfinite(rect.right()) || !std::isfinite(rect.bottom()))
    return false;

  TLines lines;
  lines.Ink = PremultipliedInk(pen.color());
  lines.Opacity = uint(std::clamp(int(256 * width * scale), 0, 256));
  if (lines.Ink == 0) return true;
  lines.Bits = reinterpret_cast<uint*>(image->bits());
  lines.PixelsPerLine = image->bytesPerLine() / 4;
  lines.Width = image->width();
  lines.Height = image->height();

  // The corners as the rectangle's path has them, mapped as the engine maps them.
  const double right = rect.x() + rect.width();
  const double bottom = rect.y() + rect.height();
  const QPointF tl = t.map(QPointF(rect.x(), rect.y()));
  const QPointF tr = t.map(QPointF(right, rect.y()));
  const QPointF br = t.map(QPointF(right, bottom));
  const QPointF bl = t.map(QPointF(rect.x(), bottom));
  lines.Line(tl.x(), tl.y(), tr.x(), tr.y());
  lines.Line(tr.x(), tr.y(), br.x(), br.y());
  lines.Line(br.x(), br.y(), bl.x(), bl.y());
  lines.Line(bl.x(), bl.y(), tl.x(), tl.y());
  return true;
}
