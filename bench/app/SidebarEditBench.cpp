// A Size typed into the sidebar, from Return to the chart painted, alternating between
// two sizes; "chart_paints" counts the chart's paints per edit, once everything pending
// has run.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include "bench/app/BenchProgram.h"
#include "i18n/SidebarRowKeys.h"

namespace {

// The run selects the Size row, puts the next number into its editor off the clock, then times
// from the Return key until the chart's paint count rises. What is still queued after that paint
// is delivered untimed, yet its paints enter the count.
void BM_SidebarSizeEdit(benchmark::State& state) {
  TBenchProgram program;
  TMainForm& form = program.Start();
  TPropEditEx& sidebar = *form.FSidebar;
  TPropItem* size = sidebar.Items(rkSize);
  if (size == nullptr) return state.SkipWithError("no Size row");
  size->Select();
  sidebar.FocusEditor();
  DeliverPendingEvents();
  if (sidebar.Selected() != size || !sidebar.Editor()->isVisible())
    return state.SkipWithError("the Size row takes no text");
  TPaintCount paints(form.GannChart);
  const int high = int(state.range(0));
  int edits = 0;
  for (auto _ : state) {
    // With 99 the edits go 98, 99, 98: each differs from the one before, as the wait below ends
    // only when the chart paints.
    const int value = edits % 2 == 0 ? high - 1 : high;
    state.PauseTiming();
    sidebar.Editor()->setText(QString::number(value));
    DeliverPendingEvents();
    const int before = paints.Count;
    state.ResumeTiming();
    QTest::keyClick(sidebar.Editor(), Qt::Key_Return);
    while (paints.Count == before) QCoreApplication::processEvents(QEventLoop::AllEvents);
    state.PauseTiming();
    DeliverPendingEvents();
    ++edits;
    state.ResumeTiming();
  }
  // Either size may be the last one, depending on whether the number of edits is odd or even.
  if (form.GannChart->Size() != high && form.GannChart->Size() != high - 1)
    state.SkipWithError("the edit did not reach the chart");
  state.counters["chart_paints"] = double(paints.Count) / std::max(1, edits);
}

BENCHMARK(BM_SidebarSizeEdit)->ArgName("size")->Arg(99)->Unit(benchmark::kMillisecond);

}  // namespace
