/*
 * Keeps the rows of a property grid as one flat list in tree order, in which a parent index stands
 * before its children and a subtree is an unbroken run. Row setters change their own field and
 * then tell the owning grid, which decides what to repaint or lay out; a detached row only changes
 * itself. The selected row is special: its current value lives in the grid's editor or edit value,
 * not in the row. Adding or deleting rows must keep the list, the row indexes, the parent indexes
 * and the key hash in step, so the order of the steps there matters.
 */
#include "platform/PropEdit.h"

#include <algorithm>

namespace {

// The types are compared first because QVariant's own comparison converts between numeric types:
// an int 1 and a double 1.0 would count as equal, and SetValue would drop the change of type.
bool SameValue(const QVariant& a, const QVariant& b) {
  if (a.typeId() != b.typeId()) return false;
  return a == b;
}

}  // namespace

// ---- Rows --------------------------------------------------------------------------------

TPropItem* TPropItem::Parent() const {
  // Null for a top-level row, whose parent index is -1, and for a row that has left its grid.
  return FOwner && FParentIndex >= 0 ? FOwner->Items(FParentIndex) : nullptr;
}

// layout is true when the change can move or resize cells, false when only what is drawn changes.
void TPropItem::Changed(bool layout) {
  if (FOwner) FOwner->RowChanged(this, layout);
}

void TPropItem::SetCaption(const QString& caption) {
  if (FCaption == caption) return;
  FCaption = caption;
  Changed(false);
}

// The row's own FValue may be behind while the row is selected, so callers must read through here
// to see what the user has entered so far.
QVariant TPropItem::Value() const {
  if (FOwner && FOwner->FSelected == this) {
    if (IsText() && FOwner->FEditor) {
      const TPropText* editor = FOwner->FEditor;
      if (editor->inputMask().isEmpty()) return editor->text();
      // Blanks read as the blank character; literals only when the mask keeps them.
      const QString shown = editor->displayText();
      // Literals has one entry for each position of the shown text, null where the user types.
      // With the mask "99/99;0;_" the text "12/34" gives "1234", since only position 2 holds a
      // literal. Positions past the end of the mask are kept.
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
  // QVariant would write booleans in lower case; EntryIndex compares entry texts with the
  // capitalised form made here.
  if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
  return v.toString();
}

void TPropItem::SetValue(const QVariant& value) {
  QVariant v = value;
  // Only strings go through the grid's trimming; values of other types are stored as given.
  if (v.typeId() == QMetaType::QString && FOwner) v = FOwner->Trimmed(v.toString());
  const bool selected = FOwner && FOwner->FSelected == this;
  // A selected row is stored even when the value equals FValue, because the edit value may have
  // moved away from it and must be set back.
  if (!selected && SameValue(v, FValue)) return;
  FValue = v;
  // Counts each store, so two stores of the same value can still be told apart.
  ++FValueSerial;
  if (FOwner) FOwner->ValueStored(this);
}

void TPropItem::AddEntry(const QString& text, int value, int position) {
  // A negative position, or one at or past the end, appends.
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

// Finds the entry that matches the current value, by text or by number depending on the kind of
// the row; the first match wins when entries repeat, and -1 means none.
int TPropItem::EntryIndex() const {
  const QVariant v = Value();
  const TPropKind kind = ValueKind();
  if (kind == TPropKind::None || kind == TPropKind::Display || kind == TPropKind::List ||
      kind == TPropKind::Text || kind == TPropKind::TextDropDown) {
    const QString text = v.typeId() == QMetaType::Bool ? ValueText() : v.toString();
    for (size_t i = 0; i < FEntries.size(); ++i)
      if (FEntries[i].Text == text) return int(i);
    return -1;
  }
  bool ok = true;
  int number = 0;
  // True looks for an entry whose value is -1, not 1, and false for one with 0.
  if (v.typeId() == QMetaType::Bool)
    number = v.toBool() ? -1 : 0;
  else
    number = v.toInt(&ok);
  // A value that does not convert to a number must stop here, or its 0 would match an entry with
  // the value 0.
  if (!ok) return -1;
  for (size_t i = 0; i < FEntries.size(); ++i)
    if (FEntries[i].Value == number) return int(i);
  return -1;
}

void TPropItem::SetVisible(bool visible) {
  if (Visible() == visible) return;
  // The style bit says hidden, so showing a row clears it. Enabling works the same way with its
  // own bit.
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
  // Every negative width means the same thing, a share of the free space, so -5 is stored as -1
  // and the comparison below sees no change.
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
  // Only the selected row has its mask in the live editor; any other row just keeps the new text.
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

// ---- The row tree ------------------------------------------------------------------------

TPropItem* TPropEdit::Items(const QString& key) const {
  // A load looks up hundreds of keys among hundreds of rows: by hash, not by scan.
  const auto it = FKeys.constFind(key.trimmed().toCaseFolded());
  return it == FKeys.cend() ? nullptr : it.value();
}

// Of several rows with one key, the one with the lowest index is the one found. FIndex must
// already be right for all rows, so CreateItem calls Reindex first.
void TPropEdit::KeyAdded(TPropItem* item) {
  TPropItem*& first = FKeys[item->FKey];
  if (!first || item->FIndex < first->FIndex) first = item;
}

void TPropEdit::KeyRemoved(TPropItem* item) {
  const auto it = FKeys.find(item->FKey);
  // Another row holds the key, so removing this one changes nothing in the hash.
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

// Returns the index just past the last descendant. With the parent indexes -1, 0, 1, 0, -1 the
// subtree of row 0 ends at 4 and that of row 1 at 3.
int TPropEdit::SubtreeEnd(int index) const {
  // Descendants follow their row, and the first row after them has a parent before it.
  int j = index + 1;
  while (j < int(FItems.size()) && FItems[j]->FParentIndex >= index) ++j;
  return j;
}

void TPropEdit::Reindex(int from) {
  for (int i = std::max(0, from); i < int(FItems.size()); ++i) FItems[i]->FIndex = i;
}

// Works out the parent and the position from relative and the low four bits of mode, then inserts
// the row there. An empty or unknown relative gives a top-level row, at the front for FirstSibling
// and at the end for any other mode.
TPropItem* TPropEdit::CreateItem(const QString& caption, const QString& name,
                                 const QString& relative, int mode, unsigned style,
                                 const QString& tag) {
  std::shared_ptr<TPropItem> item(new TPropItem());
  item->FOwner = this;
  item->FCaption = caption;
  item->FName = name;
  item->FKey = name.toCaseFolded();
  item->FTag = tag;
  // A caller cannot create a row already active; the bit is set through SetActive.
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
        // The default is the next sibling: it goes after all descendants of the relative row,
        // since landing among them would break the unbroken run.
        position = SubtreeEnd(r);
        break;
    }
  }
  // Parent indexes are positions, so those at or after the gap move up by one: for an insertion at
  // 2, parent 3 becomes 4 and parent 1 stays. The new row's own parent lies before the gap and
  // needs no shift.
  for (auto& other : FItems)
    if (other->FParentIndex >= position) ++other->FParentIndex;
  item->FParentIndex = parent;
  FItems.insert(FItems.begin() + position, item);
  Reindex(position);
  KeyAdded(item.get());
  // The hot row is remembered by index, which may now name another row.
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

// Removes the row with all its descendants and returns how many rows went, 0 when the key is
// unknown.
int TPropEdit::DeleteItem(const QString& key) {
  TPropItem* item = Items(key);
  if (!item) return 0;
  const int start = item->FIndex;
  const int end = SubtreeEnd(start);
  const int removed = end - start;
  // Must be worked out before the loop below resets the indexes to -1.
  const bool selectionGone = FSelected && FSelected->FIndex >= start && FSelected->FIndex < end;
  if (FPress && FPress->Item->FIndex >= start && FPress->Item->FIndex < end) FPress.reset();
  // Holds the rows until the end of the function, because KeyRemoved still reads their keys after
  // the list has let them go.
  std::vector<std::shared_ptr<TPropItem>> gone(FItems.begin() + start, FItems.begin() + end);
  for (int i = start; i < end; ++i) {
    // A detached row may live on in another holder, such as a paint in progress; the null owner
    // tells that holder it is gone and keeps its setters from reaching the grid.
    FItems[i]->FOwner = nullptr;
    FItems[i]->FIndex = -1;
  }
  FItems.erase(FItems.begin() + start, FItems.begin() + end);
  // No remaining row has a parent inside the removed run, so only parents after it move. Deleting
  // rows 2 to 4 turns parent 6 into 3.
  for (auto& other : FItems)
    if (other->FParentIndex >= end) other->FParentIndex -= removed;
  Reindex(start);
  // Runs after the erase, so that the search for a second row of the same name meets only rows
  // that stay.
  for (const auto& row : gone) KeyRemoved(row.get());
  FHot = -1;
  FLayoutDirty = true;
  viewport()->update();
  if (selectionGone) {
    FSelected = nullptr;
    FEditValue = QVariant();
    // After the erase, start is the place of the first row that followed the deleted ones, or the
    // end of the list.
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
  // Called last, so the handler finds the grid already empty, and only when a selection was really
  // lost.
  if (hadSelection && OnSelectionChanged) OnSelectionChanged(this);
}
