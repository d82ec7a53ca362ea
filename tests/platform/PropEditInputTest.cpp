/*
 * Drives the property grid with simulated keys and clicks and checks which handlers run, in what
 * order, and where selection and focus end up. EditTest puts two text rows into the fixture's
 * grid, records both handlers in Log and opens the editor on the first row; its tests then leave
 * or finish the edit in different ways. The PlainGrid tests build a window of their own, because
 * they need another grid type or destroy the grid midway. Focus checks need an active window, so
 * each setup waits for that first.
 */
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

#include "tests/platform/PropEditFixture.h"

namespace {

using namespace prop_edit_test;

// ---- Editing -----------------------------------------------------------------------------------

// A grid of its own type above a line edit, in a window that is shown and activated.
template <class TGrid>
struct TPlainGridWindow {
  // Does not wait for the window to become active. The test has to do so itself, since an ASSERT
  // cannot be used in a constructor.
  TPlainGridWindow() {
    auto* layout = new QVBoxLayout(&Window);
    layout->addWidget(Grid);
    layout->addWidget(Other);
    Window.show();
    Window.activateWindow();
  }
  // Must stay the first member, because the initialisers below pass its address as the parent. As
  // the parent it also deletes both children; one deleted earlier takes itself off its list.
  QWidget Window;
  TGrid* Grid = new TGrid(&Window);
  QLineEdit* Other = new QLineEdit(&Window);
};

class EditTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    Size = Grid->Add("Size", "Size", kText);
    // Set before the handlers are assigned, so Log starts out empty.
    Size->SetValue("9");
    Other2 = Grid->Add("Other", "OtherRow", kText);
    // Accepts whole numbers only: "12" passes, while "big" sets cancel and the grid goes back to
    // the old value.
    Grid->OnConfirmation = [this](TPropEdit*, TPropItem*, QVariant& v, bool& cancel) {
      Log << "confirm " + v.toString();
      bool ok = false;
      v.toString().toInt(&ok);
      cancel = !ok;
    };
    Grid->OnValueChange = [this](TPropEdit*, TPropItem* item) {
      Log << "change " + item->Value().toString();
    };
    Size->Select();
    Grid->FocusEditor();
  }
  // Selects the old text first, so that the typed text replaces it instead of being added to it.
  void Type(const QString& text) {
    Grid->Editor()->selectAll();
    QTest::keyClicks(Grid->Editor(), text);
  }

  TPropItem* Size = nullptr;
  TPropItem* Other2 = nullptr;
  QStringList Log;
};

TEST_F(EditTest, EnterConfirmsAndKeepsTheRowWithItsTextSelected) {
  ASSERT_TRUE(Grid->Editor()->hasFocus());
  Type(" 12 ");
  EXPECT_EQ(Size->Value().toString(), " 12 ");  // the getter reads the editor
  QTest::keyClick(Grid->Editor(), Qt::Key_Return);
  // The blanks typed around 12 are gone before the handler is asked, as the fixture sets
  // AutoTrimming to peTrimBoth. Until Enter, the value still shows them.
  EXPECT_EQ(Log, QStringList({"confirm 12", "change 12"}));
  EXPECT_EQ(Selected(), "Size");
  EXPECT_EQ(Grid->Editor()->selectedText(), "12");
  Other2->Select();
  EXPECT_EQ(Size->Value().toString(), "12");
  // An unchanged text asks nothing.
  Log.clear();
  Size->Select();
  Grid->FocusEditor();
  QTest::keyClick(Grid->Editor(), Qt::Key_Return);
  EXPECT_TRUE(Log.isEmpty());
}

TEST_F(EditTest, RejectedValueReturnsTheOldOneAndKeepsTheSelection) {
  Type("big");
  // Choosing another row has to commit the current one first. The handler cancels that, so the
  // click must not move the selection and no change is logged.
  Click(ValueAt("OtherRow"));
  EXPECT_EQ(Log, QStringList({"confirm big"}));
  EXPECT_EQ(Selected(), "Size");
  EXPECT_EQ(Size->Value().toString(), "9");
  EXPECT_EQ(Grid->Editor()->text(), "9");
}

TEST_F(EditTest, EscapeRestoresWithoutAsking) {
  Type("55");
  QTest::keyClick(Grid->Editor(), Qt::Key_Escape);
  EXPECT_TRUE(Log.isEmpty());
  EXPECT_EQ(Grid->Editor()->text(), "9");
  EXPECT_EQ(Grid->Editor()->selectedText(), "9");
}

TEST_F(EditTest, LeavingTheGridCommitsAsEnterWould) {
  Type("33");
  Other->setFocus();
  ASSERT_TRUE(Other->hasFocus());
  EXPECT_EQ(Log, QStringList({"confirm 33", "change 33"}));
  EXPECT_EQ(Size->Value().toString(), "33");
  EXPECT_FALSE(Grid->Editor()->isVisible());
}

// The counterpart of the test above: a TPropEdit left by a change of focus takes over the text
// without asking for confirmation. The 2 is typed without selecting the old text, so it follows
// the 1 and gives "12".
TEST(PlainGrid, LeavingThePlainGridKeepsTheTypedText) {
  TPlainGridWindow<TPropEdit> window;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window.Window));
  TPropEdit* grid = window.Grid;
  QLineEdit* other = window.Other;
  TPropItem* row = grid->Add("", "R", kText);
  row->SetValue("1");
  int asked = 0;
  grid->OnConfirmation = [&](TPropEdit*, TPropItem*, QVariant&, bool&) { ++asked; };
  row->Select();
  grid->FocusEditor();
  QTest::keyClicks(grid->Editor(), "2");
  other->setFocus();
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(row->Value().toString(), "12");
}

TEST_F(EditTest, TypingOnTheGridStartsEditingAndKeyPressFilters) {
  // A handler swallows a key by setting it to a null QChar. Backspace arrives here as a character
  // too and has to be let through, or the deletion at the end would do nothing.
  Grid->OnKeyPress = [](TPropEdit*, QChar& key) {
    if (!key.isDigit() && key != u'\b') key = QChar();
  };
  Grid->setFocus();
  ASSERT_TRUE(Grid->hasFocus());
  // Sent to the grid and not to the editor: the key must both open the editor and count as its
  // first character, replacing the 9. With the x filtered out, "78" results.
  QTest::keyClick(Grid, Qt::Key_7);
  EXPECT_TRUE(Grid->Editor()->hasFocus());
  QTest::keyClicks(Grid->Editor(), "x8");
  EXPECT_EQ(Grid->Editor()->text(), "78");
  QTest::keyClick(Grid->Editor(), Qt::Key_Backspace);
  EXPECT_EQ(Grid->Editor()->text(), "7");
}

TEST_F(EditTest, KeysMoveTheSelectionUnlessTheHandlerTakesThem) {
  Grid->Add("", "Check", kToggle);
  QTest::keyClick(Grid->Editor(), Qt::Key_Down);
  EXPECT_EQ(Selected(), "OtherRow");
  QTest::keyClick(Grid->Editor(), Qt::Key_Tab);
  EXPECT_EQ(Selected(), "Check");
  EXPECT_TRUE(Grid->hasFocus());
  QTest::keyClick(Grid, Qt::Key_Home);
  EXPECT_EQ(Selected(), "Size");
  Grid->setFocus();
  QTest::keyClick(Grid, Qt::Key_End);
  EXPECT_EQ(Selected(), "Check");
  // Setting the key to 0 marks it as handled, so the grid must not move the selection for it.
  Grid->OnKeyDown = [](TPropEdit*, int& key, TShiftState) {
    if (key == Qt::Key_Up) key = 0;
  };
  QTest::keyClick(Grid, Qt::Key_Up);
  EXPECT_EQ(Selected(), "Check");
  QTest::keyClick(Grid, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(Selected(), "OtherRow");
}

TEST_F(EditTest, EnterMovesOnWithTheGridsDefaultEnterAction) {
  // Replaces the peConfirm set by the fixture, under which Enter stays on the row.
  Grid->EnterAction = peConfirmNextEx;
  Type("12");
  QTest::keyClick(Grid->Editor(), Qt::Key_Return);
  EXPECT_EQ(Log, QStringList({"confirm 12", "change 12"}));
  EXPECT_EQ(Selected(), "OtherRow");
  EXPECT_TRUE(Grid->Editor()->hasFocus());
  // Rejected: the selection stays.
  Log.clear();
  Type("x");
  QTest::keyClick(Grid->Editor(), Qt::Key_Return);
  EXPECT_EQ(Log, QStringList({"confirm x"}));
  EXPECT_EQ(Selected(), "OtherRow");
}

// There is no row after this one, so Tab passes the focus on to the line edit, and the loss of
// focus commits the text.
TEST_F(EditTest, TabOnTheLastRowLeavesTheGridAndCommits) {
  Other2->Select();
  Grid->FocusEditor();
  Log.clear();
  Type("5");
  QTest::keyClick(Grid->Editor(), Qt::Key_Tab);
  EXPECT_TRUE(Other->hasFocus());
  EXPECT_EQ(Log, QStringList({"confirm 5", "change 5"}));
}

TEST(PlainGrid, DestroyedWhileItsEditorHasTheFocus) {
  TPlainGridWindow<TPropEditEx> window;
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window.Window));
  TPropEditEx* grid = window.Grid;
  QLineEdit* other = window.Other;
  TPropItem* row = grid->Add("", "R", kText);
  int asked = 0;
  grid->OnConfirmation = [&](TPropEdit*, TPropItem*, QVariant&, bool&) { ++asked; };
  row->Select();
  grid->FocusEditor();
  ASSERT_TRUE(grid->Editor()->hasFocus());
  QTest::keyClicks(grid->Editor(), "7");
  // The 7 is still uncommitted and the editor has the focus. Destroying the grid in this state
  // must not call the confirmation handler.
  delete grid;
  EXPECT_EQ(asked, 0);
  // Moves the focus once more after the grid is gone, which would fail if anything still pointed
  // to its editor.
  other->setFocus();
}

}  // namespace
