// A chart scrolled a few pixels a frame under labels: one label of 10,000 characters, or 170
// ordinary ones, over the square of 9 at Size 99, 1920 x 1080 at zoom 100. A long line
// should cost its layout once, as short ones do, and a frame under it no more than one
// under the ordinary labels. Compare with BM_ReferenceFrame of the same run
// (--benchmark_filter='ReferenceFrame|LabelScroll').
// Argument: 0 for the long label, 1 for the ordinary ones.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

#include "chart/GannChart.h"
#include "tests/ChartScenes.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr uint8_t kZoom = 100;

QString LongLabelText() {
  QString text;
  for (int i = 0; text.size() < 10000; ++i)
    text += QStringLiteral("Moon %1 square ").arg(i);
  return text.left(10000);
}

void BM_LabelScroll(benchmark::State& state) {
  TGannChart chart;
  SetUpSquareOf9Prices(chart);
  if (state.range(0) == 0) {
    chart.FDrawings.push_back(std::make_unique<TLabelObject>(LongLabelText(), TPoint{0, 0}, false));
  } else {
    for (int i = 0; i < 170; ++i)
      chart.FDrawings.push_back(std::make_unique<TLabelObject>(
          QStringLiteral("Label %1\r\nline two").arg(i),
          TPoint{(i % 17 - 8) * 110, (i / 17 - 5) * 100}, i % 5 == 0));
  }
  chart.resize(kWidth, kHeight);
  chart.LayoutCells(kWidth, kHeight, kZoom, false);
  chart.RenderImage(kWidth, kHeight, 0, 0, kZoom, true, true, false, false);
  int frame = 0;
  for (auto _ : state) {
    const int step = frame++ % 40;
    const int scroll = 3 * (step < 20 ? step : 40 - step);
    QImage image = chart.RenderImage(kWidth, kHeight, scroll, -scroll / 2, kZoom, true, true,
                                     false, false);
    benchmark::DoNotOptimize(image.constBits());
  }
}

BENCHMARK(BM_LabelScroll)->ArgName("ordinary")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
