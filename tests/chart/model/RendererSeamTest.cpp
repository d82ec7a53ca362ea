// The chart model on its own: this binary links chart and not chart_render, so it also
// proves that the model needs nothing of the painter. Its renderer is a recording one.
#include <QFile>
#include <QPainter>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

#include "chart/ChartRenderer.h"
#include "chart/GannChart.h"

// Test failure messages show frames through this overload. It stays outside the unnamed namespace
// because googletest finds it by argument-dependent lookup, in the namespace of TChartFrame
// itself. The cast prints the zoom as a number even where its type is a byte, which a stream would
// write as a character. The four panel flags run together as digits, so a frame with the first and
// third set reads "panels 1010".
void PrintTo(const TChartFrame& f, std::ostream* os) {
  *os << f.Width << "x" << f.Height << " at " << f.ScrollX << "," << f.ScrollY << " zoom "
      << int(f.Zoom) << " panels " << f.ShowLayoutTools << f.ShowFigureTools << f.ShowMoonPanel
      << f.ShowCyclesPanel << " ratio " << f.PixelRatio;
}

namespace {

// Answers every frame with a plain image of its size and keeps what it was asked.
class TRecordingRenderer : public TChartRenderer {
 public:
  // Ignores the pixel ratio: a 300 by 200 frame at ratio 2 still gets a 300 by 200 image, and the
  // size checks below count on that.
  QImage RenderImage(TGannChart&, const TChartFrame& frame) override {
    Frames.push_back(frame);
    QImage image(frame.Width, frame.Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Colour);
    return image;
  }
  // Touches no disk. It notes the image size and the name, then returns Writes, so a test can play
  // a failed write by clearing that flag.
  bool WritePng(const QImage& image, const QString& fileName) override {
    Written.push_back({image.size(), fileName});
    return Writes;
  }

  std::vector<TChartFrame> Frames;
  std::vector<std::pair<QSize, QString>> Written;
  // Filled in as a raw premultiplied pixel, so no colour channel may exceed the alpha: 0x80402010
  // is valid, with 0x40, 0x20 and 0x10 all below 0x80.
  QRgb Colour = 0xFF123456;
  bool Writes = true;
};

// Gives each test a laid-out chart that has not been shown, and no renderer until the test
// installs one.
class RendererSeamTest : public ::testing::Test {
 protected:
  RendererSeamTest() {
    chart.resize(700, 600);
    QResizeEvent event(chart.size(), QSize());
    // Qt holds back the resize event of a hidden widget until it is shown, so the event is sent by
    // hand.
    QCoreApplication::sendEvent(&chart, &event);
    chart.LayoutCells(chart.FLayoutWidth, chart.FLayoutHeight, chart.FZoom, false);
  }
  // The installed renderer is a global pointer to a member of this fixture. The destructor body
  // runs before the members are destroyed, so the pointer is cleared while its target is still
  // alive, and the next test starts without one.
  ~RendererSeamTest() override { SetChartRenderer(nullptr); }

  TGannChart chart;
  TRecordingRenderer renderer;
};

TEST_F(RendererSeamTest, WithoutARendererNothingIsPaintedAndTheModelStillWorks) {
  ASSERT_EQ(ChartRenderer(), nullptr);
  EXPECT_TRUE(chart.RenderImage(300, 200, 0, 0, 100, true, true, true, true).isNull());

  QImage target(20, 20, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  {
    QPainter painter(&target);
    chart.RenderTo(painter, 20, 20, 0, 0, 100, false, false, false, false);
  }
  EXPECT_EQ(target.pixel(10, 10), QColor(Qt::white).rgba());

  // The export fails before it lays anything out, and writes nothing.
  QTemporaryDir folder;
  const QString file = folder.filePath("chart.png");
  // Kept to compare after the failed export: a layout made for the image would have changed it.
  const int width = chart.FLayoutWidth;
  EXPECT_FALSE(chart.SaveImage(file));
  EXPECT_FALSE(QFile::exists(file));
  EXPECT_EQ(chart.FLayoutWidth, width);

  // A shown chart paints nothing; hit-testing and the cell searches still answer.
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  chart.repaint();
  chart.FShowTools = true;
  chart.FShowLayout = true;
  EXPECT_TRUE(chart.PtInToolPanels({10, chart.FLayoutHeight / 2}));
  EXPECT_FALSE(chart.PtInToolPanels({chart.FLayoutWidth / 2, chart.FLayoutHeight / 2}));
  ASSERT_FALSE(chart.FCells.empty());
  EXPECT_EQ(chart.FindCellByPrice(chart.FCells.front().Price), &chart.FCells.front());
}

TEST_F(RendererSeamTest, EveryRenderAsksTheInstalledRendererForItsFrame) {
  SetChartRenderer(&renderer);
  ASSERT_EQ(ChartRenderer(), &renderer);

  // A negative scroll and a ratio of 2 show that the arguments reach the renderer as given,
  // neither clamped nor replaced by defaults.
  const QImage image = chart.RenderImage(300, 200, 7, -9, 150, true, false, true, false, 2);
  ASSERT_EQ(renderer.Frames.size(), 1u);
  EXPECT_EQ(renderer.Frames[0], (TChartFrame{300, 200, 7, -9, 150, true, false, true, false, 2}));
  EXPECT_EQ(image.size(), QSize(300, 200));

  // RenderTo paints the renderer's image over the target, alpha and all.
  renderer.Colour = 0x80402010;
  QImage target(40, 30, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  {
    QPainter painter(&target);
    chart.RenderTo(painter, 40, 30, 1, 2, 80, false, true, false, true);
  }
  EXPECT_EQ(renderer.Frames.back(), (TChartFrame{40, 30, 1, 2, 80, false, true, false, true, 1}));
  // Blending half-transparent ink over white would leave an opaque pixel. Finding 0x80402010
  // unchanged means the image replaced the target's pixels, alpha included.
  EXPECT_EQ(target.pixel(20, 15), 0x80402010u);
}

TEST_F(RendererSeamTest, TheExportRendersTheWholeChartThenTheScreenAgain) {
  SetChartRenderer(&renderer);
  chart.FShowTools = true;
  chart.FShowLayout = true;
  chart.FHideFigures = false;
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = true;
  chart.FShowCycles = false;
  const int side = chart.ExportSide();
  ASSERT_GT(side, 0);
  // Taken before the export, which lays the chart out at another size. The second frame must match
  // these values, so it also proves that size, scroll and zoom were put back.
  const TChartFrame screen{chart.FLayoutWidth, chart.FLayoutHeight, chart.FScrollX, chart.FScrollY,
                           chart.FZoom, true, true, true, false, 1};

  for (bool writes : {true, false}) {
    SCOPED_TRACE(writes);
    renderer.Frames.clear();
    renderer.Written.clear();
    renderer.Writes = writes;
    EXPECT_EQ(chart.SaveImage("/somewhere/chart.png"), writes);
    // Two frames even when the write fails: the screen is restored either way. The lists are
    // cleared in each pass, or the second would count four.
    ASSERT_EQ(renderer.Frames.size(), 2u);
    EXPECT_EQ(renderer.Frames[0], (TChartFrame{side, side, 0, 0, 100, false, false, false, false, 1}));
    EXPECT_EQ(renderer.Frames[1], screen);
    ASSERT_EQ(renderer.Written.size(), 1u);
    EXPECT_EQ(renderer.Written[0].first, QSize(side, side));
    EXPECT_EQ(renderer.Written[0].second, "/somewhere/chart.png");
  }
}

TEST_F(RendererSeamTest, TheWidgetPaintsTheScreenFrame) {
  SetChartRenderer(&renderer);
  chart.FShowTools = true;
  chart.FShowLayout = false;
  chart.FHideFigures = false;
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = false;
  chart.FShowCycles = true;
  chart.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart));
  // Being exposed already paints the widget, so those frames are dropped and what remains comes
  // from the repaint below.
  renderer.Frames.clear();
  chart.repaint();
  ASSERT_FALSE(renderer.Frames.empty());
  // The last frame is compared, as their number is not fixed here. Unlike RenderTo and the export,
  // which ask for ratio 1, the widget passes the ratio of its own device.
  EXPECT_EQ(renderer.Frames.back(),
            (TChartFrame{chart.FLayoutWidth, chart.FLayoutHeight, chart.FScrollX, chart.FScrollY,
                         chart.FZoom, false, true, false, true, chart.devicePixelRatioF()}));
  // Under the update lock nothing is asked for.
  renderer.Frames.clear();
  chart.FUpdating = true;
  chart.repaint();
  chart.FUpdating = false;
  EXPECT_TRUE(renderer.Frames.empty());
}

}  // namespace
