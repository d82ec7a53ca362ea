/*
 * Turns key, mouse and wheel events into selection moves, edits, clicks and divider drags. Key
 * presses reach the grid directly or through the event filter on its editor; both ways offer the
 * key to OnKeyDown, then to HandleKey, and a printable character left over becomes editor text. A
 * mouse press selects a row and records the cell in FPress; the release counts as a click only
 * over that same cell. Program handlers run in the middle of these steps and may delete rows or
 * the grid itself, so a QPointer to the grid and a kept pointer to the row are tested before work
 * goes on.
 */
#include "platform/PropEdit.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Key events pass no buttons. The bits add up: Shift with the left button gives 1 | 8 = 9.
// ssDouble is not set here; the double-click handler adds it.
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

}  // namespace

// ---- Events ---------------------------------------------------------------------------------------

bool TPropEdit::event(QEvent* event) {
  // Tab is caught here because QWidget's own event handling would use it to move the focus before
  // keyPressEvent saw it. A key event starts out accepted, so it comes back ignored only when
  // keyPressEvent found no further row.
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

void TPropEdit::ButtonClick(TPropItem* item) {
  // The hot key path checks only for a button, so the test for a disabled row has to be here.
  if (!item || !item->Enabled() || !item->HasButton()) return;
  if (OnButtonClick) OnButtonClick(this, item);
}

// FEditValue is flipped before OnValueChange, so the handler already reads the new state through
// Value(), while FValue still holds the old one.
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
  // A changed serial means the handler stored a value itself, and that one stays. With serial 5
  // before the call and a SetValue inside it, the serial is 6 here and the flipped value is
  // dropped.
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
  // With everything selected, the typed character replaces the old text instead of being inserted
  // into it.
  FEditor->selectAll();
  FEditor->Type(QString(ch));
  return true;
}

// Returns true when the key is used up, which for arrows and page keys includes the case where
// there is no row to move to. fromEditor leaves Home, End and Space to the editor, which needs
// them for the caret and for text.
bool TPropEdit::HandleKey(int key, Qt::KeyboardModifiers modifiers, bool fromEditor) {
  QPointer<TPropEdit> self(this);
  TPropItem* selected = FSelected;
  const auto keep = Keep(selected);  // so that the row can be compared after handlers
  const int from = selected ? selected->FIndex : -1;
  auto pageRows = [this] {
    // An estimate from the default height, not from the real row heights: a viewport of 200 with
    // rows of 16 gives 12 - 1 = 11. The inner max prevents a division by zero, the outer one makes
    // a page at least one row.
    return std::max(1, viewport()->height() / std::max(1, DefaultItemHeight) - 1);
  };
  const bool plain = !(modifiers & (Qt::AltModifier | Qt::ControlModifier));
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
      if (!plain) return false;
      // Without a selection the search starts just outside the list, at -1 or at the item count,
      // so the first step can land on the first or last row.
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
      // Counts selectable rows only. Near the end the loop stops early and target stays on the
      // last row found, so a short page still moves.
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
      // False at either end lets the focus leave the grid.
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
        // Reached only if the commit's handlers left this row in the grid and selected. Its index
        // is read afresh, since they may have added or removed rows above it.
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
      // Space only arms the toggle; keyReleaseEvent carries it out.
      FSpaceDown = true;
      return true;
    default:
      break;
  }
  // Each case above returns, so a hot key set to one of those keys has no effect here. A hot key
  // of 0 means none.
  if (key == ButtonHotKey && key != 0) {
    if (!selected || !selected->HasButton()) return false;
    ButtonClick(selected);
    return true;
  }
  return false;
}

void TPropEdit::keyPressEvent(QKeyEvent* event) {
  // Repeats of a held Space are swallowed before OnKeyDown, so holding it raises the event once.
  if (event->isAutoRepeat() && event->key() == Qt::Key_Space) {
    event->accept();
    return;
  }
  QPointer<TPropEdit> self(this);
  int key = event->key();
  // The pointer is only compared, never dereferenced: a press that the editor leaves unused
  // arrives here as the same event object.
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
    // Tells event() that no row took the key.
    event->ignore();
    return;
  }
  QAbstractScrollArea::keyPressEvent(event);
}

void TPropEdit::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
    // A release whose press did not arm the toggle, such as one made while another row kind was
    // selected, changes nothing. The flag is cleared first because ToggleSelected runs handlers.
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
  // Forgets the press once it is over, so a later event at the same address is not taken for it.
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
      // Set only when OnKeyDown was really raised; without a handler there is nothing to repeat.
      FEditorKey = k;
    }
    if (HandleKey(key, k->modifiers(), true)) return true;
    const QString text = k->text();
    // Backspace is offered to OnKeyPress along with printable characters; other control characters
    // go straight to the editor.
    if (!text.isEmpty() && (text[0].isPrint() || text[0] == u'\b') && OnKeyPress) {
      QChar ch = text[0];
      const QChar typed = ch;
      OnKeyPress(this, ch);
      if (!self) return true;
      if (ch.isNull()) return true;
      // A replaced character is typed in place of the original, which must then be stopped. An
      // unchanged one takes the editor's normal route.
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
  // SetHot passes -1 for no row, which ends here.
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
    // The divider is tested before the cells and takes 2 pixels to each side: at position 70 it
    // catches x from 68 to 72. No FPress is made, so the drag cannot end as a click.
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
  // The cell is worked out before the selection changes, because handlers run by SelectItem may
  // alter the layout under the pointer.
  int cell = -1;
  if (CaptionRect(index).contains(point)) cell = peHead;
  else if (ValueRect(index).contains(point)) cell = peBody;
  else if (ButtonRect(index).contains(point)) cell = peTail;
  if (IsSelectable(item)) {
    if (!SelectItem(item, true)) return;  // the pending edit was rejected
  } else if (item->PassSelection()) {
    // The selection goes to the next selectable row below, but the press stays with this row, so
    // its own click still follows.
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

// Qt sends this instead of a second press event, so PressAt must run here too or the second click
// would be lost.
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
    // The divider follows the pointer even outside the grid, but never below 0.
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
  // Taken out of FPress before any click handler runs, so the repaint shows the button released
  // and a nested event finds no press in progress.
  std::unique_ptr<TPress> press = std::move(FPress);
  viewport()->update();
  TPropItem* item = press->Item.get();
  if (!Alive(press->Item, self) || !item->Enabled()) return;
  const int index = item->FIndex;
  // The index was read from the row just now, so a row that moved since the press is compared at
  // its present place.
  if (ItemAtPos(p) != index) return;
  int cell = -1;
  if (CaptionRect(index).contains(p)) cell = peHead;
  else if (ValueRect(index).contains(p)) cell = peBody;
  else if (ButtonRect(index).contains(p)) cell = peTail;
  if (cell != press->Cell) return;
  if (cell == peHead) {
    if (OnCaptionClick) OnCaptionClick(this, item);
  } else if (cell == peBody) {
    // ToggleSelected raises OnValueClick itself, hence the either-or. A toggle that is not the
    // selected row keeps its value and only reports the click.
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
  // One row per event whatever the size of delta: 120 and 240 both move up by one.
  if (WheelAction == peChangeItem) {
    const int from = FSelected ? FSelected->FIndex : -1;
    TPropItem* next = delta < 0 ? NextSelectable(from, 1)
                                : NextSelectable(from < 0 ? int(FItems.size()) : from, -1);
    SelectAndShow(next);
  } else {
    // The scroll bar limits the value to its range, so no check is needed at the ends.
    verticalScrollBar()->setValue(verticalScrollBar()->value() + (delta < 0 ? 1 : -1));
  }
}

void TPropEdit::leaveEvent(QEvent* event) {
  QAbstractScrollArea::leaveEvent(event);
  FPointer = QPoint(-1, -1);
  SetHot(-1);
}
