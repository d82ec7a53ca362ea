// A paint skips what cannot reach its image: it must give the same pixels and write the
// same hit-test positions as a paint that draws everything.
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "RenderFixture.h"
#include "chart/render/Culling.h"
#include "chart/render/Draw.h"
#include "tests/ChartScenes.h"

namespace {

struct TSwitches {
  TRenderCulling Saved = RenderCulling();
  ~TSwitches() { RenderCulling() = Saved; }
};

struct TDifference {
  int Pixels = 0;
  int Largest = 0;  // over the four channels
  QPoint First{-1, -1};
};

TDifference Compare(const QImage& a, const QImage& b) {
  TDifference d;
  EXPECT_EQ(a.size(), b.size());
  if (a.size() != b.size()) return d;
  for (int y = 0; y < a.height(); ++y) {
    const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if (p[x] == q[x]) continue;
      if (d.Pixels++ == 0) d.First = QPoint(x, y);
      for (int shift : {0, 8, 16, 24})
        d.Largest = std::max(d.Largest, std::abs(int((p[x] >> shift) & 0xFF) -
                                                 int((q[x] >> shift) & 0xFF)));
    }
  }
  return d;
}

// Everything a paint can put on the chart, on a layout larger than the image.
class CullingTest : public ChartRenderFixture {
 protected:
  void SetUp() override {
    ChartRenderFixture::SetUp();
    chart.FShowTools = true;
    chart.FShowNumbers = true;
    chart.FShowHighlight = true;
    chart.FDataType = asPrice;
    chart.FPriceValue = 100;
    chart.FPriceIncrement = 0.25L;

    ShowEveryRing(chart);
    ShowBothSnapshotsWithEveryAspect(chart);
    for (int i = 3; i <= 13; i += 3) chart.FRadix.Planets[size_t(i)].Projection = true;
    chart.FSemisquareStyle = asBoldDash;
    chart.FTrineStyle = asDash;
    chart.FSextileStyle = asBoldLine;

    ShowEveryFigureAndVector(chart);
    chart.FSquareAngle = 17;
    chart.FShowLocator = true;
    chart.FLocatorAngle = 20;
    chart.FShowVortex = true;
    chart.FVortexTrend = asBoth;
    chart.FVortexPrice = 130;
    chart.FVortexRadius = 3;

    auto add = [&](auto drawing) { chart.FDrawings.push_back(std::move(drawing)); };
    add(std::make_unique<TLineObject>(TPoint{-300, 200}, TPoint{2500, -1800}, true, true));
    add(std::make_unique<TArrowObject>(TPoint{100, 100}, TPoint{-900, 40}, false, true));
    add(std::make_unique<TDoubleArrowObject>(TPoint{0, -260}, TPoint{40, 3000}, true, true));
    add(std::make_unique<TTriangleObject>(TPoint{60, 60}, TPoint{-200, 10}, true, true));
    add(std::make_unique<TRectangleObject>(TPoint{-100, 300}, TPoint{250, 160}, false, true));
    add(std::make_unique<TEllipseObject>(TPoint{-400, -50}, TPoint{380, 120}, true, true));
    add(std::make_unique<TLabelObject>(QStringLiteral("Top\r\nline two"), TPoint{30, -40}, true));
    add(std::make_unique<TLabelObject>(QStringLiteral("far"), TPoint{-2000, 1500}, false));
  }

  void Prepare(TView view, int size, uint8_t zoom) {
    Layout(view, size, zoom);
    for (size_t i = 0; i < chart.FCells.size(); i += 11) chart.FCells[i].Mark = uint8_t(1 + i % 4);
    chart.RecalculateCosmograms();
  }

  QImage Render(const TRenderCulling& switches, int scrollX, int scrollY, uint8_t zoom) {
    RenderCulling() = switches;
    return chart.RenderImage(W, H, scrollX, scrollY, zoom, true, true, false, false);
  }

  // What the paint wrote back for hit-testing, as one comparable list of numbers.
  std::vector<double> WrittenBack() const {
    std::vector<double> v;
    auto point = [&](TPoint p) {
      v.push_back(p.X);
      v.push_back(p.Y);
    };
#define CULLING_HANDLE(Name) point(chart.F##Name##Handle);
    GANN_HANDLES(CULLING_HANDLE)
#undef CULLING_HANDLE
    point(chart.FVortexStart);
    point(chart.FVortexEnd);
    for (const TCosmogram* c : {&chart.FRadix, &chart.FTransit})
      for (const TPlanet& p : c->Planets) point(p.Position);
    v.push_back(double(chart.FAspects.size()));
    for (const auto& a : chart.FAspects) {
      v.push_back(a->Kind);
      v.push_back(a->X);
      v.push_back(a->Y);
      v.push_back(double(a->Caption.size()));
    }
    for (const auto& d : chart.FDrawings)
      if (const auto* label = dynamic_cast<const TLabelObject*>(d.get()))
        for (int i = 0; i < label->Path.elementCount(); ++i) {
          v.push_back(label->Path.elementAt(i).x);
          v.push_back(label->Path.elementAt(i).y);
        }
    for (const TTool& t : chart.FTools) point(TPoint{t.X, t.Y});
    return v;
  }

  TSwitches switches_;
};

struct TLayoutCase {
  TView View;
  int Size;
  THighlightFill Fill = asCross;
};

struct TScene {
  uint8_t Zoom;
  int ScrollX;
  int ScrollY;
};

const TLayoutCase kLayouts[] = {{asSquareOf9, 30},          {asSquareOf4, 16, asLevels},
                               {asPermanentSquare, 30},    {asCircleOf24, 20},
                               {asHexagon, 22},            {asSeptagon, 14},
                               {asOctagon, 18, asLevels}};
// Zoomed in and scrolled off the centre, zoomed out with the rings partly in view, and
// an edge of the layout.
const TScene kScenes[] = {{100, 0, 0}, {180, 700, -450}, {35, -120, 90}, {100, -1400, 900}};

}  // namespace

TEST_F(CullingTest, SkippingAndOwnBlendingLeaveEveryPixelAndPosition) {
  const TRenderCulling all{true, true, true};
  const TRenderCulling nothingSkipped{false, true, false};
  for (const TLayoutCase& layout : kLayouts) {
    for (const TScene& scene : kScenes) {
      chart.FHighlightFill = layout.Fill;
      Prepare(layout.View, layout.Size, scene.Zoom);
      const QImage culled = Render(all, scene.ScrollX, scene.ScrollY, scene.Zoom);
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
      EXPECT_LE(d.Largest, 4) << "view " << int(layout.View) << " zoom " << int(scene.Zoom)
                              << " first at " << d.First.x() << "," << d.First.y();
    }
  }
}

TEST_F(CullingTest, RendersThatMissTheChartDrawOnlyThePanels) {
  Prepare(asSquareOf9, 30, 100);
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

  QImage Background() const {
    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    std::mt19937 random(7);
    for (int y = 0; y < H; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < W; ++x) {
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
    SetUpCulling(context);
    paint(context);
    painter.end();
    return image;
  }

  TGannChart chart_;
};

}  // namespace

TEST_F(TranslucentTest, OwnBlendingGivesQtsPixels) {
  const QTransform transforms[] = {QTransform::fromTranslate(0.5, 0.5),
                                   QTransform::fromScale(0.25, 0.25) * QTransform::fromTranslate(0.5, 0.5),
                                   QTransform::fromScale(1.7, 1.7) * QTransform::fromTranslate(-40.5, 20.5)};
  const TColor colours[] = {0x96FF2010, 0x3280FF40, 0x0A000000, 0xFE102030};
  for (const QTransform& transform : transforms) {
    for (TColor colour : colours) {
      auto lines = [&](TRenderContext& context) {
        TChartPen pen(ChartPen(colour, 3));
        DrawLineCulled(context, pen, {150, 110}, {1900, -700});
        pen.EndCap = FilledArrowCap;
        DrawLineCulled(context, pen, {10, 210}, {290, 15});
        pen.StartCap = FilledArrowCap;
        DrawLineCulled(context, pen, {-500, 100}, {280, 180});
        TChartPen dashed(ChartPen(colour, 3));
        SetDashPattern(dashed.Pen, {5, 2});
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

// Path operations on a long line's outline dropped a piece of it at some angles; the head
// of a straight line is now built with the line.
TEST(FilledHeadTest, LongLineKeepsItsStartAndItsHead) {
  for (double angle : {10.0, 33.0, 61.0, 100.0, 227.0}) {
    TChartPen pen(ChartPen(0xFF000000, 3));
    pen.EndCap = FilledArrowCap;
    const QPointF from(960, 540);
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
    EXPECT_TRUE(outline.contains(to - 11.5 * unit + 5.5 * normal)) << angle;
    EXPECT_TRUE(outline.contains(to - 0.3 * unit)) << angle;
    EXPECT_FALSE(outline.contains(to + 0.5 * unit)) << angle;
    EXPECT_FALSE(outline.contains(to - 2 * unit + 2 * normal)) << angle;
  }
}

TEST(ClipTest, SegmentsAndPolygonsAreCutToTheBox) {
  const QRectF box(0, 0, 100, 50);
  double t0 = 0, t1 = 0;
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
  const QPolygonF around = ClipPolygon(QPolygonF({{-1e4, -1e4}, {1e4, -1e4}, {0, 1e4}}), box);
  EXPECT_EQ(around.boundingRect(), box);
  QPainterPath clipped;
  clipped.addPolygon(around);
  EXPECT_NEAR(clipped.boundingRect().width() * clipped.boundingRect().height(), 5000, 1e-6);
}

TEST(TextOutlineCacheTest, CachedLinesAreTheLinesLaidOutAnew) {
  const QString family = QStringLiteral("Tahoma");
  auto layOut = [&](const QString& text, bool bold, QPointF origin) {
    QPainterPath path;
    AddCentredText(path, text, family, 9, bold, origin);
    return path;
  };
  const QString texts[] = {QStringLiteral("\r\n9702.75"), QStringLiteral("12345\r\n\r\n"),
                           QStringLiteral("a\r\nbb\r\nccc"), QStringLiteral("11/12")};
  std::vector<QPainterPath> fresh;
  SetTextOutlineCaching(false);
  for (const QString& text : texts) fresh.push_back(layOut(text, true, {103, 57}));
  SetTextOutlineCaching(true);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < std::size(texts); ++i) {
      const QPainterPath cached = layOut(texts[i], true, {103, 57});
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

TEST(TextOutlineCacheTest, StaysWithinItsBound) {
  SetTextOutlineCaching(true);
  QPainterPath path;
  for (int frame = 0; frame < 2; ++frame) {
    BeginTextOutlineFrame();
    for (int i = 0; i < 6000; ++i) {
      path.clear();
      AddCentredText(path, QString::number(1000000 + i * 7) + QStringLiteral(".25"),
                     QStringLiteral("Tahoma"), 9, true, {0, 0});
    }
  }
  EXPECT_GT(TextOutlineCacheElements(), 600000);
  EXPECT_LE(TextOutlineCacheElements(), 1200000);
  SetTextOutlineCaching(false);
  EXPECT_EQ(TextOutlineCacheElements(), 0);
  SetTextOutlineCaching(true);
}
