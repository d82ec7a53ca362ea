// The heaviest frame with the text coverage cache off and on, while the chart is dragged
// a few pixels per frame, with the cache's hit rate during the drag, and the first frame
// after a zoom change. Compare with BM_ReferenceFrame of the same run.
#include <benchmark/benchmark.h>

#include <QImage>

#include "chart/GannChart.h"
#include "chart/render/TextRaster.h"
#include "tests/ChartScenes.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void BM_DraggedHeaviestFrame(benchmark::State& state) {
  const bool cached = state.range(0) != 0;
  const uint8_t zoom = uint8_t(state.range(1));
  SetTextRasterCaching(cached);
  TGannChart chart;
  SetUpHeaviestChart(chart);
  chart.resize(kWidth, kHeight);
  chart.LayoutCells(kWidth, kHeight, zoom, false);
  // The frame the drag starts from is painted before; the cache holds it.
  chart.RenderImage(kWidth, kHeight, 0, 0, zoom, true, true, false, false);
  ResetTextRasterCounts();
  int frame = 0;
  for (auto _ : state) {
    // Back and forth over 60 px, so the texts that come in at the edges are new ones.
    const int step = frame++ % 40;
    const int scroll = 3 * (step < 20 ? step : 40 - step);
    QImage image = chart.RenderImage(kWidth, kHeight, scroll, -scroll / 2, zoom, true, true,
                                     false, false);
    benchmark::DoNotOptimize(image.constBits());
  }
  const TTextRasterStats stats = TextRasterStats();
  const double lookups = double(stats.Hits + stats.Misses);
  state.counters["hit%"] = lookups > 0 ? 100.0 * double(stats.Hits) / lookups : 0.0;
  state.counters["MB"] = double(stats.Bytes) / (1 << 20);
  SetTextRasterCaching(true);
}

BENCHMARK(BM_DraggedHeaviestFrame)
    ->ArgNames({"cache", "zoom"})
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({0, 25})
    ->Args({1, 25})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// The first frame after a zoom change: the cache holds nothing of the new scale.
void BM_FirstFrameAfterZoom(benchmark::State& state) {
  const bool cached = state.range(0) != 0;
  const uint8_t zoom = uint8_t(state.range(1));
  TGannChart chart;
  SetUpHeaviestChart(chart);
  chart.resize(kWidth, kHeight);
  chart.LayoutCells(kWidth, kHeight, zoom, false);
  for (auto _ : state) {
    state.PauseTiming();
    SetTextRasterCaching(cached);
    state.ResumeTiming();
    QImage image = chart.RenderImage(kWidth, kHeight, 0, 0, zoom, true, true, false, false);
    benchmark::DoNotOptimize(image.constBits());
  }
  SetTextRasterCaching(true);
}

BENCHMARK(BM_FirstFrameAfterZoom)
    ->ArgNames({"cache", "zoom"})
    ->Args({0, 25})
    ->Args({1, 25})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
