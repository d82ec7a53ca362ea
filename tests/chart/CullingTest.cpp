// A paint skips what cannot reach its image: it must give the same pixels and write the
// same hit-test positions as a paint that draws everything.
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "LoadedChartFixture.h"
#include "chart/render/Culling.h"
#include "chart/render/Cells.h"
#include "chart/render/Draw.h"
#include "chart/render/Painters.h"
#include "chart/render/RingGeometry.h"
#include "tests/ChartScenes.h"
#include "tests/OutlineCaching.h"

namespace {

// Copies the shared switches when created and puts them back when destroyed, so they are restored
// even if a failed ASSERT leaves the test early.
struct TSwitches {
  TRenderCulling Saved = RenderCulling();
  ~TSwitches() { RenderCulling() = Saved; }
};

class CullingTest : public LoadedChartFixture {
 protected:
  // The switches are set for the whole process and stay set after the call; the fixture's
  // switches_ member undoes them when the test ends.
  QImage Render(const TRenderCulling& switches, int scrollX, int scrollY, uint8_t zoom) {
    RenderCulling() = switches;
    return chart.RenderImage(W, H, scrollX, scrollY, zoom, true, true, false, false);
  }

  TSwitches switches_;
};

}  // namespace

TEST_F(CullingTest, SkippingAndOwnBlendingLeaveEveryPixelAndPosition) {
  // The two sets differ in the first and third switch and share the second, so a differing pixel
  // comes from the skipping and not from the blending.
  const TRenderCulling all{true, true, true};
  const TRenderCulling nothingSkipped{false, true, false};
  for (const TLayoutCase& layout : kLayouts) {
    for (const TScene& scene : kScenes) {
      chart.FHighlightFill = layout.Fill;
      Prepare(layout.View, layout.Size, scene.Zoom);
      const QImage culled = Render(all, scene.ScrollX, scene.ScrollY, scene.Zoom);
      // The hit-test positions live in the chart and the next render writes them again, so they
      // have to be copied out before it runs.
      const std::vector<double> culledPositions = WrittenBack();
      const QImage full = Render(nothingSkipped, scene.ScrollX, scene.ScrollY, scene.Zoom);
      const TDifference d = Compare(culled, full);
      EXPECT_EQ(d.Pixels, 0) << "view " << int(layout.View) << " zoom " << int(scene.Zoom)
                             << " scroll " << scene.ScrollX << "," << scene.ScrollY
                             << ": first at " << d.First.x() << "," << d.First.y()
                             << ", largest " << d.Largest;
      EXPECT_EQ(culledPositions, WrittenBack()) << "view " << int(layout.View);
      EXPECT_TRUE(TranslucentScratchClean());
    }
  }
}

// Cutting long lines and polygons to the area round the image moves their ends, so the
// rasteriser rounds their edges afresh: a few levels of antialiasing, nothing more.
TEST_F(CullingTest, CuttingLongShapesOnlyNudgesTheirAntialiasing) {
  for (const TLayoutCase& layout : {kLayouts[0], kLayouts[3], kLayouts[4]}) {
    for (const TScene& scene : kScenes) {
      Prepare(layout.View, layout.Size, scene.Zoom);
      const QImage cut = Render({true, true, true}, scene.ScrollX, scene.ScrollY, scene.Zoom);
      const QImage whole = Render({false, false, false}, scene.ScrollX, scene.ScrollY, scene.Zoom);
      const TDifference d = Compare(cut, whole);
      // The number of differing pixels is not limited here, only the size of a difference: moved
      // ends may touch many edge pixels, but a missing or shifted piece would differ by far more
      // than 4.
      EXPECT_LE(d.Largest, 4) << "view " << int(layout.View) << " zoom " << int(scene.Zoom)
                              << " first at " << d.First.x() << "," << d.First.y();
    }
  }
}

TEST_F(CullingTest, RendersThatMissTheChartDrawOnlyThePanels) {
  Prepare(asSquareOf9, 30, 100);
  // Figures and drawings are removed so that only the chart and the panels are left; the scroll of
  // 200000 then carries the chart well outside the image.
  chart.FHideFigures = true;
  chart.FDrawings.clear();
  const QImage far = Render({true, true, true}, 200000, 0, 100);
  const QImage full = Render({false, false, false}, 200000, 0, 100);
  EXPECT_EQ(Compare(far, full).Pixels, 0);
}

// ---- Pieces ------------------------------------------------------------------------------

namespace {

// A translucent shape blended by PaintTranslucent and by Qt, over a noisy background.
class TranslucentTest : public ::testing::Test {
 protected:
  static constexpr int W = 300;
  static constexpr int H = 220;

  // The generator is seeded with the same number on each call, so every call gives the same noise.
  // Comparing two Paint results therefore shows only differences in the painting.
  QImage Background() const {
    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(7);
    for (int y = 0; y < H; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < W; ++x) {
        // Alpha is drawn on its own line and goes through qPremultiply with the colour, because
        // the premultiplied format needs channels no larger than their alpha.
        const uint a = random() % 256;
        line[x] = qPremultiply(qRgba(int(random() % 256), int(random() % 256),
                                     int(random() % 256), int(a)));
      }
    }
    return image;
  }

  // Paints with the context's painter under transform, through PaintTranslucent when own.
  QImage Paint(bool own, const QTransform& transform,
               const std::function<void(TRenderContext&)>& paint) {
    // The caller's switches come back when Paint returns, so one call cannot change how the next
    // one blends.
    TSwitches saved;
    RenderCulling().Translucent = own;
    QImage image = Background();
    TRenderContext context(chart_);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing);
    painter.setWorldTransform(transform);
    context.Bitmap = &image;
    context.Graphics = &painter;
    context.Width = W;
    context.Height = H;
    // Called only when the image, the size and the painter with its transform are all in place in
    // the context.
    SetUpCulling(context);
    paint(context);
    // The painter has to finish before the image is handed to the caller, as it paints on this
    // very object.
    painter.end();
    return image;
  }

  TGannChart chart_;
};

}  // namespace

TEST_F(TranslucentTest, OwnBlendingGivesQtsPixels) {
  // Qt applies the left factor of a product first, so these scale and then shift. The three cover
  // plain size, shrinking and enlarging with a shift that pushes part of the shapes off the image.
  const QTransform transforms[] = {QTransform::fromTranslate(0.5, 0.5),
                                   QTransform::fromScale(0.25, 0.25) * QTransform::fromTranslate(0.5, 0.5),
                                   QTransform::fromScale(1.7, 1.7) * QTransform::fromTranslate(-40.5, 20.5)};
  // The leading byte is the alpha, and each one is below FF, so all four colours need blending;
  // they range from 0A, barely visible, to FE, almost opaque.
  const TColor colours[] = {0x96FF2010, 0x3280FF40, 0x0A000000, 0xFE102030};
  for (const QTransform& transform : transforms) {
    for (TColor colour : colours) {
      auto lines = [&](TRenderContext& context) {
        TChartPen pen(ChartPen(colour, 3));
        DrawLineCulled(context, pen, {150, 110}, {1900, -700});
        // The pen keeps its caps from line to line: the first line has none, the second a head at
        // its end, and the third a head at both ends.
        pen.EndCap = FilledArrowCap;
        DrawLineCulled(context, pen, {10, 210}, {290, 15});
        pen.StartCap = FilledArrowCap;
        DrawLineCulled(context, pen, {-500, 100}, {280, 180});
        TChartPen dashed(ChartPen(colour, 3));
        SetDashPattern(dashed.Pen, {5, 2});
        // The line starts far outside the image, and its dashes are counted from that start.
        // Cutting it must keep the phase of the pattern, or the dashes inside the image would
        // shift.
        DrawLineCulled(context, dashed, {-800, -300}, {700, 500});
        SetDashPattern(dashed.Pen, {7, 3});
        dashed.Pen.setWidthF(1);
        DrawLineCulled(context, dashed, {20, 5}, {40, 2000});
        FillPolygonCulled(context, QPolygonF({{-3000, -100}, {200, 40}, {90, 4000}}),
                          QBrush(ToQColor(colour)));
      };
      const TDifference d = Compare(Paint(true, transform, lines), Paint(false, transform, lines));
      EXPECT_EQ(d.Pixels, 0) << std::hex << colour << std::dec << " first at " << d.First.x()
                             << "," << d.First.y() << ", largest " << d.Largest;
      EXPECT_TRUE(TranslucentScratchClean());
    }
  }
}

// A band on a thread of Qt's global pool leaves translucent shapes to its painter, which
// blends them there without handing them off: the same pixels as the own blending of the
// painting thread that is not the pool's.
TEST_F(TranslucentTest, APoolThreadsPainterGivesTheOwnBlendingsPixels) {
  const QTransform transform = QTransform::fromScale(0.25, 0.25) * QTransform::fromTranslate(0.5, 0.5);
  auto shapes = [](TRenderContext& context) {
    TChartPen pen(ChartPen(0x96FF2010, 3));
    pen.EndCap = FilledArrowCap;
    DrawLineCulled(context, pen, {-500, 100}, {1180, 980});
    FillPolygonCulled(context, QPolygonF({{-3000, -100}, {800, 40}, {90, 4000}}),
                      QBrush(ToQColor(0x3280FF40)));
  };
  const QImage own = Paint(true, transform, shapes);
  QImage pooled;
  QThreadPool& pool = *QThreadPool::globalInstance();
  // The lambda refers to local variables of the test, so the wait below is needed both before
  // pooled is read and before those variables go out of scope.
  pool.start([&] { pooled = Paint(true, transform, shapes); });
  pool.waitForDone();
  const TDifference d = Compare(own, pooled);
  EXPECT_EQ(d.Pixels, 0) << "first at " << d.First.x() << "," << d.First.y() << ", largest "
                         << d.Largest;
  // Guards the comparison above: if neither path drew anything, the two images would agree as
  // well. Painting nothing gives the bare background, and the result must differ from it.
  EXPECT_TRUE(own != Paint(true, transform, [](TRenderContext&) {})) << "the shapes show";
  EXPECT_TRUE(TranslucentScratchClean());
}

// Path operations on a long line's outline dropped a piece of it at some angles; the head
// of a straight line is now built with the line.
TEST(FilledHeadTest, LongLineKeepsItsStartAndItsHead) {
  for (double angle : {10.0, 33.0, 61.0, 100.0, 227.0}) {
    TChartPen pen(ChartPen(0xFF000000, 3));
    pen.EndCap = FilledArrowCap;
    const QPointF from(960, 540);
    // The end lies 9800 px away, so the points tested below can be given as distances along the
    // line or back from its tip.
    const QPointF to = from + 9800 * QPointF(std::cos(angle * M_PI / 180), std::sin(angle * M_PI / 180));
    QPainterPath line;
    line.moveTo(from);
    line.lineTo(to);
    const QPainterPath outline = StrokeOutline(pen, line);
    const QPointF unit = (to - from) / 9800;
    for (double along : {0.5, 1.0, 100.0, 5000.0, 9780.0})
      EXPECT_TRUE(outline.contains(from + along * unit)) << angle << " at " << along;
    // The head: 12 px long, 12 px wide at its base, sharp at the end.
    const QPointF normal(-unit.y(), unit.x());
    // At 11.5 px behind the tip the head is 5.75 px wide to each side, so 5.5 is just inside it.
    // The line itself reaches only 1.5 px to a side, so this point is covered by the head alone.
    // At 2 px behind the tip the head has narrowed to 1 px, which leaves a point 2 px aside
    // uncovered.
    EXPECT_TRUE(outline.contains(to - 11.5 * unit + 5.5 * normal)) << angle;
    EXPECT_TRUE(outline.contains(to - 0.3 * unit)) << angle;
    EXPECT_FALSE(outline.contains(to + 0.5 * unit)) << angle;
    EXPECT_FALSE(outline.contains(to - 2 * unit + 2 * normal)) << angle;
  }
}

TEST(ClipTest, SegmentsAndPolygonsAreCutToTheBox) {
  const QRectF box(0, 0, 100, 50);
  double t0 = 0, t1 = 0;
  // The parameters are fractions of the segment. It is 400 long and enters the box after 100, at
  // 0.25, and leaves after 200, at 0.5. A segment wholly inside keeps 0 and 1.
  ASSERT_TRUE(ClipSegmentParameters({-100, 25}, {300, 25}, box, t0, t1));
  EXPECT_DOUBLE_EQ(t0, 0.25);
  EXPECT_DOUBLE_EQ(t1, 0.5);
  EXPECT_FALSE(ClipSegmentParameters({-100, 60}, {300, 60}, box, t0, t1));
  ASSERT_TRUE(ClipSegmentParameters({10, 10}, {20, 20}, box, t0, t1));
  EXPECT_EQ(t0, 0);
  EXPECT_EQ(t1, 1);

  const QPolygonF inside({{10, 10}, {90, 10}, {50, 40}});
  EXPECT_EQ(ClipPolygon(inside, box), inside);
  EXPECT_TRUE(ClipPolygon(QPolygonF({{200, 10}, {300, 10}, {250, 40}}), box).isEmpty());
  // No corner of this triangle lies in the box, yet the triangle covers it completely, so the cut
  // has to give the box itself and not an empty polygon.
  const QPolygonF around = ClipPolygon(QPolygonF({{-1e4, -1e4}, {1e4, -1e4}, {0, 1e4}}), box);
  EXPECT_EQ(around.boundingRect(), box);
  QPainterPath clipped;
  clipped.addPolygon(around);
  EXPECT_NEAR(clipped.boundingRect().width() * clipped.boundingRect().height(), 5000, 1e-6);
}

TEST(TextOutlineCacheTest, CachedLinesAreTheLinesLaidOutAnew) {
  const TOutlineCaching on(true);
  const QString family = QStringLiteral("Tahoma");
  auto layOut = [&](const QString& text, bool bold, QPointF origin) {
    QPainterPath path;
    AddCentredText(path, text, family, 9, bold, origin);
    return path;
  };
  // Empty lines before and after the text, lines of unequal width and a single line each centre
  // differently, so they test where a cached line is put back as well as its shape.
  const QString texts[] = {QStringLiteral("\r\n9702.75"), QStringLiteral("12345\r\n\r\n"),
                           QStringLiteral("a\r\nbb\r\nccc"), QStringLiteral("11/12")};
  std::vector<QPainterPath> fresh;
  SetTextOutlineCaching(false);
  for (const QString& text : texts) fresh.push_back(layOut(text, true, {103, 57}));
  SetTextOutlineCaching(true);
  // The first pass fills the cache and the second reads from it, and both must give the outlines
  // laid out with caching off.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < std::size(texts); ++i) {
      const QPainterPath cached = layOut(texts[i], true, {103, 57});
      // Stops the test when the counts differ, since the loop below indexes both paths by the same
      // k.
      ASSERT_EQ(cached.elementCount(), fresh[i].elementCount()) << i;
      for (int k = 0; k < cached.elementCount(); ++k) {
        EXPECT_EQ(cached.elementAt(k).type, fresh[i].elementAt(k).type);
        EXPECT_EQ(QPointF(cached.elementAt(k)), QPointF(fresh[i].elementAt(k))) << i << " " << k;
      }
    }
  // The same line in another face or at another place in its block is another line.
  EXPECT_NE(layOut(QStringLiteral("77"), true, {0, 0}), layOut(QStringLiteral("77"), false, {0, 0}));
  EXPECT_NE(layOut(QStringLiteral("77\r\n"), false, {0, 0}).boundingRect().center().y(),
            layOut(QStringLiteral("\r\n77"), false, {0, 0}).boundingRect().center().y());
}

class TextWarmUpTest : public ChartRenderFixture {};

// A frame of cells, scale rings and cycle badges lays out no line that warming their
// texts did not.
TEST_F(TextWarmUpTest, WarmedTextsAreTheLinesAFrameLaysOut) {
  const TOutlineCaching on(true);
  chart.FShowNumbers = true;
  chart.FShowProtractor = chart.FShowSecondaryProtractor = true;
  chart.FShowChronometer = chart.FShowSecondaryChronometer = true;
  chart.FTetragram.Ruler = 3;
  chart.FHexagram.Ruler = 5;
  chart.FHexagram.Reverse = true;
  for (int k = 0; k < 4; ++k) chart.FTetragramDates[k] = 45000 + 91 * k;
  for (int k = 0; k < 6; ++k) chart.FHexagramDates[k] = 45000 + 61 * k;
  for (const TDataType type : {asPrice, asDate}) {
    chart.FDataType = type;
    chart.FPriceValue = 100;
    chart.FPriceIncrement = 0.25L;
    // The cells are laid out after the data type and prices are set, so the texts warmed below are
    // those the frame will draw.
    Layout(asSquareOf9, 10);
    // Switching caching off empties the cache, so the count below holds only the lines warmed for
    // this data type and nothing left from the other.
    SetTextOutlineCaching(false);
    SetTextOutlineCaching(true);
    const QString family = QStringLiteral("Tahoma");
    for (const QString& label : ScaleLabelTexts(chart) + CycleLabelTexts(chart))
      WarmTextOutlines(label, family, false);
    for (int i = 0; i < int(chart.FCells.size()); ++i) {
      // Weight is part of what tells cached lines apart: numbers are warmed regular and captions
      // bold. Warming in the wrong weight would leave the frame to lay out new lines, and the
      // count would grow.
      WarmTextOutlines(CellNumberText(chart, i), family, false);
      WarmTextOutlines(CellCaptionText(chart, i), family, true);
    }
    const qsizetype warmed = TextOutlineCacheElements();
    ASSERT_GT(warmed, 0);
    // The same warmed lines must serve both zooms, so a count that grew at 35 would mean that
    // outlines depend on the zoom.
    for (const uint8_t zoom : {uint8_t(100), uint8_t(35)}) {
      ASSERT_FALSE(chart.RenderImage(W, H, 0, 0, zoom, false, false, false, true).isNull());
      EXPECT_EQ(TextOutlineCacheElements(), warmed) << int(type) << " zoom " << int(zoom);
    }
  }
}

TEST(TextOutlineCacheTest, StaysWithinItsBound) {
  const TOutlineCaching on(true);
  QPainterPath path;
  for (int frame = 0; frame < 2; ++frame) {
    BeginTextOutlineFrame();
    // The step of 7 gives 6000 different numbers from 1000000 to 1041993, all of the same length.
    // Each needs an entry of its own, and the second frame asks for the same ones again.
    for (int i = 0; i < 6000; ++i) {
      path.clear();
      AddCentredText(path, QString::number(1000000 + i * 7) + QStringLiteral(".25"),
                     QStringLiteral("Tahoma"), 9, true, {0, 0});
    }
  }
  // The lower limit shows that the cache really filled and was not simply emptied on reaching its
  // bound; without it an empty cache would pass the upper limit.
  EXPECT_GT(TextOutlineCacheElements(), 600000);
  EXPECT_LE(TextOutlineCacheElements(), 1200000);
  SetTextOutlineCaching(false);
  EXPECT_EQ(TextOutlineCacheElements(), 0);
}
