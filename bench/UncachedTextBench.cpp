// The heaviest chart's frame with both text caches off (the kept line outlines and the
// coverage images), so that every text is laid out and filled anew on every frame: what
// the text layout costs on its own. Size 99, 1920 x 1080 at zoom 100, as the view frames.
// Compare with BM_ReferenceFrame of the same run.
// Arguments: the view; the data type (dates with a moon image on every cell); the painting
// threads (1, or 0 for all cores).
// And the outlines of 1,000 cell numbers laid out without the line cache, beside Qt's own
// QPainterPath::addText of the same lines at the same size.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainterPath>

#include "chart/GannChart.h"
#include "chart/render/Bands.h"
#include "chart/render/Draw.h"
#include "chart/render/TextRaster.h"
#include "tests/ChartScenes.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr uint8_t kZoom = 100;

void BM_UncachedTextFrame(benchmark::State& state) {
  const TBandSettings saved = BandSettings();
  BandSettings().Threads = int(state.range(2));
  SetTextOutlineCaching(false);
  SetTextRasterCaching(false);
  TGannChart chart;
  SetUpHeaviestChartWithMoonImages(chart, TView(state.range(0)), TDataType(state.range(1)));
  chart.resize(kWidth, kHeight);
  chart.LayoutCells(kWidth, kHeight, kZoom, false);
  for (auto _ : state) {
    QImage image = chart.RenderImage(kWidth, kHeight, 0, 0, kZoom, true, true, false, false);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["cells"] = double(chart.FCells.size());
  state.counters["threads"] = double(BandThreads());
  SetTextOutlineCaching(true);
  SetTextRasterCaching(true);
  BandSettings() = saved;
}

BENCHMARK(BM_UncachedTextFrame)
    ->ArgNames({"view", "data", "threads"})
    ->Args({0, asPrice, 0})
    ->Args({0, asDate, 0})
    ->Args({3, asPriceAndDate, 0})
    ->Args({6, asPrice, 0})
    ->Args({0, asPrice, 1})
    ->Args({3, asPriceAndDate, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_CellNumberOutlines(benchmark::State& state) {
  const bool qts = state.range(0) != 0;
  SetTextOutlineCaching(false);
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(256);
  font.setHintingPreference(QFont::PreferNoHinting);
  const QFontMetricsF metrics(font);
  qsizetype elements = 0;
  int round = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      const QString number = QString::number(1000 * (round % 7) + i) + QStringLiteral(".25");
      QPainterPath path;
      if (qts)
        path.addText(QPointF(-metrics.horizontalAdvance(number) / 2, 0), font, number);
      else
        AddCentredText(path, number, QStringLiteral("Tahoma"), 256, false, QPointF());
      elements += path.elementCount();
    }
    ++round;
  }
  benchmark::DoNotOptimize(elements);
  SetTextOutlineCaching(true);
}

BENCHMARK(BM_CellNumberOutlines)->ArgName("qt")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
