// The movable hands over the protractor and chronometer rings: the counter, the markers
// and the chronometer's now-arrow.
#include <QPainter>
#include <cmath>
#include <cstdlib>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "chart/render/Chronometer.h"
#include "chart/render/Culling.h"
#include "chart/render/Draw.h"
#include "chart/render/Painters.h"
#include "chart/render/RingGeometry.h"

namespace {

// Draws what rides on the two rings, starting from the ring radius B = Radius + RingOffset.
// DrawHands picks the ring, stores its offset and passes B to the painters, which turn a scale
// reading into a screen angle and draw lines, tags and labels there. They share the context:
// BuildTag leaves its outline in context.Path, and DrawTag strokes it with the pen its caller set
// beforehand. Handle positions go back through WriteBack in zoomed coordinates, even when the tag
// is culled. The tag form says whether the body lies outside or inside its anchor, and whether it
// has a point.
enum class TTagForm { Outward, Inward, Pointless };

// The rounded tag of a hand in the context's path, its point on anchor, turned so that its
// depth runs along the radius at screen angle t. Tall tags (the annual chronometer) are
// 41 px long in place of 31.
void BuildTag(TRenderContext& context, QPointF anchor, double t, TTagForm form, bool tall) {
  const double x = anchor.x(), y = anchor.y();
  auto at = [&](double dx, double dy) { return QPointF(x + dx, y + dy); };
  // Both end arcs are 5 high, so the body spans top to bottom + 5: -15.5 to 15.5, or -20.5 to 20.5
  // when tall. The two bounds have to change together to keep the tag centred on its radius.
  const double top = tall ? -20.5 : -15.5;
  const double bottom = tall ? 15.5 : 10.5;
  TPathBuilder tag;
  tag.Reset();
  tag.StartFigure();
  // The layout is unrotated, with +x pointing away from the chart centre: Outward fills x + 2.5 to
  // x + 12.5, Inward x - 12.5 to x - 2.5. The pieces run clockwise around the outline, and a new
  // form must keep such an order for its ends to meet.
  switch (form) {
    case TTagForm::Outward:
      tag.AddLine(at(0, 0), at(2.5, -2.5));
      tag.AddArc(QRectF(at(2.5, top), QSizeF(10, 5)), 180, 180);
      tag.AddArc(QRectF(at(2.5, bottom), QSizeF(10, 5)), 0, 180);
      tag.AddLine(at(2.5, 2.5), at(0, 0));
      break;
    case TTagForm::Inward:
      tag.AddLine(at(0, 0), at(-2.5, 2.5));
      tag.AddArc(QRectF(at(-12.5, bottom), QSizeF(10, 5)), 0, 180);
      tag.AddArc(QRectF(at(-12.5, top), QSizeF(10, 5)), 180, 180);
      tag.AddLine(at(-2.5, -2.5), at(0, 0));
      break;
    case TTagForm::Pointless:
      tag.AddArc(QRectF(at(2.5, top), QSizeF(10, 5)), 180, 180);
      tag.AddArc(QRectF(at(2.5, bottom), QSizeF(10, 5)), 0, 180);
      break;
  }
  tag.CloseFigure();
  // Turning about the anchor leaves the tag's point exactly where the caller put it.
  context.Matrix = RotationAbout(anchor, t);
  tag.Transform(context.Matrix);
  context.Path = tag.Path();
}

// A tag at radius r and screen angle t, filled with fill and outlined with the pen, and
// its label 7.5 px along it (outward or inward) filled with labelColor.
void DrawTag(TRenderContext& context, double r, double t, TTagForm form, bool tall, TColor fill,
             const QString& label, TColor labelColor) {
  SetBrush(context, fill);
  // The margin of 25 covers the farthest corner of a tall tag, hypot(12.5, 20.5), about 24 from
  // the anchor.
  if (MayShow(context, PointAt(context, r, t), 25)) {
    BuildTag(context, PointAt(context, r, t), t, form, tall);
    context.Graphics->fillPath(context.Path, context.Brush);
    context.Graphics->strokePath(context.Path, context.Pen);
  }
  context.Text = label;
  SetBrush(context, labelColor);
  // 7.5 is the middle of the body, which lies between 2.5 and 12.5 from the anchor.
  const double labelRadius = form == TTagForm::Inward ? r - 7.5 : r + 7.5;
  FillRingLabel(context, context.Text, PointAt(context, labelRadius, t), t);
}

QPointF Centre(const TRenderContext& context) {
  return QPointF(context.CenterX(), context.CenterY());
}

// The arrow of a counter hand: from B + 15 onto the ring, an open head on the ring.
void DrawHandArrow(TRenderContext& context, double B, double t, TColor color) {
  TChartPen pen(ChartPen(color));
  pen.EndCap = OpenArrowCap;
  DrawLineCulled(context, pen, PointAt(context, B + 15, t), PointAt(context, B, t));
}

void DrawCounter(TRenderContext& context, double B) {
  const TGannChart& chart = context.Chart;
  const bool cw = chart.FProtractorClockwise;
  const double angle = chart.FProtractorAngle;
  auto t = [&](double d) { return ScreenAngle(cw, angle, d); };
  const int cs = chart.FCounterStartAngle;
  const int ce = chart.FCounterEndAngle;
  const int span = std::abs(ce - cs);
  // The counter runs from start to end in the direction of rising degrees, through 0 if need be:
  // from 350 to 20 the span is 330, so forward is 360 - 330 = 30.
  const int forward = cs <= ce ? span : 360 - span;
  const TColor color = chart.FProtractorCircleColor;
  const TColor background = chart.FBackgroundColor;
  const TColor contrast = ContrastColor(background);
  const TColor tagFill = MixColors(color, background);

  DrawHandArrow(context, B, t(cs), color);
  SetPen(context, color);
  // With equal readings the centre line and the start tag are left out, so a single tag, the
  // end's, stands on the ring.
  if (span != 0) {
    DrawLineCulled(context, context.Pen, Centre(context), PointAt(context, B, t(cs)));
    DrawTag(context, B + 15, t(cs), TTagForm::Outward, false, tagFill, DegreeText(cs), contrast);
    context.WriteBack(&TGannChart::FCounterStartHandle, ZoomedPointAt(context, B + 15, t(cs)));
  }

  DrawHandArrow(context, B, t(ce), color);
  SetPen(context, color);
  if (span != 0)
    DrawLineCulled(context, context.Pen, Centre(context), PointAt(context, B, t(ce)));
  DrawTag(context, B + 15, t(ce), TTagForm::Outward, false, tagFill, DegreeText(ce), contrast);
  // This has to come before the copy into the start handle below, which reads the end handle back
  // from the chart.
  context.WriteBack(&TGannChart::FCounterEndHandle, ZoomedPointAt(context, B + 15, t(ce)));
  // Both hands sit on one reading: the start handle goes with the end's, not with
  // wherever an earlier paint left it.
  if (span == 0) context.WriteBack(&TGannChart::FCounterStartHandle, chart.FCounterEndHandle);

  if (span == 0) return;
  TChartPen arcPen(ChartPen(contrast));
  arcPen.StartCap = OpenArrowCap;
  arcPen.EndCap = OpenArrowCap;
  // The arc runs through the middle of the tags and stops a quarter degree short of each hand:
  // from 10 to 100 it starts at 10.25 and sweeps 89.5, ending at 99.75.
  const double r = B + 10;
  // The arc with its heads: path operations on a circle this large are costly.
  if (MayShowRing(context, Centre(context), r - 10, r + 10))
    DrawArc(*context.Graphics, arcPen,
            QRectF(context.CenterX() - r, context.CenterY() - r, 2 * r, 2 * r), t(cs + 0.25),
            (cw ? 1 : -1) * (forward - 0.5));

  // Half the forward distance added to the start, not the mean of the two readings: for 350 to 20
  // it gives 365, the direction of 5, where the mean would give 185 on the far side.
  const double mid = forward / 2.0 + cs;
  SetPen(context, contrast);
  SetBrush(context, MixColors(contrast, background));
  // Anchored at B + 2.5, the body covers B + 5 to B + 15, so it sits over the arc at B + 10 and
  // its label shares that radius.
  if (MayShow(context, PointAt(context, B + 2.5, t(mid)), 25)) {
    BuildTag(context, PointAt(context, B + 2.5, t(mid)), t(mid), TTagForm::Pointless, false);
    context.Graphics->fillPath(context.Path, context.Brush);
    context.Graphics->strokePath(context.Path, context.Pen);
  }
  context.Text = DegreeText(forward);
  SetBrush(context, background);
  FillRingLabel(context, context.Text, PointAt(context, B + 10, t(mid)), t(mid));
  SetPen(context, color);
}

void DrawProtractorMarker(TRenderContext& context, double B) {
  const TGannChart& chart = context.Chart;
  const int m = chart.FProtractorMarkerAngle;
  const double t = ScreenAngle(chart.FProtractorClockwise, chart.FProtractorAngle, m);
  const TColor color = chart.FProtractorCircleColor;
  SetPen(context, color);
  DrawLineCulled(context, context.Pen, Centre(context), PointAt(context, B + 15, t));
  DrawTag(context, B + 15, t, TTagForm::Outward, false, chart.FMarkerColor, DegreeText(m), color);
  context.WriteBack(&TGannChart::FProtractorMarkerHandle, ZoomedPointAt(context, B + 15, t));
  if (chart.FShowSecondaryProtractor) {
    const double v = SecondaryScaleReading(m, chart.FSecondaryProtractorAngle,
                                           chart.FSecondaryProtractorReverse);
    // The inward body covers B - 25 to B - 15, with the label at B - 20, and shows the same
    // direction as read on the secondary scale.
    DrawTag(context, B - 12.5, t, TTagForm::Inward, false, chart.FBackgroundColor, DegreeText(v),
            ContrastColor(chart.FBackgroundColor));
  }
}

// The reading of the now-arrow, or -1 when the current time has no place on the scale.
double NowReading(const TGannChart& chart, TDateTime now) {
  // The annual range ignores the session settings, so it never gives the -1 of a closed session.
  if (chart.FChronometerRange == asAnnual) return AnnualDateToAngle(now);
  const TTime start = chart.FChronometerSessionStartTime;
  const TTime end = chart.FChronometerSessionEndTime;
  if (!chart.FShowChronometerSession) return DailyTimeToAngle(false, now, start, end);
  // A session over midnight is measured across it, like the scale.
  if (!InsideSession(now, start, end)) return -1;
  return DailyTimeToAngle(true, now, start, end);
}

void DrawNowArrow(TRenderContext& context, double B) {
  const TGannChart& chart = context.Chart;
  const double a = NowReading(chart, NowToMinute());
  if (a == -1) return;
  const double t = ScreenAngle(chart.FChronometerClockwise, chart.FChronometerAngle, a);
  SetPen(context, ColorByName(QStringLiteral("Red")), 3);
  // The cap goes on a copy, so the context's own pen never carries the arrowhead into later
  // strokes.
  TChartPen pen(context.Pen);
  pen.EndCap = FilledArrowCap;
  DrawLineCulled(context, pen, PointAt(context, B + 12.5, t), PointAt(context, B + 2.5, t));
  // Takes the arrow's width of 3 off the shared pen; its red stays until the next SetPen.
  context.Pen.setWidthF(1);
}

void DrawChronometerMarker(TRenderContext& context, double B) {
  const TGannChart& chart = context.Chart;
  const int m = chart.FChronometerMarkerAngle;
  const double t = ScreenAngle(chart.FChronometerClockwise, chart.FChronometerAngle, m);
  const TColor color = chart.FChronometerCircleColor;
  const bool tall = chart.FChronometerRange == asAnnual;
  const int year = context.Year;
  SetPen(context, color);
  DrawLineCulled(context, context.Pen, Centre(context), PointAt(context, B + 15, t));
  DrawTag(context, B + 15, t, TTagForm::Outward, tall, chart.FMarkerColor,
          ChronometerReadingText(chart, m, year), color);
  context.WriteBack(&TGannChart::FChronometerMarkerHandle, ZoomedPointAt(context, B + 15, t));
  if (chart.FShowSecondaryChronometer) {
    const double v = SecondaryScaleReading(m, chart.FSecondaryChronometerAngle,
                                           chart.FSecondaryChronometerReverse);
    DrawTag(context, B - 12.5, t, TTagForm::Inward, tall, chart.FBackgroundColor,
            ChronometerReadingText(chart, v, year), ContrastColor(chart.FBackgroundColor));
  }
}

}  // namespace

void DrawHands(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  const TRingOffsets offsets = RingOffsets(chart);
  // Without a visible ring the offset stays 0; with both visible, the chronometer's is the one
  // left behind.
  context.RingOffset = 0;
  if (chart.FShowProtractor) {
    context.RingOffset = offsets.ProtractorOffset;
    const double B = context.Radius + context.RingOffset;
    if (chart.FShowCounter) DrawCounter(context, B);
    if (chart.FShowProtractorMarker) DrawProtractorMarker(context, B);
  }
  if (chart.FShowChronometer) {
    context.RingOffset = offsets.ChronometerOffset;
    const double B = context.Radius + context.RingOffset;
    DrawNowArrow(context, B);
    if (chart.FShowChronometerMarker) DrawChronometerMarker(context, B);
  }
  // Keeps the colour of the last hand drawn but guarantees a width of 1 to whatever paints next.
  SetPen(context, context.Pen.color().rgba(), 1);
}
