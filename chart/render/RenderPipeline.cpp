#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "chart/render/Culling.h"
#include "chart/render/Painters.h"

TPoint TRenderContext::ZoomedPosition(double x, double y) const {
  const double z = Zoom / 100.0;
  const int cx = CenterX();
  const int cy = CenterY();
  return TPoint{RoundClamped<int>(cx + (x - cx) * z), RoundClamped<int>(cy + (y - cy) * z)};
}

QTransform ChartWorldTransform(int width, int height, int scrollX, int scrollY, uint8_t zoom) {
  if (zoom == 0) zoom = 1;
  // The factor in extended precision, handed over in single precision.
  const long double z = zoom / 100.0L;
  const double dx = -double(scrollX) - double((zoom - 100) / 100.0L * (width / 2));
  const double dy = -double(scrollY) - double((zoom - 100) / 100.0L * (height / 2));
  QTransform world;
  world.translate(dx, dy);
  world.scale(float(z), float(z));
  return world;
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

  BeginTextOutlineFrame();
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
  if (!graphics.isActive()) return QImage();
  context.Graphics = &graphics;
  graphics.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                          QPainter::SmoothPixmapTransform);
  graphics.setCompositionMode(QPainter::CompositionMode_Source);
  graphics.fillRect(bitmap.rect(), QColor::fromRgba(FBackgroundColor));
  graphics.setCompositionMode(QPainter::CompositionMode_SourceOver);

  // Whole coordinates name pixel centres, as in the chart's coordinate rules; Qt puts
  // them on pixel corners, where a 1 px line would smear over two columns.
  const QTransform pixelCentres = QTransform::fromTranslate(0.5, 0.5);
  graphics.setWorldTransform(ChartWorldTransform(width, height, scrollX, scrollY, zoom) * pixelCentres);
  SetUpCulling(context);

  context.Pen = QPen(QColor::fromRgba(0x00FFFFFF), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
  context.Brush = QBrush(QColor::fromRgba(0x00FFFFFF));
  context.Path = QPainterPath();
  context.Path.setFillRule(Qt::OddEvenFill);
  context.Matrix = QTransform();
  context.FontFamily = QStringLiteral("Tahoma");
  context.Radius = LayoutRadius();

  DrawChart(context);
  if (!FHideFigures) DrawFigures(context);
  context.FontFamily = QStringLiteral("Comic Sans MS");
  DrawObjects(context);

  graphics.setWorldTransform(pixelCentres);
  context.FontFamily = QStringLiteral("Tahoma");
  if (showMoonPanel) DrawMoonPanel(context);
  if (showCyclesPanel) DrawCycles(context);
  if (showLayoutTools) DrawViewTools(context);
  if (showFigureTools) DrawFigureTools(context);
  ResetUndrawnToolSlots(context);
  graphics.end();
  return bitmap;
}

void TGannChart::RenderTo(QPainter& target, int width, int height, int scrollX, int scrollY,
                          uint8_t zoom, bool showLayoutTools, bool showFigureTools,
                          bool showMoonPanel, bool showCyclesPanel) {
  const QImage image = RenderImage(width, height, scrollX, scrollY, zoom, showLayoutTools,
                                   showFigureTools, showMoonPanel, showCyclesPanel);
  if (image.isNull()) return;
  target.save();
  target.setCompositionMode(QPainter::CompositionMode_Source);
  target.drawImage(0, 0, image);
  target.restore();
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
    // Round the area inside the bars, so that a visible bar hides none of it.
    DrawFocus(focus, QRect(0, 0, ClientWidth(), ClientHeight()));
  }
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, image);
}
