#include "app/Main.h"
#include "app/MainApplication.h"
#include "app/StartupWarmUp.h"
#include "app/documents/ProgramServices.h"

int main(int argc, char** argv) {
  // Other threads read the font configuration while the application connects to the
  // display, and the cities and the first frame's icons while the window is built; the
  // chart's band threads make their fonts while the sidebar and the toolbar paint, and the
  // window's memory is mapped once, before its first paint writes it.
  const std::future<void> fontConfiguration = ReadFontConfiguration();
  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvalith Pro"));
  PrefetchStartupFiles();
  const std::future<void> icons = WarmFirstFrameIcons();
  MainInitialization();
  int result = 0;
  {
    TMainForm mainForm(std::make_unique<TProgramServices>());
    WarmChartThreads(*mainForm.GannChart);
    mainForm.show();
    MapWindowMemoryOnFirstExpose(mainForm);
    result = QApplication::exec();
  }
  MainFinalization();
  return result;
}
