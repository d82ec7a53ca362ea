/*
 * Keeps a column of rows of differing heights, draws them through a callback and keeps at most one
 * selected through SetItemIndex. A layout pass writes each row's Bounds from FTopOffset; painting
 * and hit testing only read them, so new rows or a new offset need a layout first. Keys and
 * pointer change the selection through SetItemIndex, which calls Scroll when the row is out of
 * view. FSettingBar stops the bar's signal from scrolling a second time, and FKeyScrolling stops a
 * scroll from selecting the row under the pointer. An owner fills Items, sets the visible count,
 * calls ResetScrollBar and only then selects.
 */
#include "dialogs/ListBoxEx.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>

#include "chart/ChartHelpers.h"
#include "dialogs/CursorMover.h"
#include "platform/SystemColors.h"

namespace {

// A row's text scrolls when it is wider than the row less this.
constexpr int kMarqueeMargin = 18;

// The constructor sets this font for measuring and paintEvent draws with it, so TextWidth matches
// the text on screen.
QFont ListFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);  // a cell height of 13
  return font;
}

}  // namespace

QString RotateCodePoints(const QString& text) {
  if (text.isEmpty()) return text;
  // A surrogate pair moves as one unit, as half of it would show as a broken character; "abc "
  // becomes "bc a".
  const qsizetype first = text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate() ? 2 : 1;
  return text.mid(first) + text.left(first);
}

// Both vectors grow together, so one index names a row and its key. Placing the new row is left to
// the next layout.
int TItemExList::Add(const QString& key, const TItemEx& item) {
  FKeys.push_back(key);
  FItems.push_back(item);
  return Count() - 1;
}

void TItemExList::Clear() {
  FKeys.clear();
  FItems.clear();
}

TListBoxEx::TListBoxEx(QWidget* parent)
    : QWidget(parent), FScrollBar(new QScrollBar(Qt::Vertical, this)), FMarquee(new QTimer(this)) {
  setFont(ListFont());
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  FScrollBar->setFocusPolicy(Qt::NoFocus);
  // The scroll bar offers no menu of its own, and none of its parent's.
  FScrollBar->setContextMenuPolicy(Qt::PreventContextMenu);
  FScrollBar->setRange(0, 0);
  FScrollBar->hide();
  FScrollBar->installEventFilter(this);
  // Only the user's moves of the bar should scroll; SetBarValue and ResetScrollBar raise
  // FSettingBar around their own changes.
  QObject::connect(FScrollBar, &QScrollBar::valueChanged, this, [this](int value) {
    if (!FSettingBar) Scroll(TListScroll::ThumbPosition, value);
  });
  FMarquee->setInterval(125);
  QObject::connect(FMarquee, &QTimer::timeout, this, [this] { MarqueeTimer(); });
}

TListBoxEx::~TListBoxEx() = default;

// An index past the end gives the height of the whole content: two rows of height 17 give 36 for
// index 2.
int TListBoxEx::GetItemTop(int index) const {
  const int end = std::clamp(index, 0, FItems.Count());
  int top = 0;
  for (int i = 0; i < end; ++i) top += FItems.Item(i).Height + 1;
  return top;
}

int TListBoxEx::ScrollBarWidth() const { return style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScrollBar); }

// isHidden tells the bar's own state even while the list itself is not on screen, when isVisible
// would be false.
bool TListBoxEx::ScrollBarShown() const { return !FScrollBar->isHidden(); }

void TListBoxEx::PlaceScrollBar() {
  const int w = ScrollBarWidth();
  FScrollBar->setGeometry(width() - w, 0, w, height());
}

void TListBoxEx::LayoutItems(bool scrollBarShown) {
  const QFontMetrics metrics(font());
  for (int i = 0; i < FItems.Count(); ++i) {
    TItemEx& item = FItems.Item(i);
    item.TextWidth = metrics.horizontalAdvance(item.Text);
  }
  PlaceItems(scrollBarShown);
}

// Rows above the view get negative tops: with three rows of height 17 and an offset of 36 they
// start at -36, -18 and 0.
void TListBoxEx::PlaceItems(bool scrollBarShown) {
  const int rowWidth = std::max(0, width() - (scrollBarShown ? ScrollBarWidth() : 0));
  int top = -FTopOffset;
  for (int i = 0; i < FItems.Count(); ++i) {
    TItemEx& item = FItems.Item(i);
    item.Bounds = QRect(0, top, rowWidth, item.Height);
    top += item.Height + 1;
  }
  update();
}

void TListBoxEx::SetBarValue(int value) {
  FSettingBar = true;
  FScrollBar->setValue(value);
  FSettingBar = false;
}

// With 30 rows and 12 visible the range is 0 to 18, the last first row that still fills a page.
// FSettingBar is raised before setRange because a shrinking range can itself change the value and
// emit the signal.
void TListBoxEx::ResetScrollBar() {
  FTopOffset = 0;
  FFirstVisible = 0;
  const bool bar = FItems.Count() > FVisibleCount;
  FSettingBar = true;
  if (bar) {
    FScrollBar->setRange(0, FItems.Count() - FVisibleCount);
    FScrollBar->setPageStep(std::max(1, FVisibleCount));
    FScrollBar->setSingleStep(1);
  } else {
    FScrollBar->setRange(0, 0);
  }
  FScrollBar->setValue(0);
  FSettingBar = false;
  PlaceScrollBar();
  FScrollBar->setVisible(bar);
  LayoutItems(bar);
}

// An empty list also gives 0, so the result does not prove that a row exists. With nothing
// selected, SelectNext goes to row 1 if there is one.
int TListBoxEx::GetItemIndex() const {
  const int index = SelectedIndex();
  return index < 0 ? 0 : index;
}

int TListBoxEx::SelectedIndex() const {
  for (int i = 0; i < FItems.Count(); ++i)
    if (FItems.Item(i).Selected) return i;
  return -1;
}

void TListBoxEx::ClearSelection() {
  for (int i = 0; i < FItems.Count(); ++i) FItems.Item(i).Selected = false;
}

void TListBoxEx::SetItemIndex(int index) {
  if (FItems.Count() == 0) return;
  ClearSelection();
  index = std::clamp(index, 0, FItems.Count() - 1);
  FItems.Item(index).Selected = true;

  // Into view at the first visible row that stepping line by line would reach, found in
  // one pass: the row itself when it lies above the view, then the first row from which
  // its bottom fits. That is no pointer movement: the row stays selected even when the
  // content slides under a resting pointer.
  const int count = FItems.Count();
  // For example, with ten rows of height 17, three visible in 54 pixels and row 0 first, row 4
  // spans 72 to 89; the loop drops rows 0 and 1 until 89 - 36 fits, so row 2 comes first.
  if (count > FVisibleCount) {
    const int maxFirst = count - FVisibleCount;
    const int rowTop = GetItemTop(index);
    const int rowBottom = rowTop + FItems.Item(index).Height;
    int first = FFirstVisible;
    int firstTop = FTopOffset;
    if (rowTop < firstTop) {
      first = index;
      firstTop = rowTop;
    }
    while (first < maxFirst && rowBottom - firstTop > height()) {
      firstTop += FItems.Item(first).Height + 1;
      ++first;
    }
    if (first != FFirstVisible) {
      // Scroll would otherwise call PointerMoved, which could select another row from inside this
      // call. The old value is restored because keyPressEvent may have set the flag already.
      const bool keyScrolling = FKeyScrolling;
      FKeyScrolling = true;
      Scroll(TListScroll::ThumbPosition, first);
      FKeyScrolling = keyScrolling;
    }
  }

  // Stopped first, since the new row may fit. In a row 120 wide a text of 103 scrolls and one of
  // 102 does not; the copy restarts from the unrotated Text.
  FMarquee->stop();
  TItemEx& item = FItems.Item(index);
  if (item.Bounds.width() - kMarqueeMargin < item.TextWidth) {
    item.ScrollText = item.Text + QLatin1Char(' ');
    FMarquee->start();
  }
  update();
}

void TListBoxEx::SelectPrevious() {
  const int index = GetItemIndex();
  if (index > 0) SetItemIndex(index - 1);
}

void TListBoxEx::SelectNext() {
  const int index = GetItemIndex();
  if (index + 1 < FItems.Count()) SetItemIndex(index + 1);
}

void TListBoxEx::Scroll(TListScroll code, int position) {
  const int count = FItems.Count();
  if (count <= FVisibleCount) return;
  const int maxFirst = count - FVisibleCount;
  const int pos = FScrollBar->value();
  int next = pos;
  switch (code) {
    case TListScroll::LineUp: next = pos - 1; break;
    case TListScroll::LineDown: next = pos + 1; break;
    case TListScroll::PageUp: next = pos - FVisibleCount; break;
    case TListScroll::PageDown: next = pos + FVisibleCount; break;
    case TListScroll::ThumbPosition: next = position; break;
    case TListScroll::Top: next = 0; break;
    case TListScroll::Bottom: next = count - 1; break;
  }
  SetBarValue(next);
  // Matches the clamping the bar does on its own: with 30 rows and 12 visible, Bottom asks for 29
  // and both end at 18. Rows are placed from this offset before PointerMoved tests them.
  FFirstVisible = next <= 0 ? 0 : next >= maxFirst ? maxFirst : next;
  FTopOffset = GetItemTop(FFirstVisible);
  // The texts stay as they were measured: a scroll only moves the rows.
  PlaceItems(true);
  // A hidden list has nothing under the pointer.
  if (!FKeyScrolling && isVisible()) PointerMoved(mapFromGlobal(CursorMover().Pos()));
}

void TListBoxEx::MarqueeTimer() {
  const int index = SelectedIndex();
  // The timer may still run after ClearSelection or after the rows were cleared.
  if (index < 0) return;
  TItemEx& item = FItems.Item(index);
  item.ScrollText = RotateCodePoints(item.ScrollText);
  update();
}

void TListBoxEx::DoDrawItem(QPainter& canvas, int index, const QRect& rect) {
  if (OnDrawItem) OnDrawItem(*this, canvas, index, rect);
}

void TListBoxEx::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), ToQColor(clWindow));
  for (int i = 0; i < FItems.Count(); ++i) {
    const TItemEx& item = FItems.Item(i);
    // A row that ends exactly at the top edge is still drawn, because its separator lies on pixel
    // 0.
    if (item.Bounds.top() > height() || item.Bounds.top() + item.Height < 0) continue;
    if (item.Selected) painter.fillRect(item.Bounds, ToQColor(clHighlight));
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setFont(ListFont());
    painter.setPen(ToQColor(item.Selected ? clHighlightText : clWindowText));
    DoDrawItem(painter, i, item.Bounds);
    painter.restore();
    if (item.Separator && item.Bounds.width() > 0) {
      // Faded in from the background at both ends.
      const int y = item.Bounds.top() + item.Height;
      QLinearGradient gradient(item.Bounds.left(), 0, item.Bounds.left() + item.Bounds.width(), 0);
      gradient.setColorAt(0, ToQColor(clWindow));
      gradient.setColorAt(0.5, ToQColor(LighterColor(clBtnShadow, 50)));
      gradient.setColorAt(1, ToQColor(clWindow));
      painter.fillRect(QRect(item.Bounds.left(), y, item.Bounds.width(), 1), gradient);
    }
  }
}

void TListBoxEx::resizeEvent(QResizeEvent*) {
  PlaceScrollBar();
  LayoutItems(ScrollBarShown());
}

void TListBoxEx::PointerMoved(QPoint point) {
  const QRect client(0, 0, width() - (ScrollBarShown() ? ScrollBarWidth() : 0), height());
  if (client.contains(point)) {
    int found = -1;
    for (int i = 0; i < FItems.Count() && found < 0; ++i)
      if (FItems.Item(i).Bounds.contains(point)) found = i;
    if (found < 0) return;  // a gap between rows, or below the last one
    // Selecting the same row again would restart its marquee at every small movement.
    if (found != SelectedIndex()) SetItemIndex(found);
  }
  if (OnHideHint) OnHideHint();
  unsetCursor();
}

void TListBoxEx::mouseMoveEvent(QMouseEvent* event) { PointerMoved(event->position().toPoint()); }

void TListBoxEx::mousePressEvent(QMouseEvent* event) {
  if (OnMouseDown) OnMouseDown(*this, event);
}

void TListBoxEx::mouseReleaseEvent(QMouseEvent* event) {
  if (OnMouseUp) OnMouseUp(*this, event);
}

void TListBoxEx::keyPressEvent(QKeyEvent* event) {
  // Read before Scroll changes it. From first row 3 with 12 visible, PageDown shows rows 15 to 26
  // and selects 2 * 12 + 3 - 1 = 26, the last of them; PageUp selects the new first row.
  // SetItemIndex clamps at both ends.
  const int pos = FScrollBar->value();
  const bool alt = event->modifiers() & Qt::AltModifier;
  FKeyScrolling = true;
  switch (event->key()) {
    case Qt::Key_Up:
      if (!alt) SelectPrevious();
      break;
    case Qt::Key_Down:
      if (!alt) SelectNext();
      break;
    case Qt::Key_PageUp:
      Scroll(TListScroll::PageUp);
      SetItemIndex(pos - FVisibleCount);
      break;
    case Qt::Key_PageDown:
      Scroll(TListScroll::PageDown);
      SetItemIndex(2 * FVisibleCount + pos - 1);
      break;
    case Qt::Key_Home:
      Scroll(TListScroll::Top);
      SetItemIndex(0);
      break;
    case Qt::Key_End:
      Scroll(TListScroll::Bottom);
      SetItemIndex(FItems.Count() - 1);
      break;
    default:
      break;
  }
  FKeyScrolling = false;
  if (OnKeyDown) OnKeyDown(*this, event);
}

// A mouse wheel sends 120 a notch, a touchpad many small steps: each whole 120 scrolls
// one row, the rest waits for the next event in the same direction.
void TListBoxEx::wheelEvent(QWheelEvent* event) {
  event->accept();
  const int delta = event->angleDelta().y();
  if ((FWheelDelta > 0 && delta < 0) || (FWheelDelta < 0 && delta > 0)) FWheelDelta = 0;
  // A remainder of 50 and a delta of 100 make 150: one row up, 30 kept. The 64-bit sum cannot
  // overflow.
  const int64_t total = int64_t(FWheelDelta) + delta;
  int64_t steps = total / 120;
  FWheelDelta = int(total % 120);
  for (; steps != 0; steps += steps > 0 ? -1 : 1) {
    const int before = FFirstVisible;
    Scroll(steps > 0 ? TListScroll::LineUp : TListScroll::LineDown);
    if (FFirstVisible == before) break;  // at the end of the range
  }
}

// Over the bar too a notch is one row: the bar's own wheel handling would scroll three.
bool TListBoxEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FScrollBar && event->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    return true;
  }
  return QWidget::eventFilter(watched, event);
}
