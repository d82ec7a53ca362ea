// The state of one render, shared by every painter of that render.
#pragma once

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "chart/ChartRenderer.h"
#include "chart/DateUtils.h"
#include "chart/Types.h"

class TGannChart;

// The world transform of a render: zoomed by zoom/100 about (width div 2, height div 2),
// then shifted by the scroll offsets. A zoom of 0 counts as 1.
QTransform ChartWorldTransform(int width, int height, int scrollX, int scrollY, uint8_t zoom);
// The pixel ratio a render paints at: below 1 counts as 1, above 4 as 4.
qreal FramePixelRatio(qreal pixelRatio);
// What a render's scene painters map world coordinates through to device pixels: the
// world transform, whole coordinates on pixel centres, then the pixel ratio.
QTransform FrameDeviceTransform(int width, int height, int scrollX, int scrollY, uint8_t zoom,
                                qreal pixelRatio);
// The same for the chart's frame on screen (RenderScreenImage).
QTransform ScreenFrameTransform(const TGannChart& chart, qreal pixelRatio);

// The system colours clBtnFace, clWindow and clBtnText the panels are painted in: the
// application palette's Button, Base and ButtonText, opaque (PaletteColors). The palette
// is read once per frame, on the thread that starts it, not on the threads that paint.
struct TFrameColors {
  TColor BtnFace = 0xFFF0F0F0u;
  TColor Window = 0xFFFFFFFFu;
  TColor BtnText = 0xFF000000u;
};

// The frame being painted (TChartFrame: size, scroll, zoom, panels, pixel ratio), with
// what the painters share while they paint it. Width x Height is the whole frame, also in
// a band; the painters' transforms include the pixel ratio.
struct TRenderContext : TChartFrame {
  // A paint of chart that writes back into it what hit-testing reads.
  explicit TRenderContext(TGannChart& chart) : Chart(chart), WriteTarget(&chart) {}
  // A paint that only reads chart: a band of a frame painted on several threads.
  explicit TRenderContext(const TGannChart& chart) : Chart(chart) {}

  const TGannChart& Chart;
  // Premultiplied ARGB: the whole frame, Width x Height, or the rows of one band of it.
  QImage* Bitmap = nullptr;
  QPainter* Graphics = nullptr;   // the surface every painter draws on
  TFrameColors Colors;
  double Radius = 0;      // the layout radius, unzoomed
  double RingOffset = 0;  // distance beyond Radius of the ring being drawn
  double LaneOffset = 0;  // where the planet lanes start, or the figure vertices lie
  double Angle = 0;       // scratch, radians
  double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  std::array<double, 8> Points{};
  // Scratch drawing objects; painters set what they need before use.
  QPen Pen;
  QBrush Brush;
  QPainterPath Path;
  QTransform Matrix;
  QString FontFamily;  // "Tahoma"; "Comic Sans MS" while the drawings are painted
  QString Text;
  // Read once a frame: a clock read per band or per figure vertex would cost a system
  // call each, and bands painted across the turn of a year would disagree.
  int Year = CurrentYear();
  // Set while the cell being drawn carries a planet image; its texts are then not drawn.
  bool PlanetImageDrawn = false;
  // The world area the image shows, with a margin for antialiasing: painters skip what
  // lies wholly outside it. ClipArea, a little wider, is where long lines and large
  // polygons are cut before they are drawn. Both cover everything until the render sets
  // them (Culling.h).
  QRectF Visible{-1e15, -1e15, 2e15, 2e15};
  QRectF ClipArea{-1e15, -1e15, 2e15, 2e15};

  // Set once FindChartAspects has filled the chart's aspects for this frame: a paint that
  // writes back then leaves them as they are, for the bands that read them meanwhile.
  bool AspectsFound = false;
  // The frame's row at the top of the painter's device: 0 but in a band.
  int BandTop = 0;
  // For the bands of a square layout: the cells that may show anywhere in the frame, in
  // order (SquareCellsInView), so that each band walks these rather than every cell.
  const std::vector<uint32_t>* FrameCells = nullptr;

  // What a paint writes back into the chart for hit-testing (handles, planet positions,
  // aspects, label outlines, tool slots) goes through WriteBack alone: field names where
  // in the chart, as a member pointer or as a function from the chart to a reference.
  // Nothing is written in the bands of a frame painted on several threads: there the
  // calling thread writes back once while they paint, and of it the bands read only the
  // aspects, found before they start.
  bool WritesBack() const { return WriteTarget != nullptr; }
  template <class Field, class T>
  void WriteBack(Field&& field, T&& value) const {
    if (WriteTarget) std::invoke(std::forward<Field>(field), *WriteTarget) = std::forward<T>(value);
  }

  // The frame's size in device pixels.
  int DeviceWidth() const { return DeviceSize(Width, PixelRatio); }
  int DeviceHeight() const { return DeviceSize(Height, PixelRatio); }
  static int DeviceSize(int size, qreal ratio) {
    return ratio == 1 ? size : int(double(size) * ratio + 0.5);
  }

  // Centre of the rendered image in world coordinates.
  int CenterX() const { return Width / 2; }
  int CenterY() const { return Height / 2; }

 private:
  TGannChart* WriteTarget = nullptr;
};
