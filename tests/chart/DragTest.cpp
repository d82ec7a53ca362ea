#include <QCursor>
#include <QMouseEvent>
#include <cmath>
#include <numbers>
#include <vector>

#include "MouseFixture.h"
#include "chart/GannChart.h"

namespace {

class DragTest : public MouseChart {
 protected:
  DragTest() {
    // The main window reads the hint on each move, as here.
    chart.OnMouseMove = [this](TGannChart*, Qt::KeyboardModifiers, int, int) {
      ++moves;
      hints.push_back(chart.Hint());
    };
  }

  TPoint Centre() const { return {chart.FLayoutWidth / 2, chart.FLayoutHeight / 2}; }

  // The client point at radius r from the layout centre in the screen direction t
  // (degrees clockwise from the positive x axis).
  QPoint AtScreenAngle(double t, double r) const {
    const double a = t * std::numbers::pi / 180;
    return Client({Centre().X + int(std::lround(r * std::cos(a))),
                   Centre().Y + int(std::lround(r * std::sin(a)))});
  }

  // A move with no button held (QTest moves the system cursor instead).
  void Hover(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    QMouseEvent event(QEvent::MouseMove, QPointF(p), chart.mapToGlobal(QPointF(p)), Qt::NoButton,
                      Qt::NoButton, m);
    QCoreApplication::sendEvent(&chart, &event);
  }
  void DragTo(QPoint p) { QTest::mouseMove(&chart, p); }

  bool CursorIs(int id) const { return chart.cursor() == TGannChart::ChartCursor(id); }

  int moves = 0;
  std::vector<QString> hints;
};

// ---- Instrument drags --------------------------------------------------------------------

TEST_F(DragTest, ProtractorKnobBelowTheCentreReads270EitherWay) {
  for (const bool clockwise : {true, false}) {
    SCOPED_TRACE(clockwise);
    chart.FShowProtractor = true;
    chart.FProtractorClockwise = clockwise;
    chart.FProtractorAngle = 0;
    Paint();
    std::vector<int> changes;
    chart.OnChangeProtractorAngle = [&](TGannChart*) { changes.push_back(chart.FProtractorAngle); };
    Press(Qt::LeftButton, Client(chart.FProtractorHandle));
    ASSERT_TRUE(chart.FProtractorDragging);
    changes.clear();
    moves = 0;
    hints.clear();
    const QString held = chart.Hint();
    // The knob of angle 0 lies at screen angle 180 (clockwise) or 0; a quarter turn
    // brings it straight below the centre.
    const double start = clockwise ? 180 : 0;
    const double turn = clockwise ? -90 : 90;
    const int steps = 9;
    for (int k = 1; k <= steps; ++k) {
      DragTo(AtScreenAngle(start + turn * k / steps, 250));
      EXPECT_EQ(chart.Hint(), held) << k;
    }
    EXPECT_EQ(chart.FProtractorAngle, 270);
    ASSERT_EQ(changes.size(), size_t(steps));  // once per movement
    for (int angle : changes) EXPECT_TRUE(angle >= 0 && angle < 360) << angle;
    // The hand follows the pointer: every step a tenth of the quarter turn further.
    for (int k = 1; k <= steps; ++k)
      EXPECT_EQ(changes[size_t(k - 1)], (360 - 10 * k) % 360) << k;
    // While the button is held: no hint and no OnMouseMove.
    EXPECT_EQ(moves, 0);
    EXPECT_TRUE(hints.empty());
    Release(Qt::LeftButton, AtScreenAngle(90, 250));
    EXPECT_FALSE(chart.FProtractorDragging);
    chart.OnChangeProtractorAngle = nullptr;
  }
}

TEST_F(DragTest, SecondaryScaleTurnsAloneAgainstTheMainAngle) {
  chart.FShowProtractor = true;
  chart.FShowSecondaryProtractor = true;
  chart.FProtractorAngle = 30;
  chart.FSecondaryProtractorAngle = 180;
  Paint();
  Press(Qt::LeftButton, Client(chart.FSecondaryProtractorHandle));
  ASSERT_TRUE(chart.FSecondaryProtractorDragging);
  // Straight above the centre: the hand's screen angle 270 = 180 + 30 + 60.
  DragTo(AtScreenAngle(270, 200));
  EXPECT_EQ(chart.FSecondaryProtractorAngle, 60);
  EXPECT_EQ(chart.FProtractorAngle, 30);
  // Right of the centre: 360 = 180 + 30 + 150.
  DragTo(AtScreenAngle(0, 200));
  EXPECT_EQ(chart.FSecondaryProtractorAngle, 150);
  EXPECT_EQ(chart.FProtractorAngle, 30);
  Release(Qt::LeftButton, AtScreenAngle(0, 200));
}

TEST_F(DragTest, FigureKnobFollowsThePointer) {
  // The figure painter does not write its knob yet: placed by hand on empty ground.
  chart.FShowSquare = true;
  chart.FSquareHandle = {Centre().X + 150, Centre().Y};
  Press(Qt::LeftButton, Client(chart.FSquareHandle));
  ASSERT_TRUE(chart.FSquareDragging);
  std::vector<int> changes;
  chart.OnChangeSquareAngle = [&](TGannChart*) { changes.push_back(chart.FSquareAngle); };
  DragTo(AtScreenAngle(-90, 150));  // above the centre: 180 - 90
  EXPECT_EQ(chart.FSquareAngle, 90);
  DragTo(AtScreenAngle(180, 150));  // left of it: 180 - 180
  EXPECT_EQ(chart.FSquareAngle, 0);
  DragTo(AtScreenAngle(45, 150));  // below right: 180 - 315 + 360
  EXPECT_EQ(chart.FSquareAngle, 225);
  EXPECT_EQ(changes, (std::vector<int>{90, 0, 225}));
  EXPECT_FALSE(chart.FTriangleDragging);
  Release(Qt::LeftButton, AtScreenAngle(45, 150));
  EXPECT_FALSE(chart.FSquareDragging);
}

// Every drag flag drives its own property by its own rule; the pointer straight above
// the centre (and above the vortex start) is at theta 90 counterclockwise, 270 clockwise.
TEST_F(DragTest, EachFlagDrivesItsAngle) {
  struct Case {
    const char* Name;
    bool TGannChart::*Flag;
    int16_t TGannChart::*Angle;
    int Expected;
  };
  chart.FProtractorAngle = 10;
  chart.FChronometerAngle = 20;
  chart.FProtractorClockwise = true;
  chart.FChronometerClockwise = false;
  chart.FCosmogramClockwise = false;
  const Case cases[] = {
      {"protractor", &TGannChart::FProtractorDragging, &TGannChart::FProtractorAngle, 90},
      {"secondary protractor", &TGannChart::FSecondaryProtractorDragging,
       &TGannChart::FSecondaryProtractorAngle, 80},
      {"counter start", &TGannChart::FCounterStartDragging, &TGannChart::FCounterStartAngle, 80},
      {"counter end", &TGannChart::FCounterEndDragging, &TGannChart::FCounterEndAngle, 80},
      {"protractor marker", &TGannChart::FProtractorMarkerDragging,
       &TGannChart::FProtractorMarkerAngle, 80},
      // counterclockwise: 0 - 270
      {"chronometer", &TGannChart::FChronometerDragging, &TGannChart::FChronometerAngle, 90},
      {"secondary chronometer", &TGannChart::FSecondaryChronometerDragging,
       &TGannChart::FSecondaryChronometerAngle, 70},
      {"chronometer marker", &TGannChart::FChronometerMarkerDragging,
       &TGannChart::FChronometerMarkerAngle, 70},
      {"cosmogram", &TGannChart::FCosmogramDragging, &TGannChart::FCosmogramAngle, 90},
      {"triangle", &TGannChart::FTriangleDragging, &TGannChart::FTriangleAngle, 90},
      {"dodecagon", &TGannChart::FDodecagonDragging, &TGannChart::FDodecagonAngle, 90},
      {"vectors", &TGannChart::FVectorsDragging, &TGannChart::FVectorsAngle, 90},
      {"first locator balloon", &TGannChart::FLocator1Dragging, &TGannChart::FLocatorAngle, 270},
      {"second locator balloon", &TGannChart::FLocator2Dragging, &TGannChart::FLocatorAngle, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    chart.FProtractorAngle = 10;
    chart.FChronometerAngle = 20;
    chart.*c.Flag = true;
    chart.FLeftButtonDown = true;
    const QPoint p = AtScreenAngle(270, 100);
    chart.MouseMove(Qt::NoModifier, p.x(), p.y());
    EXPECT_EQ(chart.*c.Angle, c.Expected);
    chart.*c.Flag = false;
  }
  // The vortex turns about the start of its axis, not about the centre.
  chart.FVortexStart = {Centre().X + 100, Centre().Y + 100};
  chart.FVortexDragging = true;
  chart.MouseMove(Qt::NoModifier, Centre().X + 100, Centre().Y + 50);  // above the start
  EXPECT_EQ(chart.FVortexAngle, 90);
  chart.MouseMove(Qt::NoModifier, Centre().X + 50, Centre().Y + 100);  // left of it
  EXPECT_EQ(chart.FVortexAngle, 0);
  chart.FVortexDragging = false;
  chart.FLeftButtonDown = false;
}

TEST_F(DragTest, NothingHappensOutsideTheClientArea) {
  chart.FShowProtractor = true;
  chart.FProtractorAngle = 0;
  chart.FProtractorDragging = true;
  chart.FLeftButtonDown = true;
  int changes = 0;
  chart.OnChangeProtractorAngle = [&](TGannChart*) { ++changes; };
  for (const QPoint p : {QPoint(-1, 450), QPoint(450, -1), QPoint(900, 450), QPoint(450, 900)})
    chart.MouseMove(Qt::NoModifier, p.x(), p.y());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(chart.FProtractorAngle, 0);
  chart.FLeftButtonDown = false;
  chart.FProtractorDragging = false;
  chart.MouseMove(Qt::NoModifier, 2000, 2000);
  EXPECT_EQ(moves, 0);
}

// ---- Hints ----------------------------------------------------------------------------------

class HintTest : public DragTest {
 protected:
  HintTest() {
    chart.FShowLayout = true;
    chart.FHighCaption = "High";
    chart.FLowCaption = "Low";
    chart.FProtractorCaption = "Protractor";
    chart.FSquareCaption = "Square";
    chart.FFirstQuarterCaption = "First quarter";
    for (int i = 0; i < PlanetCount; ++i) chart.FPlanetNames[size_t(i)] = PlanetNames[size_t(i)];
    for (int i = 0; i < 12; ++i) chart.FSignNames[size_t(i)] = ZodiacSignNames[size_t(i)];
    chart.AllocateCells();
    Paint();
  }

  QPoint Cell(int index) const { return Client(CellCentre(index)); }

  static constexpr QChar Degree{0x00B0};
};

TEST_F(HintTest, CellShowsItsValueAndMark) {
  chart.FCells[5].Price = 125;
  Hover(Cell(5));
  EXPECT_EQ(chart.Hint(), "125");
  EXPECT_TRUE(CursorIs(TGannChart::crHandPoint));
  EXPECT_EQ(moves, 1);

  chart.FCells[5].Mark = MarkLow;
  Hover(Cell(5));
  EXPECT_EQ(chart.Hint(), "Low: 125");
  chart.FShowMarks = false;
  Hover(Cell(5));
  EXPECT_EQ(chart.Hint(), "125");
  EXPECT_EQ(hints, (std::vector<QString>{"125", "Low: 125", "125"}));

  chart.FDataType = asPriceAndDate;
  chart.FCells[5].Date = 30500;  // 3 July 1983, a Sunday
  Hover(Cell(5));
  EXPECT_EQ(chart.Hint(), "125\r\n03.07.1983 Sun");
}

TEST_F(HintTest, MoonPhaseOfADateCell) {
  chart.FDataType = asDate;
  chart.FShowCosmogram = true;
  chart.FShowMoonPhases = true;
  chart.FCells[3].Date = 30500;
  chart.FCells[3].MoonPhase = 0.5;
  Hover(Cell(3));
  EXPECT_EQ(chart.Hint(), "First quarter\r\n03.07.1983 Sun");
}

TEST_F(HintTest, ProjectedPlanetsJoinAPriceCell) {
  chart.FShowCosmogram = true;
  chart.FRadix.Visible = true;
  TPlanet& sun = chart.FRadix.Planets[PlanetSun];
  sun.Projection = true;
  chart.FCells[7].Price = 125;
  const QString line = QString("Sun: 125") + Degree;

  sun.Longitude = 124.6L;
  Hover(Cell(7));
  EXPECT_EQ(chart.Hint(), "125\r\n" + line);
  sun.Longitude = 124.4L;
  Hover(Cell(7));
  EXPECT_EQ(chart.Hint(), "125");

  // The other snapshot adds a line only when it is not there already.
  sun.Longitude = 125;
  chart.FTransit.Visible = true;
  chart.FTransit.Planets[PlanetSun].Projection = true;
  chart.FTransit.Planets[PlanetSun].Longitude = 125.2L;
  chart.FTransit.Planets[PlanetMoon].Projection = true;
  chart.FTransit.Planets[PlanetMoon].Longitude = 124.9L;
  Hover(Cell(7));
  EXPECT_EQ(chart.Hint(), "125\r\n" + line + "\r\nMoon: 125" + Degree);

  // Whole turns are reduced at once, however many there are; a fraction never matches.
  chart.FCells[7].Price = 360e15L + 125;
  Hover(Cell(7));
  EXPECT_TRUE(chart.Hint().endsWith(line + "\r\nMoon: 125" + Degree)) << chart.Hint().toStdString();
  chart.FCells[7].Price = 125.5L;
  Hover(Cell(7));
  EXPECT_EQ(chart.Hint(), "125.5");
  chart.FCells[7].Price = 1e4000L;
  Hover(Cell(7));
  EXPECT_FALSE(chart.Hint().contains("Sun"));
}

TEST_F(HintTest, PlanetTexts) {
  EXPECT_EQ(chart.PlanetHint(5, 47.3L), QString("Venus: 47%1, 17%1 Taurus").arg(Degree));
  // The degree is rounded, the sign truncated.
  EXPECT_EQ(chart.PlanetHint(PlanetSun, 29.7L), QString("Sun: 30%1, 30%1 Aries").arg(Degree));
  EXPECT_EQ(chart.PlanetHint(PlanetQuote, 47.3L), QString("Quote: 47%1").arg(Degree));
  EXPECT_EQ(chart.PlanetHint(PlanetMoon, 360), QString("Moon: 0%1, 0%1 Aries").arg(Degree));
}

TEST_F(HintTest, PlanetUnderThePointer) {
  chart.FShowCosmogram = true;
  chart.FRadix.Visible = true;
  TPlanet& venus = chart.FRadix.Planets[5];
  venus.Visible = true;
  venus.Longitude = 47.3L;
  // The planet painter may not write its positions yet: placed by hand.
  venus.Position = {Centre().X + 10, Centre().Y - 300};
  Hover(Client(venus.Position));
  EXPECT_EQ(chart.Hint(), QString("Venus: 47%1, 17%1 Taurus").arg(Degree));
  EXPECT_TRUE(CursorIs(TGannChart::crHandPoint));
  // The body the system leaves out is never hinted.
  TPlanet& earth = chart.FRadix.Planets[PlanetEarth];
  earth.Visible = true;
  earth.Position = {Centre().X - 10, Centre().Y - 300};
  Hover(Client(earth.Position));
  EXPECT_FALSE(chart.Hint().contains("Earth"));
}

TEST_F(HintTest, HandleCaptionsOverTheCell) {
  chart.FShowProtractor = true;
  Paint();
  // A panel covers what lies below it.
  const QPoint knob = Client(chart.FProtractorHandle);
  ASSERT_TRUE(chart.PtInToolPanels({knob.x(), knob.y()}));
  Hover(Client(chart.FProtractorHandle));
  EXPECT_EQ(chart.Hint(), "");
  chart.FShowTools = false;  // the knob of angle 0 lies under the view panel here
  Hover(Client(chart.FProtractorHandle));
  EXPECT_EQ(chart.Hint(), "Protractor");
  chart.FCells[9].Price = 9;
  chart.FShowSquare = true;
  chart.FSquareHandle = CellCentre(9);
  Hover(Cell(9));
  EXPECT_EQ(chart.Hint(), "Square");
  chart.FHideFigures = true;
  Hover(Cell(9));
  EXPECT_EQ(chart.Hint(), "9");
}

TEST_F(HintTest, NoHintWhileTheButtonIsHeld) {
  chart.FCells[2].Price = 77;
  chart.FCells[4].Price = 99;
  Hover(Cell(2));
  ASSERT_EQ(chart.Hint(), "77");
  moves = 0;
  hints.clear();
  // A press on a cell marks it; the pointer then moves on with the button held.
  Press(Qt::LeftButton, Cell(2));
  ASSERT_TRUE(chart.FLeftButtonDown);
  const QCursor cursor = chart.cursor();
  moves = 0;
  DragTo(Cell(4));
  EXPECT_EQ(moves, 0);
  EXPECT_TRUE(hints.empty());
  EXPECT_EQ(chart.Hint(), "77");  // the press marked the cell but held the hint
  EXPECT_TRUE(chart.cursor() == cursor);
  Release(Qt::LeftButton, Cell(4));
  Hover(Cell(4));
  EXPECT_EQ(chart.Hint(), "99");
  EXPECT_GE(moves, 1);
}

TEST_F(HintTest, PanelButtonsAndEmptyGround) {
  chart.FTools[11].Hint = "Triangle";
  ASSERT_TRUE(chart.PtInToolPanels({chart.FTools[11].X, chart.FTools[11].Y}));
  Hover(QPoint(chart.FTools[11].X, chart.FTools[11].Y));
  EXPECT_EQ(chart.Hint(), "Triangle");
  EXPECT_TRUE(CursorIs(TGannChart::crHandPoint));
  chart.FShowLayout = false;
  Hover(QPoint(5, 5));
  EXPECT_EQ(chart.Hint(), "");
  EXPECT_TRUE(CursorIs(TGannChart::crDefault));
}

TEST_F(HintTest, ArmedToolShowsTheDrawCursorAndNoHint) {
  chart.FCells[5].Price = 125;
  chart.FDrawingTool = dtLine;
  Hover(Cell(5));
  EXPECT_EQ(chart.Hint(), "");
  EXPECT_TRUE(CursorIs(TGannChart::crChartDraw));
  EXPECT_EQ(moves, 1);
}

// A zoom moves the content under a pointer that stands still; the hint follows.
TEST_F(HintTest, ZoomRefreshesTheHover) {
  for (size_t i = 0; i < chart.FCells.size(); ++i) chart.FCells[i].Price = Extended(i);
  const QPoint p = Cell(1);
  QCursor::setPos(chart.mapToGlobal(p));
  if (chart.mapFromGlobal(QCursor::pos()) != p) GTEST_SKIP() << "no cursor position here";
  Hover(p);
  ASSERT_EQ(chart.Hint(), "1");
  chart.SetZoom(200);
  const int cell = chart.CellAt({p.x() + chart.FScrollX, p.y() + chart.FScrollY});
  ASSERT_GE(cell, 0);
  ASSERT_NE(cell, 1);
  EXPECT_EQ(chart.Hint(), QString::number(cell));
}

}  // namespace
