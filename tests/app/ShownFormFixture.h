// The main window shown and active, with a cursor mover that only remembers where it was
// put, and a way to bring a sidebar row into view.
#pragma once

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "app/Main.h"
#include "app/sidebar/SidebarEditing.h"
#include "dialogs/CursorMover.h"
#include "platform/PropEdit.h"
#include "tests/NoRecalculations.h"

class TStillMover : public TCursorMover {
 public:
  explicit TStillMover(QPoint start = {}) : FPos(start) {}
  QPoint Pos() const override { return FPos; }
  void SetPos(QPoint global) override { FPos = global; }
  QPoint FPos;
};

class ShownFormTest : public ::testing::Test {
 protected:
  explicit ShownFormTest(QPoint pointer = {}) : Mover(pointer) {}

  void SetUp() override {
    SetCursorMover(&Mover);
    Form = std::make_unique<TMainForm>();
    Form->FRecalculations = Recalculations();
    Form->resize(1000, 700);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Sidebar = Form->FSidebar;
    ASSERT_NE(Sidebar, nullptr);
  }
  void TearDown() override {
    Form.reset();
    SetCursorMover(nullptr);
  }

  virtual std::unique_ptr<TSidebarRecalculations> Recalculations() {
    return std::make_unique<TNoRecalculations>();
  }

  // The row with its parents visible and expanded (and enabled, when asked), scrolled into
  // view; null when there is no such row.
  TPropItem* Shown(const QString& key, bool enable = false) {
    TPropItem* item = Sidebar->Items(key);
    if (!item) return nullptr;
    for (TPropItem* p = item; p; p = p->Parent()) {
      p->SetVisible(true);
      p->SetExpanded(true);
      if (enable) p->SetEnabled(true);
    }
    Sidebar->UpdateLayout();
    Form->FSidebar->ScrollItemIntoView(key);
    return item;
  }

  TStillMover Mover;
  std::unique_ptr<TMainForm> Form;
  TPropEdit* Sidebar = nullptr;
};
