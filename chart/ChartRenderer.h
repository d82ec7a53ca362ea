// How a chart becomes pixels. The chart model paints nothing itself: its renders, its
// widget paint and its PNG export go through the renderer installed here, which
// chart/render provides (InstallChartPainter in chart/render/ChartPainter.h) and each
// program installs once at start, before the first chart paints. Without one, renders
// are null images, paints leave the widget as it is and exports fail.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

class TGannChart;

// One frame of a chart: the client area of Width x Height at a scroll offset and zoom,
// with the screen panels it shows, at PixelRatio device pixels to each of its own.
struct TChartFrame {
  int Width = 0;
  int Height = 0;
  int ScrollX = 0;
  int ScrollY = 0;
  uint8_t Zoom = 100;
  bool ShowLayoutTools = false;
  bool ShowFigureTools = false;
  bool ShowMoonPanel = false;
  bool ShowCyclesPanel = false;
  qreal PixelRatio = 1;

  bool operator==(const TChartFrame&) const = default;
};

class TChartRenderer {
 public:
  virtual ~TChartRenderer() = default;
  // Paints the chart's frame into a new image and writes back the positions that
  // hit-testing reads; null when the image cannot be had.
  virtual QImage RenderImage(TGannChart& chart, const TChartFrame& frame) = 0;
  // Writes an image as a PNG file; false when it could not be written whole.
  virtual bool WritePng(const QImage& image, const QString& fileName) = 0;
};

// The renderer every chart paints with; null for none. It must outlive the charts.
void SetChartRenderer(TChartRenderer* renderer);
TChartRenderer* ChartRenderer();
