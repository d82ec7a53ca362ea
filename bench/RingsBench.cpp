// The scale rings, hands and the cosmogram: a render of the rings alone (360 steps and up to
// 144 text labels per ring), a cosmogram whose every planet pair forms aspects, and the
// chronometer conversions the labels call.
#include <benchmark/benchmark.h>

#include <QImage>

#include "chart/GannChart.h"
#include "tests/ChartScenes.h"
#include "chart/render/Chronometer.h"

namespace {

constexpr int kSide = 1200;

void ShowRings(TGannChart& chart, bool secondary, TChronometerRange range) {
  chart.FShowLayout = false;
  chart.FShowTriangle = false;
  chart.FShowSquare = false;
  chart.FShowProtractor = true;
  chart.FShowChronometer = true;
  chart.FShowSecondaryProtractor = secondary;
  chart.FShowSecondaryChronometer = secondary;
  chart.FChronometerRange = range;
  chart.FShowCounter = true;
  chart.FCounterStartAngle = 350;
  chart.FCounterEndAngle = 40;
  chart.FShowProtractorMarker = true;
  chart.FShowChronometerMarker = true;
}

void BM_RenderRings(benchmark::State& state) {
  TGannChart chart;
  ShowRings(chart, state.range(0) != 0, TChronometerRange(state.range(1)));
  chart.LayoutCells(kSide, kSide, 100, false);
  for (auto _ : state) {
    QImage image = chart.RenderImage(kSide, kSide, 0, 0, 100, false, false, false, false);
    benchmark::DoNotOptimize(image.constBits());
  }
}

// Both snapshots with every body shown and every aspect kind at a wide orb: the search
// meets about 14 x 14 pairs four times and merges most of what it finds.
void BM_RenderCosmogram(benchmark::State& state) {
  TGannChart chart;
  ShowRings(chart, false, asAnnual);
  ShowBothSnapshotsWithEveryAspect(chart);
  chart.FHideAspects = state.range(0) == 0;
  chart.RecalculateCosmograms();
  chart.LayoutCells(kSide, kSide, 100, false);
  for (auto _ : state) {
    QImage image = chart.RenderImage(kSide, kSide, 0, 0, 100, false, false, false, false);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["aspects"] = double(chart.FAspects.size());
}

void BM_ChronometerConversions(benchmark::State& state) {
  const TTime start = 22.0 / 24, end = 6.0 / 24;
  for (auto _ : state) {
    double sum = 0;
    for (int d = 0; d < 360; ++d) {
      sum += AngleToAnnualDate(d, 2024);
      sum += AnnualDateToAngle(45296.0 + d);
      sum += AngleToDailyTime(d, true, start, end);
      sum += DailyTimeToAngle(true, d / 360.0, start, end);
    }
    benchmark::DoNotOptimize(sum);
  }
}

BENCHMARK(BM_RenderRings)
    ->ArgNames({"secondary", "range"})
    ->Args({0, asDaily})
    ->Args({1, asDaily})
    ->Args({1, asAnnual})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderCosmogram)->ArgName("aspects")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChronometerConversions)->Unit(benchmark::kMicrosecond);

}  // namespace
