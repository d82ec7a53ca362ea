// The few drawing operations the chart's painters need beyond QPainter, in the terms the
// painters are written in: arrow caps sized in pen widths, flat-capped pens with dash
// patterns in pen widths, glyph outlines centred on a point (chart/render/TextOutlines.h),
// and images drawn one image pixel per world pixel. Arcs and figures of segments are the chart's own path geometry
// (chart/PathGeometry.h), which hit-testing shares.
#pragma once

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>
#include <initializer_list>
#include <optional>

#include "chart/PathGeometry.h"
#include "chart/render/TextOutlines.h"
#include "chart/Types.h"
#include "platform/SystemColors.h"

class QPainter;

// ---- Pens -----------------------------------------------------------------------------

// A solid pen with flat caps and round joins. QPen's own default, the square cap, would
// lengthen every line and every dash by half the width at each end.
QPen ChartPen(TColor color, qreal width = 1.0);

// Dash and gap lengths in multiples of the pen width: {5, 2} on a 3 px pen gives 15 px
// dashes and 6 px gaps. An empty pattern makes the pen solid.
void SetDashPattern(QPen& pen, std::initializer_list<qreal> pattern);

// The aspect line styles: asDash 1 px {7, 3}; asLine 1 px solid; asBoldDash 3 px at alpha
// 150 {5, 2}; asBoldLine 3 px at alpha 150 solid. Caps and joins are left as they are.
void SetLineStyle(QPen& pen, TLineStyle style, TColor color);

// ---- Arrow caps -----------------------------------------------------------------------

// An arrowhead whose tip lies on the end of the line it caps: Height is its length along
// the line, Width the full width of its base, both in pen widths. A filled head is a
// triangle in the pen's colour and the line stops under its base; an open head is a
// chevron stroked with the pen and the line runs on to the tip.
struct TArrowCap {
  qreal Width = 4;
  qreal Height = 4;
  bool Filled = true;
};

inline constexpr TArrowCap FilledArrowCap{4, 4, true};
inline constexpr TArrowCap OpenArrowCap{7, 7, false};

// A pen together with the custom caps of the stroke it draws next. Without custom caps
// it strokes as the QPen does.
struct TChartPen {
  QPen Pen = ChartPen(0x00FFFFFF);
  std::optional<TArrowCap> StartCap;
  std::optional<TArrowCap> EndCap;

  TChartPen() = default;
  TChartPen(const QPen& pen) : Pen(pen) {}  // NOLINT: a plain pen is a pen without caps
};

// The head of a cap at tip for a stroke arriving in direction (tip - from): the triangle
// (filled) or the chevron polyline (open), unstroked. Empty when from equals tip.
QPainterPath ArrowHeadPath(const TArrowCap& cap, qreal penWidth, QPointF from, QPointF tip);

// The area the pen covers when it strokes path, caps included: what StrokePath fills.
// The start cap sits on the first point of the first figure, the end cap on the last
// point of the last figure, each pointing along the chord from the point of the figure
// one cap length back to its end (so heads on arcs sit on the curve).
QPainterPath StrokeOutline(const TChartPen& pen, const QPainterPath& path);

// Strokes path with the pen and its caps in one fill, so translucent pens do not darken
// where line and head meet.
void StrokePath(QPainter& painter, const TChartPen& pen, const QPainterPath& path);
void DrawLine(QPainter& painter, const TChartPen& pen, QPointF from, QPointF to);
void DrawArc(QPainter& painter, const TChartPen& pen, const QRectF& box, qreal startAngle,
             qreal sweepAngle);

// ---- Text -------------------------------------------------------------------------------

// The lines of a text: it breaks at CR LF, LF CR, LF and CR; a break at the very end starts
// no further line.
QStringList TextLines(const QString& text);

// The font of the chart's texts: em size in pixels (world units), unhinted.
QFont ChartFont(const QString& family, qreal emSize, bool bold);

// The glyph outlines of texts and their fill: chart/render/TextOutlines.h, which this
// header includes for the painters.

// ---- Images -----------------------------------------------------------------------------

// Draws image with one image pixel per unit of the painter's coordinates, top-left corner
// at topLeft, whatever the image's or the device's pixel ratio and resolution; smoothed
// when the painter's transform scales it. The painter's transform must put whole
// coordinates on pixel centres, as the renderer's does (it ends in a half-pixel
// translation); the image's corner then falls on a pixel corner.
void DrawImageAt(QPainter& painter, const QImage& image, QPoint topLeft);
// The same with the image spread over size units (an icon rastered for a device of
// several pixels to each unit), on a frame of pixelRatio device pixels to each of its
// own, whose transform ends in a shift of half a frame pixel to the pixel centres.
void DrawImageAt(QPainter& painter, const QImage& image, QPoint topLeft, QSizeF size,
                 qreal pixelRatio);

// The device pixels to each unit of the painter's coordinates, when its transform (with
// the device's pixel ratio) is an even zoom and shift; 1 otherwise.
qreal DeviceScale(const QPainter& painter);
