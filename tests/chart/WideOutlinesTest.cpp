// Our walk of a wide stroke's outline must leave Qt's pixels exactly: rings of every
// polygon layout, far larger than the image, at the zooms where their pen grows wider
// than a device pixel, on opaque and translucent backgrounds and inks.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRandomGenerator>
#include <cmath>
#include <numbers>
#include <string>

#include "ImageDifference.h"
#include "chart/render/WideOutlines.h"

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
    QImage ours = background.copy();
    QImage qts = background.copy();
    bool done = false;
    {
      QPainter painter(&ours);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setWorldTransform(world);
      done = StrokeWideOutline(painter, ours, ring, pen);
    }
    {
      QPainter painter(&qts);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setWorldTransform(world);
      painter.strokePath(ring, pen);
    }
    if (!done) continue;
    ++served;
    const TDifference d = Compare(ours, qts);
    EXPECT_EQ(d.Pixels, 0) << "trial " << trial << " first at " << d.First.x() << ","
                           << d.First.y() << ", largest " << d.Largest;
  }
  // Every ring here is within the raster's range: none may be left to Qt.
  EXPECT_EQ(served, 240);
}
