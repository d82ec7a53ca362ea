#include <QScrollBar>
#include <vector>

#include "chart/GannChart.h"
#include "MouseFixture.h"

namespace {

struct Pushed {
  TMouseButton Button;
  int Index;
  friend bool operator==(const Pushed&, const Pushed&) = default;
};

// The layout shown, painted once at 900 x 900 so the tool slots and handles are written.
class MouseTest : public MouseChart {
 protected:
  MouseTest() {
    chart.FShowLayout = true;
    chart.AllocateCells();
    Paint();
    chart.OnToolPushed = [this](TGannChart* sender, TMouseButton button, int index) {
      EXPECT_EQ(sender, &chart);
      pushed.push_back({button, index});
    };
    chart.OnMouseDown = [this](TGannChart*, TMouseButton button, Qt::KeyboardModifiers shift,
                               int x, int y) { downs.push_back({button, shift, x, y}); };
  }

  QPoint Slot(int i) const { return QPoint(chart.FTools[size_t(i)].X, chart.FTools[size_t(i)].Y); }

  struct Down {
    TMouseButton Button;
    Qt::KeyboardModifiers Shift;
    int X, Y;
  };
  std::vector<Pushed> pushed;
  std::vector<Down> downs;
};

TEST_F(MouseTest, PanelsWroteTheirSlots) {
  // The panel painters place the view buttons down the left edge and the figure buttons
  // down the right one.
  for (int i = 0; i <= 21; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(chart.PtInToolPanels({chart.FTools[size_t(i)].X, chart.FTools[size_t(i)].Y}));
  }
}

// The three properties change inside one update lock: the scroll bars are recomputed
// once the lock ends, never for a half-switched layout.
TEST_F(MouseTest, ViewButtonSwitchesTheLayoutInOneLock) {
  Resize(600, 600);
  Paint();
  ASSERT_EQ(chart.ToolPanelButtonAt({Slot(0).x(), Slot(0).y()}), 0);
  int rangeChanges = 0;
  QObject::connect(chart.FHorzScrollBar, &QScrollBar::rangeChanged, [&] {
    ++rangeChanges;
    EXPECT_EQ(chart.FView, asCircleOf12);
    EXPECT_EQ(chart.FSize, 15);
    EXPECT_EQ(chart.FHighlightFill, asLevels);
  });
  chart.OnToolPushed = [&](TGannChart*, TMouseButton button, int index) {
    EXPECT_FALSE(chart.FUpdating);
    EXPECT_EQ(chart.FView, asCircleOf12);
    pushed.push_back({button, index});
  };
  Click(Qt::LeftButton, Slot(0));
  EXPECT_EQ(pushed, (std::vector<Pushed>{{mbLeft, 0}}));
  EXPECT_EQ(chart.FView, asCircleOf12);
  EXPECT_EQ(chart.FSize, 15);
  EXPECT_EQ(chart.FHighlightFill, asLevels);
  EXPECT_GE(rangeChanges, 1);
  EXPECT_GT(chart.ScrollRangeX(), 0);
  EXPECT_EQ(chart.FCells.size(), 15u * 12u);
  ASSERT_EQ(downs.size(), 1u);  // a press on a panel still reports itself
  EXPECT_EQ(downs[0].Button, mbLeft);
}

TEST_F(MouseTest, CurrentViewAndRightPressDoNothing) {
  chart.SetSize(12);
  Paint();
  Click(Qt::LeftButton, Slot(asSquareOf9));
  Click(Qt::RightButton, Slot(asCircleOf24));
  EXPECT_TRUE(pushed.empty());
  EXPECT_EQ(chart.FView, asSquareOf9);
  EXPECT_EQ(chart.FSize, 12);
  EXPECT_EQ(downs.size(), 2u);
}

TEST_F(MouseTest, PermanentSquareKeepsTheSize) {
  chart.SetSize(12);
  chart.SetHighlightFill(asLevels);
  Paint();
  Click(Qt::LeftButton, Slot(asPermanentSquare));
  EXPECT_EQ(pushed, (std::vector<Pushed>{{mbLeft, 5}}));
  EXPECT_EQ(chart.FView, asPermanentSquare);
  EXPECT_EQ(chart.FSize, 12);
  EXPECT_EQ(chart.FHighlightFill, asCross);
}

TEST_F(MouseTest, FigureButtonsShowAndHide) {
  chart.FShowTriangle = true;
  chart.FShowSquare = true;
  Click(Qt::RightButton, Slot(11));
  EXPECT_FALSE(chart.FShowTriangle);
  Click(Qt::LeftButton, Slot(12));  // already shown: still reported
  EXPECT_TRUE(chart.FShowSquare);
  Click(Qt::LeftButton, Slot(21));
  EXPECT_TRUE(chart.FShowVortex);
  EXPECT_EQ(pushed, (std::vector<Pushed>{{mbRight, 11}, {mbLeft, 12}, {mbLeft, 21}}));
}

// A slot keeps the position of the last paint that drew it. Here the view panel is gone
// and slot 0 lies over the moon panel: pressing there must not switch the layout.
TEST_F(MouseTest, StaleSlotOfAHiddenPanelIsNotPressed) {
  chart.FShowLayout = false;
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = true;
  const QPoint p(chart.FLayoutWidth / 2, 30);
  chart.FTools[0] = {p.x(), p.y(), {}};
  ASSERT_TRUE(chart.PtInMoonPhasesPanel({p.x(), p.y()}));
  Click(Qt::LeftButton, p);
  EXPECT_TRUE(pushed.empty());
  EXPECT_EQ(chart.FView, asSquareOf9);
  EXPECT_EQ(downs.size(), 1u);
}

TEST_F(MouseTest, CellMarksCycleAndRightPressClears) {
  const QPoint p = Client(CellCentre(0));
  ASSERT_EQ(chart.CellAt(CellCentre(0)), 0);
  std::vector<int> marks{chart.FCells[0].Mark};
  for (int i = 0; i < 5; ++i) {
    Click(Qt::LeftButton, p);
    marks.push_back(chart.FCells[0].Mark);
  }
  EXPECT_EQ(marks,
            (std::vector<int>{MarkNone, MarkHigh, MarkLow, MarkForecast, MarkError, MarkHigh}));
  Click(Qt::RightButton, p);
  EXPECT_EQ(chart.FCells[0].Mark, MarkNone);

  // A found cell only loses its found flag.
  chart.FCells[0].Found = true;
  Click(Qt::LeftButton, p);
  EXPECT_FALSE(chart.FCells[0].Found);
  EXPECT_EQ(chart.FCells[0].Mark, MarkNone);

  chart.FShowMarks = false;
  chart.FCells[0].Found = true;
  Click(Qt::LeftButton, p);
  EXPECT_FALSE(chart.FCells[0].Found);
  Click(Qt::LeftButton, p);
  EXPECT_EQ(chart.FCells[0].Mark, MarkNone);
}

TEST_F(MouseTest, PressPositionIsTakenWithTheScrollOffsets) {
  chart.SetZoom(200);
  Paint();
  chart.SetScrollOffsets(40, -30);
  ASSERT_EQ(chart.FScrollX, 40);
  ASSERT_EQ(chart.FScrollY, -30);
  Paint();
  Click(Qt::LeftButton, Client(CellCentre(3)));
  EXPECT_EQ(chart.FCells[3].Mark, MarkHigh);
  EXPECT_EQ(chart.FCells[0].Mark, MarkNone);
}

TEST_F(MouseTest, AspectDiscOverACellSwallowsThePress) {
  chart.FShowCosmogram = true;
  chart.FRadix.Visible = true;
  Paint();
  const TPoint q = CellCentre(0);
  // Placed by hand: the paint refills the aspect list from the planets.
  auto aspect = std::make_unique<TAspect>();
  aspect->Kind = 4;
  aspect->X = q.X;
  aspect->Y = q.Y;
  chart.FAspects.clear();
  chart.FAspects.push_back(std::move(aspect));
  Click(Qt::LeftButton, Client(q));
  EXPECT_EQ(chart.FCells[0].Mark, MarkNone);
  EXPECT_FALSE(chart.FLeftButtonDown);
  // Without a visible record, or with the aspects hidden, the disc is not there.
  chart.FRadix.Visible = false;
  Click(Qt::LeftButton, Client(q));
  EXPECT_EQ(chart.FCells[0].Mark, MarkHigh);
  chart.FRadix.Visible = true;
  chart.FHideAspects = true;
  Click(Qt::LeftButton, Client(q));
  EXPECT_EQ(chart.FCells[0].Mark, MarkLow);
  // A conjunction has no disc.
  chart.FHideAspects = false;
  chart.FAspects[0]->Kind = 0;
  Click(Qt::LeftButton, Client(q));
  EXPECT_EQ(chart.FCells[0].Mark, MarkForecast);
}

TEST_F(MouseTest, MiddleButtonIsIgnored) {
  const QPoint p = Client(CellCentre(0));
  Click(Qt::MiddleButton, p);
  EXPECT_TRUE(downs.empty());
  EXPECT_EQ(chart.FCells[0].Mark, MarkNone);
  EXPECT_FALSE(chart.FLeftButtonDown);

  // Nor does its release end a left-button press.
  Press(Qt::LeftButton, p, Qt::ShiftModifier);
  ASSERT_EQ(downs.size(), 1u);
  EXPECT_EQ(downs[0].Button, mbLeft);
  EXPECT_EQ(downs[0].Shift, Qt::ShiftModifier);
  EXPECT_EQ(QPoint(downs[0].X, downs[0].Y), p);
  EXPECT_TRUE(chart.FLeftButtonDown);
  Click(Qt::MiddleButton, p);
  EXPECT_TRUE(chart.FLeftButtonDown);
  EXPECT_EQ(downs.size(), 1u);
  Release(Qt::LeftButton, p);
  EXPECT_FALSE(chart.FLeftButtonDown);
}

class KnobTest : public MouseTest {
 protected:
  KnobTest() {
    chart.FShowProtractor = true;
    chart.FShowSecondaryProtractor = true;
    chart.FSecondaryProtractorAngle = 90;
    chart.OnChangeSecondaryProtractorAngle = [this](TGannChart*) {
      changes.push_back(chart.FSecondaryProtractorAngle);
    };
    // Room for the ring between the tool panels.
    Resize(1300, 1300);
    Paint();
  }
  std::vector<int> changes;
};

TEST_F(KnobTest, RightPressResetsTheSecondaryScale) {
  const TPoint handle = chart.FSecondaryProtractorHandle;
  ASSERT_NE(handle, TPoint{});  // written by the paint
  ASSERT_FALSE(chart.PtOnPanel({handle.X, handle.Y}));
  ASSERT_FALSE(chart.PtOnPanel({chart.FProtractorHandle.X, chart.FProtractorHandle.Y}));
  Click(Qt::RightButton, Client(handle));
  EXPECT_EQ(chart.FSecondaryProtractorAngle, 180);
  EXPECT_FALSE(chart.FSecondaryProtractorDragging);
  // The event fires even when the angle already is 180.
  Paint();
  ASSERT_FALSE(chart.PtOnPanel(chart.FSecondaryProtractorHandle));
  Click(Qt::RightButton, Client(chart.FSecondaryProtractorHandle));
  EXPECT_EQ(changes, (std::vector<int>{180, 180}));
}

TEST_F(KnobTest, LeftPressGrabsAndAnyReleaseEndsTheDrag) {
  const QPoint p = Client(chart.FSecondaryProtractorHandle);
  Press(Qt::LeftButton, p);
  EXPECT_TRUE(chart.FSecondaryProtractorDragging);
  EXPECT_FALSE(chart.FProtractorDragging);
  EXPECT_TRUE(chart.FLeftButtonDown);
  EXPECT_EQ(chart.cursor().shape(), TGannChart::ChartCursor(TGannChart::crChartDrag).shape());
  // A right release during the drag ends it.
  Release(Qt::RightButton, p);
  EXPECT_FALSE(chart.FSecondaryProtractorDragging);
  EXPECT_FALSE(chart.FLeftButtonDown);
  Release(Qt::LeftButton, p);
  // Grabbing does not turn the scale beyond the rounding of the pointer's direction.
  EXPECT_NEAR(chart.FSecondaryProtractorAngle, 90, 1);

  const QPoint main = Client(chart.FProtractorHandle);
  Press(Qt::LeftButton, main);
  EXPECT_TRUE(chart.FProtractorDragging);
  EXPECT_FALSE(chart.FSecondaryProtractorDragging);
  Release(Qt::LeftButton, main);
  EXPECT_FALSE(chart.FProtractorDragging);
}

TEST_F(KnobTest, HiddenFiguresCannotBeGrabbedRingsStillCan) {
  // The figure painter does not write its knobs yet: placed by hand on empty ground.
  chart.FShowTriangle = true;
  chart.FTriangleHandle = {chart.FLayoutWidth / 2 + 200, chart.FLayoutHeight / 2 + 200};
  chart.FTriangleAngle = 40;
  Press(Qt::LeftButton, Client(chart.FTriangleHandle));
  EXPECT_TRUE(chart.FTriangleDragging);
  Release(Qt::LeftButton, Client(chart.FTriangleHandle));
  Click(Qt::RightButton, Client(chart.FTriangleHandle));
  EXPECT_EQ(chart.FTriangleAngle, 0);

  // Hidden, the knob is not there: the press reaches the cell below.
  chart.FHideFigures = true;
  chart.FTriangleAngle = 40;
  const int cell = chart.CellAt(chart.FTriangleHandle);
  ASSERT_GE(cell, 0);
  Press(Qt::LeftButton, Client(chart.FTriangleHandle));
  EXPECT_FALSE(chart.FTriangleDragging);
  EXPECT_EQ(chart.FCells[size_t(cell)].Mark, MarkHigh);
  Release(Qt::LeftButton, Client(chart.FTriangleHandle));
  Click(Qt::RightButton, Client(chart.FTriangleHandle));
  EXPECT_EQ(chart.FTriangleAngle, 40);
  Press(Qt::LeftButton, Client(chart.FSecondaryProtractorHandle));
  EXPECT_TRUE(chart.FSecondaryProtractorDragging);
  Release(Qt::LeftButton, Client(chart.FSecondaryProtractorHandle));
}

// Drawings over the centre cell; a stored point p is shown at C - p.
class DrawingPressTest : public MouseTest {
 protected:
  TPoint C() const { return {chart.FLayoutWidth / 2, chart.FLayoutHeight / 2}; }
  QPoint At(int dx, int dy) const { return Client({C().X + dx, C().Y + dy}); }
  template <typename T>
  TSegment* Add(TPoint from, TPoint to, bool selected = false) {
    chart.FDrawings.push_back(std::make_unique<T>(from, to, selected, true));
    return chart.FDrawings.back().get();
  }
  int IndexOf(const TSegment* drawing) const {
    for (size_t i = 0; i < chart.FDrawings.size(); ++i)
      if (chart.FDrawings[i].get() == drawing) return int(i);
    return -1;
  }
};

TEST_F(DrawingPressTest, CtrlLetsPressesPassFilledShapes) {
  // A square round the centre cell, and a line across it.
  TSegment* square = Add<TRectangleObject>({30, 0}, {0, 0});
  Press(Qt::LeftButton, At(0, 0), Qt::ControlModifier);
  EXPECT_FALSE(square->Grabbed);
  EXPECT_FALSE(square->Selected);
  EXPECT_EQ(chart.FCells[0].Mark, MarkHigh);
  Release(Qt::LeftButton, At(0, 0), Qt::ControlModifier);

  Press(Qt::LeftButton, At(0, 0));
  EXPECT_TRUE(square->Grabbed);
  EXPECT_TRUE(square->Selected);
  EXPECT_EQ(chart.FCells[0].Mark, MarkHigh);
  Release(Qt::LeftButton, At(0, 0));
  EXPECT_FALSE(square->Grabbed);

  TSegment* line = Add<TLineObject>({40, 0}, {-40, 0});
  Press(Qt::LeftButton, At(10, 0), Qt::ControlModifier);
  EXPECT_TRUE(line->Grabbed);
  EXPECT_EQ(chart.cursor().shape(), TGannChart::ChartCursor(TGannChart::crChartDrag).shape());
  Release(Qt::LeftButton, At(10, 0), Qt::ControlModifier);
  EXPECT_EQ(chart.FCells[0].Mark, MarkHigh);
}

TEST_F(DrawingPressTest, PressOnTheTopmostKeepsTheSelection) {
  TSegment* a = Add<TLineObject>({100, 50}, {-100, 50});
  TSegment* b = Add<TLineObject>({100, 0}, {-100, 0});
  TSegment* c = Add<TLineObject>({100, -50}, {-100, -50});
  QTest::keyClick(&chart, Qt::Key_A, Qt::ControlModifier);
  ASSERT_TRUE(a->Selected && b->Selected && c->Selected);

  Press(Qt::LeftButton, At(0, 50));  // c, the topmost
  EXPECT_TRUE(a->Selected && b->Selected && c->Selected);
  EXPECT_TRUE(c->Grabbed);
  EXPECT_EQ(IndexOf(c), 2);
  Release(Qt::LeftButton, At(0, 50));

  const QPoint p = At(20, 0);
  Press(Qt::LeftButton, p);  // b, below: only it stays selected, on top
  EXPECT_FALSE(a->Selected);
  EXPECT_FALSE(c->Selected);
  EXPECT_TRUE(b->Selected);
  EXPECT_TRUE(b->Grabbed);
  EXPECT_EQ(IndexOf(b), 2);
  EXPECT_EQ(b->DragOrigin, (TPoint{p.x() + chart.FScrollX, p.y() + chart.FScrollY}));
  EXPECT_EQ(chart.FCells[0].Mark, MarkNone);
  Release(Qt::LeftButton, p);
  EXPECT_FALSE(b->Grabbed);

  // A right press grabs nothing and leaves the drawing unselected.
  Press(Qt::RightButton, At(0, -50));
  EXPECT_FALSE(a->Grabbed);
  EXPECT_FALSE(a->Selected);
  EXPECT_FALSE(b->Selected);
  Release(Qt::RightButton, At(0, -50));

  // A press on empty ground clears every selection.
  for (auto& drawing : chart.FDrawings) drawing->Selected = true;
  Click(Qt::LeftButton, At(0, 150));
  EXPECT_FALSE(a->Selected || b->Selected || c->Selected);
}

TEST_F(DrawingPressTest, GrabbedHandleOfTheSelectedDrawing) {
  TSegment* line = Add<TLineObject>({0, 0}, {-100, 0}, true);
  Press(Qt::LeftButton, At(100, 0));
  EXPECT_TRUE(line->Grabbed);
  EXPECT_TRUE(line->GrabbedHandles[2]);
  EXPECT_FALSE(line->GrabbedHandles[1]);
  Release(Qt::LeftButton, At(100, 0));
  EXPECT_FALSE(line->GrabbedHandles[2]);
  EXPECT_FALSE(line->Grabbed);
}

TEST_F(DrawingPressTest, ArmedToolStartsANewDrawingOverAnOldOne) {
  TSegment* old = Add<TLineObject>({100, 0}, {-100, 0}, true);
  chart.FDrawingTool = dtTriangle;
  chart.SetZoom(200);
  Paint();
  const QPoint p = At(-31, 1);  // on the old line
  ASSERT_TRUE(chart.PtNearSegment({p.x(), p.y()}, {C().X - 200, C().Y}, {C().X + 200, C().Y}, 3));
  Press(Qt::LeftButton, p);
  EXPECT_FALSE(old->Selected);
  EXPECT_FALSE(old->Grabbed);
  ASSERT_EQ(chart.FDrawings.size(), 2u);
  TSegment* made = chart.FDrawings.back().get();
  EXPECT_NE(dynamic_cast<TTriangleObject*>(made), nullptr);
  // (C - Q) / Zoom * 100, rounded half to even: 15.5 -> 16, -0.5 -> 0.
  EXPECT_EQ(made->From, (TPoint{16, 0}));
  EXPECT_EQ(made->To, made->From);
  EXPECT_TRUE(made->Selected);
  EXPECT_FALSE(made->Completed);
  EXPECT_EQ(chart.FCells[0].Mark, MarkNone);
  Release(Qt::LeftButton, p);
}

TEST_F(DrawingPressTest, RightPressDisarmsTheTool) {
  chart.FDrawingTool = dtEllipse;
  Click(Qt::RightButton, At(0, 0));
  EXPECT_EQ(chart.FDrawingTool, dtNone);
  EXPECT_TRUE(chart.FDrawings.empty());
  // Labels are the main window's: the chart creates nothing for them.
  chart.FDrawingTool = dtLabel;
  Press(Qt::LeftButton, At(0, 0));
  EXPECT_TRUE(chart.FDrawings.empty());
  EXPECT_EQ(chart.FDrawingTool, dtLabel);
  EXPECT_EQ(downs.back().Button, mbLeft);
  Release(Qt::LeftButton, At(0, 0));
}

TEST_F(DrawingPressTest, ReleaseFinishesOrDropsTheNewDrawing) {
  chart.FDrawingTool = dtLine;
  chart.SetZoom(200);
  Paint();
  // Without movement the new line has no extent and goes.
  Click(Qt::LeftButton, At(10, 10));
  EXPECT_TRUE(chart.FDrawings.empty());
  EXPECT_FALSE(chart.FLeftButtonDown);

  Press(Qt::LeftButton, At(0, 0));
  QTest::mouseMove(&chart, At(-100, 0));
  Release(Qt::LeftButton, At(-100, 0));
  ASSERT_EQ(chart.FDrawings.size(), 1u);
  const TSegment& line = *chart.FDrawings[0];
  EXPECT_EQ(line.From, (TPoint{0, 0}));
  EXPECT_EQ(line.To, (TPoint{50, 0}));  // 100 px at zoom 200
  EXPECT_TRUE(line.Completed);
  EXPECT_FALSE(chart.FLeftButtonDown);
}

// Left and right presses take the keyboard focus.
TEST_F(MouseTest, PressTakesTheFocus) {
  chart.show();
  chart.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&chart));
  for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    chart.clearFocus();
    ASSERT_FALSE(chart.hasFocus());
    Click(button, Client(CellCentre(0)));
    EXPECT_TRUE(chart.hasFocus());
  }
}

}  // namespace
