#include <QPainter>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "chart/CellGeometry.h"
#include "chart/ChartHelpers.h"
#include "chart/ChartRenderer.h"
#include "chart/GannChart.h"
#include "chart/render/Bands.h"
#include "chart/render/ChartPainter.h"
#include "chart/render/Culling.h"
#include "chart/render/Painters.h"
#include "chart/render/PngWriter.h"
#include "chart/render/ScreenPanels.h"
#include "platform/FreshMemory.h"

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

namespace {

// Whole coordinates name pixel centres, as in the chart's coordinate rules; Qt puts them
// on pixel corners, where a 1 px line would smear over two columns.
const QTransform kPixelCentres = QTransform::fromTranslate(0.5, 0.5);

// Nowhere near anything a chart can hold: a paint culled to it draws nothing but still
// writes back every position.
const QRectF kNowhere(1e300, 1e300, 0, 0);

// Rows a band paints beyond its own on either side.
constexpr int kBandOverlap = 4;

// The thread's band image, kept from frame to frame, and grown to hold the largest band
// it has been asked for.
QImage& ThreadBandImage(int width, int height) {
  thread_local QImage image;
  if (image.width() < width || image.height() < height)
    image = QImage(std::max(width, image.width()), std::max(height, image.height()),
                   QImage::Format_ARGB32_Premultiplied);
  return image;
}

// A view of width x height of the thread's band image.
QImage BandImage(int width, int height) {
  QImage& image = ThreadBandImage(width, height);
  if (image.isNull()) return image;
  return QImage(image.bits(), width, height, image.bytesPerLine(), image.format());
}

// An image written once, for the next frame that fits in it (FrameMemoryWarmUp).
struct TSpareFrame {
  std::mutex Mutex;
  QImage Image;  // under Mutex
};
TSpareFrame& SpareFrame() {
  static TSpareFrame spare;
  return spare;
}

// A new frame of width x height device pixels, in the memory written ahead when it fits.
QImage FrameImage(int width, int height) {
  QImage spare;
  {
    TSpareFrame& frame = SpareFrame();
    std::lock_guard lock(frame.Mutex);
    if (frame.Image.width() >= width && frame.Image.height() >= height) spare = std::move(frame.Image);
    frame.Image = QImage();
  }
  if (spare.isNull()) return QImage(width, height, QImage::Format_ARGB32_Premultiplied);
  auto* owner = new QImage(std::move(spare));
  return QImage(
      owner->bits(), width, height, owner->bytesPerLine(), QImage::Format_ARGB32_Premultiplied,
      [](void* image) { delete static_cast<QImage*>(image); }, owner);
}

void SetUpPainter(QPainter& graphics) {
  graphics.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                          QPainter::SmoothPixmapTransform);
}

// The scratch state every render starts the chart's painters with.
void StartScene(TRenderContext& context, double radius) {
  context.Pen = QPen(QColor::fromRgba(0x00FFFFFF), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
  context.Brush = QBrush(QColor::fromRgba(0x00FFFFFF));
  context.Path = QPainterPath();
  context.Path.setFillRule(Qt::OddEvenFill);
  context.Matrix = QTransform();
  context.FontFamily = QStringLiteral("Tahoma");
  context.Radius = radius;
}

// Everything in world coordinates: rings, cells, figures, drawings.
void PaintScene(TRenderContext& context, bool hideFigures) {
  DrawChart(context);
  if (!hideFigures) DrawFigures(context);
  context.FontFamily = QStringLiteral("Comic Sans MS");
  DrawObjects(context);
}

// The frame that context paints, into part.
void CopyFrame(TRenderContext& part, const TRenderContext& context) {
  static_cast<TChartFrame&>(part) = context;
  part.Colors = context.Colors;
  part.Year = context.Year;
}

// The device pixels of a frame at a pixel ratio, after the frame's own transform.
QTransform PixelRatioScale(qreal ratio) { return QTransform::fromScale(ratio, ratio); }

// The panels in the frame's pixels, over the whole frame or a band of it.
void PaintPanels(TRenderContext& context) {
  context.Graphics->setWorldTransform(kPixelCentres * PixelRatioScale(context.PixelRatio) *
                                      QTransform::fromTranslate(0, -context.BandTop));
  context.FontFamily = QStringLiteral("Tahoma");
  if (context.ShowMoonPanel) DrawMoonPanel(context);
  if (context.ShowCyclesPanel) DrawCycles(context);
  if (context.ShowLayoutTools) DrawViewTools(context);
  if (context.ShowFigureTools) DrawFigureTools(context);
  ResetUndrawnToolSlots(context);
}

// Paints the scene and the panels of a band into rows, the frame's rows from part.BandTop
// on.
bool PaintRows(TRenderContext& part, QImage& rows, const QTransform& world,
               const QColor& background, double radius, bool hideFigures) {
  if (rows.isNull()) return false;
  QPainter graphics(&rows);
  if (!graphics.isActive()) return false;
  part.Bitmap = &rows;
  part.Graphics = &graphics;
  SetUpPainter(graphics);
  graphics.setCompositionMode(QPainter::CompositionMode_Source);
  graphics.fillRect(rows.rect(), background);
  graphics.setCompositionMode(QPainter::CompositionMode_SourceOver);
  graphics.setWorldTransform(world * QTransform::fromTranslate(0, -part.BandTop));
  SetUpCulling(part);
  StartScene(part, radius);
  PaintScene(part, hideFigures);
  PaintPanels(part);
  return true;
}

// Grows the calling thread's band image to what a band of a frame of up to deviceWidth x
// deviceHeight device pixels needs, and writes it.
void PrepareBandImage(int deviceWidth, int deviceHeight) {
  int rows = 0;
  for (const TBand& band : CutIntoBands(deviceWidth, deviceHeight))
    rows = std::max(rows, band.Bottom - band.Top);
  if (rows == 0) return;
  QImage& image = ThreadBandImage(deviceWidth, std::min(deviceHeight, rows + 2 * kBandOverlap));
  if (image.isNull()) return;
  MapForWriting(image.bits(), size_t(image.sizeInBytes()));
  image.fill(Qt::transparent);
}

}  // namespace

qreal FramePixelRatio(qreal pixelRatio) {
  // Ratios below 1 would lose pixels the hit-tests rely on; beyond 4 no screen goes.
  if (!(pixelRatio >= 1)) return 1;
  return std::min<qreal>(pixelRatio, 4);
}

QTransform FrameDeviceTransform(int width, int height, int scrollX, int scrollY, uint8_t zoom,
                                qreal pixelRatio) {
  return ChartWorldTransform(width, height, scrollX, scrollY, zoom) * kPixelCentres *
         PixelRatioScale(FramePixelRatio(pixelRatio));
}

QTransform ScreenFrameTransform(const TGannChart& chart, qreal pixelRatio) {
  return FrameDeviceTransform(chart.FLayoutWidth, chart.FLayoutHeight, chart.FScrollX,
                              chart.FScrollY, chart.FZoom, pixelRatio);
}

std::function<void(int task, int tasks)> FrameMemoryWarmUp(QSize deviceSize) {
  if (deviceSize.isEmpty()) return [](int, int) {};
  struct TFrameMemory {
    QImage Image;
    uchar* Bits = nullptr;  // taken once: bits() on a shared image would copy it
    qsizetype Rows = 0;
    qsizetype Stride = 0;
    std::atomic<int> Finished{0};
  };
  auto memory = std::make_shared<TFrameMemory>();
  memory->Image = QImage(deviceSize, QImage::Format_ARGB32_Premultiplied);
  if (!memory->Image.isNull()) {
    memory->Bits = memory->Image.bits();
    memory->Rows = memory->Image.height();
    memory->Stride = memory->Image.bytesPerLine();
  }
  return [memory, deviceSize](int task, int tasks) {
    if (memory->Bits && tasks > 0) {
      const qsizetype from = memory->Rows * task / tasks;
      const qsizetype to = memory->Rows * (task + 1) / tasks;
      uchar* const share = memory->Bits + from * memory->Stride;
      MapForWriting(share, size_t((to - from) * memory->Stride));
      std::memset(share, 0, size_t((to - from) * memory->Stride));
      // The last task hands the frame on alone, once every share is written.
      if (memory->Finished.fetch_add(1) + 1 == tasks) {
        TSpareFrame& frame = SpareFrame();
        std::lock_guard lock(frame.Mutex);
        frame.Image = std::move(memory->Image);
      }
    }
    PrepareBandImage(deviceSize.width(), deviceSize.height());
  };
}

namespace {

QImage RenderChartImage(TGannChart& chart, const TChartFrame& request) {
  const int width = request.Width;
  const int height = request.Height;
  const int scrollX = request.ScrollX;
  const int scrollY = request.ScrollY;
  uint8_t zoom = request.Zoom;
  qreal pixelRatio = request.PixelRatio;
  if (width <= 0 || height <= 0) return QImage();
  pixelRatio = FramePixelRatio(pixelRatio);
  const int deviceWidth = TRenderContext::DeviceSize(width, pixelRatio);
  const int deviceHeight = TRenderContext::DeviceSize(height, pixelRatio);
  // The image carries its ratio only once painted: the painters work in its device
  // pixels, their transforms scaled by the ratio.
  QImage bitmap = FrameImage(deviceWidth, deviceHeight);
  if (bitmap.isNull()) return bitmap;  // the allocation failed
  // A zoom of 0 would make the world transform singular.
  if (zoom == 0) zoom = 1;

  BeginTextOutlineFrame();
  TRenderContext context(chart);
  static_cast<TChartFrame&>(context) = request;
  context.PixelRatio = pixelRatio;
  context.Zoom = zoom;
  context.Bitmap = &bitmap;
  context.Colors = PaletteColors();
  const QTransform world = FrameDeviceTransform(width, height, scrollX, scrollY, zoom, pixelRatio);
  const QColor background = QColor::fromRgba(chart.FBackgroundColor);
  const double radius = chart.LayoutRadius();
  const std::vector<TBand> bands = CutIntoBands(deviceWidth, deviceHeight);

  if (bands.size() <= 1) {
    bool painted = false;
    const bool hideFigures = chart.FHideFigures;
    PaintOnPoolThread([&] {
      QPainter graphics(&bitmap);
      if (!graphics.isActive()) return;
      context.Graphics = &graphics;
      SetUpPainter(graphics);
      graphics.setCompositionMode(QPainter::CompositionMode_Source);
      graphics.fillRect(bitmap.rect(), background);
      graphics.setCompositionMode(QPainter::CompositionMode_SourceOver);
      graphics.setWorldTransform(world);
      SetUpCulling(context);
      StartScene(context, radius);
      PaintScene(context, hideFigures);
      PaintPanels(context);
      graphics.end();
      context.Graphics = nullptr;
      painted = true;
    });
    if (!painted) return QImage();
    bitmap.setDevicePixelRatio(pixelRatio);
    return bitmap;
  }

  // What the painters write back is written once, by a paint culled to nothing, as the
  // bands' meanwhile (on the calling thread while they paint, or before them on one
  // thread); the bands write nothing back. It leaves the
  // scratch state the panels start from, as a whole frame's paint would. What the bands
  // read of it, the cells in view and the aspects, is found before they start.
  QImage nowhere(1, 1, QImage::Format_ARGB32_Premultiplied);
  QPainter graphics(&nowhere);
  if (!graphics.isActive()) return QImage();
  context.Bitmap = &nowhere;
  context.Graphics = &graphics;
  SetUpPainter(graphics);
  graphics.setWorldTransform(world);
  std::vector<uint32_t> frameCells;
  bool haveFrameCells = false;
  if (chart.FShowLayout && IsSquareView(chart.FView)) {
    SetUpCulling(context, QRectF(0, 0, deviceWidth, deviceHeight));
    frameCells = SquareCellsInView(context);
    haveFrameCells = true;
  }
  StartScene(context, radius);
  FindChartAspects(context);
  context.AspectsFound = true;

  std::atomic<bool> failed{false};
  const bool hideFigures = chart.FHideFigures;
  // Taken once: scanLine() on the frame would count a detach in every thread.
  uchar* const bits = bitmap.bits();
  const qsizetype stride = bitmap.bytesPerLine();
  // No cell writes anything back.
  const std::vector<uint32_t> noCells;
  // What the bands copy of the frame; context itself is the write-back's meanwhile.
  TRenderContext frame(std::as_const(chart));
  CopyFrame(frame, context);
  PaintBands(
      bands,
      [&](const TBand& band) {
        // A band paints a few rows beyond its own and keeps only its own: where Qt cuts a
        // shape at the edge of its device, the cut changes the pixels next to it.
        const int top = std::max(0, band.Top - kBandOverlap);
        QImage rows = BandImage(deviceWidth, std::min(deviceHeight, band.Bottom + kBandOverlap) - top);
        TRenderContext part(std::as_const(chart));
        CopyFrame(part, frame);
        part.BandTop = top;
        part.FrameCells = haveFrameCells ? &frameCells : nullptr;
        if (!PaintRows(part, rows, world, background, radius, hideFigures)) {
          failed = true;
          return;
        }
        for (int y = band.Top; y < band.Bottom; ++y)
          std::memcpy(bits + y * stride, rows.constScanLine(y - top), size_t(deviceWidth) * 4);
      },
      [&] {
        if (haveFrameCells) context.FrameCells = &noCells;
        context.Visible = kNowhere;
        context.ClipArea = kNowhere;
        StartScene(context, radius);
        PaintScene(context, hideFigures);
        PaintPanels(context);
      });
  graphics.end();
  context.Graphics = nullptr;
  context.Bitmap = &bitmap;
  context.FrameCells = nullptr;
  if (failed) return QImage();
  bitmap.setDevicePixelRatio(pixelRatio);
  return bitmap;
}

class TChartPainter : public TChartRenderer {
 public:
  QImage RenderImage(TGannChart& chart, const TChartFrame& frame) override {
    return RenderChartImage(chart, frame);
  }
  bool WritePng(const QImage& image, const QString& fileName) override {
    return ::WritePng(image, fileName);
  }
};

}  // namespace

void InstallChartPainter() {
  static TChartPainter painter;
  SetChartRenderer(&painter);
}
