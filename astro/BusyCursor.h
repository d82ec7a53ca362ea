// The hourglass for the length of a computation, restored however it ends. Does nothing
// without a GUI application (tools, tests without one).
#pragma once

#include <QCursor>
#include <QGuiApplication>

class TBusyCursor {
 public:
  TBusyCursor() : FActive(qGuiApp != nullptr) {
    if (FActive) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~TBusyCursor() {
    if (FActive) QGuiApplication::restoreOverrideCursor();
  }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

 private:
  bool FActive;
};
