// Texts painted from the coverage cache must look like their outline fills: the same
// pixels but for a few levels on antialiased edges, within a bounded cache, from several
// painting threads at once.
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <thread>
#include <vector>

#include "ImageDifference.h"
#include "RenderFixture.h"
#include "ScriptLines.h"
#include "chart/CellGeometry.h"
#include "chart/render/Cells.h"
#include "chart/render/RenderContext.h"
#include "chart/render/TextRaster.h"
#include "tests/ChartScenes.h"

namespace {

// Puts back the cache's switch and budget as found (which also empties it).
struct TRasterSettings {
  const bool Caching = TextRasterCaching();
  const qsizetype Budget = TextRasterBudget();
  ~TRasterSettings() {
    SetTextRasterCaching(Caching);
    SetTextRasterBudget(Budget);
  }
};

class TextRasterChartTest : public ChartRenderFixture {
 protected:
  void SetUp() override {
    ChartRenderFixture::SetUp();
    chart.FShowTools = true;
    chart.FShowNumbers = true;
    chart.FShowHighlight = true;
    chart.FShowMarks = true;
    chart.FDataType = asPrice;
    chart.FPriceValue = 100;
    chart.FPriceIncrement = 0.25L;
    // The rings' scale numbers and the hands' readings are turned texts.
    ShowEveryRing(chart);
    ShowBothSnapshotsWithEveryAspect(chart);
    // Planet pictures on the cells of their degree, in place of those cells' texts.
    for (int i = 2; i <= 13; i += 2) {
      chart.FRadix.Planets[size_t(i)].Projection = true;
      chart.FTransit.Planets[size_t(i + 1 > 13 ? 1 : i + 1)].Projection = true;
    }
  }

  void Prepare(TView view, int size, uint8_t zoom) {
    Layout(view, size, zoom);
    for (size_t i = 0; i < chart.FCells.size(); i += 7) chart.FCells[i].Mark = uint8_t(1 + i % 4);
    chart.RecalculateCosmograms();
  }

  QImage Render(bool cached, int scrollX, int scrollY, uint8_t zoom) {
    SetTextRasterCaching(cached);
    return chart.RenderImage(W, H, scrollX, scrollY, zoom, true, true, false, false);
  }

  TRasterSettings settings_;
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

}  // namespace

TEST_F(TextRasterChartTest, CachedTextsMatchTheirOutlineFillsOnEveryLayout) {
  const TLayoutCase layouts[] = {
      {asSquareOf9, 24},          {asSquareOf4, 14, asLevels}, {asPermanentSquare, 20},
      {asCircleOf12, 10},         {asTetragon, 12},            {asPentagon, 12, asLevels},
      {asHexagon, 14},            {asSeptagon, 10},            {asOctagon, 12, asLevels}};
  // Whole world pixels fall on whole, half and quarter device pixels at the first four
  // zooms, between them at the last two; the odd scroll amounts move every origin off the
  // centre's.
  const TScene scenes[] = {{100, 0, 0},  {50, 137, -91}, {25, -333, 251},
                           {200, 71, 43}, {80, -45, 17},  {35, 19, -7}};
  const QRgb ink = ToQColor(CellTextColor(chart, TCell{})).rgba();
  for (const TLayoutCase& layout : layouts) {
    for (const TScene& scene : scenes) {
      chart.FHighlightFill = layout.Fill;
      Prepare(layout.View, layout.Size, scene.Zoom);
      ResetTextRasterCounts();
      const QImage cached = Render(true, scene.ScrollX, scene.ScrollY, scene.Zoom);
      const TTextRasterStats stats = TextRasterStats();
      const QImage outline = Render(false, scene.ScrollX, scene.ScrollY, scene.Zoom);
      const TDifference d = Compare(cached, outline, 255, ink);
      const std::string where = "view " + std::to_string(int(layout.View)) + " zoom " +
                                std::to_string(int(scene.Zoom)) + " first at " +
                                std::to_string(d.First.x()) + "," + std::to_string(d.First.y());
      EXPECT_LE(d.Largest, 4) << where;
      EXPECT_EQ(d.FullyCovered, 0) << where;
      EXPECT_GT(stats.Hits + stats.Misses, 0) << where;
    }
  }
}

TEST_F(TextRasterChartTest, CachedTextsMatchTheirOutlineFillsOnAHighDensityFrame) {
  const QRgb ink = ToQColor(CellTextColor(chart, TCell{})).rgba();
  for (const TLayoutCase& layout :
       {TLayoutCase{asSquareOf9, 24}, TLayoutCase{asCircleOf12, 10}, TLayoutCase{asHexagon, 14}})
    for (const TScene& scene : {TScene{100, 0, 0}, TScene{35, 19, -7}}) {
      Prepare(layout.View, layout.Size, scene.Zoom);
      auto render = [&](bool cached) {
        SetTextRasterCaching(cached);
        return chart.RenderImage(W, H, scene.ScrollX, scene.ScrollY, scene.Zoom, true, true,
                                 false, false, 2);
      };
      ResetTextRasterCounts();
      const QImage cached = render(true);
      const TTextRasterStats stats = TextRasterStats();
      const QImage outline = render(false);
      const TDifference d = Compare(cached, outline, 255, ink);
      const std::string where =
          "view " + std::to_string(int(layout.View)) + " zoom " + std::to_string(int(scene.Zoom));
      EXPECT_LE(d.Largest, 4) << where;
      EXPECT_EQ(d.FullyCovered, 0) << where;
      EXPECT_GT(stats.Hits + stats.Misses, 0) << where;
    }
}

TEST_F(TextRasterChartTest, ABoundedCacheKeepsItsBoundAndPaintsTheSame) {
  constexpr qsizetype kBudget = 96 * 1024;
  SetTextRasterBudget(kBudget);
  QImage bounded;
  for (const TScene& scene : {TScene{25, 0, 0}, TScene{25, 7, -3}, TScene{50, 0, 0},
                              TScene{100, -211, 97}, TScene{25, 0, 0}}) {
    Prepare(asSquareOf9, 40, scene.Zoom);
    bounded = Render(true, scene.ScrollX, scene.ScrollY, scene.Zoom);
    const TTextRasterStats stats = TextRasterStats();
    EXPECT_LE(stats.Bytes, kBudget) << int(scene.Zoom);
    EXPECT_GT(stats.Entries, 0);
  }
  // The last frame again, from a cache that holds all of it.
  SetTextRasterBudget(kTextRasterBudget);
  EXPECT_EQ(Render(true, 0, 0, 25), bounded);
  EXPECT_GT(TextRasterStats().Bytes, kBudget);
}

// A square layout's cell texts warmed for a frame's transform are the very blocks that
// frame looks up: on a layout wholly in view, with every cell's texts drawn, the frame
// adds none of its own for them (a block keyed apart would be a second entry), and it is
// the frame a cold cache paints.
TEST_F(TextRasterChartTest, WarmedCellTextsAreTheBlocksTheFrameLooksUp) {
  for (TPlanet& planet : chart.FRadix.Planets) planet.Projection = false;
  for (TPlanet& planet : chart.FTransit.Planets) planet.Projection = false;
  for (const qreal ratio : {1.0, 2.0})
    for (const TScene& scene : {TScene{50, 0, 0}, TScene{40, 7, -3}}) {
      Prepare(asSquareOf9, 4, scene.Zoom);
      auto render = [&] {
        return chart.RenderImage(W, H, scene.ScrollX, scene.ScrollY, scene.Zoom, true, true,
                                 false, false, ratio);
      };
      SetTextRasterCaching(true);  // empty
      const QImage cold = render();
      const qsizetype frameBlocks = TextRasterStats().Entries;
      SetTextRasterCaching(true);
      const QTransform world =
          FrameDeviceTransform(W, H, scene.ScrollX, scene.ScrollY, scene.Zoom, ratio);
      for (int i = 0; i < int(chart.FCells.size()); ++i)
        WarmSquareCellTexts(CellNumberText(chart, i), CellCaptionText(chart, i),
                            QStringLiteral("Tahoma"), SquareCellCentre(chart.FCells[size_t(i)]),
                            world);
      const qsizetype warmed = TextRasterStats().Entries;
      const QImage warm = render();
      const std::string where =
          "ratio " + std::to_string(ratio) + " zoom " + std::to_string(int(scene.Zoom));
      EXPECT_EQ(warm, cold) << where;
      EXPECT_GT(warmed, 0) << where;
      EXPECT_EQ(TextRasterStats().Entries, frameBlocks) << where;
    }
  // A transform the cache cannot place blocks by warms nothing.
  SetTextRasterCaching(true);
  WarmSquareCellTexts(QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("Tahoma"),
                      QPointF(10, 10), QTransform().rotate(30));
  EXPECT_EQ(TextRasterStats().Entries, 0);
}

// ---- The cache on its own ------------------------------------------------------------------

namespace {

QString Caption(int i) { return QString::number(100 + i * 0.25, 'f', 2); }
QString Number(int i) { return QString::number(i + 1) + QStringLiteral("\r\n\r\n"); }

// Texts on a grid of origins at every quarter phase, painted by the cache or as outlines.
class TextRasterTest : public ::testing::Test {
 protected:
  static constexpr int W = 360;
  static constexpr int H = 240;

  static QTransform World(int variant) {
    static const double scales[] = {1, 0.5, 0.25, 2};
    const double s = scales[variant % 4];
    return QTransform(s, 0, 0, s, 0.5 + (variant % 3) * 0.25, 0.5 + (variant % 5) * 0.25);
  }

  static QPointF Origin(int i, double scale) {
    return QPointF((14 + (i % 12) * 28) / scale, (10 + (i / 12) * 22) / scale);
  }

  // Paints texts from..to with the world transform of variant; within band when given.
  static void Paint(QImage& image, int variant, int from, int to, const QColor& colour,
                    bool cached, const QRect* band = nullptr) {
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing);
    if (band) painter.setClipRect(*band);
    const QTransform world = World(variant);
    painter.setWorldTransform(world);
    for (int i = from; i < to; ++i) {
      const QString number = Number(i);
      const QString caption = QStringLiteral("\r\n") + Caption(i);
      PaintCell(painter, number, caption, Origin(i % 120, world.m11()), colour, cached);
    }
  }

  // One cell's number and bold caption at origin, by the cache or as outlines.
  static void PaintCell(QPainter& painter, const QString& number, const QString& caption,
                        QPointF origin, const QColor& colour, bool cached) {
    if (cached && FillCentredTextRaster(painter, {{number, false}, {caption, true}},
                                        QStringLiteral("Tahoma"), 9, origin, colour))
      return;
    QPainterPath path;
    AddCentredText(path, number, QStringLiteral("Tahoma"), 9, false, origin);
    AddCentredText(path, caption, QStringLiteral("Tahoma"), 9, true, origin);
    painter.fillPath(path, colour);
  }

  // W x H units of ratio x ratio device pixels each.
  static QImage Blank(int ratio = 1) {
    QImage image(W * ratio, H * ratio, QImage::Format_ARGB32_Premultiplied);
    image.fill(qRgba(40, 90, 200, 255));
    // A translucent stripe, so blending over partly transparent pixels is compared too.
    for (int y = 100 * ratio; y < 140 * ratio; ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      for (int x = 0; x < W * ratio; ++x) line[x] = qPremultiply(qRgba(250, 20, 20, 90));
    }
    image.setDevicePixelRatio(ratio);
    return image;
  }

  TRasterSettings settings_;
};

}  // namespace

TEST_F(TextRasterTest, OpaqueAndTranslucentInksMatchTheOutlineFill) {
  for (const QColor& colour : {QColor(0, 0, 0), QColor(255, 255, 255, 140), QColor(10, 200, 30, 7)})
    for (int variant = 0; variant < 4; ++variant) {
      SetTextRasterCaching(true);
      QImage cached = Blank();
      Paint(cached, variant, 0, 120, colour, true);
      QImage outline = Blank();
      Paint(outline, variant, 0, 120, colour, false);
      // Only an opaque ink leaves one known value on wholly covered pixels.
      const TDifference d = Compare(cached, outline, 255, colour.alpha() == 255 ? colour.rgba() : 0u);
      EXPECT_LE(d.Largest, 4) << "variant " << variant << " alpha " << colour.alpha();
      EXPECT_EQ(d.FullyCovered, 0) << "variant " << variant;
      EXPECT_GT(TextRasterStats().Entries, 0);
    }
}

// Cell captions in every script, through the cache on a thread of their own and on the
// calling thread, look like their outline fills.
TEST_F(TextRasterTest, CaptionsOfEveryScriptMatchTheirOutlineFills) {
  const QColor ink(0, 0, 0);
  const auto paint = [&](QImage& image, bool cached) {
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing);
    painter.setWorldTransform(World(0));
    int i = 0;
    for (const char* spelled : kScriptLines) {
      const QString number = QStringLiteral("17");
      const QString caption = QStringLiteral("\r\n") + Utf16Line(spelled);
      PaintCell(painter, number, caption, Origin(i++, 1), ink, cached);
    }
  };
  QImage outline = Blank();
  paint(outline, false);
  QImage pooled = Blank();
  std::thread([&] { paint(pooled, true); }).join();
  QImage calling = Blank();
  SetTextRasterCaching(false);
  SetTextRasterCaching(true);
  paint(calling, true);
  for (const QImage* cached : {&pooled, &calling}) {
    const TDifference d = Compare(*cached, outline, 255, ink.rgba());
    EXPECT_LE(d.Largest, 4);
    EXPECT_EQ(d.FullyCovered, 0);
  }
}

TEST_F(TextRasterTest, PaintersTheCacheCannotMatchAreLeftToTheOutlines) {
  QImage image = Blank();
  const QString text = QStringLiteral("123");
  struct TCase {
    QTransform World;
    bool Antialiased;
    bool Serves;
  };
  const TCase cases[] = {{QTransform::fromTranslate(0.5, 0.5), true, true},
                         {QTransform::fromScale(0.37, 0.37), true, true},
                         {QTransform().rotate(90), true, false},
                         {QTransform().rotate(0.5), true, false},
                         {QTransform().shear(0.2, 0), true, false},
                         {QTransform::fromScale(-1, 1), true, false},
                         {QTransform::fromTranslate(0.5, 0.5), false, false}};
  for (const TCase& c : cases) {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, c.Antialiased);
    painter.setWorldTransform(c.World);
    EXPECT_EQ(FillCentredTextRaster(painter, {{text, false}}, QStringLiteral("Tahoma"), 9,
                                    QPointF(60, 60), Qt::black),
              c.Serves);
  }
  // Painters whose blending differs from the cache's, an image of fewer device pixels than
  // units, and an export's image, which shows each text once.
  QImage coarse = Blank();
  coarse.setDevicePixelRatio(0.5);
  QImage exported(4200, 4100, QImage::Format_ARGB32_Premultiplied);
  QImage straight = Blank().convertToFormat(QImage::Format_ARGB32);
  struct TDevice {
    QImage* Image;
    QPainter::CompositionMode Mode;
    qreal Opacity;
  };
  for (const TDevice& d : {TDevice{&coarse, QPainter::CompositionMode_SourceOver, 1},
                           TDevice{&exported, QPainter::CompositionMode_SourceOver, 1},
                           TDevice{&straight, QPainter::CompositionMode_SourceOver, 1},
                           TDevice{&image, QPainter::CompositionMode_Source, 1},
                           TDevice{&image, QPainter::CompositionMode_SourceOver, 0.5}}) {
    QPainter painter(d.Image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setCompositionMode(d.Mode);
    painter.setOpacity(d.Opacity);
    EXPECT_FALSE(FillCentredTextRaster(painter, {{text, false}}, QStringLiteral("Tahoma"), 9,
                                       QPointF(60, 60), Qt::black))
        << d.Image->width() << " mode " << int(d.Mode) << " opacity " << d.Opacity;
  }
}

TEST_F(TextRasterTest, TheLeastRecentlyUsedGoFirst) {
  SetTextRasterBudget(64 * 1024);
  const QString kept = QStringLiteral("kept 1234");
  QImage image = Blank();
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing);
  auto fill = [&](const QString& text) {
    return FillCentredTextRaster(painter, {{text, false}}, QStringLiteral("Tahoma"), 9,
                                 QPointF(50, 50), Qt::black);
  };
  ASSERT_TRUE(fill(kept));
  ResetTextRasterCounts();
  constexpr int kRounds = 400;
  for (int i = 0; i < kRounds; ++i) {
    ASSERT_TRUE(fill(Caption(i) + QStringLiteral(" x")));
    ASSERT_TRUE(fill(kept));
    EXPECT_LE(TextRasterStats().Bytes, 64 * 1024);
  }
  const TTextRasterStats stats = TextRasterStats();
  // Every new text missed and pushed older ones out; the one used in between never went.
  EXPECT_EQ(stats.Misses, kRounds);
  EXPECT_EQ(stats.Hits, kRounds);
  EXPECT_LT(stats.Entries, kRounds / 2);
}

TEST_F(TextRasterTest, SeveralThreadsPaintingInBandsGetTheirOwnPixels) {
  constexpr int kThreads = 6;
  constexpr int kTexts = 360;
  const QColor colour(0, 0, 0);
  std::vector<QImage> expected;
  for (int t = 0; t < kThreads; ++t) {
    QImage image = Blank();
    Paint(image, t, 0, kTexts, colour, true);
    expected.push_back(image);
  }
  // A small cache makes the threads evict each other's entries while they paint.
  SetTextRasterBudget(48 * 1024);
  std::vector<QImage> painted(kThreads, Blank());
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round) {
        QImage image = Blank();
        // Three bands, each with its own painter and clip, as a banded frame paints; every
        // other thread paints its image whole.
        if (t % 2 == 0) {
          Paint(image, t, 0, kTexts, colour, true);
        } else {
          for (int band = 0; band < 3; ++band) {
            const QRect clip(0, band * H / 3, W, H / 3);
            Paint(image, t, 0, kTexts, colour, true, &clip);
          }
        }
        painted[size_t(t)] = image;
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(painted[size_t(t)], expected[size_t(t)]) << t;
  EXPECT_LE(TextRasterStats().Bytes, 48 * 1024);
}

TEST_F(TextRasterTest, AHighDensityImageIsServedAtItsDeviceScale) {
  const QRect band(0, 90, W, 60);  // units: the clip takes the painter's way
  for (const QColor& colour : {QColor(0, 0, 0), QColor(255, 255, 255, 140)})
    for (int variant = 0; variant < 4; ++variant)
      for (const QRect* clip : {static_cast<const QRect*>(nullptr), &band}) {
        const std::string where = "variant " + std::to_string(variant) + " alpha " +
                                  std::to_string(colour.alpha()) + (clip ? " clipped" : "");
        SetTextRasterCaching(true);
        ResetTextRasterCounts();
        QImage cached = Blank(2);
        Paint(cached, variant, 0, 120, colour, true, clip);
        EXPECT_GT(TextRasterStats().Hits + TextRasterStats().Misses, 0) << where;
        QImage outline = Blank(2);
        Paint(outline, variant, 0, 120, colour, false, clip);
        const TDifference d =
            Compare(cached, outline, 255, colour.alpha() == 255 ? colour.rgba() : 0u);
        EXPECT_LE(d.Largest, 4) << where;
        EXPECT_EQ(d.FullyCovered, 0) << where;

        // The same device pixels as a plain image under a transform twice as large: the
        // block is rasterised for the device, not scaled up from one unit per pixel.
        QImage plain = Blank(2);
        plain.setDevicePixelRatio(1);
        {
          QPainter painter(&plain);
          painter.setRenderHints(QPainter::Antialiasing);
          if (clip) painter.setClipRect(QRect(0, band.top() * 2, W * 2, band.height() * 2));
          const QTransform world = World(variant) * QTransform::fromScale(2, 2);
          painter.setWorldTransform(world);
          for (int i = 0; i < 120; ++i) {
            const QString number = Number(i);
            const QString caption = QStringLiteral("\r\n") + Caption(i);
            ASSERT_TRUE(FillCentredTextRaster(painter, {{number, false}, {caption, true}},
                                              QStringLiteral("Tahoma"), 9,
                                              Origin(i, World(variant).m11()), colour));
          }
        }
        cached.setDevicePixelRatio(1);
        EXPECT_EQ(cached, plain) << where;
      }
}
