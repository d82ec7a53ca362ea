// The delayed hint of the toolbar, the sidebar and the chart: shown half a second after
// the pointer settles on a target with a text, hidden five seconds later, and not shown
// again for that target until the pointer has left it.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include "app/Main.h"
#include "dialogs/SmallControls.h"

void TMainFormServices::HintShowTimer(TMainForm& form) { form.HintShowTimer(); }
void TMainFormServices::HintHideTimer(TMainForm& form) { form.HintHideTimer(); }
void TMainFormServices::HideHintWindow(TMainForm& form, bool clearText) { form.HideHintWindow(clearText); }

void TMainForm::ArmHint(int item, const QString& text) {
  if (text != FHintText || item != FHintItem) HideHintWindow(true);
  if (FHintShown) return;
  FHintItem = item;
  FHintText = text;
  // A running delay is not restarted: it counts from the first arming for this target.
  if (!HintShow->isActive()) HintShow->start();
}

void TMainForm::ShowHintWindow() {
  // Over a modal dialog no hint of the window shows; over a drop-down only the
  // drop-down's own, which names a row.
  if (QApplication::activeModalWidget() != nullptr || (FPopupOpen && FHintItem < 0)) {
    HideHintWindow(true);
    return;
  }
  FHintShown = true;
  delete FHintWindow;
  auto* hint = new THint(nullptr);
  FHintWindow = hint;
  const QPoint cursor = QCursor::pos();
  const QScreen* screen = QGuiApplication::screenAt(cursor);
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const int maxWidth = screen != nullptr ? screen->geometry().width() : 1024;
  const QRect rect = hint->CalcHintRect(maxWidth, FHintText).translated(cursor.x(), cursor.y() + 21);
  hint->ActivateHint(rect, FHintText);
  HintShow->stop();
  if (!HintHide->isActive()) HintHide->start();
}

void TMainForm::HideHintWindow(bool clear) {
  FHintShown = !clear;
  HintShow->stop();
  if (FHintWindow != nullptr) {
    delete FHintWindow;
    FHintWindow = nullptr;
    HintHide->stop();
  }
  if (clear) FHintText.clear();
}

void TMainForm::HintShowTimer() { ShowHintWindow(); }

void TMainForm::HintHideTimer() { HideHintWindow(false); }
