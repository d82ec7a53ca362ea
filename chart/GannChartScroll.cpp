// The chart's extent, its two scroll bars and offsets, and the window events that move
// or resize the view.
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"

namespace {

// The bar leaves the wheel to the chart, which scrolls by lines, and shows no menu.
class TChartScrollBar : public QScrollBar {
 public:
  TChartScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent) {
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Opaque: a bar that repaints (every range change does) paints itself alone. A bar
    // seen through would have the whole chart frame rendered again beneath it.
    setAutoFillBackground(true);
  }

 protected:
  void wheelEvent(QWheelEvent* event) override {
    QWidget* chart = parentWidget();
    QWheelEvent forwarded(mapTo(chart, event->position()), event->globalPosition(),
                          event->pixelDelta(), event->angleDelta(), event->buttons(),
                          event->modifiers(), event->phase(), event->inverted(),
                          event->source());
    QCoreApplication::sendEvent(chart, &forwarded);
    event->accept();
  }
};

bool HasRange(const QScrollBar* bar) { return bar->minimum() < bar->maximum(); }


// One bar of UpdateScrollBars: the range from the area and the chart's half extent
// (reach), and the offset that follows from it.
void UpdateBar(QScrollBar* bar, int area, int reach, bool keepOffset, int& offset) {
  const int64_t b = int64_t(area / 2) - reach;
  int minimum = 0, limit = 0, page = 0, position = 0;
  if (b < 0) {
    const int64_t lo = std::max<int64_t>(b, INT_MIN + 1);
    minimum = int(lo);
    limit = int(-lo);
    page = std::max(area, 0);
    position = offset == 0 ? 0 : bar->value();
  }
  if (position < minimum)
    offset = minimum;
  else if (position > limit)
    offset = limit;
  else if (!keepOffset)
    offset = position;
  // The bar shows the offset: while it has a range the offset stays inside it. A kept
  // offset outside the range (from a hidden bar) would otherwise leave the thumb at one
  // place and the content at another.
  if (b < 0) offset = std::clamp(offset, minimum, limit);
  bar->setRange(minimum, limit);
  bar->setPageStep(page);
  bar->setValue(b < 0 ? offset : 0);
}

}  // namespace

// ---- Extent --------------------------------------------------------------------------

double TGannChart::LayoutRadius() const {
  const double s = FSize;
  const double c = FCellSize;
  const double root2 = std::sqrt(2.0);
  if (!FShowLayout) return std::sqrt(204.0 * 204.0 * 2.0);
  switch (FView) {
    case asCircleOf12:
    case asCircleOf24:
    case asCircleOf36:
      return root2 * (s + 2.5) * c;
    case asSquareOf4:
      return root2 * s * c;
    case asSquareOf9:
      return root2 * (s - 0.5) * c;
    case asPermanentSquare:
      return root2 * s * c / 2;
    case asTetragon:
    case asPentagon:
    case asHexagon:
    case asSeptagon:
    case asOctagon:
      return (1.5 * s + 0.75) * c;
  }
  return 0;
}

int TGannChart::RingsMargin() const {
  int margin = 0;
  if (FShowProtractor) margin += FShowSecondaryProtractor ? 60 : 30;
  if (FShowChronometer) margin += FShowSecondaryChronometer ? 60 : 30;
  if (CosmogramVisible())
    margin += 16 * ((RadixVisible() ? FRadix.LevelCount : 0) +
                    (TransitVisible() ? FTransit.LevelCount : 0)) + 30;
  if (!FHideFigures && FShowLocator) margin += 60;
  return margin + 2 * ScrollBarExtent();
}

int TGannChart::ScrollBarExtent() const {
  return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// ---- Scroll bars -----------------------------------------------------------------------

QScrollBar* TGannChart::CreateScrollBar(Qt::Orientation orientation) {
  auto* bar = new TChartScrollBar(orientation, this);
  bar->setRange(0, 0);
  bar->hide();
  connect(bar, &QAbstractSlider::actionTriggered, this,
          [this, orientation](int action) { ScrollBarAction(orientation, action); });
  return bar;
}

int TGannChart::ClientWidth() const {
  return width() - (HasRange(FVertScrollBar) ? ScrollBarExtent() : 0);
}

int TGannChart::ClientHeight() const {
  return height() - (HasRange(FHorzScrollBar) ? ScrollBarExtent() : 0);
}

void TGannChart::PlaceScrollBars() {
  const int extent = ScrollBarExtent();
  const bool horz = HasRange(FHorzScrollBar);
  const bool vert = HasRange(FVertScrollBar);
  FHorzScrollBar->setGeometry(0, height() - extent, width() - (vert ? extent : 0), extent);
  FVertScrollBar->setGeometry(width() - extent, 0, extent, height() - (horz ? extent : 0));
  FHorzScrollBar->setVisible(horz);
  FVertScrollBar->setVisible(vert);
}

void TGannChart::UpdateScrollBars(bool keepOffset) {
  if (FUpdating) return;
  const int areaWidth = ClientWidth();
  const int areaHeight = ClientHeight();
  const int reach =
      RoundToInt(((long double)RingsMargin() + LayoutRadius()) * FZoom / 100);
  // A bar that shows narrows the area the other bar's range is taken from. The bars are
  // settled first, adding a bar only where it is needed with the bars added so far (at
  // most two passes add one), so the result does not depend on the bars shown before;
  // the offsets are then judged against the ranges of that area.
  const int extent = ScrollBarExtent();
  bool horz = false;
  bool vert = false;
  for (int pass = 0; pass < 3; ++pass) {
    const bool needHorz = (width() - (vert ? extent : 0)) / 2 < reach;
    const bool needVert = (height() - (horz ? extent : 0)) / 2 < reach;
    if (needHorz == horz && needVert == vert) break;
    horz = horz || needHorz;
    vert = vert || needVert;
  }
  FLayoutWidth = width() - (vert ? extent : 0);
  FLayoutHeight = height() - (horz ? extent : 0);
  UpdateBar(FHorzScrollBar, FLayoutWidth, reach, keepOffset, FScrollX);
  UpdateBar(FVertScrollBar, FLayoutHeight, reach, keepOffset, FScrollY);
  FExtent = RoundToInt(((long double)LayoutRadius() + RingsMargin()) * 2 * FZoom / 100);

  // The layout is centred in the area the bars leave.
  horz = HasRange(FHorzScrollBar);
  vert = HasRange(FVertScrollBar);
  FLayoutHeight = height() - (horz ? extent : 0);
  FLayoutWidth = width() - (vert ? extent : 0);
  if (horz || vert || FLayoutWidth != areaWidth || FLayoutHeight != areaHeight)
    LayoutCells(FLayoutWidth, FLayoutHeight, FZoom, true);
  PlaceScrollBars();
  Invalidate();
}

int TGannChart::ScrollRangeX() const { return FHorzScrollBar->maximum(); }

int TGannChart::ScrollRangeY() const { return FVertScrollBar->maximum(); }

void TGannChart::SetScrollOffsets(int x, int y) {
  FScrollX = std::clamp(x, FHorzScrollBar->minimum(), FHorzScrollBar->maximum());
  FScrollY = std::clamp(y, FVertScrollBar->minimum(), FVertScrollBar->maximum());
  FHorzScrollBar->setValue(FScrollX);
  FVertScrollBar->setValue(FScrollY);
  Invalidate();
}

void TGannChart::Scroll(Qt::Orientation orientation, TScrollCode code, int position) {
  QScrollBar* bar = orientation == Qt::Horizontal ? FHorzScrollBar : FVertScrollBar;
  int& offset = orientation == Qt::Horizontal ? FScrollX : FScrollY;
  const int minimum = bar->minimum();
  const int limit = bar->maximum();
  // The end of the track lies one page beyond the last offset.
  const int64_t maximum = int64_t(limit) + bar->pageStep();
  const int64_t old = bar->value();
  const int64_t step = FShowLayout ? int64_t(FCellSize) : 24;
  int64_t next = old;
  switch (code) {
    case scLineUp:
      if (old != minimum) next = old - step;
      break;
    case scLineDown:
      if (old != maximum) next = old + step;
      break;
    case scPageUp:
      next = old - 10 * step;
      break;
    case scPageDown:
      next = old + 10 * step;
      break;
    case scPosition:
    case scTrack:
      next = position;
      break;
    case scTop:
      next = minimum;
      break;
    case scBottom:
      next = maximum;
      break;
    case scEndScroll:
      break;
  }
  if (next == old || minimum >= limit) return;

  offset = int(std::clamp<int64_t>(next, minimum, limit));
  bar->setValue(offset);
  Invalidate();
  // The hover hint and the cursor follow the content that moved under the pointer.
  if (!(QGuiApplication::mouseButtons() & Qt::LeftButton)) RefreshHover();
}

// Called by the bar with its slider already moved by its own step; the chart's step
// replaces it.
void TGannChart::ScrollBarAction(Qt::Orientation orientation, int action) {
  QScrollBar* bar = orientation == Qt::Horizontal ? FHorzScrollBar : FVertScrollBar;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      Scroll(orientation, scLineUp);
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      Scroll(orientation, scLineDown);
      break;
    case QAbstractSlider::SliderPageStepSub:
      Scroll(orientation, scPageUp);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      Scroll(orientation, scPageDown);
      break;
    case QAbstractSlider::SliderToMinimum:
      Scroll(orientation, scTop);
      break;
    case QAbstractSlider::SliderToMaximum:
      Scroll(orientation, scBottom);
      break;
    case QAbstractSlider::SliderMove:
      Scroll(orientation, scTrack, bar->sliderPosition());
      break;
    default:
      break;
  }
  // The bar applies its slider position when this returns.
  bar->setSliderPosition(bar->value());
}

bool TGannChart::ScrollByKey(int key, Qt::KeyboardModifiers modifiers) {
  if (modifiers & Qt::ControlModifier) {
    switch (key) {
      case Qt::Key_PageDown:
        Scroll(Qt::Horizontal, scPageDown);
        return true;
      case Qt::Key_PageUp:
        Scroll(Qt::Horizontal, scPageUp);
        return true;
      case Qt::Key_Home:
        Scroll(Qt::Horizontal, scTop);
        return true;
      case Qt::Key_End:
        Scroll(Qt::Horizontal, scBottom);
        return true;
      default:
        return false;
    }
  }
  switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const bool selected = std::any_of(FDrawings.begin(), FDrawings.end(),
                                        [](const auto& drawing) { return drawing->Selected; });
      if (selected) return false;
      const Qt::Orientation orientation =
          key == Qt::Key_Left || key == Qt::Key_Right ? Qt::Horizontal : Qt::Vertical;
      Scroll(orientation, key == Qt::Key_Left || key == Qt::Key_Up ? scLineUp : scLineDown);
      return true;
    }
    case Qt::Key_PageDown:
      Scroll(Qt::Vertical, scPageDown);
      return true;
    case Qt::Key_PageUp:
      Scroll(Qt::Vertical, scPageUp);
      return true;
    case Qt::Key_Home:
      Scroll(Qt::Vertical, scTop);
      return true;
    case Qt::Key_End:
      Scroll(Qt::Vertical, scBottom);
      return true;
    default:
      break;
  }
  // Keypad multiply, or Shift with 8 (an asterisk on most layouts): back to the centre
  // at zoom 100.
  if (key == Qt::Key_Asterisk || (key == Qt::Key_8 && (modifiers & Qt::ShiftModifier))) {
    FScrollX = 0;
    FScrollY = 0;
    FZoom = 100;
    Rebuild();
    return true;
  }
  return false;
}

// ---- Window events ---------------------------------------------------------------------

void TGannChart::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FLayoutWidth = ClientWidth();
  FLayoutHeight = ClientHeight();
  LayoutCells(FLayoutWidth, FLayoutHeight, FZoom, true);
  UpdateScrollBars(false);
  // Under the update lock the ranges wait, but the bars still follow the edges.
  PlaceScrollBars();
}

void TGannChart::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  Invalidate();  // the focus rectangle
}

// A drag must not outlive the focus: the release it would have had may go to another
// window.
void TGannChart::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  Invalidate();
  FLeftButtonDown = false;
#define GANN_END_DRAG(Name) F##Name##Dragging = false;
  GANN_HANDLES(GANN_END_DRAG)
#undef GANN_END_DRAG
  FVortexDragging = false;
  for (const auto& drawing : FDrawings) {
    drawing->Grabbed = false;
    drawing->GrabbedHandles.fill(false);
  }
  // The release itself, at the cursor, completes or drops a drawing in construction.
  const QPoint global = QCursor::pos();
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(mapFromGlobal(global)),
                      QPointF(global), Qt::LeftButton, Qt::NoButton,
                      QGuiApplication::keyboardModifiers());
  mouseReleaseEvent(&release);
}

void TGannChart::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  unsetCursor();
  if (!FLeftButtonDown && OnMouseLeave) OnMouseLeave(this);
}

// A mouse wheel sends 120 a notch, a touchpad many small steps: each whole 120 scrolls
// one line, the rest waits for the next event in the same direction.
void TGannChart::wheelEvent(QWheelEvent* event) {
  event->accept();
  const bool horizontal = event->modifiers() & Qt::ControlModifier;
  const Qt::Orientation orientation = horizontal ? Qt::Horizontal : Qt::Vertical;
  int& pending = horizontal ? FWheelDeltaX : FWheelDeltaY;
  const int delta = event->angleDelta().y();
  if ((pending > 0 && delta < 0) || (pending < 0 && delta > 0)) pending = 0;
  const int64_t total = int64_t(pending) + delta;
  int64_t lines = total / 120;
  pending = int(total % 120);
  const int& offset = horizontal ? FScrollX : FScrollY;
  for (; lines != 0; lines += lines > 0 ? -1 : 1) {
    const int before = offset;
    Scroll(orientation, lines > 0 ? scLineUp : scLineDown);
    if (offset == before) break;  // at the end of the range
  }
}
