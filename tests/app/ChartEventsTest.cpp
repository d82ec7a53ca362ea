#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/Main.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "tests/app/QuietServices.h"
#include "i18n/SidebarRowKeys.h"

namespace {

class ChartEventsTest : public ::testing::Test {
 protected:
  ChartEventsTest() : Form(std::make_unique<TQuietServices>()) {
    Form.resize(1200, 800);
    Form.show();
    QApplication::processEvents();
  }
  TPropItem* Row(const char* key) const { return Form.FSidebar->Items(QString::fromLatin1(key)); }
  QString Selected() const {
    return Form.FSidebar->Selected() ? Form.FSidebar->Selected()->Name() : QString();
  }
  void Collapse(std::initializer_list<const char*> keys) {
    for (const char* key : keys) Row(key)->SetExpanded(false);
  }

  TMainForm Form;
};

TEST_F(ChartEventsTest, AnAngleDragExpandsItsGroupsAndSelectsTheRowButALoadTouchesNothing) {
  ASSERT_NE(Row(rkCounterStartAngle), nullptr);
  Collapse({rkProtractor, rkCounter});
  Row(rkSize)->Select();

  // Inside the chart's update (a document load) no row is touched.
  Form.GannChart->FUpdating = true;
  Form.GannChart->SetCounterStartAngle(45);
  Form.GannChart->FUpdating = false;
  EXPECT_FALSE(Row(rkProtractor)->Expanded());
  EXPECT_EQ(Selected(), rkSize);
  EXPECT_NE(Row(rkCounterStartAngle)->ValueText(), QStringLiteral("45"));

  // Each mouse move of a drag assigns the angle again.
  for (int angle : {90, 91, 91}) {
    Form.GannChart->SetCounterStartAngle(int16_t(angle));
    EXPECT_TRUE(Row(rkProtractor)->Expanded());
    EXPECT_TRUE(Row(rkCounter)->Expanded());
    EXPECT_EQ(Selected(), rkCounterStartAngle);
    EXPECT_EQ(Row(rkCounterStartAngle)->ValueText(), QString::number(angle));
  }
  EXPECT_FALSE(Form.FSidebar->ItemRect(Row(rkCounterStartAngle)->Index()).isEmpty());
}

TEST_F(ChartEventsTest, EveryAngleEventSelectsItsOwnRow) {
  struct Case {
    void (TGannChart::*Set)(int16_t);
    const char* Group;
    const char* Key;
  };
  const Case cases[] = {
      {&TGannChart::SetProtractorAngle, rkProtractor, rkProtractorAngle},
      {&TGannChart::SetChronometerMarkerAngle, rkChronometerMarker, rkChronometerMarkerAngle},
      {&TGannChart::SetCosmogramAngle, rkCosmogram, rkCosmogramAngle},
      {&TGannChart::SetDodecagonAngle, rkDodecagon, rkDodecagonAngle},
      {&TGannChart::SetVectorsAngle, rkVectors, rkVectorsAngle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    ASSERT_NE(Row(c.Key), nullptr);
    Collapse({c.Group});
    (Form.GannChart->*c.Set)(30);
    EXPECT_TRUE(Row(c.Group)->Expanded());
    EXPECT_EQ(Selected(), QString::fromLatin1(c.Key));
    EXPECT_EQ(Row(c.Key)->ValueText(), QStringLiteral("30"));
  }
}

TEST_F(ChartEventsTest, FigureButtonsRevealTheirGroupOnlyWhenItIsNews) {
  TGannChart& chart = *Form.GannChart;
  // A left click while a row of the expanded group is selected: switch only.
  Row(rkSquare)->SetExpanded(true);
  Row(rkSquareAngle)->Select();
  chart.SetShowSquare(true);
  chart.OnToolPushed(&chart, mbLeft, 12);
  EXPECT_EQ(Selected(), rkSquareAngle);
  EXPECT_TRUE(Row(rkShowSquare)->Value().toBool());

  // A right click on the shown figure hides it: Figures expanded, the group collapsed
  // and selected.
  Collapse({rkFigures});
  chart.SetShowSquare(false);
  chart.OnToolPushed(&chart, mbRight, 12);
  EXPECT_TRUE(Row(rkFigures)->Expanded());
  EXPECT_FALSE(Row(rkSquare)->Expanded());
  EXPECT_EQ(Selected(), rkSquare);
  EXPECT_FALSE(Row(rkShowSquare)->Value().toBool());

  // A right click on a figure already hidden selects nothing but re-synchronises.
  Row(rkSize)->Select();
  Row(rkShowTriangle)->SetValue(true);
  chart.SetShowTriangle(false);
  Row(rkShowTriangle)->SetValue(false);
  chart.OnToolPushed(&chart, mbRight, 11);
  EXPECT_EQ(Selected(), rkSize);
  EXPECT_FALSE(Row(rkShowTriangle)->Value().toBool());

  // A left click reveals a collapsed group even when the selection names the figure.
  Collapse({rkTriangle});
  chart.SetShowTriangle(true);
  chart.OnToolPushed(&chart, mbLeft, 11);
  EXPECT_TRUE(Row(rkTriangle)->Expanded());
  EXPECT_EQ(Selected(), rkTriangle);
  EXPECT_TRUE(Row(rkShowTriangle)->Value().toBool());

  // A middle click does nothing.
  Collapse({rkLayout, rkPentagon});
  Row(rkFigures)->Select();
  chart.OnToolPushed(&chart, mbMiddle, 3);
  chart.OnToolPushed(&chart, mbMiddle, 13);
  EXPECT_EQ(Selected(), rkFigures);
  EXPECT_FALSE(Row(rkPentagon)->Expanded());
  EXPECT_FALSE(Row(rkLayout)->Expanded());
}

TEST_F(ChartEventsTest, AViewButtonShowsTheNewLayoutInTheSidebar) {
  TGannChart& chart = *Form.GannChart;
  Collapse({rkLayout});
  chart.SetView(TView(0));
  chart.SetDataType(asDate);
  chart.OnToolPushed(&chart, mbLeft, 0);
  EXPECT_TRUE(Row(rkLayout)->Expanded());
  EXPECT_EQ(Selected(), rkLayout);
  EXPECT_EQ(Row(rkView)->ValueText(), QString::fromLatin1(ViewNames[0]));
  EXPECT_EQ(Row(rkSize)->ValueText(), QString::number(chart.Size()));
  EXPECT_FALSE(Row(rkPrice)->Visible());
  EXPECT_TRUE(Row(rkDate)->Visible());
  EXPECT_FALSE(Row(rkTime)->Visible());
}

TEST_F(ChartEventsTest, HoverArmsTheChartsHintAndLeavingWithdrawsIt) {
  TGannChart& chart = *Form.GannChart;
  const QPoint centre = chart.rect().center();
  QCursor::setPos(chart.mapToGlobal(centre));
  chart.SetHint(QStringLiteral("Cell 12"));
  Form.GannChartMouseMove(&chart, {}, centre.x(), centre.y());
  EXPECT_EQ(Form.FHintItem, -1);
  EXPECT_EQ(Form.FHintText, QStringLiteral("Cell 12"));
  EXPECT_TRUE(Form.HintShow->isActive());

  Form.GannChartMouseLeave(&chart);
  EXPECT_FALSE(Form.HintShow->isActive());
  EXPECT_TRUE(Form.FHintText.isEmpty());

  // With the left button held it is a drag: nothing is armed.
  chart.FLeftButtonDown = true;
  Form.GannChartMouseMove(&chart, {}, centre.x(), centre.y());
  chart.FLeftButtonDown = false;
  EXPECT_FALSE(Form.HintShow->isActive());
}

}  // namespace

// Watches the chart's focus-out, which makes the chart release a drag and re-evaluate its
// hover: once the form has gone no handler of the chart may still lead into it.
class TFocusOutProbe : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) {
      const auto* chart = static_cast<TGannChart*>(watched);
      ++FocusOuts;
      if (chart->OnMouseMove || chart->OnMouseLeave || chart->OnMouseDown || chart->OnKeyDown ||
          chart->OnToolPushed || chart->OnChangeCounterStartAngle)
        ++Hooked;
    }
    return false;
  }
  int FocusOuts = 0;
  int Hooked = 0;
};

void Hover(TGannChart& chart, QPoint at) {
  QCursor::setPos(chart.mapToGlobal(at));
  QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(chart.mapToGlobal(at)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&chart, &move);
}

// Two windows in turn, each with the chart focused and its hover hint shown when it goes
// (the sanitizer build also sees any use of the first one's freed members).
TEST(ChartHoverLifetimeTest, AFormGoingWithItsChartFocusedAndAHintShownLeavesTheNextOneWhole) {
  TFocusOutProbe probe;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    auto form = std::make_unique<TMainForm>(std::make_unique<TQuietServices>());
    form->resize(1200, 800);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TGannChart& chart = *form->GannChart;
    chart.setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(chart.hasFocus());

    // A real move over a cell arms the chart's hint through the hook set at start-up.
    chart.SetShowLayout(true);
    chart.repaint();
    Hover(chart, chart.rect().center());
    ASSERT_FALSE(chart.Hint().isEmpty());
    EXPECT_EQ(form->FHintText, chart.Hint());
    EXPECT_EQ(form->FHintItem, -1);
    ASSERT_TRUE(form->HintShow->isActive());
    form->Services().HintShowTimer(*form);
    ASSERT_NE(form->FHintWindow, nullptr);
    EXPECT_TRUE(form->FHintWindow->isVisible());

    chart.installEventFilter(&probe);
    const int before = probe.FocusOuts;
    form.reset();
    EXPECT_GT(probe.FocusOuts, before);
    EXPECT_EQ(probe.Hooked, 0);
  }
}
