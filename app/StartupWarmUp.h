// Work a start hands to other threads while the main thread builds the window, so that
// the window's first frame finds it done.
#pragma once

#include <future>

// Rasters the icons of the toolbar and the sidebar that the first frame draws, at the
// primary screen's pixel ratio, on a thread of its own. Needs the QGuiApplication; the
// future waits for the thread when it is destroyed.
std::future<void> WarmFirstFrameIcons();

// Makes the chart's font engines on the threads that paint its bands. Needs the
// application fonts registered.
void WarmChartThreads();
