// The main window's benchmarks, beside the reference frame of ReferenceBench.cpp: the
// figures that count are ratios to it in the same run.
#include <benchmark/benchmark.h>

#include <QStandardPaths>

#include "app/Main.h"
#include "app/MainApplication.h"
#include "tests/ChartScenes.h"
#include "tests/ScopedClock.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  TApplication app(argc, argv);
  QStandardPaths::setTestModeEnabled(true);
  MainInitialization();
  // Every frame of the run at the scenes' moment, the reference frame's as in chart_bench.
  TScopedClock clock(SceneClock);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  MainFinalization();
  return 0;
}
