/*
 * Tests the owner-drawn list used in a drop-down: scrolling by key, wheel and bar, selection by
 * hover, the marquee for long texts, and painting. The fixture fills the list with rows of equal
 * height and lays it out, while a fake cursor decides which row the pointer rests on. Many tests
 * turn on one distinction: scrolling by wheel or bar hands the selection to the row that slides
 * under the pointer, while keys and SetItemIndex do not. Positions are checked both in pixels, as
 * TopOffset, and in rows, as the scroll bar's value.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include "chart/ChartHelpers.h"
#include "dialogs/CursorMover.h"
#include "dialogs/ListBoxEx.h"
#include "platform/SystemColors.h"

namespace {

// The pointer rests where the test puts it.
struct FakeCursor : TCursorMover {
  // Far outside the screen, so no row lies under the pointer until a test moves it there.
  QPoint At{-10000, -10000};
  QPoint Pos() const override { return At; }
  void SetPos(QPoint global) override { At = global; }
};

constexpr int kPitch = 17;  // rows of 16 pixels and their gap

class ListBoxExTest : public ::testing::Test {
 protected:
  void SetUp() override { SetCursorMover(&Cursor); }
  // The fake is a member of the fixture and must not stay registered after it is gone.
  void TearDown() override { SetCursorMover(nullptr); }

  // rows rows of 16 pixels, at most visible of them on a page, shown and laid out the way
  // the list drop-down opens it.
  void Open(int rows, int visible = 14, int width = 160) {
    for (int i = 0; i < rows; ++i) {
      TItemEx item;
      item.Height = 16;
      item.Text = QStringLiteral("Row %1").arg(i);
      List.Items().Add(QStringLiteral("Key%1").arg(i), item);
    }
    const int n = std::min(rows, visible);
    List.SetVisibleCount(n);
    // The last row has no gap below it: 14 rows give 14 * 17 - 1 = 237 pixels. With no rows the
    // result would be -1, hence the lower bound of 0.
    List.resize(width, std::max(0, kPitch * n - 1));
    List.show();
    // An empty list has no height and might never be exposed, so waiting for it would fail.
    if (n > 0) {
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    }
    // Comes after rows, visible count and size are set, as the layout and the bar's range depend
    // on all three.
    List.ResetScrollBar();
    List.SetItemIndex(0);
  }

  // Rests the pointer in the middle of the visible row at the given page position.
  void RestPointerOnVisibleRow(int pageRow) { Cursor.At = List.mapToGlobal(QPoint(20, pageRow * kPitch + 8)); }

  // One notch is 120, and a negative delta scrolls down. The event itself is placed on the first
  // visible row whatever the fake cursor says, so tests can tell which of the two positions the
  // list goes by.
  void Wheel(int delta) {
    const QPointF local(20, 8);
    QWheelEvent event(local, List.mapToGlobal(local), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&List, &event);
  }

  FakeCursor Cursor;
  TListBoxEx List;
};

struct KeyCase {
  const char* Name;
  int StartRow;  // selected first with End/Home semantics of SetItemIndex
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  int Selected;
  int FirstVisible;
};

class ListKeys : public ListBoxExTest, public ::testing::WithParamInterface<KeyCase> {};

// The pointer rests on the list throughout: key scrolling must not hand the selection
// to the row that slides under it.
TEST_P(ListKeys, MoveTheSelectionAndScrollItIntoView) {
  const KeyCase& c = GetParam();
  Open(40);
  // This already scrolls: from the top, row 20 comes in as the last of 14 visible rows, so the
  // first one is 7.
  List.SetItemIndex(c.StartRow);
  RestPointerOnVisibleRow(5);
  int keysSeen = 0;
  List.OnKeyDown = [&](TListBoxEx&, QKeyEvent* event) {
    // Counted by key, because QTest sends a press of its own for the Alt modifier.
    if (event->key() == c.Key) ++keysSeen;
  };
  QTest::keyClick(&List, c.Key, c.Modifiers);
  EXPECT_EQ(List.SelectedIndex(), c.Selected);
  EXPECT_EQ(List.TopOffset(), c.FirstVisible * kPitch);
  EXPECT_EQ(List.ScrollBar().value(), c.FirstVisible);
  EXPECT_EQ(keysSeen, 1);  // the drop-down sees every key after the list
  // Bounds are relative to the view, not to the whole list. With row 27 selected and row 14 first,
  // the top is 13 * 17 = 221 and the bottom 237, just the height of the list.
  const QRect bounds = List.Items().Item(c.Selected).Bounds;
  EXPECT_GE(bounds.top(), 0);
  EXPECT_LE(bounds.top() + bounds.height(), List.height());
}

// A page key moves the first row by 14 and selects the row at the edge it moves towards. From row
// 20 the first row is 7, so PageDown makes it 21 and selects 21 + 13 = 34. From row 30 it is 17,
// and 31 is cut to 26, the last first row for 40 rows, which selects 39. PageUp from the end goes
// from 26 to 12 and selects row 12 itself.
INSTANTIATE_TEST_SUITE_P(
    FortyRowsFourteenVisible, ListKeys,
    ::testing::Values(KeyCase{"PageDownFromTop", 0, Qt::Key_PageDown, Qt::NoModifier, 27, 14},
                      KeyCase{"PageDownMidway", 20, Qt::Key_PageDown, Qt::NoModifier, 34, 21},
                      KeyCase{"PageDownNearTheEnd", 30, Qt::Key_PageDown, Qt::NoModifier, 39, 26},
                      KeyCase{"PageUpFromTheEnd", 39, Qt::Key_PageUp, Qt::NoModifier, 12, 12},
                      KeyCase{"PageUpNearTheTop", 20, Qt::Key_PageUp, Qt::NoModifier, 0, 0},
                      KeyCase{"End", 3, Qt::Key_End, Qt::NoModifier, 39, 26},
                      KeyCase{"Home", 39, Qt::Key_Home, Qt::NoModifier, 0, 0},
                      KeyCase{"DownOffThePage", 13, Qt::Key_Down, Qt::NoModifier, 14, 1},
                      KeyCase{"UpOffThePage", 39, Qt::Key_Up, Qt::NoModifier, 38, 26},
                      KeyCase{"UpAtTheTop", 0, Qt::Key_Up, Qt::NoModifier, 0, 0},
                      KeyCase{"DownAtTheEnd", 39, Qt::Key_Down, Qt::NoModifier, 39, 26},
                      KeyCase{"AltDownMovesNothing", 13, Qt::Key_Down, Qt::AltModifier, 13, 0},
                      KeyCase{"AltUpMovesNothing", 13, Qt::Key_Up, Qt::AltModifier, 13, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ListBoxExTest, OneWheelNotchScrollsOneRowAndSelectsWhatMovesUnderTheRestingPointer) {
  Open(40);
  RestPointerOnVisibleRow(3);
  List.SetItemIndex(3);
  Wheel(-120);
  EXPECT_EQ(List.TopOffset(), kPitch);
  // The pointer stays on the fourth visible row, which now shows row 4.
  EXPECT_EQ(List.SelectedIndex(), 4);
  Wheel(120);
  EXPECT_EQ(List.TopOffset(), 0);
  EXPECT_EQ(List.SelectedIndex(), 3);
}

TEST_F(ListBoxExTest, ANotchOverTheScrollBarIsOneRowToo) {
  Open(40);
  QScrollBar& bar = List.ScrollBar();
  const QPointF local(bar.width() / 2, bar.height() / 2);
  QWheelEvent event(local, bar.mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // Sent to the bar and not to the list. A plain QScrollBar would move by the system's number of
  // lines for a notch, commonly three.
  QApplication::sendEvent(&bar, &event);
  EXPECT_EQ(List.TopOffset(), kPitch);
  EXPECT_EQ(bar.value(), 1);
}

TEST_F(ListBoxExTest, WheelWithThePointerElsewhereKeepsTheSelection) {
  Open(40);
  List.SetItemIndex(2);
  Wheel(-120);
  EXPECT_EQ(List.TopOffset(), kPitch);
  // The wheel event lies over a row, but the cursor is far away, and it is the cursor that
  // decides.
  EXPECT_EQ(List.SelectedIndex(), 2);
}

TEST(ListWheel, DeltasAreSummedIntoWholeSteps) {
  struct Case {
    const char* Name;
    std::vector<int> Deltas;
    int FirstVisible;
  };
  // Deltas below 120 are kept until they add up to a notch: three times -40 scrolls one row, -119
  // none. Steps beyond either end are lost and not saved up, so after 100 notches down a single
  // notch back goes straight from 26 to 25.
  const Case cases[] = {
      {"a touchpad's small steps make one notch", {-40, -40, -40}, 1},
      {"a remainder waits", {-119}, 0},
      {"a change of direction drops what was pending", {-60, 60, -60}, 0},
      {"a large delta scrolls as many rows", {-360}, 3},
      {"nothing above the top", {120, -120}, 1},
      {"nor below the last page", {-120 * 100}, 26},
      {"one notch back from the end", {-120 * 100, 120}, 25},
  };
  for (const Case& c : cases) {
    // A new list for each case, so no pending remainder carries over. Only the offset is checked,
    // as no fake cursor is installed here and the selection would depend on the real pointer.
    TListBoxEx list;
    for (int i = 0; i < 40; ++i) list.Items().Add(QString::number(i), TItemEx{0, 16, {}, QStringLiteral("x"), {}, false, false});
    list.SetVisibleCount(14);
    list.resize(160, 14 * kPitch - 1);
    list.ResetScrollBar();
    for (int delta : c.Deltas) {
      QWheelEvent event(QPointF(20, 8), QPointF(20, 8), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                        Qt::NoScrollPhase, false);
      QApplication::sendEvent(&list, &event);
    }
    EXPECT_EQ(list.TopOffset(), c.FirstVisible * kPitch) << c.Name;
  }
}

TEST_F(ListBoxExTest, HoverSelectsTheRowUnderThePointerAndTheGapKeepsIt) {
  Open(40);
  int hintsHidden = 0;
  List.OnHideHint = [&] { ++hintsHidden; };
  QTest::mouseMove(&List, QPoint(20, 6 * kPitch + 8));
  EXPECT_EQ(List.SelectedIndex(), 6);
  EXPECT_EQ(hintsHidden, 1);
  // Row 5 covers y 85 to 100 and row 6 starts at 102, so 101 belongs to neither. Such a move keeps
  // the selection and does not call OnHideHint.
  QTest::mouseMove(&List, QPoint(20, 6 * kPitch - 1));  // the gap between rows 5 and 6
  EXPECT_EQ(List.SelectedIndex(), 6);
  EXPECT_EQ(hintsHidden, 1);
  QTest::mouseMove(&List, QPoint(20, 5 * kPitch));  // the first line of row 5
  EXPECT_EQ(List.SelectedIndex(), 5);
  QTest::mouseMove(&List, QPoint(20, 5 * kPitch + 15));  // its last line
  EXPECT_EQ(List.SelectedIndex(), 5);
  // The last move stayed within row 5 and still counted: the hint is hidden on every move over a
  // row, not just when the selection changes.
  EXPECT_EQ(hintsHidden, 3);
}

TEST_F(ListBoxExTest, DraggingTheThumbScrollsAndFollowsTheRestingPointer) {
  Open(40);
  RestPointerOnVisibleRow(0);
  // Setting the value stands in for a drag of the thumb, and the bar counts in rows, not pixels.
  List.ScrollBar().setValue(10);
  EXPECT_EQ(List.TopOffset(), 10 * kPitch);
  EXPECT_EQ(List.Items().Item(10).Bounds.top(), 0);
  EXPECT_EQ(List.SelectedIndex(), 10);
}

TEST_F(ListBoxExTest, BringingARowIntoViewIsNoPointerMove) {
  Open(40);
  RestPointerOnVisibleRow(2);
  // Row 30 becomes the last visible row, so the first is 17 and the pointer now rests on row 19.
  // The selection must stay on 30 all the same.
  List.SetItemIndex(30);
  EXPECT_EQ(List.SelectedIndex(), 30);
  EXPECT_EQ(List.TopOffset(), (30 - 13) * kPitch);
  // Row 5 lies above the view and so becomes its first row, rather than being brought in at the
  // bottom.
  List.SetItemIndex(5);
  EXPECT_EQ(List.SelectedIndex(), 5);
  EXPECT_EQ(List.TopOffset(), 5 * kPitch);
}

// Rows of their own heights, as the city list has them: a row comes into view at the
// first visible row that stepping one line at a time would reach.
TEST_F(ListBoxExTest, RowsOfMixedHeightsComeIntoViewWhereLineStepsWouldBringThem) {
  const int heights[] = {16, 33, 16, 33, 16, 16};  // tops 0, 17, 51, 68, 102, 119
  for (int i = 0; i < 6; ++i) {
    TItemEx item;
    item.Height = heights[i];
    item.Text = QStringLiteral("Row %1").arg(i);
    List.Items().Add(QStringLiteral("Key%1").arg(i), item);
  }
  // Three rows to a page make row 6 - 3 = 3 the last that can be first, and its top is at 68.
  List.SetVisibleCount(3);
  List.resize(160, 50);
  List.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
  List.ResetScrollBar();
  struct Case {
    int Index;
    int TopOffset;
  } const cases[] = {
      {2, 17},   // its bottom at 67 fits from row 1 on
      {4, 68},   // from row 3, the last first row
      {5, 68},   // no further than the last first row
      {3, 68},   // already in view
      {1, 17},   // above the view: it becomes the first
      {0, 0},
  };
  // The cases form a chain: each starts from the scroll position the one before it left. Row 3 is
  // "already in view" only because row 5 left the offset at 68.
  for (const Case& c : cases) {
    List.SetItemIndex(c.Index);
    EXPECT_EQ(List.TopOffset(), c.TopOffset) << c.Index;
    EXPECT_EQ(List.Items().Item(c.Index).Bounds.top(), List.GetItemTop(c.Index) - c.TopOffset);
  }
}

TEST_F(ListBoxExTest, AListThatFitsHasNoScrollBarAndNeverScrolls) {
  Open(10);
  EXPECT_TRUE(List.ScrollBar().isHidden());
  EXPECT_EQ(List.Items().Item(0).Bounds, QRect(0, 0, 160, 16));
  EXPECT_EQ(List.Items().Item(9).Bounds, QRect(0, 9 * kPitch, 160, 16));
  RestPointerOnVisibleRow(1);
  Wheel(-120);
  QTest::keyClick(&List, Qt::Key_PageDown);
  // The wheel had nothing to scroll, but PageDown still moves the selection to the last row when
  // all rows are in view.
  EXPECT_EQ(List.SelectedIndex(), 9);
  EXPECT_EQ(List.TopOffset(), 0);

  // A list that scrolls leaves room for its bar.
  TListBoxEx tall;
  for (int i = 0; i < 20; ++i) tall.Items().Add(QString::number(i), TItemEx{0, 16, {}, QStringLiteral("x"), {}, false, false});
  tall.SetVisibleCount(5);
  tall.resize(160, 5 * kPitch - 1);
  tall.ResetScrollBar();
  ASSERT_FALSE(tall.ScrollBar().isHidden());
  // 20 rows with 5 visible leave 15 as the highest first row.
  EXPECT_EQ(tall.ScrollBar().maximum(), 15);
  EXPECT_EQ(tall.ScrollBar().pageStep(), 5);
  EXPECT_EQ(tall.Items().Item(0).Bounds.width(), 160 - tall.ScrollBar().width());
  // QRect::right is the last pixel inside, so 159 means flush with the edge of a list 160 wide.
  EXPECT_EQ(tall.ScrollBar().geometry().right(), 159);
}

TEST_F(ListBoxExTest, ARefilledListStartsAtTheTop) {
  Open(40);
  QTest::keyClick(&List, Qt::Key_End);
  ASSERT_GT(List.TopOffset(), 0);
  List.Items().Clear();
  for (int i = 0; i < 3; ++i) List.Items().Add(QString::number(i), TItemEx{0, 16, {}, QStringLiteral("x"), {}, false, false});
  // Must follow the refill: it puts the offset back to the top and hides the bar, since three rows
  // fit on the page.
  List.ResetScrollBar();
  EXPECT_EQ(List.TopOffset(), 0);
  EXPECT_TRUE(List.ScrollBar().isHidden());
  EXPECT_EQ(List.Items().Item(0).Bounds.top(), 0);
}

TEST_F(ListBoxExTest, TheEmptyListSelectsNothing) {
  Open(0);
  EXPECT_EQ(List.height(), 0);
  List.SetItemIndex(0);
  List.SelectNext();
  // None of these may reach for a row, as there is not even a row 0.
  for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home})
    QTest::keyClick(&List, key);
  Wheel(-120);
  List.MarqueeTimer();
  QTest::mouseMove(&List, QPoint(10, 10));
  EXPECT_EQ(List.SelectedIndex(), -1);
  // The two getters differ when nothing is selected: SelectedIndex gives -1, GetItemIndex gives 0.
  EXPECT_EQ(List.GetItemIndex(), 0);
  EXPECT_FALSE(List.Marquee().isActive());
  EXPECT_TRUE(List.ScrollBar().isHidden());
  // The list has no height so far, and a grab of it would have nothing to paint.
  List.resize(100, 20);
  List.grab();  // paints without rows
}

// A character outside the basic plane takes two QChars. Moving only the first of them would tear
// the pair apart and leave two broken halves.
TEST(RotateCodePoints, MovesOneWholeCodePointToTheEnd) {
  const struct {
    QString Text, Rotated;
  } cases[] = {
      {QStringLiteral("abc "), QStringLiteral("bc a")},
      {QString::fromUtf8("\xF0\x9F\x98\x80x "), QString::fromUtf8("x \xF0\x9F\x98\x80")},  // a surrogate pair stays whole
      {QString::fromUtf8("x\xF0\x9F\x98\x80"), QString::fromUtf8("\xF0\x9F\x98\x80x")},
      {QStringLiteral("a"), QStringLiteral("a")},
      {QString(), QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(RotateCodePoints(c.Text), c.Rotated) << c.Text.toStdString();
}

TEST_F(ListBoxExTest, TheMarqueeRunsOnlyForASelectedRowTooWideForItself) {
  Open(3, 14, 120);
  TItemEx& wide = List.Items().Item(1);
  wide.Text = QStringLiteral("A text far too wide for a list of this width");
  // Measures the texts again; the marquee is decided by TextWidth, which would otherwise still
  // belong to the old text.
  List.LayoutItems(false);
  ASSERT_GT(wide.TextWidth, 120 - 18);

  EXPECT_FALSE(List.Marquee().isActive());  // row 0 fits
  EXPECT_EQ(List.Marquee().interval(), 125);
  List.SetItemIndex(1);
  ASSERT_TRUE(List.Marquee().isActive());
  // The added blank keeps the end of the text apart from its beginning once it goes round.
  EXPECT_EQ(wide.ScrollText, wide.Text + QLatin1Char(' '));
  List.MarqueeTimer();
  List.MarqueeTimer();
  // Two ticks have moved "A" and then the blank after it to the end. Only ScrollText turns; Text
  // stays as it was.
  EXPECT_EQ(wide.ScrollText, QStringLiteral("text far too wide for a list of this width A "));
  EXPECT_EQ(wide.Text, QStringLiteral("A text far too wide for a list of this width"));

  List.SetItemIndex(2);
  EXPECT_FALSE(List.Marquee().isActive());
  List.SetItemIndex(1);
  EXPECT_EQ(wide.ScrollText, wide.Text + QLatin1Char(' '));  // starts over unrotated

  // A text exactly 18 pixels narrower than its row still fits.
  TItemEx& edge = List.Items().Item(2);
  edge.Text = QStringLiteral("iiii");
  List.LayoutItems(false);
  // The limit is 18 pixels: a row of TextWidth + 18 holds its text still, and one pixel less sets
  // it running.
  List.resize(edge.TextWidth + 18, List.height());
  List.SetItemIndex(2);
  EXPECT_FALSE(List.Marquee().isActive());
  List.resize(edge.TextWidth + 17, List.height());
  // Row 2 is already selected; selecting it again makes the list judge the text against the new
  // width.
  List.SetItemIndex(2);
  EXPECT_TRUE(List.Marquee().isActive());
}

TEST_F(ListBoxExTest, PaintsRowsThroughTheDrawEventWithLinesInTheGaps) {
  Open(4, 14, 200);
  List.Items().Item(1).Separator = true;
  List.SetItemIndex(2);
  struct Drawn {
    int Index;
    QRect Rect;
    QColor Pen;
  };
  std::vector<Drawn> drawn;
  // The list sets the pen before each call, so a handler can draw its text in the right colour
  // without asking whether the row is selected.
  List.OnDrawItem = [&](TListBoxEx&, QPainter& canvas, int index, const QRect& rect) {
    drawn.push_back({index, rect, canvas.pen().color()});
    canvas.setPen(Qt::green);  // must not leak into the separator or the next row
  };
  const QImage image = List.grab().toImage();
  // An assertion rather than an expectation, as the loop below indexes four entries.
  ASSERT_EQ(drawn.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(drawn[size_t(i)].Index, i);
    EXPECT_EQ(drawn[size_t(i)].Rect, QRect(0, i * kPitch, 200, 16));
    EXPECT_EQ(drawn[size_t(i)].Pen, QColor::fromRgba(i == 2 ? clHighlightText : clWindowText));
  }
  const int gapBelow1 = 1 * kPitch + 16;
  EXPECT_EQ(image.pixelColor(100, gapBelow1), QColor::fromRgba(LighterColor(clBtnShadow, 50)));  // in the middle
  EXPECT_GT(image.pixelColor(1, gapBelow1).red(), 0xF8);                  // faded to the background
  EXPECT_GT(image.pixelColor(198, gapBelow1).red(), 0xF8);
  EXPECT_EQ(image.pixelColor(100, 0 * kPitch + 16), QColor::fromRgba(clWindow));  // no line below row 0
  // The handler draws nothing, so the colours seen here are the background the list itself fills
  // in.
  EXPECT_EQ(image.pixelColor(100, 2 * kPitch + 8), QColor::fromRgba(clHighlight));  // the selected row
  EXPECT_EQ(image.pixelColor(100, 0 * kPitch + 8), QColor::fromRgba(clWindow));
}

TEST_F(ListBoxExTest, ARightClickOnTheScrollBarDoesNothing) {
  Open(40);
  List.ScrollBar().setValue(5);
  bool menu = false;
  QTimer guard;
  // A context menu runs its own event loop and would hold up the test. The timer fires inside that
  // loop as well, notes the popup and closes it.
  QObject::connect(&guard, &QTimer::timeout, [&] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      menu = true;
      popup->close();
    }
  });
  guard.start(0);
  const QPoint onBar(List.ScrollBar().width() / 2, List.ScrollBar().height() / 2);
  QTest::mouseClick(&List.ScrollBar(), Qt::RightButton, Qt::NoModifier, onBar);
  // The click alone brings no context menu event in a test, so one is sent by hand.
  QContextMenuEvent event(QContextMenuEvent::Mouse, onBar, List.ScrollBar().mapToGlobal(onBar));
  QApplication::sendEvent(&List.ScrollBar(), &event);
  // Gives the timer a turn even when no menu has blocked, so a popup that opened without its own
  // loop is noticed too.
  QCoreApplication::processEvents();
  EXPECT_FALSE(menu);
  EXPECT_EQ(List.ScrollBar().value(), 5);
  EXPECT_EQ(List.TopOffset(), 5 * kPitch);
}

TEST_F(ListBoxExTest, PressAndReleaseReachTheDropDown) {
  Open(5);
  std::vector<std::pair<char, Qt::MouseButton>> seen;
  // Both handlers write to one list, which shows the order of the calls as well as their number
  // and button.
  List.OnMouseDown = [&](TListBoxEx&, QMouseEvent* e) { seen.push_back({'d', e->button()}); };
  List.OnMouseUp = [&](TListBoxEx&, QMouseEvent* e) { seen.push_back({'u', e->button()}); };
  QTest::mouseClick(&List, Qt::LeftButton, Qt::NoModifier, QPoint(20, 3 * kPitch + 8));
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair('d', Qt::LeftButton));
  EXPECT_EQ(seen[1], std::make_pair('u', Qt::LeftButton));
}

}  // namespace
