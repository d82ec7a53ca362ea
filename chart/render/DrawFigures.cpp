// The figures pass: the ten regular figures, the vectors and their projections onto the
// rings; the locator and the vortex follow (DrawLocatorVortex.cpp).
#include <QPainter>
#include <cmath>
#include <vector>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "chart/render/Chronometer.h"
#include "chart/render/Culling.h"
#include "chart/render/Draw.h"
#include "chart/render/Figures.h"
#include "chart/render/Painters.h"
#include "chart/render/RingGeometry.h"

namespace {

// DrawFigures first has SetFigureOffsets work out two distances beyond the chart radius:
// LaneOffset, where the figures' vertices lie, and RingOffset, where the knobs and reading tags
// are placed. It then draws the shown figures from a table of chart members, and the vectors after
// them. Both kinds share the same helpers for radius, ray label, ring projection and knob. Chart
// angles are turned by 180 degrees to become screen directions, and the helpers leave their pen,
// brush, path and text in the shared context, so callers set what they need again before drawing.
constexpr double kPi = 3.14159265358979323846;
double Radians(double degrees) { return degrees * kPi / 180.0; }

// Whole pixels, so that a figure's fill and its edges meet at the same corners.
QPointF Rounded(QPointF p) { return QPointF(std::nearbyint(p.x()), std::nearbyint(p.y())); }

struct TFigure {
  bool TGannChart::*Shown;
  bool TGannChart::*Filled;
  int16_t TGannChart::*Angle;
  TColor TGannChart::*Color;
  TPoint TGannChart::*Handle;
  double Step;
};

// Name is pasted into five member names, so a new figure needs matching chart fields, as Square
// needs FShowSquare, FShowSquareHighlight, FSquareAngle, FSquareColor and FSquareHandle.
#define GANN_FIGURE_ENTRY(Name, Step)                                                  \
  TFigure {                                                                             \
    &TGannChart::FShow##Name, &TGannChart::FShow##Name##Highlight, &TGannChart::F##Name##Angle, \
        &TGannChart::F##Name##Color, &TGannChart::F##Name##Handle, Step                 \
  }

// Table order is drawing order: a later figure lies over an earlier one.
const TFigure kFigures[] = {
    GANN_FIGURE_ENTRY(Triangle, 120.0),      GANN_FIGURE_ENTRY(Square, 90.0),
    GANN_FIGURE_ENTRY(Pentagon, 72.0),       GANN_FIGURE_ENTRY(Hexagon, 60.0),
    GANN_FIGURE_ENTRY(Septagon, 360.0 / 7),  GANN_FIGURE_ENTRY(Octagon, 45.0),
    GANN_FIGURE_ENTRY(Nonagon, 40.0),        GANN_FIGURE_ENTRY(Decagon, 36.0),
    GANN_FIGURE_ENTRY(Hendecagon, 360.0 / 11), GANN_FIGURE_ENTRY(Dodecagon, 30.0),
};
#undef GANN_FIGURE_ENTRY

// A bold label of em size 9 on the ray at screen angle t, upright on both halves of the
// chart, with a halo in MarkerColor.
void DrawRayLabel(TRenderContext& context, const QString& text, QPointF origin, double t,
                  TColor color) {
  context.Text = text;
  // A culled label still leaves the text, pen and brush that a drawn one would, but not its path
  // and matrix.
  if (!MayShow(context, origin, TextReach(text, 9) + 2)) {
    SetPen(context, context.Chart.FMarkerColor, 2.5);
    SetBrush(context, color);
    return;
  }
  context.Path = QPainterPath();
  context.Path.setFillRule(Qt::OddEvenFill);
  AddCentredText(context.Path, text, context.FontFamily, 9, true, origin);
  // In the lower half t = 90 gives rotation 0, in the upper half t = 270 gives 360, so neither
  // label stands on its head.
  context.Matrix = RotationAbout(origin, std::sin(Radians(t)) > 0 ? t - 90 : t + 90);
  context.Path = context.Matrix.map(context.Path);
  SetPen(context, context.Chart.FMarkerColor, 2.5);
  // The halo goes first, since its stroke would otherwise cover the edges of the letters.
  context.Graphics->strokePath(context.Path, context.Pen);
  SetBrush(context, color);
  context.Graphics->fillPath(context.Path, context.Brush);
}

// A translucent 3 px radius from the chart centre to the point at distance r on t, with a
// filled head when headed.
void DrawRadiusArrow(TRenderContext& context, TColor color, double r, double t, bool headed) {
  TChartPen pen(ChartPen(WithAlpha(color, 150), 3));
  if (headed) pen.EndCap = FilledArrowCap;
  DrawLineCulled(context, pen, QPointF(context.CenterX(), context.CenterY()),
                 PointAt(context, r, t));
  context.Pen = pen.Pen;
}

// The knob of a figure or of the vectors on the base direction t0, with the line that
// joins it to the base vertex while the chronometer is hidden.
void DrawKnob(TRenderContext& context, double t0, TColor color, TPoint TGannChart::*handle) {
  const TGannChart& chart = context.Chart;
  const double R = context.Radius;
  const double RO = context.RingOffset;
  const double LO = context.LaneOffset;
  SetPen(context, color, 1);
  // With the chronometer shown, a figure's base projection already draws a line from R + LO past
  // the knob to R + RO + 15.
  if (!chart.FShowChronometer)
    DrawLineCulled(context, context.Pen, PointAt(context, R + RO, t0), PointAt(context, R + LO, t0));
  const QPointF knob = PointAt(context, R + RO + 1.25, t0);
  SetBrush(context, MixColors(color, chart.FBackgroundColor));
  // Written before the visibility test, so the handle stays current even when its knob is culled.
  context.WriteBack(handle, ZoomedPointAt(context, R + RO + 1.25, t0));
  if (!MayShow(context, knob, 6)) return;
  context.Path = QPainterPath();
  context.Path.addEllipse(QRectF(knob.x() - 4, knob.y() - 4, 8, 8));
  context.Graphics->fillPath(context.Path, context.Brush);
  context.Graphics->strokePath(context.Path, context.Pen);
}

// A reading tag with its tip at tip, pointing at the ray in direction t: outwards
// (sign +1, the main scale) or inwards (sign -1, the secondary scale); h is half its
// length along the ring.
void DrawTag(TRenderContext& context, QPointF tip, double t, double sign, double h, TColor fill,
             TColor outline) {
  // The tag reaches 12.5 px along the ray and h across it, so h + 16 covers it at any rotation.
  if (!MayShow(context, tip, h + 16)) {
    SetBrush(context, fill);
    SetPen(context, outline, 1);
    return;
  }
  const double s = sign;
  TPathBuilder tag;
  tag.Reset();
  tag.StartFigure();
  tag.AddLine(tip, tip + QPointF(2.5 * s, -2.5 * s));
  // Both rounded ends, the one on the -v side first for the main tag.
  const QRectF minusEnd(tip.x() + (s > 0 ? 2.5 : -12.5), tip.y() - h, 10, 5);
  const QRectF plusEnd(tip.x() + (s > 0 ? 2.5 : -12.5), tip.y() + h - 5, 10, 5);
  // The first arc is the one at the end that the opening slant leads to, -y for the main tag and
  // +y for the secondary, so the outline goes round once without crossing itself.
  if (s > 0) {
    tag.AddArc(minusEnd, 180, 180);
    tag.AddArc(plusEnd, 0, 180);
  } else {
    tag.AddArc(plusEnd, 0, 180);
    tag.AddArc(minusEnd, 180, 180);
  }
  tag.AddLine(tip + QPointF(2.5 * s, 2.5 * s), tip);
  tag.CloseFigure();
  context.Matrix = RotationAbout(tip, t);
  tag.Transform(context.Matrix);
  context.Path = tag.Path();
  SetBrush(context, fill);
  context.Graphics->fillPath(context.Path, context.Brush);
  SetPen(context, outline, 1);
  context.Graphics->strokePath(context.Path, context.Pen);
}

}  // namespace

// Euclid's algorithm: 6 and 10 go to 4 and 6, then 2 and 4, and return 2. With a = 0 it returns b,
// so only two zeros give 0 in VertexFraction.
int16_t GreatestCommonDivisor(int16_t a, int16_t b) {
  while (a != 0) {
    const int16_t r = int16_t(b % a);
    if (r == 0) return a;
    b = a;
    a = r;
  }
  return b;
}

// LaneOffset is above 0 only when protractor and chronometer are both hidden, and then equals
// RingOffset; two radix levels with radix and transit both visible give 32.5 for each. With both
// rings and both secondary scales shown, RingOffset is 32.5 + 30 + 30 = 92.5 and LaneOffset 0.
void SetFigureOffsets(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  double ro = 0;
  double lo = 0;
  if (chart.FShowProtractor) ro += chart.FShowSecondaryProtractor ? 30 : 0;
  if (chart.FShowChronometer)
    ro = (chart.FShowProtractor ? 32.5 : 0) + ro + (chart.FShowSecondaryChronometer ? 30 : 0);
  if (!chart.FShowProtractor && !chart.FShowChronometer && chart.CosmogramVisible()) {
    const int lanes =
        chart.RadixVisible() && chart.TransitVisible() ? chart.FRadix.LevelCount : 0;
    ro = lo = 16.25 * lanes;
  }
  context.RingOffset = ro;
  context.LaneOffset = lo;
}

// Takes the chart angle before the half turn, which it adds itself. Either the protractor branch
// or the chronometer part draws, as the first requires the chronometer to be hidden.
void DrawChronometerProjection(TRenderContext& context, TColor color, double angle, bool isBase) {
  const TGannChart& chart = context.Chart;
  const double R = context.Radius;
  const double RO = context.RingOffset;
  const double LO = context.LaneOffset;
  const double T = angle + 180;

  if (chart.FShowProtractor && !chart.FShowChronometer && chart.CosmogramVisible()) {
    const int radix = chart.RadixVisible() ? chart.FRadix.LevelCount : 0;
    const int transit = chart.TransitVisible() ? chart.FTransit.LevelCount : 0;
    // With radix and transit both visible this leaves the radix levels, with only one of them 0,
    // in line with SetFigureOffsets.
    const int lanes =
        radix + transit - (chart.TransitVisible() ? chart.FTransit.LevelCount : chart.FRadix.LevelCount);
    const double E = (chart.FShowSecondaryProtractor ? 30 : 0) + 31.25 + 16.25 * lanes;
    TChartPen pen(ChartPen(color, 1));
    pen.EndCap = OpenArrowCap;
    // The base line starts at the knob's centre, because DrawKnob itself joins the knob to the
    // vertex.
    DrawLineCulled(context, pen, PointAt(context, isBase ? R + RO + 1.25 : R + LO, T),
                   PointAt(context, R + E, T));
    context.Pen = pen.Pen;
  }

  if (!chart.FShowChronometer) return;
  SetPen(context, color, 1);
  const QPointF tip = PointAt(context, R + RO + 15, T);
  DrawLineCulled(context, context.Pen, PointAt(context, R + LO, T), tip);
  const double h = chart.FChronometerRange == asDaily ? 15.5 : 20.5;
  const TColor text = ContrastColor(chart.FBackgroundColor);
  const int year = context.Year;

  DrawTag(context, tip, T, 1, h, MixColors(color, chart.FBackgroundColor), color);
  const double m = ChronometerReadingUnder(chart, angle);
  context.Text = ChronometerReadingText(chart, m, year);
  // DrawTag leaves its fill in the context's brush, so the text colour is set after each tag.
  SetBrush(context, text);
  // The tag body lies 17.5 to 27.5 px beyond R + RO, so 22.5 is its middle; the secondary body,
  // from -15 to -25, has its middle at -20.
  FillRingLabel(context, context.Text, PointAt(context, R + RO + 22.5, T), T);

  if (!chart.FShowSecondaryChronometer) return;
  DrawTag(context, PointAt(context, R + RO - 12.5, T), T, -1, h, chart.FBackgroundColor, color);
  context.Text = ChronometerReadingText(chart, SecondaryChronometerReadingUnder(chart, angle), year);
  SetBrush(context, text);
  FillRingLabel(context, context.Text, PointAt(context, R + RO - 20, T), T);
}

// Returns n + 1 angles, the last a copy of the first, so that an edge can use k + 1 without
// wrapping: base 190 and step 90 give 190, 280, 370, 460, 190. Angles are not reduced to one turn.
std::vector<double> FigureVertexAngles(double base, double step) {
  std::vector<double> angles;
  // The negated test also catches a NaN step. An empty result makes DrawRegularFigure draw
  // nothing, not even the knob.
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(base)) return angles;
  // Rounded, because a step such as 360 / 7 is inexact and truncation could lose a vertex.
  const int n = RoundClamped<int>(360.0 / step);
  if (n <= 0) return angles;
  angles.resize(size_t(n) + 1);
  for (int k = 0; k < n; ++k) angles[size_t(k)] = base + k * step;
  angles[size_t(n)] = angles[0];
  return angles;
}

// The share of the turn in lowest terms: vertex 2 of 8 has divisor 2 and reads 1/4.
QString VertexFraction(int k, int n) {
  const int16_t d = GreatestCommonDivisor(int16_t(k), int16_t(n));
  if (d == 0) return QStringLiteral("%1/%2").arg(k).arg(n);
  return QStringLiteral("%1/%2").arg(k / d).arg(n / d);
}

// Undoes the chronometer's own rotation and direction: angle 30 with the chronometer at 10 reads
// 20 clockwise and 140 otherwise.
double ChronometerReadingUnder(const TGannChart& chart, double angle) {
  return NormalizeAngle(chart.FChronometerClockwise ? angle - chart.FChronometerAngle
                                                    : 180 - angle - chart.FChronometerAngle);
}

// Counts from the secondary scale's own zero on the main one: a main reading of 50 with that zero
// at 20 gives s = 30, which stays 30 going forward and becomes 330 in reverse.
double SecondaryChronometerReadingUnder(const TGannChart& chart, double angle) {
  const double s = NormalizeAngle(ChronometerReadingUnder(chart, angle) - chart.FSecondaryChronometerAngle);
  return NormalizeAngle(chart.FSecondaryChronometerReverse ? 360 - s : s - 360);
}

void DrawRegularFigure(TRenderContext& context, int16_t angle, bool fill, TColor color,
                       TPoint TGannChart::*handle, double step) {
  const double base = angle + 180.0;
  const std::vector<double> t = FigureVertexAngles(base, step);
  if (t.empty()) return;
  const int n = int(t.size()) - 1;
  const double Rv = context.Radius + context.LaneOffset;
  auto vertex = [&](int k) { return PointAt(context, Rv, t[size_t(k)]); };

  // The fill comes before the edges and radii so that they stay visible on top of it.
  if (fill) {
    QPolygonF outline;
    outline.reserve(n);
    for (int k = 0; k < n; ++k) outline << Rounded(vertex(k));
    SetBrush(context, WithAlpha(color, 50));
    FillPolygonCulled(context, outline, context.Brush);
  }

  // When the offsets are equal the knob sits 1.25 px beyond the base vertex, so that radius gets
  // no arrow head.
  const bool offRing = context.RingOffset != context.LaneOffset;
  for (int k = 0; k < n; ++k) {
    // Set again for every edge, since the radius, label and projection of the previous vertex
    // changed the context's pen.
    SetPen(context, color, 1);
    DrawLineCulled(context, context.Pen, Rounded(vertex(k + 1)), Rounded(vertex(k)));
    DrawRadiusArrow(context, color, Rv, t[size_t(k)], k > 0 || offRing);
    if (k > 0)
      DrawRayLabel(context, VertexFraction(k, n), PointAt(context, Rv - 25, t[size_t(k)]),
                   t[size_t(k)], color);
    DrawChronometerProjection(context, color, t[size_t(k)] - 180, k == 0);
  }
  // Drawn last, so the knob covers the ends of the lines that meet at it.
  DrawKnob(context, base, color, handle);
}

void DrawVectors(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  const double sg = chart.FVectorsClockwise ? 1 : -1;
  const double rv = context.Radius + context.LaneOffset;
  const bool offRing = context.RingOffset != context.LaneOffset;
  const TColor color = chart.FVectorsColor;
  for (size_t i = 0; i < chart.FVectors.size(); ++i) {
    // A skipped vector still counts in i: if the first is off, the next one is still drawn with a
    // head and a label.
    if (!chart.FVectors[i].Flag) continue;
    const Extended value = ParseFloat(chart.FVectors[i].Text);
    // Whole turns dropped first, so a huge value still gives a direction.
    const double x = sg * double(std::fmod(value, Extended(360))) + chart.FVectorsAngle;
    const double T = x + 180;
    DrawRadiusArrow(context, color, rv, T, i > 0 || offRing);
    // The label shows the value as entered, not the reduced angle: 450 is labelled as 450 but
    // points where 90 does.
    if (i > 0)
      DrawRayLabel(context, FormatFloat(QStringLiteral("0.##;;0"), value) + QChar(0x00B0),
                   PointAt(context, rv - 25, T), T, color);
    // A value of 0 counts as the base whatever its index, because it lies on the knob's direction.
    DrawChronometerProjection(context, color, x, value == 0);
  }
  DrawKnob(context, chart.FVectorsAngle + 180.0, color, &TGannChart::FVectorsHandle);
}

void DrawFigures(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  // Worked out afresh before anything is drawn, because RingOffset is shared and DrawCycles uses
  // the same field for its dial radius.
  SetFigureOffsets(context);
  for (const TFigure& f : kFigures) {
    if (!(chart.*f.Shown)) continue;
    DrawRegularFigure(context, chart.*f.Angle, chart.*f.Filled, chart.*f.Color, f.Handle,
                      f.Step);
  }
  if (chart.FShowVectors) DrawVectors(context);
  DrawLocator(context);
  DrawVortex(context);
}
