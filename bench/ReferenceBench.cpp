// The frame budget. The machine is shared and noisy, so the heaviest chart frame is timed
// beside a fixed reference frame painted with plain QPainter in the same run; the figures
// that count are the ratios of their medians (run with --benchmark_repetitions=9
// --benchmark_report_aggregates_only=true).
#include <benchmark/benchmark.h>

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/GannChart.h"
#include "chart/render/Bands.h"
#include "tests/ChartScenes.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// 1920 x 1080 premultiplied ARGB: four rings, 720 antialiased ticks, and 2,000 cells of
// 30 x 20 pixels with a number each. Never change it: it is the unit of every figure.
void PaintReferenceFrame(QImage& image) {
  QPainter p(&image);
  p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(image.rect(), Qt::white);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  const QPointF centre(kWidth / 2.0, kHeight / 2.0);

  p.setPen(QPen(QColor(200, 30, 30), 1.0));
  p.setBrush(Qt::NoBrush);
  for (int r = 420; r <= 510; r += 30) p.drawEllipse(centre, r, r);

  p.setPen(QPen(QColor(30, 120, 30), 1.0));
  for (int i = 0; i < 720; ++i) {
    const double a = i * M_PI / 360;
    const double inner = i % 10 == 0 ? 495 : 502;
    p.drawLine(QLineF(centre.x() + inner * std::cos(a), centre.y() + inner * std::sin(a),
                      centre.x() + 510 * std::cos(a), centre.y() + 510 * std::sin(a)));
  }

  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  p.setFont(font);
  constexpr int columns = 50, rows = 40, w = 30, h = 20;
  const double left = centre.x() - columns * w / 2.0;
  const double top = centre.y() - rows * h / 2.0;
  for (int i = 0; i < columns * rows; ++i) {
    const QRectF cell(left + (i % columns) * w, top + (i / columns) * h, w, h);
    p.setPen(QPen(QColor(190, 190, 190), 1.0));
    p.setBrush(i % 9 == 0 ? QColor(240, 240, 255) : QColor(255, 255, 255));
    p.drawRect(cell);
    p.setPen(Qt::black);
    p.drawText(cell, Qt::AlignCenter, QString::number(i + 1));
  }
}

void BM_ReferenceFrame(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    PaintReferenceFrame(image);
    benchmark::DoNotOptimize(image.constBits());
  }
}

// The repaint of a drag: the cells keep their layout, each frame paints everything from
// the properties (the screen frame, with the view and figure tool panels). Arguments: the
// zoom; the painting threads (1, or 0 for all cores); where the bands run (0 on Qt's
// global pool, whose threads paint their own spans, 1 on a pool of ours, whose threads
// hand large span batches on to Qt's); the device pixel ratio (2: a high-density screen,
// four times the pixels for the same logical frame). Times are wall-clock: the threads' CPU time is not
// the calling thread's. For tuning, BENCH_BAND_ROWS sets the rows per band and
// BENCH_CALLER_PAINTS=1 has the calling thread paint bands too.
void BM_HeaviestFrame(benchmark::State& state) {
  const uint8_t zoom = uint8_t(state.range(0));
  const TBandSettings saved = BandSettings();
  BandSettings().Threads = int(state.range(1));
  BandSettings().Pool = state.range(2) == 0 ? TBandPool::Qt : TBandPool::Own;
  if (const char* caller = std::getenv("BENCH_CALLER_PAINTS"))
    BandSettings().CallerPaints = *caller == '1';
  if (const char* rows = std::getenv("BENCH_BAND_ROWS"))
    BandSettings().BandRows = std::max(0, std::atoi(rows));
  TGannChart chart;
  SetUpHeaviestChart(chart);
  chart.resize(kWidth, kHeight);
  chart.LayoutCells(kWidth, kHeight, zoom, false);
  const qreal ratio = qreal(state.range(3));
  for (auto _ : state) {
    QImage image =
        chart.RenderImage(kWidth, kHeight, 0, 0, zoom, true, true, false, false, ratio);
    benchmark::DoNotOptimize(image.constBits());
  }
  state.counters["cells"] = double(chart.FCells.size());
  state.counters["aspects"] = double(chart.FAspects.size());
  state.counters["threads"] = double(BandThreads());
  BandSettings() = saved;
}

BENCHMARK(BM_ReferenceFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HeaviestFrame)
    ->ArgNames({"zoom", "threads", "ownpool", "ratio"})
    ->Args({100, 1, 0, 1})
    ->Args({100, 0, 0, 1})
    ->Args({100, 0, 1, 1})
    ->Args({25, 1, 0, 1})
    ->Args({25, 0, 0, 1})
    ->Args({25, 0, 1, 1})
    ->Args({100, 0, 0, 2})
    ->Args({25, 0, 0, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
