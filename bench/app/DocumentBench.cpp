// Loading and saving a chart document in the shown main window, with the real cities,
// astronomy and sidebar. Argument: the chart's Size.
#include <benchmark/benchmark.h>

#include "bench/app/BenchProgram.h"

namespace {

// Both benchmarks first write the window's chart at the wanted Size to Charts/Bench.chr in the
// scratch folder, outside the timed loop. Loading then reads that one document again on each
// iteration, while saving times SaveChart alone.
void BM_LoadChart(benchmark::State& state) {
  TBenchProgram program;
  TMainForm& form = program.Start();
  if (const QString error = program.SaveAs(QStringLiteral("Bench"), uint8_t(state.range(0)));
      !error.isEmpty())
    return state.SkipWithError(qPrintable(error));
  for (auto _ : state) {
    form.LoadChart(QStringLiteral("Bench"), false, false);
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = double(form.GannChart->FCells.size());
}

void BM_SaveChart(benchmark::State& state) {
  TBenchProgram program;
  TMainForm& form = program.Start();
  if (const QString error = program.SaveAs(QStringLiteral("Bench"), uint8_t(state.range(0)));
      !error.isEmpty())
    return state.SkipWithError(qPrintable(error));
  // Untimed: the saves start from a chart that has been through a load, not from the one SaveAs
  // resized in place.
  form.LoadChart(QStringLiteral("Bench"), false, false);
  QString error;
  for (auto _ : state) {
    if (!form.SaveChart(false, &error)) state.SkipWithError(qPrintable(error));
    benchmark::ClobberMemory();
  }
}

BENCHMARK(BM_LoadChart)->ArgName("size")->Arg(10)->Arg(99)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveChart)->ArgName("size")->Arg(10)->Arg(99)->Unit(benchmark::kMillisecond);

}  // namespace
