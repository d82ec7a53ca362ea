// The widget fixture of the grid's tests: a shown, active window with a sidebar-like grid.
#pragma once

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/PropEdit.h"

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace prop_edit_test {

// Style values the program passes.
constexpr unsigned kList = 4, kText = 7, kToggle = 12, kDisplayFixed = 257, kTitle = 384,
                   kLabel = 8449, kButton = 0x2000100, kGroup = 268;

// A shown, active window holding a sidebar-like grid and a second control that can
// take the focus away from it.
class GridTest : public ::testing::Test {
 protected:
  // The grid goes while the fixture is whole: its last commit may call handlers that
  // capture the derived fixture.
  void TearDown() override {
    delete Grid;
    Grid = nullptr;
  }
  void SetUp() override {
    Window.resize(320, 200);
    auto* layout = new QVBoxLayout(&Window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Grid = new TPropEditEx(&Window);
    Grid->SetBorderStyle(peNone);
    Grid->SetEditBorderStyle(peNone);
    Grid->DividerSizing = false;
    Grid->EnterAction = peConfirm;
    Grid->ItemSelection = peAutomatic;
    Grid->AutoTrimming = peTrimBoth;
    Grid->DefaultItemHeight = 17;
    Grid->SetDividerPosition(159);
    Grid->SetTabStop(true);
    Other = new QLineEdit(&Window);
    layout->addWidget(Grid, 1);
    layout->addWidget(Other);
    Window.show();
    Window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  }

  QPoint CenterOf(const QRect& r) const { return r.center(); }
  QPoint ValueAt(const QString& key) const { return Grid->ValueRect(Grid->Items(key)->Index()).center(); }
  QPoint CaptionAt(const QString& key) const {
    return Grid->CaptionRect(Grid->Items(key)->Index()).center();
  }
  void Click(QPoint p) { QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, p); }
  QString Selected() const { return Grid->Selected() ? Grid->Selected()->Name() : QString(); }

  QWidget Window;
  TPropEditEx* Grid = nullptr;
  QLineEdit* Other = nullptr;
};

}  // namespace prop_edit_test
