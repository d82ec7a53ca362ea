// The property grid: a tree of rows, each a caption cell, a value cell and a button
// cell, laid out in lines. The toolbar, the sidebar and the grid pickers are all made
// of it. The program finds rows by key (Name), tells them apart by kind word (Tag),
// paints most cells itself (OnDraw, OnFetchStyle) and reacts to the events below.
//
// Rows live in one array in display order; a row's descendants follow it directly.
// The mouse and key handlers run before the grid's own processing. Any handler may
// delete rows, the row of the running event included: the grid checks after each call.
// A row is freed when it is deleted; a pointer to it must not be kept past that.
#pragma once

#include <QAbstractScrollArea>
#include <QFont>
#include <QLineEdit>
#include <QPointer>
#include <QHash>
#include <QString>
#include <QVariant>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "platform/PropMask.h"
#include "platform/PropStyle.h"
#include "platform/SystemColors.h"

class QPainter;
class TPropEdit;
class TPropLayout;
class TPropItem;

// ---- Enumerations ---------------------------------------------------------------------

// Cells of a row, as OnDraw names them. peEntry and peExpander are never raised.
enum TPropStamp { peHead, peBody, peTail, peEntry, peExpander };

// Draw state: a set of these bits. peInactive: the row is disabled; peHighLighted: the
// pointer is over the (button) cell; pePressed: the button cell is held down with the
// pointer over it; peSelected: the row is the selected one.
enum TPropDrawStateBit { peInactive = 1, peHighLighted = 2, pePressed = 4, peSelected = 8 };
using TPropDrawState = unsigned;

// BorderStyle and EditBorderStyle.
enum TPropBorderStyle { peNone, peSingle };
enum TPropDividerStyle { peSimple, peLowered };
// peTGeneral keeps typed text as it is; the others trim blanks at that end.
enum TPropTrimming { peTGeneral, peTrimLeft, peTrimRight, peTrimBoth };
// peConfirm commits and stays on the row; peConfirmNextEx commits and moves on.
enum TPropEnterAction { peConfirm, peConfirmNextEx };
// peAutomatic keeps a row selected whenever one is selectable.
enum TPropItemSelection { peTabKey, peAutomatic };
// peChangeItem: the wheel moves the selection; peScrollLines: it scrolls.
enum TPropWheelAction { peChangeItem, peScrollLines };

// Paint modes of CaptionPaint, ValuePaint and ButtonPaint.
enum TPropPaintMode : int {
  ppGrid = 0,        // the grid paints the cell
  ppOwner = 1,       // OnDraw paints all of it
  ppGridThenOwner = 2,  // the grid paints it, then OnDraw over it
  ppBackground = 3,  // the grid paints background and frame, OnDraw the content
};

// Modifier and button state of mouse and key events.
enum TShiftBit { ssShift = 1, ssAlt = 2, ssCtrl = 4, ssLeft = 8, ssRight = 16, ssMiddle = 32,
                 ssDouble = 64 };
using TShiftState = unsigned;

// A font with its colour, as the style handler receives it.
struct TPropFont {
  QFont Font;
  TColor Color = clWindowText;
};

// One entry of a row's pick list.
struct TPropEntry {
  QString Text;
  int Value = 0;
};

// ---- Rows -----------------------------------------------------------------------------

class TPropItem {
 public:
  TPropItem(const TPropItem&) = delete;
  TPropItem& operator=(const TPropItem&) = delete;

  // The grid the row belongs to; null once the row was deleted.
  TPropEdit* Owner() const { return FOwner; }

  const QString& Name() const { return FName; }
  const QString& Tag() const { return FTag; }
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& caption);

  // For the selected row the editor's current text (text rows) or the edit value
  // (toggles), else the stored value. Text for text and list rows, bool for toggles.
  QVariant Value() const;
  // Stores the value (text trimmed by the grid's AutoTrimming); on a row that is not
  // selected an equal value changes nothing. Never raises OnValueChange.
  void SetValue(const QVariant& value);
  // Value() as text ("True"/"False" for a Boolean).
  QString ValueText() const;

  int Index() const { return FIndex; }
  int ParentIndex() const { return FParentIndex; }
  TPropItem* Parent() const;
  unsigned Style() const { return FStyle; }

  const std::vector<TPropEntry>& Entries() const { return FEntries; }
  int EntryCount() const { return int(FEntries.size()); }
  // Inserts at position; appends when position is beyond the end (or negative).
  void AddEntry(const QString& text, int value = 0, int position = INT_MAX);
  void ClearEntries();
  void DeleteEntry(int position);
  // Position of the current value: by Text (exact) for the kinds None, Display, List,
  // Text and TextDropDown, by Value for the other kinds (a Boolean counts as -1 for True,
  // 0 for False); -1 when absent.
  int EntryIndex() const;

  bool Visible() const { return !(FStyle & PropStyle::Hidden); }
  void SetVisible(bool visible);
  bool Enabled() const { return !(FStyle & PropStyle::Disabled); }
  void SetEnabled(bool enabled);
  bool Expanded() const { return FExpanded; }
  void SetExpanded(bool expanded);
  int RowHeight() const { return FRowHeight; }
  void SetRowHeight(int height);  // at least 1
  int CaptionOffset() const { return FCaptionOffset; }
  void SetCaptionOffset(int offset);
  int CaptionWidth() const { return FCaptionWidth; }
  void SetCaptionWidth(int width);
  int ValueWidth() const { return FValueWidth; }
  void SetValueWidth(int width);  // -1 (an equal share of the free line) or more
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int width);  // -1: the grid's ButtonWidth
  int ValueIndent() const { return FValueIndent; }
  void SetValueIndent(int indent);  // 0 or more
  const QString& EditMask() const { return FEditMask; }
  // The editor steps over literals after a typed character and takes a literal typed
  // there as the one stepped over, so text typed as shown and digits alone both work.
  void SetEditMask(const QString& mask);
  int CaptionPaint() const { return FCaptionPaint; }
  void SetCaptionPaint(int mode);
  int ValuePaint() const { return FValuePaint; }
  void SetValuePaint(int mode);
  int ButtonPaint() const { return FButtonPaint; }
  void SetButtonPaint(int mode);
  TPropVisibility DividerVisibility() const { return FDividerVisibility; }
  void SetDividerVisibility(TPropVisibility visibility);
  // The program's own flag; the grid ignores it.
  bool Active() const { return FStyle & PropStyle::Active; }
  void SetActive(bool active);
  // The program's own text; the grid ignores it.
  const QString& Note() const { return FNote; }
  void SetNote(const QString& note) { FNote = note; }

  TPropKind ValueKind() const { return TPropKind(FStyle & PropStyle::KindMask); }
  bool HasButton() const { return FStyle & PropStyle::HasButton; }
  bool FixedCaptionWidth() const { return FStyle & PropStyle::FixedCaption; }
  bool PassSelection() const { return FStyle & PropStyle::PassSelection; }
  bool NeverSelected() const { return FStyle & PropStyle::NeverSelected; }
  bool IsToggle() const {
    return ValueKind() >= TPropKind::ToggleFirst && ValueKind() <= TPropKind::ToggleLast;
  }
  bool IsText() const {
    return ValueKind() == TPropKind::Text || ValueKind() == TPropKind::TextDropDown;
  }
  // Placement flags given at creation.
  bool IsInline() const { return FMode & PropMode::Inline; }
  bool AtParentEdge() const { return FMode & PropMode::ParentEdge; }

  // Makes the row the selected one (pending edit committed with confirmation first;
  // a rejection keeps the selection). Nothing for the selected row or a row that
  // cannot be selected. Rows marked never-selected are accepted here, so the pickers
  // can select their day cells and swatches; pointer and keys still pass them by.
  void Select();

 private:
  friend class TPropEdit;
  TPropItem() = default;
  void Changed(bool layout);

  TPropEdit* FOwner = nullptr;
  QString FName, FTag, FCaption, FEditMask, FNote;
  QString FKey;  // the name case-folded, as lookups compare it
  QVariant FValue;
  unsigned FValueSerial = 0;  // counts stores, so a handler's own store wins
  int FIndex = -1;
  int FParentIndex = -1;
  int FMode = 0;
  unsigned FStyle = 0;
  std::vector<TPropEntry> FEntries;
  bool FExpanded = true;
  int FRowHeight = 16;
  int FCaptionOffset = 20;
  int FCaptionWidth = 0;
  int FValueWidth = -1;
  int FButtonWidth = -1;
  int FValueIndent = 0;
  int FCaptionPaint = 0, FValuePaint = 0, FButtonPaint = 0;
  TPropVisibility FDividerVisibility = peAuto;
};

// ---- The grid -------------------------------------------------------------------------

class TPropEdit : public QAbstractScrollArea {
  Q_OBJECT
 public:
  explicit TPropEdit(QWidget* owner = nullptr);
  ~TPropEdit() override;

  // ---- Rows
  // By key: the first row whose Name equals the trimmed key without regard to case.
  TPropItem* Items(const QString& key) const;
  TPropItem* Items(int index) const;
  int ItemCount() const { return int(FItems.size()); }
  // Placed by mode relative to the row with key relative (none: at the end, top
  // level; at the top with mode 2).
  TPropItem* AddItem(const QString& caption, const QString& name, const QString& relative,
                     int mode, unsigned style, const QString& tag = QString());
  TPropItem* Add(const QString& caption, const QString& name, unsigned style,
                 const QString& tag = QString());
  TPropItem* InsertItem(const QString& caption, const QString& name, int mode, unsigned style,
                        const QString& tag = QString());
  // Removes the row and its descendants; the number of rows removed (0: no such row).
  int DeleteItem(const QString& key);
  void Clear();

  // ---- Selection and editing
  TPropItem* Selected() const { return FSelected; }
  // Shown, with a value cell, enabled and not marked never-selected.
  bool IsSelectable(const TPropItem* item) const;
  // Shown: visible, and every ancestor visible and expanded.
  bool IsShown(const TPropItem* item) const;
  // Shown, with a value cell and enabled: what the program's Select accepts.
  bool CanHoldSelection(const TPropItem* item) const;
  void FocusEditor();
  // Ends editing of the selected text row; false when the confirmation rejected it.
  bool CommitEdit(bool confirm);
  void SelectEditorText();
  TPropText* Editor() const { return FEditor; }
  // The grid or its editor has the keyboard focus.
  bool GridHasFocus() const;

  // ---- Layout
  void UpdateLayout();
  // Client (viewport) coordinates; empty above the first visible line, for a hidden
  // row or one inside a collapsed group.
  QRect ItemRect(int index) const;
  int ItemAtPos(QPoint point) const;
  // The three cells of a shown row in client coordinates (empty when absent).
  QRect CaptionRect(int index) const;
  QRect ValueRect(int index) const;
  QRect ButtonRect(int index) const;
  // The divider position in force after the margins' limits.
  int EffectiveDividerPosition() const;
  // The first visible line, and its setter (clamped).
  int TopLine() const;
  void SetTopLine(int line);
  int LineCount() const;
  bool VerticalScrollBarShown() const;
  // One page up (-1) or down (+1); false when the position did not change.
  bool ScrollPage(int direction);

  // The same handling as a pointer move to point (client coordinates).
  void MouseMoveAt(QPoint point);
  // Paints the whole client area into painter at (0, 0).
  void PaintTo(QPainter& painter);
  // Only the rows that meet area (client coordinates).
  void PaintTo(QPainter& painter, const QRegion& area);

  // ---- Settings (the grid's defaults)
  TPropTrimming AutoTrimming = peTGeneral;
  TColor BackColor = clWindow;
  TColor CaptionSelBackColor = clBtnFace;
  TColor CaptionSelForeColor = clBtnText;
  int ButtonHotKey = Qt::Key_F4;
  int DefaultCaptionOffset = 20;
  TPropVisibility DefaultExpander = peHidden;
  int DefaultItemHeight = 16;
  int DividerLeftMargin = 20;
  int DividerRightMargin = 20;
  bool DividerSizing = true;
  TPropDividerStyle DividerStyle = peLowered;
  TColor DividerColor = clBtnShadow;
  TColor RowDividerColor = clBtnShadow;
  TPropEnterAction EnterAction = peConfirmNextEx;
  TPropItemSelection ItemSelection = peTabKey;
  TPropWheelAction WheelAction = peChangeItem;

  // Settings whose change acts on the widget at once.
  TPropBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TPropBorderStyle style);
  TPropBorderStyle EditBorderStyle() const { return FEditBorderStyle; }
  void SetEditBorderStyle(TPropBorderStyle style);
  int ButtonWidth() const { return FButtonWidth; }
  void SetButtonWidth(int width);
  int DividerPosition() const { return FDividerPosition; }
  void SetDividerPosition(int position);
  TPropVisibility ScrollBar() const { return FScrollBar; }
  void SetScrollBar(TPropVisibility mode);
  bool TabStop() const { return focusPolicy() & Qt::TabFocus; }
  void SetTabStop(bool tabStop);

  // ---- Events
  using TItemEvent = std::function<void(TPropEdit* sender, TPropItem* item)>;
  TItemEvent OnButtonClick;
  TItemEvent OnValueClick;
  TItemEvent OnCaptionClick;
  TItemEvent OnValueChange;
  std::function<void(TPropEdit* sender, TPropItem* item, QVariant& newValue, bool& cancel)>
      OnConfirmation;
  std::function<void(TPropEdit* sender)> OnSelectionChanged;
  // rect: the cell in client coordinates; the painter is clipped to it.
  std::function<void(TPropEdit* sender, TPropItem* item, TPropStamp stamp, QPainter& canvas,
                     QRect rect, TPropDrawState state, int listIndex,
                     const QString& displayValue)>
      OnDraw;
  std::function<void(TPropEdit* sender, TPropItem* item, TPropFont& captionFont,
                     TColor& captionBackColor, TPropFont& valueFont, TColor& valueBackColor,
                     TPropFont& buttonFont, TColor& buttonBackColor)>
      OnFetchStyle;
  std::function<void(TPropEdit* sender, TShiftState shift, int x, int y)> OnMouseMove;
  std::function<void(TPropEdit* sender, Qt::MouseButton button, TShiftState shift, int x, int y)>
      OnMouseDown;
  std::function<void(TPropEdit* sender, Qt::MouseButton button, TShiftState shift, int x, int y)>
      OnMouseUp;
  // key: a Qt::Key; set it to 0 to stop the grid's own handling.
  std::function<void(TPropEdit* sender, int& key, TShiftState shift)> OnKeyDown;
  // key: the typed character; set it to the null character to discard it.
  std::function<void(TPropEdit* sender, QChar& key)> OnKeyPress;
  std::function<void(TPropEdit* sender)> OnResize;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;

  // The focus came to the grid or its editor from outside, or left both.
  virtual void GridFocusEntered() {}
  virtual void GridFocusLeft() {}
  // Shows the in-place editor over the selected text row's value cell, or hides it.
  void PlaceEditor();

 private:
  friend class TPropItem;
  struct TPress {
    std::shared_ptr<TPropItem> Item;
    int Cell = -1;  // TPropStamp of the pressed cell, -1 for none
  };

  void RowChanged(TPropItem* item, bool layout);
  void ValueStored(TPropItem* item);
  void VisibilityChanged(TPropItem* item);
  void EnsureLayout() const;
  void ComputeLayout() const;
  void UpdateScrollRange() const;
  int LineOffset() const;
  void LoadEditor();
  QString Trimmed(const QString& text) const;
  int SubtreeEnd(int index) const;
  void Reindex(int from);
  TPropItem* CreateItem(const QString& caption, const QString& name, const QString& relative,
                        int mode, unsigned style, const QString& tag);
  bool SelectItem(TPropItem* item, bool confirm, bool byProgram = false);
  void MoveSelectionFrom(int index, int removedEnd);
  void AutoSelect();
  TPropItem* NextSelectable(int from, int step) const;
  TPropItem* SelectableAtOrBelow(int from) const;
  void SelectAndShow(TPropItem* item);
  void MakeVisible(TPropItem* item);
  bool HandleKey(int key, Qt::KeyboardModifiers modifiers, bool fromEditor);
  bool TypeCharacter(QChar ch);
  void ToggleSelected();
  void ButtonClick(TPropItem* item);
  void PressAt(QPoint point, Qt::MouseButton button);
  void SetHot(int index);
  void KeyAdded(TPropItem* item);
  void KeyRemoved(TPropItem* item);
  // Repaints the row's rectangle alone; nothing for a row that is not shown.
  void UpdateRow(int index);
  void PaintRow(QPainter& painter, int index, const QRect& clip);
  QString DisplayValue(const TPropItem* item, int* listIndex) const;
  void FocusMoved(QWidget* old, QWidget* now);
  bool Alive(const std::shared_ptr<TPropItem>& item, const QPointer<TPropEdit>& self) const;
  std::shared_ptr<TPropItem> Keep(TPropItem* item) const;

  std::vector<std::shared_ptr<TPropItem>> FItems;
  TPropItem* FSelected = nullptr;
  QVariant FEditValue;  // of the selected row
  TPropText* FEditor = nullptr;
  bool FEditorLoading = false;
  bool FCommitting = false;
  bool FSpaceDown = false;
  // The editor's key press that the key-down event has seen: when the editor leaves it
  // and it comes up to the grid, the event is not raised for it a second time.
  const QKeyEvent* FEditorKey = nullptr;
  TPropBorderStyle FBorderStyle = peSingle;
  TPropBorderStyle FEditBorderStyle = peSingle;
  int FButtonWidth = 16;
  int FDividerPosition = 70;
  TPropVisibility FScrollBar = peHidden;
  int FHot = -1;  // row whose button cell is under the pointer
  // The pointer in client coordinates as the last mouse event had it; outside the client
  // once it has left. Painting reads it instead of asking the window system per row.
  QPoint FPointer{-1, -1};
  std::unique_ptr<TPress> FPress;
  bool FDividerDrag = false;
  bool FFocusInside = false;
  // The first row of each case-folded name.
  QHash<QString, TPropItem*> FKeys;
  mutable std::unique_ptr<TPropLayout> FGeometry;
  mutable QSize FGeometryClient;  // the viewport's size the layout was made for
  mutable bool FLayoutDirty = true;
};

// The toolbar's and sidebar's grid: commits a typed value when the focus leaves it,
// re-lays out on focus and colour changes, and tracks presses on its scroll bar.
class TPropEditEx : public TPropEdit {
  Q_OBJECT
 public:
  explicit TPropEditEx(QWidget* owner = nullptr);
  ~TPropEditEx() override;

  // Scrolls page by page until the row is on screen; only with a shown vertical
  // scroll bar. A row that never gets a rectangle leaves the grid at its top.
  void ScrollItemIntoView(const QString& name);

  // A press on the scroll bar is in progress.
  bool FScrollPressed = false;

 protected:
  void GridFocusEntered() override;
  void GridFocusLeft() override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};

// One line of text as the grid draws its captions and values: from the left of line,
// centred in its height. Owner painting that places its texts with it stands on the line
// of the grid's own.
void DrawPropText(QPainter& painter, const QRectF& line, const QString& text);
// The line along the bottom of a caption or value cell, as the grid draws it under its own.
void DrawPropRowLine(QPainter& painter, const QRect& cell, TColor color);

// The sidebar's list rows come with their opener button (the caller names it from the
// sidebar's keys): both follow.
void SetSidebarItemVisible(TPropEdit& sidebar, const QString& name, const QString& button,
                           bool visible);
void SetSidebarItemEnabled(TPropEdit& sidebar, const QString& name, const QString& button,
                           bool enabled);
