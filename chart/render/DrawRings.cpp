// The scale rings of the protractor, the chronometer and the cosmogram, with the drag
// knobs of the instruments and their secondary scales, and the zodiac sign images.
#include <QPainter>
#include <cmath>
#include <functional>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "chart/render/Culling.h"
#include "chart/render/Draw.h"
#include "chart/render/Painters.h"
#include "chart/render/RingGeometry.h"
#include "resources/Icons.h"

namespace {


// Everything DrawScaleRing needs to know about one instrument, so that the protractor and the
// chronometer share its code. LongStep has to be a multiple of LabelStep, because long readings
// are looked for only among the labelled steps.
struct TScaleRing {
  int LabelStep = 5;
  int LongStep = 10;
  TColor Color = 0;
  bool Clockwise = true;
  double Angle = 0;
  bool Secondary = false;
  // Not read while drawing: the builders below put the direction into SecondaryText instead.
  bool SecondaryReverse = false;
  // Added to a reading before it is turned into a screen angle, so the secondary scale is placed
  // relative to the main one and turns along with it.
  double SecondaryAngle = 0;
  // Must be set, since calling an empty std::function throws. SecondaryText is called only when
  // Secondary is true.
  std::function<QString(int reading)> MainText;
  std::function<QString(int reading)> SecondaryText;
  // Where the knob's zoomed position is written in the chart; null means it is not written.
  TPoint TGannChart::*Handle = nullptr;
  TPoint TGannChart::*SecondaryHandle = nullptr;
};

QRectF CircleBox(const TRenderContext& context, double r) {
  return QRectF(context.CenterX() - r, context.CenterY() - r, 2 * r, 2 * r);
}

QPointF Centre(const TRenderContext& context) {
  return QPointF(context.CenterX(), context.CenterY());
}

// Tests the thin annulus round the line instead of the circle's box, widened on both sides by the
// pen width. A culled circle leaves context.Path as it was.
void StrokeCircle(TRenderContext& context, double r) {
  const double w = context.Pen.widthF();
  if (!MayShowRing(context, Centre(context), r - w, r + w)) return;
  context.Path = QPainterPath();
  context.Path.addEllipse(CircleBox(context, r));
  context.Graphics->strokePath(context.Path, context.Pen);
}

// Leaves the end at r2 in X2 and Y2 even when the line is culled; callers put their dot there, so
// the order of the radii matters.
void RadialLine(TRenderContext& context, double r1, double r2, double t) {
  const QPointF a = PointAt(context, r1, t);
  const QPointF b = PointAt(context, r2, t);
  context.X1 = a.x();
  context.Y1 = a.y();
  context.X2 = b.x();
  context.Y2 = b.y();
  DrawLineCulled(context, context.Pen, a, b);
}

// Which scale labels a layout of this size has room for; the unzoomed radius decides, so
// zooming does not change them.
bool LabelShown(int d, double layoutRadius) {
  // With a radius of 120 the readings 0, 30, 60 and 90 are labelled but 45 is not; with 80 only
  // the quarters are.
  return d % 90 == 0 || (d % 30 == 0 && layoutRadius >= 100) || layoutRadius >= 150;
}

// Takes its base radius from RingOffset, which must be set beforehand. The main scale grows
// outwards from that circle, the secondary one inwards to 30 below it.
void DrawScaleRing(TRenderContext& context, const TScaleRing& ring) {
  const TGannChart& chart = context.Chart;
  const double B = context.Radius + context.RingOffset;
  const TColor grid = chart.FGridColor;
  const TColor text = ContrastColor(chart.FBackgroundColor);
  const double layoutRadius = chart.LayoutRadius();
  auto t = [&](double d) { return ScreenAngle(ring.Clockwise, ring.Angle, d); };

  // The band: the annulus between B and B + 2.5.
  if (MayShowRing(context, Centre(context), B, B + 2.5)) {
    context.Path = QPainterPath();
    // Both ellipses run the same way, so a winding fill would cover the whole disc; the odd-even
    // rule leaves the inside open.
    context.Path.setFillRule(Qt::OddEvenFill);
    context.Path.addEllipse(CircleBox(context, B));
    context.Path.addEllipse(CircleBox(context, B + 2.5));
    context.Graphics->fillPath(context.Path, QBrush(ToQColor(WithAlpha(ring.Color, 50))));
  }
  SetPen(context, grid);
  StrokeCircle(context, B);
  StrokeCircle(context, B + 2.5);
  if (ring.Secondary) StrokeCircle(context, B - 30);
  // Ticks, labels and dots lie between B - 30 and B + 22.5 plus a label's reach; the
  // handles below are still written when none of them shows.
  const bool ringShows = MayShowRing(context, Centre(context), B - 30 - 60, B + 22.5 + 60);

  if (!ringShows) {
    // The same radius and angle as the loop uses for reading 0, so a knob's hit position does not
    // jump when the ring goes out of view.
    if (ring.Secondary && ring.SecondaryHandle)
      context.WriteBack(ring.SecondaryHandle,
                        ZoomedPointAt(context, B - 7.5, t(ring.SecondaryAngle)));
    if (ring.Handle) context.WriteBack(ring.Handle, ZoomedPointAt(context, B + 10, t(0)));
    // What the last reading (a short one) leaves for the painters after this one.
    SetBrush(context, WithAlpha(text, 150));
    // The last labelled reading is 355 on the protractor and 345 on the chronometer, both short,
    // and the plain ticks after it leave the grid pen.
    SetPen(context, grid);
    return;
  }
  for (int d = 0; d < 360; ++d) {
    // Degrees between labelled steps get only a short tick on the main scale; with a step of 5
    // these are 1 to 4, 6 to 9 and so on.
    if (d % ring.LabelStep != 0) {
      SetPen(context, grid);
      RadialLine(context, B, B + 2.5, t(d));
      continue;
    }
    const bool isLong = d % ring.LongStep == 0;
    const bool labelled = LabelShown(d, layoutRadius);
    SetBrush(context, isLong ? text : WithAlpha(text, 150));

    if (ring.Secondary) {
      // With a secondary angle of 40, the secondary reading 10 stands opposite 50 on the main
      // scale.
      const double t2 = t(ring.SecondaryAngle + d);
      SetPen(context, grid);
      RadialLine(context, B - 30, B - 27.5, t2);
      if (labelled) {
        context.Text = ring.SecondaryText(d);
        // Long ticks end in a dot at B - 10, so their labels move further in to B - 20, while
        // short ticks leave room at B - 7.5.
        FillRingLabel(context, context.Text, PointAt(context, isLong ? B - 20 : B - 7.5, t2), t2);
      }
      if (!isLong) {
        RadialLine(context, B, B - 2.5, t2);
      } else if (d != 0) {
        SetPen(context, ring.Color);
        RadialLine(context, B, B - 10, t2);
        SetBrush(context, ring.Color);
        DrawDot(context, QPointF(context.X2, context.Y2), 2.5, false);
      } else {
        // Reading 0 carries the drag knob in place of the small dot. The line stops at B - 7.5,
        // which is also the radius written back, so the knob is grabbed where it is seen.
        SetPen(context, ring.Color);
        RadialLine(context, B, B - 7.5, t2);
        SetBrush(context, chart.FBackgroundColor);
        DrawDot(context, QPointF(context.X2, context.Y2), 6);
        if (ring.SecondaryHandle)
          context.WriteBack(ring.SecondaryHandle, ZoomedPointAt(context, B - 7.5, t2));
      }
      // The dots above changed the brush, and the main label below needs the text colour again.
      SetBrush(context, isLong ? text : WithAlpha(text, 150));
    }

    const double t1 = t(d);
    if (labelled) {
      context.Text = ring.MainText(d);
      // As on the secondary scale, the label clears its tick: 22.5 against a long tick of 12.5,
      // and 10 against a short one of 5.
      FillRingLabel(context, context.Text, PointAt(context, isLong ? B + 22.5 : B + 10, t1), t1);
    }
    if (!isLong) {
      SetPen(context, grid);
      RadialLine(context, B, B + 5, t1);
    } else if (d != 0) {
      SetPen(context, ring.Color);
      RadialLine(context, B, B + 12.5, t1);
      SetBrush(context, ring.Color);
      DrawDot(context, QPointF(context.X2, context.Y2), 2.5, false);
    } else {
      SetPen(context, ring.Color);
      RadialLine(context, B, B + 10, t1);
      // A tinted fill sets the main knob apart from the secondary one, which has the plain
      // background colour.
      SetBrush(context, MixColors(ring.Color, chart.FBackgroundColor));
      DrawDot(context, QPointF(context.X2, context.Y2), 6);
      if (ring.Handle) context.WriteBack(ring.Handle, ZoomedPointAt(context, B + 10, t1));
    }
  }
  SetPen(context, grid);
}


TColor ElementColor(const TGannChart& chart, int sign) {
  // The second remainder keeps a negative sign in range: -1 gives -1, then 3, the water colour.
  // Signs 0, 4 and 8 share the fire colour.
  switch (((sign % 4) + 4) % 4) {
    case 0:
      return chart.FFireElementColor;
    case 1:
      return chart.FEarthElementColor;
    case 2:
      return chart.FAirElementColor;
    default:
      return chart.FWaterElementColor;
  }
}

}  // namespace

namespace {

TScaleRing ProtractorRing(const TGannChart& chart) {
  TScaleRing ring;
  ring.LabelStep = 5;
  ring.LongStep = 10;
  ring.Color = chart.FProtractorCircleColor;
  ring.Clockwise = chart.FProtractorClockwise;
  ring.Angle = chart.FProtractorAngle;
  ring.Secondary = chart.FShowSecondaryProtractor;
  ring.SecondaryReverse = chart.FSecondaryProtractorReverse;
  ring.SecondaryAngle = chart.FSecondaryProtractorAngle;
  ring.MainText = [](int d) { return DegreeText(d); };
  // Copied into a local so that the lambda holds the value itself and not a reference to the ring
  // being returned.
  const bool reverse = ring.SecondaryReverse;
  ring.SecondaryText = [reverse](int d) {
    return DegreeText(SecondaryScaleReading(d, 0, reverse));
  };
  return ring;
}

// Labels every 15 degrees, 24 in a turn, with every second one long. The text functions keep a
// reference to the chart, so the ring must not outlive it.
TScaleRing ChronometerRing(const TGannChart& chart, int year) {
  TScaleRing ring;
  ring.LabelStep = 15;
  ring.LongStep = 30;
  ring.Color = chart.FChronometerCircleColor;
  ring.Clockwise = chart.FChronometerClockwise;
  ring.Angle = chart.FChronometerAngle;
  ring.Secondary = chart.FShowSecondaryChronometer;
  ring.SecondaryReverse = chart.FSecondaryChronometerReverse;
  ring.SecondaryAngle = chart.FSecondaryChronometerAngle;
  ring.MainText = [&chart, year](int d) { return ChronometerReadingText(chart, d, year); };
  const bool reverse = ring.SecondaryReverse;
  // Reading 30 becomes -330, or 330 when reversed; reading 0 becomes -360 or 360. The forward
  // scale thus covers the turn before zero, and the reversed one counts down from a full turn.
  ring.SecondaryText = [&chart, year, reverse](int d) {
    return ChronometerReadingText(chart, reverse ? 360 - d : d - 360, year);
  };
  return ring;
}

// Ignores LabelShown, so the list holds the texts of all labelled steps, including those a small
// layout leaves out. Repeated texts are kept.
void AddLabelTexts(const TScaleRing& ring, QStringList& texts) {
  for (int d = 0; d < 360; d += ring.LabelStep) {
    texts.append(ring.MainText(d));
    if (ring.Secondary) texts.append(ring.SecondaryText(d));
  }
}

// The ring is passed by value, so the handles are set on a copy. The offset goes into the context
// first because DrawScaleRing reads it there, and it stays set afterwards.
void DrawRing(TRenderContext& context, double offset, TScaleRing ring, TPoint TGannChart::*handle,
              TPoint TGannChart::*secondaryHandle) {
  context.RingOffset = offset;
  ring.Handle = handle;
  ring.SecondaryHandle = secondaryHandle;
  DrawScaleRing(context, ring);
}

}  // namespace

// A hidden protractor returns before anything is touched: the context keeps its offset and the
// chart its old handle positions.
void DrawProtractorRing(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  if (!chart.FShowProtractor) return;
  DrawRing(context, RingOffsets(chart).ProtractorOffset, ProtractorRing(chart),
           &TGannChart::FProtractorHandle, &TGannChart::FSecondaryProtractorHandle);
}

void DrawChronometerRing(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  if (!chart.FShowChronometer) return;
  DrawRing(context, RingOffsets(chart).ChronometerOffset, ChronometerRing(chart, context.Year),
           &TGannChart::FChronometerHandle, &TGannChart::FSecondaryChronometerHandle);
}

// Works from the chart without a render context, so the year comes from CurrentYear() where
// painting takes context.Year. The list is empty when both instruments are hidden.
QStringList ScaleLabelTexts(const TGannChart& chart) {
  QStringList texts;
  if (chart.FShowProtractor) AddLabelTexts(ProtractorRing(chart), texts);
  if (chart.FShowChronometer) AddLabelTexts(ChronometerRing(chart, CurrentYear()), texts);
  return texts;
}

// Z is the inner edge of the zodiac band, Z + 20 its outer edge, and the circle at inner closes
// the planet lanes. Both offsets stay in the context for what is painted next.
void DrawCosmogramRing(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  if (!chart.CosmogramVisible()) return;
  const TRingOffsets offsets = RingOffsets(chart);
  context.LaneOffset = offsets.LaneOffset;
  context.RingOffset = offsets.ZodiacOffset;
  const double R = context.Radius;
  const double Z = R + context.RingOffset;
  const double inner = R + context.LaneOffset - 2.5;
  const bool cw = chart.FCosmogramClockwise;
  const double angle = chart.FCosmogramAngle;
  auto t = [&](double d) { return ScreenAngle(cw, angle, d); };
  const TColor grid = chart.FGridColor;

  const bool bandShows = MayShowRing(context, Centre(context), Z - 1, Z + 21);
  for (int k = 0; k < 12 && bandShows; ++k) {
    TPathBuilder sector;
    sector.Reset();
    sector.StartFigure();
    // The inner arc sweeps over the sign's 30 degrees and the outer one starts at the far edge and
    // sweeps back, so the outline goes once round the sector without crossing itself. The sign of
    // the sweep follows the scale's direction.
    sector.AddArc(CircleBox(context, Z), t(30 * k), cw ? 30 : -30);
    sector.AddArc(CircleBox(context, Z + 20), t(30 * k + 30), cw ? -30 : 30);
    sector.CloseFigure();
    context.Path = sector.Path();
    context.Graphics->fillPath(context.Path,
                               QBrush(ToQColor(WithAlpha(ElementColor(chart, k), 50))));
  }

  SetPen(context, grid);
  StrokeCircle(context, Z);
  StrokeCircle(context, Z + 20);
  StrokeCircle(context, inner);
  if (chart.RadixVisible() && chart.TransitVisible()) {
    // Leaves one lane of 16.25 inside the band for each transit level: three levels put the
    // divider at Z - 48.75. The two circles lie 1.25 to either side of it.
    const double divider = Z - chart.FTransit.LevelCount * 16.25;
    StrokeCircle(context, divider - 1.25);
    StrokeCircle(context, divider + 1.25);
  } else {
    StrokeCircle(context, R + context.LaneOffset);
  }

  const TColor text = ContrastColor(chart.FBackgroundColor);
  // The 40 on both sides allows for the labels and the knob, which reach past the radii they are
  // placed at.
  const bool ringShows = MayShowRing(context, Centre(context), inner - 40, Z + 33.5 + 40);
  for (int d = 0; d < 360; ++d) {
    if (!ringShows) {
      // Nothing of the ring shows: only its handle is placed, and the state the loop
      // would leave is set.
      if (d == 0)
        context.WriteBack(&TGannChart::FCosmogramHandle, ZoomedPointAt(context, Z + 33.5, t(d)));
      continue;
    }
    if (d % 15 == 0 && d % 30 != 0) {
      SetBrush(context, text);
      // Names stand in the middle of their sectors: 15 gives index 0, 45 gives 1 and 345 gives (23
      // - 1) / 2 = 11, the last of the twelve.
      context.Text = chart.FSignNames[size_t((d / 15 - 1) / 2)].toUpper();
      FillRingLabel(context, context.Text, PointAt(context, Z + 10, t(d)), t(d), true);
    } else if (d % 30 == 0 && d != 0) {
      SetPen(context, grid);
      RadialLine(context, Z + 20, inner, t(d));
    } else if (d == 0) {
      SetPen(context, grid);
      // Drawn from the inside out, so that X2 and Y2 hold the outer end, where the knob goes.
      RadialLine(context, inner, Z + 33.5, t(d));
      SetBrush(context, MixColors(grid, chart.FBackgroundColor));
      DrawDot(context, QPointF(context.X2, context.Y2), 6);
      context.WriteBack(&TGannChart::FCosmogramHandle, ZoomedPointAt(context, Z + 33.5, t(d)));
    }
  }
  if (!ringShows) {
    // In the loop, 345 is the last degree to set the brush and 330 the last to set the pen; these
    // two calls match them.
    SetBrush(context, text);
    SetPen(context, grid);
  }
}

// Sets the offsets itself, so it does not rely on DrawCosmogramRing having run just before.
void DrawZodiacSigns(TRenderContext& context) {
  const TGannChart& chart = context.Chart;
  if (!chart.CosmogramVisible()) return;
  const TRingOffsets offsets = RingOffsets(chart);
  context.LaneOffset = offsets.LaneOffset;
  context.RingOffset = offsets.ZodiacOffset;
  const double Z = context.Radius + context.RingOffset;
  for (int k = 0; k < 12; ++k) {
    // The images stand where the signs begin, at 0, 30, 60 and so on, between the names in the
    // middle of the sectors.
    const QPointF p = PointAt(context, Z + 10,
                              ScreenAngle(chart.FCosmogramClockwise, chart.FCosmogramAngle, 30 * k));
    // Tested before the icon is loaded, which spares the work for hidden signs. The offset of 24
    // below centres an image 48 across, whose corners lie about 34 from its middle, within this
    // margin.
    if (!MayShow(context, p, 36)) continue;
    QImage image = LoadIcon(QString::fromLatin1(ZodiacSignNames[size_t(k)]), context.PixelRatio);
    if (image.isNull()) continue;
    TintBitmap(image, WithAlpha(ElementColor(chart, k), 50));
    DrawImageAt(*context.Graphics, image,
                QPoint(RoundClamped<int>(p.x() - 24), RoundClamped<int>(p.y() - 24)),
                image.deviceIndependentSize(), context.PixelRatio);
  }
}
