#include <QImage>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"

int TGannChart::ExportSide() const {
  const double side = std::nearbyint((LayoutRadius() + RingsMargin()) * 2);
  return side >= 1 && side <= MaxExportSide ? TruncOr<int>(side, 0) : 0;
}

bool TGannChart::SaveImage(const QString& fileName) {
  const int side = ExportSide();
  // Refused before anything is laid out: the bitmap alone would take gigabytes.
  if (side <= 0 || int64_t(side) * side * 4 > MaxExportBytes) return false;
  LayoutCells(side, side, 100, true);
  QImage image = RenderImage(side, side, 0, 0, 100, false, false, false, false);
  bool saved = false;
  if (!image.isNull()) {
    // The file carries no alpha: each pixel keeps its colour over black, as on the
    // screen, without a second bitmap.
    for (int y = 0; y < image.height(); ++y) {
      QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) line[x] |= 0xFF000000u;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    saved = image.save(fileName, "PNG");
  }
  image = QImage();
  // The export render wrote its own positions back; hit-testing needs the screen's.
  LayoutCells(FLayoutWidth, FLayoutHeight, FZoom, true);
  RenderScreenImage();
  return saved;
}
