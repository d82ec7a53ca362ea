/*
 * Puts points and labels on circles about the chart centre, stacks the ring distances and words
 * the readings. The drawing helpers work through the shared context: FillRingLabel and DrawDot use
 * whatever pen and brush it holds, so SetPen and SetBrush have to come first. Both also replace
 * context.Path when they draw, so a path still needed must be used before them.
 */
#include "chart/render/RingGeometry.h"

#include <QPainter>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/render/Chronometer.h"
#include "chart/render/Culling.h"
#include "chart/GannChart.h"
#include "chart/render/Draw.h"
#include "chart/render/TextRaster.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
double Radians(double degrees) { return degrees * kPi / 180.0; }
}  // namespace

QPointF PointAt(const TRenderContext& context, double r, double t) {
  const double a = Radians(t);
  return QPointF(context.CenterX() + r * std::cos(a), context.CenterY() + r * std::sin(a));
}

TPoint ZoomedPointAt(const TRenderContext& context, double r, double t) {
  const double a = Radians(t);
  // Zoom is a percentage and scales the radius alone: at 200, r = 100 and t = 0 give a point 200
  // right of the centre.
  const double z = context.Zoom / 100.0;
  return TPoint{RoundClamped<int>(context.CenterX() + std::cos(a) * r * z),
                RoundClamped<int>(context.CenterY() + std::sin(a) * r * z)};
}

void FillRingLabel(TRenderContext& context, const QString& text, QPointF anchor, double t,
                   bool lowerInclusive) {
  // A culled label leaves Matrix and Path as they were.
  if (!MayShow(context, anchor, TextReach(text, 10))) return;
  const double s = std::sin(Radians(t));
  const bool lower = lowerInclusive ? s >= 0 : s > 0;
  // With y growing downward, t = 90 is the bottom and turns by 0, while t = 270 is the top and
  // turns by 360, so both read upright.
  const double turn = lower ? t - 90 : t + 90;
  context.Matrix = RotationAbout(anchor, turn);
  // Only the brush's colour is handed on, so other styles take the outline route below, as does a
  // raster attempt that returns false.
  if (context.Brush.style() == Qt::SolidPattern &&
      FillCentredTextRaster(*context.Graphics, {{text, false}}, context.FontFamily, 10, anchor,
                            context.Brush.color(), turn)) {
    context.Path = QPainterPath();
    return;
  }
  context.Path = QPainterPath();
  context.Path.setFillRule(Qt::OddEvenFill);
  AddCentredText(context.Path, text, context.FontFamily, 10, false, anchor);
  context.Path = context.Matrix.map(context.Path);
  context.Graphics->fillPath(context.Path, context.Brush);
}

void SetPen(TRenderContext& context, TColor color, double width) {
  context.Pen = ChartPen(color, width);
}

void SetBrush(TRenderContext& context, TColor color) { context.Brush = QBrush(ToQColor(color)); }

void DrawDot(TRenderContext& context, QPointF centre, double diameter, bool outline) {
  const double h = diameter / 2;
  context.Path = QPainterPath();
  context.Path.addEllipse(QRectF(centre.x() - h, centre.y() - h, diameter, diameter));
  context.Graphics->fillPath(context.Path, context.Brush);
  // Stroked last, since the fill would cover the inner half of the outline.
  if (outline) context.Graphics->strokePath(context.Path, context.Pen);
}

TRingOffsets RingOffsets(const TGannChart& chart) {
  TRingOffsets o;
  double running = 0;
  if (chart.FShowProtractor) {
    running = chart.FShowSecondaryProtractor ? 30 : 0;
    o.ProtractorOffset = running;
  }
  if (chart.FShowChronometer) {
    running += chart.FShowProtractor ? 32.5 : 0;
    running += chart.FShowSecondaryChronometer ? 30 : 0;
    o.ChronometerOffset = running;
  }
  const bool radix = chart.RadixVisible();
  const bool transit = chart.TransitVisible();
  const int lanes = (radix ? chart.FRadix.LevelCount : 0) + (transit ? chart.FTransit.LevelCount : 0);
  o.LaneOffset = running + (chart.FShowProtractor || chart.FShowChronometer ? 35 : 2.5);
  o.ZodiacOffset = lanes * 16.25 + o.LaneOffset - 2.5;
  // The base moves out past the radix lanes only when both sets show. With both instruments, no
  // secondary scales, 2 radix lanes and 1 transit lane, LaneOffset is 67.5, ZodiacOffset 113.75
  // and BaseOffset 97.5.
  o.BaseOffset = o.LaneOffset - 2.5 + (radix && transit ? chart.FRadix.LevelCount * 16.25 : 0);
  return o;
}

QString ChronometerReadingText(const TGannChart& chart, double reading, int year) {
  if (chart.FChronometerRange == asDaily)
    return FormatDateTime(QStringLiteral("hh:nn"),
                          AngleToDailyTime(reading, chart.FShowChronometerSession,
                                           chart.FChronometerSessionStartTime,
                                           chart.FChronometerSessionEndTime));
  return FormatDateTime(QStringLiteral("d mmm"), AngleToAnnualDate(reading, year),
                        ChartFormatSettings);
}

QString DegreeText(double reading) { return QString::number(TruncClamped<int>(reading)) + QChar(0x00B0); }

double SecondaryScaleReading(double reading, double secondaryAngle, bool reverse) {
  // For reading 50 and secondaryAngle 30, n is 20: the result is 20, or 340 when reversed.
  const double n = NormalizeAngle(reading - secondaryAngle);
  return NormalizeAngle(reverse ? 360 - n : n - 360);
}
