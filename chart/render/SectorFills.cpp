#include "chart/render/SectorFills.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <atomic>

#include "chart/render/Blend.h"
#include "chart/render/WideOutlines.h"

namespace {

// Qt cuts outlines larger than its raster's coordinate range itself.
constexpr double kLimit = 1 << 14;

std::atomic<bool>& Walking() {
  static std::atomic<bool> on{true};
  return on;
}

}  // namespace

void SetWalkedPathFills(bool on) { Walking() = on; }

bool FillWalkedPath(QPainter& painter, QImage& image, const QPainterPath& path,
                    const QBrush& brush) {
  if (!Walking().load(std::memory_order_relaxed)) return false;
  const QTransform device = painter.deviceTransform();
  const double scale = device.m11();
  if (painter.device() != &image || image.format() != QImage::Format_ARGB32_Premultiplied ||
      !painter.testRenderHint(QPainter::Antialiasing) || painter.hasClipping() ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
      painter.opacity() != 1.0 || device.type() > QTransform::TxScale || !(scale > 0) ||
      device.m22() != scale || brush.style() != Qt::SolidPattern || path.isEmpty())
    return false;
  const QRectF box = device.mapRect(path.controlPointRect());
  if (!(box.left() > -kLimit && box.top() > -kLimit && box.right() < kLimit &&
        box.bottom() < kLimit))
    return false;
  // What the raster engine skips: nothing of it reaches the image.
  if (!box.intersects(QRectF(0, 0, image.width(), image.height())) || !box.isValid())
    return true;
  BlendWalkedFill(image, path, device, PremultipliedInk(brush.color()));
  return true;
}
