#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "chart/render/Painters.h"

TPoint TRenderContext::ZoomedPosition(double x, double y) const {
  const double z = Zoom / 100.0;
  const int cx = CenterX();
  const int cy = CenterY();
  return TPoint{int(std::nearbyint(cx + (x - cx) * z)), int(std::nearbyint(cy + (y - cy) * z))};
}

void DrawChart(TRenderContext& context) {
  context.RingOffset = 0;
  DrawProtractorRing(context);
  DrawChronometerRing(context);
  DrawCosmogramRing(context);
  DrawCells(context);
  DrawHands(context);
  DrawPlanetsAndAspects(context);
  DrawZodiacSigns(context);
}

QImage TGannChart::RenderImage(int width, int height, int scrollX, int scrollY, uint8_t zoom,
                               bool showLayoutTools, bool showFigureTools, bool showMoonPanel,
                               bool showCyclesPanel) {
  if (width <= 0 || height <= 0) return QImage();
  QImage bitmap(width, height, QImage::Format_ARGB32_Premultiplied);
  if (bitmap.isNull()) return bitmap;  // the allocation failed
  // A zoom of 0 would make the world transform singular.
  if (zoom == 0) zoom = 1;

  TRenderContext context(*this);
  context.Bitmap = &bitmap;
  context.Width = width;
  context.Height = height;
  context.ScrollX = scrollX;
  context.ScrollY = scrollY;
  context.Zoom = zoom;
  context.ShowLayoutTools = showLayoutTools;
  context.ShowFigureTools = showFigureTools;
  context.ShowMoonPanel = showMoonPanel;
  context.ShowCyclesPanel = showCyclesPanel;

  QPainter graphics(&bitmap);
  context.Graphics = &graphics;
  graphics.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                          QPainter::SmoothPixmapTransform);
  graphics.setCompositionMode(QPainter::CompositionMode_Source);
  graphics.fillRect(bitmap.rect(), QColor::fromRgba(FBackgroundColor));
  graphics.setCompositionMode(QPainter::CompositionMode_SourceOver);

  const long double z = zoom / 100.0L;
  const double dx = -scrollX - double((zoom - 100) / 100.0L * (width / 2));
  const double dy = -scrollY - double((zoom - 100) / 100.0L * (height / 2));
  QTransform world;
  world.translate(dx, dy);
  world.scale(float(z), float(z));
  graphics.setWorldTransform(world);

  context.Pen = QPen(QColor::fromRgba(0x00FFFFFF), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
  context.Brush = QBrush(QColor::fromRgba(0x00FFFFFF));
  context.Path = QPainterPath();
  context.Path.setFillRule(Qt::OddEvenFill);
  context.FontFamily = QStringLiteral("Tahoma");
  context.Radius = LayoutRadius();

  DrawChart(context);
  if (!FHideFigures) DrawFigures(context);
  context.FontFamily = QStringLiteral("Comic Sans MS");
  DrawObjects(context);

  graphics.resetTransform();
  context.FontFamily = QStringLiteral("Tahoma");
  if (showMoonPanel) DrawMoonPanel(context);
  if (showCyclesPanel) DrawCycles(context);
  if (showLayoutTools) DrawViewTools(context);
  if (showFigureTools) DrawFigureTools(context);
  graphics.end();
  return bitmap;
}

void TGannChart::RenderTo(QPainter& target, int width, int height, int scrollX, int scrollY,
                          uint8_t zoom, bool showLayoutTools, bool showFigureTools,
                          bool showMoonPanel, bool showCyclesPanel) {
  const QImage image = RenderImage(width, height, scrollX, scrollY, zoom, showLayoutTools,
                                   showFigureTools, showMoonPanel, showCyclesPanel);
  if (!image.isNull()) target.drawImage(0, 0, image);
}

QImage TGannChart::RenderScreenImage() {
  return RenderImage(FLayoutWidth, FLayoutHeight, FScrollX, FScrollY, FZoom,
                     FShowTools && FShowLayout, FShowTools && !FHideFigures,
                     FShowCosmogram && FShowMoonPhases, FShowCosmogram && FShowCycles);
}

void TGannChart::paintEvent(QPaintEvent*) {
  if (FUpdating || FLayoutWidth < 0 || FLayoutHeight < 0) return;
  QImage image = RenderScreenImage();
  if (image.isNull()) return;
  if (hasFocus() && !FFullScreen) {
    QPainter focus(&image);
    DrawFocus(focus, QRect(0, 0, width(), height()));
  }
  QPainter painter(this);
  painter.drawImage(0, 0, image);
}

bool TGannChart::SaveImage(const QString& fileName) {
  const int side = int(std::nearbyint((LayoutRadius() + RingsMargin()) * 2));
  bool saved = false;
  if (side > 0) {
    LayoutCells(side, side, 100, true);
    QImage image = RenderImage(side, side, 0, 0, 100, false, false, false, false);
    // The file carries no alpha: the chart is flattened on its own background.
    if (!image.isNull()) {
      QImage opaque = image.convertToFormat(QImage::Format_RGB32);
      saved = !opaque.isNull() && opaque.save(fileName, "PNG");
    }
  }
  // Hit-testing reads what the last render wrote back: render the screen frame again.
  LayoutCells(FLayoutWidth, FLayoutHeight, FZoom, true);
  if (!FUpdating && FLayoutWidth >= 0 && FLayoutHeight >= 0) RenderScreenImage();
  return saved;
}
