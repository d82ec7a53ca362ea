// What the rings, the hands and the planets share: instrument readings as screen angles,
// points on circles about the chart centre, the hit-test form of a point, ring labels and
// the distances of the rings beyond the layout.
#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>

#include "chart/Types.h"
#include "chart/render/RenderContext.h"

// The screen angle in degrees (clockwise from the positive x axis) of reading d of an
// instrument turned by angle: 0 on the left growing clockwise, or on the right growing
// counter-clockwise.
inline double ScreenAngle(bool clockwise, double angle, double d) {
  return (clockwise ? 180.0 : 0.0) + (clockwise ? 1.0 : -1.0) * (angle + d);
}

// The world point at radius r and screen angle t (degrees) about the chart centre.
QPointF PointAt(const TRenderContext& context, double r, double t);
// The same point as stored for hit-testing: zoomed about the centre, rounded, no scroll.
TPoint ZoomedPointAt(const TRenderContext& context, double r, double t);

// A text of em size 10 centred on anchor, turned to run along the circle at screen angle
// t and never upside down, filled with the context's brush. lowerInclusive counts the
// horizontal (sin t = 0) with the lower half, as the zodiac sign names do.
void FillRingLabel(TRenderContext& context, const QString& text, QPointF anchor, double t,
                   bool lowerInclusive = false);

// The context's pen as a solid flat-capped pen of color and width.
void SetPen(TRenderContext& context, TColor color, double width = 1.0);
void SetBrush(TRenderContext& context, TColor color);
// A circle of diameter about centre, filled with the context's brush and outlined with
// its pen (outline false: filled only).
void DrawDot(TRenderContext& context, QPointF centre, double diameter, bool outline = true);

// The ring offsets as the passes step them: the protractor's base circle lies at
// Radius + ProtractorOffset, the chronometer's at Radius + ChronometerOffset (each only
// meaningful while its instrument is shown). LaneOffset is where the planet lanes start,
// ZodiacOffset the inner edge of the zodiac band, BaseOffset the base circle of the
// planets (the double line between the two sets, or the lanes' inner edge).
struct TRingOffsets {
  double ProtractorOffset = 0;
  double ChronometerOffset = 0;
  double LaneOffset = 0;
  double ZodiacOffset = 0;
  double BaseOffset = 0;
};
TRingOffsets RingOffsets(const TGannChart& chart);


// The text the chronometer shows at a reading of its scale: "hh:nn" of the daily time,
// or "d mmm" of the annual day (in year) with the chart's format settings.
QString ChronometerReadingText(const TGannChart& chart, double reading, int year);

// What a secondary scale turned by secondaryAngle reads at a reading of its main scale:
// readings grow with the main scale's, or against them when reversed.
double SecondaryScaleReading(double reading, double secondaryAngle, bool reverse);

// A reading in whole degrees followed by the degree sign.
QString DegreeText(double reading);

// Every label the protractor and chronometer rings have, as shown now (and secondary
// scales), whether or not the layout's size leaves room for it.
QStringList ScaleLabelTexts(const TGannChart& chart);
