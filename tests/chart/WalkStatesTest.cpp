// The hand-written paths (thin rectangles, thin paths, wide outlines, walked fills, a long
// text's fill in pieces) share one test of the painter and of the brush and one transform:
// in every painter state, with every ink, each either leaves the pixels of Qt's own drawing
// of the same thing or refuses, all alike: the walks with the image untouched, the text
// by handing its fill to Qt.
#include <gtest/gtest.h>

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "ImageDifference.h"
#include "chart/render/SectorFills.h"
#include "chart/render/TextOutlines.h"
#include "chart/render/ThinOutlines.h"
#include "chart/render/Walks.h"
#include "chart/render/WideOutlines.h"

namespace {

constexpr int kW = 160, kH = 120;

// What a walk draws with: the colour or gradient of its pen or brush.
struct TInk {
  const char* Name;
  bool Walked;  // a walk takes it
  QBrush Brush;
};

// One walk and Qt's own drawing of the same thing, with brush, in a painter's world
// coordinates where box covers the device and a unit is scale device pixels.
struct TWalk {
  const char* Name;
  int Tolerance;   // a level of a pixel where two lines cross: Qt's span threads may swap
  int Crossings;   // the blends there
  std::function<bool(QPainter&, QImage&, const QRectF& box, double scale, const QBrush&)> Ours;
  std::function<void(QPainter&, const QRectF& box, double scale, const QBrush&)> Qts;
  bool QtsWhenRefused = false;  // where it does not walk, it hands the drawing to Qt
};

QPen Pen(double width, const QBrush& brush) {
  return QPen(brush, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
}
// Cells of a square layout across the device, some over its edges.
std::vector<QRectF> Grid(const QRectF& box) {
  std::vector<QRectF> cells;
  const double size = box.width() / 4.3;
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < 6; ++column)
      cells.emplace_back(box.left() - 0.3 * size + column * size,
                         box.top() - 0.4 * size + row * size, size, size);
  return cells;
}

// Lines of several slopes and curves, some across the device's edges.
QPainterPath Strokes(const QRectF& box) {
  const auto at = [&](double x, double y) {
    return QPointF(box.left() + x * box.width(), box.top() + y * box.height());
  };
  QPainterPath path;
  path.addEllipse(at(0.45, 0.5), 0.3 * box.width(), 0.35 * box.height());
  path.moveTo(at(-0.2, 0.1));
  path.lineTo(at(1.3, 0.8));
  path.lineTo(at(0.6, 0.05));
  path.moveTo(at(0.1, 0.9));
  path.cubicTo(at(0.5, -0.3), at(0.8, 1.4), at(0.95, 0.2));
  return path;
}

// A closed ring of sides and a sector, as the polygon and circle layouts draw and fill.
QPainterPath Shapes(const QRectF& box) {
  const QPointF centre(box.left() + 0.4 * box.width(), box.top() + 0.55 * box.height());
  const double r = 0.42 * box.height();
  QPainterPath path;
  for (int k = 0; k < 6; ++k) {
    const double a = 0.3 + 2 * std::numbers::pi * k / 6;
    const QPointF p = centre + r * QPointF(std::cos(a), std::sin(a));
    if (k == 0) path.moveTo(p);
    else path.lineTo(p);
  }
  path.closeSubpath();
  const QRectF outer(centre.x() + 0.1 * box.width(), centre.y() - 1.2 * r, 2 * r, 2 * r);
  path.arcMoveTo(outer, 150);
  path.arcTo(outer, 150, 80);
  path.arcTo(outer.adjusted(r / 2, r / 2, -r / 2, -r / 2), 230, -80);
  path.closeSubpath();
  return path;
}

// A note of 2,170 characters in 70 lines across the device, some of it beyond its edges.
const QString& Note() {
  static const QString note = [] {
    QStringList lines;
    for (int line = 0; line < 70; ++line)
      lines.append(QStringLiteral("Moon %1 square gly lq ").arg(line).repeated(2).left(30));
    return lines.join(QStringLiteral("\r\n"));
  }();
  return note;
}

const std::vector<TWalk>& Walks() {
  static const std::vector<TWalk> walks = {
      {"thin rectangles", 1, 4 * 30,
       [](QPainter& p, QImage&, const QRectF& box, double scale, const QBrush& brush) {
         bool all = true;
         for (const QRectF& cell : Grid(box)) all &= StrokeThinRect(p, cell, Pen(0.9 / scale, brush));
         return all;
       },
       [](QPainter& p, const QRectF& box, double scale, const QBrush& brush) {
         for (const QRectF& cell : Grid(box)) {
           QPainterPath path;
           path.addRect(cell);
           p.strokePath(path, Pen(0.9 / scale, brush));
         }
       }},
      {"thin path", 1, 12,
       [](QPainter& p, QImage&, const QRectF& box, double scale, const QBrush& brush) {
         return StrokeThinPath(p, Strokes(box), Pen(1 / scale, brush));
       },
       [](QPainter& p, const QRectF& box, double scale, const QBrush& brush) {
         p.strokePath(Strokes(box), Pen(1 / scale, brush));
       }},
      {"wide outline", 0, 0,
       [](QPainter& p, QImage& image, const QRectF& box, double scale, const QBrush& brush) {
         return StrokeWideOutline(p, image, Shapes(box), Pen(2.5 / scale, brush));
       },
       [](QPainter& p, const QRectF& box, double scale, const QBrush& brush) {
         p.strokePath(Shapes(box), Pen(2.5 / scale, brush));
       }},
      {"walked fill", 0, 0,
       [](QPainter& p, QImage& image, const QRectF& box, double, const QBrush& brush) {
         return FillWalkedPath(p, image, Shapes(box), brush);
       },
       [](QPainter& p, const QRectF& box, double, const QBrush& brush) { p.fillPath(Shapes(box), brush); }},
      // A long text at 12 device pixels an em, filled in pieces where it walks; in one fill of
      // Qt's otherwise.
      {"text in pieces", 0, 0,
       [](QPainter& p, QImage&, const QRectF& box, double scale, const QBrush& brush) {
         const quint64 before = PiecewiseTextFills();
         FillCentredText(p, brush, Note(), QStringLiteral("Tahoma"), 12 / scale, false,
                         box.center() + QPointF(0, 0.3 * box.height()), box.adjusted(-2, -2, 2, 2));
         return PiecewiseTextFills() > before;
       },
       [](QPainter& p, const QRectF& box, double scale, const QBrush& brush) {
         QPainterPath text;
         text.setFillRule(Qt::OddEvenFill);
         AddCentredText(text, Note(), QStringLiteral("Tahoma"), 12 / scale, false,
                        box.center() + QPointF(0, 0.3 * box.height()));
         p.fillPath(text, brush);
       },
       true},
  };
  return walks;
}

// The inks each walk is tried with: a colour, a colour of 16 bits a channel that rounds to
// the same 8 bits but that Qt blends otherwise, one whose alpha rounds to 255 but is not
// opaque, and a gradient, which no walk takes.
const std::vector<TInk>& Inks() {
  static const std::vector<TInk> inks = [] {
    QLinearGradient gradient(0, 0, 60, 40);
    gradient.setColorAt(0, QColor(200, 40, 10, 150));
    gradient.setColorAt(1, QColor(20, 90, 220, 250));
    return std::vector<TInk>{{"a colour", true, QColor(200, 40, 10, 150)},
                             {"its 16-bit twin", true, QColor::fromRgba64(51280, 10160, 2450, 38430)},
                             {"a 16-bit colour all but opaque", true, QColor::fromRgba64(51280, 10160, 2450, 65500)},
                             {"a gradient", false, QBrush(gradient)}};
  }();
  return inks;
}

}  // namespace

TEST(WalkStateTest, EveryWalkLeavesQtsPixelsInEveryStateItTakes) {
  // The twin keeps its point: the same 8 bits, another ink.
  const auto fill = [](const QColor& colour) {
    QImage pixel(1, 1, QImage::Format_ARGB32_Premultiplied);
    pixel.fill(0);
    QPainter(&pixel).fillRect(QRect(0, 0, 1, 1), colour);
    return pixel.pixel(0, 0);
  };
  ASSERT_EQ(Inks()[1].Brush.color().rgba(), Inks()[0].Brush.color().rgba());
  ASSERT_NE(fill(Inks()[1].Brush.color()), fill(Inks()[0].Brush.color()));
  ASSERT_EQ(Inks()[2].Brush.color().alpha(), 255);
  ASSERT_NE(fill(Inks()[2].Brush.color()), Inks()[2].Brush.color().rgba());
  for (const TPainterState& state : PainterStates(kW, kH)) {
    for (bool opaque : {true, false}) {
      const QImage background = NoisyBackground(kW, kH, opaque, quint32(opaque) + 3);
      const QImage untouched = StateDevice(state, background);
      for (const TInk& ink : Inks()) {
        for (const TWalk& walk : Walks()) {
          const std::string where = std::string(state.Name) + ", " + walk.Name + ", " + ink.Name +
                                    (opaque ? ", opaque" : ", translucent");
          // Qt's own painter tells where the device lies in world coordinates, and how large
          // a device pixel is there.
          QRectF box;
          double scale = 1;
          QImage qts;
          PaintInState(state, background, [&](QPainter& painter, QImage& image) {
            const QTransform device = painter.deviceTransform();
            box = device.inverted().mapRect(QRectF(0, 0, image.width(), image.height()));
            scale = std::sqrt(std::abs(device.determinant()));
            walk.Qts(painter, box, scale, ink.Brush);
            return true;
          }, qts);
          QImage ours;
          qsizetype stride = 0;
          const bool walked = PaintInState(state, background, [&](QPainter& painter, QImage& image) {
            stride = image.bytesPerLine();
            return walk.Ours(painter, image, box, scale, ink.Brush);
          }, ours);
          if (state.OwnStride) {
            EXPECT_GT(stride, kW * 4) << where;
          }
          EXPECT_EQ(walked, state.Walked && ink.Walked) << where;
          if (!walked) {
            if (walk.QtsWhenRefused) {
              EXPECT_EQ(ours, qts) << "refused, yet not Qt's: " << where;
            } else {
              EXPECT_EQ(ours, untouched) << "refused yet drawn: " << where;
            }
            continue;
          }
          EXPECT_NE(ours, untouched) << where;
          const TDifference d = Compare(ours, qts);
          EXPECT_LE(d.Largest, walk.Tolerance) << where << ": " << d.Pixels << " pixels, first at "
                                               << d.First.x() << "," << d.First.y();
          EXPECT_LE(d.Pixels, walk.Crossings) << where;
        }
      }
    }
  }
}

// The stroker truncates its ends to 1/64 of a pixel, the rasteriser rounds its edges' ends
// there with halves away from nought: they part at halves and below nought.
TEST(WalkStateTest, FixedPointConversionsRoundAsTheirNamesSay) {
  struct TCase {
    double Sixtyfourths;
    int Truncated;
    int64_t RoundedHalfAway;
  };
  const TCase cases[] = {
      {0, 0, 0},        {0.5, 0, 1},      {-0.5, 0, -1},    {0.49, 0, 0},
      {2.5, 2, 3},      {-2.5, -2, -3},   {3.99, 3, 4},     {-3.99, -3, -4},
      {-0.01, 0, 0},    {6448.5, 6448, 6449}, {-6448.75, -6448, -6449},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(FixedTruncated(c.Sixtyfourths / 64), c.Truncated) << c.Sixtyfourths;
    EXPECT_EQ(FixedRoundedHalfAway(c.Sixtyfourths / 64), c.RoundedHalfAway) << c.Sixtyfourths;
  }
}
