// One full RenderTo of a 1920 x 1080 screen frame, with numbers, highlights, marks and the
// default instruments, for the largest square layouts, a circle and a polygon.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "chart/GannChart.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void BM_RenderTo(benchmark::State& state) {
  TGannChart chart;
  chart.FView = TView(state.range(0));
  chart.FSize = uint8_t(state.range(1));
  chart.FShowLayout = true;
  chart.FShowNumbers = true;
  chart.FShowHighlight = true;
  chart.FDataType = asPrice;
  chart.FPriceValue = 1;
  chart.FPriceIncrement = 1;
  chart.AllocateCells();
  chart.UpdateHighlight();
  for (size_t i = 0; i < chart.FCells.size(); i += 7) chart.FCells[i].Mark = uint8_t(i % 4);
  chart.LayoutCells(kWidth, kHeight, 100, false);

  QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&target);
  for (auto _ : state) {
    chart.RenderTo(painter, kWidth, kHeight, 0, 0, 100, true, true, false, false);
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = double(chart.FCells.size());
}

BENCHMARK(BM_RenderTo)
    ->ArgNames({"view", "size"})
    ->Args({asSquareOf9, 10})
    ->Args({asSquareOf9, 99})
    ->Args({asCircleOf36, 10})
    ->Args({asHexagon, 10})
    ->Unit(benchmark::kMillisecond);

}  // namespace
