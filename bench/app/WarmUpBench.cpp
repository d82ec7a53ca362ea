// The calling thread's share of the start-up warm-up of the chart's band threads: the
// texts of the first cells and the rings are read there. Argument: the chart's Size.
#include <benchmark/benchmark.h>

#include <QThreadPool>

#include "app/StartupWarmUp.h"
#include "bench/app/BenchProgram.h"

namespace {

void BM_WarmChartThreads(benchmark::State& state) {
  TBenchProgram program;
  TMainForm& form = program.Start();
  if (const QString error = program.SaveAs(QStringLiteral("Bench"), uint8_t(state.range(0)));
      !error.isEmpty())
    return state.SkipWithError(qPrintable(error));
  form.LoadChart(QStringLiteral("Bench"), false, false);
  const TStartupWork work;
  for (auto _ : state) {
    WarmChartThreads(*form.GannChart, work)();
    state.PauseTiming();
    QThreadPool::globalInstance()->waitForDone();
    state.ResumeTiming();
  }
  state.counters["cells"] = double(form.GannChart->FCells.size());
}

BENCHMARK(BM_WarmChartThreads)->ArgName("size")->Arg(10)->Arg(99)->Unit(benchmark::kMillisecond);

}  // namespace
