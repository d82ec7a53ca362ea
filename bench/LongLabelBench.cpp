// A chart scrolled a few pixels a frame under labels: one label of 10,000 characters, or 170
// ordinary ones, over the square of 9 at Size 99, 1920 x 1080 at zoom 100. A long line
// should cost its layout once, as short ones do, and a frame under it no more than one
// under the ordinary labels. Compare with BM_ReferenceFrame of the same run
// (--benchmark_filter='ReferenceFrame|LabelScroll').
// Argument: 0 for the long label, 1 for the ordinary ones. BM_LongLabelZoom below: labels
// of many lines and other scripts over zoom steps.
#include <benchmark/benchmark.h>

#include <QImage>
#include <iterator>
#include <memory>

#include <sys/resource.h>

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

namespace {

// Long labels of the kinds a pasted note gives, over 20 zoom steps of the same chart: a
// label costs what its visible glyphs cost, laid out once while frames draw it. Argument:
// the row of kLongLabels; row 0 is the chart without a label. peak_MB is the process's
// peak resident memory so far (run one row alone to read it for that row).
struct TLongLabel {
  const char* Unit;  // UTF-8, repeated with a counter
  int Characters;
  int Lines;
};

constexpr TLongLabel kLongLabels[] = {
    {"", 0, 0},
    {"Moon %1 square ", 10000, 400},
    {"Moon %1 square ", 50000, 400},
    {"Moon %1 square ", 200000, 400},
    {"Moon %1 square ", 10000, 1},
    {"Moon %1 square ", 200000, 1},
    {"\u0645\u0631\u062D\u0628\u0627 %1 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 ", 10000, 1},
    {"\u0645\u0631\u062D\u0628\u0627 %1 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 ", 200000, 1},
    {"\U0001F319\u2600%1\u2B50 ", 10000, 1},
    {"\U0001F319\u2600%1\u2B50 ", 200000, 1},
};

QString PastedNote(const TLongLabel& label) {
  QString text;
  const int perLine = label.Characters / label.Lines;
  for (int line = 0, counter = 0; line < label.Lines; ++line) {
    QString part;
    while (part.size() < perLine) part += QString::fromUtf8(label.Unit).arg(counter++);
    // Whole characters: a cut never parts a surrogate pair.
    int cut = perLine;
    if (cut > 0 && part[cut - 1].isHighSurrogate()) --cut;
    if (line > 0) text += QStringLiteral("\r\n");
    text += part.left(cut);
  }
  return text;
}

void BM_LongLabelZoom(benchmark::State& state) {
  const TLongLabel& kind = kLongLabels[state.range(0)];
  TGannChart chart;
  SetUpSquareOf9Prices(chart);
  if (kind.Characters > 0)
    chart.FDrawings.push_back(std::make_unique<TLabelObject>(PastedNote(kind), TPoint{0, 0}, false));
  chart.resize(kWidth, kHeight);
  chart.LayoutCells(kWidth, kHeight, kZoom, false);
  chart.RenderImage(kWidth, kHeight, 0, 0, kZoom, true, true, false, false);
  int frame = 0;
  for (auto _ : state) {
    const auto zoom = uint8_t(50 + 5 * (frame++ % 20));
    chart.LayoutCells(kWidth, kHeight, zoom, false);
    QImage image = chart.RenderImage(kWidth, kHeight, 0, 0, zoom, true, true, false, false);
    benchmark::DoNotOptimize(image.constBits());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024;
}

BENCHMARK(BM_LongLabelZoom)
    ->ArgName("label")
    ->DenseRange(0, int(std::size(kLongLabels)) - 1)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
