// Presses and releases: tool buttons, selecting and grabbing drawings, grabbing or
// resetting instrument handles, cell marks, and the start of a new drawing.
#include <QMouseEvent>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"

namespace {

// Turns widget mouse events into presses and releases on the chart. A press is first tested
// against the panels, where it pushes a tool button; elsewhere it is shifted by the scroll offset
// and offered in turn to drawings, instrument handles, aspect discs and cells, and the first taker
// ends the search. Grabbing only raises a flag on the chart or the drawing; the turning follows
// from MouseMove, which reads the instrument flags, and a release clears them. With a drawing tool
// chosen, a left press starts a new drawing on top of the others instead.
struct TViewButton {
  TView View;
  int Size;  // -1: the size stays
  THighlightFill Fill;
};

// The panel slot is the index here, so the rows must keep the order of the panel's slots: slot 3
// gives asSquareOf4 at size 10 with the cross highlight.
constexpr TViewButton ViewButtons[ViewCount] = {
    {asCircleOf12, 15, asLevels},      {asCircleOf24, 15, asLevels},
    {asCircleOf36, 10, asLevels},      {asSquareOf4, 10, asCross},
    {asSquareOf9, 10, asCross},        {asPermanentSquare, -1, asCross},
    {asTetragon, 10, asCross},         {asPentagon, 10, asCross},
    {asHexagon, 10, asCross},          {asSeptagon, 10, asCross},
    {asOctagon, 10, asCross},
};

void PressToolButton(TGannChart& chart, TMouseButton button, TPoint p) {
  const int slot = chart.ToolPanelButtonAt(p);
  if (slot < 0) return;
  if (slot < ToolFirstFigure) {
    const TViewButton& target = ViewButtons[slot];
    // This leaves before OnToolPushed too, so a right press on a view button, or a press on the
    // view already shown, notifies nobody.
    if (button != mbLeft || chart.FView == target.View) return;
    chart.BeginUpdate();
    chart.SetView(target.View);
    // The sign is tested before the cast, because uint8_t(-1) would ask for size 255.
    if (target.Size >= 0) chart.SetSize(uint8_t(target.Size));
    chart.SetHighlightFill(target.Fill);
    chart.EndUpdate();
  } else {
    // For the figure buttons left shows and right hides. MouseDown has already dropped the middle
    // button.
    const bool show = button == mbLeft;
    // The cases count from the first figure button, so they depend on the panel's order: offset 8
    // is the vectors, and an offset past 9 means the vortex.
    switch (slot - ToolFirstFigure) {
      case 0: chart.SetShowTriangle(show); break;
      case 1: chart.SetShowSquare(show); break;
      case 2: chart.SetShowPentagon(show); break;
      case 3: chart.SetShowHexagon(show); break;
      case 4: chart.SetShowSeptagon(show); break;
      case 5: chart.SetShowOctagon(show); break;
      case 6: chart.SetShowNonagon(show); break;
      case 7: chart.SetShowDecagon(show); break;
      case 8: chart.SetShowVectors(show); break;
      case 9: chart.SetShowLocator(show); break;
      default: chart.SetShowVortex(show); break;
    }
  }
  if (chart.OnToolPushed) chart.OnToolPushed(&chart, button, slot);
}

// The instrument handles in press order; true when one of them (or an aspect disc)
// took the press. A left press grabs the handle, a right press resets its angle.
bool PressHandle(TGannChart& c, TMouseButton button, TPoint q) {
  const bool left = button == mbLeft;
  // Taking the flag by reference and the setter as a member pointer lets one lambda serve all
  // handles. The left branch changes no angle: DragInstruments does that on the moves that follow.
  // It returns true so that a caller can return its result directly.
  auto take = [&](bool& dragging, void (TGannChart::*setAngle)(int16_t), int16_t reset) {
    if (left) {
      c.setCursor(TGannChart::ChartCursor(TGannChart::crChartDrag));
      dragging = true;
    } else {
      (c.*setAngle)(reset);
    }
    return true;
  };

  if (!c.FHideFigures) {
    if (c.FShowLayout && c.FShowVortex && c.PtOnVortex(q))
      return take(c.FVortexDragging, &TGannChart::SetVortexAngle, 0);
    // Both locator handles share one angle, so a right press on either resets the pair.
    if (c.FShowLocator && c.PtInKnob(c.FLocator1Handle, TGannChart::LocatorBalloonRadius, q))
      return take(c.FLocator1Dragging, &TGannChart::SetLocatorAngle, 0);
    if (c.FShowLocator && c.PtInKnob(c.FLocator2Handle, TGannChart::LocatorBalloonRadius, q))
      return take(c.FLocator2Dragging, &TGannChart::SetLocatorAngle, 0);
    if (c.FShowVectors && c.PtInKnob(c.FVectorsHandle, TGannChart::FigureKnobRadius, q))
      return take(c.FVectorsDragging, &TGannChart::SetVectorsAngle, 0);
// Pastes the figure's name into its flag, handle and setter. The first hit returns, so the list
// runs backwards from GANN_FIGURES to prefer the figure on top.
#define GANN_PRESS_FIGURE(Name)                                                         \
  if (c.FShow##Name && c.PtInKnob(c.F##Name##Handle, TGannChart::FigureKnobRadius, q)) \
    return take(c.F##Name##Dragging, &TGannChart::Set##Name##Angle, 0);
    // The last drawn figure lies on top.
    GANN_PRESS_FIGURE(Dodecagon) GANN_PRESS_FIGURE(Hendecagon) GANN_PRESS_FIGURE(Decagon)
    GANN_PRESS_FIGURE(Nonagon) GANN_PRESS_FIGURE(Octagon) GANN_PRESS_FIGURE(Septagon)
    GANN_PRESS_FIGURE(Hexagon) GANN_PRESS_FIGURE(Pentagon) GANN_PRESS_FIGURE(Square)
    GANN_PRESS_FIGURE(Triangle)
#undef GANN_PRESS_FIGURE
  }

  if (c.FShowCosmogram && c.PtInKnob(c.FCosmogramHandle, TGannChart::RingKnobRadius, q))
    return take(c.FCosmogramDragging, &TGannChart::SetCosmogramAngle, 0);
  // An aspect disc swallows the press, so the cell below keeps its mark.
  if (c.CosmogramVisible() && !c.FHideAspects && c.AspectAt(q) >= 0) return true;

  if (c.FShowChronometer) {
    if (c.PtInKnob(c.FChronometerHandle, TGannChart::RingKnobRadius, q))
      return take(c.FChronometerDragging, &TGannChart::SetChronometerAngle, 0);
    // The secondary angle is kept relative to the main one, so the reset value 180 puts this hand
    // opposite the main hand. It is also the property's default.
    if (c.FShowSecondaryChronometer &&
        c.PtInKnob(c.FSecondaryChronometerHandle, TGannChart::RingKnobRadius, q))
      return take(c.FSecondaryChronometerDragging, &TGannChart::SetSecondaryChronometerAngle, 180);
    if (c.FShowChronometerMarker && c.PtInMarkerTag(TGannChart::mtChronometerMarker, q))
      return take(c.FChronometerMarkerDragging, &TGannChart::SetChronometerMarkerAngle, 0);
  }

  if (c.FShowProtractor) {
    if (c.PtInKnob(c.FProtractorHandle, TGannChart::RingKnobRadius, q))
      return take(c.FProtractorDragging, &TGannChart::SetProtractorAngle, 0);
    if (c.FShowSecondaryProtractor &&
        c.PtInKnob(c.FSecondaryProtractorHandle, TGannChart::RingKnobRadius, q))
      return take(c.FSecondaryProtractorDragging, &TGannChart::SetSecondaryProtractorAngle, 180);
    if (c.FShowProtractorMarker && c.PtInMarkerTag(TGannChart::mtProtractorMarker, q))
      return take(c.FProtractorMarkerDragging, &TGannChart::SetProtractorMarkerAngle, 0);
    // The end tag is tested before the start tag, so it is the one grabbed where both lie on the
    // same angle, as with their defaults of 0.
    if (c.FShowCounter && c.PtInMarkerTag(TGannChart::mtCounterEnd, q))
      return take(c.FCounterEndDragging, &TGannChart::SetCounterEndAngle, 0);
    if (c.FShowCounter && c.PtInMarkerTag(TGannChart::mtCounterStart, q))
      return take(c.FCounterStartDragging, &TGannChart::SetCounterStartAngle, 0);
  }
  return false;
}

void PressCell(TGannChart& c, TMouseButton button, TPoint q) {
  if (!c.FShowLayout) return;
  const int index = c.CellAt(q);
  if (index < 0) return;
  c.setCursor(TGannChart::ChartCursor(TGannChart::crHandPoint));
  TCell& cell = c.FCells[index];
  // A found cell spends the press on clearing that state; its mark changes only with the next
  // press.
  if (cell.Found) {
    cell.Found = false;
  } else if (c.FShowMarks) {
    // The left button steps High, Low, Forecast, Error, High: it never clears a mark.
    if (button == mbLeft)
      cell.Mark = cell.Mark < MarkError ? uint8_t(cell.Mark + 1) : MarkHigh;
    else
      cell.Mark = MarkNone;
  }
}

// A press off the panels at chart point q, up to the start of a new drawing.
void PressChart(TGannChart& c, TMouseButton button, TPoint q) {
  int index = -1;
  const int top = int(c.FDrawings.size()) - 1;
  // The last drawing is the topmost. Pressing it keeps the selection as it is; pressing anything
  // else clears it, even when a drawing tool is active.
  if (!c.HitTestDrawings(q, index) || index != top) {
    for (const auto& drawing : c.FDrawings) drawing->Selected = false;
    c.Invalidate();
  }
  // With a tool chosen, handles and cells must not react; MouseDown adds the new drawing after
  // this returns.
  if (c.FDrawingTool != dtNone) return;

  if (c.HitTestDrawings(q, index)) {
    if (button == mbLeft) {
      c.setCursor(TGannChart::ChartCursor(TGannChart::crChartDrag));
      c.FDrawings[index]->Grabbed = true;
      c.FDrawings[index]->DragOrigin = q;
      // The drawing moves to the end of the list, which makes it the topmost. It is held in a
      // local pointer meanwhile, since erasing the slot that still owned it would destroy it, and
      // index is stale after the erase.
      std::unique_ptr<TSegment> grabbed = std::move(c.FDrawings[index]);
      c.FDrawings.erase(c.FDrawings.begin() + index);
      c.FDrawings.push_back(std::move(grabbed));
    }
    // After a left press the last drawing is the one just raised. A right press raises nothing and
    // only takes the selection from the topmost drawing.
    c.FDrawings.back()->Selected = button == mbLeft;
    c.Invalidate();
    return;
  }

  if (PressHandle(c, button, q)) return;
  PressCell(c, button, q);
}

// Both points start at the press, so the drawing has no extent until StretchNewDrawing pulls it.
// Without a matching tool the result is null and MouseDown adds nothing.
std::unique_ptr<TSegment> NewDrawing(TDrawingTool tool, TPoint u) {
  switch (tool) {
    case dtLine: return std::make_unique<TLineObject>(u, u, true, false);
    case dtArrow: return std::make_unique<TArrowObject>(u, u, true, false);
    case dtDoubleArrow: return std::make_unique<TDoubleArrowObject>(u, u, true, false);
    case dtTriangle: return std::make_unique<TTriangleObject>(u, u, true, false);
    case dtRectangle: return std::make_unique<TRectangleObject>(u, u, true, false);
    case dtEllipse: return std::make_unique<TEllipseObject>(u, u, true, false);
    default: return nullptr;  // labels are placed by the main window
  }
}

// On false the output is left unset, so callers must hand the event to QWidget without reading it.
bool ChartButton(Qt::MouseButton qt, TMouseButton& button) {
  switch (qt) {
    case Qt::LeftButton: button = mbLeft; return true;
    case Qt::RightButton: button = mbRight; return true;
    case Qt::MiddleButton: button = mbMiddle; return true;
    default: return false;
  }
}

// The pixel under the event's position.
QPoint EventPixel(const QMouseEvent* event) {
  // Flooring rather than truncating keeps pixels left of or above the widget negative: -0.5
  // becomes -1, not 0.
  const QPointF p = event->position();
  return QPoint(TruncClamped<int>(std::floor(p.x())), TruncClamped<int>(std::floor(p.y())));
}

}  // namespace

TPoint TGannChart::ChartPoint(int x, int y) const {
  // The sum is made in 64 bits and clamped, because int overflow is undefined: INT_MAX with an
  // offset of 1 stays INT_MAX.
  const auto shifted = [](int v, int offset) {
    return int(std::clamp<int64_t>(int64_t(v) + offset, INT_MIN, INT_MAX));
  };
  return {shifted(x, FScrollX), shifted(y, FScrollY)};
}

void TGannChart::MouseDown(TMouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  if (button == mbMiddle) return;
  setFocus(Qt::MouseFocusReason);
  if (button == mbLeft) FLeftButtonDown = true;

  const TPoint p{x, y};
  // The panels do not scroll, so they are tested with the window point, while everything else uses
  // the chart point.
  if (PtOnPanel(p)) {
    PressToolButton(*this, button, p);
  } else {
    const TPoint q = ChartPoint(x, y);
    PressChart(*this, button, q);
    if (button == mbLeft) {
      if (std::unique_ptr<TSegment> drawing = NewDrawing(FDrawingTool, ChartUnits(q)))
        FDrawings.push_back(std::move(drawing));
    } else {
      // A right press drops the drawing tool. This comes after PressChart, so the same press does
      // not also reset a handle or clear a mark.
      FDrawingTool = dtNone;
    }
    // Cursor and hint follow at once.
    MouseMove(shift, x, y);
  }

  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
  Invalidate();
}

void TGannChart::MouseUp(TMouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
  if (button == mbMiddle) return;
  FLeftButtonDown = false;
// Clears the flags of the whole handle table, so a handle added there is released here too. The
// vortex is not in that table and is cleared by hand.
#define GANN_END_DRAG(Name) F##Name##Dragging = false;
  GANN_HANDLES(GANN_END_DRAG)
#undef GANN_END_DRAG
  FVortexDragging = false;
  if (!FDrawings.empty()) {
    for (const auto& drawing : FDrawings) {
      drawing->Grabbed = false;
      drawing->GrabbedHandles.fill(false);
    }
    CompleteDrawingOnRelease(x, y);
    Invalidate();
  }
  // The flags are down by now, so this move turns no instrument and refreshes the hint at the
  // release point.
  MouseMove(shift, x, y);
}

void TGannChart::mousePressEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!ChartButton(event->button(), button)) {
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  const QPoint p = EventPixel(event);
  MouseDown(button, event->modifiers(), p.x(), p.y());
}

void TGannChart::mouseReleaseEvent(QMouseEvent* event) {
  TMouseButton button;
  if (!ChartButton(event->button(), button)) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  event->accept();
  const QPoint p = EventPixel(event);
  MouseUp(button, event->modifiers(), p.x(), p.y());
}
