#include <cstdio>

#include "app/DisplayCheck.h"
#include "app/Main.h"
#include "app/MainApplication.h"
#include "app/SessionEnd.h"
#include "app/StartupWarmUp.h"
#include "app/documents/ProgramServices.h"

int main(int argc, char** argv) {
  // Without a display Qt's platform plugin would end the process by abort.
  if (const QString why = UnreachableDisplay(argc, argv); !why.isEmpty()) {
    std::fprintf(stderr, "%s\n", why.toLocal8Bit().constData());
    return 1;
  }
  // First, before the window's constructor writes the first chart: a signal from here on
  // closes the window once the event loop runs, and cuts no write short. It stays to the
  // process's end, so that a signal during the last of the teardown ends nothing early.
  static TSessionEnd& sessionEnd = *new TSessionEnd;
  // Other threads read the font configuration while the application connects to the
  // display, and connect to the session bus and read the cities and the first frame's
  // icons while the window is built; the chart's band threads make their fonts while it is
  // built, and once it is shown and its memory mapped (once, before its first paint writes
  // it) they lay out the first frame's texts.
  const std::future<void> fontConfiguration = ReadFontConfiguration();
  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvalith Pro"));
  const std::future<void> sessionBus = ConnectSessionBus();
  PrefetchStartupFiles();
  const std::future<void> icons = WarmFirstFrameIcons();
  MainInitialization();
  // What the band threads do for the start-up lays out text with the application's fonts:
  // over, or refused, before the application goes, however early the close came.
  TStartupWork startupWork;
  int result = 0;
  {
    TMainForm mainForm(std::make_unique<TProgramServices>());
    mainForm.ReportMissingData();
    const std::function<void()> warmChart = WarmChartThreads(*mainForm.GannChart, startupWork);
    sessionEnd.Watch(mainForm);
    mainForm.show();
    MapWindowMemoryOnFirstExpose(mainForm, warmChart);
    result = QApplication::exec();
    startupWork.End();
  }
  MainFinalization();
  return result;
}
