/*
 * Checks what a whole chart looks like once painted, and what painting leaves behind: the world
 * transform, the panels, the focus frame, the exported file and the screen positions written back
 * into the chart. Tests set chart fields, then either run the widget's paint handler through
 * PaintWidget or call RenderImage with an explicit size, scroll, zoom and flags. Both routes share
 * the cell geometry stored in the chart, so tests that lay the cells out for the export's side lay
 * them out again for the widget afterwards. Exports go to a temporary folder and are read back as
 * images.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

#include "chart/render/ScreenPanels.h"
#include "tests/AddressSpaceLimit.h"
#include "tests/ChartScenes.h"
#include "tests/chart/RenderFixture.h"

namespace {

// The whole chart as the widget paints it.
class RenderTest : public ChartRenderFixture {
 protected:
  // The base fixture sets colours and flags first. The folder is asserted here because without it
  // an export would fail for a reason that has nothing to do with the chart.
  void SetUp() override {
    ChartRenderFixture::SetUp();
    ASSERT_TRUE(dir.isValid());
    Resize(W, H);
  }

  // Qt holds back the resize event of a widget that is not visible, so it is sent by hand. The
  // size is read back from the chart after resize(), since Qt may bound the requested one.
  void Resize(int width, int height) {
    const QSize old = chart.size();
    chart.resize(width, height);
    QResizeEvent event(chart.size(), old);
    QCoreApplication::sendEvent(&chart, &event);
  }

  // Runs the widget's paint handler.
  QImage PaintWidget() { return chart.grab().toImage(); }

  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

  // Brings a decoded file and a rendered image to one pixel format, so that == compares colours
  // and does not fail on the format alone.
  static QImage Opaque(const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); }

  // The screen state hit-testing reads after a paint.
  struct TWrittenBack {
    TPoint Protractor, Chronometer, Triangle;
    std::array<TPoint, ToolCount> Tools;
    TRectF Cell;
    friend bool operator==(const TWrittenBack&, const TWrittenBack&) = default;
  };
  // Copies the positions so that the state before and after an export can be compared. Of the
  // cells only the middle one is sampled; an empty chart leaves Cell at its default.
  TWrittenBack WrittenBack() const {
    TWrittenBack w{chart.FProtractorHandle, chart.FChronometerHandle, chart.FTriangleHandle, {}, {}};
    for (int i = 0; i < ToolCount; ++i) w.Tools[size_t(i)] = {chart.FTools[size_t(i)].X, chart.FTools[size_t(i)].Y};
    if (!chart.FCells.empty()) w.Cell = chart.FCells[chart.FCells.size() / 2].ZoomedRect;
    return w;
  }

  // Deleted with its content when the fixture goes, so a test does not see another test's files.
  QTemporaryDir dir;
};

// The expected device point is centre + (world - centre) * zoom / 100 - scroll. In an 800 wide
// image at zoom 150, x 500 gives 400 + 100 * 1.5 = 550, and a scroll of 30 takes it to 520.
TEST(WorldTransform, ZoomsAboutTheImageCentreThenScrolls) {
  struct Case {
    int Width, Height, ScrollX, ScrollY, Zoom;
    QPointF World, Device;
  };
  // The last two rows pin the integer centre. For width -5 it is -2, so x -2 stays where it is; a
  // centre rounded down to -3 would move it to -1.
  const Case cases[] = {
      {800, 600, 0, 0, 100, {500, 123}, {500, 123}},
      {800, 600, 0, 0, 150, {500, 300}, {550, 300}},
      {800, 600, 0, 0, 150, {400, 300}, {400, 300}},
      {800, 600, 30, 0, 150, {500, 300}, {520, 300}},
      {800, 600, 30, 0, 150, {400, 300}, {370, 300}},
      {800, 600, 0, -20, 50, {400, 100}, {400, 220}},
      {801, 601, 0, 0, 200, {400, 300}, {400, 300}},  // the centre is width div 2
      {-5, 10, 0, 0, 200, {-2, 5}, {-2, 5}},         // div truncates toward zero
  };
  for (const Case& c : cases) {
    const QPointF d = ChartWorldTransform(c.Width, c.Height, c.ScrollX, c.ScrollY, uint8_t(c.Zoom))
                          .map(c.World);
    EXPECT_NEAR(d.x(), c.Device.x(), 1e-4) << c.Zoom << " " << c.ScrollX;
    EXPECT_NEAR(d.y(), c.Device.y(), 1e-4) << c.Zoom << " " << c.ScrollY;
  }
  // A zoom of 0 draws at 1 % rather than through a singular transform.
  const QTransform zero = ChartWorldTransform(800, 600, 0, 0, 0);
  EXPECT_TRUE(zero.isInvertible());
  EXPECT_EQ(zero, ChartWorldTransform(800, 600, 0, 0, 1));
}

// Compares the stored protractor handle over three renders. A scroll must not change it at all,
// while a change of zoom moves it along the line from the image centre.
TEST_F(RenderTest, WrittenPositionsIgnoreTheScroll) {
  chart.FShowProtractor = true;
  chart.FProtractorAngle = 30;
  chart.LayoutCells(W, H, 150, true);
  chart.RenderImage(W, H, 0, 0, 150, false, false, false, false);
  const TPoint centred = chart.FProtractorHandle;
  chart.RenderImage(W, H, 30, -20, 150, false, false, false, false);
  EXPECT_EQ(chart.FProtractorHandle, centred);
  chart.RenderImage(W, H, 0, 0, 100, false, false, false, false);
  const TPoint unzoomed = chart.FProtractorHandle;
  // Zoomed about the image centre: (p - c) grows by half.
  EXPECT_NEAR(centred.X - W / 2, 1.5 * (unzoomed.X - W / 2), 1.0);
  // Both stored points are whole pixels, so the factor holds only up to rounding.
  EXPECT_NEAR(centred.Y - H / 2, 1.5 * (unzoomed.Y - H / 2), 1.0);
}

// Paints one chart in several states and reads from FTools which slots were filled: a hidden one
// has ToolSlotHidden as its X. The slots form consecutive ranges, views before figures and figures
// before moon phases and cycles.
TEST_F(RenderTest, ScreenPanelsFollowTheirFlags) {
  // Both ends are included, so a panel is given as its first slot and the next panel's first slot
  // minus one.
  auto hidden = [&](int first, int last) {
    for (int i = first; i <= last; ++i)
      if (chart.FTools[size_t(i)].X != ToolSlotHidden) return false;
    return true;
  };
  auto shown = [&](int slot) { return chart.FTools[size_t(slot)].X != ToolSlotHidden; };
  chart.FShowTools = true;
  chart.FShowLayout = false;
  chart.FShowTriangle = true;
  chart.FShowMoonPhases = true;
  chart.FShowCycles = true;
  chart.FTetragram.Ruler = 1;
  chart.FDrawings.push_back(std::make_unique<TLineObject>(TPoint{100, -50}, TPoint{-100, -50},
                                                          false, true));
  PaintWidget();
  EXPECT_TRUE(hidden(ToolFirstView, ToolFirstFigure - 1));
  EXPECT_TRUE(shown(ToolFirstFigure));
  // Without the cosmogram neither the moon panel nor the cycle badges.
  EXPECT_TRUE(hidden(ToolFirstMoonPhase, ToolCount - 1));

  chart.FShowLayout = true;
  chart.FShowCosmogram = true;
  // Assigning the flag runs no layout, so the cells are placed for the widget's size before the
  // paint.
  chart.LayoutCells(chart.FLayoutWidth, chart.FLayoutHeight, chart.FZoom, false);
  PaintWidget();
  EXPECT_TRUE(shown(ToolFirstView));
  EXPECT_TRUE(shown(ToolFirstMoonPhase));
  EXPECT_TRUE(shown(ToolFirstCycle));

  // HideFigures: no figures and no figure panel, but the drawings stay.
  chart.FShowLayout = false;
  chart.FShowCosmogram = false;
  chart.FHideFigures = true;
  // A marker value: as long as it survives a paint, the triangle was not drawn. It must be gone
  // once the figures are back.
  chart.FTriangleHandle = TPoint{-7, -7};
  const QImage image = PaintWidget();
  EXPECT_TRUE(hidden(ToolFirstFigure, ToolFirstMoonPhase - 1));
  EXPECT_EQ(chart.FTriangleHandle, (TPoint{-7, -7}));
  // The line object runs from x 100 to -100 at y -50, which is 50 px below the centre on the
  // screen, so its middle lies in the centre column.
  const int x = chart.FLayoutWidth / 2, y = chart.FLayoutHeight / 2 + 50;
  EXPECT_TRUE(Inked(image, x, y, 1));
  chart.FHideFigures = false;
  PaintWidget();
  EXPECT_TRUE(shown(ToolFirstFigure));
  EXPECT_NE(chart.FTriangleHandle, (TPoint{-7, -7}));
}

// Focus needs a shown and active window, hence the wait before the first paint. After that each
// step takes away one condition for the frame and expects it to vanish.
TEST_F(RenderTest, FocusRectangleOnlyWhileFocusedAndNotFullScreen) {
  chart.FShowTools = false;
  chart.show();
  QApplication::setActiveWindow(&chart);
  chart.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&chart));
  ASSERT_TRUE(chart.hasFocus());
  // Counts the black pixels among the first 200 of the top row. Dots on every other pixel give
  // about 100, so a threshold of 90 leaves some room.
  auto dotsOnTopRow = [&](const QImage& image) {
    int dots = 0;
    for (int x = 0; x < 200; ++x) dots += Rgb(image.pixel(x, 0)) == kBlack;
    return dots;
  };
  EXPECT_GE(dotsOnTopRow(PaintWidget()), 90);
  // Never in an exported image.
  ASSERT_TRUE(chart.SaveImage(Path("focused.png")));
  EXPECT_EQ(dotsOnTopRow(QImage(Path("focused.png"))), 0);
  chart.FFullScreen = true;
  EXPECT_EQ(dotsOnTopRow(PaintWidget()), 0);
  // Reset so that the next paint lacks nothing but the focus.
  chart.FFullScreen = false;
  chart.clearFocus();
  EXPECT_EQ(dotsOnTopRow(PaintWidget()), 0);
  chart.hide();
}

// With both bars shown the frame runs round the area inside them: its right column and
// bottom row are dotted just left of and above the bars.
TEST_F(RenderTest, FocusRectangleRunsInsideVisibleScrollBars) {
  chart.FShowTools = false;
  Resize(300, 240);
  // In so small a widget the enlarged chart overflows both ways, which brings up both bars; the
  // asserts below make sure of it.
  chart.SetZoom(150);
  chart.show();
  QApplication::setActiveWindow(&chart);
  chart.setFocus();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&chart));
  ASSERT_TRUE(chart.FHorzScrollBar->isVisible());
  ASSERT_TRUE(chart.FVertScrollBar->isVisible());
  const int w = chart.FLayoutWidth, h = chart.FLayoutHeight;  // less the bars
  ASSERT_LT(w, chart.width());
  ASSERT_LT(h, chart.height());
  const QImage image = PaintWidget();
  int right = 0, bottom = 0;
  for (int y = 0; y < h; ++y) right += Rgb(image.pixel(w - 1, y)) == kBlack;
  for (int x = 0; x < w; ++x) bottom += Rgb(image.pixel(x, h - 1)) == kBlack;
  // Dots on every other pixel fill half the column, and two fifths are enough: for h = 200 that is
  // 80 of about 100.
  EXPECT_GE(right, h * 2 / 5);
  EXPECT_GE(bottom, w * 2 / 5);
  chart.hide();
}

// Compares the file with a direct render of the same side at zoom 100, without scroll and with all
// four flags off, and then with a second export made after zoom and scroll are reset. Equality in
// both shows that the view on the screen does not enter the export.
TEST_F(RenderTest, ExportIsTheWholeChartAloneSquareOpaqueAndUnzoomed) {
  chart.FShowTools = true;
  chart.FShowProtractor = true;
  chart.FShowTriangle = true;
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = true;
  chart.FShowCycles = true;
  chart.FTetragram.Ruler = 1;
  chart.SetView(asSquareOf9);
  chart.SetSize(6);
  chart.SetShowLayout(true);
  chart.SetZoom(150);
  chart.SetScrollOffsets(30, 20);
  // If the setter had kept other offsets, the comparison below would not cover a scrolled chart.
  ASSERT_EQ(chart.FScrollX, 30);
  ASSERT_EQ(chart.FScrollY, 20);
  chart.FCells[0].Found = true;
  PaintWidget();

  // Radius and margin together are half the side. nearbyint takes a half to the even number, so
  // 400.5 gives 400.
  const int side = int(std::nearbyint((chart.LayoutRadius() + chart.RingsMargin()) * 2));
  ASSERT_EQ(chart.ExportSide(), side);
  ASSERT_TRUE(chart.SaveImage(Path("zoomed.png")));
  const QImage zoomed(Path("zoomed.png"));
  ASSERT_EQ(zoomed.size(), QSize(side, side));
  EXPECT_FALSE(zoomed.hasAlphaChannel());

  // The chart alone, centred and unzoomed, without panels or focus.
  chart.LayoutCells(side, side, 100, true);
  const QImage alone = chart.RenderImage(side, side, 0, 0, 100, false, false, false, false);
  // The counter-check: with the flags on the picture must differ, otherwise the equality would
  // also hold for a file with panels in it.
  const QImage panels = chart.RenderImage(side, side, 0, 0, 100, true, true, true, true);
  // The direct renders needed the cells at the export's side; this puts them back to the widget's
  // size and zoom.
  chart.LayoutCells(chart.FLayoutWidth, chart.FLayoutHeight, chart.FZoom, true);
  EXPECT_TRUE(Opaque(zoomed) == Opaque(alone));
  EXPECT_FALSE(Opaque(panels) == Opaque(alone));

  // Only zoom and scroll change between the two exports, so a difference could come from nothing
  // else.
  chart.SetZoom(100);
  chart.SetScrollOffsets(0, 0);
  ASSERT_TRUE(chart.SaveImage(Path("plain.png")));
  EXPECT_TRUE(Opaque(QImage(Path("plain.png"))) == Opaque(zoomed));
}

TEST_F(RenderTest, ExportFlattensATranslucentBackground) {
  chart.FBackgroundColor = 0x80FF0000;
  ASSERT_TRUE(chart.SaveImage(Path("translucent.png")));
  const QImage image(Path("translucent.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_FALSE(image.hasAlphaChannel());
  // The premultiplied colour, as the screen shows it: half red over black.
  const QColor corner = QColor::fromRgb(image.pixel(1, 1));
  // Alpha 0x80 is 128, so full red is stored premultiplied as 255 * 128 / 255 = 128, and green
  // stays 0.
  EXPECT_NEAR(corner.red(), 128, 1);
  EXPECT_EQ(corner.green(), 0);
  EXPECT_EQ(corner.alpha(), 255);
}

// Every pixel of the file is the rendered one over black: the premultiplied colour, opaque,
// also where the background and the figure fills are translucent.
TEST_F(RenderTest, ExportDecodesToTheRenderedPixelsOverBlack) {
  chart.FBackgroundColor = 0x60336699;
  chart.FShowTriangle = true;
  chart.FShowSquare = true;
  chart.SetView(asSquareOf9);
  chart.SetSize(5);
  chart.SetShowLayout(true);
  ShowEveryFigureAndVector(chart);
  PaintWidget();
  const int side = chart.ExportSide();
  ASSERT_TRUE(chart.SaveImage(Path("over-black.png")));
  QImage decoded;
  ASSERT_TRUE(decoded.load(Path("over-black.png"), "PNG"));
  ASSERT_EQ(decoded.size(), QSize(side, side));
  EXPECT_FALSE(decoded.hasAlphaChannel());
  decoded = decoded.convertToFormat(QImage::Format_RGB32);

  chart.LayoutCells(side, side, 100, true);
  const QImage rendered = chart.RenderImage(side, side, 0, 0, 100, false, false, false, false);
  chart.LayoutCells(chart.FLayoutWidth, chart.FLayoutHeight, chart.FZoom, true);
  // The loop reads raw scan lines as premultiplied 32-bit pixels, which is valid for this format
  // only.
  ASSERT_EQ(rendered.format(), QImage::Format_ARGB32_Premultiplied);
  int translucent = 0, differing = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const QRgb pixel = rendered.pixel(x, y);
      translucent += qAlpha(pixel) < 255;
      // Premultiplied channels are already colour times alpha, so setting alpha to 255 gives the
      // pixel over black. The background's red, 0x33 or 51 at alpha 96, is stored as about 51 * 96
      // / 255 = 19.
      differing += decoded.pixel(x, y) != (reinterpret_cast<const QRgb*>(rendered.constScanLine(y))[x] | 0xFF000000u);
    }
  // Without a good share of translucent pixels, a count of 0 differences would say little about
  // flattening.
  EXPECT_GT(translucent, side * side / 4);
  EXPECT_EQ(differing, 0);
}

// Zoom and scroll make the screen state differ from that of an unzoomed export, so positions left
// over from the export would show up in the comparison.
TEST_F(RenderTest, ExportRestoresWhatHitTestingReads) {
  chart.FShowTools = true;
  chart.FShowProtractor = true;
  chart.FShowChronometer = true;
  chart.FShowTriangle = true;
  chart.SetView(asCircleOf24);
  chart.SetSize(4);
  chart.SetShowLayout(true);
  chart.SetZoom(150);
  chart.SetScrollOffsets(10, -15);
  PaintWidget();
  const TWrittenBack before = WrittenBack();
  ASSERT_TRUE(chart.SaveImage(Path("chart.png")));
  EXPECT_TRUE(WrittenBack() == before);
  EXPECT_EQ(chart.FProtractorHandle, before.Protractor);
  // A failed export restores them as well.
  QFile blocker(Path("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  EXPECT_FALSE(chart.SaveImage(Path("file") + QStringLiteral("/chart.png")));
  EXPECT_TRUE(WrittenBack() == before);
}

TEST_F(RenderTest, SaveImageReportsWhatCannotBeWritten) {
  QFile blocker(Path("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Below a plain file, into a missing folder, onto a folder: even root cannot.
  EXPECT_FALSE(chart.SaveImage(Path("file") + QStringLiteral("/chart.png")));
  EXPECT_FALSE(chart.SaveImage(Path("missing/chart.png")));
  EXPECT_FALSE(chart.SaveImage(dir.path()));
  // The failed save must not have created the folder either.
  EXPECT_FALSE(QFile::exists(Path("missing/chart.png")));
  EXPECT_TRUE(chart.SaveImage(Path("chart.png")));
  EXPECT_FALSE(QImage(Path("chart.png")).isNull());
  // An existing file is replaced.
  EXPECT_TRUE(chart.SaveImage(Path("chart.png")));
}

// An ExportSide of 0 stands for a refusal. SaveImage must then return false before it creates a
// file or moves any position.
TEST_F(RenderTest, OversizedExportIsRefusedUntouched) {
  chart.FShowNumbers = true;
  chart.SetDataType(asPriceAndTime);
  chart.SetView(asCircleOf36);
  chart.SetSize(255);
  chart.SetShowLayout(true);
  PaintWidget();
  ASSERT_GT((chart.LayoutRadius() + chart.RingsMargin()) * 2, TGannChart::MaxExportSide);
  EXPECT_EQ(chart.ExportSide(), 0);
  const TWrittenBack before = WrittenBack();
  // WrittenBack holds no label positions, so the last cell's is compared on its own.
  const TPointF label = chart.FCells.back().LabelPoint;
  EXPECT_FALSE(chart.SaveImage(Path("huge.png")));
  EXPECT_FALSE(QFile::exists(Path("huge.png")));
  EXPECT_TRUE(WrittenBack() == before);
  EXPECT_EQ(chart.FCells.back().LabelPoint, label);
}

// The bitmap of a Size 99 export takes hundreds of megabytes; where the memory is not
// there, the export says so instead of crashing.
TEST_F(RenderTest, FailedBitmapAllocationIsReportedNotFatal) {
  // In this style the child process starts the test binary afresh and runs this test again up to
  // EXPECT_EXIT, so the memory limit set there does not touch the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  chart.SetView(asSquareOf9);
  chart.SetSize(99);
  chart.SetShowLayout(true);
  // Held in 64 bits because the byte count can pass the range of int: a side of 30000 takes 3.6
  // billion bytes.
  const int64_t side = chart.ExportSide();
  // At four bytes a pixel the lower bound means a side above 10240, well over the child's 256 MB.
  // The upper bound makes sure the export is not turned down for its size, so the failure has to
  // come from the allocation.
  ASSERT_GT(side * side * 4, int64_t(400) << 20);
  ASSERT_LE(side * side * 4, TGannChart::MaxExportBytes);
  const QString path = Path("big.png");
  EXPECT_EXIT(
      {
        LimitAddressSpaceTo(int64_t(256) << 20);
        std::_Exit(chart.SaveImage(path) ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

// A width or height of 0 or less gives a null image, and RenderTo leaves its target as it was, so
// the red fill survives.
TEST_F(RenderTest, EmptySizesAndZeroZoomDrawNothingAndRaiseNothing) {
  EXPECT_TRUE(chart.RenderImage(0, 100, 0, 0, 100, true, true, true, true).isNull());
  EXPECT_TRUE(chart.RenderImage(100, 0, 0, 0, 100, true, true, true, true).isNull());
  EXPECT_TRUE(chart.RenderImage(-5, -5, 0, 0, 100, true, true, true, true).isNull());
  QImage target(50, 50, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::red);
  {
    // The painter has its own block because it must have ended before the target is read.
    QPainter painter(&target);
    chart.RenderTo(painter, 0, 50, 0, 0, 100, true, true, true, true);
  }
  EXPECT_EQ(Rgb(target.pixel(10, 10)), 0xFFFF0000u);

  // Zoom 0 is drawn at 1 %, which shrinks the chart to a speck at the centre. Near the corner only
  // background is left.
  const QImage tiny = chart.RenderImage(W, H, 0, 0, 0, true, true, true, true);
  ASSERT_FALSE(tiny.isNull());
  EXPECT_EQ(Rgb(tiny.pixel(W - 2, H - 2)), kWhite);
  chart.FZoom = 0;
  EXPECT_FALSE(PaintWidget().isNull());
  chart.FZoom = 100;
  Resize(0, 0);
  PaintWidget();
}

// The target starts out blue. Ordinary blending would mix the half transparent red with it and end
// at alpha 255; the equal pixel and the alpha of 0x80 show that the target is replaced.
TEST_F(RenderTest, RenderToCopiesThePixelsAsTheyAre) {
  chart.FBackgroundColor = 0x80FF0000;
  const QImage image = chart.RenderImage(60, 40, 0, 0, 100, false, false, false, false);
  QImage target(60, 40, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::blue);
  {
    QPainter painter(&target);
    chart.RenderTo(painter, 60, 40, 0, 0, 100, false, false, false, false);
  }
  EXPECT_EQ(target.pixel(5, 5), image.pixel(5, 5));
  EXPECT_EQ(qAlpha(target.pixel(5, 5)), 0x80);
}

}  // namespace
