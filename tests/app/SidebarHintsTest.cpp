#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/Main.h"
#include "dialogs/SmallControls.h"
#include "tests/app/QuietServices.h"

namespace {

// The timers are driven by the test: it checks that one runs, with its interval, and
// then fires it through the window's services as the timer would.
class SidebarHintsTest : public ::testing::Test {
 protected:
  SidebarHintsTest() : Form(std::make_unique<TQuietServices>()) {}

  void FireShow() {
    ASSERT_TRUE(Form.HintShow->isActive());
    EXPECT_EQ(Form.HintShow->interval(), 500);
    Form.Services().HintShowTimer(Form);
  }
  void FireHide() {
    ASSERT_TRUE(Form.HintHide->isActive());
    EXPECT_EQ(Form.HintHide->interval(), 5000);
    Form.Services().HintHideTimer(Form);
  }
  THint* Window() const { return static_cast<THint*>(Form.FHintWindow); }

  TMainForm Form;
};

TEST_F(SidebarHintsTest, ShowsAfterTheDelayHidesLaterAndStaysAwayForThatTarget) {
  EXPECT_FALSE(Form.HintShow->isActive());
  Form.ArmHint(3, QStringLiteral("Zoom in"));
  const int armed = Form.HintShow->timerId();
  // Moving within the row does not postpone the hint.
  Form.ArmHint(3, QStringLiteral("Zoom in"));
  EXPECT_EQ(Form.HintShow->timerId(), armed);
  EXPECT_EQ(Form.FHintWindow, nullptr);

  FireShow();
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->isVisible());
  EXPECT_EQ(Window()->Caption(), QStringLiteral("Zoom in"));
  EXPECT_EQ(Window()->parentWidget(), nullptr);
  EXPECT_TRUE(Window()->windowFlags().testFlag(Qt::ToolTip));
  EXPECT_FALSE(Form.HintShow->isActive());
  const QPoint cursor = QCursor::pos();
  const QRect place = FitHintRect(Window()->CalcHintRect(1 << 20, QStringLiteral("Zoom in"))
                                      .translated(cursor.x(), cursor.y() + 21),
                                  Window()->screen()->geometry());
  EXPECT_EQ(Window()->geometry().topLeft(), place.topLeft());

  FireHide();
  EXPECT_EQ(Form.FHintWindow, nullptr);
  EXPECT_TRUE(Form.FHintShown);
  EXPECT_FALSE(Form.HintHide->isActive());

  // Not back on the same target...
  Form.ArmHint(3, QStringLiteral("Zoom in"));
  EXPECT_FALSE(Form.HintShow->isActive());
  // ...but another row with the same text is another target.
  Form.ArmHint(4, QStringLiteral("Zoom in"));
  EXPECT_TRUE(Form.HintShow->isActive());
  EXPECT_EQ(Form.FHintItem, 4);
  FireShow();
  EXPECT_NE(Form.FHintWindow, nullptr);
}

TEST_F(SidebarHintsTest, AClickHidesTheHintUntilThePointerLeaves) {
  Form.ArmHint(7, QStringLiteral("Find"));
  FireShow();
  ASSERT_NE(Form.FHintWindow, nullptr);

  // A mouse-button press anywhere: hidden at once, counted as shown.
  Form.Services().HideHintWindow(Form, false);
  EXPECT_EQ(Form.FHintWindow, nullptr);
  EXPECT_FALSE(Form.HintHide->isActive());
  Form.ArmHint(7, QStringLiteral("Find"));
  EXPECT_FALSE(Form.HintShow->isActive());

  // No target under the pointer: the text is forgotten and the same target arms again.
  Form.HideHintWindow(true);
  EXPECT_TRUE(Form.FHintText.isEmpty());
  EXPECT_FALSE(Form.FHintShown);
  Form.ArmHint(7, QStringLiteral("Find"));
  EXPECT_TRUE(Form.HintShow->isActive());

  // A pending hint goes with a clearing hide, before it ever shows.
  Form.HideHintWindow(true);
  EXPECT_FALSE(Form.HintShow->isActive());
  EXPECT_EQ(Form.FHintWindow, nullptr);
}

TEST_F(SidebarHintsTest, AnotherTextReplacesAShownHint) {
  Form.ArmHint(-1, QStringLiteral("High"));
  FireShow();
  ASSERT_NE(Form.FHintWindow, nullptr);
  // The chart compares texts only: another spot with another text.
  Form.ArmHint(-1, QStringLiteral("Low"));
  EXPECT_EQ(Form.FHintWindow, nullptr);
  EXPECT_FALSE(Form.HintHide->isActive());
  EXPECT_EQ(Form.FHintText, QStringLiteral("Low"));
  FireShow();
  ASSERT_NE(Window(), nullptr);
  EXPECT_EQ(Window()->Caption(), QStringLiteral("Low"));
}

// The window's own timers reach the hint: a real wait for the delay's event.
TEST_F(SidebarHintsTest, TheTimersOwnEventShowsTheHint) {
  Form.ArmHint(2, QStringLiteral("Sidebar"));
  EXPECT_TRUE(QTest::qWaitFor([this] { return Form.FHintWindow != nullptr; }, 10000));
  EXPECT_TRUE(Form.HintHide->isActive());
}

}  // namespace
