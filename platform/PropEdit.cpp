#include "platform/PropEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>
#include <qdrawutil.h>

#include <algorithm>

namespace {

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = {}) {
  TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ssShift;
  if (modifiers & Qt::AltModifier) s |= ssAlt;
  if (modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (buttons & Qt::LeftButton) s |= ssLeft;
  if (buttons & Qt::RightButton) s |= ssRight;
  if (buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

bool SameValue(const QVariant& a, const QVariant& b) {
  if (a.typeId() != b.typeId()) return false;
  return a == b;
}

}  // namespace

// ---- Edit masks -------------------------------------------------------------------------

TEditMask ParseEditMask(const QString& mask) {
  TEditMask result;
  if (mask.isEmpty()) return result;
  // The mask itself ends at the first ";" that no "\" escapes.
  QString qt;
  int i = 0;
  for (; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c == u'\\') {
      if (i + 1 < mask.size()) {
        qt += u'\\';
        qt += mask[++i];
        result.Literals += mask[i];
      }
    } else if (c == u';') {
      break;
    } else if (c == u'9') {
      qt += u'0';  // a digit or blank
      result.Literals += QChar();
    } else if (c == u'#') {
      qt += u'#';  // a digit, a sign or blank
      result.Literals += QChar();
    } else {
      // Qt reads many letters as mask characters: every literal is escaped.
      qt += u'\\';
      qt += c;
      result.Literals += c;
    }
  }
  QString rest = i < mask.size() ? mask.mid(i + 1) : QString();
  const int second = rest.indexOf(u';');
  const QString keep = second < 0 ? rest : rest.left(second);
  result.KeepLiterals = keep != u"0";
  if (second >= 0 && second + 1 < rest.size()) result.Blank = rest[second + 1];
  result.QtMask = qt + u';' + result.Blank;
  return result;
}

// ---- Rows --------------------------------------------------------------------------------

TPropItem* TPropItem::Parent() const {
  return FOwner && FParentIndex >= 0 ? FOwner->Items(FParentIndex) : nullptr;
}

void TPropItem::Changed(bool layout) {
  if (FOwner) FOwner->RowChanged(this, layout);
}

void TPropItem::SetCaption(const QString& caption) {
  if (FCaption == caption) return;
  FCaption = caption;
  Changed(false);
}

QVariant TPropItem::Value() const {
  if (FOwner && FOwner->FSelected == this) {
    if (IsText() && FOwner->FEditor) {
      const TPropText* editor = FOwner->FEditor;
      if (editor->inputMask().isEmpty()) return editor->text();
      // Blanks read as the blank character; literals only when the mask keeps them.
      const QString shown = editor->displayText();
      const TEditMask mask = ParseEditMask(FEditMask);
      if (mask.KeepLiterals) return shown;
      QString value;
      for (int i = 0; i < shown.size(); ++i)
        if (i >= mask.Literals.size() || mask.Literals[i].isNull()) value += shown[i];
      return value;
    }
    return FOwner->FEditValue;
  }
  return FValue;
}

QString TPropItem::ValueText() const {
  const QVariant v = Value();
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return v.toString();
}

void TPropItem::SetValue(const QVariant& value) {
  QVariant v = value;
  if (v.typeId() == QMetaType::QString && FOwner) v = FOwner->Trimmed(v.toString());
  const bool selected = FOwner && FOwner->FSelected == this;
  if (!selected && SameValue(v, FValue)) return;
  FValue = v;
  ++FValueSerial;
  if (FOwner) FOwner->ValueStored(this);
}

void TPropItem::AddEntry(const QString& text, int value, int position) {
  if (position < 0 || position >= int(FEntries.size()))
    FEntries.push_back({text, value});
  else
    FEntries.insert(FEntries.begin() + position, TPropEntry{text, value});
  Changed(false);
}

void TPropItem::ClearEntries() {
  FEntries.clear();
  Changed(false);
}

void TPropItem::DeleteEntry(int position) {
  if (position < 0 || position >= int(FEntries.size())) return;
  FEntries.erase(FEntries.begin() + position);
  Changed(false);
}

int TPropItem::EntryIndex() const {
  const QVariant v = Value();
  const int kind = ValueKind();
  if (kind == 0 || kind == 1 || kind == 4 || kind == 7 || kind == 8) {
    const QString text = v.typeId() == QMetaType::Bool ? ValueText() : v.toString();
    for (size_t i = 0; i < FEntries.size(); ++i)
      if (FEntries[i].Text == text) return int(i);
    return -1;
  }
  bool ok = true;
  int number = 0;
  if (v.typeId() == QMetaType::Bool)
    number = v.toBool() ? -1 : 0;
  else
    number = v.toInt(&ok);
  if (!ok) return -1;
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].Value == number) return int(i);
  return -1;
}

void TPropItem::SetVisible(bool visible) {
  if (Visible() == visible) return;
  FStyle = visible ? FStyle & ~PropStyle::Hidden : FStyle | PropStyle::Hidden;
  if (FOwner) FOwner->VisibilityChanged(this);
}

void TPropItem::SetEnabled(bool enabled) {
  if (Enabled() == enabled) return;
  FStyle = enabled ? FStyle & ~PropStyle::Disabled : FStyle | PropStyle::Disabled;
  if (FOwner) FOwner->VisibilityChanged(this);
}

void TPropItem::SetExpanded(bool expanded) {
  if (FExpanded == expanded) return;
  FExpanded = expanded;
  if (FOwner) FOwner->VisibilityChanged(this);
}

void TPropItem::SetActive(bool active) {
  FStyle = active ? FStyle | PropStyle::Active : FStyle & ~PropStyle::Active;
}

void TPropItem::SetRowHeight(int height) {
  height = std::max(1, height);
  if (FRowHeight == height) return;
  FRowHeight = height;
  Changed(true);
}

void TPropItem::SetCaptionOffset(int offset) {
  if (FCaptionOffset == offset) return;
  FCaptionOffset = offset;
  Changed(false);
}

void TPropItem::SetCaptionWidth(int width) {
  if (FCaptionWidth == width) return;
  FCaptionWidth = width;
  Changed(true);
}

void TPropItem::SetValueWidth(int width) {
  width = std::max(-1, width);
  if (FValueWidth == width) return;
  FValueWidth = width;
  Changed(true);
}

void TPropItem::SetButtonWidth(int width) {
  width = std::max(-1, width);
  if (FButtonWidth == width) return;
  FButtonWidth = width;
  Changed(true);
}

void TPropItem::SetValueIndent(int indent) {
  indent = std::max(0, indent);
  if (FValueIndent == indent) return;
  FValueIndent = indent;
  // Moves the editor only; the cells keep their places.
  if (FOwner) {
    FOwner->RowChanged(this, false);
    if (FOwner->FSelected == this) FOwner->PlaceEditor();
  }
}

void TPropItem::SetEditMask(const QString& mask) {
  if (FEditMask == mask) return;
  FEditMask = mask;
  if (FOwner && FOwner->FSelected == this) FOwner->LoadEditor();
}

void TPropItem::SetCaptionPaint(int mode) {
  FCaptionPaint = std::clamp(mode, 0, 3);
  Changed(false);
}
void TPropItem::SetValuePaint(int mode) {
  FValuePaint = std::clamp(mode, 0, 3);
  Changed(false);
}
void TPropItem::SetButtonPaint(int mode) {
  FButtonPaint = std::clamp(mode, 0, 3);
  Changed(false);
}

void TPropItem::SetDividerVisibility(TPropVisibility visibility) {
  if (FDividerVisibility == visibility) return;
  FDividerVisibility = visibility;
  Changed(true);
}

void TPropItem::Select() {
  if (FOwner) FOwner->SelectItem(this, true, true);
}

// ---- Layout data ----------------------------------------------------------------------------

struct TPropEdit::TGeometry {
  struct TRow {
    bool Shown = false;
    QRect Rect;  // content coordinates: y counts from the first line
    int CaptionW = 0, DividerW = 0, ValueW = 0, ButtonW = 0;
    bool Divider = false;
  };
  std::vector<TRow> Rows;
  std::vector<int> Lines;  // tops of the lines that start below everything before
  int Height = 0;
  QSize Client;  // the viewport's size the layout was made for
};

struct TPropEdit::TPress {
  std::shared_ptr<TPropItem> Item;
  int Cell = -1;  // TPropStamp of the pressed cell, -1 for none
};

// ---- The in-place text editor -------------------------------------------------------------------

TPropText::TPropText(QWidget* parent) : QLineEdit(parent) {
  // The caret moved forward, by a key or a click, also steps over literals; any other
  // move or change of the text ends the run. Typing notes its own run afterwards.
  connect(this, &QLineEdit::cursorPositionChanged, this, [this](int old, int now) {
    if (now > old && !hasSelectedText())
      NoteStepped(old);
    else
      FStepped.clear();
  });
  connect(this, &QLineEdit::textChanged, this, [this] { FStepped.clear(); });
}

void TPropText::SetEditMask(const TEditMask& mask) {
  // inputMask() leaves out a blank character that is a space: compare our own copy.
  const bool same = mask.QtMask == FMask.QtMask && inputMask().isEmpty() == mask.QtMask.isEmpty();
  FMask = mask;
  FStepped.clear();
  if (!same) setInputMask(mask.QtMask);
}

bool TPropText::TakeStepped(QChar c) {
  if (FStepped.isEmpty() || c != FStepped[0] || hasSelectedText() ||
      cursorPosition() != FSteppedAt)
    return false;
  FStepped.remove(0, 1);
  return true;
}

void TPropText::NoteStepped(int from) {
  FStepped.clear();
  if (inputMask().isEmpty() || FMask.QtMask.isEmpty()) return;
  const int caret = cursorPosition();
  if (caret > int(FMask.Literals.size())) return;
  // Only literals after the first position written: a literal typed at a literal
  // position was the user's own, not stepped over.
  int start = caret;
  while (start - 1 > from && !FMask.Literals[start - 1].isNull()) --start;
  FStepped = FMask.Literals.mid(start, caret - start);
  FSteppedAt = caret;
}

void TPropText::Type(const QString& text) {
  QString rest = text;
  while (!rest.isEmpty() && TakeStepped(rest[0])) rest.remove(0, 1);
  if (rest.isEmpty() && !text.isEmpty()) return;
  const int from = hasSelectedText() ? selectionStart() : cursorPosition();
  insert(rest);
  NoteStepped(from);
}

void TPropText::keyPressEvent(QKeyEvent* event) {
  if (inputMask().isEmpty() || isReadOnly()) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    const QString clip = QGuiApplication::clipboard()->text();
    if (!clip.isEmpty() || hasSelectedText()) Type(clip);
    event->accept();
    return;
  }
  const QString text = event->text();
  const bool typing = text.size() == 1 && text[0].isPrint() &&
                      !(event->modifiers() & Qt::ControlModifier);
  if (typing && TakeStepped(text[0])) {
    event->accept();
    return;
  }
  const int from = hasSelectedText() ? selectionStart() : cursorPosition();
  QLineEdit::keyPressEvent(event);
  if (typing && event->isAccepted()) NoteStepped(from);
}

void TPropText::mousePressEvent(QMouseEvent* event) {
  QLineEdit::mousePressEvent(event);
  // A click just before a literal: the caret goes after it, as when it moves forward onto
  // it, and not back before the previous character.
  if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier ||
      inputMask().isEmpty() || hasSelectedText())
    return;
  const int at = cursorPositionAt(event->position().toPoint());
  if (at < int(FMask.Literals.size()) && !FMask.Literals[at].isNull() && cursorPosition() < at)
    setCursorPosition(at);
}

void TPropText::focusOutEvent(QFocusEvent* event) {
  FStepped.clear();
  QLineEdit::focusOutEvent(event);
}

// ---- The grid ----------------------------------------------------------------------------------

TPropEdit::TPropEdit(QWidget* owner) : QAbstractScrollArea(owner) {
  setFocusPolicy(Qt::ClickFocus);
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setMouseTracking(true);
  viewport()->setAutoFillBackground(false);
  verticalScrollBar()->setSingleStep(1);

  FEditor = new TPropText(viewport());
  FEditor->setObjectName(QStringLiteral("TPropText"));
  FEditor->hide();
  FEditor->installEventFilter(this);
  FEditor->setContextMenuPolicy(Qt::NoContextMenu);
  connect(FEditor, &QLineEdit::textChanged, this, [this] {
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
  for (auto& item : FItems) item->FOwner = nullptr;
}

TPropItem* TPropEdit::Items(const QString& key) const {
  // A load looks up hundreds of keys among hundreds of rows: by hash, not by scan.
  const auto it = FKeys.constFind(key.trimmed().toCaseFolded());
  return it == FKeys.cend() ? nullptr : it.value();
}

void TPropEdit::KeyAdded(TPropItem* item) {
  TPropItem*& first = FKeys[item->FKey];
  if (!first || item->FIndex < first->FIndex) first = item;
}

void TPropEdit::KeyRemoved(TPropItem* item) {
  const auto it = FKeys.find(item->FKey);
  if (it == FKeys.end() || it.value() != item) return;
  FKeys.erase(it);
  // A second row of the same name becomes the one found.
  for (const auto& other : FItems)
    if (other->FKey == item->FKey) {
      FKeys.insert(item->FKey, other.get());
      break;
    }
}

TPropItem* TPropEdit::Items(int index) const {
  return index >= 0 && index < int(FItems.size()) ? FItems[index].get() : nullptr;
}

int TPropEdit::SubtreeEnd(int index) const {
  // Descendants follow their row, and the first row after them has a parent before it.
  int j = index + 1;
  while (j < int(FItems.size()) && FItems[j]->FParentIndex >= index) ++j;
  return j;
}

void TPropEdit::Reindex(int from) {
  for (int i = std::max(0, from); i < int(FItems.size()); ++i) FItems[i]->FIndex = i;
}

TPropItem* TPropEdit::CreateItem(const QString& caption, const QString& name,
                                 const QString& relative, int mode, unsigned style,
                                 const QString& tag) {
  std::shared_ptr<TPropItem> item(new TPropItem());
  item->FOwner = this;
  item->FCaption = caption;
  item->FName = name;
  item->FKey = name.toCaseFolded();
  item->FTag = tag;
  item->FStyle = style & ~PropStyle::Active;
  item->FMode = mode;
  item->FRowHeight = std::max(1, DefaultItemHeight);
  item->FCaptionOffset = DefaultCaptionOffset;

  const TPropItem* rel = relative.isEmpty() ? nullptr : Items(relative);
  const int count = int(FItems.size());
  int parent = -1;
  int position = count;
  if (!rel) {
    position = (mode & 15) == PropMode::FirstSibling ? 0 : count;
  } else {
    const int r = rel->FIndex;
    switch (mode & 15) {
      case PropMode::FirstSibling:
        parent = rel->FParentIndex;
        position = parent >= 0 ? parent + 1 : 0;
        break;
      case PropMode::LastSibling:
        parent = rel->FParentIndex;
        position = parent >= 0 ? SubtreeEnd(parent) : count;
        break;
      case PropMode::LastChild:
        parent = r;
        position = SubtreeEnd(r);
        break;
      default:
        parent = rel->FParentIndex;
        position = SubtreeEnd(r);
        break;
    }
  }
  for (auto& other : FItems)
    if (other->FParentIndex >= position) ++other->FParentIndex;
  item->FParentIndex = parent;
  FItems.insert(FItems.begin() + position, item);
  Reindex(position);
  KeyAdded(item.get());
  FHot = -1;
  FLayoutDirty = true;
  viewport()->update();
  if (ItemSelection == peAutomatic && !FSelected) AutoSelect();
  return item.get();
}

TPropItem* TPropEdit::AddItem(const QString& caption, const QString& name,
                              const QString& relative, int mode, unsigned style,
                              const QString& tag) {
  return CreateItem(caption, name, relative, mode, style, tag);
}

TPropItem* TPropEdit::Add(const QString& caption, const QString& name, unsigned style,
                          const QString& tag) {
  return CreateItem(caption, name, QString(), PropMode::LastSibling, style, tag);
}

TPropItem* TPropEdit::InsertItem(const QString& caption, const QString& name, int mode,
                                 unsigned style, const QString& tag) {
  return CreateItem(caption, name, QString(), mode, style, tag);
}

int TPropEdit::DeleteItem(const QString& key) {
  TPropItem* item = Items(key);
  if (!item) return 0;
  const int start = item->FIndex;
  const int end = SubtreeEnd(start);
  const int removed = end - start;
  const bool selectionGone = FSelected && FSelected->FIndex >= start && FSelected->FIndex < end;
  if (FPress && FPress->Item->FIndex >= start && FPress->Item->FIndex < end) FPress.reset();
  std::vector<std::shared_ptr<TPropItem>> gone(FItems.begin() + start, FItems.begin() + end);
  for (int i = start; i < end; ++i) {
    FItems[i]->FOwner = nullptr;
    FItems[i]->FIndex = -1;
  }
  FItems.erase(FItems.begin() + start, FItems.begin() + end);
  for (auto& other : FItems)
    if (other->FParentIndex >= end) other->FParentIndex -= removed;
  Reindex(start);
  for (const auto& row : gone) KeyRemoved(row.get());
  FHot = -1;
  FLayoutDirty = true;
  viewport()->update();
  if (selectionGone) {
    FSelected = nullptr;
    FEditValue = QVariant();
    MoveSelectionFrom(start, start);
  }
  return removed;
}

void TPropEdit::Clear() {
  const bool hadSelection = FSelected != nullptr;
  FPress.reset();
  for (auto& item : FItems) {
    item->FOwner = nullptr;
    item->FIndex = -1;
  }
  FItems.clear();
  FKeys.clear();
  FSelected = nullptr;
  FEditValue = QVariant();
  FHot = -1;
  FLayoutDirty = true;
  PlaceEditor();
  viewport()->update();
  if (hadSelection && OnSelectionChanged) OnSelectionChanged(this);
}

// ---- Selection -------------------------------------------------------------------------------

bool TPropEdit::IsShown(const TPropItem* item) const {
  if (!item || item->FOwner != this || !item->Visible()) return false;
  for (const TPropItem* p = item->Parent(); p; p = p->Parent())
    if (!p->Visible() || !p->FExpanded) return false;
  return true;
}

bool TPropEdit::IsSelectable(const TPropItem* item) const {
  return CanHoldSelection(item) && !item->NeverSelected();
}

bool TPropEdit::CanHoldSelection(const TPropItem* item) const {
  return IsShown(item) && item->ValueKind() != 0 && item->Enabled();
}

std::shared_ptr<TPropItem> TPropEdit::Keep(TPropItem* item) const {
  if (!item || item->FOwner != this) return nullptr;
  return FItems[item->FIndex];
}

bool TPropEdit::Alive(const std::shared_ptr<TPropItem>& item,
                      const QPointer<TPropEdit>& self) const {
  return self && item && item->FOwner == this;
}

bool TPropEdit::SelectItem(TPropItem* item, bool confirm, bool byProgram) {
  if (item == FSelected) return true;
  if (item && !(byProgram ? CanHoldSelection(item) : IsSelectable(item))) return false;
  QPointer<TPropEdit> self(this);
  auto keep = Keep(item);
  if (FSelected) {
    if (confirm) {
      if (!CommitEdit(true)) return false;
      if (!self) return false;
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
  if (item && FSelected == item && item->IsText() && GridHasFocus()) {
    PlaceEditor();
    FEditor->setFocus(Qt::OtherFocusReason);
  }
  return true;
}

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
  if (!next) next = NextSelectable(std::min(index, int(FItems.size())), -1);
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
  int limit = viewport()->width() - DividerRightMargin;
  if (limit < DividerLeftMargin) limit = DividerLeftMargin;
  return std::min(FDividerPosition, limit);
}

void TPropEdit::EnsureLayout() const {
  // The layout is of the viewport's size, and a resize can pass the grid by: one made
  // while the grid handles the resize its show delivers (a resize handler that widens the
  // grid's parent) reaches no handler. So the size is compared as well as the flag.
  if (!FGeometry || FLayoutDirty || FGeometry->Client != viewport()->size()) {
    FLayoutDirty = false;
    ComputeLayout();
    UpdateScrollRange();
  }
}

void TPropEdit::ComputeLayout() const {
  auto geometry = std::make_unique<TGeometry>();
  auto& rows = geometry->Rows;
  rows.resize(FItems.size());
  const int clientWidth = viewport()->width();
  const int divider = EffectiveDividerPosition();
  int bottom = 0;
  std::vector<int> group;
  int groupX = 0, groupY = 0;
  std::vector<int> edgeBottom(FItems.size(), -1);  // below the last parent-edge child

  auto finish = [&] {
    if (group.empty()) return;
    // First pass: fixed widths, with the shared value cells still empty.
    int x = groupX;
    int fixed = 0;
    int flexible = 0;
    for (int i : group) {
      const TPropItem& it = *FItems[i];
      auto& g = rows[i];
      g.CaptionW = it.FixedCaptionWidth() ? std::max(0, it.FCaptionWidth)
                                          : std::max(0, divider + it.FCaptionWidth - x);
      const TPropVisibility vis = it.FDividerVisibility;
      g.Divider = vis == peVisible ||
                  (vis == peAuto && it.ValueKind() != 0 && !it.FixedCaptionWidth());
      g.DividerW = g.Divider ? (DividerStyle == peLowered ? 2 : 1) : 0;
      g.ValueW = it.ValueKind() == 0 ? 0 : std::max(0, it.FValueWidth);
      if (it.ValueKind() != 0 && it.FValueWidth < 0) ++flexible;
      g.ButtonW = it.HasButton() ? (it.FButtonWidth >= 0 ? it.FButtonWidth : FButtonWidth) : 0;
      const int w = g.CaptionW + g.DividerW + g.ValueW + g.ButtonW;
      fixed += w;
      x += w;
    }
    const int free = std::max(0, clientWidth - groupX - fixed);
    int shared = 0;
    for (int i : group) {
      const TPropItem& it = *FItems[i];
      if (it.ValueKind() != 0 && it.FValueWidth < 0) {
        ++shared;
        // The last shared cell takes the remainder, so the line ends at the edge.
        rows[i].ValueW = shared == flexible ? free - (free / flexible) * (flexible - 1)
                                            : free / flexible;
      }
    }
    x = groupX;
    for (int i : group) {
      auto& g = rows[i];
      const int w = g.CaptionW + g.DividerW + g.ValueW + g.ButtonW;
      g.Rect = QRect(x, groupY, w, FItems[i]->FRowHeight);
      x += w;
      bottom = std::max(bottom, groupY + FItems[i]->FRowHeight);
    }
    const TPropItem& first = *FItems[group.front()];
    if (first.AtParentEdge() && first.FParentIndex >= 0) {
      int& eb = edgeBottom[first.FParentIndex];
      for (int i : group) eb = std::max(eb, groupY + FItems[i]->FRowHeight);
    }
    group.clear();
  };

  int previous = -1;
  for (int i = 0; i < int(FItems.size()); ++i) {
    const TPropItem& it = *FItems[i];
    if (!IsShown(&it)) continue;
    rows[i].Shown = true;
    if (it.IsInline() && previous >= 0) {
      group.push_back(i);
      previous = i;
      continue;
    }
    finish();
    const int p = it.FParentIndex;
    const bool parentShown = p >= 0 && rows[p].Shown;
    if (it.AtParentEdge() && parentShown) {
      groupX = rows[p].Rect.x() + rows[p].Rect.width();
      groupY = edgeBottom[p] >= 0 ? edgeBottom[p] : rows[p].Rect.y();
    } else {
      groupX = parentShown ? rows[p].Rect.x() : 0;
      groupY = bottom;
      geometry->Lines.push_back(groupY);
    }
    group.push_back(i);
    previous = i;
  }
  finish();
  geometry->Height = bottom;
  geometry->Client = viewport()->size();
  FGeometry = std::move(geometry);
}

void TPropEdit::UpdateScrollRange() const {
  const auto& lines = FGeometry->Lines;
  const int height = viewport()->height();
  int maximum = 0;
  if (FGeometry->Height > height) {
    maximum = int(lines.size()) - 1;
    for (int v = 0; v < int(lines.size()); ++v)
      if (FGeometry->Height - lines[v] <= height) {
        maximum = v;
        break;
      }
  }
  QScrollBar* bar = verticalScrollBar();
  const int top = std::clamp(bar->value(), 0, maximum);
  int page = 0;
  for (int v = top; v < int(lines.size()); ++v) {
    const int lineBottom = v + 1 < int(lines.size()) ? lines[v + 1] : FGeometry->Height;
    if (lineBottom - (lines.empty() ? 0 : lines[top]) > height) break;
    ++page;
  }
  bar->setPageStep(std::max(1, page));
  bar->setRange(0, maximum);
}

int TPropEdit::LineOffset() const {
  EnsureLayout();
  const auto& lines = FGeometry->Lines;
  const QScrollBar* bar = verticalScrollBar();
  const int v = bar->value();
  // The last position puts the last row at the bottom of the view: scrolled by whole
  // lines, a tall line near the end would leave a blank below the rows.
  const int height = viewport()->height();
  if (v > 0 && v == bar->maximum() && FGeometry->Height > height)
    return FGeometry->Height - height;
  return v >= 0 && v < int(lines.size()) ? lines[v] : 0;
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
  const auto& g = FGeometry->Rows[index];
  const int offset = LineOffset();
  // At the last position the first line shown may begin above the view.
  if (!g.Shown || g.Rect.y() + g.Rect.height() <= offset) return QRect();
  return g.Rect.translated(0, -offset);
}

QRect TPropEdit::CaptionRect(int index) const {
  QRect r = ItemRect(index);
  if (r.isEmpty()) return QRect();
  const auto& g = FGeometry->Rows[index];
  return g.CaptionW > 0 ? QRect(r.x(), r.y(), g.CaptionW, r.height()) : QRect();
}

QRect TPropEdit::ValueRect(int index) const {
  QRect r = ItemRect(index);
  if (r.isEmpty()) return QRect();
  const auto& g = FGeometry->Rows[index];
  return g.ValueW > 0 ? QRect(r.x() + g.CaptionW + g.DividerW, r.y(), g.ValueW, r.height())
                      : QRect();
}

QRect TPropEdit::ButtonRect(int index) const {
  QRect r = ItemRect(index);
  if (r.isEmpty()) return QRect();
  const auto& g = FGeometry->Rows[index];
  return g.ButtonW > 0
             ? QRect(r.x() + g.CaptionW + g.DividerW + g.ValueW, r.y(), g.ButtonW, r.height())
             : QRect();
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
  return int(FGeometry->Lines.size());
}

bool TPropEdit::VerticalScrollBarShown() const {
  EnsureLayout();
  return FScrollBar == peVisible || (FScrollBar == peAuto && verticalScrollBar()->maximum() > 0);
}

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
  const auto& g = FGeometry->Rows[item->FIndex];
  if (!g.Shown) return;
  const auto& lines = FGeometry->Lines;
  int line = 0;
  for (int v = 0; v < int(lines.size()); ++v)
    if (lines[v] <= g.Rect.y()) line = v;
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

bool TPropEdit::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
      keyPressEvent(key);
      if (key->isAccepted()) return true;
      // Past the last row the focus chain takes the key. Left ignored, the press would go
      // on to the parents after the focus has moved and move it a second time.
      key->accept();
    }
  }
  return QAbstractScrollArea::event(event);
}

void TPropEdit::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) UpdateLayout();
}

void TPropEdit::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  FLayoutDirty = true;
  QPointer<TPropEdit> self(this);
  if (OnResize) {
    OnResize(this);
    if (!self) return;
  }
  EnsureLayout();
  PlaceEditor();
  viewport()->update();
}

void TPropEdit::ButtonClick(TPropItem* item) {
  if (!item || !item->Enabled() || !item->HasButton()) return;
  if (OnButtonClick) OnButtonClick(this, item);
}

void TPropEdit::ToggleSelected() {
  TPropItem* item = FSelected;
  if (!item || !item->IsToggle() || !item->Enabled()) return;
  QPointer<TPropEdit> self(this);
  auto keep = Keep(item);
  const unsigned serial = item->FValueSerial;
  FEditValue = !FEditValue.toBool();
  const QVariant flipped = FEditValue;
  viewport()->update();
  if (OnValueChange) {
    OnValueChange(this, item);
    if (!Alive(keep, self)) return;
  }
  if (item->FValueSerial == serial) {
    item->FValue = flipped;
    ++item->FValueSerial;
  }
  viewport()->update();
  if (OnValueClick) OnValueClick(this, item);
}

bool TPropEdit::TypeCharacter(QChar ch) {
  if (!FSelected || !FSelected->IsText() || !FSelected->Enabled()) return false;
  FFocusInside = true;
  PlaceEditor();
  if (!FEditor->isVisible()) return false;
  FEditor->setFocus(Qt::OtherFocusReason);
  FEditor->selectAll();
  FEditor->Type(QString(ch));
  return true;
}

bool TPropEdit::HandleKey(int key, Qt::KeyboardModifiers modifiers, bool fromEditor) {
  QPointer<TPropEdit> self(this);
  TPropItem* selected = FSelected;
  const auto keep = Keep(selected);  // so that the row can be compared after handlers
  const int from = selected ? selected->FIndex : -1;
  auto pageRows = [this] {
    return std::max(1, viewport()->height() / std::max(1, DefaultItemHeight) - 1);
  };
  const bool plain = !(modifiers & (Qt::AltModifier | Qt::ControlModifier));
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
      if (!plain) return false;
      TPropItem* next = key == Qt::Key_Down
                            ? NextSelectable(from < 0 ? -1 : from, 1)
                            : NextSelectable(from < 0 ? int(FItems.size()) : from, -1);
      SelectAndShow(next);
      return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
      const int step = key == Qt::Key_PageDown ? 1 : -1;
      TPropItem* target = nullptr;
      int at = from < 0 ? (step > 0 ? -1 : int(FItems.size())) : from;
      for (int n = pageRows(); n > 0; --n) {
        TPropItem* next = NextSelectable(at, step);
        if (!next) break;
        target = next;
        at = next->FIndex;
      }
      SelectAndShow(target);
      return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
      if (fromEditor) return false;
      SelectAndShow(key == Qt::Key_Home ? NextSelectable(-1, 1)
                                        : NextSelectable(int(FItems.size()), -1));
      return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: {
      const bool back = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
      TPropItem* next = back ? NextSelectable(from < 0 ? int(FItems.size()) : from, -1)
                             : NextSelectable(from, 1);
      if (!next) return false;
      SelectAndShow(next);
      return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!selected || !selected->IsText()) return false;
      if (EnterAction == peConfirm) {
        if (CommitEdit(true) && self) SelectEditorText();
      } else if (CommitEdit(true) && self && FSelected == selected && selected->FOwner == this) {
        SelectAndShow(NextSelectable(selected->FIndex, 1));
      }
      return true;
    case Qt::Key_Escape:
      if (!selected || !selected->IsText()) return false;
      CommitEdit(false);
      if (self) SelectEditorText();
      return true;
    case Qt::Key_Space:
      if (fromEditor || !selected || !selected->IsToggle() || !selected->Enabled()) return false;
      FSpaceDown = true;
      return true;
    default:
      break;
  }
  if (key == ButtonHotKey && key != 0) {
    if (!selected || !selected->HasButton()) return false;
    ButtonClick(selected);
    return true;
  }
  return false;
}

void TPropEdit::keyPressEvent(QKeyEvent* event) {
  if (event->isAutoRepeat() && event->key() == Qt::Key_Space) {
    event->accept();
    return;
  }
  QPointer<TPropEdit> self(this);
  int key = event->key();
  const bool seen = event == FEditorKey && FEditor->hasFocus();
  FEditorKey = nullptr;
  if (OnKeyDown && !seen) {
    OnKeyDown(this, key, ShiftOf(event->modifiers()));
    if (!self) return;
    if (key == 0) {
      event->accept();
      return;
    }
  }
  if (HandleKey(key, event->modifiers(), false)) {
    event->accept();
    return;
  }
  const QString text = event->text();
  if (!text.isEmpty() && text[0].isPrint() && key != Qt::Key_Space) {
    QChar ch = text[0];
    if (OnKeyPress) {
      OnKeyPress(this, ch);
      if (!self) return;
    }
    if (!ch.isNull() && TypeCharacter(ch)) {
      event->accept();
      return;
    }
  }
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    event->ignore();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void TPropEdit::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    if (FSpaceDown) {
      FSpaceDown = false;
      ToggleSelected();
    }
    event->accept();
    return;
  }
  QAbstractScrollArea::keyReleaseEvent(event);
}

bool TPropEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FEditor && event->type() == QEvent::KeyRelease) FEditorKey = nullptr;
  if (watched == FEditor && event->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(event);
    QPointer<TPropEdit> self(this);
    int key = k->key();
    FEditorKey = nullptr;
    if (OnKeyDown) {
      OnKeyDown(this, key, ShiftOf(k->modifiers()));
      if (!self) return true;
      if (key == 0) return true;
      FEditorKey = k;
    }
    if (HandleKey(key, k->modifiers(), true)) return true;
    const QString text = k->text();
    if (!text.isEmpty() && (text[0].isPrint() || text[0] == u'\b') && OnKeyPress) {
      QChar ch = text[0];
      const QChar typed = ch;
      OnKeyPress(this, ch);
      if (!self) return true;
      if (ch.isNull()) return true;
      if (ch != typed) {
        FEditor->Type(QString(ch));
        return true;
      }
    }
    return false;
  }
  return QAbstractScrollArea::eventFilter(watched, event);
}

void TPropEdit::SetHot(int index) {
  if (FHot == index) return;
  const int old = FHot;
  FHot = index;
  UpdateRow(old);
  UpdateRow(index);
}

void TPropEdit::UpdateRow(int index) {
  if (index < 0 || index >= int(FItems.size())) return;
  const QRect r = ItemRect(index);
  if (!r.isEmpty()) viewport()->update(r);
}

void TPropEdit::PressAt(QPoint point, Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  EnsureLayout();
  if (DividerSizing) {
    const int d = EffectiveDividerPosition();
    const int index = ItemAtPos(point);
    const TPropItem* row = Items(index);
    if (row && !row->FixedCaptionWidth() && std::abs(point.x() - d) <= 2) {
      FDividerDrag = true;
      return;
    }
  }
  const int index = ItemAtPos(point);
  TPropItem* item = Items(index);
  if (!item || !item->Enabled()) return;
  QPointer<TPropEdit> self(this);
  auto keep = Keep(item);
  int cell = -1;
  if (CaptionRect(index).contains(point)) cell = peHead;
  else if (ValueRect(index).contains(point)) cell = peBody;
  else if (ButtonRect(index).contains(point)) cell = peTail;
  if (IsSelectable(item)) {
    if (!SelectItem(item, true)) return;  // the pending edit was rejected
  } else if (item->PassSelection()) {
    if (TPropItem* next = NextSelectable(index, 1)) SelectItem(next, true);
  }
  if (!Alive(keep, self)) return;
  FPress = std::make_unique<TPress>();
  FPress->Item = keep;
  FPress->Cell = cell;
  viewport()->update();
}

void TPropEdit::mousePressEvent(QMouseEvent* event) {
  QPointer<TPropEdit> self(this);
  const QPoint p = event->position().toPoint();
  FPointer = p;
  if (OnMouseDown) {
    OnMouseDown(this, event->button(), ShiftOf(event->modifiers(), event->buttons()), p.x(),
                p.y());
    if (!self) return;
  }
  PressAt(p, event->button());
}

void TPropEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  QPointer<TPropEdit> self(this);
  const QPoint p = event->position().toPoint();
  FPointer = p;
  if (OnMouseDown) {
    OnMouseDown(this, event->button(),
                ShiftOf(event->modifiers(), event->buttons()) | ssDouble, p.x(), p.y());
    if (!self) return;
  }
  PressAt(p, event->button());
}

void TPropEdit::MouseMoveAt(QPoint point) {
  FPointer = point;
  if (FDividerDrag) {
    SetDividerPosition(std::max(0, point.x()));
    return;
  }
  const int index = ItemAtPos(point);
  const TPropItem* item = Items(index);
  const bool overButton = item && item->Enabled() && ButtonRect(index).contains(point);
  SetHot(overButton ? index : -1);
  // Only the pressed button's look follows the pointer.
  if (FPress && FPress->Item) UpdateRow(FPress->Item->FIndex);
  const TPropItem* row = Items(index);
  const bool nearDivider = DividerSizing && row && !row->FixedCaptionWidth() &&
                           std::abs(point.x() - EffectiveDividerPosition()) <= 2;
  viewport()->setCursor(nearDivider ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void TPropEdit::mouseMoveEvent(QMouseEvent* event) {
  QPointer<TPropEdit> self(this);
  const QPoint p = event->position().toPoint();
  FPointer = p;
  if (OnMouseMove) {
    OnMouseMove(this, ShiftOf(event->modifiers(), event->buttons()), p.x(), p.y());
    if (!self) return;
  }
  MouseMoveAt(p);
}

void TPropEdit::mouseReleaseEvent(QMouseEvent* event) {
  QPointer<TPropEdit> self(this);
  const QPoint p = event->position().toPoint();
  FPointer = p;
  if (OnMouseUp) {
    OnMouseUp(this, event->button(), ShiftOf(event->modifiers(), event->buttons()), p.x(), p.y());
    if (!self) return;
  }
  if (FDividerDrag) {
    FDividerDrag = false;
    return;
  }
  if (event->button() != Qt::LeftButton || !FPress) return;
  std::unique_ptr<TPress> press = std::move(FPress);
  viewport()->update();
  TPropItem* item = press->Item.get();
  if (!Alive(press->Item, self) || !item->Enabled()) return;
  const int index = item->FIndex;
  if (ItemAtPos(p) != index) return;
  int cell = -1;
  if (CaptionRect(index).contains(p)) cell = peHead;
  else if (ValueRect(index).contains(p)) cell = peBody;
  else if (ButtonRect(index).contains(p)) cell = peTail;
  if (cell != press->Cell) return;
  if (cell == peHead) {
    if (OnCaptionClick) OnCaptionClick(this, item);
  } else if (cell == peBody) {
    if (item == FSelected && item->IsToggle())
      ToggleSelected();
    else if (OnValueClick)
      OnValueClick(this, item);
  } else if (cell == peTail) {
    ButtonClick(item);
  }
}

void TPropEdit::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  if (delta == 0) return;
  event->accept();
  if (WheelAction == peChangeItem) {
    const int from = FSelected ? FSelected->FIndex : -1;
    TPropItem* next = delta < 0 ? NextSelectable(from, 1)
                                : NextSelectable(from < 0 ? int(FItems.size()) : from, -1);
    SelectAndShow(next);
  } else {
    verticalScrollBar()->setValue(verticalScrollBar()->value() + (delta < 0 ? 1 : -1));
  }
}

void TPropEdit::leaveEvent(QEvent* event) {
  QAbstractScrollArea::leaveEvent(event);
  FPointer = QPoint(-1, -1);
  SetHot(-1);
}

// ---- Painting ---------------------------------------------------------------------------------

void DrawPropText(QPainter& painter, const QRectF& line, const QString& text) {
  painter.drawText(line, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
}

void DrawPropRowLine(QPainter& painter, const QRect& cell, TColor color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(ToQColor(color));
  painter.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
  painter.restore();
}

QString TPropEdit::DisplayValue(const TPropItem* item, int* listIndex) const {
  const int kind = item->ValueKind();
  const QVariant v = item->Value();
  *listIndex = -1;
  if (kind == 2 || kind == 5) {
    const int i = v.toInt();
    *listIndex = i >= 0 && i < item->EntryCount() ? i : -1;
    return *listIndex >= 0 ? item->FEntries[i].Text : QString();
  }
  if (kind == 3 || kind == 6) {
    *listIndex = item->EntryIndex();
    return *listIndex >= 0 ? item->FEntries[*listIndex].Text : QString();
  }
  *listIndex = item->EntryIndex();
  return item->ValueText();
}

void TPropEdit::PaintRow(QPainter& painter, int index, const QRect&) {
  TPropItem* item = FItems[index].get();
  auto keep = FItems[index];
  const bool selected = item == FSelected;
  const bool focused = FFocusInside;
  TPropFont captionFont{font(), clWindowText};
  TPropFont valueFont{font(), clWindowText};
  TPropFont buttonFont{font(), clBtnText};
  TColor captionBack = selected ? CaptionSelBackColor : BackColor;
  if (selected) captionFont.Color = CaptionSelForeColor;
  TColor valueBack = BackColor;
  TColor buttonBack = clBtnFace;
  if (!item->Enabled()) captionFont.Color = valueFont.Color = buttonFont.Color = clGrayText;
  if (OnFetchStyle) {
    OnFetchStyle(this, item, captionFont, captionBack, valueFont, valueBack, buttonFont,
                 buttonBack);
    if (item->FOwner != this) return;
  }

  TPropDrawState base = 0;
  if (selected) base |= peSelected;
  if (!item->Enabled()) base |= peInactive;
  int listIndex = -1;
  const QString display = DisplayValue(item, &listIndex);
  const QPoint mouse = FPointer;

  auto cell = [&](TPropStamp stamp, const QRect& r, int mode, const TPropFont& f, TColor back) {
    if (r.isEmpty()) return;
    TPropDrawState state = base;
    if (stamp == peTail && item->Enabled()) {
      const bool pressed = FPress && FPress->Item.get() == item && FPress->Cell == peTail;
      if (pressed && r.contains(mouse))
        state |= pePressed;
      else if (!FPress && FHot == index)
        state |= peHighLighted;
    }
    painter.save();
    painter.setClipRect(r);
    painter.setFont(f.Font);
    if (mode != ppOwner) {
      const bool highlight = stamp == peBody && selected && focused && !item->IsText();
      painter.fillRect(r, ToQColor(highlight ? clHighlight : back));
      if (stamp != peTail) DrawPropRowLine(painter, r, RowDividerColor);
      if (stamp == peTail) {
        qDrawShadePanel(&painter, r, palette(), (state & pePressed) != 0, 1);
      }
      if (mode == ppGrid || mode == ppGridThenOwner) {
        painter.setPen(ToQColor(highlight ? clHighlightText : f.Color));
        if (stamp == peHead) {
          DrawPropText(painter, r.adjusted(item->FCaptionOffset, 0, 0, 0), item->FCaption);
        } else if (stamp == peBody) {
          const QRect text = r.adjusted(item->FValueIndent + 2, 0, 0, 0);
          if (item->IsToggle()) {
            QStyleOptionButton box;
            const int s = std::min(13, r.height() - 2);
            box.rect = QRect(text.left(), r.top() + (r.height() - s) / 2, s, s);
            box.state = QStyle::State_Enabled;
            if (!item->Enabled()) box.state = QStyle::State_None;
            box.state |= item->Value().toBool() ? QStyle::State_On : QStyle::State_Off;
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &painter, this);
          } else {
            DrawPropText(painter, text, display);
          }
        } else {
          painter.drawText(r.translated((state & pePressed) ? 1 : 0, (state & pePressed) ? 1 : 0),
                           Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("\u2026"));
        }
      }
    }
    if (mode != ppGrid && OnDraw) {
      painter.setPen(ToQColor(f.Color));
      OnDraw(this, item, stamp, painter, r, state, listIndex, display);
    }
    painter.restore();
  };

  const QRect caption = CaptionRect(index);
  const QRect value = ValueRect(index);
  const QRect button = ButtonRect(index);
  cell(peHead, caption, item->FCaptionPaint, captionFont, captionBack);
  if (item->FOwner != this) return;
  cell(peBody, value, item->FValuePaint, valueFont, valueBack);
  if (item->FOwner != this) return;
  cell(peTail, button, item->FButtonPaint, buttonFont, buttonBack);
  if (item->FOwner != this) return;

  const QRect r = ItemRect(index);
  const auto g = FGeometry->Rows[index];
  if (g.Divider && !r.isEmpty()) {
    const int x = r.x() + g.CaptionW;
    painter.setPen(ToQColor(DividerColor));
    painter.drawLine(x, r.top(), x, r.bottom());
    if (DividerStyle == peLowered) {
      painter.setPen(ToQColor(clBtnHighlight));
      painter.drawLine(x + 1, r.top(), x + 1, r.bottom());
    }
  }
}

void TPropEdit::PaintTo(QPainter& painter) { PaintTo(painter, QRegion(viewport()->rect())); }

void TPropEdit::PaintTo(QPainter& painter, const QRegion& area) {
  EnsureLayout();
  const QRect client = viewport()->rect();
  const QRegion region = area & client;
  for (const QRect& part : region) painter.fillRect(part, ToQColor(BackColor));
  for (int i = 0; i < int(FItems.size()); ++i) {
    const QRect r = ItemRect(i);
    if (r.isEmpty() || !region.intersects(r)) continue;
    PaintRow(painter, i, client);
  }
}

void TPropEdit::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  // A row's paint stays inside its rectangle, so the rows outside the region keep theirs.
  PaintTo(painter, event->region());
  if (FLayoutDirty) viewport()->update();
}

// ---- The extended grid -----------------------------------------------------------------------

TPropEditEx::TPropEditEx(QWidget* owner) : TPropEdit(owner) {
  QScrollBar* bar = verticalScrollBar();
  bar->installEventFilter(this);
  bar->setContextMenuPolicy(Qt::NoContextMenu);
  connect(bar, &QScrollBar::actionTriggered, this, [this](int) {
    if (FScrollPressed) viewport()->update();
    FScrollPressed = false;
  });
}

TPropEditEx::~TPropEditEx() {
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

void SetSidebarItemVisible(TPropEdit& sidebar, const QString& name, bool visible) {
  if (TPropItem* row = sidebar.Items(name)) row->SetVisible(visible);
  if (TPropItem* button = sidebar.Items(name + QStringLiteral("OpenList")))
    button->SetVisible(visible);
}

void SetSidebarItemEnabled(TPropEdit& sidebar, const QString& name, bool enabled) {
  if (TPropItem* row = sidebar.Items(name)) row->SetEnabled(enabled);
  if (TPropItem* button = sidebar.Items(name + QStringLiteral("OpenList")))
    button->SetEnabled(enabled);
}
