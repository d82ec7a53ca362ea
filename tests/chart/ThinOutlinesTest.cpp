/*
 * Checks StrokeThinRect and StrokeThinPath against QPainter::strokePath on equal backgrounds.
 * Rectangles go through Outline, which paints both versions itself, while paths go to
 * PaintBothWays as a pair of callbacks. Compare then reports the largest difference and the number
 * of differing pixels, and the tests bound them. Other tests cover refusal, where the call has to
 * return false and leave the image as it was, so that a caller can still stroke the shape with Qt.
 * The comparisons also require that the thin stroke was accepted, since a fallback would compare
 * Qt with itself.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QLinearGradient>
#include <QPen>
#include <QRandomGenerator>
#include <cmath>
#include <functional>
#include <numbers>

#include "ImageDifference.h"
#include "chart/render/ThinOutlines.h"

namespace {

// The width is in the units of the world transform, so the zoom decides how many device pixels the
// line covers: width 1 at zoom 0.25 is a quarter of a pixel.
QPen GridPen(const QColor& colour, double width = 1) {
  return QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
}

struct TOutlined {
  QImage Ours;
  QImage Qts;
  // True only if StrokeThinRect took every rectangle; one refusal clears it for the whole set.
  bool Served = false;
};

// The same rectangles outlined by us and by Qt's strokePath on the same background.
TOutlined Outline(const QImage& background, const QTransform& world, const QPen& pen,
                  const std::vector<QRectF>& rects,
                  const std::function<void(QPainter&)>& setUp = {}) {
  TOutlined result{background.copy(), background.copy()};
  result.Served = true;
  {
    // The inner block destroys the painter before the image it paints on is returned.
    QPainter ours(&result.Ours);
    ours.setRenderHint(QPainter::Antialiasing);
    ours.setWorldTransform(world);
    if (setUp) setUp(ours);
    for (const QRectF& r : rects) {
      // A refused rectangle is stroked by Qt instead, so Ours is complete either way and the image
      // alone can't reveal a refusal. Served has to be checked beside it.
      if (StrokeThinRect(ours, r, pen)) continue;
      result.Served = false;
      QPainterPath path;
      path.addRect(r);
      ours.strokePath(path, pen);
    }
  }
  {
    QPainter qt(&result.Qts);
    qt.setRenderHint(QPainter::Antialiasing);
    qt.setWorldTransform(world);
    if (setUp) setUp(qt);
    // Each rectangle is a stroke of its own here, as it is above. Gathered into one path, the
    // edges that neighbours share would be blended once instead of twice, and translucent ink
    // would come out lighter.
    for (const QRectF& r : rects) {
      QPainterPath path;
      path.addRect(r);
      qt.strokePath(path, pen);
    }
  }
  return result;
}

// A grid of cells as a square layout lays them out, some across the image's edges.
std::vector<QRectF> Cells(double left, double top, double size, int columns, int rows) {
  // Neighbours share their edges: from left -13 at size 37, column 0 ends at 24, where column 1
  // begins. Inner lines are therefore drawn twice.
  std::vector<QRectF> cells;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      cells.emplace_back(left + column * size, top + row * size, size, size);
  return cells;
}

}  // namespace

TEST(ThinOutlinesTest, LeavesThePixelsOfQtsStroke) {
  struct TCase {
    const char* Name;
    double Zoom;  // as the chart hands it over, in single precision
    double Dx, Dy;
    double CellLeft, CellTop, CellSize;
    QColor Colour;
    bool Opaque;
  };
  const TCase cases[] = {
      {"zoom 100 on pixel centres", 1.0, 0.5, 0.5, -13, -9, 37, QColor(0, 0, 0), true},
      {"zoom 25", 0.25, -200.5, -101.5, 3, 7, 37, QColor(40, 40, 40), true},
      {"zoom 33, translucent ink", double(float(0.33)), 0.5, -0.25, -40, -40, 37,
       QColor(200, 20, 90, 150), false},
      {"zoom 57", double(float(0.57)), 3.3, 1.7, 1.25, 2.75, 36.5, QColor(0, 0, 255), false},
      {"zoom 80, faint ink", double(float(0.8)), -0.5, 0.5, -5, -5, 37, QColor(255, 255, 255, 20),
       true},
      {"zoom 99", double(float(0.99)), 0.125, 0.875, 10, -30, 37, QColor(90, 90, 90, 255), false},
  };
  for (const TCase& c : cases) {
    const QImage background = NoisyBackground(160, 120, c.Opaque);
    QTransform world;
    // QTransform applies the later call first, so a point is scaled and then shifted by Dx and Dy
    // in unscaled pixels. In the first case the cell edge at 24 lands on 24.5, and a line one
    // pixel wide fills exactly the pixel from 24 to 25.
    world.translate(c.Dx, c.Dy);
    world.scale(c.Zoom, c.Zoom);
    const int reach = int(160 / c.Zoom / c.CellSize) + 3;
    const std::vector<QRectF> cells = Cells(c.CellLeft, c.CellTop, c.CellSize, reach, reach);
    const TOutlined outlined = Outline(background, world, GridPen(c.Colour), cells);
    // Without this the comparison below would also pass when every cell had been left to Qt.
    EXPECT_TRUE(outlined.Served) << c.Name;
    // Qt may blend the two passes over a corner pixel in either order (its span threads):
    // a level there at most; anything else shows as a line of differing pixels.
    const TDifference d = Compare(outlined.Ours, outlined.Qts);
    EXPECT_LE(d.Largest, 1) << c.Name << ": first at " << d.First.x() << ", " << d.First.y();
    // One pixel for each corner of each cell: 7 by 7 cells allow 196.
    EXPECT_LE(d.Pixels, int(4 * cells.size())) << c.Name;
  }
}

TEST(ThinOutlinesTest, LinesOnTheImagesEdgesAndBeyond) {
  const QImage background = NoisyBackground(64, 48, true);
  const QTransform world = QTransform::fromTranslate(0.5, 0.5);
  // With the shift of 0.5, the first outline runs at -0.5 and 65.5 across, just off the image on
  // all sides. The second runs along the image's border itself, half of each line inside. The
  // fourth has its left and top lines in the last column and row, and the one 0.3 by 0.4 is
  // smaller than the pen is wide.
  const std::vector<QRectF> rects = {
      {-1, -1, 66, 50},   {-0.5, -0.5, 64, 48}, {-30, 10, 29, 10}, {63, 47, 5, 5},
      {-10, -10, 5, 80},  {20, -200, 10, 400},  {10.2, 10.6, 0.3, 0.4}, {5, 5, 1000, 1},
      {-1.7, 20, 3, 3.3}, {40, 46.9, 12, 0.6},
  };
  const TOutlined outlined = Outline(background, world, GridPen(QColor(10, 120, 10)), rects);
  EXPECT_TRUE(outlined.Served);
  const TDifference d = Compare(outlined.Ours, outlined.Qts);
  EXPECT_LE(d.Largest, 1) << "first at " << d.First.x() << ", " << d.First.y();
  EXPECT_LE(d.Pixels, int(4 * rects.size()));
}

TEST(ThinOutlinesTest, DeclinesWhatQtWouldPaintAnotherWay) {
  const QImage background = NoisyBackground(40, 40, true);
  const QTransform world = QTransform::fromTranslate(0.5, 0.5);
  const QColor ink(0, 0, 0);
  struct TCase {
    const char* Name;
    QTransform World;
    QPen Pen;
    QRectF Rect;
    std::function<void(QPainter&)> SetUp;
    // False where the refusal comes from the rectangle's own shape: the same corners still make an
    // ordinary path, for which no refusal is required.
    bool PathToo = true;  // the painter's and the pen's cases hold for a path's walk too
  };
  QPen dashed = GridPen(ink);
  dashed.setStyle(Qt::DashLine);
  QPen cosmetic = GridPen(ink);
  cosmetic.setCosmetic(true);
  QPen square = GridPen(ink);
  // Refused even for a rectangle, whose closed outline has no ends to cap.
  square.setCapStyle(Qt::SquareCap);
  QLinearGradient gradient(0, 0, 40, 0);
  gradient.setColorAt(0, Qt::red);
  gradient.setColorAt(1, Qt::blue);
  QPen shaded = GridPen(ink);
  shaded.setBrush(gradient);
  // Apart from the condition it names, a case should be acceptable, or it would pass for another
  // reason. The rectangle at 1e306 overflows when scaled by 1000, yet its pen is 0.001 x 1000 = 1
  // pixel wide; the pen of 9e305 comes to 0.9 pixels.
  const TCase cases[] = {
      {"a pen two pixels wide", world, GridPen(ink, 2), {5, 5, 20, 20}, {}},
      {"zoom 200", world * QTransform::fromScale(2, 2), GridPen(ink), {5, 5, 10, 10}, {}},
      {"a turn", QTransform().rotate(10), GridPen(ink), {5, 5, 20, 20}, {}},
      {"uneven scales", QTransform::fromScale(0.5, 0.25), GridPen(ink), {5, 5, 20, 20}, {}},
      {"a dash", world, dashed, {5, 5, 20, 20}, {}},
      {"a cosmetic pen", world, cosmetic, {5, 5, 20, 20}, {}},
      {"square caps", world, square, {5, 5, 20, 20}, {}},
      {"an empty rectangle", world, GridPen(ink), {5, 5, 0, 20}, {}, false},
      {"a rectangle of negative width", world, GridPen(ink), {25, 5, -20, 20}, {}, false},
      {"a rectangle beyond finite device pixels", QTransform::fromScale(1000, 1000),
       GridPen(ink, 0.001), {-1e306, 0.005, 2e306, 0.02}, {}},
      {"a clip", world, GridPen(ink), {5, 5, 20, 20},
       [](QPainter& p) { p.setClipRect(QRect(0, 0, 10, 10)); }},
      {"no antialiasing", world, GridPen(ink), {5, 5, 20, 20},
       [](QPainter& p) { p.setRenderHint(QPainter::Antialiasing, false); }},
      {"an opacity", world, GridPen(ink), {5, 5, 20, 20}, [](QPainter& p) { p.setOpacity(0.5); }},
      {"another composition", world, GridPen(ink), {5, 5, 20, 20},
       [](QPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); }},
      {"a gradient", world, shaded, {5, 5, 20, 20}, {}},
      // Thin on the device, but 256 times its width overflows: Qt's own weight of it is not
      // a number the walk could take.
      {"a pen wider than 1E306", QTransform::fromScale(1e-306, 1e-306), GridPen(ink, 9e305),
       {5e306, 5e306, 20e306, 20e306}, {}},
  };
  for (const TCase& c : cases) {
    QImage image = background.copy();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setWorldTransform(c.World);
    // Runs after the hint and the transform are set, so that a case can override them, as the one
    // without antialiasing does.
    if (c.SetUp) c.SetUp(painter);
    EXPECT_FALSE(StrokeThinRect(painter, c.Rect, c.Pen)) << c.Name;
    if (c.PathToo) {
      QPainterPath path;
      path.moveTo(c.Rect.topLeft());
      path.cubicTo(c.Rect.topRight(), c.Rect.bottomLeft(), c.Rect.bottomRight());
      EXPECT_FALSE(StrokeThinPath(painter, path, c.Pen)) << c.Name << ", a path";
    }
    painter.end();
    // A refusal must come before the first pixel is written. After a half-finished outline, the
    // caller's fallback stroke would blend over it a second time.
    EXPECT_EQ(image, background) << c.Name;
  }
  QImage rgb(40, 40, QImage::Format_RGB32);
  rgb.fill(Qt::white);
  QPainter painter(&rgb);
  painter.setRenderHint(QPainter::Antialiasing);
  EXPECT_FALSE(StrokeThinRect(painter, QRectF(5, 5, 20, 20), GridPen(ink))) << "an RGB image";
  EXPECT_FALSE(StrokeThinPath(painter, QPainterPath(QPointF(5, 5)), GridPen(ink))) << "an RGB image";
}

// A path far beyond the device is left to Qt, the image untouched (QPainterPath itself
// drops points that are not finite); on an image of two device pixels a unit, a path is
// walked in its device pixels.
TEST(ThinOutlinesTest, PathsBeyondTheWalksRangeAreLeftAndPixelRatiosAreServed) {
  const QImage background = NoisyBackground(60, 50, true);
  const QColor ink(20, 30, 200);
  QPainterPath farRight(QPointF(5, 5));
  farRight.lineTo(2e6, 20);
  QPainterPath farAbove(QPointF(5, -3e6));
  farAbove.lineTo(20, 20);
  QPainterPath farControl(QPointF(5, 5));
  // Both ends lie inside the image and only a control point is far away, so looking at the end
  // points alone would not be enough to refuse it.
  farControl.cubicTo(QPointF(30, 5e6), QPointF(40, 10), QPointF(50, 45));
  const std::pair<const char*, QPainterPath> refused[] = {
      {"beyond a million pixels", farRight},
      {"far above", farAbove},
      {"a control point far off", farControl},
  };
  for (const auto& [name, path] : refused) {
    QImage image = background.copy();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    EXPECT_FALSE(StrokeThinPath(painter, path, GridPen(ink))) << name;
    painter.end();
    EXPECT_EQ(image, background) << name;
  }
  for (double zoom : {0.5, 0.25}) {
    QImage scaled = NoisyBackground(120, 100, false);
    scaled.setDevicePixelRatio(2);
    QPainterPath path;
    // Dividing the centre by the zoom keeps it at the same place on the image, while the radii
    // shrink with the zoom. At 0.5 the ellipse reaches 75.25 across and is cut by the edge at 60
    // units; at 0.25 it ends at 57.75 and fits whole.
    path.addEllipse(QPointF(40 / zoom, 30 / zoom), 70, 45);
    path.moveTo(-10, 7);
    path.lineTo(130 / zoom, 41 / zoom);
    QImage ours, qts;
    const QTransform world = QTransform::fromScale(zoom, zoom) * QTransform::fromTranslate(0.25, 0.5);
    ASSERT_TRUE(PaintBothWays(
        scaled, world, [&](QPainter& painter, QImage&) { return StrokeThinPath(painter, path, GridPen(ink)); },
        [&](QPainter& painter) { painter.strokePath(path, GridPen(ink)); }, ours, qts))
        << zoom;
    const TDifference d = Compare(ours, qts);
    EXPECT_EQ(d.Pixels, 0) << zoom << ": first at " << d.First.x() << ", " << d.First.y();
    // Guards against agreement by default, where neither way painted anything.
    EXPECT_NE(ours, scaled) << zoom;
  }
}

TEST(ThinOutlinesTest, AnImageWithAPixelRatioIsOutlinedInItsDevicePixels) {
  // Two device pixels to each unit: a zoom of 50 % there meets the device one to one, as
  // a zoom of 25 % meets it at half a pixel.
  for (double zoom : {0.5, 0.25}) {
    QImage background = NoisyBackground(120, 90, true);
    background.setDevicePixelRatio(2);
    QTransform world;
    // A quarter of a unit is half a device pixel here. At zoom 0.5 the cell edge at -7 becomes
    // -3.25 units, or -6.5 pixels, the centre of a pixel.
    world.translate(0.25, 0.25);
    world.scale(zoom, zoom);
    const std::vector<QRectF> cells = Cells(-7, 3, 37, 6, 5);
    const TOutlined outlined = Outline(background, world, GridPen(QColor(30, 30, 160)), cells);
    EXPECT_TRUE(outlined.Served) << zoom;
    const TDifference d = Compare(outlined.Ours, outlined.Qts);
    EXPECT_LE(d.Largest, 1) << zoom << ": first at " << d.First.x() << ", " << d.First.y();
    EXPECT_LE(d.Pixels, int(4 * cells.size())) << zoom;
    EXPECT_NE(outlined.Ours, background) << zoom;
  }
}

// Paths of lines of every slope and of curves, stroked thin: the pixels of Qt's cosmetic
// stroker, curves halved as it halves them, circles larger than the image, across its
// edges and far beyond them.
TEST(ThinOutlinesTest, PathsOfEverySlopeAndCurveLeaveQtsPixels) {
  // The fixed seed repeats the same trials on each run of a build. A trial's shape depends on all
  // the draws before it, so adding or removing a draw changes the later ones.
  QRandomGenerator random(61);
  int served = 0, differing = 0;
  for (int trial = 0; trial < 400; ++trial) {
    // Points fall in a box from -50 to 210 by -40 to 160, somewhat larger than the 200 by 150
    // image, so that shapes cross its edges.
    auto point = [&] { return QPointF(random.bounded(260.0) - 50, random.bounded(200.0) - 40); };
    QPainterPath path;
    switch (trial % 5) {
      case 0: {
        // Through a point of the image: the larger ones cross it nearly straight.
        const double r = 0.5 + random.bounded(trial % 2 ? 60.0 : 3000.0);
        const double a = random.bounded(2 * std::numbers::pi);
        // The centre is set back from the chosen point by the radius, which puts that point on the
        // circle: at angle 0 it is the rightmost one.
        path.addEllipse(point() - r * QPointF(std::cos(a), std::sin(a)), r, r);
        break;
      }
      case 1: {
        const QRectF box(point(), QSizeF(1 + random.bounded(300.0), 1 + random.bounded(300.0)));
        // This angle is drawn apart from the one arcTo starts at, so arcTo first adds a straight
        // line to the start of its arc. The sweep may run either way round.
        path.arcMoveTo(box, random.bounded(360.0));
        path.arcTo(box, random.bounded(360.0), random.bounded(720.0) - 360);
        break;
      }
      case 2:
        path.moveTo(point());
        for (int k = 0; k < 6; ++k) path.lineTo(point());
        if (trial % 3 == 0) path.closeSubpath();
        break;
      case 3:
        path.moveTo(point());
        path.cubicTo(point(), point(), point());
        path.lineTo(point());
        path.moveTo(point());
        path.cubicTo(point(), point(), point());
        break;
      default:
        // Nearly level and nearly upright lines whose ends are far off the image but, at a zoom of
        // at most 1, well within the million pixels at which a path is refused above.
        path.moveTo(-1e5, random.bounded(200.0));
        path.lineTo(1e5, random.bounded(200.0));
        path.moveTo(random.bounded(200.0), -3e4);
        path.lineTo(random.bounded(200.0), 3e4);
        break;
    }
    // Never above 1, which keeps the pen at most one device pixel wide and so within what is
    // accepted.
    const double zoom = trial % 7 == 0 ? 1.0 : 0.3 + random.bounded(0.7);
    const QTransform world = QTransform::fromScale(zoom, zoom) *
                             QTransform::fromTranslate(random.bounded(8.0) - 4, random.bounded(8.0) - 4);
    const QColor inks[] = {QColor(20, 30, 200), QColor(200, 40, 10, 150), QColor(255, 255, 255, 30)};
    // The shape goes by the trial modulo 5, the ink modulo 3 and the width modulo 4. These share
    // no factor, so every shape meets every ink at both widths within 60 trials.
    const QPen pen = GridPen(inks[trial % 3], trial % 4 ? 1 : 0.8);
    const QImage background = NoisyBackground(200, 150, trial % 2 == 0, quint32(trial));
    QImage ours, qts;
    ASSERT_TRUE(PaintBothWays(
        background, world, [&](QPainter& painter, QImage&) { return StrokeThinPath(painter, path, pen); },
        [&](QPainter& painter) { painter.strokePath(path, pen); }, ours, qts))
        << trial;
    ++served;
    // Qt may blend the two passes over a pixel where two lines meet in either order.
    const TDifference d = Compare(ours, qts);
    EXPECT_LE(d.Largest, 1) << trial << ": first at " << d.First.x() << ", " << d.First.y();
    differing += d.Pixels;
  }
  EXPECT_EQ(served, 400);
  // A bound over all trials together, one pixel in ten trials on average, so small differences
  // that each trial tolerates can't become the rule.
  EXPECT_LE(differing, 40);
}
