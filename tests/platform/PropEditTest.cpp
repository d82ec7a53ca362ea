/*
 * Drives a property grid through direct calls and synthetic mouse, wheel and key events, then
 * compares rows, rectangles, selection, raised events and painted pixels with expected values.
 * Tests on the shared fixture add rows to its Grid, install handlers that count or log, act, and
 * read the result back. A second fixture records which rows a real paint event reaches, and one
 * test builds its own window because its resize handler sizes the grid's parent. Geometry is
 * expected in absolute pixels, based on 17-pixel lines and a divider at 159 unless a test sets
 * other values.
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

// ---- Rows ----------------------------------------------------------------------------------

TEST_F(GridTest, ItemsFindsTrimmedKeysWithoutRegardToCase) {
  Grid->InsertItem("Show layout", "ShowLayout", 3, kToggle, "Checkbox");
  Grid->InsertItem("Size", "Size", 3, kText);
  // The lookup goes by the second argument, the name, not by the caption "Show layout", and ends
  // at the same row object as index 0.
  EXPECT_EQ(Grid->Items(" showlayout "), Grid->Items(0));
  EXPECT_EQ(Grid->Items("SIZE\t")->Name(), "Size");
  // A key must match the whole name, so the prefix "Show" does not find "ShowLayout". Empty keys
  // and indexes outside 0 to 1 give a null pointer instead of failing.
  EXPECT_EQ(Grid->Items("Show"), nullptr);
  EXPECT_EQ(Grid->Items(""), nullptr);
  EXPECT_EQ(Grid->Items(7), nullptr);
  EXPECT_EQ(Grid->Items(-1), nullptr);
}

// Two rows of one name: the upper one is found, whichever came first, and the other once
// the upper one goes with its group.
TEST_F(GridTest, ItemsFindsTheUpperOfTwoRowsOfOneName) {
  Grid->Add("", "G", kGroup);
  TPropItem* lower = Grid->Add("", "Twin", kText);
  // The second twin is added later but lands higher: G is row 0, this child becomes row 1 and
  // pushes the first twin down to row 2. Lookup must therefore go by position, not by age.
  TPropItem* upper = Grid->AddItem("", "TWIN", "G", PropMode::LastChild, kText);
  ASSERT_LT(upper->Index(), lower->Index());
  EXPECT_EQ(Grid->Items("twin"), upper);
  // The result counts the removed rows with their descendants: G and its child TWIN make 2.
  EXPECT_EQ(Grid->DeleteItem("G"), 2);
  EXPECT_EQ(Grid->Items("Twin"), lower);
  EXPECT_EQ(Grid->DeleteItem("twin"), 1);
  EXPECT_EQ(Grid->Items("Twin"), nullptr);
  // A name freed by deletion can be used again. The grid is empty by now, so the new row starts at
  // index 0.
  Grid->Add("", "Twin", kText);
  EXPECT_EQ(Grid->Items("Twin")->Index(), 0);
  Grid->Clear();
  // Clear has to forget the names along with the rows, or this lookup would return a dangling
  // pointer.
  EXPECT_EQ(Grid->Items("Twin"), nullptr);
}

TEST_F(GridTest, PlacementModesBuildTheTreeInDisplayOrder) {
  // The steps build A, A1, A2 first. A1x then goes below A1, A0 before A1, A3 after A2, and A1b
  // after A1x because that row belongs to A1's subtree. The result is A, A0, A1, A1x, A1b, A2, A3.
  Grid->Add("", "A", kGroup);
  Grid->AddItem("", "A1", "A", 4, kText);
  Grid->AddItem("", "A2", "A", 4, kText);
  Grid->AddItem("", "A1x", "A1", 4, kText);    // child of A1
  Grid->AddItem("", "A0", "A2", 2, kText);     // first sibling of A2
  Grid->AddItem("", "A3", "A1", 3, kText);     // after the last sibling of A1
  Grid->AddItem("", "A1b", "A1", 0, kText);    // after A1's whole subtree
  Grid->Add("", "B", kGroup);
  Grid->InsertItem("", "Top", 2, kText);       // no relative, mode 2: to the top
  Grid->AddItem("", "B1", "B", 20, kText);     // inline child
  const QStringList order = {"Top", "A", "A0", "A1", "A1x", "A1b", "A2", "A3", "B", "B1"};
  // Runs parallel to the order list, with an empty string for a row without a parent. A1b has
  // parent A although it follows A1x, since mode 0 makes it a sibling of A1.
  const QStringList parents = {"", "", "A", "A", "A1", "A", "A", "A", "", "B"};
  // This must stop the test on a mismatch, because the loop dereferences the row at each index of
  // the expected list.
  ASSERT_EQ(Grid->ItemCount(), order.size());
  for (int i = 0; i < order.size(); ++i) {
    const TPropItem* row = Grid->Items(i);
    EXPECT_EQ(row->Name(), order[i]) << i;
    EXPECT_EQ(row->Index(), i);
    EXPECT_EQ(row->Parent() ? row->Parent()->Name() : QString(), parents[i]) << order[i];
  }
}

TEST_F(GridTest, DeleteItemRemovesTheSubtreeAndKeepsParentsRight) {
  Grid->Add("", "A", kGroup);
  Grid->AddItem("", "A1", "A", 4, kText);
  Grid->AddItem("", "A1x", "A1", 4, kText);
  Grid->AddItem("", "A2", "A", 4, kText);
  Grid->Add("", "B", kGroup);
  Grid->AddItem("", "B1", "B", 4, kText);
  // The pointer is kept across the deletions of other rows: a row object stays the same while its
  // index and its parent's index shift.
  TPropItem* b1 = Grid->Items("B1");
  // Before this call the rows are A, A1, A1x, A2, B, B1. Removing A1 takes A1x along, which gives
  // 2 and moves B1 from index 5 to 3.
  EXPECT_EQ(Grid->DeleteItem("a1"), 2);
  // Deleting a name that is gone is no error; it reports 0 rows.
  EXPECT_EQ(Grid->DeleteItem("A1"), 0);
  EXPECT_EQ(b1->Index(), 3);
  EXPECT_EQ(b1->Parent()->Name(), "B");
  EXPECT_EQ(Grid->Items("A2")->Parent()->Name(), "A");
  EXPECT_EQ(Grid->DeleteItem("A"), 2);
  // With A and A2 removed, B is row 0 and B1 row 1, so the parent index stored for B1 has to drop
  // from 2 to 0.
  EXPECT_EQ(b1->ParentIndex(), 0);
  Grid->Clear();
  EXPECT_EQ(Grid->ItemCount(), 0);
  EXPECT_EQ(Grid->Selected(), nullptr);
}

TEST_F(GridTest, DeletingTheSelectionMovesItAfterOrElseBefore) {
  for (const char* key : {"R0", "R1", "R2", "R3"}) Grid->Add("", key, kText);
  Grid->Add("", "Title", kTitle);
  Grid->Items("R1")->Select();
  // Counting begins after R1 is selected. The three expected changes are the move to R2 on
  // deletion, the explicit selection of R3, and the move back to R2.
  int changes = 0;
  Grid->OnSelectionChanged = [&](TPropEdit*) { ++changes; };
  Grid->DeleteItem("R1");
  EXPECT_EQ(Selected(), "R2");
  Grid->Items("R3")->Select();
  // Only the title is left below R3 and it cannot take the selection, so the search turns upwards.
  Grid->DeleteItem("R3");  // nothing selectable after it: the nearest before
  EXPECT_EQ(Selected(), "R2");
  EXPECT_EQ(changes, 3);
}

TEST_F(GridTest, AutomaticSelectionFollowsHiddenAndDisabledRows) {
  Grid->Add("", "Title", kTitle);
  EXPECT_EQ(Grid->Selected(), nullptr);  // a title cannot be selected
  Grid->Add("", "R0", kToggle);
  EXPECT_EQ(Selected(), "R0");
  Grid->Add("", "R1", kToggle);
  Grid->Add("", "R2", kToggle);
  Grid->Items("R1")->Select();
  // Hiding the selected row sends the selection down to R2. When R2 is disabled next, nothing
  // selectable lies below it and R1 is still hidden, so the selection goes up to R0.
  Grid->Items("R1")->SetVisible(false);
  EXPECT_EQ(Selected(), "R2");
  Grid->Items("R2")->SetEnabled(false);
  EXPECT_EQ(Selected(), "R0");
  // Disabled, hidden and never-selected rows refuse the selection.
  Grid->Items("R2")->Select();
  EXPECT_EQ(Selected(), "R0");
  // No row is named R0OpenList here, so the helper also has to cope with a missing button row.
  // With R0 and R2 disabled and R1 hidden, no candidate is left and the selection becomes null.
  SetSidebarItemEnabled(*Grid, "R0", "R0OpenList", false);
  EXPECT_EQ(Grid->Selected(), nullptr);
}

TEST_F(GridTest, SettersClampAndEntriesInsertOrAppend) {
  TPropItem* row = Grid->Add("", "R", kList, "List");
  // Each case pairs a setter with its getter, so one loop covers several properties. A height of 0
  // or -9 becomes 1, and a value width of -5 becomes -1 while 0 is kept as a width of its own.
  struct {
    std::function<void(int)> Set;
    std::function<int()> Get;
    int Given, Expected;
  } clamps[] = {
      {[&](int v) { row->SetRowHeight(v); }, [&] { return row->RowHeight(); }, 0, 1},
      {[&](int v) { row->SetRowHeight(v); }, [&] { return row->RowHeight(); }, -9, 1},
      {[&](int v) { row->SetValueWidth(v); }, [&] { return row->ValueWidth(); }, -5, -1},
      {[&](int v) { row->SetValueWidth(v); }, [&] { return row->ValueWidth(); }, 0, 0},
      {[&](int v) { row->SetValueIndent(v); }, [&] { return row->ValueIndent(); }, -3, 0},
  };
  for (auto& c : clamps) {
    c.Set(c.Given);
    EXPECT_EQ(c.Get(), c.Expected) << c.Given;
  }
  row->AddEntry("Day", 0);
  row->AddEntry("Year", 0, 99);
  // The last argument is the position. For Year, 99 lies past the end and so appends; 1 puts Week
  // between Day and Year.
  row->AddEntry("Week", 0, 1);
  ASSERT_EQ(row->EntryCount(), 3);
  EXPECT_EQ(row->Entries()[1].Text, "Week");
  EXPECT_EQ(row->Entries()[2].Text, "Year");
  row->SetValue("Year");
  EXPECT_EQ(row->EntryIndex(), 2);
  row->SetValue("year");  // case counts
  EXPECT_EQ(row->EntryIndex(), -1);
  row->DeleteEntry(0);
  // Index 7 is out of range and is ignored, so the two calls together take the count from 3 to 2,
  // not to 1.
  row->DeleteEntry(7);
  EXPECT_EQ(row->EntryCount(), 2);

  TPropItem* byValue = Grid->Add("", "Mode", 6);
  byValue->AddEntry("Radix", 10);
  byValue->AddEntry("Transit", 20);
  // This row matches its value with the entries' numbers, not their texts: 20 finds Transit at
  // index 1.
  byValue->SetValue(20);
  EXPECT_EQ(byValue->EntryIndex(), 1);
}

TEST_F(GridTest, ValueSetterTrimsAndRaisesNoChangeEvent) {
  TPropItem* row = Grid->Add("", "Size", kText);
  int changes = 0;
  Grid->OnValueChange = [&](TPropEdit*, TPropItem*) { ++changes; };
  // The surrounding spaces are dropped before the value is stored, so "  12 " reads back as "12".
  row->SetValue("  12 ");
  EXPECT_EQ(row->Value().toString(), "12");
  TPropItem* check = Grid->Add("", "Check", kToggle);
  check->SetValue(true);
  EXPECT_EQ(check->Value().toBool(), true);
  // Values set by the program stay silent; the change event is for the user's edits. A change
  // handler can thus write to rows without being called again for it.
  EXPECT_EQ(changes, 0);
}

// ---- Layout ------------------------------------------------------------------------------

TEST_F(GridTest, LinesCellsAndShares) {
  Grid->Add("Plain", "Plain", kText);                  // caption reaches the divider
  // The hidden row stands between Plain and Inline so that the inline placement has to look past
  // it for the line to continue.
  Grid->InsertItem("", "Hidden", 16, kButton)->SetVisible(false);
  TPropItem* in = Grid->InsertItem("", "Inline", 16, kButton);
  in->SetButtonWidth(8);
  Grid->Add("", "Prefix", kLabel);
  Grid->InsertItem("", "Add", 16, kButton);
  Grid->InsertItem("", "Suffix", 16, kLabel);
  // Read from the viewport and not assumed, so the sums below hold for whatever width the window
  // gives the grid.
  const int width = Grid->viewport()->width();
  const QRect plain = Grid->ItemRect(0);
  EXPECT_EQ(plain.topLeft(), QPoint(0, 0));
  EXPECT_EQ(plain.height(), 17);
  EXPECT_EQ(Grid->CaptionRect(0).width(), 159);
  EXPECT_EQ(Grid->ValueRect(0).left(), 159 + 2);  // after the lowered divider
  // An inline row after a hidden one continues the last shown row's line.
  const QRect inl = Grid->ItemRect(2);
  EXPECT_EQ(inl.top(), plain.top());
  EXPECT_EQ(inl.left(), plain.right() + 1);
  // QRect's right edge is inclusive, so the last column is width - 1 and the next rectangle starts
  // at right() + 1.
  EXPECT_EQ(inl.right(), width - 1);
  EXPECT_TRUE(Grid->ItemRect(1).isEmpty());
  // Two labels share the free width equally: the button sits in the middle.
  const QRect prefix = Grid->ItemRect(3), button = Grid->ItemRect(4), suffix = Grid->ItemRect(5);
  EXPECT_EQ(prefix.top(), 17);
  EXPECT_EQ(button.width(), 16);
  EXPECT_EQ(prefix.width() + button.width() + suffix.width(), width);
  // At a width of 320 the 16-pixel button leaves 304, or 152 for each label. An odd remainder
  // cannot be halved, so a difference of one pixel is allowed.
  EXPECT_LE(std::abs(prefix.width() - suffix.width()), 1);
}

TEST_F(GridTest, ToolbarRowsShareOneLineAndShownDividersTakeTheFirstPixel) {
  Window.resize(600, 200);
  QApplication::processEvents();
  // The expected positions below are absolute for 600 pixels, so the test stops here if the resize
  // has not arrived.
  ASSERT_EQ(Grid->viewport()->width(), 600);
  Grid->SetButtonWidth(20);
  Grid->DividerStyle = peSimple;
  Grid->DefaultItemHeight = 21;
  Grid->Add("", "Chart", 260, "List")->SetValueWidth(303);
  Grid->InsertItem("", "ChartOpenList", 16, kButton, "Combobox")->SetButtonWidth(16);
  TPropItem* add = Grid->InsertItem("Add", "AddChart", 16, kButton);
  add->SetButtonWidth(40);
  add->SetDividerVisibility(peVisible);
  Grid->InsertItem("", "Separator", 16, kLabel)->SetDividerVisibility(peHidden);
  Grid->InsertItem("", "About", 16, kButton)->SetDividerVisibility(peVisible);
  // Chart takes 303 and its button 16, which ends at 319. AddChart adds one divider pixel to its
  // 40 and ends at 360. About needs 21 at the far end, from 579, and Separator takes the 219 left
  // between them. Where a divider shows, the button starts one pixel later, at 320 and 580; a
  // ButtonLeft of -1 skips that check.
  struct {
    const char* Key;
    int Left, Width, ButtonLeft;
  } rows[] = {
      {"Chart", 0, 303, -1},           {"ChartOpenList", 303, 16, 303},
      {"AddChart", 319, 41, 320},      {"Separator", 360, 600 - 360 - 21, -1},
      {"About", 600 - 21, 21, 580},
  };
  for (const auto& row : rows) {
    const int index = Grid->Items(row.Key)->Index();
    const QRect r = Grid->ItemRect(index);
    EXPECT_EQ(r.top(), 0) << row.Key;
    EXPECT_EQ(r.height(), 21) << row.Key;
    EXPECT_EQ(r.left(), row.Left) << row.Key;
    EXPECT_EQ(r.width(), row.Width) << row.Key;
    if (row.ButtonLeft >= 0) {
      EXPECT_EQ(Grid->ButtonRect(index).left(), row.ButtonLeft) << row.Key;
    }
  }
  // Pixel 319 is AddChart's divider. It lies outside the button's rectangle but still belongs to
  // that row for hit testing.
  EXPECT_EQ(Grid->ItemAtPos({319, 5}), Grid->Items("AddChart")->Index());
  EXPECT_EQ(Grid->LineCount(), 1);
  // The chart list is the one selectable row of the line.
  EXPECT_EQ(Selected(), "Chart");
}

TEST_F(GridTest, ParentEdgeChildrenFormAColumnAtTheParentsRight) {
  TPropItem* table = Grid->Add("", "Table", kDisplayFixed);
  // The parent is taller than its two children together, 60 against 40, so the next row's position
  // shows that the tallest part sets the height of the line.
  table->SetRowHeight(60);
  table->SetValueWidth(100);
  TPropItem* c1 = Grid->AddItem("", "C1", "Table", 36, kDisplayFixed);
  TPropItem* c2 = Grid->AddItem("", "C2", "Table", 36, kDisplayFixed);
  c1->SetRowHeight(20);
  c2->SetRowHeight(20);
  TPropItem* next = Grid->Add("", "Next", kText);
  // The parent's value width of 100 puts the column at x = 100. The second child starts at y = 20,
  // below the first, and reaches the viewport's right edge.
  EXPECT_EQ(Grid->ItemRect(c1->Index()).topLeft(), QPoint(100, 0));
  EXPECT_EQ(Grid->ItemRect(c2->Index()).topLeft(), QPoint(100, 20));
  EXPECT_EQ(Grid->ItemRect(c2->Index()).right(), Grid->viewport()->width() - 1);
  EXPECT_EQ(Grid->ItemRect(next->Index()).top(), 60);
}

TEST_F(GridTest, DividerIsHeldByTheMargins) {
  Grid->Add("", "R", kText);
  // With the other widget hidden the grid fills the window, so the width given to the window is
  // also the viewport's width.
  Other->hide();
  // The expected value is min(divider, max(left margin, width - 20)). At width 150 the right side
  // holds the divider at 130. At 100 the right side would allow 80, but the left margin of 90
  // wins. A divider at 50 stays there, since the left margin never pushes it to the right.
  struct {
    int Width, Divider, LeftMargin, Expected;
  } cases[] = {{320, 159, 20, 159}, {150, 159, 20, 130}, {100, 159, 90, 90}, {100, 50, 90, 50}};
  for (const auto& c : cases) {
    Grid->DividerLeftMargin = c.LeftMargin;
    Grid->SetDividerPosition(c.Divider);
    Window.resize(c.Width, 200);
    QApplication::processEvents();
    ASSERT_EQ(Grid->viewport()->width(), c.Width);
    EXPECT_EQ(Grid->EffectiveDividerPosition(), c.Expected) << c.Width << " " << c.Divider;
    EXPECT_EQ(Grid->CaptionRect(0).width(), c.Expected);
  }
}

TEST_F(GridTest, DraggingTheDividerMovesItWhenSizingIsOn) {
  Grid->Add("Caption", "R", kText);
  Grid->Add("", "Fixed", 263)->SetCaptionWidth(40);
  // Sends press, move and release as one gesture. The move names no changed button but has the
  // left one held, which is what tells a drag from a hover.
  auto drag = [&](QPoint from, QPoint to) {
    QTest::mousePress(Grid->viewport(), Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(Grid->viewport()->mapToGlobal(to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Grid->viewport(), &move);
    QTest::mouseRelease(Grid->viewport(), Qt::LeftButton, {}, to);
  };
  drag({159, 5}, {120, 5});  // sizing off
  EXPECT_EQ(Grid->DividerPosition(), 159);
  Grid->DividerSizing = true;
  // A y of 22 falls on the second line, which covers 17 to 33, so this drag aims at the row with
  // its own caption width.
  drag({159, 22}, {120, 22});  // a fixed caption has no divider to drag
  EXPECT_EQ(Grid->DividerPosition(), 159);
  // The press lands one pixel right of 159 and still grabs the divider. It ends exactly at the
  // pointer's 120, not at 119, so the offset of the grab is not carried along.
  drag({160, 5}, {120, 5});
  EXPECT_EQ(Grid->DividerPosition(), 120);
  EXPECT_EQ(Grid->CaptionRect(0).width(), 120);
}

TEST_F(GridTest, RowsInCollapsedGroupsHaveNoRectAndPointsOutsideNoRow) {
  TPropItem* group = Grid->Add("", "G", kGroup, "Toggle");
  Grid->AddItem("", "G1", "G", 4, kText);
  Grid->Add("", "After", kText);
  group->SetExpanded(false);
  EXPECT_TRUE(Grid->ItemRect(1).isEmpty());
  // The collapsed child takes no line, so After moves up to the second line at y = 17. Its index
  // stays 2, because hidden rows keep their place in the list.
  EXPECT_EQ(Grid->ItemRect(2).top(), 17);
  EXPECT_EQ(Grid->ItemAtPos({5, 20}), 2);
  // The two shown lines end at y = 34, so this point is inside the viewport but below the last
  // row.
  EXPECT_EQ(Grid->ItemAtPos({5, 150}), -1);
  EXPECT_EQ(Grid->ItemAtPos({-1, 5}), -1);
  // Valid y values run from 0 to height - 1; the height itself is the first one outside.
  EXPECT_EQ(Grid->ItemAtPos({5, Grid->viewport()->height()}), -1);
}

// ---- Selection by pointer ----------------------------------------------------------------------

TEST_F(GridTest, ClickingATitleSelectsTheNextSelectableRowBelow) {
  Grid->Add("", "First", kText);
  Grid->Add("Title", "Title", kTitle)->SetCaptionWidth(143);
  Grid->AddItem("", "Label", "Title", 4, kLabel);
  Grid->AddItem("", "Child", "Title", 4, kToggle);
  EXPECT_EQ(Selected(), "First");
  int captionClicks = 0;
  // Adds the comparison as 0 or 1, so an event for another row would leave the count unchanged.
  Grid->OnCaptionClick = [&](TPropEdit*, TPropItem* item) { captionClicks += item->Name() == "Title"; };
  Click(CaptionAt("Title"));
  // The title refuses the selection and so does the label below it, so the search ends at Child.
  // The caption event still names the title that was clicked.
  EXPECT_EQ(Selected(), "Child");
  EXPECT_EQ(captionClicks, 1);
  // A label that does not pass the selection on leaves it where it is.
  Click(Grid->ItemRect(2).center());
  EXPECT_EQ(Selected(), "Child");
}

// The pickers select their day cells and swatches themselves; the pointer, the keys and
// the automatic selection still pass such rows by.
TEST_F(GridTest, TheProgramMaySelectANeverSelectedRowThatTheGridPassesBy) {
  Grid->Add("", "Cell1", kLabel)->SetValue("1");
  Grid->InsertItem("", "Cell2", 16, kLabel)->SetValue("2");
  Grid->InsertItem("", "Cell3", 16, kLabel)->SetValue("3");
  EXPECT_EQ(Selected(), "");
  Click(ValueAt("Cell1"));
  EXPECT_EQ(Selected(), "");
  Grid->Items("Cell2")->Select();
  EXPECT_EQ(Selected(), "Cell2");
  Grid->setFocus();
  // The keys find no row that may take the selection. They leave it on Cell2 instead of clearing
  // it.
  QTest::keyClick(Grid, Qt::Key_Right);
  QTest::keyClick(Grid, Qt::Key_Down);
  EXPECT_EQ(Selected(), "Cell2");
  // Another row's change keeps it; its own disabling drops it.
  Grid->Items("Cell3")->SetEnabled(false);
  EXPECT_EQ(Selected(), "Cell2");
  Grid->Items("Cell2")->SetEnabled(false);
  EXPECT_EQ(Selected(), "");
}

TEST_F(GridTest, ToggleFlipsOnceForAClickOnTheSelectedValueAndForEachSpace) {
  // As the first selectable row it becomes selected when added, so the click below hits an already
  // selected value, which is the condition for a flip.
  TPropItem* check = Grid->Add("", "Check", kToggle, "Checkbox");
  Grid->Add("", "Text", kText);
  check->SetValue(false);
  QStringList log;
  Grid->OnValueChange = [&](TPropEdit*, TPropItem* item) {
    log << QString("change %1").arg(item->Value().toBool());
  };
  Grid->OnValueClick = [&](TPropEdit*, TPropItem*) { log << "click"; };
  Grid->setFocus();
  Click(ValueAt("Check"));
  // The change comes before the click, so a click handler already reads the new value.
  EXPECT_EQ(log, QStringList({"change 1", "click"}));
  log.clear();
  // Space acts once on its release; auto-repeated presses change nothing.
  QTest::sendKeyEvent(QTest::KeyAction::Press, Grid, Qt::Key_Space, ' ', {});
  EXPECT_TRUE(log.isEmpty());
  // The last argument marks the event as an auto-repeat, as a held key produces it.
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
  QApplication::sendEvent(Grid, &repeat);
  QApplication::sendEvent(Grid, &repeat);
  QTest::sendKeyEvent(QTest::KeyAction::Release, Grid, Qt::Key_Space, ' ', {});
  EXPECT_EQ(log, QStringList({"change 0", "click"}));
  // The value was true after the click, so one flip gives false; a flip for each press would be
  // caught by the log above.
  EXPECT_FALSE(check->Value().toBool());
}

TEST_F(GridTest, ClickOnAnUnselectableToggleRaisesOnlyTheValueClick) {
  Grid->Add("", "First", kText);
  TPropItem* day = Grid->Add("", "Day", 8460);  // never selected
  day->SetValue(false);
  int clicks = 0, changes = 0;
  Grid->OnValueClick = [&](TPropEdit*, TPropItem*) { ++clicks; };
  Grid->OnValueChange = [&](TPropEdit*, TPropItem*) { ++changes; };
  // Such a row reports the click but leaves the value alone, so the handler decides whether the
  // day becomes checked.
  Click(ValueAt("Day"));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(day->Value().toBool());
  EXPECT_EQ(Selected(), "First");
}

TEST_F(GridTest, WheelAndPageKeysMoveAmongSelectableRows) {
  // The toggles and labels alternate, so R1 is row 2 and R29 is row 58. Each step of the selection
  // has to skip a label.
  for (int i = 0; i < 30; ++i) {
    Grid->Add("", QString("R%1").arg(i), kToggle);
    Grid->Add("", QString("L%1").arg(i), kLabel);
  }
  Grid->SetScrollBar(peAuto);
  Grid->setFocus();
  // A delta of 120 is one notch of a common wheel; a negative one turns towards the user and moves
  // down.
  auto wheel = [&](int delta) {
    const QPoint at(10, 10);
    QWheelEvent event(QPointF(at), QPointF(Grid->viewport()->mapToGlobal(at)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Grid->viewport(), &event);
  };
  wheel(-120);
  EXPECT_EQ(Selected(), "R1");
  wheel(120);
  // The second notch up finds nothing above R0 and must stay there.
  wheel(120);
  EXPECT_EQ(Selected(), "R0");
  QTest::keyClick(Grid, Qt::Key_PageDown);
  const TPropItem* paged = Grid->Selected();
  ASSERT_NE(paged, nullptr);
  // An index above 4 lies beyond R2, so the page key moved further than a single step would.
  EXPECT_GT(paged->Index(), 4);
  const QRect r = Grid->ItemRect(paged->Index());
  EXPECT_FALSE(r.isEmpty());
  EXPECT_LE(r.bottom() + 1, Grid->viewport()->height());
  QTest::keyClick(Grid, Qt::Key_End);
  // The last row is the label L29 at index 59, so End has to stop one row before it.
  EXPECT_EQ(Selected(), "R29");
  EXPECT_GT(Grid->TopLine(), 0);
  EXPECT_FALSE(Grid->ItemRect(Grid->Selected()->Index()).isEmpty());
  const int last = Grid->Selected()->Index();
  QTest::keyClick(Grid, Qt::Key_PageUp);
  EXPECT_LT(Grid->Selected()->Index(), last - 4);
  EXPECT_FALSE(Grid->ItemRect(Grid->Selected()->Index()).isEmpty());
  QTest::keyClick(Grid, Qt::Key_Home);
  EXPECT_EQ(Selected(), "R0");
  EXPECT_EQ(Grid->TopLine(), 0);
}

// ---- Buttons --------------------------------------------------------------------------------

TEST_F(GridTest, HotKeyClicksTheSelectedRowsButtonUnlessConsumed) {
  Grid->Add("", "Date", kText | PropStyle::HasButton);
  int clicks = 0;
  Grid->OnButtonClick = [&](TPropEdit*, TPropItem* item) { clicks += item->Name() == "Date"; };
  Grid->setFocus();
  QTest::keyClick(Grid, Qt::Key_F4);
  EXPECT_EQ(clicks, 1);
  // The handler gets the key by reference and sets it to 0, which ends its handling before the hot
  // key is looked at. The click count therefore stays at 1.
  Grid->OnKeyDown = [](TPropEdit*, int& key, TShiftState) {
    if (key == Qt::Key_F4) key = 0;
  };
  QTest::keyClick(Grid, Qt::Key_F4);
  EXPECT_EQ(clicks, 1);
}

TEST_F(GridTest, ButtonCellIsClickedOnReleaseAndDrawnHotAndPressed) {
  Grid->Add("", "Size", kText);
  TPropItem* button = Grid->InsertItem("", "IncreaseSize", 16, kButton, "SpinUp");
  // In this paint mode the grid passes the button cell to OnDraw, and that call is how the test
  // learns the state.
  button->SetButtonPaint(1);
  std::vector<TPropDrawState> states;
  Grid->OnDraw = [&](TPropEdit*, TPropItem* item, TPropStamp stamp, QPainter&, QRect,
                     TPropDrawState state, int, const QString&) {
    if (item == button && stamp == peTail) states.push_back(state);
  };
  int clicks = 0;
  Grid->OnButtonClick = [&](TPropEdit*, TPropItem*) { ++clicks; };
  const QPoint at = Grid->ButtonRect(button->Index()).center();
  // Paints the grid into an image on demand, so the state can be read right after an event without
  // waiting for the window to repaint.
  auto paintedState = [&] {
    states.clear();
    QImage image(Grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    Grid->PaintTo(painter);
    // Calling back() on an empty vector is undefined, so 99 reports that the button was not drawn
    // at all.
    return states.empty() ? 99u : states.back();
  };
  // A pointer move as the window system delivers it (QTest's moves reach the widget
  // only once on the offscreen platform).
  QCursor::setPos(Grid->viewport()->mapToGlobal(at));
  QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(Grid->viewport()->mapToGlobal(at)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(Grid->viewport(), &move);
  EXPECT_EQ(paintedState(), unsigned(peHighLighted));
  QTest::mousePress(Grid->viewport(), Qt::LeftButton, {}, at);
  // The press alone must not click, so that the user can still move away and let go.
  EXPECT_EQ(clicks, 0);
  // The comparison is exact: while pressed the button no longer carries the hot flag, although the
  // pointer is over it.
  EXPECT_EQ(paintedState(), unsigned(pePressed));
  QTest::mouseRelease(Grid->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(clicks, 1);
  // Released elsewhere: no click.
  QTest::mousePress(Grid->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(Grid->viewport(), Qt::LeftButton, {}, {5, 5});
  EXPECT_EQ(clicks, 1);
  button->SetEnabled(false);
  Click(at);
  EXPECT_EQ(clicks, 1);
  // One bit is masked out here because the pointer still rests on the button and other flags are
  // not part of this check.
  EXPECT_EQ(paintedState() & peInactive, unsigned(peInactive));
}

// The pressed look follows the pointer of the grid's own mouse events, wherever the
// window system's cursor is.
TEST_F(GridTest, PressedButtonFollowsThePointerOfTheLastMouseEvent) {
  Grid->Add("", "Size", kText);
  TPropItem* button = Grid->InsertItem("", "IncreaseSize", 16, kButton, "SpinUp");
  button->SetButtonPaint(1);
  TPropDrawState last = 0;
  Grid->OnDraw = [&](TPropEdit*, TPropItem* item, TPropStamp stamp, QPainter&, QRect,
                     TPropDrawState state, int, const QString&) {
    if (item == button && stamp == peTail) last = state;
  };
  auto paintedState = [&] {
    QImage image(Grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    Grid->PaintTo(painter);
    return last;
  };
  const QPoint on = Grid->ButtonRect(button->Index()).center();
  const QPoint off = Grid->CaptionRect(button->Index()).center();
  // The system cursor is put on the button and left there. When the move to the caption takes the
  // pressed look away, that can only come from the grid's own event.
  QCursor::setPos(Grid->viewport()->mapToGlobal(on));
  QTest::mousePress(Grid->viewport(), Qt::LeftButton, {}, on);
  EXPECT_EQ(paintedState() & pePressed, unsigned(pePressed));
  Grid->MouseMoveAt(off);
  EXPECT_EQ(paintedState() & pePressed, 0u);
  Grid->MouseMoveAt(on);
  // The button is still held, so coming back shows it pressed again without a new press.
  EXPECT_EQ(paintedState() & pePressed, unsigned(pePressed));
  // Ends the gesture, so the grid is not torn down with a button held.
  QTest::mouseRelease(Grid->viewport(), Qt::LeftButton, {}, on);
}

// Which rows the window's own paint events reach after a change.
class RepaintTest : public GridTest {
 protected:
  // Builds five lines, each a text row and its inline button named with "Up" added, so a test can
  // tell a repaint of the button cell from one of the whole line.
  void SetUp() override {
    GridTest::SetUp();
    for (const char* key : {"A", "B", "C", "D", "E"}) {
      Grid->Add(key, key, kText)->SetValue("1");
      Grid->InsertItem("", QString(key) + "Up", 16, kButton, "SpinUp");
    }
    // The grid asks for a row's style when it paints it, so this callback logs painted rows
    // without changing who draws them.
    Grid->OnFetchStyle = [this](TPropEdit*, TPropItem* item, TPropFont&, TColor&, TPropFont&,
                                TColor&, TPropFont&, TColor&) { Painted << item->Name(); };
    Settle();
  }
  // Runs several rounds because handling one event may post another, such as a layout that asks
  // for a repaint. The log is cleared last, so those first paints do not count.
  void Settle() {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
    Painted.clear();
  }
  // Settles first so that repaints still pending from earlier steps are not blamed on the change.
  // The names come back in paint order, with repeats kept.
  QStringList PaintedAfter(const std::function<void()>& change) {
    Settle();
    change();
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::processEvents();
    }
    return Painted;
  }
  // No button is named or held, so the grid takes this as a hover.
  void MoveTo(QPoint p) {
    QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(Grid->viewport()->mapToGlobal(p)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(Grid->viewport(), &move);
  }
  QPoint ButtonOf(const char* key) const {
    return Grid->ButtonRect(Grid->Items(QString(key) + "Up")->Index()).center();
  }
  // Names logged by the style callback since the last Settle.
  QStringList Painted;
};

TEST_F(RepaintTest, HoverRepaintsTheRowsItEntersAndLeaves) {
  // An idle grid must paint nothing, or the lists compared below would prove nothing.
  ASSERT_EQ(PaintedAfter([] {}), QStringList());
  // The text row B shares the line but is left out: a hover repaints the button's row alone.
  EXPECT_EQ(PaintedAfter([&] { MoveTo(ButtonOf("B")); }), QStringList({"BUp"}));
  QStringList both = PaintedAfter([&] { MoveTo(ButtonOf("D")); });
  // Leaving one row and entering another may be painted in either order, so the names are sorted
  // first.
  both.sort();
  EXPECT_EQ(both, QStringList({"BUp", "DUp"}));
  // Along the same button nothing changes.
  EXPECT_EQ(PaintedAfter([&] { MoveTo(ButtonOf("D") + QPoint(1, 0)); }), QStringList());
}

TEST_F(RepaintTest, TheEditorsCaretRepaintsNoRow) {
  Grid->Items("C")->Select();
  Grid->FocusEditor();
  ASSERT_TRUE(Grid->Editor()->isVisible());
  // A blink updates the caret's rectangle of the editor.
  EXPECT_EQ(PaintedAfter([&] { Grid->Editor()->update(QRect(0, 0, 2, Grid->Editor()->height())); }),
            QStringList());
  // Even an update of the whole editor stays within it and does not reach row C, which it covers.
  EXPECT_EQ(PaintedAfter([&] { Grid->Editor()->update(); }), QStringList());
  // A change of the grid still repaints the rows around the editor.
  EXPECT_TRUE(PaintedAfter([&] { Grid->viewport()->update(); }).contains("C"));
}

TEST_F(GridTest, PaintModesDecideWhoPaintsEachCell) {
  // Mode of the value cell -> OnDraw called, background the grid filled before it.
  struct {
    int Mode;
    bool Drawn;
    bool Filled;
  } cases[] = {{0, false, true}, {1, true, false}, {2, true, true}, {3, true, true}};
  TPropItem* row = Grid->Add("", "R", kText);
  Grid->Add("", "Sel", kText)->Select();  // R unselected: plain colours
  // Both colours are opaque, so they survive the premultiplied image format unchanged and can be
  // compared exactly.
  constexpr TColor kBack = 0xFF102030u, kOwner = 0xFF00FF00u;
  Grid->OnFetchStyle = [&](TPropEdit*, TPropItem* item, TPropFont&, TColor&, TPropFont&,
                           TColor& valueBack, TPropFont&, TColor&) {
    if (item == row) valueBack = kBack;
  };
  for (const auto& c : cases) {
    row->SetValuePaint(c.Mode);
    bool drawn = false;
    QRgb before = 0;
    // The owner's paint of the whole cell: what lies under it must be the grid's fill.
    QImage image(Grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // The image starts in the owner's colour. If the grid does not fill the cell, the handler
    // reads that colour instead of kBack.
    image.fill(kOwner);
    Grid->OnDraw = [&](TPropEdit*, TPropItem* item, TPropStamp stamp, QPainter& canvas,
                       QRect rect, TPropDrawState, int, const QString&) {
      // Other rows and other cells of R also come through here; peBody is the value cell.
      if (item != row || stamp != peBody) return;
      drawn = true;
      EXPECT_EQ(rect, Grid->ValueRect(row->Index()));
      // Reads the pixel before the fill below covers it, one pixel in from the cell's top right
      // corner.
      before = image.pixel(rect.right() - 1, rect.top() + 1);
      canvas.fillRect(rect, QColor::fromRgba(kOwner));
    };
    QPainter painter(&image);
    Grid->PaintTo(painter);
    // Painting must be finished before the image is read below.
    painter.end();
    EXPECT_EQ(drawn, c.Drawn) << c.Mode;
    // Mode 1 has to leave the owner's colour under the cell, while modes 2 and 3 show kBack. In
    // mode 0 the handler is not called, so the finished image is read instead.
    if (c.Drawn) EXPECT_EQ(before == kBack, c.Filled) << c.Mode;
    else EXPECT_EQ(image.pixel(Grid->ValueRect(0).right() - 1, 1), kBack);
  }
}

// ---- Rows deleted by their own handlers ----------------------------------------------------------

TEST_F(GridTest, HandlersMayDeleteTheRowOfTheirOwnEvent) {
  Grid->Add("", "Keep", kText);
  Grid->Add("", "Holiday", kText);
  Grid->InsertItem("", "DeleteHoliday", 16, kButton, "Delete");
  TPropItem* check = Grid->Add("", "Check", kToggle);
  Grid->Add("", "Last", kText);
  // The item is gone after the first call, so the handler must not touch it again; the second row
  // is therefore deleted by a fixed name.
  Grid->OnButtonClick = [](TPropEdit* grid, TPropItem* item) {
    grid->DeleteItem(item->Name());
    grid->DeleteItem("Holiday");
  };
  Click(Grid->ButtonRect(Grid->Items("DeleteHoliday")->Index()).center());
  EXPECT_EQ(Grid->Items("DeleteHoliday"), nullptr);
  EXPECT_EQ(Grid->Items("Holiday"), nullptr);

  // The toggle's change handler deletes it: its click event does not follow.
  int clicks = 0;
  Grid->OnValueChange = [](TPropEdit* grid, TPropItem* item) { grid->DeleteItem(item->Name()); };
  Grid->OnValueClick = [&](TPropEdit*, TPropItem*) { ++clicks; };
  check->Select();
  Grid->setFocus();
  // Space flips the toggle and so raises the change event. The grid then has to notice that the
  // row is gone before it would raise the click.
  QTest::keyClick(Grid, Qt::Key_Space);
  EXPECT_EQ(Grid->Items("Check"), nullptr);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Selected(), "Last");

  // A confirmation that deletes its row, while the click moves the selection.
  TPropItem* text = Grid->Add("", "Text", kText);
  text->Select();
  Grid->FocusEditor();
  // The typed text leaves an unconfirmed edit, which makes the grid ask for confirmation when the
  // selection moves away.
  QTest::keyClicks(Grid->Editor(), "x");
  Grid->OnConfirmation = [](TPropEdit* grid, TPropItem* item, QVariant&, bool&) {
    grid->DeleteItem(item->Name());
  };
  // Deletes the row that the click is just selecting. Its removal moves the selection and may call
  // this handler again; the name test ends that chain.
  Grid->OnSelectionChanged = [](TPropEdit* grid) {
    if (grid->Selected() && grid->Selected()->Name() == "Keep") grid->DeleteItem("Keep");
  };
  // One click now loses both ends of the move: the old row Text in the confirmation and the new
  // row Keep in the selection change. The grid has to finish on the one row left.
  Click(ValueAt("Keep"));
  EXPECT_EQ(Grid->Items("Text"), nullptr);
  EXPECT_EQ(Grid->Items("Keep"), nullptr);
  EXPECT_EQ(Selected(), "Last");
  EXPECT_EQ(Grid->ItemCount(), 1);
}

TEST_F(GridTest, SelectingTheSelectedRowDoesNothing) {
  // The only row is selected on being added, before the handler is installed, so neither the call
  // nor the click has anything to change.
  TPropItem* row = Grid->Add("", "R", kText);
  int changes = 0;
  Grid->OnSelectionChanged = [&](TPropEdit*) { ++changes; };
  row->Select();
  Click(ValueAt("R"));
  EXPECT_EQ(changes, 0);
}

// ---- Scrolling ----------------------------------------------------------------------------------

TEST_F(GridTest, ScrollItemIntoViewPagesAndEndsAtTheTopForHiddenRows) {
  Grid->SetScrollBar(peAuto);
  TPropItem* group = Grid->Add("", "Group", kGroup, "Toggle");
  for (int i = 0; i < 10; ++i) Grid->AddItem("", QString("G%1").arg(i), "Group", 4, kText);
  for (int i = 0; i < 40; ++i) Grid->Add("", QString("R%1").arg(i), kText);
  // The 51 rows need 867 pixels at 17 each. Without a shown scroll bar the calls below would not
  // scroll.
  ASSERT_TRUE(Grid->VerticalScrollBarShown());
  const int height = Grid->viewport()->height();
  Grid->ScrollItemIntoView("R39");
  QRect r = Grid->ItemRect(Grid->Items("R39")->Index());
  ASSERT_FALSE(r.isEmpty());
  EXPECT_LE(r.bottom() + 1, height);
  Grid->ScrollItemIntoView("G0");
  r = Grid->ItemRect(Grid->Items("G0")->Index());
  ASSERT_FALSE(r.isEmpty());
  EXPECT_LE(r.bottom() + 1, height);
  Grid->ScrollItemIntoView("R39");
  group->SetExpanded(false);
  // G5 has no line while its group is collapsed, so the grid goes to the top instead of staying at
  // its end.
  Grid->ScrollItemIntoView("G5");
  EXPECT_EQ(Grid->TopLine(), 0);
  // The rows above the first visible line have no rectangle.
  Grid->SetTopLine(3);
  EXPECT_TRUE(Grid->ItemRect(0).isEmpty());
  EXPECT_EQ(Grid->ItemRect(Grid->Items("R2")->Index()).top(), 0);
}

// Scrolled to its end the grid shows rows to its bottom, whatever the lines' heights: a
// tall line near the end must not leave a blank below the last row.
TEST_F(GridTest, TheEndOfTheScrollRangeShowsTheLastRowAtTheBottom) {
  Grid->SetScrollBar(peAuto);
  struct TCase {
    const char* Name;
    int TallAt;  // index of a 150-pixel row, -1 for none
  };
  // Of the 30 rows, index 27 is the third from the end and 29 the last, so the tall row falls
  // inside the final view in both cases.
  const TCase cases[] = {{"even rows", -1}, {"a tall row near the end", 27}, {"a tall last row", 29}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Grid->Clear();
    for (int i = 0; i < 30; ++i) {
      TPropItem* row = Grid->Add("", QString("R%1").arg(i), kText);
      if (i == c.TallAt) row->SetRowHeight(150);
    }
    // Lays the rows out at once, so the scroll range already counts the tall row when the bar is
    // moved.
    Grid->UpdateLayout();
    ASSERT_TRUE(Grid->VerticalScrollBarShown());
    const int height = Grid->viewport()->height();
    QScrollBar* bar = Grid->verticalScrollBar();
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    const QRect last = Grid->ItemRect(29);
    ASSERT_FALSE(last.isEmpty());
    EXPECT_EQ(last.bottom(), height - 1);
    // The rows stand edge to edge from the top of the view down.
    int shownTop = height;
    // Walks up from the last row and checks that each one ends where the row below starts. It
    // stops at the first row without a rectangle, which lies above the view.
    for (int i = 29; i >= 0; --i) {
      const QRect r = Grid->ItemRect(i);
      if (r.isEmpty()) break;
      EXPECT_EQ(r.bottom() + 1, shownTop) << i;
      shownTop = r.top();
    }
    // The first shown row must reach the top edge and may be cut by it. In a 200-pixel view 11
    // lines of 17 fill 187, so the twelfth shows 13 pixels and its top is at -4.
    EXPECT_LE(shownTop, 0);
    EXPECT_EQ(Grid->ItemAtPos(QPoint(10, height - 1)), 29);
    // The row cut at the top is brought in whole, and the end is reached again.
    const int cut = Grid->ItemAtPos(QPoint(10, 0));
    ASSERT_GE(cut, 0);
    // The rows are named by their index, so the number from the hit test also gives the name.
    Grid->ScrollItemIntoView(QString("R%1").arg(cut));
    EXPECT_GE(Grid->ItemRect(cut).top(), 0);
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    // Reaching the same end a second time shows that bringing in the cut row did not alter the
    // scroll range.
    EXPECT_EQ(Grid->ItemRect(29).bottom(), height - 1);
    // A step up from the end goes back to whole lines.
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_FALSE(Grid->ItemRect(Grid->ItemAtPos(QPoint(10, 0))).top() < 0);
  }
}

// A handler of the grid's resize that resizes the grid's parent (the sidebar's width rule
// does, when the scroll bar comes): the rows follow the width the grid ends with, also
// when that comes while the window is being shown.
TEST(GridResize, TheLayoutFollowsAWidthSetFromTheResizeHandler) {
  QWidget window;
  auto* outer = new QHBoxLayout(&window);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QWidget(&window);
  outer->addWidget(panel);
  // The stretch takes the spare width of the 800-pixel window, so the panel keeps exactly the
  // width the handler gives it.
  outer->addStretch(1);
  auto* inner = new QVBoxLayout(panel);
  inner->setContentsMargins(0, 0, 0, 0);
  auto* grid = new TPropEditEx(panel);
  inner->addWidget(grid);
  grid->SetBorderStyle(peNone);
  grid->SetScrollBar(peAuto);
  grid->DefaultItemHeight = 17;
  grid->SetDividerPosition(159);
  // Sixty lines of 17 need 1020 pixels against a window height of 400, so the scroll bar is
  // certain to be needed.
  for (int i = 0; i < 60; ++i) grid->Add("", QString("R%1").arg(i), kText);
  TPropItem* button = grid->AddItem("", "B", "R0", PropMode::Inline, kButton);
  const int scrollBar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
  grid->OnResize = [&](TPropEdit* sender) {
    // Widens the panel by the scroll bar's extent while the bar shows, so the viewport keeps 320
    // pixels. This runs inside the grid's own resize and therefore causes a second one.
    panel->setFixedWidth(320 + (sender->VerticalScrollBarShown() ? scrollBar : 0));
  };
  // Laid out while hidden, as rows are added before the window shows: the scroll bar is
  // already on when the first size arrives.
  grid->UpdateLayout();
  panel->setFixedWidth(320);
  window.resize(800, 400);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  ASSERT_TRUE(grid->VerticalScrollBarShown());
  const int width = grid->viewport()->width();
  EXPECT_EQ(width, 320);
  // The inline button follows R0 as row 1, so R1 is looked up by name and not by index.
  EXPECT_EQ(grid->ItemRect(grid->Items("R1")->Index()).right() + 1, width);
  const QRect r = grid->ButtonRect(button->Index());
  EXPECT_EQ(r.right() + 1, width);
  int clicks = 0;
  grid->OnButtonClick = [&](TPropEdit*, TPropItem* item) { clicks += item == button; };
  // Clicks 8 pixels in from the final right edge. A button left at the position of an earlier
  // width would be missed here.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(width - 8, r.center().y()));
  EXPECT_EQ(clicks, 1);
  // The handler refers to locals that are destroyed before the window, so it is removed before the
  // widgets are torn down.
  grid->OnResize = nullptr;
}

TEST_F(GridTest, ScrollItemIntoViewNeedsAShownScrollBar) {
  for (int i = 0; i < 40; ++i) Grid->Add("", QString("R%1").arg(i), kText);
  // The 40 rows overflow the view, but no scroll bar has been switched on, so the call leaves the
  // first line in place.
  Grid->ScrollItemIntoView("R39");
  EXPECT_EQ(Grid->TopLine(), 0);
}

// ---- Sidebar list rows -------------------------------------------------------------------------------

TEST_F(GridTest, SidebarListRowsCarryTheirButton) {
  Grid->Add("", "View", kList, "List");
  Grid->InsertItem("", "ViewOpenList", 16, kButton, "Combobox");
  // The helper takes the list row and its button by name and changes both, so the two cannot drift
  // apart.
  SetSidebarItemVisible(*Grid, "View", "ViewOpenList", false);
  EXPECT_FALSE(Grid->Items("View")->Visible());
  EXPECT_FALSE(Grid->Items("ViewOpenList")->Visible());
  SetSidebarItemVisible(*Grid, "View", "ViewOpenList", true);
  SetSidebarItemEnabled(*Grid, "View", "ViewOpenList", false);
  // Visibility and the enabled state are independent: disabling the pair leaves it shown.
  EXPECT_TRUE(Grid->Items("ViewOpenList")->Visible());
  EXPECT_FALSE(Grid->Items("View")->Enabled());
  EXPECT_FALSE(Grid->Items("ViewOpenList")->Enabled());
}

// ---- The extended grid ------------------------------------------------------------------------------

TEST_F(GridTest, ScrollBarPressIsTrackedUntilTheNextScroll) {
  Grid->SetScrollBar(peAuto);
  for (int i = 0; i < 40; ++i) Grid->Add("", QString("R%1").arg(i), kText);
  // The layout decides whether the bar is needed and the events make it appear; a press on a
  // hidden bar would test nothing.
  Grid->UpdateLayout();
  QApplication::processEvents();
  QScrollBar* bar = Grid->verticalScrollBar();
  ASSERT_TRUE(bar->isVisible());
  // Presses near the bottom end of the bar, 3 pixels above its edge, which asks for a scroll down.
  QTest::mousePress(bar, Qt::LeftButton, {}, {bar->width() / 2, bar->height() - 3});
  // The style decides whether a press scrolls at once. Either the press is still tracked or the
  // view has already moved, and both are accepted.
  EXPECT_TRUE(Grid->FScrollPressed || Grid->TopLine() > 0);
  QTest::mouseRelease(bar, Qt::LeftButton, {}, {bar->width() / 2, bar->height() - 3});
  // After the release and the scroll no press may remain recorded.
  EXPECT_FALSE(Grid->FScrollPressed);
  EXPECT_GT(Grid->TopLine(), 0);
}

}  // namespace
