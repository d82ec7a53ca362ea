/*
 * Checks the geometry TPropLayout computes from a list of rows and a grid: where each row and its
 * caption, value and button cells land, where lines start, and how scroll positions become pixel
 * offsets. Cases() pairs row sets with expected rectangles; one test walks all of them and the
 * scrolling test reuses the first set. The small row builders take a row by value and return the
 * changed copy, so they nest without touching a shared row.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "platform/PropLayout.h"

// gtest finds PrintTo by argument-dependent lookup, so it must stand in QRect's own namespace, the
// global one. Moved into the unnamed namespace below, it would not be found.
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
}

namespace {

// The styles the program's rows are created with.
static_assert(PropStyle::ListValue == 4 && PropStyle::ModeValue == 6 &&
              PropStyle::TextValue == 7 && PropStyle::ToggleValue == 12);
// FixedList, FixedText and FixedToggle lie 256 above their plain styles: 260 = 256 + 4, 263 = 256
// + 7, 268 = 256 + 12.
static_assert(PropStyle::FixedDisplay == 257 && PropStyle::FixedList == 260 &&
              PropStyle::FixedText == 263 && PropStyle::FixedToggle == 268 &&
              PropStyle::FixedCaptionCell == 285);
static_assert(PropStyle::Title == 384 && PropStyle::Label == 8449 &&
              PropStyle::LabelList == 8452 && PropStyle::LabelToggle == 8460 &&
              PropStyle::Header == 8580 && PropStyle::Button == 0x2000100);

// The parent is an index into the same row vector, so inserting a row in a case shifts the indexes
// of later parents.
TPropLayoutRow Row(int height, int parent = -1) {
  TPropLayoutRow row;
  row.RowHeight = height;
  row.ParentIndex = parent;
  return row;
}
TPropLayoutRow Fixed(TPropLayoutRow row, int captionWidth, bool value) {
  row.FixedCaption = true;
  row.CaptionWidth = captionWidth;
  row.HasValue = value;
  return row;
}
TPropLayoutRow Inline(TPropLayoutRow row) {
  row.Inline = true;
  return row;
}

// A grid 200 wide with its divider at 80.
constexpr TPropLayoutGrid kGrid{.ClientWidth = 200, .Divider = 80, .DividerWidth = 1,
                                .ButtonWidth = 16};

// An empty rectangle means the row has no such cell. An empty Item also marks the row as hidden,
// since the test derives the expected Shown from it.
struct TExpected {
  QRect Item, Caption, Value, Button;
};

// Cells has one entry per row, hidden ones included, while Lines holds the top of each line, so
// the two can differ in length.
struct TCase {
  const char* Name;
  std::vector<TPropLayoutRow> Rows;
  std::vector<TExpected> Cells;
  std::vector<int> Lines;
  int Height;
};

// In the first case the value starts at 80 + 1 = 81 and is 200 - 81 = 119 wide. A button takes the
// last 16, leaving 184 - 81 = 103. The hidden row adds no line, so the fourth row starts at 17 +
// 20 = 37.
std::vector<TCase> Cases() {
  TPropLayoutRow withButton = Row(20, 0);
  withButton.HasButton = true;
  TPropLayoutRow hidden = Row(17);
  hidden.Shown = false;
  TPropLayoutRow shownDivider = Fixed(Row(22), 0, true);
  shownDivider.Divider = peVisible;
  // With no caption and no value only the button's 16 remain. The two other rows on that line
  // share 200 - 16 = 184, which is 92 each.
  TPropLayoutRow button = Inline(Fixed(Row(22), 0, false));
  button.HasButton = true;
  // Two of these stack to 15 + 15 = 30, less than the parent's 40, so the next line starts at 40.
  TPropLayoutRow edge = Fixed(Row(15, 0), 30, false);
  edge.AtParentEdge = true;
  return {
      {"one row a line, the value taking the rest of it",
       {Row(17), withButton, hidden, Fixed(Row(16), 120, false)},
       {{{0, 0, 200, 17}, {0, 0, 80, 17}, {81, 0, 119, 17}, {}},
        {{0, 17, 200, 20}, {0, 17, 80, 20}, {81, 17, 103, 20}, {184, 17, 16, 20}},
        {},
        {{0, 37, 120, 16}, {0, 37, 120, 16}, {}, {}}},
       {0, 17, 37},
       53},
      {"inline rows share the free width and the last ends at the edge",
       {shownDivider, button, Inline(Fixed(Row(22), 0, true))},
       {{{0, 0, 92, 22}, {}, {1, 0, 91, 22}, {}},
        {{92, 0, 16, 22}, {}, {}, {92, 0, 16, 22}},
        {{108, 0, 92, 22}, {}, {108, 0, 92, 22}, {}}},
       {0},
       22},
      {"parent-edge children stack at the parent's right, the next line below both",
       {Fixed(Row(40), 50, false), edge, edge, Row(10)},
       {{{0, 0, 50, 40}, {0, 0, 50, 40}, {}, {}},
        {{50, 0, 30, 15}, {50, 0, 30, 15}, {}, {}},
        {{50, 15, 30, 15}, {50, 15, 30, 15}, {}, {}},
        {{0, 40, 200, 10}, {0, 40, 80, 10}, {81, 40, 119, 10}, {}}},
       {0, 40},
       50},
  };
}

TEST(PropLayout, RowsAndCellsOfRowSets) {
  for (const TCase& c : Cases()) {
    SCOPED_TRACE(c.Name);
    const TPropLayout layout(c.Rows, kGrid);
    // Fatal on purpose: the loop indexes Cells by layout row.
    ASSERT_EQ(layout.RowCount(), int(c.Cells.size()));
    for (int i = 0; i < layout.RowCount(); ++i) {
      SCOPED_TRACE(i);
      const TExpected& e = c.Cells[i];
      EXPECT_EQ(layout.Row(i).Shown, !e.Item.isNull());
      EXPECT_EQ(layout.ItemRect(i, 0), e.Item);
      EXPECT_EQ(layout.CaptionRect(i, 0), e.Caption);
      EXPECT_EQ(layout.ValueRect(i, 0), e.Value);
      EXPECT_EQ(layout.ButtonRect(i, 0), e.Button);
    }
    EXPECT_EQ(layout.Lines(), c.Lines);
    EXPECT_EQ(layout.Height(), c.Height);
    EXPECT_TRUE(layout.ItemRect(-1, 0).isNull());
    EXPECT_TRUE(layout.ItemRect(layout.RowCount(), 0).isNull());
  }
}

TEST(PropLayout, TheScrollRangeEndsWithTheLastRowAtTheBottom) {
  const TPropLayout layout(Cases()[0].Rows, kGrid);  // lines at 0, 17 and 37, 53 high
  struct {
    int View, Maximum, Page;  // the page from the top
    int Position, Offset;
    QRect First, Second;  // the first two rows at that position
  } cases[] = {
      // The last position is the first line from which the rest fits, and it shows the
      // last row at the bottom: the line it names begins above the view.
      {40, 1, 2, 1, 13, {0, -13, 200, 17}, {0, 4, 200, 20}},
      {40, 1, 2, 0, 0, {0, 0, 200, 17}, {0, 17, 200, 20}},
      {30, 2, 1, 1, 17, {}, {0, 0, 200, 20}},
      {30, 2, 1, 2, 23, {}, {0, -6, 200, 20}},
      // Everything fits: no scrolling.
      {53, 0, 3, 0, 0, {0, 0, 200, 17}, {0, 17, 200, 20}},
      {300, 0, 3, 0, 0, {0, 0, 200, 17}, {0, 17, 200, 20}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.View << ", position " << c.Position);
    EXPECT_EQ(layout.ScrollMaximum(c.View), c.Maximum);
    EXPECT_EQ(layout.PageStep(0, c.View), c.Page);
    // The last position is anchored to the bottom, 53 - 40 = 13, instead of its line's top, 17.
    // Earlier positions use the line's top.
    const int offset = layout.Offset(c.Position, c.Maximum, c.View);
    EXPECT_EQ(offset, c.Offset);
    EXPECT_EQ(layout.ItemRect(0, offset), c.First);
    EXPECT_EQ(layout.ItemRect(1, offset), c.Second);
  }
  EXPECT_EQ(layout.PageStep(1, 30), 1);  // 17 to 53 is 36 high
  EXPECT_EQ(layout.PageStep(1, 36), 2);
  EXPECT_EQ(layout.LineAt(0), 0);
  EXPECT_EQ(layout.LineAt(36), 1);
  EXPECT_EQ(layout.LineAt(37), 2);

  const TPropLayout empty({}, kGrid);
  EXPECT_EQ(empty.ScrollMaximum(10), 0);
  // A page is at least one line, even with no rows.
  EXPECT_EQ(empty.PageStep(0, 10), 1);
  EXPECT_EQ(empty.Offset(0, 0, 10), 0);
}

TEST(PropLayout, TheDividerIsHeldBetweenTheMargins) {
  // The expected results all follow min(divider, max(left, width - right)): for a width of 100
  // that is min(159, max(20, 80)) = 80.
  EXPECT_EQ(TPropLayout::EffectiveDivider(159, 320, 20, 20), 159);
  EXPECT_EQ(TPropLayout::EffectiveDivider(159, 100, 20, 20), 80);
  // Too narrow for both margins: the left one wins.
  EXPECT_EQ(TPropLayout::EffectiveDivider(159, 30, 20, 20), 20);
  // The left margin limits how far a divider is pulled back; it does not push a smaller one up.
  EXPECT_EQ(TPropLayout::EffectiveDivider(10, 30, 20, 20), 10);
}

}  // namespace
