// The timeline of one start, for the start-up benchmark: each mark is a line "<name> <ns>"
// on standard output with the CLOCK_MONOTONIC time, which the driver compares with the
// time it started the process at.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <ctime>
#include <string>
#include <unistd.h>

inline long long MonotonicNs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

inline void Mark(const char* name) {
  std::printf("%s %lld\n", name, MonotonicNs());
  std::fflush(stdout);
}

// Marks "mapped" when the window is first exposed, "paint" when the painted widget's first
// paint begins and "painted" when the event loop turns after it (the frame is then with
// the window system), then "repainted-once" and "repainted" about later repaints of the
// widget (the second: the first pays for the window system's first synchronous flush),
// and leaves at once: nothing of the shut-down is measured, and nothing is saved. Each
// paint event of the widget is also timed alone, as "paint-<n>" and "painted-<n>" from 1.
class TStartupWatch : public QObject {
 public:
  TStartupWatch(QWidget* window, QWidget* painted) : FWindow(window), FPainted(painted) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!FMapped && event->type() == QEvent::Expose && FWindow &&
        watched == FWindow->windowHandle() && FWindow->windowHandle()->isExposed()) {
      FMapped = true;
      Mark("mapped");
    }
    if (event->type() == QEvent::Paint && watched == FPainted.data() && !FInPaint)
      return TimedPaint(event);
    return false;
  }

 private:
  // Delivers the paint event itself, between two marks.
  bool TimedPaint(QEvent* event) {
    if (!FPaint) {
      FPaint = true;
      Mark("paint");
      QTimer::singleShot(0, [painted = FPainted] {
        Mark("painted");
        if (painted) {
          painted->repaint();
          Mark("repainted-once");
          painted->repaint();
          Mark("repainted");
        }
        _exit(0);
      });
    }
    const std::string n = std::to_string(++FPaints);
    Mark(("paint-" + n).c_str());
    FInPaint = true;
    static_cast<QObject*>(FPainted.data())->event(event);
    FInPaint = false;
    Mark(("painted-" + n).c_str());
    return true;
  }

  QPointer<QWidget> FWindow;
  QPointer<QWidget> FPainted;
  bool FMapped = false;
  bool FPaint = false;
  bool FInPaint = false;
  int FPaints = 0;
};
