// The toolbar's hover hints and cursor, its clicks and its keys.
#include <QApplication>
#include <QCursor>
#include <QTimer>

#include "app/Main.h"
#include "app/toolbar/Toolbar.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"
#include "i18n/ToolbarKeys.h"

// Qt stacks override cursors. Emptying the stack before each push keeps it at one entry, and for
// the arrow it stays empty, so widgets show their own cursors again.
void SetScreenCursor(Qt::CursorShape shape) {
  const QCursor* current = QGuiApplication::overrideCursor();
  if (shape == Qt::ArrowCursor) {
    while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
    return;
  }
  // A hover asks for the hand on each mouse move; an unchanged shape ends here without touching
  // the stack.
  if (current != nullptr && current->shape() == shape) return;
  while (QGuiApplication::overrideCursor() != nullptr) QGuiApplication::restoreOverrideCursor();
  QGuiApplication::setOverrideCursor(QCursor(shape));
}

namespace {

// The hand that a hover set goes when the pointer leaves the toolbar.
class TLeaveWatch : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The filter just watches: the event still reaches the viewport.
    if (event->type() == QEvent::Leave) DropHandCursor();
    return QObject::eventFilter(watched, event);
  }
};

}  // namespace

void DropHandCursor() {
  const QCursor* current = QGuiApplication::overrideCursor();
  // Other overrides, such as the hourglass, stay.
  if (current != nullptr && current->shape() == Qt::PointingHandCursor) SetScreenCursor(Qt::ArrowCursor);
}

// The viewport is the watcher's parent and deletes it. Each call adds another watcher, so one call
// per viewport is enough.
void DropHandCursorOnLeave(QWidget* viewport) { viewport->installEventFilter(new TLeaveWatch(viewport)); }

void TMainForm::ToolbarMouseMove(TPropEdit* sender, TShiftState shift, int x, int y) {
  const QPoint point(x, y);
  // During a drag with the left button the hint and cursor stay as they are.
  if (!sender->viewport()->rect().contains(point) || (shift & ssLeft)) return;
  const auto withdraw = [this] {
    FServices->HideHintWindow(*this, true);
    FHintItem = -1;
    SetScreenCursor(Qt::ArrowCursor);
  };
  const int index = sender->ItemAtPos(point);
  const TPropItem* row = sender->Items(index);
  if (row == nullptr) {
    withdraw();
    return;
  }
  const QString text = ToolbarHint(*row, FActionTranslate, GannChart->ShowTools());
  // The divider pixel, a disabled row and a row without a hint count as no row at all.
  if (!ToolbarHitRect(*sender, index).contains(point) || !row->Enabled() || text.isEmpty()) {
    withdraw();
    return;
  }
  SetScreenCursor(Qt::PointingHandCursor);
  // The text is compared as well as the row, because the hint of the same row can change, for
  // instance with the shown tools.
  if (text != FHintText || index != FHintItem) FServices->HideHintWindow(*this, true);
  if (!FHintShown) {
    FHintItem = index;
    FHintText = text;
    // A timer that is already running is not restarted, so small moves within a row do not put the
    // hint off.
    if (!HintShow->isActive()) HintShow->start();
  }
}

void TMainForm::ToolbarMouseDown(TPropEdit* sender, Qt::MouseButton button, TShiftState, int x,
                                 int y) {
  // The focus is taken before any test, so a click that runs no command still moves the keyboard
  // here.
  if (!sender->GridHasFocus()) sender->setFocus(Qt::MouseFocusReason);
  if ((button != Qt::LeftButton && button != Qt::RightButton) || FPopupOpen) return;
  const QPoint point(x, y);
  const int index = sender->ItemAtPos(point);
  TPropItem* row = sender->Items(index);
  if (row == nullptr || !row->Enabled() || !ToolbarHitRect(*sender, index).contains(point)) return;
  if (button == Qt::LeftButton && row->Tag() == u"List") {
    // A click on the name of a list row acts like a click on its opener button.
    if (TPropItem* opener = sender->Items(OpenListKey(row->Name())))
      ToolbarButtonClick(sender, opener);
  } else if (button == Qt::RightButton && row->Name() == tkZoom) {
    ToolbarSetZoom(100);
  }
}

void TMainForm::ToolbarKeyDown(TPropEdit* sender, int& key, TShiftState shift) {
  TPropItem* selected = sender->Selected();
  if (selected == nullptr) return;
  const auto click = [&](const QString& rowKey) {
    // The key is passed by reference and set to 0 before the command runs, which may keep a modal
    // dialog open. It is also cleared when the toolbar has no such row.
    key = 0;
    if (TPropItem* row = sender->Items(rowKey)) ToolbarButtonClick(sender, row);
  };
  const bool alt = shift & ssAlt;
  // F4 and Alt with Up or Down open the list on each list row; the keys further down need the
  // chart row selected.
  if (selected->Tag() == u"List" &&
      (key == Qt::Key_F4 || (alt && (key == Qt::Key_Down || key == Qt::Key_Up)))) {
    click(OpenListKey(selected->Name()));
    return;
  }
  if (selected->Name() != tkChart) return;
  if (key == Qt::Key_Insert)
    click(tkAddChart);
  else if (key == Qt::Key_F2)
    click(tkRenameChart);
  else if (key == Qt::Key_Delete)
    click(tkDeleteChart);
}
