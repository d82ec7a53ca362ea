// The chart's renders and its widget paint, through the installed renderer.
#include <QPaintEvent>
#include <QPainter>

#include "chart/ChartHelpers.h"
#include "chart/ChartRenderer.h"
#include "chart/GannChart.h"

namespace {

// Draws the chart by way of one renderer shared by all charts. RenderImage packs the view settings
// into a frame and asks the renderer for a picture, which RenderTo copies to a given painter and
// paintEvent to the widget. The pointer starts null, and until a renderer is set the images are
// null and nothing is drawn. It is not owned here, so whoever sets it must keep it alive while
// charts paint.
TChartRenderer* InstalledRenderer = nullptr;

}  // namespace

void SetChartRenderer(TChartRenderer* renderer) { InstalledRenderer = renderer; }

TChartRenderer* ChartRenderer() { return InstalledRenderer; }

QImage TGannChart::RenderImage(int width, int height, int scrollX, int scrollY, uint8_t zoom,
                               bool showLayoutTools, bool showFigureTools, bool showMoonPanel,
                               bool showCyclesPanel, qreal pixelRatio) {
  TChartRenderer* renderer = ChartRenderer();
  if (!renderer) return QImage();
  TChartFrame frame;
  frame.Width = width;
  frame.Height = height;
  frame.ScrollX = scrollX;
  frame.ScrollY = scrollY;
  frame.Zoom = zoom;
  frame.ShowLayoutTools = showLayoutTools;
  frame.ShowFigureTools = showFigureTools;
  frame.ShowMoonPanel = showMoonPanel;
  frame.ShowCyclesPanel = showCyclesPanel;
  frame.PixelRatio = pixelRatio;
  return renderer->RenderImage(*this, frame);
}

void TGannChart::RenderTo(QPainter& target, int width, int height, int scrollX, int scrollY,
                          uint8_t zoom, bool showLayoutTools, bool showFigureTools,
                          bool showMoonPanel, bool showCyclesPanel) {
  const QImage image = RenderImage(width, height, scrollX, scrollY, zoom, showLayoutTools,
                                   showFigureTools, showMoonPanel, showCyclesPanel);
  if (image.isNull()) return;
  target.save();
  // Source mode replaces the target's pixels, alpha included, instead of blending; save and
  // restore keep that from leaking to the caller.
  target.setCompositionMode(QPainter::CompositionMode_Source);
  target.drawImage(0, 0, image);
  target.restore();
}

QImage TGannChart::RenderScreenImage(qreal pixelRatio) {
  // A panel shows only together with what it serves: the moon panel, for one, needs the cosmogram
  // as well.
  return RenderImage(FLayoutWidth, FLayoutHeight, FScrollX, FScrollY, FZoom,
                     FShowTools && FShowLayout, FShowTools && !FHideFigures,
                     FShowCosmogram && FShowMoonPhases, FShowCosmogram && FShowCycles,
                     pixelRatio);
}

void TGannChart::paintEvent(QPaintEvent*) {
  if (FUpdating || FLayoutWidth < 0 || FLayoutHeight < 0) return;
  QImage image = RenderScreenImage(devicePixelRatioF());
  if (image.isNull()) return;
  // The focus frame is drawn here, so pictures made through RenderTo never carry it. The inner
  // painter ends with its block, before the image is copied to the widget.
  if (hasFocus() && !FFullScreen) {
    QPainter focus(&image);
    // Round the area inside the bars, so that a visible bar hides none of it.
    DrawFocus(focus, QRect(0, 0, ClientWidth(), ClientHeight()));
  }
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(0, 0, image);
}
