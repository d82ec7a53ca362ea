// A frame painted in bands must look like one painted by a single painter, and write back
// the same positions for hit-testing; and it is the same frame, to the byte, on any number
// of threads. Qt's stroker of thin lines
// cuts each line to its painter's device and steps it from there, so a thin line that
// crosses bands lands a fraction of a pixel apart: a few levels on its antialiased
// pixels, and a few pixels more where it crosses a seam. A band's panels are painted
// shifted to its rows, and their vertical gradients land a level or two apart; those are
// not counted. A missing or shifted shape, band or panel differs by far more.
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LoadedChartFixture.h"
#include "tests/BandSwitches.h"
#include "tests/ScopedClock.h"
#include "chart/render/Bands.h"
#include "chart/render/Culling.h"
#include "chart/render/Draw.h"
#include "chart/render/Painters.h"
#include "chart/render/ScreenPanels.h"

namespace {

// A small chart; the caller stops the clock at SceneClock.
void SetUpSmallChart(TGannChart& chart, int width, int height) { chart.resize(width, height); }

class BandsTest : public LoadedChartFixture {
 protected:
  // The frame in thin bands (0: as the render cuts it): many seams, more bands than threads.
  QImage Render(int threads, TBandPool pool, const TScene& scene, qreal ratio = 1,
                int bands = 12) {
    BandSettings().Threads = threads;
    BandSettings().Pool = pool;
    BandSettings().WholeFrames = false;
    const int rows = int(H * ratio);
    BandSettings().BandRows = bands > 0 ? (rows + bands - 1) / bands : 0;
    return chart.RenderImage(W, H, scene.ScrollX, scene.ScrollY, scene.Zoom, true, true, true,
                             true, ratio);
  }
  // The frame in one band, as a single painter paints it.
  QImage RenderWhole(const TScene& scene, qreal ratio = 1) {
    BandSettings().Threads = 1;
    BandSettings().WholeFrames = true;
    QImage image = chart.RenderImage(W, H, scene.ScrollX, scene.ScrollY, scene.Zoom, true, true,
                                     true, true, ratio);
    BandSettings().WholeFrames = false;
    return image;
  }

  TBandSwitches switches_;
};

// A width x height frame painted as the render cuts it: bands of rows, each painted with a
// few rows beyond its own on either side, of which it keeps only its own.
template <typename TPaint>
QImage PaintInBands(int width, int height, int rows, int overlap, const TPaint& paint) {
  QImage banded(width, height, QImage::Format_ARGB32_Premultiplied);
  for (int first = 0; first < height; first += rows) {
    const int top = std::max(0, first - overlap);
    const int bottom = std::min(height, first + rows + overlap);
    QImage band(width, bottom - top, QImage::Format_ARGB32_Premultiplied);
    paint(band, top);
    for (int y = first; y < std::min(height, first + rows); ++y)
      std::memcpy(banded.scanLine(y), band.constScanLine(y - top), size_t(width) * 4);
  }
  return banded;
}

// Draws into image, the rows of a width x height frame from top on, on a white ground
// through a render context as a band's painter has it, the frame's world transform moved
// up by top.
template <typename TDraw>
void PaintBandRows(const TGannChart& chart, QImage& image, int top, int width, int height,
                   const QTransform& world, const TDraw& draw) {
  image.fill(0xFFFFFFFFu);
  TRenderContext context(chart);
  context.Width = width;
  context.Height = height;
  context.BandTop = top;
  QPainter painter(&image);
  painter.setRenderHints(QPainter::Antialiasing);
  painter.setWorldTransform(world * QTransform::fromTranslate(0, -top));
  context.Bitmap = &image;
  context.Graphics = &painter;
  SetUpCulling(context);
  draw(context);
}

}  // namespace

TEST_F(BandsTest, BandedFramesMatchOnePainterAndWriteTheSamePositions) {
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = true;
  chart.FShowCycles = true;
  BandSettings().BandRows = (H + 11) / 12;  // as Render cuts
  ASSERT_GT(CutIntoBands(W, H).size(), 8u);
  int sceneIndex = 0;
  for (const TLayoutCase& layout : kLayouts) {
    for (const TScene& scene : kScenes) {
      const std::string where = "view " + std::to_string(int(layout.View)) + " zoom " +
                                std::to_string(int(scene.Zoom)) + " scroll " +
                                std::to_string(scene.ScrollX) + "," + std::to_string(scene.ScrollY);
      chart.FHighlightFill = layout.Fill;
      Prepare(layout.View, layout.Size, scene.Zoom);
      // Banded first: positions left by the previous scene must not survive it.
      const TBandPool pool = sceneIndex++ % 2 == 0 ? TBandPool::Qt : TBandPool::Own;
      const QImage banded = Render(4, pool, scene);
      const std::vector<double> bandedPositions = WrittenBack();
      EXPECT_EQ(Compare(Render(1, pool, scene), banded).Pixels, 0) << where << ", one thread";
      const QImage single = RenderWhole(scene);
      const TDifference d = Compare(banded, single, 4);
      EXPECT_LE(Compare(banded, single, 2).Beyond, W * H / 20) << where;
      EXPECT_LE(d.Beyond, 16) << where;
      EXPECT_LE(d.Largest, 32) << where;
      EXPECT_EQ(bandedPositions, WrittenBack()) << where;
    }
  }
}

TEST_F(BandsTest, AHighDensityFrameIsBandedAsOnePainterPaintsItAndHitTestsTheSame) {
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = true;
  chart.FShowCycles = true;
  const TLayoutCase layouts[] = {{asSquareOf9, 30}, {asCircleOf24, 20}, {asHexagon, 22}};
  for (const TLayoutCase& layout : layouts) {
    for (const TScene& scene : {kScenes[0], kScenes[2]}) {
      const std::string where =
          "view " + std::to_string(int(layout.View)) + " zoom " + std::to_string(int(scene.Zoom));
      chart.FHighlightFill = layout.Fill;
      Prepare(layout.View, layout.Size, scene.Zoom);
      const QImage banded = Render(4, TBandPool::Qt, scene, 2);
      const std::vector<double> bandedPositions = WrittenBack();
      EXPECT_EQ(Compare(Render(1, TBandPool::Qt, scene, 2), banded).Pixels, 0) << where;
      const QImage single = RenderWhole(scene, 2);
      ASSERT_EQ(single.size(), QSize(2 * W, 2 * H)) << where;
      EXPECT_EQ(single.devicePixelRatio(), 2) << where;
      EXPECT_EQ(banded.devicePixelRatio(), 2) << where;
      const TDifference d = Compare(banded, single, 4);
      EXPECT_LE(Compare(banded, single, 2).Beyond, 4 * W * H / 20) << where;
      EXPECT_LE(d.Beyond, 64) << where;
      EXPECT_LE(d.Largest, 32) << where;
      EXPECT_EQ(bandedPositions, WrittenBack()) << where;
      // Hit-testing works in the chart's own units, whatever the screen's pixels.
      BandSettings().Threads = 1;
      chart.RenderImage(W, H, scene.ScrollX, scene.ScrollY, scene.Zoom, true, true, true, true);
      EXPECT_EQ(bandedPositions, WrittenBack()) << where;
    }
  }
}

// The bands paint through a context that only reads the chart: a whole frame painted so,
// at another zoom and scroll, leaves what hit-testing reads as the last frame left it.
TEST_F(BandsTest, APaintThatOnlyReadsTheChartWritesNothingBack) {
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = true;
  chart.FShowCycles = true;
  BandSettings().Threads = 1;
  const TScene moved = kScenes[1];
  for (const TLayoutCase& layout : {kLayouts[0], kLayouts[3]}) {
    const std::string where = "view " + std::to_string(int(layout.View));
    Prepare(layout.View, layout.Size, 100);
    chart.RenderImage(W, H, 0, 0, 100, true, true, true, true);
    const std::vector<double> written = WrittenBack();

    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setWorldTransform(
        FrameDeviceTransform(W, H, moved.ScrollX, moved.ScrollY, moved.Zoom, 1));
    TRenderContext context(std::as_const(chart));
    context.Bitmap = &image;
    context.Graphics = &painter;
    context.Width = W;
    context.Height = H;
    context.ScrollX = moved.ScrollX;
    context.ScrollY = moved.ScrollY;
    context.Zoom = moved.Zoom;
    context.ShowLayoutTools = context.ShowFigureTools = true;
    context.ShowMoonPanel = context.ShowCyclesPanel = true;
    context.Radius = chart.LayoutRadius();
    context.FontFamily = QStringLiteral("Tahoma");
    ASSERT_FALSE(context.WritesBack());
    DrawChart(context);
    DrawFigures(context);
    DrawObjects(context);
    painter.setWorldTransform(QTransform::fromTranslate(0.5, 0.5));
    DrawMoonPanel(context);
    DrawCycles(context);
    DrawViewTools(context);
    DrawFigureTools(context);
    ResetUndrawnToolSlots(context);
    painter.end();
    EXPECT_EQ(WrittenBack(), written) << where;

    // Painted so that it writes back, that frame moves them.
    chart.RenderImage(W, H, moved.ScrollX, moved.ScrollY, moved.Zoom, true, true, true, true);
    EXPECT_NE(WrittenBack(), written) << where;
  }
}

// A frame is cut by its size alone: the threads that paint it change nothing of the cut,
// and so nothing of its pixels.
TEST(BandCutTest, FramesAreCutIntoWholeBandsOrLeftWhole) {
  TBandSwitches saved;
  struct TCase {
    int Width, Height;
    bool Several;
  };
  const TCase cases[] = {{800, 700, true},     {800, 40, false},        {800, 63, false},
                         {800, 64, true},      {1920, 1080, true},      {14106, 14106, true},
                         {1, 100000, true},    {2560, 1600, true}};
  for (const TCase& c : cases) {
    BandSettings().Threads = 1;
    const std::vector<TBand> bands = CutIntoBands(c.Width, c.Height);
    for (const int threads : {0, 2, 3, 4, 16, 64}) {
      BandSettings().Threads = threads;
      const std::vector<TBand> again = CutIntoBands(c.Width, c.Height);
      ASSERT_EQ(again.size(), bands.size()) << c.Width << "x" << c.Height << ", " << threads;
      for (size_t k = 0; k < bands.size(); ++k) {
        EXPECT_EQ(again[k].Top, bands[k].Top) << threads;
        EXPECT_EQ(again[k].Bottom, bands[k].Bottom) << threads;
      }
    }
    BandSettings().WholeFrames = true;
    const std::vector<TBand> whole = CutIntoBands(c.Width, c.Height);
    BandSettings().WholeFrames = false;
    ASSERT_EQ(whole.size(), 1u);
    EXPECT_EQ(whole[0].Top, 0);
    EXPECT_EQ(whole[0].Bottom, c.Height);
    ASSERT_FALSE(bands.empty());
    EXPECT_EQ(bands.size() > 1, c.Several) << c.Width << "x" << c.Height;
    EXPECT_EQ(bands.front().Top, 0);
    EXPECT_EQ(bands.back().Bottom, c.Height);
    for (size_t k = 0; k < bands.size(); ++k) {
      EXPECT_LT(bands[k].Top, bands[k].Bottom);
      if (k > 0) {
        EXPECT_EQ(bands[k].Top, bands[k - 1].Bottom);
      }
      // A band's scratch images stay small however large the frame.
      if (bands.size() > 1) {
        EXPECT_LE(qint64(c.Width) * (bands[k].Bottom - bands[k].Top), qint64(1) << 21);
      }
    }
  }
  // Thinner bands where asked for, as thin as they may be.
  BandSettings().BandRows = 59;
  const std::vector<TBand> thin = CutIntoBands(800, 700);
  EXPECT_EQ(thin.size(), 12u);
  for (const TBand& band : thin) EXPECT_LE(band.Bottom - band.Top, 59);
  BandSettings().BandRows = 1;
  EXPECT_EQ(CutIntoBands(800, 700).size(), 700u / 32);
}

// Every band runs once, also when the pool is busy with bands of another frame.
TEST(BandPoolTest, EveryBandIsPaintedOnce) {
  TBandSwitches saved;
  for (const TBandPool pool : {TBandPool::Qt, TBandPool::Own}) {
    BandSettings().Threads = 8;
    BandSettings().Pool = pool;
    const std::vector<TBand> bands = CutIntoBands(1000, 4000);
    std::vector<std::atomic<int>> painted(bands.size());
    PaintBands(bands, [&](const TBand& band) {
      const size_t k = size_t(&band - bands.data());
      painted[k]++;
    });
    for (size_t k = 0; k < bands.size(); ++k) EXPECT_EQ(painted[k].load(), 1) << k;
  }
}

// A band that throws does not end the process: the exception reaches the caller once every
// other band is painted, and the next frame paints all its bands on the same pool.
TEST(BandPoolTest, ABandThatThrowsReachesTheCallerOnceTheOthersAreDone) {
  TBandSwitches saved;
  struct TCase {
    int Threads;
    TBandPool Pool;
    bool CallerPaints;
  };
  const TCase cases[] = {{8, TBandPool::Qt, false}, {8, TBandPool::Own, false},
                         {8, TBandPool::Qt, true},  {8, TBandPool::Own, true},
                         {1, TBandPool::Qt, false}};
  for (const TCase& c : cases) {
    const std::string where = "threads " + std::to_string(c.Threads) + " pool " +
                              std::to_string(int(c.Pool)) + " caller " + std::to_string(c.CallerPaints);
    BandSettings().Threads = c.Threads;
    BandSettings().Pool = c.Pool;
    BandSettings().CallerPaints = c.CallerPaints;
    const std::vector<TBand> bands = CutIntoBands(1000, 4000);
    ASSERT_GT(bands.size(), 4u);
    std::vector<std::atomic<int>> painted(bands.size());
    auto frame = [&](bool failing) {
      PaintBands(bands, [&](const TBand& band) {
        const size_t k = size_t(&band - bands.data());
        // The first band claimed throws; the others take a while, so that a caller told
        // early would find some unpainted.
        if (failing && k == 0) throw std::runtime_error("band 0");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        painted[k]++;
      });
    };
    try {
      frame(true);
      ADD_FAILURE() << where << ": nothing thrown";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "band 0") << where;
    }
    for (size_t k = 1; k < bands.size(); ++k) EXPECT_EQ(painted[k].load(), 1) << where << " band " << k;
    EXPECT_EQ(painted[0].load(), 0) << where;
    frame(false);
    for (size_t k = 0; k < bands.size(); ++k)
      EXPECT_EQ(painted[k].load(), k == 0 ? 1 : 2) << where << " band " << k;
  }
}

// Start-up warms the threads a frame's bands go to: each of them once, and not the calling
// thread, which paints a band of its own; nothing when frames are painted on one thread.
TEST(BandPoolTest, WarmingRunsOnceOnEachBandThread) {
  TBandSwitches saved;
  for (const TBandPool pool : {TBandPool::Qt, TBandPool::Own}) {
    for (const bool callerPaints : {true, false}) {
      BandSettings().Threads = 4;
      BandSettings().Pool = pool;
      BandSettings().CallerPaints = callerPaints;
      const int expected =
          std::min(4, QThreadPool::globalInstance()->maxThreadCount()) - (callerPaints ? 1 : 0);
      std::mutex mutex;
      std::map<QThread*, int> runs;
      int total = 0;
      WarmBandThreads([&](int, int) {
        std::lock_guard lock(mutex);
        ++runs[QThread::currentThread()];
        ++total;
      });
      for (int waited = 0; waited < 5000; waited += 5) {
        {
          std::lock_guard lock(mutex);
          if (total >= expected) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      std::lock_guard lock(mutex);
      EXPECT_EQ(total, expected) << int(pool) << callerPaints;
      EXPECT_EQ(int(runs.size()), expected) << int(pool) << callerPaints;
      EXPECT_EQ(runs.count(QThread::currentThread()), 0u);
    }
  }
  BandSettings() = saved.Saved;
  BandSettings().Threads = 1;
  std::atomic<int> ran{0};
  for (const bool callerPaints : {true, false}) {
    BandSettings().CallerPaints = callerPaints;
    WarmBandThreads([&](int, int) { ++ran; });
  }
  QThreadPool::globalInstance()->waitForDone();
  EXPECT_EQ(ran.load(), 0);
}

// Each band paints the panels over its rows: a chart with nothing under its side panels
// gives the very frame a single painter gives. Their icons are made once per
// name, tint and state: a new tint or a hidden figure shows on the next frame.
TEST(BandPanelsTest, PanelsMatchOnePainterExactlyAndFollowTheirButtons) {
  TBandSwitches switches;
  TScopedClock clock(SceneClock);
  constexpr int kW = 160, kH = 440;
  TGannChart chart;
  SetUpSmallChart(chart, kW, kH);
  chart.FShowLayout = false;
  chart.FShowProtractor = false;
  chart.FShowChronometer = false;
  chart.FHideFigures = true;  // the buttons still show whether each figure would be drawn
  chart.LayoutCells(kW, kH, 100, false);
  auto render = [&](int threads) {
    BandSettings().Threads = threads;
    BandSettings().Pool = TBandPool::Qt;
    // One thread: one painter over the whole frame.
    BandSettings().WholeFrames = threads == 1;
    EXPECT_GT(CutIntoBands(kW, kH).size(), threads > 1 ? 1u : 0u);
    return chart.RenderImage(kW, kH, 0, 0, 100, true, true, false, false);
  };
  // The first figure button, on the right panel.
  const QRect button(kW - 24 - 17, kH / 2 - 162 - 17, 34, 34);
  struct TButton {
    TColor Tint;
    bool Shown;
  };
  const TButton states[] = {{0xFF0000FFu, true}, {0xFFFF0000u, true}, {0xFFFF0000u, false}};
  std::vector<QImage> buttons;
  for (const TButton& state : states) {
    chart.FTriangleColor = state.Tint;
    chart.FShowTriangle = state.Shown;
    const QImage banded = render(4);
    const QImage single = render(1);
    ASSERT_FALSE(banded.isNull());
    EXPECT_TRUE(banded == single) << "tint " << state.Tint << " shown " << state.Shown;
    buttons.push_back(banded.copy(button));
    const QByteArray dir = qgetenv("CHART_PICTURE_DIR");
    if (!dir.isEmpty())
      banded.save(QString::fromLocal8Bit(dir) + QStringLiteral("/panels%1.png").arg(buttons.size()));
  }
  EXPECT_TRUE(buttons[0] != buttons[1]) << "a new tint";
  EXPECT_TRUE(buttons[1] != buttons[2]) << "a hidden figure";
  EXPECT_TRUE(buttons[0] != buttons[2]);
}

// A single painter runs on an idle thread of Qt's global pool, so the raster engine keeps
// its spans to itself; where no such thread can take it at once, on the caller, never
// queued behind other work.
TEST(PoolThreadTest, OnePainterRunsOnAnIdleGlobalPoolThreadOrOnTheCaller) {
  QThreadPool& pool = *QThreadPool::globalInstance();
  const int savedMax = pool.maxThreadCount();
  struct TRestore {
    QThreadPool& Pool;
    int Max;
    ~TRestore() {
      Pool.waitForDone();
      Pool.setMaxThreadCount(Max);
    }
  } restore{pool, savedMax};
  pool.setMaxThreadCount(std::max(savedMax, 2));

  QThread* ranOn = nullptr;
  bool onPoolThread = false;
  PaintOnPoolThread([&] {
    ranOn = QThread::currentThread();
    onPoolThread = pool.contains(ranOn);
  });
  EXPECT_NE(ranOn, QThread::currentThread());
  EXPECT_TRUE(onPoolThread);

  EXPECT_THROW(PaintOnPoolThread([] { throw std::runtime_error("out of memory"); }),
               std::runtime_error);

  // From a pool thread it runs there at once, even with no other thread to spare.
  pool.setMaxThreadCount(1);
  std::atomic<bool> inline_{false};
  pool.start([&] {
    QThread* outer = QThread::currentThread();
    PaintOnPoolThread([&] { inline_ = QThread::currentThread() == outer; });
  });
  pool.waitForDone();
  EXPECT_TRUE(inline_);

  // Every pool thread busy: the caller paints.
  QSemaphore started, release;
  pool.start([&] {
    started.release();
    release.acquire();
  });
  started.acquire();
  ranOn = nullptr;
  PaintOnPoolThread([&] { ranOn = QThread::currentThread(); });
  release.release();
  EXPECT_EQ(ranOn, QThread::currentThread());
}

// A process writes its first frame's memory ahead of it: the frame painted there is the
// frame painted in fresh memory, and memory too small for a frame is left unused.
TEST(FrameMemoryTest, AFrameInMemoryWrittenAheadIsTheFrameOfFreshMemory) {
  TBandSwitches switches;
  TScopedClock clock(SceneClock);
  constexpr int kW = 320, kH = 240;
  TGannChart chart;
  SetUpSmallChart(chart, kW, kH);
  chart.LayoutCells(kW, kH, 100, false);
  auto render = [&] { return chart.RenderImage(kW, kH, 0, 0, 100, true, true, false, false); };
  auto warm = [](QSize size) {
    const std::function<void(int, int)> task = FrameMemoryWarmUp(size);
    for (int k = 0; k < 3; ++k) task(k, 3);
  };
  for (const int threads : {1, 4}) {
    BandSettings().Threads = threads;
    render();  // the caches as a later frame finds them
    const QImage fresh = render();
    ASSERT_EQ(fresh.bytesPerLine(), kW * 4);

    warm(QSize(kW + 37, kH + 11));
    const QImage ahead = render();
    EXPECT_EQ(ahead.bytesPerLine(), (kW + 37) * 4) << threads;
    EXPECT_TRUE(ahead == fresh) << threads;
    EXPECT_EQ(render().bytesPerLine(), kW * 4) << "used once";

    warm(QSize(kW - 1, kH + 11));
    EXPECT_EQ(render().bytesPerLine(), kW * 4) << threads;
    EXPECT_EQ(render().bytesPerLine(), kW * 4) << "dropped";
  }
}

// A band leaves out a panel text it cannot reach before asking its font for anything; the
// bands it does reach, even by an edge row, paint just what one painter paints on them.
TEST(BandPanelsTest, APanelTextIsPaintedByEveryBandItReaches) {
  const QString text = QStringLiteral("19:50\r\n8 Dec\r\n2026");
  for (const qreal ratio : {1.0, 2.0}) {
    const QSize size = QSize(80, 100) * ratio;
    auto paint = [&](int top, int rows) {
      QImage image(size.width(), rows, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      QPainter painter(&image);
      painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
      painter.translate(0, -top);
      painter.scale(ratio, ratio);
      DrawPanelText(painter, text, ChartFont(QStringLiteral("Tahoma"), 9, false), 0xFF000000u,
                    QPointF(40, 50));
      return image;
    };
    const QImage whole = paint(0, size.height());
    int inked = 0;  // bands with some of the text on them
    for (int top = 0; top < size.height(); top += 2) {
      const int rows = 2;
      const QImage expected = whole.copy(0, top, size.width(), rows);
      EXPECT_EQ(Compare(paint(top, rows), expected).Pixels, 0)
          << "ratio " << ratio << ", rows from " << top;
      QImage blank(expected.size(), expected.format());
      blank.fill(Qt::transparent);
      if (expected != blank) ++inked;
    }
    EXPECT_GE(inked, 10 * ratio) << "ratio " << ratio;
  }
}

// A thin dashed line crossing many bands: each band's painter cuts the line at its own
// rows, yet the dashes must stand where a painter of the whole frame puts them, counted
// from the line's start. Only the thin-line nudge of a few levels may differ; a dash
// moved by a pixel differs by far more.
TEST(BandDashTest, ThinDashedLinesDashAcrossSeamsAsOnePainterDashesThem) {
  constexpr int kW = 240, kH = 720, kRows = 40, kOverlap = 4;
  TGannChart chart;
  struct TLine {
    QPointF From, To;
  };
  const TLine lines[] = {
      {{20, -300}, {70, 1200}},   // steep, from above the frame to below it
      {{200, 900}, {150, -50}},   // steep, upwards
      {{-400, 10}, {600, 700}},   // shallow, from beyond the left edge
      {{230, 690}, {-10, 300}},   // shallow, upwards to the left
      {{120, 0}, {121, 719}},     // nearly upright, within the frame
  };
  const QTransform transforms[] = {
      QTransform::fromTranslate(0.5, 0.5),
      QTransform::fromScale(0.8, 0.8) * QTransform::fromTranslate(3.5, 7.5)};
  const TColor colours[] = {0xFF0000FFu, 0x96FF2010u};
  for (const QTransform& world : transforms) {
    for (TColor colour : colours) {
      TChartPen pen(ChartPen(colour, 1));
      SetLineStyle(pen.Pen, asDash, colour);
      auto paint = [&](QImage& image, int top) {
        PaintBandRows(chart, image, top, kW, kH, world, [&](TRenderContext& context) {
          for (const TLine& line : lines) DrawLineCulled(context, pen, line.From, line.To);
        });
      };
      QImage single(kW, kH, QImage::Format_ARGB32_Premultiplied);
      paint(single, 0);
      const QImage banded = PaintInBands(kW, kH, kRows, kOverlap, paint);
      const TDifference d = Compare(banded, single, 4);
      const std::string where =
          "colour " + std::to_string(colour) + " scale " + std::to_string(world.m11());
      EXPECT_LE(d.Beyond, 8) << where << " first at " << d.First.x() << "," << d.First.y();
      EXPECT_LE(d.Largest, 16) << where;
    }
  }
}

// Dashed curves crossing many bands, and the frame's edges: each band's painter would
// start the pattern afresh where a curve enters its rows; the dashes must stand where a
// painter of the whole frame puts them, to the pixel.
TEST(BandDashTest, DashedCurvesDashAcrossSeamsAsOnePainterDashesThem) {
  constexpr int kW = 240, kH = 720, kRows = 40, kOverlap = 4;
  TGannChart chart;
  const QRectF ellipses[] = {
      {30, 40, 180, 600},      // across most bands
      {100, 300, 57.25, 57.25},  // a conjunction's circle, over a few seams
      {-80, -120, 300, 400},   // beyond the left and top edges
      {150, 500, 200, 400},    // beyond the right and bottom edges
      {119.5, 10, 1, 700},     // nearly a line
  };
  const QTransform transforms[] = {
      QTransform::fromTranslate(0.5, 0.5),
      QTransform::fromScale(0.8, 0.8) * QTransform::fromTranslate(3.5, 7.5),
      QTransform::fromScale(1.8, 1.8) * QTransform::fromTranslate(-20.5, -100.5)};
  const TColor colours[] = {0xFF0000FFu, 0x96FF2010u};
  for (const TLineStyle style : {asDash, asBoldDash}) {
    for (const QTransform& world : transforms) {
      for (TColor colour : colours) {
        QPen pen = ChartPen(colour, 1);
        SetLineStyle(pen, style, colour);
        auto paint = [&](QImage& image, int top) {
          PaintBandRows(chart, image, top, kW, kH, world, [&](TRenderContext& context) {
            for (const QRectF& box : ellipses) {
              QPainterPath path;
              path.addEllipse(box);
              StrokeDashedPath(context, path, pen);
            }
          });
        };
        QImage single(kW, kH, QImage::Format_ARGB32_Premultiplied);
        paint(single, 0);
        // What one painter strokes is what Qt strokes.
        QImage qts(kW, kH, QImage::Format_ARGB32_Premultiplied);
        qts.fill(0xFFFFFFFFu);
        {
          QPainter painter(&qts);
          painter.setRenderHints(QPainter::Antialiasing);
          painter.setWorldTransform(world);
          for (const QRectF& box : ellipses) {
            QPainterPath path;
            path.addEllipse(box);
            painter.strokePath(path, pen);
          }
        }
        const std::string where = "style " + std::to_string(int(style)) + " colour " +
                                  std::to_string(colour) + " scale " + std::to_string(world.m11());
        EXPECT_EQ(Compare(single, qts).Pixels, 0) << where;
        const QImage banded = PaintInBands(kW, kH, kRows, kOverlap, paint);
        const TDifference d = Compare(banded, single);
        EXPECT_EQ(d.Pixels, 0) << where << " first at " << d.First.x() << "," << d.First.y()
                               << ", largest " << d.Largest;
      }
    }
  }
}

// Every aspect dashed, its conjunctions' circles among them: the frame painted in bands
// is the same on one thread and on several, and differs from one painter's nowhere by
// more than a thin line's nudge.
TEST_F(BandsTest, EveryAspectDashedPaintsAlikeOnOneThreadAndOnMany) {
#define DASH_ASPECT(Name)    \
  chart.F##Name##Style = asDash; \
  chart.F##Name##Color = 0xFF1030C0u;
  GANN_ASPECTS(DASH_ASPECT)
#undef DASH_ASPECT
  // Bodies in pairs a few degrees apart in each snapshot: their conjunctions' circles.
  for (int i = 1; i <= 13; ++i) {
    chart.FRadix.Planets[size_t(i)].Longitude = (i / 2) * 53.0 + (i % 2) * (3 + i % 5);
    chart.FTransit.Planets[size_t(i)].Longitude = (i / 2) * 47.0 + 20 + (i % 2) * (2 + i % 6);
  }
  int circles = 0;
  for (const TLayoutCase& layout : {kLayouts[0], kLayouts[3]}) {
    for (const TScene& scene : kScenes) {
      for (const qreal ratio : {1.0, 2.0}) {
        const std::string where = "view " + std::to_string(int(layout.View)) + " zoom " +
                                  std::to_string(int(scene.Zoom)) + " ratio " +
                                  std::to_string(ratio);
        Prepare(layout.View, layout.Size, scene.Zoom);
        const QImage banded = Render(8, TBandPool::Qt, scene, ratio, 24);
        const QImage single = Render(1, TBandPool::Qt, scene, ratio, 24);
        for (const auto& aspect : chart.FAspects) circles += aspect->Kind == 0;
        const TDifference d = Compare(banded, single);
        EXPECT_EQ(d.Pixels, 0) << where << " first at " << d.First.x() << "," << d.First.y()
                               << ", largest " << d.Largest;
        const TDifference whole = Compare(banded, RenderWhole(scene, ratio), 64);
        EXPECT_EQ(whole.Beyond, 0) << where << " first at " << whole.First.x() << ","
                                   << whole.First.y() << ", largest " << whole.Largest;
      }
    }
  }
  EXPECT_GT(circles, 0);
}

// The number of threads decides how long a frame takes, never a byte of it: every view,
// the rings' ticks, thin figure lines, dashed aspects, labels and moon images on the
// cells, in either pool, with the calling thread painting or waiting.
TEST_F(BandsTest, AFrameIsTheSameOnAnyNumberOfThreads) {
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = true;
  chart.FShowCycles = true;
  chart.FDataType = asDate;  // a moon image on every cell
  chart.FQuadratureStyle = asBoldDash;  // beside the fixture's dashed and bold dashed
  chart.FDrawings.push_back(std::make_unique<TLabelObject>(
      QStringLiteral("A long label over the cells, the rings and many bands of the frame"),
      TPoint{-330, 75}, false));
  struct TThreads {
    int Threads;
    TBandPool Pool;
    bool CallerPaints;
  };
  const TThreads counts[] = {{2, TBandPool::Qt, false},  {3, TBandPool::Own, false},
                             {4, TBandPool::Qt, true},   {16, TBandPool::Qt, false},
                             {16, TBandPool::Own, true}, {0, TBandPool::Qt, false}};
  for (const TLayoutCase& layout : kLayouts) {
    for (const TScene& scene : {kScenes[0], kScenes[1], kScenes[2]}) {
      const qreal ratio = layout.View == asCircleOf24 ? 2 : 1;
      const std::string where = "view " + std::to_string(int(layout.View)) + " zoom " +
                                std::to_string(int(scene.Zoom));
      chart.FHighlightFill = layout.Fill;
      Prepare(layout.View, layout.Size, scene.Zoom);
      for (size_t i = 0; i < chart.FCells.size(); ++i)
        chart.FCells[i].MoonPhase = (i % 2 ? -1.0 : 1.0) * double(i % 29) / 28;
      BandSettings().CallerPaints = false;
      const QImage one = Render(1, TBandPool::Qt, scene, ratio, 0);
      const std::vector<double> positions = WrittenBack();
      ASSERT_FALSE(one.isNull()) << where;
      for (const TThreads& c : counts) {
        BandSettings().CallerPaints = c.CallerPaints;
        const QImage several = Render(c.Threads, c.Pool, scene, ratio, 0);
        const TDifference d = Compare(several, one);
        EXPECT_EQ(d.Pixels, 0) << where << ", " << c.Threads << " threads: first at "
                               << d.First.x() << "," << d.First.y() << ", largest " << d.Largest;
        EXPECT_EQ(WrittenBack(), positions) << where << ", " << c.Threads << " threads";
      }
    }
  }
}
