// Our walk of a sector's fill must leave Qt's pixels exactly: sectors of every size the
// circle layouts make, at the toolbar's zooms and between them, shifted as a band is, on
// opaque and translucent backgrounds and inks; whole circle-layout frames and exports
// must come out byte for byte as Qt's own path fills and ring strokes leave them.
#include <gtest/gtest.h>

#include <QBrush>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <vector>

#include "ImageDifference.h"
#include "chart/GannChart.h"
#include "chart/PathGeometry.h"
#include "chart/render/Bands.h"
#include "chart/render/SectorFills.h"
#include "chart/render/ThinOutlines.h"
#include "chart/render/WideOutlines.h"
#include "tests/BandSwitches.h"
#include "tests/ChartScenes.h"
#include "tests/ScopedClock.h"

namespace {

// Our walks off for one scope, and their switches as found put back on every way out of
// it: Qt fills every sector and strokes every ring.
class TQtFills {
 public:
  TQtFills() {
    SetWalkedPathFills(false);
    SetWideOutlineWalks(false);
    SetThinPathStrokes(false);
  }
  ~TQtFills() {
    SetWalkedPathFills(FFills);
    SetWideOutlineWalks(FOutlines);
    SetThinPathStrokes(FPaths);
  }
  TQtFills(const TQtFills&) = delete;
  TQtFills& operator=(const TQtFills&) = delete;

 private:
  const bool FFills = WalkedPathFills();
  const bool FOutlines = WideOutlineWalks();
  const bool FPaths = ThinPathStrokes();
};

// An annular sector about centre from radius r1 to r2, centred on angle degrees and
// spanning halfStep either side, built as the circle layouts build their cells.
QPainterPath Sector(QPointF centre, double r1, double r2, double angle, double halfStep) {
  auto box = [&](double r) { return QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r); };
  TPathBuilder path;
  path.StartFigure();
  path.AddArc(box(r1), angle - halfStep, 2 * halfStep);
  path.AddArc(box(r2), angle + halfStep, -2 * halfStep);
  path.CloseFigure();
  return path.Path();
}

// Fills path both ways on copies of background; false when the walk refused it.
bool FillBothWays(const QImage& background, const QTransform& world, const QPainterPath& path,
                  const QBrush& brush, QImage& ours, QImage& qts) {
  return PaintBothWays(
      background, world,
      [&](QPainter& painter, QImage& image) { return FillWalkedPath(painter, image, path, brush); },
      [&](QPainter& painter) { painter.fillPath(path, brush); }, ours, qts);
}

}  // namespace

TEST(SectorFillTest, RandomSectorsGetQtsPixels) {
  constexpr int kW = 300, kH = 180;
  const double zooms[] = {0.5, 0.75, 1, 1.25, 1.5};
  const double halfSteps[] = {15, 7.5, 5};
  QRandomGenerator random(61);
  int served = 0;
  constexpr int kTrials = 1500;
  for (int trial = 0; trial < kTrials; ++trial) {
    const double zoom = trial % 6 == 5 ? 0.3 + random.bounded(1.5) : zooms[trial % 5];
    // Some painted as a band is: shifted up by the band's first row, less its overlap.
    const double top = trial % 4 == 3 ? double(random.bounded(400)) : 0;
    const QTransform world = QTransform::fromTranslate(0.5, 0.5 - top) *
                             QTransform::fromTranslate(random.bounded(80.0) - 40, 0) *
                             QTransform::fromScale(zoom, zoom);
    // The layouts' rings: from a few pixels wide next to the centre to thousands across.
    const double cell = 10 + random.bounded(50.0);
    const int ring = trial % 3 == 0 ? 1 + int(random.bounded(4)) : 1 + int(random.bounded(100));
    const double r1 = (ring + 1.5) * std::sqrt(2.0) * cell;
    const double r2 = (ring + 2.5) * std::sqrt(2.0) * cell - (trial % 7 == 0 ? 0.25 : 0);
    const double halfStep = trial % 8 == 7 ? 0.5 + random.bounded(40.0) : halfSteps[trial % 3];
    const double angle = random.bounded(360.0);
    // The sector's middle somewhere about the image, or its centre there.
    const double mid = (r1 + r2) / 2;
    const double t = angle * 3.14159265358979323846 / 180;
    const QPointF target((random.bounded(kW * 1.4) - kW * 0.2) / zoom,
                         (top + random.bounded(kH * 1.4) - kH * 0.2) / zoom);
    const QPointF centre =
        trial % 5 == 4 ? target : target - mid * QPointF(std::cos(t), std::sin(t));
    const QPainterPath sector = Sector(centre, r1, r2, angle, halfStep);
    const QColor ink = trial % 2 ? QColor(int(random.bounded(256)), 60, 200)
                                 : QColor(200, int(random.bounded(256)), 10,
                                          int(random.bounded(1, 255)));
    const QImage background = NoisyBackground(kW, kH, trial % 4 != 1, quint32(trial));
    QImage ours, qts;
    if (!FillBothWays(background, world, sector, QBrush(ink), ours, qts)) continue;
    ++served;
    const TDifference d = Compare(ours, qts);
    EXPECT_EQ(d.Pixels, 0) << "trial " << trial << " first at " << d.First.x() << ","
                           << d.First.y() << ", largest " << d.Largest;
  }
  // Only the sectors beyond the raster's coordinate range go to Qt.
  EXPECT_GT(served, kTrials * 9 / 10);
}

// Shapes whose winding reaches 2: both fill rules, and curves and lines of every slope.
TEST(SectorFillTest, OverlapsFollowEachFillRule) {
  constexpr int kW = 160, kH = 120;
  QRandomGenerator random(5);
  for (int trial = 0; trial < 200; ++trial) {
    const double zoom = 0.5 + random.bounded(1.2);
    const QTransform world =
        QTransform::fromTranslate(0.5 + random.bounded(10.0), 0.5) * QTransform::fromScale(zoom, zoom);
    QPainterPath path;
    path.setFillRule(trial % 2 ? Qt::WindingFill : Qt::OddEvenFill);
    for (int k = 0; k < 3; ++k) {
      const QRectF box(random.bounded(kW / zoom), random.bounded(kH / zoom),
                       5 + random.bounded(120.0), 5 + random.bounded(120.0));
      if (k == 2) {
        path.moveTo(box.topLeft());
        path.lineTo(box.bottomRight());
        path.lineTo(box.bottomLeft());
        path.cubicTo(box.center(), box.topRight(), box.topLeft() + QPointF(30, -7));
      } else {
        path.addEllipse(box);
      }
    }
    const QImage background = NoisyBackground(kW, kH, trial % 3 != 0, quint32(trial));
    QImage ours, qts;
    ASSERT_TRUE(FillBothWays(background, world, path, QBrush(QColor(30, 140, 90, trial % 2 ? 255 : 120)),
                             ours, qts));
    const TDifference d = Compare(ours, qts);
    EXPECT_EQ(d.Pixels, 0) << "trial " << trial << " first at " << d.First.x() << ","
                           << d.First.y() << ", largest " << d.Largest;
  }
}

TEST(SectorFillTest, RefusesWhatItDoesNotModelAndDrawsNothing) {
  const QPainterPath sector = Sector(QPointF(60, 50), 30, 45, 20, 15);
  const QImage background = NoisyBackground(120, 100, true);
  QLinearGradient gradient(0, 0, 100, 0);
  gradient.setColorAt(0, Qt::red);
  gradient.setColorAt(1, Qt::blue);
  struct TCase {
    const char* Name;
    std::function<void(QPainter&)> Set;
    QBrush Brush = QBrush(QColor(10, 20, 30));
  };
  const TCase cases[] = {
      {"no antialiasing", [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, false); }},
      {"clipping", [](QPainter& p) { p.setClipRect(QRect(10, 10, 50, 50)); }},
      {"composition", [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
      {"opacity", [](QPainter& p) { p.setOpacity(0.5); }},
      {"rotation", [](QPainter& p) { p.rotate(10); }},
      {"unequal zoom", [](QPainter& p) { p.scale(1, 1.5); }},
      {"mirror", [](QPainter& p) { p.scale(-1, -1); }},
      {"beyond the raster's range", [](QPainter& p) { p.scale(400, 400); }},
      {"gradient", [](QPainter&) {}, QBrush(gradient)},
      {"pattern", [](QPainter&) {}, QBrush(Qt::red, Qt::Dense4Pattern)},
  };
  for (const TCase& c : cases) {
    QImage image = background.copy();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    c.Set(painter);
    EXPECT_FALSE(FillWalkedPath(painter, image, sector, c.Brush)) << c.Name;
    painter.end();
    EXPECT_EQ(image, background) << c.Name;
  }
  // Another device than the image, an image of another format, and the walk off.
  QImage image = background.copy();
  QImage other = background.copy();
  QImage rgb = background.convertToFormat(QImage::Format_RGB32);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    EXPECT_FALSE(FillWalkedPath(painter, other, sector, QBrush(Qt::red)));
    const TQtFills off;
    EXPECT_FALSE(FillWalkedPath(painter, image, sector, QBrush(Qt::red)));
  }
  {
    QPainter painter(&rgb);
    painter.setRenderHint(QPainter::Antialiasing);
    EXPECT_FALSE(FillWalkedPath(painter, rgb, sector, QBrush(Qt::red)));
  }
  EXPECT_EQ(image, background);
  EXPECT_EQ(other, background);
}

// Nested or not, the guard leaves each switch as it found it, and each switch alone
// turns its own walk off.
TEST(SectorFillTest, TheWalksSwitchesArePutBackAsFound) {
  const auto switches = [] {
    return std::vector<bool>{WalkedPathFills(), WideOutlineWalks(), ThinPathStrokes()};
  };
  const std::vector<bool> on{true, true, true};
  ASSERT_EQ(switches(), on);
  {
    const TQtFills off;
    EXPECT_EQ(switches(), std::vector<bool>(3, false));
    {
      const TQtFills inner;
    }
    EXPECT_EQ(switches(), std::vector<bool>(3, false)) << "an inner guard turned the walks on";
  }
  EXPECT_EQ(switches(), on);
  QPainterPath ring;
  ring.addEllipse(QPointF(40, 30), 25, 20);
  const QImage background = NoisyBackground(80, 60, true);
  const std::function<void(bool)> setters[] = {SetWalkedPathFills, SetWideOutlineWalks,
                                               SetThinPathStrokes};
  for (size_t k = 0; k < 3; ++k) {
    setters[k](false);
    std::vector<bool> expected = on;
    expected[k] = false;
    {
      const TQtFills off;
    }
    EXPECT_EQ(switches(), expected) << k;
    QImage image = background.copy();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool walked[] = {FillWalkedPath(painter, image, ring, QBrush(Qt::red)),
                           StrokeWideOutline(painter, image, ring, QPen(Qt::red, 3)),
                           StrokeThinPath(painter, ring, QPen(Qt::red, 1, Qt::SolidLine, Qt::FlatCap))};
    for (size_t w = 0; w < 3; ++w) EXPECT_EQ(walked[w], w != k) << k << ", " << w;
    setters[k](true);
  }
}

namespace {

// The heaviest chart over a circle view, with marks of every kind and a translucent
// highlight among the cell fills.
void SetUpCircleScene(TGannChart& chart, TView view, int size) {
  SetUpHeaviestChartWithMoonImages(chart, view, asPrice);
  chart.FSize = size;
  chart.AllocateCells();
  chart.UpdateHighlight();
  chart.FShowMarks = true;
  const uint8_t marks[] = {MarkHigh, MarkLow, MarkForecast, MarkError};
  for (size_t i = 0; i < chart.FCells.size(); i += 5) chart.FCells[i].Mark = marks[(i / 5) % 4];
  chart.FHighlightColor = (chart.FHighlightColor & 0x00FFFFFFu) | 0x90000000u;
}

}  // namespace

TEST(SectorFillTest, CircleFramesAndExportsMatchQtsFills) {
  const TScopedClock clock(SceneClock);
  const TBandSwitches switches;
  constexpr int kW = 700, kH = 420;
  struct TCase {
    TView View;
    int Size;
    uint8_t Zoom;
    int ScrollX, ScrollY;
    int Threads;
    qreal PixelRatio = 1;
  };
  const TCase cases[] = {
      {asCircleOf12, 99, 75, 0, 0, 1},       {asCircleOf24, 99, 125, -900, 400, 0},
      {asCircleOf36, 99, 150, 2500, -1800, 1}, {asCircleOf12, 20, 50, 300, 0, 0},
      {asCircleOf24, 5, 100, 0, 0, 1},       {asCircleOf36, 40, 125, -200, 700, 0},
      {asCircleOf24, 99, 75, 6000, 3000, 0},
      // A high-density screen: the device transform is the frame's times the ratio.
      {asCircleOf24, 30, 75, 100, -50, 0, 1.5}, {asCircleOf12, 99, 100, 0, 0, 1, 2},
  };
  for (const TCase& c : cases) {
    TGannChart chart;
    SetUpCircleScene(chart, c.View, c.Size);
    chart.resize(kW, kH);
    chart.LayoutCells(kW, kH, c.Zoom, false);
    BandSettings().Threads = c.Threads;
    BandSettings().WholeFrames = c.Threads == 1;
    const QImage ours = chart.RenderImage(kW, kH, c.ScrollX, c.ScrollY, c.Zoom, true, true,
                                          true, true, c.PixelRatio);
    QImage qts;
    {
      const TQtFills off;
      qts = chart.RenderImage(kW, kH, c.ScrollX, c.ScrollY, c.Zoom, true, true, true, true,
                              c.PixelRatio);
    }
    ASSERT_FALSE(ours.isNull());
    const TDifference d = Compare(ours, qts);
    EXPECT_EQ(d.Pixels, 0) << "view " << int(c.View) << " size " << c.Size << " zoom "
                           << int(c.Zoom) << " first at " << d.First.x() << "," << d.First.y();
  }
  // An export: the whole chart, unzoomed.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TGannChart chart;
  SetUpCircleScene(chart, asCircleOf36, 6);
  BandSettings().Threads = 0;
  ASSERT_TRUE(chart.SaveImage(dir.filePath("ours.png")));
  {
    const TQtFills off;
    ASSERT_TRUE(chart.SaveImage(dir.filePath("qts.png")));
  }
  QFile ours(dir.filePath("ours.png")), qts(dir.filePath("qts.png"));
  ASSERT_TRUE(ours.open(QIODevice::ReadOnly) && qts.open(QIODevice::ReadOnly));
  EXPECT_EQ(ours.readAll(), qts.readAll());
}
