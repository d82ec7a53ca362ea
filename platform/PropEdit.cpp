/*
 * Runs a property grid: rows that can be selected, one text editor laid over the selected row's
 * value, and scrolling counted in lines. Settings, resizes and row changes mark the layout dirty;
 * EnsureLayout rebuilds it when a rectangle or line is next asked for, and PlaceEditor then moves
 * the editor to match. Typed text stays pending until CommitEdit stores it, on a selection change
 * that asks for it or, in the extended grid, on loss of focus. Callbacks may delete rows or the
 * grid itself, so code that runs one checks what is still alive before it touches members again.
 */
#include "platform/PropEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

#include "platform/PropLayout.h"

// ---- The grid ----------------------------------------------------------------------------------

TPropEdit::TPropEdit(QWidget* owner) : QAbstractScrollArea(owner) {
  setFocusPolicy(Qt::ClickFocus);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  // The bar counts lines and not pixels, so one step is one line whatever the row heights are.
  verticalScrollBar()->setSingleStep(1);

  FEditor = new TPropText(viewport());
  FEditor->setObjectName(QStringLiteral("TPropText"));
  FEditor->hide();
  FEditor->installEventFilter(this);
  FEditor->setContextMenuPolicy(Qt::NoContextMenu);
  connect(FEditor, &QLineEdit::textChanged, this, [this] {
    // LoadEditor and CommitEdit raise FEditorLoading round their own setText calls, so only other
    // text changes ask for a repaint here.
    if (!FEditorLoading) viewport()->update();
  });
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget* old, QWidget* now) { FocusMoved(old, now); });
}

TPropEdit::~TPropEdit() {
  // The editor goes first, while this object can still take its focus and key events.
  QObject::disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  FEditor->removeEventFilter(this);
  delete FEditor;
  FEditor = nullptr;
  // A row can outlive the grid through a shared pointer held elsewhere; a null owner makes the
  // ownership checks on it fail instead of following a dead grid.
  for (auto& item : FItems) item->FOwner = nullptr;
}

// ---- Selection -------------------------------------------------------------------------------

bool TPropEdit::IsShown(const TPropItem* item) const {
  if (!item || item->FOwner != this || !item->Visible()) return false;
  // Every ancestor must be both visible and expanded. The row's own expanded state plays no part,
  // so a collapsed parent is itself still shown.
  for (const TPropItem* p = item->Parent(); p; p = p->Parent())
    if (!p->Visible() || !p->FExpanded) return false;
  return true;
}

// The stricter test, for selection by the user and for automatic picks. A row marked as never
// selected fails here but passes CanHoldSelection, so a program can still select it and it then
// stays selected.
bool TPropEdit::IsSelectable(const TPropItem* item) const {
  return CanHoldSelection(item) && !item->NeverSelected();
}

bool TPropEdit::CanHoldSelection(const TPropItem* item) const {
  return IsShown(item) && item->ValueKind() != TPropKind::None && item->Enabled();
}

// Shares ownership of the row so that it stays readable while callbacks run, even if one removes
// it. Relies on FIndex being the row's position in FItems.
std::shared_ptr<TPropItem> TPropEdit::Keep(TPropItem* item) const {
  if (!item || item->FOwner != this) return nullptr;
  return FItems[item->FIndex];
}

// Asked after each callback. The grid is tested first, because with the grid gone there is no
// member left to read; then the row must still belong to this grid.
bool TPropEdit::Alive(const std::shared_ptr<TPropItem>& item,
                      const QPointer<TPropEdit>& self) const {
  return self && item && item->FOwner == this;
}

// Returns false only when the row cannot take the selection, the pending edit was refused, or the
// row left the grid meanwhile. A null item clears the selection. With confirm false the pending
// text is simply overwritten by the new row's value.
bool TPropEdit::SelectItem(TPropItem* item, bool confirm, bool byProgram) {
  if (item == FSelected) return true;
  if (item && !(byProgram ? CanHoldSelection(item) : IsSelectable(item))) return false;
  QPointer<TPropEdit> self(this);
  auto keep = Keep(item);
  if (FSelected) {
    if (confirm) {
      if (!CommitEdit(true)) return false;
      if (!self) return false;
      // The commit ran callbacks: they may have removed the target row, which keep still holds in
      // memory, or already selected it, in which case nothing is left to do.
      if (item && item->FOwner != this) return false;
      if (item == FSelected) return true;
    }
  }
  FSelected = item;
  FEditValue = item ? item->FValue : QVariant();
  LoadEditor();
  PlaceEditor();
  viewport()->update();
  if (OnSelectionChanged) {
    OnSelectionChanged(this);
    if (!self) return true;
  }
  // The callback may have moved the selection or changed the layout, so the selection is compared
  // again and the editor placed anew before it gets the focus. A grid without the focus does not
  // take it.
  if (item && FSelected == item && item->IsText() && GridHasFocus()) {
    PlaceEditor();
    FEditor->setFocus(Qt::OtherFocusReason);
  }
  return true;
}

// The search starts one step beyond from, so from itself is not tested and may lie just outside
// the list: from -1 with step 1 begins at row 0. Step must not be 0.
TPropItem* TPropEdit::NextSelectable(int from, int step) const {
  for (int i = from + step; i >= 0 && i < int(FItems.size()); i += step)
    if (IsSelectable(FItems[i].get())) return FItems[i].get();
  return nullptr;
}

TPropItem* TPropEdit::SelectableAtOrBelow(int from) const { return NextSelectable(from - 1, 1); }

void TPropEdit::AutoSelect() {
  if (TPropItem* first = SelectableAtOrBelow(0)) SelectItem(first, false);
}

// The selected row went away (at index, rows from index on shifted into its place):
// the first selectable row from index on, else the nearest one before.
void TPropEdit::MoveSelectionFrom(int index, int) {
  TPropItem* next = SelectableAtOrBelow(index);
  // With the last of five rows gone, index is 4 and four rows remain, so the backward search
  // begins at row 3. The clamp keeps the start within the list if more rows went.
  if (!next) next = NextSelectable(std::min(index, int(FItems.size())), -1);
  // Cleared before SelectItem so that it does not compare against, or commit to, the row that went
  // away.
  FSelected = nullptr;
  FEditValue = QVariant();
  if (next) {
    SelectItem(next, false);
  } else {
    LoadEditor();
    PlaceEditor();
    viewport()->update();
    if (OnSelectionChanged) OnSelectionChanged(this);
  }
}

void TPropEdit::VisibilityChanged(TPropItem*) {
  FLayoutDirty = true;
  FHot = -1;
  viewport()->update();
  // Tests CanHoldSelection and not IsSelectable, so a row selected by the program despite being
  // marked as never selected does not lose the selection whenever some row's visibility changes.
  if (FSelected && !CanHoldSelection(FSelected)) {
    // The pending edit of a row that can no longer be selected is dropped.
    const int index = FSelected->FIndex;
    FSelected = nullptr;
    if (ItemSelection == peAutomatic) {
      TPropItem* next = NextSelectable(index, 1);
      if (!next) next = NextSelectable(index, -1);
      if (next) {
        SelectItem(next, false);
        return;
      }
    }
    FEditValue = QVariant();
    LoadEditor();
    PlaceEditor();
    if (OnSelectionChanged) OnSelectionChanged(this);
    return;
  }
  PlaceEditor();
}

void TPropEdit::RowChanged(TPropItem* item, bool layout) {
  if (layout) {
    FLayoutDirty = true;
    if (item == FSelected) PlaceEditor();
  }
  viewport()->update();
}

void TPropEdit::ValueStored(TPropItem* item) {
  if (item == FSelected) {
    FEditValue = item->FValue;
    LoadEditor();
  }
  viewport()->update();
}

// Cuts only the sides AutoTrimming names: " ab " with peTrimLeft gives from 1 and to 4, thus "ab
// ". A text of blanks only becomes empty, as the two ends stop when they meet.
QString TPropEdit::Trimmed(const QString& text) const {
  auto blank = [](QChar c) { return c.isSpace(); };
  int from = 0, to = int(text.size());
  if (AutoTrimming == peTrimLeft || AutoTrimming == peTrimBoth)
    while (from < to && blank(text[from])) ++from;
  if (AutoTrimming == peTrimRight || AutoTrimming == peTrimBoth)
    while (to > from && blank(text[to - 1])) --to;
  return text.mid(from, to - from);
}

// ---- The in-place editor ------------------------------------------------------------------

void TPropEdit::LoadEditor() {
  FEditorLoading = true;
  if (FSelected && FSelected->IsText()) {
    // The mask is set ahead of the text, so the text arrives under the mask of its own row and not
    // that of the row selected before.
    FEditor->SetEditMask(ParseEditMask(FSelected->FEditMask));
    FEditor->setText(FEditValue.toString());
  } else {
    FEditor->SetEditMask(TEditMask());
    FEditor->clear();
  }
  FEditorLoading = false;
}

void TPropEdit::PlaceEditor() {
  const bool want = FSelected && FSelected->IsText() && FFocusInside && IsShown(FSelected);
  QRect r = want ? ValueRect(FSelected->FIndex) : QRect();
  if (!want || r.isEmpty()) {
    // The focus goes to the grid before the editor is hidden. Hiding a focused widget makes Qt
    // pass the focus on along the tab chain, which could take it out of the grid and count as
    // leaving it.
    if (FEditor->hasFocus()) setFocus(Qt::OtherFocusReason);
    FEditor->hide();
    return;
  }
  r.adjust(FSelected->FValueIndent, 0, 0, 0);
  FEditor->setFrame(FEditBorderStyle == peSingle);
  FEditor->setFont(font());
  FEditor->setTextMargins(0, 0, 0, 0);
  QPalette palette = FEditor->palette();
  palette.setColor(QPalette::Base, ToQColor(BackColor));
  palette.setColor(QPalette::Window, ToQColor(BackColor));
  FEditor->setPalette(palette);
  // Opaque: a caret blink repaints the editor and not the rows beneath it.
  FEditor->setAutoFillBackground(true);
  FEditor->setGeometry(r);
  FEditor->show();
}

bool TPropEdit::GridHasFocus() const { return hasFocus() || FEditor->hasFocus(); }

void TPropEdit::FocusEditor() {
  if (FSelected && FSelected->IsText()) {
    // PlaceEditor shows the editor only while FFocusInside is set, and a hidden widget cannot take
    // the focus, so the flag is raised ahead of the focus change it stands for. If the editor
    // still does not show, the grid takes the focus itself.
    FFocusInside = true;
    PlaceEditor();
    if (FEditor->isVisible()) {
      FEditor->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  setFocus(Qt::OtherFocusReason);
}

void TPropEdit::SelectEditorText() { FEditor->selectAll(); }

// Returns false only when OnConfirmation cancels; having nothing to commit counts as success. With
// confirm false the typed text is dropped and the stored value loaded again. The FCommitting test
// lets a callback change the selection without starting a second commit.
bool TPropEdit::CommitEdit(bool confirm) {
  TPropItem* item = FSelected;
  if (!item || !item->IsText() || FCommitting) return true;
  const QString typed = Trimmed(item->Value().toString());
  if (typed == item->FValue.toString()) return true;
  if (!confirm) {
    FEditValue = item->FValue;
    LoadEditor();
    viewport()->update();
    return true;
  }
  FCommitting = true;
  QPointer<TPropEdit> self(this);
  auto keep = Keep(item);
  // The serial tells whether a callback stored a value of its own. With "5" stored and "7" typed,
  // OnConfirmation may turn it into "8"; the editor shows "8" while OnValueChange runs and FValue
  // is still "5". Then "8" is stored, unless the serial has moved, in which case the callback's
  // value stays.
  const unsigned serial = item->FValueSerial;
  QVariant newValue = typed;
  bool cancel = false;
  if (OnConfirmation) OnConfirmation(this, item, newValue, cancel);
  if (!self) return !cancel;
  if (!Alive(keep, self)) {
    FCommitting = false;
    return !cancel;
  }
  if (cancel) {
    if (FSelected == item) {
      FEditValue = item->FValue;
      LoadEditor();
    }
    FCommitting = false;
    viewport()->update();
    return false;
  }
  if (FSelected == item && item->FValueSerial == serial) {
    FEditValue = newValue;
    FEditorLoading = true;
    FEditor->setText(newValue.toString());
    FEditorLoading = false;
  }
  if (OnValueChange) {
    OnValueChange(this, item);
    // If only the row is gone, the flag must still be cleared, or every later commit in this grid
    // would return early without storing anything.
    if (!Alive(keep, self)) {
      if (self) FCommitting = false;
      return true;
    }
  }
  if (item->FValueSerial == serial) {
    item->FValue = newValue;
    ++item->FValueSerial;
  }
  if (FSelected == item) {
    FEditValue = item->FValue;
    LoadEditor();
  }
  FCommitting = false;
  viewport()->update();
  return true;
}

// ---- Layout -------------------------------------------------------------------------------------

int TPropEdit::EffectiveDividerPosition() const {
  return TPropLayout::EffectiveDivider(FDividerPosition, viewport()->width(), DividerLeftMargin,
                                       DividerRightMargin);
}

void TPropEdit::EnsureLayout() const {
  // The layout is of the viewport's size, and a resize can pass the grid by: one made
  // while the grid handles the resize its show delivers (a resize handler that widens the
  // grid's parent) reaches no handler. So the size is compared as well as the flag.
  if (!FGeometry || FLayoutDirty || FGeometryClient != viewport()->size()) {
    // Cleared before the work and not after it: setting the scroll range can show or hide the bar
    // and so resize the viewport, and a mark made by that nested resize must not be wiped out.
    FLayoutDirty = false;
    ComputeLayout();
    UpdateScrollRange();
  }
}

void TPropEdit::ComputeLayout() const {
  std::vector<TPropLayoutRow> rows;
  rows.reserve(FItems.size());
  // Hidden rows are entered too, with Shown false, so that a row has the same index in the layout
  // as in FItems; ParentIndex and the rectangle lookups depend on it.
  for (const auto& item : FItems) {
    const TPropItem& it = *item;
    TPropLayoutRow row;
    row.Shown = IsShown(&it);
    row.ParentIndex = it.FParentIndex;
    row.Inline = it.IsInline();
    row.AtParentEdge = it.AtParentEdge();
    row.HasValue = it.ValueKind() != TPropKind::None;
    row.FixedCaption = it.FixedCaptionWidth();
    row.HasButton = it.HasButton();
    row.CaptionWidth = it.FCaptionWidth;
    row.ValueWidth = it.FValueWidth;
    row.ButtonWidth = it.FButtonWidth;
    row.RowHeight = it.FRowHeight;
    row.Divider = it.FDividerVisibility;
    rows.push_back(row);
  }
  TPropLayoutGrid grid;
  grid.ClientWidth = viewport()->width();
  grid.Divider = EffectiveDividerPosition();
  grid.DividerWidth = DividerStyle == peLowered ? 2 : 1;
  grid.ButtonWidth = FButtonWidth;
  FGeometry = std::make_unique<TPropLayout>(rows, grid);
  FGeometryClient = viewport()->size();
}

void TPropEdit::UpdateScrollRange() const {
  const int height = viewport()->height();
  const int maximum = FGeometry->ScrollMaximum(height);
  QScrollBar* bar = verticalScrollBar();
  // The page step is worked out for the line the bar will hold once the new range applies: a bar
  // at 9 with a new maximum of 4 counts as 4, the value setRange then moves it to.
  const int top = std::clamp(bar->value(), 0, maximum);
  bar->setPageStep(FGeometry->PageStep(top, height));
  bar->setRange(0, maximum);
}

// Turns the bar's line number into the pixel offset that the rectangle functions subtract.
int TPropEdit::LineOffset() const {
  EnsureLayout();
  const QScrollBar* bar = verticalScrollBar();
  return FGeometry->Offset(bar->value(), bar->maximum(), viewport()->height());
}

void TPropEdit::UpdateLayout() {
  FLayoutDirty = true;
  EnsureLayout();
  PlaceEditor();
  viewport()->update();
}

QRect TPropEdit::ItemRect(int index) const {
  if (index < 0 || index >= int(FItems.size())) return QRect();
  EnsureLayout();
  return FGeometry->ItemRect(index, LineOffset());
}

QRect TPropEdit::CaptionRect(int index) const {
  if (index < 0 || index >= int(FItems.size())) return QRect();
  EnsureLayout();
  return FGeometry->CaptionRect(index, LineOffset());
}

QRect TPropEdit::ValueRect(int index) const {
  if (index < 0 || index >= int(FItems.size())) return QRect();
  EnsureLayout();
  return FGeometry->ValueRect(index, LineOffset());
}

QRect TPropEdit::ButtonRect(int index) const {
  if (index < 0 || index >= int(FItems.size())) return QRect();
  EnsureLayout();
  return FGeometry->ButtonRect(index, LineOffset());
}

int TPropEdit::ItemAtPos(QPoint point) const {
  if (!viewport()->rect().contains(point)) return -1;
  EnsureLayout();
  for (int i = 0; i < int(FItems.size()); ++i) {
    const QRect r = ItemRect(i);
    if (!r.isEmpty() && r.contains(point)) return i;
  }
  return -1;
}

int TPropEdit::TopLine() const {
  EnsureLayout();
  return verticalScrollBar()->value();
}

void TPropEdit::SetTopLine(int line) {
  EnsureLayout();
  verticalScrollBar()->setValue(line);
}

int TPropEdit::LineCount() const {
  EnsureLayout();
  return int(FGeometry->Lines().size());
}

bool TPropEdit::VerticalScrollBarShown() const {
  EnsureLayout();
  return FScrollBar == peVisible || (FScrollBar == peAuto && verticalScrollBar()->maximum() > 0);
}

// Any direction that is not negative scrolls down. The result says whether the bar moved, which is
// what ends the paging loops of ScrollItemIntoView at either end of the range.
bool TPropEdit::ScrollPage(int direction) {
  EnsureLayout();
  QScrollBar* bar = verticalScrollBar();
  const int old = bar->value();
  bar->setValue(old + (direction < 0 ? -1 : 1) * bar->pageStep());
  EnsureLayout();
  return bar->value() != old;
}

void TPropEdit::MakeVisible(TPropItem* item) {
  if (!item || item->FOwner != this) return;
  EnsureLayout();
  // g and lines refer into FGeometry, so nothing may cause a new layout until their last use.
  const auto& g = FGeometry->Row(item->FIndex);
  if (!g.Shown) return;
  const auto& lines = FGeometry->Lines();
  const int line = FGeometry->LineAt(g.Rect.y());
  const int offset = LineOffset();
  if (g.Rect.y() < offset) {
    SetTopLine(line);
  } else if (g.Rect.y() + g.Rect.height() - offset > viewport()->height()) {
    int v = TopLine();
    while (v < line && g.Rect.y() + g.Rect.height() - lines[v] > viewport()->height()) ++v;
    SetTopLine(v);
  }
  PlaceEditor();
}

void TPropEdit::SelectAndShow(TPropItem* item) {
  if (!item) return;
  QPointer<TPropEdit> self(this);
  auto keep = Keep(item);
  if (SelectItem(item, true) && Alive(keep, self)) MakeVisible(item);
}

// The arguments are differences in lines, not pixels, so nothing is shifted by them: the editor is
// placed anew and the whole viewport repainted.
void TPropEdit::scrollContentsBy(int, int) {
  PlaceEditor();
  viewport()->update();
}

// ---- Settings ------------------------------------------------------------------------------------

void TPropEdit::SetBorderStyle(TPropBorderStyle style) {
  FBorderStyle = style;
  setFrameStyle(style == peSingle ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
}

void TPropEdit::SetEditBorderStyle(TPropBorderStyle style) {
  FEditBorderStyle = style;
  PlaceEditor();
}

void TPropEdit::SetButtonWidth(int width) {
  FButtonWidth = std::max(0, width);
  UpdateLayout();
}

void TPropEdit::SetDividerPosition(int position) {
  FDividerPosition = position;
  UpdateLayout();
}

void TPropEdit::SetScrollBar(TPropVisibility mode) {
  FScrollBar = mode;
  // A hidden bar keeps its range and value, so SetTopLine and MakeVisible still scroll. Showing or
  // hiding the bar alters the viewport's width, hence the new layout.
  setVerticalScrollBarPolicy(mode == peHidden    ? Qt::ScrollBarAlwaysOff
                             : mode == peVisible ? Qt::ScrollBarAlwaysOn
                                                 : Qt::ScrollBarAsNeeded);
  UpdateLayout();
}

void TPropEdit::SetTabStop(bool tabStop) { setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus); }

// ---- Focus --------------------------------------------------------------------------------------

void TPropEdit::FocusMoved(QWidget* old, QWidget* now) {
  auto inside = [this](QWidget* w) { return w && (w == this || w == FEditor); };
  const bool was = inside(old);
  const bool is = inside(now);
  if (was == is) return;  // between the grid and its editor, or elsewhere
  // Set before PlaceEditor, which reads it. GridFocusEntered and GridFocusLeft run last, since a
  // commit on leaving can call back into code that deletes the grid.
  FFocusInside = is;
  FSpaceDown = false;
  FDividerDrag = false;
  PlaceEditor();
  viewport()->update();
  if (is)
    GridFocusEntered();
  else
    GridFocusLeft();
}

void TPropEdit::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  viewport()->update();
}

// ---- Events ---------------------------------------------------------------------------------------

void TPropEdit::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateLayout();
}

void TPropEdit::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FLayoutDirty = true;
  QPointer<TPropEdit> self(this);
  // Runs before the layout is made, so that settings the callback changes, such as the divider
  // position, are part of it.
  if (OnResize) {
    OnResize(this);
    if (!self) return;
  }
  EnsureLayout();
  PlaceEditor();
  viewport()->update();
}

// ---- The extended grid -----------------------------------------------------------------------

TPropEditEx::TPropEditEx(QWidget* owner) : TPropEdit(owner) {
  QScrollBar* bar = verticalScrollBar();
  bar->installEventFilter(this);
  bar->setContextMenuPolicy(Qt::NoContextMenu);
  // The event filter sees a left press before the bar does, so the flag is already set when the
  // press triggers its action. The first action clears it, and repeats while the button is held
  // ask for no further repaint here.
  connect(bar, &QScrollBar::actionTriggered, this, [this](int) {
    if (FScrollPressed) viewport()->update();
    FScrollPressed = false;
  });
}

TPropEditEx::~TPropEditEx() {
  // The bar belongs to the base class and lives on after this destructor, so its filter and
  // connections are cut while FScrollPressed still exists.
  verticalScrollBar()->removeEventFilter(this);
  QObject::disconnect(verticalScrollBar(), nullptr, this, nullptr);
}

void TPropEditEx::GridFocusEntered() { UpdateLayout(); }

void TPropEditEx::GridFocusLeft() {
  // Leaving the grid commits a typed value as Enter would.
  QPointer<TPropEditEx> self(this);
  CommitEdit(true);
  if (self) UpdateLayout();
}

void TPropEditEx::changeEvent(QEvent* event) {
  TPropEdit::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
    UpdateLayout();
}

bool TPropEditEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == verticalScrollBar()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        // A left press is only noted and goes on to the bar; a right press is swallowed so that
        // the bar does not act on it.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) FScrollPressed = true;
        else if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) return true;
        break;
      case QEvent::ContextMenu:
        return true;
      default:
        break;
    }
  }
  return TPropEdit::eventFilter(watched, event);
}

void TPropEditEx::ScrollItemIntoView(const QString& name) {
  if (!VerticalScrollBarShown()) return;
  const TPropItem* item = Items(name);
  if (!item) return;
  const int index = item->Index();
  // Pages up until the row has a rectangle or the top is reached; the last loop pages down while
  // the row's bottom lies below the view. Both stop when ScrollPage no longer moves, so a row that
  // never gets a rectangle, or is too tall, cannot keep them running.
  while (ItemRect(index).isEmpty())
    if (!ScrollPage(-1)) break;
  // At the last position the first line shown may begin above the view: a line up at a
  // time brings it in.
  for (QRect r = ItemRect(index); !r.isEmpty() && r.y() < 0 && TopLine() > 0; r = ItemRect(index))
    SetTopLine(TopLine() - 1);
  for (QRect r = ItemRect(index); !r.isEmpty() && r.y() + r.height() > viewport()->height();
       r = ItemRect(index))
    if (!ScrollPage(1)) break;
  PlaceEditor();
}

// ---- Sidebar list rows ----------------------------------------------------------------------------

void SetSidebarItemVisible(TPropEdit& sidebar, const QString& name, const QString& button,
                           bool visible) {
  // The entry and its button are two separate rows that must change together; a name without a row
  // is skipped.
  for (const QString& key : {name, button})
    if (TPropItem* row = sidebar.Items(key)) row->SetVisible(visible);
}

void SetSidebarItemEnabled(TPropEdit& sidebar, const QString& name, const QString& button,
                           bool enabled) {
  for (const QString& key : {name, button})
    if (TPropItem* row = sidebar.Items(key)) row->SetEnabled(enabled);
}
