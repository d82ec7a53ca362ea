// Paths in the terms the chart's shapes are written in: arcs with angles in degrees
// clockwise on the screen, and figures that connect their segments. Painting and
// hit-testing build the same shapes from these, so a hit falls where the paint drew.
#pragma once

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QTransform>

// The point of the ellipse inscribed in box that lies on the ray at angle degrees,
// measured clockwise on the screen from the positive x axis.
QPointF EllipsePoint(const QRectF& box, qreal angle);

// A path builder with the figure rules of the painters: a segment added to an open figure
// is joined to its last point by a straight line; StartFigure makes the next segment begin
// a figure of its own; ellipses and added figures (text outlines) are closed figures of
// their own.
// The fill rule is odd-even (a ring is two circles in one path).
class TPathBuilder {
 public:
  void Reset();
  void StartFigure();
  void CloseFigure();

  void AddLine(QPointF from, QPointF to);
  // The arc of the ellipse inscribed in box from startAngle sweeping sweepAngle degrees,
  // both clockwise on the screen (a positive sweep turns clockwise); sweeps beyond a full
  // turn draw one full turn.
  void AddArc(const QRectF& box, qreal startAngle, qreal sweepAngle);
  void AddEllipse(const QRectF& box);
  // Appends closed figures made elsewhere as they are.
  void AddClosedFigures(const QPainterPath& figures);

  void Transform(const QTransform& transform);

  const QPainterPath& Path() const { return path_; }

 private:
  void BeginSegment(QPointF start);

  QPainterPath path_;
  bool figureOpen_ = false;
};

// The arc alone as an open path (see TPathBuilder::AddArc).
QPainterPath ArcPath(const QRectF& box, qreal startAngle, qreal sweepAngle);

// The rotation by degrees (clockwise on the screen) about point.
QTransform RotationAbout(QPointF point, qreal degrees);
