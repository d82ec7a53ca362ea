#include <QKeyEvent>
#include <algorithm>
#include <memory>
#include <vector>

#include "MouseFixture.h"
#include "chart/GannChart.h"

namespace {

class DrawingsTest : public MouseChart {
 protected:
  // The client point of a chart-unit point (exact where u * Zoom / 100 is whole).
  QPoint At(TPoint u) const {
    const int z = chart.FZoom;
    return Client({chart.FLayoutWidth / 2 - u.X * z / 100, chart.FLayoutHeight / 2 - u.Y * z / 100});
  }

  template <typename Kind>
  Kind& Add(TPoint from, TPoint to, bool selected = true) {
    chart.FDrawings.push_back(std::make_unique<Kind>(from, to, selected, true));
    return static_cast<Kind&>(*chart.FDrawings.back());
  }
  TLabelObject& AddLabel(TPoint at, bool selected = true) {
    chart.FDrawings.push_back(std::make_unique<TLabelObject>("Label", at, selected));
    return static_cast<TLabelObject&>(*chart.FDrawings.back());
  }

  void DragTo(QPoint p) { QTest::mouseMove(&chart, p); }
  void Drag(QPoint from, std::initializer_list<QPoint> path) {
    Press(Qt::LeftButton, from);
    for (QPoint p : path) DragTo(p);
    Release(Qt::LeftButton, path.size() ? *(path.end() - 1) : from);
  }
  void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(&chart, &press);
  }
};

// ---- Creation and completion ------------------------------------------------------------------

TEST_F(DrawingsTest, LineDrawnAtZoom200SpansHalfThePixels) {
  chart.SetZoom(200);
  chart.FDrawingTool = dtLine;
  const QPoint start(300, 400);
  Drag(start, {QPoint(330, 400), QPoint(370, 400), QPoint(400, 400)});
  ASSERT_EQ(chart.FDrawings.size(), 1u);
  const TSegment& line = *chart.FDrawings[0];
  EXPECT_NE(dynamic_cast<const TLineObject*>(&line), nullptr);
  EXPECT_EQ(line.From, chart.ChartUnits({start.x() + chart.FScrollX, start.y() + chart.FScrollY}));
  EXPECT_EQ(line.To.X - line.From.X, -50);  // positive x lies left of the centre
  EXPECT_EQ(line.To.Y, line.From.Y);
  EXPECT_TRUE(line.Completed);
  EXPECT_TRUE(line.Selected);
  EXPECT_EQ(chart.FDrawingTool, dtLine);  // still armed for the next one
}

TEST_F(DrawingsTest, RubberBandFollowsThePointer) {
  chart.FDrawingTool = dtRectangle;
  Press(Qt::LeftButton, At({0, 0}));
  ASSERT_EQ(chart.FDrawings.size(), 1u);
  const TSegment& square = *chart.FDrawings[0];
  EXPECT_FALSE(square.Completed);
  DragTo(At({-40, 25}));
  EXPECT_EQ(square.From, (TPoint{0, 0}));
  EXPECT_EQ(square.To, (TPoint{-40, 25}));
  Release(Qt::LeftButton, At({-40, 25}));
  EXPECT_TRUE(square.Completed);
}

TEST_F(DrawingsTest, ClickWithoutMovingCreatesNothing) {
  for (TDrawingTool tool : {dtLine, dtArrow, dtDoubleArrow, dtTriangle, dtRectangle, dtEllipse}) {
    SCOPED_TRACE(int(tool));
    chart.FDrawingTool = tool;
    Click(Qt::LeftButton, At({30, 30}));
    EXPECT_TRUE(chart.FDrawings.empty());
  }
  // Labels are placed by the main window, never by the press.
  chart.FDrawingTool = dtLabel;
  Drag(At({30, 30}), {At({60, 30})});
  EXPECT_TRUE(chart.FDrawings.empty());
}

TEST_F(DrawingsTest, FlatEllipseIsDroppedFlatLineKept) {
  chart.FDrawingTool = dtEllipse;
  Drag(At({0, 0}), {At({-30, 0}), At({-60, 0})});
  Drag(At({0, 0}), {At({0, -30}), At({0, -60})});
  EXPECT_TRUE(chart.FDrawings.empty());
  Drag(At({0, 0}), {At({-30, -20}), At({-60, -40})});
  EXPECT_EQ(chart.FDrawings.size(), 1u);
  chart.FDrawingTool = dtLine;
  Drag(At({0, 0}), {At({-30, 0}), At({-60, 0})});
  ASSERT_EQ(chart.FDrawings.size(), 2u);
  EXPECT_EQ(chart.FDrawings[1]->To, (TPoint{-60, 0}));
}

// Only a drawing in construction can be dropped by a release: a label placed at the
// centre (its second point is always the centre too) and a degenerate drawing from a
// document are completed and stay.
TEST_F(DrawingsTest, ReleaseKeepsCompletedDrawings) {
  Add<TLineObject>({80, 80}, {80, 80}, false);
  TLabelObject& label = AddLabel({0, 0}, false);
  Click(Qt::LeftButton, At({-150, -150}));
  ASSERT_EQ(chart.FDrawings.size(), 2u);
  // The label is found and grabbed by its outline only after a paint; a press on it
  // while selected grabs its handle.
  label.Selected = true;
  Click(Qt::LeftButton, At({0, 0}));
  ASSERT_EQ(chart.FDrawings.size(), 2u);
  EXPECT_EQ(chart.FDrawings.back().get(), &label);
  // A new shape that is dropped takes nothing else with it.
  chart.FDrawingTool = dtTriangle;
  Click(Qt::LeftButton, At({-150, -150}));
  EXPECT_EQ(chart.FDrawings.size(), 2u);
  // A degenerate line on top stays as well.
  std::rotate(chart.FDrawings.begin(), chart.FDrawings.begin() + 1, chart.FDrawings.end());
  chart.FDrawingTool = dtNone;
  Click(Qt::LeftButton, At({-150, -150}));
  EXPECT_EQ(chart.FDrawings.size(), 2u);
}

// ---- Moving --------------------------------------------------------------------------------

// Rounding every pixel step on its own would move 10 units at zoom 150 and nothing at
// all at zoom 200; the drawing follows the pointer instead.
TEST_F(DrawingsTest, BodyDragFollowsThePointerAtEveryZoom) {
  struct Case {
    int Zoom;
    int Units;  // ten one-pixel steps to the left
  };
  for (const Case c : {Case{100, 10}, Case{150, 7}, Case{200, 5}}) {
    SCOPED_TRACE(c.Zoom);
    chart.FDrawings.clear();
    chart.SetZoom(uint8_t(c.Zoom));
    TLineObject& line = Add<TLineObject>({100, 0}, {-100, 0});
    const QPoint start = At({0, 0});
    Press(Qt::LeftButton, start);
    ASSERT_TRUE(line.Grabbed);
    for (int k = 1; k <= 10; ++k) DragTo(start - QPoint(k, 0));
    EXPECT_EQ(line.From, (TPoint{100 + c.Units, 0}));
    EXPECT_EQ(line.To, (TPoint{-100 + c.Units, 0}));
    // and back again without drift
    for (int k = 9; k >= 0; --k) DragTo(start - QPoint(k, 0));
    EXPECT_EQ(line.From, (TPoint{100, 0}));
    EXPECT_EQ(line.To, (TPoint{-100, 0}));
    Release(Qt::LeftButton, start);
    EXPECT_FALSE(line.Grabbed);
  }
}

TEST_F(DrawingsTest, HandlesResizeTheirShapes) {
  {
    SCOPED_TRACE("line, handle 2");
    TLineObject& line = Add<TLineObject>({100, 0}, {-100, 0});
    Drag(At({-100, 0}), {At({-100, -20}), At({-120, -40})});
    EXPECT_EQ(line.From, (TPoint{100, 0}));
    EXPECT_EQ(line.To, (TPoint{-120, -40}));
  }
  chart.FDrawings.clear();
  {
    // The pointer next to the vertex V(120) = (-50, -86.6): the third vertex lands near
    // (-50, 86) and the centre stays, so the triangle does not jump.
    SCOPED_TRACE("triangle, handle 3");
    TTriangleObject& triangle = Add<TTriangleObject>({100, 0}, {0, 0});
    Drag(At({-50, -86}), {At({-50, -87})});
    EXPECT_EQ(triangle.From, (TPoint{100, 0}));
    EXPECT_EQ(triangle.To, (TPoint{0, 0}));
    // Pulled out along its side to twice the size: scaled about From.
    Drag(At({-50, -87}), {At({-120, -130}), At({-200, -173})});
    EXPECT_EQ(triangle.From, (TPoint{100, 0}));
    EXPECT_NEAR(triangle.To.X, -100, 1);
    EXPECT_NEAR(triangle.To.Y, 0, 1);
  }
  chart.FDrawings.clear();
  {
    SCOPED_TRACE("square, handle 4");
    TRectangleObject& square = Add<TRectangleObject>({100, 0}, {0, 0});
    Drag(At({-100, 0}), {At({-80, 10}), At({-60, 20})});
    EXPECT_EQ(square.From, (TPoint{100, 0}));
    EXPECT_EQ(square.To, (TPoint{20, 10}));  // halfway between From and the pointer
  }
  chart.FDrawings.clear();
  {
    SCOPED_TRACE("square, handle 3");
    TRectangleObject& square = Add<TRectangleObject>({100, 0}, {0, 0});
    // V(90) pulled from (0, -100) to (0, -200): From and the pointer are neighbours.
    Drag(At({0, -100}), {At({0, -150}), At({0, -200})});
    EXPECT_EQ(square.From, (TPoint{100, 0}));
    EXPECT_EQ(square.To, (TPoint{-50, -50}));
  }
  chart.FDrawings.clear();
  {
    SCOPED_TRACE("ellipse, handle 3");
    TEllipseObject& ellipse = Add<TEllipseObject>({-50, -30}, {50, 30});
    Drag(At({50, 0}), {At({60, 3}), At({70, 5})});
    EXPECT_EQ(ellipse.From, (TPoint{-50, -30}));
    EXPECT_EQ(ellipse.To, (TPoint{70, 30}));  // only the edge at To.x moved
  }
  chart.FDrawings.clear();
  {
    SCOPED_TRACE("label handle");
    TLabelObject& label = AddLabel({40, 40});
    Drag(At({40, 40}), {At({45, 45}), At({50, 50})});
    EXPECT_EQ(label.From, (TPoint{50, 50}));
    EXPECT_EQ(label.To, (TPoint{0, 0}));
  }
}

// ---- Keys ---------------------------------------------------------------------------------

TEST_F(DrawingsTest, CtrlAThenLeftMovesEveryDrawingByOneCell) {
  chart.FShowLayout = true;
  chart.AllocateCells();
  Paint();
  const int cell = chart.FCellSize;
  ASSERT_GT(cell, 0);
  Add<TLineObject>({10, 10}, {-10, 10}, false);
  Add<TEllipseObject>({20, 20}, {40, 50}, false);
  AddLabel({5, 5}, false);
  std::vector<int> keys;
  chart.OnKeyDown = [&](TGannChart*, int& key, Qt::KeyboardModifiers) { keys.push_back(key); };

  Key(Qt::Key_A, Qt::ControlModifier);
  for (const auto& drawing : chart.FDrawings) EXPECT_TRUE(drawing->Selected);
  const QPoint offsets(chart.FScrollX, chart.FScrollY);
  Key(Qt::Key_Left);
  EXPECT_EQ(chart.FDrawings[0]->From, (TPoint{10 + cell, 10}));
  EXPECT_EQ(chart.FDrawings[0]->To, (TPoint{-10 + cell, 10}));
  EXPECT_EQ(chart.FDrawings[1]->From, (TPoint{20 + cell, 20}));
  EXPECT_EQ(chart.FDrawings[1]->To, (TPoint{40 + cell, 50}));
  EXPECT_EQ(chart.FDrawings[2]->From, (TPoint{5 + cell, 5}));
  EXPECT_EQ(chart.FDrawings[2]->To, (TPoint{0, 0}));  // a label's second point stays
  EXPECT_EQ(QPoint(chart.FScrollX, chart.FScrollY), offsets);
  Key(Qt::Key_Up);
  EXPECT_EQ(chart.FDrawings[0]->From, (TPoint{10 + cell, 10 + cell}));
  EXPECT_EQ(keys, (std::vector<int>{Qt::Key_A, Qt::Key_Left, Qt::Key_Up}));

  // Without the layout the step is 24 units.
  chart.FShowLayout = false;
  Key(Qt::Key_Right);
  Key(Qt::Key_Down);
  EXPECT_EQ(chart.FDrawings[0]->From, (TPoint{10 + cell - 24, 10 + cell - 24}));
}

TEST_F(DrawingsTest, ArrowsScrollWithoutASelection) {
  chart.SetZoom(200);
  Add<TLineObject>({10, 10}, {-10, 10}, false);
  const int before = chart.FScrollX;
  Key(Qt::Key_Right);
  EXPECT_EQ(chart.FScrollX, before + 24);
  EXPECT_EQ(chart.FDrawings[0]->From, (TPoint{10, 10}));
}

TEST_F(DrawingsTest, AsteriskCentresAtZoom100) {
  struct Case {
    const char* Name;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    QString Text;
    bool Resets;
  };
  const Case cases[] = {
      {"keypad", Qt::Key_Asterisk, Qt::KeypadModifier, "*", true},
      {"Shift+8 on a US layout", Qt::Key_Asterisk, Qt::ShiftModifier, "*", true},
      {"a layout's own key for it", Qt::Key_unknown, Qt::NoModifier, "*", true},
      {"Shift+8 typing an 8", Qt::Key_8, Qt::ShiftModifier, "8", false},
      {"Shift+8 typing a parenthesis", Qt::Key_ParenLeft, Qt::ShiftModifier, "(", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    chart.SetZoom(200);
    chart.SetScrollOffsets(40, -30);
    ASSERT_NE(chart.FScrollX, 0);
    chart.FDrawings.clear();
    Add<TLineObject>({10, 10}, {-10, 10}, true);  // a selection changes nothing here
    Key(c.Key, c.Modifiers, c.Text);
    EXPECT_EQ(chart.FZoom == 100, c.Resets);
    EXPECT_EQ(chart.FScrollX == 0 && chart.FScrollY == 0, c.Resets);
    EXPECT_EQ(chart.FDrawings[0]->From, (TPoint{10, 10}));
  }
}

}  // namespace
