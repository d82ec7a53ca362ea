// The program as main.cpp starts it, with a mark after each start-up step whose work the
// window hands to its services. Its one argument is the program folder to start in (with
// the trailing "/"): a scratch copy of the build's, never the build's own, which holds a
// user's charts.
#include <QApplication>
#include <QFile>
#include <cstdio>

#include "app/Main.h"
#include "app/MainApplication.h"
#include "app/StartupWarmUp.h"
#include "app/documents/ProgramServices.h"
#include "bench/startup/StartupTrace.h"
#include "chart/GannChart.h"

namespace {

class TTracedServices : public TProgramServices {
 public:
  void AddToolbarRows(TMainForm& form) override {
    Mark("toolbar-begin");
    TProgramServices::AddToolbarRows(form);
    Mark("toolbar");
  }
  void LoadLocations(TMainForm& form) override {
    Mark("languages");
    TProgramServices::LoadLocations(form);
    Mark("locations");
  }
  void LoadTickers(TMainForm& form) override {
    TProgramServices::LoadTickers(form);
    Mark("tickers");
  }
  QStringList UpdateChartList(TMainForm& form) override {
    QStringList list = TProgramServices::UpdateChartList(form);
    Mark("chart-list");
    return list;
  }
  void AddSidebarRows(TMainForm& form) override {
    TProgramServices::AddSidebarRows(form);
    Mark("sidebar");
  }
  void LoadLanguage(TMainForm& form, const QString& name) override {
    Mark("settings");
    TProgramServices::LoadLanguage(form, name);
    Mark("language");
  }
  void LoadChart(TMainForm& form, const QString& name) override {
    TProgramServices::LoadChart(form, name);
    Mark("chart");
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <program folder>/\n", argv[0]);
    return 2;
  }
  const QString folder = QFile::decodeName(argv[1]);
  Mark("main");
  const std::future<void> fontConfiguration = ReadFontConfiguration();
  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvalith Pro"));
  Mark("application");
  const std::future<void> bus = ConnectSessionBus();
  PrefetchStartupFiles(folder);
  const std::future<void> icons = WarmFirstFrameIcons();
  MainInitialization();
  Mark("initialized");
  TStartupWork startupWork;
  TMainForm mainForm(std::make_unique<TTracedServices>(), folder);
  const std::function<void()> warmChart = WarmChartThreads(*mainForm.GannChart, startupWork);
  Mark("created");
  TStartupWatch watch(&mainForm, mainForm.GannChart);
  mainForm.show();
  MapWindowMemoryOnFirstExpose(mainForm, warmChart);
  Mark("shown");
  const int result = QApplication::exec();
  startupWork.End();
  return result;
}
