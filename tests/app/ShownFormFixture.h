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
#include "tests/app/QuietServices.h"

class TStillMover : public TCursorMover {
 public:
  explicit TStillMover(QPoint start = {}) : FPos(start) {}
  QPoint Pos() const override { return FPos; }
  void SetPos(QPoint global) override { FPos = global; }
  QPoint FPos;
};

// The window at 1000 x 700, shown and active.
inline void ShowActive(TMainForm& form) {
  form.resize(1000, 700);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// The sidebar row with its parents visible and expanded (and enabled, when asked),
// scrolled into view; null when there is no such row.
inline TPropItem* ShowRow(TMainForm& form, const QString& key, bool enable) {
  TPropItem* item = form.FSidebar->Items(key);
  if (!item) return nullptr;
  for (TPropItem* p = item; p; p = p->Parent()) {
    p->SetVisible(true);
    p->SetExpanded(true);
    if (enable) p->SetEnabled(true);
  }
  form.FSidebar->UpdateLayout();
  form.FSidebar->ScrollItemIntoView(key);
  return item;
}

// A click on a sidebar button row, as the user opens a drop-down; a row that is a button
// all over has no button cell of its own.
inline void ClickRowButton(TMainForm& form, const QString& key) {
  TPropItem* button = ShowRow(form, key, true);
  ASSERT_NE(button, nullptr) << key.toStdString();
  QRect r = form.FSidebar->ButtonRect(button->Index());
  if (r.isEmpty()) r = form.FSidebar->ItemRect(button->Index());
  QTest::mouseClick(form.FSidebar->viewport(), Qt::LeftButton, {}, r.center());
}

class ShownFormTest : public ::testing::Test {
 protected:
  explicit ShownFormTest(QPoint pointer = {}) : Mover(pointer) {}

  void SetUp() override {
    SetCursorMover(&Mover);
    Form = std::make_unique<TMainForm>(std::make_unique<TNoDocumentServices>());
    Form->FRecalculations = Recalculations();
    ShowActive(*Form);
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
  TPropItem* Shown(const QString& key, bool enable = false) { return ShowRow(*Form, key, enable); }

  TStillMover Mover;
  std::unique_ptr<TMainForm> Form;
  TPropEdit* Sidebar = nullptr;
};
