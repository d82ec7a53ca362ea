// Work a start hands to other threads while the main thread builds the window, so that
// the window's first frame finds it done.
#pragma once

#include <QString>
#include <functional>
#include <future>
#include <memory>

class QWidget;
class TGannChart;

// Reads the system's font configuration on a thread of its own while the application
// connects to the display; the font database would read it when the first font is
// registered. Call before the QApplication is made; the future waits for the thread.
std::future<void> ReadFontConfiguration();

// Connects to the session bus on a thread of its own, which the accessibility bridge asks
// for while the window is built: with no bus running, libdbus forks to look for a
// launcher and waits for it. Call once the QApplication is made.
std::future<void> ConnectSessionBus();

// Reads the cities of the folder a TMainForm given programFolder starts from on a worker,
// while the window is built up to its step that loads them.
void PrefetchStartupFiles(const QString& programFolder = QString());

// Rasters the icons of the toolbar and the sidebar that the first frame draws, at the
// primary screen's pixel ratio, on a thread of its own. Needs the QGuiApplication; the
// future waits for the thread when it is destroyed.
std::future<void> WarmFirstFrameIcons();

// The start-up's work on other threads that touches the application's fonts and other
// state of its own, which must be over before the application object goes: a task it
// guards runs only while the work has not ended, and End waits for those that run.
class TStartupWork {
 public:
  TStartupWork();
  // Ends the work.
  ~TStartupWork();
  TStartupWork(const TStartupWork&) = delete;
  TStartupWork& operator=(const TStartupWork&) = delete;

  // task, as a task that does nothing once the work has ended. It may outlive this object.
  std::function<void(int, int)> Guard(std::function<void(int, int)> task) const;
  // Whether End has begun: a long task asks between its steps, and stops.
  std::function<bool()> Ending() const;
  // Refuses the tasks that have not begun and waits for those that run. Call before the
  // application object is destroyed.
  void End();

 private:
  struct TState;
  std::shared_ptr<TState> FState;
};

// Makes the chart's font engines on the threads that paint its bands, and returns the rest
// of their warm-up for its first frame: laying out the texts of the chart's first cells
// (read here, so that nothing of the chart is read on those threads; on a square layout
// into the text cache, where the frame will place them, read when the returned call is
// made) and writing the frame's memory. Call what it returns once the window is shown, and its memory mapped: on
// every core at once, that work would slow the window system showing it. Needs the
// application fonts registered. Every task is one of work's.
std::function<void()> WarmChartThreads(const TGannChart& chart, const TStartupWork& work);

// When window, shown, is first exposed, sizes its backing store as its first paint would
// and maps that memory for writing, so that the paint does not take a page fault on every
// page of it, then runs then (at once if the window has no native window). Call after
// show().
void MapWindowMemoryOnFirstExpose(QWidget& window, std::function<void()> then = {});
