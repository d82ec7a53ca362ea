#include "app/Main.h"
#include "app/MainApplication.h"
#include "app/StartupWarmUp.h"
#include "app/documents/ProgramServices.h"

int main(int argc, char** argv) {
  // Other threads read the font configuration while the application connects to the
  // display, and connect to the session bus and read the cities and the first frame's
  // icons while the window is built; the chart's band threads make their fonts while it is
  // built and lay out the first frame's texts while it is shown, and the window's memory
  // is mapped once, before its first paint writes it.
  const std::future<void> fontConfiguration = ReadFontConfiguration();
  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvalith Pro"));
  const std::future<void> sessionBus = ConnectSessionBus();
  PrefetchStartupFiles();
  const std::future<void> icons = WarmFirstFrameIcons();
  MainInitialization();
  int result = 0;
  {
    TMainForm mainForm(std::make_unique<TProgramServices>());
    const std::function<void()> warmChart = WarmChartThreads(*mainForm.GannChart);
    mainForm.show();
    warmChart();
    MapWindowMemoryOnFirstExpose(mainForm);
    result = QApplication::exec();
  }
  MainFinalization();
  return result;
}
