#include "chart/render/SectorFills.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <atomic>

#include "chart/render/Blend.h"
#include "chart/render/WideOutlines.h"

namespace {

std::atomic<bool>& Walking() {
  static std::atomic<bool> on{true};
  return on;
}

}  // namespace

void SetWalkedPathFills(bool on) { Walking() = on; }

bool FillWalkedPath(QPainter& painter, QImage& image, const QPainterPath& path,
                    const QBrush& brush) {
  if (!Walking().load(std::memory_order_relaxed)) return false;
  const std::optional<QTransform> walkable = WalkableDeviceTransform(painter, image);
  if (!walkable || brush.style() != Qt::SolidPattern || path.isEmpty()) return false;
  const QTransform& device = *walkable;
  const QRectF box = device.mapRect(path.controlPointRect());
  if (!WithinWalkableRange(box)) return false;
  // What the raster engine skips: nothing of it reaches the image.
  if (!box.intersects(QRectF(0, 0, image.width(), image.height())) || !box.isValid())
    return true;
  BlendWalkedFill(image, path, device, PremultipliedInk(brush.color()));
  return true;
}
