// Our walk of a wide stroke's outline must leave Qt's pixels exactly: rings of every
// polygon and circle layout, far larger than the image, at the zooms where their pen grows
// wider than a device pixel, on opaque and translucent backgrounds and inks.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRandomGenerator>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "ImageDifference.h"
#include "RenderFixture.h"
#include "chart/GannChart.h"
#include "chart/render/Bands.h"
#include "chart/render/WideOutlines.h"
#include "tests/BandSwitches.h"

namespace {

// A closed ring of n corners about centre, each corner given twice as the layouts give
// them (the end of one side and the start of the next), the second on whole units where
// rounded, as the layouts round the ends of their upright and level sides.
QPainterPath Ring(QPointF centre, double radius, int n, double turn, bool rounded) {
  QPainterPath path;
  for (int k = 0; k < n; ++k) {
    const double a = turn + 2 * std::numbers::pi * k / n;
    const QPointF p = centre + radius * QPointF(std::cos(a), std::sin(a));
    if (k == 0) path.moveTo(p);
    else path.lineTo(p);
    path.lineTo(rounded ? QPointF(std::round(p.x()), std::round(p.y())) : p);
  }
  path.closeSubpath();
  return path;
}

}  // namespace

TEST(WideOutlineTest, RingsBeyondTheImageGetQtsPixels) {
  constexpr int kW = 320, kH = 200;
  QRandomGenerator random(11);
  int served = 0;
  for (int trial = 0; trial < 240; ++trial) {
    const double zoom = 1.05 + 0.25 * (trial % 7);
    // Some painted as a band is: shifted up by the band's first row.
    const double top = trial % 4 == 3 ? 37 : 0;
    const QTransform world = QTransform::fromScale(zoom, zoom) *
                             QTransform::fromTranslate(0.5 + random.bounded(40), 0.5 - top);
    const double width = trial % 3 == 0 ? 3 : 1;
    const QColor ink = trial % 2 ? QColor(20, 30, 200) : QColor(200, 40, 10, 150);
    const QPointF centre(random.bounded(300.0) - 50, random.bounded(200.0) - 50);
    const double radius = trial % 5 == 0 ? 15 + random.bounded(120.0) : 150 + random.bounded(900.0);
    const QPainterPath ring =
        Ring(centre, radius, 4 + trial % 5, random.bounded(1.0), trial % 3 == 1);
    const QPen pen(ink, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    const QImage background = NoisyBackground(kW, kH, trial % 4 != 1, quint32(trial));
    QImage ours, qts;
    if (!PaintBothWays(
            background, world,
            [&](QPainter& painter, QImage& image) { return StrokeWideOutline(painter, image, ring, pen); },
            [&](QPainter& painter) { painter.strokePath(ring, pen); }, ours, qts))
      continue;
    ++served;
    const TDifference d = Compare(ours, qts);
    EXPECT_EQ(d.Pixels, 0) << "trial " << trial << " first at " << d.First.x() << ","
                           << d.First.y() << ", largest " << d.Largest;
  }
  // Every ring here is within the raster's range: none may be left to Qt.
  EXPECT_EQ(served, 240);
}

namespace {

struct TPathCase {
  const char* Name;
  QPainterPath Path;
};

QPainterPath Polyline(std::initializer_list<QPointF> points, bool closed = false) {
  QPainterPath path;
  for (const QPointF& p : points) {
    if (path.elementCount() == 0) path.moveTo(p);
    else path.lineTo(p);
  }
  if (closed) path.closeSubpath();
  return path;
}

}  // namespace

// Every pen, path and painter state either leaves Qt's strokePath's pixels exactly or is
// refused with the image untouched: transforms of the device (window, viewport, pixel
// ratio) as much as the world's, and the paths Qt gives its line rasteriser.
TEST(WideOutlineTest, EveryStateGetsQtsPixelsOrIsLeftToQt) {
  constexpr int kW = 160, kH = 120;
  std::vector<TPathCase> paths = {
      {"ring", Ring({80, 60}, 50, 5, 0.3, false)},
      {"large ring", Ring({-300, 400}, 700, 6, 0.1, true)},
      {"polyline", Polyline({{10, 10}, {150, 40}, {30, 110}, {140, 100}})},
      {"two polylines", [] {
         QPainterPath p = Polyline({{10, 60}, {60, 20}, {110, 60}});
         p.addPath(Polyline({{20, 100}, {140, 110}, {150, 50}}));
         return p;
       }()},
      {"segment", Polyline({{20, 20}, {140, 90}})},
      {"segments", [] {
         QPainterPath p = Polyline({{10, 100}, {150, 10}});
         p.moveTo(30, 5);
         p.lineTo(40, 115);
         return p;
       }()},
      {"segment and a move", [] {
         QPainterPath p = Polyline({{5, 30}, {155, 70}});
         p.moveTo(90, 90);
         return p;
       }()},
      {"closed segment", Polyline({{20, 100}, {130, 15}}, true)},
      {"zero-length start", Polyline({{50, 50}, {50, 50}, {90, 70}})},
      {"far outside", Polyline({{-5e4, 60}, {80, 10}, {5e4, 100}})},
      {"very far outside", Polyline({{-1e9, -1e9}, {80, 60}, {1e9, 30}}, true)},
      {"rectangle", [] {
         QPainterPath p;
         p.addRect(QRectF(15.25, 12.5, 120, 80));
         return p;
       }()},
      {"curve", [] {
         QPainterPath p;
         p.moveTo(10, 10);
         p.cubicTo(150, 0, 0, 120, 150, 110);
         return p;
       }()},
      {"circle", [] {
         QPainterPath p;
         p.addEllipse(QRectF(35.25, 15.5, 90, 90));
         return p;
       }()},
      {"large circle", [] {
         QPainterPath p;
         p.addEllipse(QPointF(-300, 400), 700, 700);
         return p;
       }()},
      {"arc", [] {
         QPainterPath p;
         p.arcMoveTo(QRectF(20, 10, 120, 100), 30);
         p.arcTo(QRectF(20, 10, 120, 100), 30, 200);
         return p;
       }()},
  };
  const std::vector<TPainterState> states = PainterStates(kW, kH);
  const double widths[] = {0, 0.6, 1, 1.5, 3, 7};
  const Qt::PenCapStyle caps[] = {Qt::FlatCap, Qt::SquareCap, Qt::RoundCap};
  const Qt::PenJoinStyle joins[] = {Qt::MiterJoin, Qt::BevelJoin, Qt::RoundJoin, Qt::SvgMiterJoin};
  const QColor inks[] = {QColor(20, 30, 200), QColor(200, 40, 10, 150), QColor(0, 0, 0, 0)};

  QRandomGenerator random(57);
  std::map<std::string, int> served;
  int servedCurves = 0;
  int refused = 0;
  for (const TPainterState& state : states) {
    for (bool opaque : {true, false}) {
      const QImage background = NoisyBackground(kW, kH, opaque, quint32(opaque));
      const QImage untouched = StateDevice(state, background);
      for (const TPathCase& path : paths) {
        for (int trial = 0; trial < 8; ++trial) {
          QPen pen(inks[random.bounded(3)], widths[random.bounded(6)], Qt::SolidLine,
                   caps[random.bounded(3)], joins[random.bounded(4)]);
          pen.setMiterLimit(trial % 2 ? 2 : 6);
          const int kind = int(random.bounded(12));
          if (kind == 0) pen.setCosmetic(true);
          if (kind == 1) pen.setStyle(Qt::DashLine);
          if (kind == 2) pen.setBrush(QLinearGradient(0, 0, kW, kH));
          const std::string where = std::string(state.Name) + ", " + path.Name + ", width " +
                                    std::to_string(pen.widthF()) + " cap " +
                                    std::to_string(int(pen.capStyle())) + " join " +
                                    std::to_string(int(pen.joinStyle())) + " kind " +
                                    std::to_string(kind) + " ink " +
                                    std::to_string(pen.color().rgba());
          QImage ours;
          const bool done = PaintInState(state, background, [&](QPainter& painter, QImage& image) {
            return StrokeWideOutline(painter, image, path.Path, pen);
          }, ours);
          if (!done) {
            ++refused;
            EXPECT_EQ(Compare(ours, untouched).Pixels, 0) << "refused yet drawn: " << where;
            continue;
          }
          ++served[state.Name];
          bool curved = false;
          for (int i = 0; i < path.Path.elementCount(); ++i) curved |= path.Path.elementAt(i).isCurveTo();
          servedCurves += curved;
          QImage qts;
          PaintInState(state, background, [&](QPainter& painter, QImage&) {
            painter.strokePath(path.Path, pen);
            return true;
          }, qts);
          const TDifference d = Compare(ours, qts);
          EXPECT_EQ(d.Pixels, 0) << where << ": first at " << d.First.x() << "," << d.First.y()
                                 << ", largest " << d.Largest;
        }
      }
    }
  }
  for (const TPainterState& state : states) {
    if (state.Walked) {
      EXPECT_GT(served[state.Name], 20) << state.Name;
    }
  }
  // Curves are walked too: lines, circles, arcs and an S-bend.
  EXPECT_GT(servedCurves, 100);
  EXPECT_GT(refused, 0);
}

// The rings of a polygon or circle layout, painted by one painter and in bands, still take
// the walk.
class WideOutlineChartTest : public ChartRenderFixture {};

TEST_F(WideOutlineChartTest, TheChartsRingsAreWalked) {
  TBandSwitches switches;
  for (const auto& [view, zoom] : {std::pair{asTetragon, 180}, {asHexagon, 180}, {asOctagon, 180},
                                  {asCircleOf12, 125}, {asCircleOf24, 150}, {asCircleOf36, 180}}) {
    Layout(view, 12, uint8_t(zoom));
    for (const int threads : {1, 4}) {
      BandSettings().Threads = threads;
      BandSettings().WholeFrames = threads == 1;
      const uint64_t before = WideOutlineStrokes();
      chart.RenderImage(W, H, 0, 0, uint8_t(zoom), true, true, false, false);
      EXPECT_GT(WideOutlineStrokes(), before) << int(view) << ", " << threads << " threads";
    }
  }
}
