/*
 * Gates the walks without drawing anything: a stroke takes image and transform from the painter
 * check, then passes the transform's scale to a pen check, and a refusal at either returns before
 * any pixel changes.
 */
#include "chart/render/Walks.h"

#include <QBrush>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

std::optional<TWalkablePainter> WalkablePainter(const QPainter& painter) {
  QPaintDevice* device = painter.device();
  if (!painter.isActive() || !device || device->devType() != QInternal::Image ||
      !painter.paintEngine() || painter.paintEngine()->type() != QPaintEngine::Raster)
    return std::nullopt;
  // The cast holds only because devType() was tested above.
  auto* image = static_cast<QImage*>(device);
  if (image->format() != QImage::Format_ARGB32_Premultiplied ||
      !painter.testRenderHint(QPainter::Antialiasing) || painter.hasClipping() ||
      painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
      painter.opacity() != 1.0)
    return std::nullopt;
  // Not combinedTransform(): that keeps a world transform the painter has switched off.
  const QTransform transform = painter.deviceTransform();
  const double scale = transform.m11();
  // Transform types are ordered, so this refuses rotation, shear and projection; the negated
  // comparison also refuses a NaN scale.
  if (transform.type() > QTransform::TxScale || !(scale > 0) || transform.m22() != scale ||
      !std::isfinite(scale) || !std::isfinite(transform.dx()) || !std::isfinite(transform.dy()))
    return std::nullopt;
  return TWalkablePainter{image, transform};
}

bool WalkableBrush(const QBrush& brush) {
  return brush.style() == Qt::SolidPattern && brush.transform().isIdentity();
}

std::optional<unsigned> ThinWalkablePen(const QPen& pen, double scale) {
  if (pen.style() != Qt::SolidLine || pen.capStyle() != Qt::FlatCap || pen.isCosmetic() ||
      !WalkableBrush(pen.brush()))
    return std::nullopt;
  const double width = pen.widthF();
  if (!(width > 0) || !(width * scale <= 1)) return std::nullopt;
  // The stroker's own product, in its order.
  const double weight = 256 * width * scale;
  // 256 * width can overflow to infinity though width * scale is at most 1, and infinity has no
  // int value.
  if (!std::isfinite(weight)) return std::nullopt;
  // Width 0.3 at scale 2 gives 153.6, so 153; a weight below 1 yields 0, still an accepted pen.
  return unsigned(std::clamp(int(weight), 0, 256));
}

bool WideWalkablePen(const QPen& pen, double scale) {
  // Caps are not tested here: StrokeWideOutline checks them against the path.
  return pen.style() == Qt::SolidLine && WalkableBrush(pen.brush()) && !pen.isCosmetic() &&
         pen.widthF() * scale > 1;
}
