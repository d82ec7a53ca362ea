/*
 * Blends a path straight into the painter's image once painter, brush and coordinates pass the
 * checks; a false return comes before any pixel changes, so the caller can still fill the path
 * through the painter.
 */
#include "chart/render/SectorFills.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <atomic>

#include "chart/render/Blend.h"
#include "chart/render/Walks.h"
#include "chart/render/WideOutlines.h"

namespace {

std::atomic<bool> gWalking{true};

}  // namespace

void SetWalkedPathFills(bool on) { gWalking = on; }

bool WalkedPathFills() { return gWalking.load(std::memory_order_relaxed); }

bool FillWalkedPath(QPainter& painter, QImage& image, const QPainterPath& path,
                    const QBrush& brush) {
  if (!WalkedPathFills()) return false;
  const std::optional<TWalkablePainter> walkable = WalkablePainter(painter);
  if (!walkable || walkable->Image != &image || !WalkableBrush(brush) || path.isEmpty())
    return false;
  const QTransform& device = walkable->Device;
  // The control points' box encloses the curves, so a path whose box is within range is itself
  // within range.
  const QRectF box = device.mapRect(path.controlPointRect());
  if (!WithinWalkableRange(box)) return false;
  // What the raster engine skips: nothing of it reaches the image.
  if (!box.intersects(QRectF(0, 0, image.width(), image.height())) || !box.isValid())
    return true;
  BlendWalkedFill(image, path, device, PremultipliedInk(brush.color()));
  return true;
}
