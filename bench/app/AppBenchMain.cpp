// The main window's benchmarks, beside the reference frame of ReferenceBench.cpp: the
// figures that count are ratios to it in the same run.
#include <benchmark/benchmark.h>

#include <QStandardPaths>

#include "app/Main.h"
#include "app/MainApplication.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  MainInitialization();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  MainFinalization();
  return 0;
}
