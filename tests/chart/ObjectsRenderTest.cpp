#include <QImage>
#include <QPainterPath>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "tests/BandSwitches.h"
#include "tests/OutlineCaching.h"

#include "ScriptLines.h"
#include "chart/ChartHelpers.h"
#include "chart/GannChart.h"
#include "chart/render/Draw.h"
#include "chart/render/DrawObjects.h"
#include "chart/render/RenderContext.h"

namespace {

const QRgb kWhite = qRgb(255, 255, 255);

bool NearColor(QRgb a, QRgb b, int tolerance = 3) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

std::string Hex(QRgb c) { return QString::number(c, 16).toStdString(); }

// A chart that shows nothing but the drawings, on a 600 x 600 image: the world point
// (x, y) is the chart unit (300 - x, 300 - y).
class DrawingsRender : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.FShowLayout = false;
    chart.FShowProtractor = false;
    chart.FShowChronometer = false;
    chart.FShowTriangle = false;
    chart.FShowSquare = false;
  }
  static TPoint Units(int x, int y, int w = 600, int h = 600) { return TPoint{w / 2 - x, h / 2 - y}; }
  template <typename T, typename... Args>
  T& Add(Args&&... args) {
    chart.FDrawings.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return static_cast<T&>(*chart.FDrawings.back());
  }
  QImage Render(int zoom = 100, int w = 600, int h = 600, int scrollX = 0, int scrollY = 0) {
    chart.resize(w, h);
    chart.LayoutCells(w, h, uint8_t(zoom), false);
    return chart.RenderImage(w, h, scrollX, scrollY, uint8_t(zoom), false, false, false, false);
  }
  // A handle at p: its inside is filled with fill, its 1 px outline is dark.
  static bool HasHandle(const QImage& image, QPoint p, QRgb fill) {
    return NearColor(image.pixel(p), fill) && qGray(image.pixel(p.x() - 3, p.y())) < 200 &&
           qGray(image.pixel(p.x() + 3, p.y())) < 200;
  }
  TGannChart chart;
};

// ---- Callout geometry ------------------------------------------------------------------

TEST(LabelCallout, BoxAndPointerAroundTheAnchor) {
  TGannChart chart;
  TRenderContext context(chart);
  QPainterPath path;
  struct Case {
    int width, height, scale;
    TPoint from;
    double left, right, top, bottom;
    QPointF tip, anchor;
  };
  // Text 57.4 px wide: rounded 57 is odd, so the box takes 58.4.
  for (const Case& c : {Case{600, 400, 100, {0, 0}, 266.8, 333.2, 208, 230, {300, 198}, {300, 200}},
                        Case{800, 600, 200, {100, 100}, 133.6, 266.4, 116, 160, {200, 96}, {200, 100}}}) {
    context.Width = c.width;
    context.Height = c.height;
    BuildLabelCallout(context, path, c.from, 57.4, c.scale);
    EXPECT_NEAR(context.X1, c.anchor.x(), 1e-9);
    EXPECT_NEAR(context.Y1, c.anchor.y(), 1e-9);
    ASSERT_EQ(path.elementCount(), 8);  // seven corners and the close
    const QRectF bounds = path.boundingRect();
    EXPECT_NEAR(bounds.left(), c.left, 1e-9) << c.scale;
    EXPECT_NEAR(bounds.right(), c.right, 1e-9) << c.scale;
    EXPECT_NEAR(bounds.top(), c.tip.y(), 1e-9) << c.scale;
    EXPECT_NEAR(bounds.bottom(), c.bottom, 1e-9) << c.scale;
    EXPECT_NEAR(path.elementAt(0).y, c.top, 1e-9);
    EXPECT_NEAR(path.elementAt(2).x, c.tip.x(), 1e-9);
    EXPECT_NEAR(path.elementAt(2).y, c.tip.y(), 1e-9);
  }
  // An even width is kept.
  context.Width = 600;
  context.Height = 400;
  BuildLabelCallout(context, path, {0, 0}, 60.2, 100);
  EXPECT_NEAR(path.boundingRect().width(), 68.2, 1e-9);
}

TEST_F(DrawingsRender, LabelHitPathFollowsTheZoom) {
  TLabelObject& label = Add<TLabelObject>(QStringLiteral("Breakout"), TPoint{100, 100}, false);
  EXPECT_TRUE(label.Path.isEmpty());  // until the first paint
  const double text = MeasureLabelText(label.Text);
  ASSERT_GT(text, 20);
  double w = text + (int64_t(std::nearbyint(text)) % 2 != 0 ? 1 : 0);

  Render(100, 800, 600);
  QRectF b = label.Path.boundingRect();
  // Anchor at (300, 200): tip 2 above it, box 8 below it, 22 high.
  EXPECT_NEAR(b.top(), 198, 1e-4);
  EXPECT_NEAR(b.bottom(), 230, 1e-4);
  EXPECT_NEAR(b.center().x(), 300, 1e-4);
  EXPECT_NEAR(b.width(), w + 8, 1e-4);

  // At zoom 200 the path is in zoomed client pixels about the image centre: anchor
  // (200, 100), twice as large; the scroll offsets do not move it.
  Render(200, 800, 600, 35, -20);
  b = label.Path.boundingRect();
  EXPECT_NEAR(b.top(), 96, 1e-4);
  EXPECT_NEAR(b.bottom(), 160, 1e-4);
  EXPECT_NEAR(b.center().x(), 200, 1e-4);
  EXPECT_NEAR(b.width(), 2 * (w + 8), 1e-4);
  EXPECT_TRUE(label.Path.contains(QPointF(200, 130)));
  EXPECT_FALSE(label.Path.contains(QPointF(200, 90)));
}

// ---- Pixels -----------------------------------------------------------------------------

TEST_F(DrawingsRender, SelectedSquareAndTriangleShowTheirHandles) {
  // Square: corner (400, 350), centre (450, 400); the further corners (400, 450),
  // (500, 450), (500, 350).
  TRectangleObject& square = Add<TRectangleObject>(Units(400, 350), Units(450, 400), true, true);
  // Triangle: vertex (150, 150) about centre (150, 200): V(120) and V(240) below it.
  Add<TTriangleObject>(Units(150, 150), Units(150, 200), true, true);
  const QRgb marker = QRgb(chart.FMarkerColor) | 0xFF000000;
  QImage image = Render();
  EXPECT_TRUE(HasHandle(image, {400, 350}, kWhite));
  EXPECT_TRUE(HasHandle(image, {450, 400}, kWhite));
  for (const QPoint corner : {QPoint(400, 450), QPoint(500, 450), QPoint(500, 350)})
    EXPECT_TRUE(HasHandle(image, corner, marker)) << corner.x() << "," << corner.y();

  const double s = std::sqrt(3.0) / 2 * 50;
  const QPoint v1(int(std::nearbyint(150 - s)), 225);
  const QPoint v2(int(std::nearbyint(150 + s)), 225);
  EXPECT_TRUE(HasHandle(image, {150, 150}, kWhite));
  EXPECT_TRUE(HasHandle(image, {150, 200}, kWhite));
  EXPECT_TRUE(HasHandle(image, v1, marker));
  EXPECT_TRUE(HasHandle(image, v2, marker));

  // The square's sides run between its corners.
  EXPECT_LT(qGray(image.pixel(450, 450)), 200);
  EXPECT_LT(qGray(image.pixel(500, 400)), 200);

  square.Selected = false;
  image = Render();
  EXPECT_FALSE(HasHandle(image, {500, 450}, marker));
  EXPECT_FALSE(HasHandle(image, {450, 400}, kWhite));
}

TEST_F(DrawingsRender, EllipseHandlesSitOnTheBoxEdges) {
  Add<TEllipseObject>(Units(200, 200), Units(300, 260), true, true);
  const QImage image = Render();
  for (const QPoint mid : {QPoint(250, 200), QPoint(250, 260), QPoint(200, 230), QPoint(300, 230)})
    EXPECT_TRUE(HasHandle(image, mid, kWhite)) << mid.x() << "," << mid.y();
  // Nothing at the two corners the ellipse was given by.
  EXPECT_EQ(image.pixel(200, 200), kWhite);
  EXPECT_EQ(image.pixel(300, 260), kWhite);
}

TEST_F(DrawingsRender, EllipseDrawnFromEitherCorner) {
  TEllipseObject& ellipse = Add<TEllipseObject>(Units(200, 200), Units(320, 260), false, true);
  const QImage forward = Render();
  EXPECT_LT(qGray(forward.pixel(260, 200)), 220);
  EXPECT_LT(qGray(forward.pixel(320, 230)), 220);
  // The second point above and left of the first spans the same box.
  std::swap(ellipse.From, ellipse.To);
  EXPECT_EQ(Render(), forward);
  // Only one axis reversed.
  ellipse.From = Units(320, 200);
  ellipse.To = Units(200, 260);
  EXPECT_EQ(Render(), forward);
}

TEST_F(DrawingsRender, LaterDrawingsCoverEarlierOnes) {
  // The label at (300, 300) has its box from y 308 to 330; the line crosses it at y 312.
  const double text = MeasureLabelText(QStringLiteral("Target"));
  // The pixel that holds a point 2 px left of the text, clear of the box's 3 px outline.
  const int insideBox = int(std::floor(300 - text / 2 - 2 + 0.5));
  Add<TLineObject>(Units(150, 312), Units(450, 312), false, true);
  Add<TLabelObject>(QStringLiteral("Target"), Units(300, 300), false);
  QImage image = Render();
  EXPECT_EQ(image.pixel(insideBox, 312), kWhite);  // the opaque box hides the line
  EXPECT_LT(qGray(image.pixel(200, 312)), 200);    // outside the box the line shows

  std::swap(chart.FDrawings[0], chart.FDrawings[1]);
  image = Render();
  EXPECT_LT(qGray(image.pixel(insideBox, 312)), 200);
}

TEST_F(DrawingsRender, LabelTextIsDrawnInsideItsBox) {
  Add<TLabelObject>(QStringLiteral("High"), Units(300, 300), true);
  const QImage image = Render();
  int dark = 0;
  for (int y = 310; y < 329; ++y)
    for (int x = 285; x < 315; ++x) dark += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(dark, 20);
  EXPECT_TRUE(HasHandle(image, {300, 300}, kWhite));
}

TEST_F(DrawingsRender, ContrastColoursOnABlackBackground) {
  chart.FBackgroundColor = 0xFF000000;
  Add<TLineObject>(Units(100, 100), Units(500, 100), true, true);
  Add<TArrowObject>(Units(100, 200), Units(500, 200), false, true);
  Add<TLabelObject>(QStringLiteral("Low"), Units(300, 400), false);
  const QImage image = Render();
  // White at alpha 150 over black.
  EXPECT_TRUE(NearColor(image.pixel(300, 100), qRgb(150, 150, 150))) << Hex(image.pixel(300, 100));
  EXPECT_TRUE(NearColor(image.pixel(300, 200), qRgb(150, 150, 150)));
  // The handle is filled with the background and outlined in white.
  EXPECT_EQ(image.pixel(100, 100), qRgb(0, 0, 0));
  EXPECT_GT(qGray(image.pixel(97, 100)), 60);
  // The label's text is white on its black box.
  int light = 0;
  for (int y = 410; y < 429; ++y)
    for (int x = 288; x < 312; ++x) light += qGray(image.pixel(x, y)) > 128;
  EXPECT_GT(light, 15);
}

TEST_F(DrawingsRender, ArrowHeadsSitOnTheirEnds) {
  Add<TArrowObject>(Units(100, 100), Units(400, 100), false, true);
  Add<TDoubleArrowObject>(Units(100, 300), Units(400, 300), false, true);
  const QImage image = Render();
  // Open 7 x 7 heads on a 3 px pen: the barbs reach 10.5 px to each side, 21 px back.
  auto barb = [&](int x, int y) { return qGray(image.pixel(x, y)) < 220; };
  EXPECT_TRUE(barb(390, 95));
  EXPECT_TRUE(barb(390, 105));
  EXPECT_FALSE(barb(110, 95));  // a single arrow has no head at its start
  EXPECT_TRUE(barb(390, 295));
  EXPECT_TRUE(barb(110, 295));
  EXPECT_TRUE(barb(110, 305));
}

// Points near the 32-bit limits lie far off-screen: an arrow from (INT_MIN, 0) to the
// centre runs from the centre to the right edge, not wrapped round to the left.
TEST_F(DrawingsRender, PointsAtTheIntegerLimitsLieFarOffScreen) {
  Add<TArrowObject>(TPoint{INT_MIN, 0}, Units(300, 300), true, true);
  QImage image = Render();
  EXPECT_LT(qGray(image.pixel(450, 300)), 200);
  EXPECT_LT(qGray(image.pixel(595, 300)), 200);
  EXPECT_EQ(image.pixel(150, 300), kWhite);

  // Every kind, selected, from corner to corner of the 32-bit plane.
  chart.FDrawings.clear();
  Add<TLineObject>(TPoint{INT_MAX, INT_MAX}, TPoint{INT_MIN, INT_MIN}, true, true);
  Add<TDoubleArrowObject>(TPoint{INT_MIN, INT_MAX}, TPoint{INT_MAX, INT_MIN}, true, true);
  Add<TTriangleObject>(TPoint{INT_MIN, INT_MIN}, TPoint{INT_MAX, INT_MAX}, true, true);
  Add<TRectangleObject>(TPoint{INT_MAX, 0}, TPoint{INT_MIN, 0}, true, true);
  Add<TEllipseObject>(TPoint{INT_MIN, INT_MIN}, TPoint{INT_MAX, INT_MAX}, true, true);
  Add<TLabelObject>(QStringLiteral("far"), TPoint{INT_MIN, INT_MAX}, true);
  for (const int zoom : {50, 100, 150}) {
    image = Render(zoom);
    EXPECT_FALSE(image.isNull()) << zoom;
  }
}

// A label of 10,000 characters, in one line or in hundreds, in any script, is laid out and
// measured by the first frame that shows it, each line once, not again by the bands of
// every frame after it, scrolled or zoomed.
TEST_F(DrawingsRender, ALongLabelIsLaidOutOnce) {
  const auto note = [](const QString& unit, int characters, int lines) {
    QStringList parts;
    for (int line = 0, counter = 0; line < lines; ++line) {
      QString part;
      while (part.size() < characters / lines) part += unit.arg(counter++);
      parts.append(part.left(characters / lines));
    }
    return parts.join(QStringLiteral("\r\n"));
  };
  for (const QString& text :
       {note(QStringLiteral("Moon %1 square "), 10000, 1), note(QStringLiteral("Moon %1 square "), 10000, 400),
        note(QStringLiteral("\u0645\u0631\u062D\u0628\u0627 %1 \u0628\u0627\u0644\u0639\u0627\u0644\u0645 "), 10000, 1),
        note(QStringLiteral("\u0645\u0631\u062D\u0628\u0627 %1 "), 10000, 400),
        note(QStringLiteral("\u2600%1\u2B50 "), 10000, 1)}) {
    const TOutlineCaching on(true);
    const std::string what = text.left(10).toStdString() + " in " + std::to_string(TextLines(text).size());
    chart.FDrawings.clear();
    Add<TLabelObject>(text, Units(300, 300), false);
    TBandSwitches switches;
    BandSettings().Threads = 0;
    const quint64 start = TextOutlineLayouts();
    const quint64 measures = TextMeasures();
    const QImage first = Render();
    EXPECT_GE(TextOutlineLayouts() - start, 1u) << what;
    EXPECT_EQ(TextOutlineLayouts() - start, quint64(TextLines(text).size())) << what;
    const quint64 laidOut = TextOutlineLayouts();
    for (const int scroll : {0, 3, 6, 0}) {
      const QImage later = Render(100, 600, 600, scroll, -scroll);
      EXPECT_EQ(TextOutlineLayouts(), laidOut) << what << ", scrolled " << scroll;
      if (scroll == 0) {
        EXPECT_EQ(later, first) << what;
      }
    }
    for (const int zoom : {50, 150}) {
      Render(zoom);
      EXPECT_EQ(TextOutlineLayouts(), laidOut) << what << ", zoom " << zoom;
    }
    EXPECT_EQ(TextMeasures() - measures, 1u) << what;
  }
}

// A label in any script paints, in bands on the pool's threads and in one band on the
// calling thread, the same frame; one in a script no face here holds draws its boxes.
TEST_F(DrawingsRender, LabelsOfEveryScriptPaint) {
  int row = 0;
  for (const char* spelled : kScriptLines) {
    Add<TLabelObject>(Utf16Line(spelled), Units(40 + 130 * (row % 4), 20 + 24 * (row / 4)), false);
    ++row;
  }
  TBandSwitches switches;
  BandSettings().Threads = 0;
  const QImage pooled = Render();
  BandSettings().Threads = 1;
  BandSettings().WholeFrames = true;
  const QImage single = Render();
  EXPECT_EQ(pooled, single);
  chart.FDrawings.clear();
  Add<TLabelObject>(Utf16Line("Moon %0915"), Units(300, 300), false);
  const QImage image = Render();
  int dark = 0;
  for (int y = 308; y < 331; ++y)
    for (int x = 260; x < 340; ++x) dark += qGray(image.pixel(x, y)) < 128;
  EXPECT_GT(dark, 40);
}

}  // namespace
