// Which presses on the chart take the keyboard focus, in the main window: the chart asks
// for it itself, on a left or right press only; a middle press and a press on its scroll
// bars leave the focus, and the edit under way in the sidebar, where they are.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

#include "app/Main.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "tests/app/ShownFormFixture.h"
#include "i18n/SidebarRowKeys.h"

namespace {

class ChartFocusTest : public ShownFormTest {
 protected:
  // The pointer starts off every window.
  ChartFocusTest() : ShownFormTest(QPoint(-10000, -10000)) {}

  void SetUp() override {
    ShownFormTest::SetUp();
    Form->GannChart->SetPriceIncrement(1);
    ResetPrice();
  }
  void ResetPrice() {
    Form->GannChart->SetPriceValue(1);
    ShownFormTest::Shown(rkPriceValue, true)->SetValue(QStringLiteral("1"));
  }

  // "17" typed into the sidebar's price value and not yet committed.
  QLineEdit* TypeSeventeen() {
    // From another row, so that the click moves the editor and its focus to the price.
    for (const char* key : {rkSize, rkPriceValue}) {
      TPropItem* row = ShownFormTest::Shown(QString::fromLatin1(key), true);
      QTest::mouseClick(Sidebar->viewport(), Qt::LeftButton, {}, Sidebar->CaptionRect(row->Index()).center());
    }
    QLineEdit* editor = Sidebar->Editor();
    EXPECT_TRUE(editor->hasFocus());
    editor->selectAll();
    QTest::keyClicks(editor, "17");
    EXPECT_EQ(editor->text(), QStringLiteral("17"));
    EXPECT_EQ(Form->GannChart->PriceValue(), 1.0L);
    return editor;
  }

  // The chart's own bar of that orientation, shown: the chart zoomed until it overflows.
  QScrollBar* Bar(Qt::Orientation orientation) {
    TGannChart& chart = *Form->GannChart;
    chart.SetShowLayout(true);
    chart.SetZoom(150);
    QApplication::processEvents();
    for (QScrollBar* bar : chart.findChildren<QScrollBar*>())
      if (bar->orientation() == orientation && bar->isVisible()) return bar;
    return nullptr;
  }
};

TEST_F(ChartFocusTest, AMiddlePressOrAScrollBarPressLeavesTheSidebarEdit) {
  struct TCase {
    const char* Name;
    Qt::MouseButton Button;
    std::optional<Qt::Orientation> Bar;  // none: the chart's middle
    bool Scrolls;                        // the press moves the bar
  };
  const TCase cases[] = {
      {"middle press on the chart", Qt::MiddleButton, std::nullopt, false},
      {"left press on the vertical bar's track", Qt::LeftButton, Qt::Vertical, true},
      {"left press on the horizontal bar's track", Qt::LeftButton, Qt::Horizontal, true},
      {"right press on the vertical bar", Qt::RightButton, Qt::Vertical, false},
      {"middle press on the vertical bar", Qt::MiddleButton, Qt::Vertical, false},
  };
  for (const TCase& c : cases) {
    TGannChart& chart = *Form->GannChart;
    QWidget* target = &chart;
    QPoint at = chart.rect().center();
    QScrollBar* bar = nullptr;
    if (c.Bar) {
      bar = Bar(*c.Bar);
      ASSERT_NE(bar, nullptr) << c.Name;
      bar->setValue(bar->minimum());
      target = bar;
      // Near the far end of the track: past the thumb, short of the arrow.
      at = *c.Bar == Qt::Vertical ? QPoint(bar->width() / 2, bar->height() - bar->width() - 4)
                                  : QPoint(bar->width() - bar->height() - 4, bar->height() / 2);
    }
    QLineEdit* editor = TypeSeventeen();
    const int before = bar ? bar->value() : 0;

    QTest::mouseClick(target, c.Button, {}, at);
    QApplication::processEvents();

    if (bar && c.Scrolls) {
      EXPECT_GT(bar->value(), before) << c.Name;
    }
    EXPECT_EQ(QApplication::focusWidget(), editor) << c.Name;
    EXPECT_FALSE(chart.hasFocus()) << c.Name;
    EXPECT_EQ(editor->text(), QStringLiteral("17")) << c.Name;
    EXPECT_EQ(chart.PriceValue(), 1.0L) << c.Name;

    // Keys still go to the sidebar edit.
    QTest::keyClick(Form->windowHandle(), Qt::Key_8);
    EXPECT_EQ(editor->text(), QStringLiteral("178")) << c.Name;
    QTest::keyClick(editor, Qt::Key_Escape);
  }
}

TEST_F(ChartFocusTest, ALeftOrRightPressOnTheChartTakesTheFocusAndCommitsTheEdit) {
  for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
    TGannChart& chart = *Form->GannChart;
    ResetPrice();
    TypeSeventeen();
    QTest::mouseClick(&chart, button, {}, chart.rect().center());
    QApplication::processEvents();
    EXPECT_TRUE(chart.hasFocus()) << button;
    EXPECT_EQ(chart.PriceValue(), 17.0L) << button;
  }
}

// The chart is a tab stop between the grids: the focus chain runs chart, toolbar, sidebar.
// Each key leaves its grid from the row at that end and moves one stop.
TEST_F(ChartFocusTest, TabAndBacktabFromTheGridsReachTheChart) {
  struct TCase {
    const char* Name;
    TPropEdit* Grid;
    Qt::Key ToEnd;
    Qt::Key Key;
  };
  const TCase cases[] = {{"Tab from the sidebar's last row", Sidebar, Qt::Key_End, Qt::Key_Tab},
                         {"Backtab from the toolbar's first row", Form->FToolbar, Qt::Key_Home, Qt::Key_Backtab}};
  TGannChart& chart = *Form->GannChart;
  for (const TCase& c : cases) {
    c.Grid->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(Form->windowHandle(), c.ToEnd);
    ASSERT_NE(c.Grid->Selected(), nullptr) << c.Name;
    ASSERT_FALSE(chart.hasFocus()) << c.Name;
    QTest::keyClick(Form->windowHandle(), c.Key);
    EXPECT_TRUE(chart.hasFocus()) << c.Name;
  }
}

}  // namespace
