// The PNG export: the whole chart, unzoomed, in one square image.
#include <QImage>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/ChartRenderer.h"
#include "chart/GannChart.h"

int TGannChart::ExportSide() const {
  const double side = std::nearbyint((LayoutRadius() + RingsMargin()) * 2);
  return side >= 1 && side <= MaxExportSide ? TruncOr<int>(side, 0) : 0;
}

bool TGannChart::SaveImage(const QString& fileName) {
  const int side = ExportSide();
  // Refused before anything is laid out: the bitmap alone would take gigabytes.
  if (side <= 0 || int64_t(side) * side * 4 > MaxExportBytes) return false;
  TChartRenderer* renderer = ChartRenderer();
  if (!renderer) return false;
  LayoutCells(side, side, 100, true);
  QImage image = RenderImage(side, side, 0, 0, 100, false, false, false, false);
  // The file carries no alpha: each pixel keeps its premultiplied colour, which is the
  // colour over black as on the screen, without a second bitmap.
  const bool saved = !image.isNull() && renderer->WritePng(image, fileName);
  image = QImage();
  // The export render wrote its own positions back; hit-testing needs the screen's.
  LayoutCells(FLayoutWidth, FLayoutHeight, FZoom, true);
  RenderScreenImage();
  return saved;
}
