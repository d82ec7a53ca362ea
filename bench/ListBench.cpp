// Opening the toolbar's chart list with many charts while the current chart is the last
// one: filling, laying out and bringing the last row into view. Compare with
// BM_ReferenceFrame of the same run; the list should open within 100 ms at 10,000 rows.
#include <benchmark/benchmark.h>

#include <QScrollBar>

#include "dialogs/List.h"
#include "platform/PropEdit.h"

namespace {

class TIdleHost : public TListFormHost {
 public:
  void ListApply(TListForm&, int, const QString&) override {}
  void ListClosed(TListForm&) override {}
};

void BM_OpenChartListAtTheLastChart(benchmark::State& state) {
  const int charts = int(state.range(0));
  TPropEditEx toolbar;
  TPropItem* row = toolbar.Add(QStringLiteral("Chart"), QStringLiteral("Chart"), 7, "List");
  for (int i = 0; i < charts; ++i) row->AddEntry(QStringLiteral("Chart number %1").arg(i, 5, 10, QChar(u'0')));
  row->SetValue(QStringLiteral("Chart number %1").arg(charts - 1, 5, 10, QChar(u'0')));
  TIdleHost host;
  TListForm list(&host);
  list.SetItem(&toolbar, row);
  list.resize(168, list.height());
  list.List().resize(166, list.List().height());
  for (auto _ : state) {
    list.Setup(14, 17);
    list.show();
    benchmark::DoNotOptimize(list.List().SelectedIndex());
    list.close();
  }
  state.counters["first"] = list.List().ScrollBar().value();
}

BENCHMARK(BM_OpenChartListAtTheLastChart)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
