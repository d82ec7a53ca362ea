#include "chart/render/Walks.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <cmath>

std::optional<TWalkablePainter> WalkablePainter(const QPainter& painter) {
  QPaintDevice* device = painter.device();
  if (!painter.isActive() || !device || device->devType() != QInternal::Image ||
      !painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
    return std::nullopt;
  auto* image = static_cast<QImage*>(device);
  if (image->format() != QImage::Format_ARGB32_Premultiplied ||
      !painter.testRenderHint(QPainter::Antialiasing) || painter.hasClipping() ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
      painter.opacity() != 1.0)
    return std::nullopt;
  // Not combinedTransform(): that keeps a world transform the painter has switched off.
  const QTransform transform = painter.deviceTransform();
  const double scale = transform.m11();
  if (transform.type() > QTransform::TxScale || !(scale > 0) || transform.m22() != scale ||
      !std::isfinite(scale) || !std::isfinite(transform.dx()) || !std::isfinite(transform.dy()))
    return std::nullopt;
  return TWalkablePainter{image, transform};
}
