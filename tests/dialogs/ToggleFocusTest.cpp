// A toggle takes the focus from a left press only: a right or middle press leaves it
// where it was, and Tab still reaches the toggle.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "dialogs/SmallControls.h"

namespace {

TEST(ToggleFocusTest, OnlyTheLeftButtonAndTabFocusIt) {
  QWidget form;
  auto* other = new QLineEdit(&form);
  auto* toggle = new TToggle(&form);
  other->setGeometry(0, 0, 84, 20);
  toggle->setGeometry(0, 30, 84, 16);
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

  for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
    other->setFocus();
    QTest::mouseClick(toggle, button, {}, QPoint(8, 8));
    EXPECT_TRUE(other->hasFocus()) << button;
    EXPECT_EQ(toggle->State(), asBlank) << button;
  }
  QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(8, 8));
  EXPECT_TRUE(toggle->hasFocus());

  other->setFocus();
  QTest::keyClick(form.windowHandle(), Qt::Key_Tab);
  EXPECT_TRUE(toggle->hasFocus());
}

}  // namespace
