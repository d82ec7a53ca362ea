// Replayed cell outlines must be Qt's own strokes, pixel for pixel.
#include <QPainter>
#include <QPainterPath>
#include <random>

#include "RenderFixture.h"
#include "chart/render/RectStroke.h"
#include "tests/ChartScenes.h"

namespace {

// Replays from the first stroke of a position on.
struct TReplaySwitch {
  // These initialisers run before the constructor body, so SavedStrokes holds the value from
  // before it is set to 1. RectStrokeReplay is only saved here; the tests switch it themselves.
  bool Saved = RectStrokeReplay();
  int SavedStrokes = RectStrokesBeforeRecording();
  TReplaySwitch() { RectStrokesBeforeRecording() = 1; }
  // Both settings outlive a test, so they are put back when the scope ends, also after a failed
  // expectation.
  ~TReplaySwitch() {
    RectStrokeReplay() = Saved;
    RectStrokesBeforeRecording() = SavedStrokes;
  }
};

// First stays at -1,-1 as long as Pixels is 0.
struct TDifference {
  int Pixels = 0;
  QPoint First{-1, -1};
};

// Images of different sizes fail the test here and return a count of 0, so the caller's own check
// on Pixels adds nothing in that case. Rows are read as QRgb, so both images need a 32-bit format.
TDifference Compare(const QImage& a, const QImage& b) {
  TDifference d;
  EXPECT_EQ(a.size(), b.size());
  if (a.size() != b.size()) return d;
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    // The old count is 0 just at the first mismatch, so First is the leftmost difference in the
    // topmost row that has one.
    for (int x = 0; x < a.width(); ++x)
      if (p[x] != q[x] && d.Pixels++ == 0) d.First = QPoint(x, y);
  }
  return d;
}

// Valid premultiplied noise, so every blend sees levels of every kind.
QImage Noise(int width, int height, unsigned seed) {
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // The same seed gives the same image in every run, so a failure can be repeated.
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x)
      line[x] = qPremultiply(qRgba(int(random() % 256), int(random() % 256), int(random() % 256),
                                   int(random() % 256)));
  }
  return image;
}

struct TStrokeCase {
  double Scale;
  double Dx, Dy;
  QRectF Rect;
  QRgb Colour;
  double Width = 1;
  bool Clip = false;
  bool Replays = true;
  qreal PixelRatio = 1;
};

}  // namespace

// Every sub-pixel position, size and colour the replay may meet, and the cases it must
// leave to Qt (thicker than a pixel, cut by the image's border, clipped).
TEST(RectStrokeTest, ReplayPaintsWhatQtStrokes) {
  TReplaySwitch restore;
  const TStrokeCase cases[] = {
      {1, 0.5, 0.5, {20, 20, 60, 60}, 0xFF0000FF},
      {1, 0.5, 0.5, {20, 20, 61, 37}, 0x80FF0000},
      {0.25, 0.5, 0.5, {81, 83, 70, 70}, 0xFF0000FF},
      {0.25, -17.5, 3.5, {130, 131, 71, 69}, 0xC0208040},
      {0.5, 0.5, 0.5, {41, 40, 35, 35}, 0xFF000000},
      {0.35f, 12.5, -3.5, {97, 101, 70, 70}, 0xFFFFFFFF},
      {0.33f, 0.5, 0.5, {100, 100, 45, 45}, 0x40000000},
      {0.01f, 0.5, 0.5, {4000, 4000, 70, 70}, 0xFF0000FF},
      {0.25, 0.5, 0.5, {80, 80, 70, 70}, 0xFF0000FF, 0.5},
      {1, 0.5, 0.5, {20, 20, 1, 30}, 0xFF0000FF},
      {2, 0.5, 0.5, {20, 20, 30, 30}, 0xFF0000FF, 1, false, false},
      {1, 0.5, 0.5, {-20, 10, 60, 60}, 0xFF0000FF, 1, false, false},
      {1, 0.5, 0.5, {100, 100, 60, 60}, 0xFF0000FF, 1, false, false},
      {1, 0.5, 0.5, {20, 20, 60, 60}, 0xFF0000FF, 1, true, false},
      {0.5, 0.5, 0.5, {20, 20, 60, 60}, 0xFF0000FF, 1, false, false, 2},
  };
  unsigned seed = 1;
  for (const TStrokeCase& c : cases) {
    const QImage background = Noise(140, 120, seed++);
    // Image 0 takes the strokes with replay off and is the reference; image 1 takes those with
    // replay on. Both start from the same noise, so any difference comes from the strokes.
    QImage images[2] = {background, background};
    // At ratio 2 the scale of 0.5 makes the pen one device pixel wide, so that case is left to Qt
    // for its ratio and not for a thick line.
    for (QImage& image : images) image.setDevicePixelRatio(c.PixelRatio);
    for (int replay : {0, 1}) {
      RectStrokeReplay() = replay == 1;
      QPainter painter(&images[replay]);
      painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
      painter.setWorldTransform(QTransform(float(c.Scale), 0, 0, float(c.Scale), c.Dx, c.Dy));
      // The clip ends at 50 while the outline runs from 20 to 80, so it cuts through the stroke.
      if (c.Clip) painter.setClipRect(QRectF(10, 10, 40, 40));
      const QPen pen(QBrush(QColor::fromRgba(c.Colour)), c.Width, Qt::SolidLine, Qt::FlatCap,
                     Qt::RoundJoin);
      // Twice, so the second stroke replays what the first recorded.
      for (int i = 0; i < 2; ++i)
        EXPECT_EQ(StrokeRect(painter, pen, c.Rect), replay == 1 && c.Replays)
            << "scale " << c.Scale << " rect " << c.Rect.x() << "," << c.Rect.y();
    }
    const TDifference d = Compare(images[1], images[0]);
    EXPECT_EQ(d.Pixels, 0) << "scale " << c.Scale << " rect " << c.Rect.x() << ","
                           << c.Rect.y() << " first at " << d.First.x() << "," << d.First.y();
    // Two untouched images would compare equal too, so this proves that something was painted,
    // also in the cases where StrokeRect returns false.
    EXPECT_NE(images[1], background) << "scale " << c.Scale << " rect " << c.Rect.x();
  }
}

namespace {

class RectStrokeFrameTest : public ChartRenderFixture {
 protected:
  // Rings, aspects, figures and vectors share the frame with the cells, so the comparison also
  // covers what is drawn around the outlines.
  void SetUp() override {
    ChartRenderFixture::SetUp();
    chart.FShowNumbers = true;
    chart.FShowHighlight = true;
    chart.FDataType = asPrice;
    chart.FPriceValue = 100;
    chart.FPriceIncrement = 0.25L;
    ShowEveryRing(chart);
    ShowBothSnapshotsWithEveryAspect(chart);
    ShowEveryFigureAndVector(chart);
  }
};

}  // namespace

// The square layouts, whose cells are outlined by StrokeRect, at every zoom that changes
// the outlines' sub-pixel positions or their width, scrolled by odd amounts.
TEST_F(RectStrokeFrameTest, FramesAreUnchangedByReplay) {
  TReplaySwitch restore;
  struct TScene {
    uint8_t Zoom;
    int ScrollX, ScrollY;
  };
  const TScene scenes[] = {{100, 0, 0}, {50, 37, -91}, {25, -613, 277}, {200, 301, -157},
                           {33, 11, 0}};
  for (TView view : {asSquareOf4, asSquareOf9, asPermanentSquare}) {
    for (const TScene& scene : scenes) {
      Layout(view, 30, scene.Zoom);
      // Indices 0, 7, 14 and 21 get marks 1, 4, 3 and 2, and then the cycle repeats.
      for (size_t i = 0; i < chart.FCells.size(); i += 7) chart.FCells[i].Mark = uint8_t(1 + i % 4);
      // Runs once for both frames, so they are drawn from the same chart state and differ only in
      // the replay setting.
      chart.RecalculateCosmograms();
      QImage frames[2];
      for (int replay : {0, 1}) {
        RectStrokeReplay() = replay == 1;
        frames[replay] = chart.RenderImage(W, H, scene.ScrollX, scene.ScrollY, scene.Zoom, true,
                                           true, false, false);
      }
      // The zoom is cast for the message because a uint8_t would be streamed as a character.
      const TDifference d = Compare(frames[1], frames[0]);
      EXPECT_EQ(d.Pixels, 0) << "view " << int(view) << " zoom " << int(scene.Zoom) << " scroll "
                             << scene.ScrollX << "," << scene.ScrollY << " first at "
                             << d.First.x() << "," << d.First.y();
    }
  }
}
