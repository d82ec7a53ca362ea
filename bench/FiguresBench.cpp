// Paints with every figure, the vectors, the locator and the vortex shown, and with a few
// hundred user drawings; the same chart with the figures hidden is the baseline.
#include <benchmark/benchmark.h>

#include <QImage>
#include <memory>

#include "chart/GannChart.h"
#include "tests/ChartScenes.h"

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 1000;

// Sets the view and size before AllocateCells, as the cells are made for them; size must fit in
// uint8_t, so at most 255.
void ShowEveryFigure(TGannChart& chart, int size) {
  chart.FShowLayout = true;
  chart.FView = asSquareOf9;
  chart.FSize = uint8_t(size);
  chart.AllocateCells();
  chart.FShowSecondaryProtractor = true;
  chart.FShowSecondaryChronometer = true;
  chart.FChronometerRange = asDaily;
  ShowEveryFigureAndVector(chart);
  chart.FShowLocator = true;
  chart.FLocatorAngle = 20;
  chart.FShowVortex = true;
  chart.FVortexTrend = asBoth;
  // The cast comes first, so the division keeps its fraction: size 10 gives 33.33 rather than 33,
  // and size 99 gives 3267.
  chart.FVortexPrice = Extended(size) * size / 3;
  chart.FVortexRadius = 1;
}

void BM_PaintFigures(benchmark::State& state) {
  TGannChart chart;
  ShowEveryFigure(chart, int(state.range(0)));
  // The second argument 0 hides the figures after they have all been switched on, so both runs
  // differ in this flag alone.
  chart.FHideFigures = state.range(1) == 0;
  chart.resize(kWidth, kHeight);
  // Laid out once outside the loop, so the timing covers RenderImage alone.
  chart.LayoutCells(kWidth, kHeight, 100, false);
  for (auto _ : state) {
    QImage image = chart.RenderImage(kWidth, kHeight, 0, 0, 100, false, false, false, false);
    benchmark::DoNotOptimize(image.constBits());
  }
}

void BM_PaintDrawings(benchmark::State& state) {
  TGannChart chart;
  chart.FShowLayout = true;
  chart.FShowTriangle = false;
  chart.FShowSquare = false;
  const int count = int(state.range(0));
  for (int i = 0; i < count; ++i) {
    // Spreads the start points without random numbers, so each run paints the same scene: X stays
    // in -350..349 and Y in -300..299. For i = 10, a is (20, 230) and b is (50, 205).
    const TPoint a{(i * 37) % 700 - 350, (i * 53) % 600 - 300};
    const TPoint b{a.X + 20 + i % 60, a.Y - 15 - i % 45};
    // Five and seven share no factor, so over 35 drawings each kind is selected once.
    const bool selected = i % 5 == 0;
    std::unique_ptr<TSegment> d;
    switch (i % 7) {
      case 0: d = std::make_unique<TLineObject>(a, b, selected, true); break;
      case 1: d = std::make_unique<TArrowObject>(a, b, selected, true); break;
      case 2: d = std::make_unique<TDoubleArrowObject>(a, b, selected, true); break;
      case 3: d = std::make_unique<TTriangleObject>(a, b, selected, true); break;
      case 4: d = std::make_unique<TRectangleObject>(a, b, selected, true); break;
      case 5: d = std::make_unique<TEllipseObject>(a, b, selected, true); break;
      default:
        d = std::make_unique<TLabelObject>(QStringLiteral("Label %1").arg(i), a, selected);
        break;
    }
    chart.FDrawings.push_back(std::move(d));
  }
  chart.resize(kWidth, kHeight);
  chart.LayoutCells(kWidth, kHeight, 150, false);
  for (auto _ : state) {
    QImage image = chart.RenderImage(kWidth, kHeight, 0, 0, 150, false, false, false, false);
    benchmark::DoNotOptimize(image.constBits());
  }
  // Widened before multiplying; with no drawings the item count is zero.
  state.SetItemsProcessed(int64_t(state.iterations()) * count);
}

BENCHMARK(BM_PaintFigures)
    ->ArgNames({"size", "figures"})
    ->Args({10, 0})
    ->Args({10, 1})
    ->Args({99, 0})
    ->Args({99, 1})
    ->Unit(benchmark::kMillisecond);
// The run with 0 drawings is the baseline to subtract from the one with 300.
BENCHMARK(BM_PaintDrawings)->ArgName("drawings")->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond);

}  // namespace
