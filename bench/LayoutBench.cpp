// LayoutCells over the largest layouts, with trading days, holidays and a session, so
// that every cell's price caption is measured and every date and time step consults the
// holiday list.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cfloat>
#include <iterator>
#include <limits>

#include "chart/DateUtils.h"
#include "chart/GannChart.h"
#include "chart/render/ChartPainter.h"
#include "resources/Resources.h"
#include "tests/ChartScenes.h"
#include "tests/ScopedClock.h"

namespace {

void SetUpChart(TGannChart& chart, TView view, int size, TDataType type = asPriceAndDate) {
  chart.FView = view;
  chart.FSize = uint8_t(size);
  chart.FDataType = type;
  chart.FPriceValue = 100;
  chart.FPriceIncrement = -0.07L;
  chart.FDateValue = 45296;  // Friday 5 January 2024
  chart.FDateIncrement = 1;
  chart.FDatePeriod = asDay;
  chart.FShowDateTradingDays = true;
  chart.FTimeValue = 45296 + 10.0 / 24;
  chart.FTimeIncrement = 1;
  chart.FTimePeriod = asHour;
  chart.FShowTimeTradingDays = true;
  chart.FShowSession = true;
  chart.FShowHolidays = true;
  chart.FHolidays = {{"01.01", true}, {"06.01", false}, {"01.05", true}, {"09.05", true},
                     {"12.06", true}, {"04.11", true}, {"25.12", true}, {"26.12", true},
                     {"31.12", true}, {"29.02", true}};
  chart.AllocateCells();
}

void BM_LayoutCells(benchmark::State& state) {
  TGannChart chart;
  const TView view = TView(state.range(0));
  SetUpChart(chart, view, int(state.range(1)));
  for (auto _ : state) {
    chart.LayoutCells(1200, 900, 100, false);
    benchmark::DoNotOptimize(chart.FCells.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(chart.FCells.size()));
  state.counters["cells"] = double(chart.FCells.size());
}

// The stepping alone: a date caption is measured once per layout, not per cell.
void BM_LayoutCellsDates(benchmark::State& state) {
  TGannChart chart;
  SetUpChart(chart, TView(state.range(0)), int(state.range(1)), asDate);
  for (auto _ : state) {
    chart.LayoutCells(1200, 900, 100, false);
    benchmark::DoNotOptimize(chart.FCells.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(chart.FCells.size()));
}

void BM_GeometryOnly(benchmark::State& state) {
  TGannChart chart;
  SetUpChart(chart, TView(state.range(0)), int(state.range(1)));
  chart.LayoutCells(1200, 900, 100, false);
  for (auto _ : state) {
    chart.LayoutCells(1200, 900, 150, true);
    benchmark::DoNotOptimize(chart.FCells.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(chart.FCells.size()));
}

// Price captions of every magnitude, a Square of 9 at Size 253 (255,025 cells): each should
// lay out within twice the time of the ordinary prices from 100 by 1.
struct TPriceRun {
  const char* Name;
  Extended Value, Increment;
};
const TPriceRun PriceRuns[] = {
    {"from 100 by 1", 100, 1},
    {"from 0 by 1e-4000", 0, 1e-4000L},
    {"from 0 by the smallest long double", 0, std::numeric_limits<Extended>::denorm_min()},
    {"from 1e4000 by 1", 1e4000L, 1},
    {"from 1e-9 by 1e-12", 1e-9L, 1e-12L},
    {"from 1e30 by 1e25", 1e30L, 1e25L},
    {"from -LDBL_MAX by 1e4900", -LDBL_MAX, 1e4900L},
};

// A Square of 9 of size counting prices from run, laid out again and again.
void LayOutPriceRun(benchmark::State& state, const TPriceRun& run, int size) {
  state.SetLabel(run.Name);
  TGannChart chart;
  SetUpChart(chart, asSquareOf9, size, asPrice);
  chart.FPriceValue = run.Value;
  chart.FPriceIncrement = run.Increment;
  for (auto _ : state) {
    chart.LayoutCells(1200, 900, 100, false);
    benchmark::DoNotOptimize(chart.FCells.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(chart.FCells.size()));
}

void BM_LayoutCellsPriceMagnitudes(benchmark::State& state) {
  LayOutPriceRun(state, PriceRuns[state.range(0)], 253);
}

BENCHMARK(BM_LayoutCellsPriceMagnitudes)
    ->DenseRange(0, int(std::size(PriceRuns)) - 1)
    ->Unit(benchmark::kMillisecond);

// A Square of 9 at Size 99 (9,801 cells) from ordinary starts by the increments people
// type: whole steps, pips, a long fraction and a root, and terms whose last digits lie far
// apart. Compare with BM_ReferenceFrame.
const TPriceRun IncrementRuns[] = {
    {"from 100 by -0.07", 100, -0.07L},
    {"from 1.0850 by 0.0001", 1.085L, 0.0001L},
    {"from 1.0850 by -0.000012345678901", 1.085L, -0.000012345678901L},
    {"from 1000 by -1.41421356237310", 1000, -1.4142135623731L},
    {"from 0 by 0.333333333333333", 0, 0.333333333333333L},
    {"from 10000000000000 by 0.01", 1e13L, 0.01L},
    // Last digits more than 22 decades apart.
    {"from 123456789012345000 by 0.00000000000000000123456789012345", 123456789012345000.0L,
     1.23456789012345E-18L},
    {"from -987654321098765 by 0.000000000123456789012345", -987654321098765.0L,
     1.23456789012345E-10L},
    {"from 1E18 by 1E-18", 1e18L, 1e-18L},
};

void BM_LayoutCellsIncrements(benchmark::State& state) {
  LayOutPriceRun(state, IncrementRuns[state.range(0)], 99);
}

BENCHMARK(BM_LayoutCellsIncrements)
    ->DenseRange(0, int(std::size(IncrementRuns)) - 1)
    ->Unit(benchmark::kMicrosecond);

void Layouts(benchmark::internal::Benchmark* b) {
  b->ArgNames({"view", "size"});
  b->Args({asSquareOf9, 10});
  b->Args({asSquareOf9, 99});
  b->Args({asSquareOf9, 255});
  b->Args({asOctagon, 255});
  b->Args({asPermanentSquare, 255});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_LayoutCells)->Apply(Layouts);
BENCHMARK(BM_LayoutCellsDates)->Apply(Layouts);
BENCHMARK(BM_GeometryOnly)->Apply(Layouts);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // Every frame of the run at the scenes' moment.
  TScopedClock clock(SceneClock);
  RegisterApplicationFonts();
  InstallChartPainter();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
