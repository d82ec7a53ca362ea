/*
 * Turns lines, arcs and ellipses into one painter path, with a single flag recording whether the
 * next segment continues the current figure. Lines and arcs share one entry step, which reads the
 * flag to join or move to their start; closing a figure or adding a complete one clears it. Arc
 * ends are given as ray angles, which are converted to the ellipse's own parameter before they
 * reach Qt.
 */
#include "chart/PathGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kPi = 3.14159265358979323846;

qreal Radians(qreal degrees) { return degrees * kPi / 180.0; }
qreal Degrees(qreal radians) { return radians * 180.0 / kPi; }

// The parametric angle (degrees, clockwise) of the point of the ellipse with semi-axes
// a, b that lies on the ray at angle degrees. Differs from angle by less than a quarter
// turn and grows with it, so differences of these angles are sweeps.
qreal ParametricAngle(qreal a, qreal b, qreal angle) {
  if (a == b || a <= 0 || b <= 0) return angle;
  const qreal t = Radians(angle);
  qreal delta = Degrees(std::atan2(a * std::sin(t), b * std::cos(t))) - std::fmod(angle, 360.0);
  // atan2 answers within half a turn of zero, so the raw difference can be a whole turn off; with
  // a = 2, b = 1 and angle 190 it is -160.6 - 190 = -350.6, which wraps to 9.4 and gives 199.4.
  delta = std::remainder(delta, 360.0);
  return angle + delta;
}

}  // namespace

QPointF EllipsePoint(const QRectF& box, qreal angle) {
  const QRectF r = box.normalized();
  const qreal a = r.width() / 2;
  const qreal b = r.height() / 2;
  const QPointF centre = r.center();
  const qreal t = Radians(angle);
  const qreal c = std::cos(t);
  const qreal s = std::sin(t);
  const qreal denom = std::hypot(b * c, a * s);
  // Zero when the box is a point, or is flat and the ray runs along it; dividing would then give
  // no usable radius.
  if (denom <= 0) return centre;
  const qreal radius = a * b / denom;
  return centre + QPointF(radius * c, radius * s);
}

void TPathBuilder::Reset() {
  path_ = QPainterPath();
  path_.setFillRule(Qt::OddEvenFill);
  figureOpen_ = false;
}

void TPathBuilder::StartFigure() { figureOpen_ = false; }

void TPathBuilder::CloseFigure() {
  if (figureOpen_) path_.closeSubpath();
  figureOpen_ = false;
}

void TPathBuilder::BeginSegment(QPointF start) {
  if (figureOpen_) {
    path_.lineTo(start);
  } else {
    path_.moveTo(start);
    figureOpen_ = true;
  }
}

void TPathBuilder::AddLine(QPointF from, QPointF to) {
  BeginSegment(from);
  path_.lineTo(to);
}

void TPathBuilder::AddArc(const QRectF& box, qreal startAngle, qreal sweepAngle) {
  // Leaves before BeginSegment, so a rejected arc neither moves the path nor opens a figure.
  if (!std::isfinite(startAngle) || !std::isfinite(sweepAngle)) return;
  sweepAngle = std::clamp<qreal>(sweepAngle, -360, 360);
  startAngle = std::fmod(startAngle, 360.0);
  const QRectF r = box.normalized();
  BeginSegment(EllipsePoint(r, startAngle));
  const qreal a = r.width() / 2;
  const qreal b = r.height() / 2;
  const qreal from = ParametricAngle(a, b, startAngle);
  // A full turn adds the sweep directly, so that rounding in a second conversion cannot leave the
  // ellipse slightly short or long.
  const qreal to = std::abs(sweepAngle) == 360 ? from + sweepAngle
                                              : ParametricAngle(a, b, startAngle + sweepAngle);
  // Qt counts angles counter-clockwise on the screen.
  path_.arcTo(r, -from, -(to - from));
}

void TPathBuilder::AddEllipse(const QRectF& box) {
  path_.addEllipse(box.normalized());
  figureOpen_ = false;
}

void TPathBuilder::AddClosedFigures(const QPainterPath& figures) {
  path_.addPath(figures);
  figureOpen_ = false;
}

void TPathBuilder::Transform(const QTransform& transform) {
  // The mapped path replaces the old one, so the fill rule is saved and set again; figureOpen_
  // stays valid because the figures keep their structure.
  const Qt::FillRule rule = path_.fillRule();
  path_ = transform.map(path_);
  path_.setFillRule(rule);
}

QPainterPath ArcPath(const QRectF& box, qreal startAngle, qreal sweepAngle) {
  TPathBuilder builder;
  builder.Reset();
  builder.AddArc(box, startAngle, sweepAngle);
  return builder.Path();
}

QTransform RotationAbout(QPointF point, qreal degrees) {
  QTransform t;
  // QTransform applies the latest call to a coordinate first: point moves to the origin, the
  // rotation follows, then this translation moves it back.
  t.translate(point.x(), point.y());
  t.rotate(degrees);
  t.translate(-point.x(), -point.y());
  return t;
}
