// The heaviest chart's instruments over every view at Size 99, 1920 x 1080: the repaint of
// a drag, and a zoom step (the geometry-only layout, then the frame). Compare with
// BM_ReferenceFrame of the same run (--benchmark_filter='ReferenceFrame|View').
// Arguments: the view; the data type (dates with a moon image on every cell); the painting
// threads (1, or 0 for all cores); the zoom. Price cells are measured at every zoom the
// toolbar offers, the other types at zoom 100 and at the largest; the zoom step with price
// cells.
#include <benchmark/benchmark.h>

#include <QImage>

#include "chart/GannChart.h"
#include "chart/render/Bands.h"
#include "tests/ChartScenes.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr uint8_t kZoom = 100;
constexpr int kToolbarZooms[] = {50, 75, 100, 125, 150};

void RunViewFrames(benchmark::State& state, bool zoomStep) {
  const TBandSettings saved = BandSettings();
  BandSettings().Threads = int(state.range(2));
  TGannChart chart;
  SetUpHeaviestChartWithMoonImages(chart, TView(state.range(0)), TDataType(state.range(1)));
  chart.resize(kWidth, kHeight);
  const uint8_t zoom = uint8_t(state.range(3));
  chart.LayoutCells(kWidth, kHeight, zoom, false);
  for (auto _ : state) {
    if (zoomStep) chart.LayoutCells(kWidth, kHeight, zoom, true);
    QImage image = chart.RenderImage(kWidth, kHeight, 0, 0, zoom, true, true, false, false);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["cells"] = double(chart.FCells.size());
  state.counters["threads"] = double(BandThreads());
  BandSettings() = saved;
}

void BM_ViewFrame(benchmark::State& state) { RunViewFrames(state, false); }
void BM_ViewZoomStep(benchmark::State& state) { RunViewFrames(state, true); }

// The pointer's hover over the chart: the cell under each of 100 points across the layout.
void BM_ViewHover(benchmark::State& state) {
  TGannChart chart;
  SetUpHeaviestChartIn(chart, TView(state.range(0)));
  chart.resize(kWidth, kHeight);
  chart.FLayoutWidth = kWidth;
  chart.FLayoutHeight = kHeight;
  chart.LayoutCells(kWidth, kHeight, kZoom, false);
  int hits = 0;
  for (auto _ : state)
    for (int k = 0; k < 100; ++k) hits += chart.CellAt({k * kWidth / 100, k * kHeight / 100}) >= 0;
  benchmark::DoNotOptimize(hits);
  state.counters["cells"] = double(chart.FCells.size());
}

void PriceAtEveryZoom(benchmark::internal::Benchmark* b) {
  b->ArgNames({"view", "data", "threads", "zoom"});
  for (int threads : {0, 1})
    for (int zoom : kToolbarZooms)
      for (int view = 0; view < ViewCount; ++view) b->Args({view, asPrice, threads, zoom});
}

void EveryView(benchmark::internal::Benchmark* b) {
  PriceAtEveryZoom(b);
  for (int threads : {0, 1})
    for (int zoom : {100, 150})
      for (int data : {asDate, asTime, asPriceAndDate, asPriceAndTime})
        for (int view = 0; view < ViewCount; ++view) b->Args({view, data, threads, zoom});
}

BENCHMARK(BM_ViewHover)->DenseRange(0, ViewCount - 1)->ArgName("view")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewFrame)->Apply(EveryView)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ViewZoomStep)->Apply(PriceAtEveryZoom)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
