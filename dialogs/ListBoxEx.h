// The list inside the list drop-down: rows of their own heights drawn by an event, its
// own vertical scroll bar, the row under the pointer selected as the pointer moves (as
// in a combo box's list), keys and wheel, separator lines in the gaps, and a marquee for
// a selected row whose text is too wide.
#pragma once

#include <QRect>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;
class QScrollBar;
class QTimer;

// One row.
struct TItemEx {
  int TextWidth = 0;  // width of Text in the list's font, from LayoutItems
  int Height = 0;     // the row pitch is Height + 1: a gap of one pixel follows each row
  QRect Bounds;       // in list client coordinates, from LayoutItems
  QString Text;
  QString ScrollText;  // the marquee copy: Text and one blank, rotated while selected
  bool Separator = false;  // a line in the gap below the row
  bool Selected = false;
};

// The rows and their keys (language-independent option names). The list owns them.
class TItemExList {
 public:
  int Count() const { return int(FItems.size()); }
  // Appends a row and gives its index.
  int Add(const QString& key, const TItemEx& item = TItemEx());
  const QString& Key(int index) const { return FKeys.at(size_t(index)); }
  TItemEx& Item(int index) { return FItems.at(size_t(index)); }
  const TItemEx& Item(int index) const { return FItems.at(size_t(index)); }
  void Clear();

 private:
  std::vector<QString> FKeys;
  std::vector<TItemEx> FItems;
};

enum class TListScroll { LineUp, LineDown, PageUp, PageDown, ThumbPosition, Top, Bottom };

class TListBoxEx : public QWidget {
  Q_OBJECT

 public:
  // Draws the content of row index into rect; the painter's font and pen are the row's.
  using TListDrawItemEvent = std::function<void(TListBoxEx& sender, QPainter& canvas, int index, const QRect& rect)>;
  using TListMouseEvent = std::function<void(TListBoxEx& sender, QMouseEvent* event)>;
  using TListKeyEvent = std::function<void(TListBoxEx& sender, QKeyEvent* event)>;

  explicit TListBoxEx(QWidget* parent = nullptr);
  ~TListBoxEx() override;

  TItemExList& Items() { return FItems; }
  const TItemExList& Items() const { return FItems; }

  // GetItemTop of the first visible row.
  int TopOffset() const { return FTopOffset; }
  // The rows of a page, the scroll bar's page size.
  int VisibleCount() const { return FVisibleCount; }
  void SetVisibleCount(int count) { FVisibleCount = count < 0 ? 0 : count; }
  // While set, scrolling does not re-select the row under the resting pointer.
  bool KeyScrolling() const { return FKeyScrolling; }
  void SetKeyScrolling(bool on) { FKeyScrolling = on; }

  // Sum of Height + 1 over the rows before index.
  int GetItemTop(int index) const;
  // Lays every row out below the one before it, shifted up by TopOffset, as wide as the
  // list less the scroll bar when it is shown; measures the texts; repaints.
  void LayoutItems(bool scrollBarShown);
  // Back to the top; a scroll bar only when there are more rows than VisibleCount.
  void ResetScrollBar();

  // The first selected row; 0 when none is.
  int GetItemIndex() const;
  // The selected row, or -1 when none is (an empty list).
  int SelectedIndex() const;
  // Selects one row (index clamped to the rows), scrolls it into view and starts the
  // marquee when its text is too wide. Does nothing on an empty list.
  void SetItemIndex(int index);
  void ClearSelection();
  void SelectPrevious();
  void SelectNext();

  // Every scroll goes through here: moves the first visible row and, unless
  // KeyScrolling, selects what now lies under a resting pointer. position is used by
  // ThumbPosition only. A list that fits never scrolls.
  void Scroll(TListScroll code, int position = 0);

  // The marquee's tick: the selected row's ScrollText loses its first code point to its end.
  void MarqueeTimer();
  // 125 ms; running while the selected row's text does not fit.
  QTimer& Marquee() const { return *FMarquee; }
  QScrollBar& ScrollBar() const { return *FScrollBar; }

  TListDrawItemEvent OnDrawItem;
  TListMouseEvent OnMouseDown;
  TListMouseEvent OnMouseUp;
  // After the list's own keys.
  TListKeyEvent OnKeyDown;
  // The pointer moved over the list: the main window withdraws its hint.
  std::function<void()> OnHideHint;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

  void DoDrawItem(QPainter& canvas, int index, const QRect& rect);

 private:
  // The hover selection at a point in client coordinates.
  void PointerMoved(QPoint point);
  // LayoutItems without measuring the texts.
  void PlaceItems(bool scrollBarShown);
  int ScrollBarWidth() const;
  bool ScrollBarShown() const;
  void PlaceScrollBar();
  void SetBarValue(int value);

  TItemExList FItems;
  int FTopOffset = 0;
  int FFirstVisible = 0;
  int FVisibleCount = 0;
  bool FKeyScrolling = false;
  bool FSettingBar = false;
  int FWheelDelta = 0;
  QScrollBar* FScrollBar;
  QTimer* FMarquee;
};

// text with its first code point moved to its end.
QString RotateCodePoints(const QString& text);
