// The Size 99 Square of 9 export: a 14,106 px square (760 MB of bitmap) and the heaviest
// chart's 19,986 px one (1.5 GB). They are large, so one iteration each; the figures are
// the seconds of the render and of the encoding apart, and the process's peak resident
// memory against the bitmap (run with --benchmark_filter='ReferenceFrame|Export'). Then
// the encoders compared on the smaller one.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

#include "chart/GannChart.h"
#include "chart/render/PngWriter.h"
#include "tests/ChartScenes.h"

namespace {

// Square of 9 at Size 99 with the cell numbers in cells of 50 px (a 14,106 px square);
// the heaviest is the heaviest screen chart's: prices by quarter steps in the wider cells
// they need, every ring with its secondary scale, marker and counter, both snapshots with
// every aspect, all figures and vectors (a 19,986 px square).
void SetUpExport(TGannChart& chart, bool heaviest) {
  if (heaviest) SetUpHeaviestChart(chart);
  else SetUpSquareOf9Prices(chart);
  chart.resize(1920, 1080);
  chart.LayoutCells(1920, 1080, 100, false);
  if (!heaviest) {
    chart.FCellSize = 50;
    chart.LayoutCells(1920, 1080, 100, true);
  }
}

double StatusMegabytes(const char* key) {
  std::ifstream status("/proc/self/status");
  const std::string prefix = std::string(key) + ":";
  for (std::string line; std::getline(status, line);)
    if (line.rfind(prefix, 0) == 0) return std::stod(line.substr(prefix.size())) / 1024.0;
  return 0;
}

// The peak resident size starts again from the present one.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

QString ExportPath() { return QDir::temp().filePath(QStringLiteral("morvalith-export-bench.png")); }

double Seconds(std::chrono::steady_clock::time_point from) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// SaveImage as the user calls it, timed in its two halves as it runs them.
void BM_ExportSize99(benchmark::State& state) {
  TGannChart chart;
  SetUpExport(chart, state.range(0) != 0);
  const int side = chart.ExportSide();
  const double imageMb = double(side) * side * 4 / (1024.0 * 1024.0);
  double render = 0, encode = 0, restore = 0, peak = 0, rise = 0, renderRise = 0, before = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    ResetPeakMemory();
    before = StatusMegabytes("VmRSS");
    chart.LayoutCells(side, side, 100, true);
    QImage image = chart.RenderImage(side, side, 0, 0, 100, false, false, false, false);
    render += Seconds(start);
    renderRise = std::max(renderRise, StatusMegabytes("VmHWM") - before);
    const auto encoding = std::chrono::steady_clock::now();
    if (!WritePng(image, ExportPath())) state.SkipWithError("the export failed");
    encode += Seconds(encoding);
    image = QImage();
    const auto restoring = std::chrono::steady_clock::now();
    chart.LayoutCells(chart.FLayoutWidth, chart.FLayoutHeight, chart.FZoom, true);
    chart.RenderImage(chart.FLayoutWidth, chart.FLayoutHeight, chart.FScrollX, chart.FScrollY, chart.FZoom,
                      true, true, false, false);
    restore += Seconds(restoring);
    state.SetIterationTime(Seconds(start));
    peak = std::max(peak, StatusMegabytes("VmHWM"));
    rise = std::max(rise, StatusMegabytes("VmHWM") - before);
  }
  // The whole call once more, for its own peak.
  ResetPeakMemory();
  const double beforeCall = StatusMegabytes("VmRSS");
  if (!chart.SaveImage(ExportPath())) state.SkipWithError("SaveImage failed");
  const double callPeak = StatusMegabytes("VmHWM");
  const double n = double(state.iterations());
  state.counters["side_px"] = side;
  state.counters["render_s"] = render / n;
  state.counters["encode_s"] = encode / n;
  state.counters["restore_s"] = restore / n;
  state.counters["image_MB"] = imageMb;
  state.counters["file_MB"] = double(QFileInfo(ExportPath()).size()) / (1024.0 * 1024.0);
  state.counters["rss_before_MB"] = before;
  state.counters["peak_MB"] = peak;
  state.counters["peak_per_image"] = peak / imageMb;
  state.counters["rise_per_image"] = rise / imageMb;
  state.counters["render_rise_per_image"] = renderRise / imageMb;
  state.counters["call_peak_per_image"] = callPeak / imageMb;
  state.counters["call_rise_per_image"] = (callPeak - beforeCall) / imageMb;
}

// The rendered export, flattened over black as RGB32, kept for the encoder comparison.
const QImage& RenderedExport() {
  static const QImage image = [] {
    TGannChart chart;
    SetUpExport(chart, false);
    const int side = chart.ExportSide();
    chart.LayoutCells(side, side, 100, true);
    QImage bitmap = chart.RenderImage(side, side, 0, 0, 100, false, false, false, false);
    for (int y = 0; y < bitmap.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
      for (int x = 0; x < bitmap.width(); ++x) line[x] |= 0xFF000000u;
    }
    bitmap.reinterpretAsFormat(QImage::Format_RGB32);
    return bitmap;
  }();
  return image;
}

void Counters(benchmark::State& state) {
  state.counters["file_MB"] = double(QFileInfo(ExportPath()).size()) / (1024.0 * 1024.0);
  const QImage& image = RenderedExport();
  state.counters["MB_per_s"] = benchmark::Counter(
      double(image.sizeInBytes()) / (1024.0 * 1024.0) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Qt's PNG writer at a compression of 0 to 100, its zlib level times 91 / 9 (0: stored,
// 11: level 1, 31: level 3; -1: its default).
void BM_ExportEncodeQt(benchmark::State& state) {
  const QImage& image = RenderedExport();
  for (auto _ : state) {
    QImageWriter writer(ExportPath(), "PNG");
    writer.setCompression(int(state.range(0)));
    if (!writer.write(image)) state.SkipWithError("Qt's writer failed");
  }
  Counters(state);
}

// Ours at a zlib level, a row filter and a thread count (0: one per core).
void BM_ExportEncodeOwn(benchmark::State& state) {
  const QImage& image = RenderedExport();
  TPngOptions options;
  options.Level = int(state.range(0));
  options.Filter = TPngFilter(state.range(1));
  options.Threads = int(state.range(2));
  for (auto _ : state)
    if (!WritePng(image, ExportPath(), options)) state.SkipWithError("the writer failed");
  Counters(state);
}

BENCHMARK(BM_ExportSize99)->ArgName("heaviest")->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportEncodeQt)->ArgName("compression")->Arg(-1)->Arg(0)->Arg(11)->Arg(31)
    ->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportEncodeOwn)->ArgNames({"level", "filter", "threads"})
    ->Args({1, 2, 0})->Args({1, 2, 1})->Args({1, 0, 0})->Args({1, 1, 0})->Args({1, 4, 0})
    ->Args({3, 2, 0})->Args({6, 2, 0})->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
