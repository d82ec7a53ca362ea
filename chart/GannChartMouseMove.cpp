// Pointer movement over the chart: instrument drags, the hover hint and the cursor.
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <algorithm>
#include <climits>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/Cosmogram.h"
#include "chart/Format.h"
#include "chart/GannChart.h"

namespace {

// Handles pointer movement: it works out the hint, turns grabbed instruments, passes the point to
// the drawing being edited and picks the cursor. MouseMove leads, choosing between the panels, a
// drawing tool and plain hovering. When hovering, the cell's text is made first and a handle under
// the pointer replaces it. Drags depend on the flags that a press raised and a release clears, so
// the angle setters run here only while one is up. RefreshHover feeds the current pointer position
// through the same path.
inline constexpr QChar DegreeSign(0x00B0);

// Into [0, 360) for any angle; the same as NormalizeAngle wherever that is exact.
int Wrap360(int64_t angle) { return int(((angle % 360) + 360) % 360); }

// Without leading and trailing blanks and control characters.
QString TrimControls(const QString& text) {
  // Only the ends are trimmed, so line breaks inside a hint survive. Text made of blanks alone
  // becomes empty.
  qsizetype begin = 0, end = text.size();
  while (begin < end && text[begin].unicode() <= 32) ++begin;
  while (end > begin && text[end - 1].unicode() <= 32) --end;
  return text.mid(begin, end - begin);
}

}  // namespace

// Only stores the text; MouseMove reads it back to choose between the hand and the default cursor.
void TGannChart::SetHint(const QString& value) { FHint = value; }

// Subtracts the pointer's direction, seen from the origin, from the base. A base of 180 and a
// direction of 200 give -20, wrapped to 340. The result is always 0 to 359, so callers can narrow
// it to int16_t.
int TGannChart::DragAngle(TPoint q, TPoint origin, bool counterclockwise, int base) const {
  return Wrap360(int64_t(base) - RadiansToDegrees(DirectionAngle(q, origin, counterclockwise)));
}

QString TGannChart::PlanetHint(int index, Extended longitude) const {
  // Longitudes are expected in [0, 360); anything else is shown as its place on the
  // circle, so 360 reads 0 degrees of Aries rather than asking for a thirteenth sign.
  Extended l = std::isfinite(longitude) ? std::fmod(longitude, 360.0L) : 0;
  // fmod keeps the sign of its argument, so -10 arrives here as -10 and becomes 350.
  if (l < 0) l += 360;
  const int64_t degree = TruncOr<int64_t>(RoundedDegree(l), 0);
  // Clamped, so an index out of range shows the first or last name instead of reading past the
  // array.
  const QString& name = FPlanetNames[size_t(std::clamp(index, 0, PlanetCount - 1))];
  QString text = Format(QStringLiteral("%s: %d%s"), {name, degree, DegreeSign});
  if (index == PlanetQuote) return text;
  const int sign = ZodiacSignIndex(l);
  // The degree is shown within its sign: 45 in sign 1 reads 15.
  const int64_t inSign = NormalizeAngle(degree - 30 * sign, false);
  return text + Format(QStringLiteral(", %s%s %s"),
                       {IntToStr(inSign), DegreeSign, FSignNames[size_t(sign)]});
}

// The text grows outwards from the cell's data: the mark's caption goes in front, the moon phase
// on a line above and matching planets on lines below. Later steps wrap the earlier text, so their
// order fixes the layout.
QString TGannChart::CellHint(const TCell& cell) {
  const QString price = FloatToStr(cell.Price);
  const auto date = [&](const char* pattern, TDateTime value) {
    return FormatDateTime(QString::fromLatin1(pattern), value, ChartFormatSettings);
  };
  QString hint;
  switch (FDataType) {
    case asPrice:
      hint = price;
      break;
    case asDate:
      hint = date("dd.mm.yyyy ddd", cell.Date);
      break;
    case asTime:
      hint = date("dd.mm.yyyy ddd hh:nn", cell.Time);
      break;
    case asPriceAndDate:
      hint = price + QStringLiteral("\r\n") + date("dd.mm.yyyy ddd", cell.Date);
      break;
    case asPriceAndTime:
      hint = price + QStringLiteral("\r\n") + date("dd.mm.yyyy ddd hh:nn", cell.Time);
      break;
  }
  if (FShowMarks && cell.Mark <= MarkError) {
    // The mark is the index, so this order must follow the mark values. The test above keeps
    // larger values, which have no caption, out of the array.
    const QString* captions[] = {&FHighCaption, &FLowCaption, &FForecastCaption, &FErrorCaption};
    hint = Format(QStringLiteral("%s: %s"), {*captions[cell.Mark], hint});
  }
  if (FShowCosmogram) {
    // The bins the moon panel and the cells draw with, so that -0.9375 is named too.
    if (FDataType == asDate && FShowMoonPhases)
      hint = Format(QStringLiteral("%s\r\n%s"),
                    {MoonPhaseCaption(MoonPhaseBin(cell.MoonPhase, false)), hint});
    if (FDataType == asPrice) {
      // One reduction per hovered cell; ReduceAngle takes constant time for any price.
      const Extended degree = ReduceAngle(cell.Price);
      const int leftOut = LeftOutBody(FCosmogramSystem);
      const TCosmogram* const active = ActiveCosmogram();
      const TCosmogram* const inactive = InactiveCosmogram();
      // The active cosmogram comes first, so that its lines already stand in the hint when those
      // of the inactive one are checked for repeats.
      for (const TCosmogram* cosmogram : {active, inactive}) {
        if (!cosmogram->Visible) continue;
        for (int i = PlanetSun; i <= PlanetEris; ++i) {
          const TPlanet& planet = cosmogram->Planets[size_t(i)];
          if (i == leftOut || !Projected(planet)) continue;
          // The longitude is rounded but the reduced price is compared exactly, so a price that
          // leaves a fraction of a degree names no planet.
          if (RoundedDegree(planet.Longitude) != degree) continue;
          const QString line = Format(QStringLiteral("%s: %d%s"),
                                      {FPlanetNames[size_t(i)], TruncOr<int>(degree, 0), DegreeSign});
          // A planet at the same degree in both cosmograms is listed once.
          if (cosmogram == active || !hint.contains(line))
            hint = Format(QStringLiteral("%s\r\n%s"), {hint, line});
        }
      }
    }
  }
  // MouseMove takes an empty hint to mean nothing is under the pointer, so text with only blanks
  // has to come out empty.
  return TrimControls(hint);
}

bool TGannChart::AnyDragging() const {
// Each expansion ends in ||, and the vortex flag, which is not in the table, closes the
// expression.
#define GANN_ANY_DRAG(Name) F##Name##Dragging ||
  return GANN_HANDLES(GANN_ANY_DRAG) FVortexDragging;
#undef GANN_ANY_DRAG
}

QString TGannChart::PanelHint(TPoint p) const {
  // The tool and cycles panels return even when no button is hit, so the moon panel is asked only
  // when the point is in neither.
  if (PtInToolPanels(p)) {
    const int slot = ToolPanelButtonAt(p);
    return slot >= 0 ? FTools[size_t(slot)].Hint : QString();
  }
  if (PtInCyclesPanel(p)) {
    QString hint;
    // The order must match the badge numbers passed to PtInCycleRuler. A ruler of PlanetCount or
    // more names no planet.
    const TCycle* cycles[] = {&FTetragram, &FPentagram, &FHexagram};
    for (int badge = 0; badge < 3; ++badge)
      if (PtInCycleRuler(badge, p) && cycles[badge]->Ruler < PlanetCount)
        hint = FPlanetNames[cycles[badge]->Ruler];
    return hint;
  }
  const int slot = MoonPanelButtonAt(p);
  return slot >= 0 ? FTools[size_t(slot)].Hint : QString();
}

// The handle groups in order; within a group the last shape that holds q wins.
QString TGannChart::HandleHint(TPoint q, QString hint) const {
  if (FShowProtractor) {
    if (PtInKnob(FProtractorHandle, RingKnobRadius, q)) hint = FProtractorCaption;
    // Start before end, so the end tag's caption wins where both overlap, just as PressHandle
    // grabs the end tag first.
    if (FShowCounter && PtInMarkerTag(mtCounterStart, q)) hint = FCounterStartAngleCaption;
    if (FShowCounter && PtInMarkerTag(mtCounterEnd, q)) hint = FCounterEndAngleCaption;
    if (FShowSecondaryProtractor && PtInKnob(FSecondaryProtractorHandle, RingKnobRadius, q))
      hint = FSecondaryScaleCaption;
    if (FShowProtractorMarker && PtInMarkerTag(mtProtractorMarker, q)) hint = FMarkerCaption;
  }
  if (FShowChronometer) {
    if (PtInKnob(FChronometerHandle, RingKnobRadius, q)) hint = FChronometerCaption;
    if (FShowSecondaryChronometer && PtInKnob(FSecondaryChronometerHandle, RingKnobRadius, q))
      hint = FSecondaryScaleCaption;
    if (FShowChronometerMarker && PtInMarkerTag(mtChronometerMarker, q)) hint = FMarkerCaption;
  }
  if (FShowCosmogram) {
    if (PtInKnob(FCosmogramHandle, RingKnobRadius, q)) hint = FCosmogramCaption;
    // The transit is looked at second, so its planet replaces a radix planet at the same point; an
    // aspect disc then replaces both.
    for (const TCosmogram* cosmogram : {&FRadix, &FTransit}) {
      if (!cosmogram->Visible) continue;
      const int i = PlanetAt(*cosmogram, q);
      if (i >= 0) hint = PlanetHint(i, cosmogram->Planets[size_t(i)].Longitude);
    }
    if ((RadixVisible() || TransitVisible()) && !FHideAspects) {
      const int k = AspectAt(q);
      if (k >= 0) hint = FAspects[size_t(k)]->Caption;
    }
  }
  if (!FHideFigures) {
// The table runs from Triangle to Dodecagon and the last hit stays, so this names the same figure
// that PressHandle would grab.
#define GANN_FIGURE_HINT(Figure) \
  if (FShow##Figure && PtInKnob(F##Figure##Handle, FigureKnobRadius, q)) hint = F##Figure##Caption;
    GANN_FIGURES(GANN_FIGURE_HINT)
#undef GANN_FIGURE_HINT
    if (FShowVectors && PtInKnob(FVectorsHandle, FigureKnobRadius, q)) hint = FVectorsCaption;
    if (FShowLocator && PtInKnob(FLocator1Handle, LocatorBalloonRadius, q))
      hint = FBullTrendCaption;
    if (FShowLocator && PtInKnob(FLocator2Handle, LocatorBalloonRadius, q))
      hint = FBearTrendCaption;
    if (FShowLayout && FShowVortex && PtOnVortex(q)) hint = FVortexCaption;
  }
  return hint;
}

// Called on moves inside the client area; without a raised flag it changes nothing. Rings and
// figures turn about the centre of the layout, and the angles go through the setters, so their
// repaint and change events follow.
void TGannChart::DragInstruments(TPoint q) {
  const TPoint c{FLayoutWidth / 2, FLayoutHeight / 2};
  const int pb = FProtractorClockwise ? 180 : 0;
  const int cb = FChronometerClockwise ? 180 : 0;
  const int gb = FCosmogramClockwise ? 180 : 0;
  // A relative hand points at the pointer while the main angle stays.
  const auto relative = [](int angle, int main) { return int16_t(Wrap360(int64_t(angle) - main)); };
  if (FProtractorDragging) SetProtractorAngle(int16_t(DragAngle(q, c, FProtractorClockwise, pb)));
  // The pointer's angle less the main angle: at 20 with the main hand at 300, -280 wraps to 80.
  if (FSecondaryProtractorDragging)
    SetSecondaryProtractorAngle(
        relative(DragAngle(q, c, FProtractorClockwise, pb), FProtractorAngle));
  if (FCounterStartDragging)
    SetCounterStartAngle(relative(DragAngle(q, c, FProtractorClockwise, pb), FProtractorAngle));
  if (FCounterEndDragging)
    SetCounterEndAngle(relative(DragAngle(q, c, FProtractorClockwise, pb), FProtractorAngle));
  if (FProtractorMarkerDragging)
    SetProtractorMarkerAngle(
        relative(DragAngle(q, c, FProtractorClockwise, pb), FProtractorAngle));
  if (FChronometerDragging)
    SetChronometerAngle(int16_t(DragAngle(q, c, FChronometerClockwise, cb)));
  if (FSecondaryChronometerDragging)
    SetSecondaryChronometerAngle(
        relative(DragAngle(q, c, FChronometerClockwise, cb), FChronometerAngle));
  if (FChronometerMarkerDragging)
    SetChronometerMarkerAngle(
        relative(DragAngle(q, c, FChronometerClockwise, cb), FChronometerAngle));
  if (FCosmogramDragging) SetCosmogramAngle(int16_t(DragAngle(q, c, FCosmogramClockwise, gb)));
#define GANN_DRAG_FIGURE(Figure) \
  if (F##Figure##Dragging) Set##Figure##Angle(int16_t(DragAngle(q, c, true, 180)));
  GANN_FIGURES(GANN_DRAG_FIGURE)
#undef GANN_DRAG_FIGURE
  if (FVectorsDragging) SetVectorsAngle(int16_t(DragAngle(q, c, true, 180)));
  // The two handles set one shared angle from opposite ends, hence bases half a turn apart: a
  // direction of 90 gives 270 for the first handle and 90 for the second.
  if (FLocator1Dragging) SetLocatorAngle(int16_t(DragAngle(q, c, true, 360)));
  if (FLocator2Dragging) SetLocatorAngle(int16_t(DragAngle(q, c, true, 180)));
  // The vortex turns about the start of its axis.
  if (FVortexDragging) SetVortexAngle(int16_t(DragAngle(q, FVortexStart, true, 180)));
}

void TGannChart::MouseMove(Qt::KeyboardModifiers shift, int x, int y) {
  // A move outside the client area is dropped even during a drag, so the instrument waits at its
  // last angle.
  if (!QRect(0, 0, ClientWidth(), ClientHeight()).contains(x, y)) return;
  const TPoint p{x, y};
  const TPoint q = ChartPoint(x, y);
  int onDrawing = -1;  // HitTestDrawings at q: -1 not asked yet, else its answer

  // This branch does not return, so an instrument dragged across a panel keeps turning.
  if (PtOnPanel(p)) {
    SetHint(PanelHint(p));
  } else if (FDrawingTool != dtNone) {
    SetHint(QString());
    setCursor(ChartCursor(crChartDraw));
    // While a new drawing is stretched, OnMouseMove is not called.
    if (FLeftButtonDown)
      StretchNewDrawing(q);
    else if (OnMouseMove)
      OnMouseMove(this, shift, x, y);
    return;
  } else if (!FLeftButtonDown) {
    onDrawing = HitTestDrawings(q) ? 1 : 0;
    QString hint;
    // A drawing hides what lies below it, so neither cell nor handle supplies a hint.
    if (!onDrawing) {
      const int cell = CellAt(q);
      if (cell >= 0) hint = CellHint(FCells[size_t(cell)]);
      hint = HandleHint(q, hint);
    }
    SetHint(hint);
  }

  DragInstruments(q);
  EditGrabbedDrawing(q);

  // While the left button is held, the cursor set by the press stays and OnMouseMove is not
  // called.
  if (FLeftButtonDown) return;
  if (!AnyDragging()) {
    // Hovering has already asked this; only a move over a panel still needs the hit test.
    if (onDrawing < 0) onDrawing = HitTestDrawings(q) ? 1 : 0;
    if (!onDrawing) setCursor(ChartCursor(FHint.isEmpty() ? crDefault : crHandPoint));
  }
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TGannChart::mouseMoveEvent(QMouseEvent* event) {
  // The pixel under the position, as for presses and releases.
  const QPointF p = event->position();
  MouseMove(event->modifiers(), TruncClamped<int>(std::floor(p.x())), TruncClamped<int>(std::floor(p.y())));
}

// A zoom or scroll moves the content under a pointer that stands still.
void TGannChart::RefreshHover() {
  // The screen position may lie outside the widget, in which case MouseMove drops it.
  const QPoint p = mapFromGlobal(QCursor::pos());
  MouseMove(QGuiApplication::keyboardModifiers(), p.x(), p.y());
}
