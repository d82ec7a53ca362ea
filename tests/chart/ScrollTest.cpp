/*
 * Drives a chart widget that is never shown, with synthetic resize, key, wheel, focus and leave
 * events, and compares its scroll ranges, offsets and bars with numbers worked out by hand. The
 * fixture fixes the bar width and hides two rings, so that the margin and the extents are known in
 * advance. Most scrolling tests set the zoom and then the size, since both decide the range, and
 * move the offsets afterwards. An offset is counted in pixels from the centred position, runs from
 * minus the range to the range, and is also the value of its bar.
 */
#include <QCoreApplication>
#include <QFocusEvent>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include "chart/GannChart.h"

namespace {

// Scroll bars 17 pixels wide, whatever the platform's style says.
class FixedBarStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    // The expected areas rest on this width: 700 less one bar is 683, 600 less one bar is 583.
    // Other metrics still come from the base style.
    return metric == PM_ScrollBarExtent ? 17 : QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// The chart of the radius examples: no layout, no rings, so its half extent at zoom 100
// is round(288.4996 + 2 * 17) = 322.
class ScrollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.setStyle(&style);
    chart.SetShowProtractor(false);
    chart.SetShowChronometer(false);
  }

  // Qt holds back the resize event of a hidden widget until it is shown, so the event is sent by
  // hand; without it the chart would not lay itself out for the new size.
  void Resize(int width, int height) {
    const QSize old = chart.size();
    chart.resize(width, height);
    QResizeEvent event(chart.size(), old);
    QCoreApplication::sendEvent(&chart, &event);
  }

  // A positive delta turns the wheel away from the user, which lowers the vertical offset. The
  // pixel delta stays null, so the chart has just the angle delta to go by.
  void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWheelEvent event(QPointF(100, 100), chart.mapToGlobal(QPointF(100, 100)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&chart, &event);
  }

  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(&chart, Qt::Key(key), modifiers);
  }

  QPoint Offsets() const { return {chart.FScrollX, chart.FScrollY}; }

  // Declared before the chart so that it is destroyed after it: setStyle takes no ownership, and
  // the chart must not outlive its style.
  FixedBarStyle style;
  TGannChart chart;
};

// One window size and zoom with the outcome expected of them. The layout size is the window less
// the bars that show, so a vertical bar narrows LayoutWidth and a horizontal one lowers
// LayoutHeight. Extent depends on the zoom and not on the window: 2 * 322.4996 gives 645 at zoom
// 100 and 1290 at 200.
struct RangeCase {
  int Width, Height, Zoom;
  int RangeX, RangeY;  // 0: no bar
  int LayoutWidth, LayoutHeight;
  int Extent;
};

// A range is the rounded half extent less half the area, halved as an integer, and 0 when that is
// not positive. At 600 x 600 both bars show: 583 div 2 = 291, and 322 - 291 = 31. At 700 x 600 the
// vertical bar takes 17 from the width, but 683 div 2 = 341 still holds 322, so no horizontal bar
// follows.
TEST_F(ScrollTest, RangesFollowSizeAndZoom) {
  EXPECT_NEAR(chart.LayoutRadius(), 288.4996, 1e-4);
  EXPECT_EQ(chart.RingsMargin(), 34);
  const RangeCase cases[] = {
      {700, 700, 100, 0, 0, 700, 700, 645},    // 350 - 322 = 28: fits
      {700, 600, 100, 0, 22, 683, 600, 645},   // the vertical bar only
      {600, 700, 100, 22, 0, 600, 683, 645},
      {644, 700, 100, 0, 0, 644, 700, 645},    // 322 - 322 = 0 still fits
      {643, 700, 100, 1, 0, 643, 683, 645},    // 643 div 2 = 321
      {600, 600, 100, 31, 31, 583, 583, 645},  // both: each range from the area the other leaves
      {700, 700, 200, 304, 304, 683, 683, 1290},
      {700, 700, 50, 0, 0, 700, 700, 322},     // round(322.4996) for the extent's half
  };
  // Each case after the one before: the result must not depend on the bars shown before.
  for (int pass = 0; pass < 2; ++pass) {
    // In the second pass the first case follows zoom 50 instead of a fresh chart.
    for (const RangeCase& c : cases) {
      SCOPED_TRACE(testing::Message() << c.Width << "x" << c.Height << " zoom " << c.Zoom);
      chart.SetZoom(uint8_t(c.Zoom));
      Resize(c.Width, c.Height);
      EXPECT_EQ(chart.ScrollRangeX(), c.RangeX);
      EXPECT_EQ(chart.ScrollRangeY(), c.RangeY);
      EXPECT_EQ(chart.FHorzScrollBar->minimum(), -c.RangeX);
      EXPECT_EQ(chart.FVertScrollBar->minimum(), -c.RangeY);
      // isHidden, not isVisible: a child of a window that was never shown is not visible even
      // after its own show().
      EXPECT_EQ(!chart.FHorzScrollBar->isHidden(), c.RangeX != 0);
      EXPECT_EQ(!chart.FVertScrollBar->isHidden(), c.RangeY != 0);
      EXPECT_EQ(chart.FLayoutWidth, c.LayoutWidth);
      EXPECT_EQ(chart.FLayoutHeight, c.LayoutHeight);
      EXPECT_EQ(chart.FExtent, c.Extent);
      if (c.RangeX) {
        // The page step sets the thumb's length. At zoom 200 it is 683 of 608 + 683 = 1291, about
        // the share of the 1290 pixel extent that is in view.
        EXPECT_EQ(chart.FHorzScrollBar->pageStep(), c.LayoutWidth);
      }
    }
  }
}

// With both bars each stops 17 pixels short, leaving the corner at 583, 583 free. With the
// vertical bar alone there is no corner, and it takes the full height of 600.
TEST_F(ScrollTest, BarsSitAtTheEdges) {
  Resize(600, 600);
  EXPECT_EQ(chart.FHorzScrollBar->geometry(), QRect(0, 583, 583, 17));
  EXPECT_EQ(chart.FVertScrollBar->geometry(), QRect(583, 0, 17, 583));
  Resize(700, 600);
  EXPECT_EQ(chart.FVertScrollBar->geometry(), QRect(683, 0, 17, 600));
}

TEST_F(ScrollTest, RingsWidenTheMargin) {
  chart.SetShowProtractor(true);
  EXPECT_EQ(chart.RingsMargin(), 34 + 30);
  chart.SetShowSecondaryProtractor(true);
  chart.SetShowChronometer(true);
  EXPECT_EQ(chart.RingsMargin(), 34 + 60 + 30);
  chart.SetShowLocator(true);
  EXPECT_EQ(chart.RingsMargin(), 34 + 60 + 30 + 60);
  chart.SetHideFigures(true);  // the locator's ring goes with the figures
  EXPECT_EQ(chart.RingsMargin(), 34 + 60 + 30);
  // Written straight to the fields, without a setter: the margin is worked out from the current
  // state at each call. The cosmogram adds 30 and 16 for each level of a visible chart, so three
  // levels give 202 in all and eight give 282.
  chart.FRadix.Visible = true;
  chart.FRadix.LevelCount = 3;
  chart.FTransit.LevelCount = 5;  // not visible: no lanes
  EXPECT_EQ(chart.RingsMargin(), 34 + 60 + 30);  // the cosmogram is off
  chart.FShowCosmogram = true;
  EXPECT_EQ(chart.RingsMargin(), 34 + 60 + 30 + 16 * 3 + 30);
  chart.FTransit.Visible = true;
  EXPECT_EQ(chart.RingsMargin(), 34 + 60 + 30 + 16 * 8 + 30);
}

TEST_F(ScrollTest, LayoutRadiusPerView) {
  chart.FShowLayout = true;
  chart.FCellSize = 20;
  chart.FSize = 10;
  const double root2 = std::sqrt(2.0);
  // With cell size 20 and size 10 the circles come to 1.41421 * 250 = 353.55 and the tetragon to
  // 315, which has no root of 2 in it.
  const std::pair<TView, double> cases[] = {
      {asCircleOf12, root2 * 12.5 * 20}, {asCircleOf36, root2 * 12.5 * 20},
      {asSquareOf4, root2 * 10 * 20},    {asSquareOf9, root2 * 9.5 * 20},
      {asPermanentSquare, root2 * 100},  {asTetragon, 15.75 * 20},
      {asOctagon, 15.75 * 20},
  };
  for (const auto& [view, radius] : cases) {
    chart.FView = view;
    EXPECT_NEAR(chart.LayoutRadius(), radius, 1e-9) << int(view);
  }
  // The view is still the octagon, whose radius was 315; without the layout neither view nor cell
  // size counts.
  chart.FShowLayout = false;
  EXPECT_NEAR(chart.LayoutRadius(), 288.4996, 1e-4);
}

// Zoom 200 in 700 x 700: the offsets run from -304 to 304 (341 - round(644.9992) in the
// area the bars leave); no layout, so the line step is 24.
TEST_F(ScrollTest, KeysScrollByLinesPagesAndEnds) {
  chart.FCellSize = 50;  // not the step while the layout is hidden
  chart.SetZoom(200);
  Resize(700, 700);
  const int range = chart.ScrollRangeX();
  ASSERT_EQ(range, 304);
  struct KeyCase {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    QPoint Expected;
  };
  // Page, Home and End keys move vertically, and Ctrl turns them to the horizontal. A page is ten
  // lines, 10 * 24 = 240, which stays within the range of 304 and so shows unclamped.
  const KeyCase cases[] = {
      {Qt::Key_Right, Qt::NoModifier, {24, 0}},
      {Qt::Key_Left, Qt::NoModifier, {-24, 0}},
      {Qt::Key_Down, Qt::NoModifier, {0, 24}},
      {Qt::Key_Up, Qt::NoModifier, {0, -24}},
      {Qt::Key_PageDown, Qt::NoModifier, {0, 240}},
      {Qt::Key_PageUp, Qt::NoModifier, {0, -240}},
      {Qt::Key_Home, Qt::NoModifier, {0, -range}},
      {Qt::Key_End, Qt::NoModifier, {0, range}},
      {Qt::Key_PageDown, Qt::ControlModifier, {240, 0}},
      {Qt::Key_PageUp, Qt::ControlModifier, {-240, 0}},
      {Qt::Key_Home, Qt::ControlModifier, {-range, 0}},
      {Qt::Key_End, Qt::ControlModifier, {range, 0}},
      {Qt::Key_Right, Qt::ControlModifier, {0, 0}},  // Ctrl with an arrow: no scrolling
  };
  for (const KeyCase& c : cases) {
    // Each case starts from the centre, so that no expected offset depends on the key before it.
    chart.SetScrollOffsets(0, 0);
    Key(c.Key, c.Modifiers);
    EXPECT_EQ(Offsets(), c.Expected) << c.Key << " " << int(c.Modifiers);
    EXPECT_EQ(chart.FHorzScrollBar->value(), chart.FScrollX);
    EXPECT_EQ(chart.FVertScrollBar->value(), chart.FScrollY);
  }
}

TEST_F(ScrollTest, OffsetsStopAtTheEndOfTheRange) {
  chart.SetZoom(200);
  Resize(700, 700);
  // 300 + 24 would be 324 and stops at 304. The step back then gives 280, not 300: what was cut
  // off is not remembered.
  chart.SetScrollOffsets(300, 0);
  Key(Qt::Key_Right);
  EXPECT_EQ(chart.FScrollX, 304);
  Key(Qt::Key_Right);  // at the rightmost offset
  EXPECT_EQ(chart.FScrollX, 304);
  Key(Qt::Key_Left);
  EXPECT_EQ(chart.FScrollX, 280);
  chart.SetScrollOffsets(100, 0);
  Key(Qt::Key_PageDown, Qt::ControlModifier);  // ten steps, limited
  EXPECT_EQ(chart.FScrollX, 304);
  chart.SetScrollOffsets(-100000, 100000);
  EXPECT_EQ(Offsets(), QPoint(-304, 304));
}

TEST_F(ScrollTest, LineStepIsTheCellSizeWithTheLayout) {
  chart.SetShowLayout(true);
  chart.SetZoom(250);
  Resize(400, 400);
  ASSERT_GT(chart.FCellSize, 0);
  // Leaves room for a whole step; otherwise the clamp could hide a wrong step size. The step is
  // the unzoomed cell size, even at zoom 250.
  ASSERT_GT(chart.ScrollRangeX(), 3 * chart.FCellSize);
  Key(Qt::Key_Right);
  EXPECT_EQ(chart.FScrollX, chart.FCellSize);
  Key(Qt::Key_PageDown);
  EXPECT_EQ(chart.FScrollY, std::min(10 * chart.FCellSize, chart.ScrollRangeY()));
}

// The bar's own arrows, track and thumb move by the chart's steps, not the bar's.
TEST_F(ScrollTest, BarActionsScrollTheChart) {
  chart.SetZoom(200);
  Resize(700, 700);
  QScrollBar* bar = chart.FHorzScrollBar;
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(chart.FScrollX, 24);
  EXPECT_EQ(bar->value(), 24);
  // The bar's own page step is the 683 of the visible area, which would run to the end at 304. The
  // chart's page gives 24 + 240 = 264 instead.
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(chart.FScrollX, 264);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(chart.FScrollX, -304);
  bar->setSliderDown(true);
  // The slider must be down for this to count as a drag. -7 is no multiple of the line step, which
  // shows that dragging does not snap to lines, and the release must not change it.
  bar->setSliderPosition(-7);  // dragging the thumb
  EXPECT_EQ(chart.FScrollX, -7);
  bar->setSliderDown(false);
  EXPECT_EQ(bar->value(), -7);
  chart.FVertScrollBar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(chart.FScrollY, -24);
  EXPECT_EQ(chart.FScrollX, -7);
}

// Charts from documents can be far larger than 16-bit offsets allow.
TEST_F(ScrollTest, HugeChartsKeepTheirOffsets) {
  chart.SetShowLayout(true);
  chart.SetView(asTetragon);
  chart.SetSize(99);
  chart.SetZoom(255);
  chart.FCellSize = 200;  // as wide captions make it
  Resize(500, 400);
  // The cell size was written past the setters, so the ranges are brought up to date before they
  // are read. Both limits below lie beyond 65535, the largest unsigned 16-bit value.
  chart.UpdateScrollBars(true);
  const int range = chart.ScrollRangeX();
  EXPECT_GT(range, 70000);
  EXPECT_GT(chart.FExtent, 140000);
  Key(Qt::Key_End, Qt::ControlModifier);
  EXPECT_EQ(chart.FScrollX, range);
  Key(Qt::Key_Left);
  EXPECT_EQ(chart.FScrollX, range - 200);
}

TEST_F(ScrollTest, ZoomKeepsTheOffsetAboutTheCentre) {
  chart.SetShowLayout(true);
  chart.SetZoom(200);
  Resize(500, 500);
  chart.SetScrollOffsets(30, -40);
  chart.SetZoom(150);
  // Offsets are pixels and do not scale with the zoom: scaled from 200 to 150 they would be 22.5
  // and -30.
  EXPECT_EQ(Offsets(), QPoint(30, -40));
  // The centre cell of the square stays at the centre of the area at every zoom.
  const TCell& centre = chart.FCells[0];
  // The zoomed rectangle carries no scroll offset: 30 and -40 are still set, yet its middle is the
  // middle of the area.
  EXPECT_FLOAT_EQ(centre.ZoomedRect.X + centre.ZoomedRect.Width / 2, chart.FLayoutWidth / 2);
  EXPECT_FLOAT_EQ(centre.ZoomedRect.Y + centre.ZoomedRect.Height / 2, chart.FLayoutHeight / 2);
  EXPECT_FLOAT_EQ(centre.ZoomedRect.Width, chart.FCellSize * 1.5f);
}

TEST_F(ScrollTest, FittingAfterZoomKeepsTheShiftUntilResized) {
  chart.SetZoom(200);
  Resize(700, 700);
  chart.SetScrollOffsets(100, 50);
  chart.SetZoom(100);  // fits: the bars go, the shift stays
  EXPECT_EQ(chart.ScrollRangeX(), 0);
  EXPECT_TRUE(chart.FHorzScrollBar->isHidden());
  EXPECT_EQ(Offsets(), QPoint(100, 50));
  EXPECT_EQ(chart.FLayoutWidth, 700);
  // With the range at 0, a resize limits the offsets to 0, which the zoom change did not do.
  Resize(710, 700);
  EXPECT_EQ(Offsets(), QPoint(0, 0));
}

// A kept shift never lies outside the range of a bar that shows: the thumb and the
// content stay together.
TEST_F(ScrollTest, KeptShiftIsLimitedByAReturningBar) {
  chart.SetZoom(200);
  Resize(700, 700);
  chart.SetScrollOffsets(200, -200);
  chart.SetZoom(100);
  // The shift must have outlived the fitting zoom, or the limiting below would have nothing to
  // limit.
  ASSERT_EQ(Offsets(), QPoint(200, -200));
  chart.SetZoom(110);  // 341 - round(322.4996 * 1.1) = -14
  ASSERT_EQ(chart.ScrollRangeX(), 14);
  EXPECT_EQ(Offsets(), QPoint(14, -14));
  EXPECT_EQ(chart.FHorzScrollBar->value(), 14);
  EXPECT_EQ(chart.FVertScrollBar->value(), -14);
}

TEST_F(ScrollTest, ResetKeyCentresAtZoom100) {
  chart.SetZoom(200);
  Resize(700, 700);
  chart.SetScrollOffsets(50, 60);
  // The new line starts out selected. That holds back the arrow keys, as the next test shows, but
  // must not hold back the reset.
  chart.FDrawings.push_back(std::make_unique<TLineObject>(TPoint{0, 0}, TPoint{5, 5}, true, true));
  Key(Qt::Key_Asterisk, Qt::KeypadModifier);
  EXPECT_EQ(chart.Zoom(), 100);
  EXPECT_EQ(Offsets(), QPoint(0, 0));
  EXPECT_EQ(chart.ScrollRangeX(), 0);
  chart.SetZoom(200);
  chart.SetScrollOffsets(50, 60);
  // Shift+8 is the asterisk of the main key block on many keyboards and resets like the keypad's.
  EXPECT_TRUE(chart.ScrollByKey(Qt::Key_8, Qt::ShiftModifier));
  EXPECT_EQ(Offsets(), QPoint(0, 0));
}

TEST_F(ScrollTest, ArrowsLeaveSelectedDrawingsToTheKeyHandling) {
  chart.SetZoom(200);
  Resize(700, 700);
  chart.FDrawings.push_back(std::make_unique<TLineObject>(TPoint{0, 0}, TPoint{5, 5}, true, true));
  // False means that the key was not used for scrolling and is left to the caller; true means that
  // it was. Once the line is no longer selected, the same arrow scrolls.
  EXPECT_FALSE(chart.ScrollByKey(Qt::Key_Right, Qt::NoModifier));
  EXPECT_EQ(Offsets(), QPoint(0, 0));
  EXPECT_TRUE(chart.ScrollByKey(Qt::Key_PageDown, Qt::NoModifier));  // pages still scroll
  EXPECT_EQ(Offsets(), QPoint(0, 240));
  chart.FDrawings[0]->Selected = false;
  EXPECT_TRUE(chart.ScrollByKey(Qt::Key_Right, Qt::NoModifier));
  EXPECT_EQ(Offsets(), QPoint(24, 240));
}

// A wheel notch is 120; touchpads send small steps that add up to notches.
TEST_F(ScrollTest, WheelScrollsALinePerWholeNotch) {
  chart.SetZoom(200);
  Resize(700, 700);
  Wheel(-40);
  Wheel(-40);
  EXPECT_EQ(Offsets(), QPoint(0, 0));
  Wheel(-40);
  EXPECT_EQ(Offsets(), QPoint(0, 24));  // towards the user: down
  // Were the -100 kept, -100 + 30 + 90 = 20 would scroll nothing and leave 24. Dropped at the
  // turn, 30 + 90 = 120 makes one notch up, from 24 back to 0.
  Wheel(-100);
  Wheel(30);  // turning back forgets the 100 not yet scrolled
  Wheel(90);
  EXPECT_EQ(Offsets(), QPoint(0, 0));
  Wheel(240);  // two notches at once
  EXPECT_EQ(Offsets(), QPoint(0, -48));
  Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(Offsets(), QPoint(-24, -48));
  Wheel(-120, Qt::ControlModifier);
  EXPECT_EQ(Offsets(), QPoint(0, -48));
  // A million notches of 24 pixels are 24000000, which still fits an int before the limit of 304
  // applies.
  Wheel(-120 * 1000000);  // ends at the end of the range
  EXPECT_EQ(Offsets(), QPoint(0, 304));
}

TEST_F(ScrollTest, WheelOverABarScrollsTheChartByLines) {
  chart.SetZoom(200);
  Resize(700, 700);
  // Sent to the bar itself, with a position in the bar's coordinates. One notch must still move
  // one chart line of 24, not the distance QScrollBar would choose.
  QWheelEvent event(QPointF(5, 5), chart.FVertScrollBar->mapToGlobal(QPointF(5, 5)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(chart.FVertScrollBar, &event);
  EXPECT_EQ(Offsets(), QPoint(0, 24));
}

TEST_F(ScrollTest, FocusLossEndsTheDrag) {
  // The drag state is set by hand, without a mouse press, so each flag can be seen to be cleared
  // by the focus loss alone.
  chart.FLeftButtonDown = true;
  chart.FProtractorDragging = true;
  chart.FLocator2Dragging = true;
  chart.FVortexDragging = true;
  chart.FDrawings.push_back(std::make_unique<TLineObject>(TPoint{0, 0}, TPoint{5, 5}, true, true));
  chart.FDrawings[0]->Grabbed = true;
  chart.FDrawings[0]->GrabbedHandles[2] = true;
  QFocusEvent event(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(&chart, &event);
  EXPECT_FALSE(chart.FLeftButtonDown);
  EXPECT_FALSE(chart.FProtractorDragging);
  EXPECT_FALSE(chart.FLocator2Dragging);
  EXPECT_FALSE(chart.FVortexDragging);
  EXPECT_FALSE(chart.FDrawings[0]->Grabbed);
  EXPECT_FALSE(chart.FDrawings[0]->GrabbedHandles[2]);
}

TEST_F(ScrollTest, LeavingFiresOnlyWithoutADrag) {
  int fired = 0;
  chart.OnMouseLeave = [&](TGannChart* sender) {
    EXPECT_EQ(sender, &chart);
    ++fired;
  };
  QEvent leave(QEvent::Leave);
  // A leave during a drag is dropped, not put off: after the button is up the next leave brings
  // the count to 1, not 2.
  chart.FLeftButtonDown = true;
  QCoreApplication::sendEvent(&chart, &leave);
  EXPECT_EQ(fired, 0);
  chart.FLeftButtonDown = false;
  QCoreApplication::sendEvent(&chart, &leave);
  EXPECT_EQ(fired, 1);
}

}  // namespace
