#include <algorithm>
#include <chrono>
#include <numbers>
#include <gtest/gtest.h>

#include "SettersMarksFixture.h"

namespace {

constexpr TDateTime Monday = 30501.0;  // 4 July 1983
constexpr TDateTime OneHour = 1.0 / 24;

class Marks : public ShownChart {
 protected:
  void Number(Extended start, Extended increment) {
    chart.FPriceValue = start;
    chart.FPriceIncrement = increment;
    chart.Rebuild();
  }

  std::vector<int> MarkedCells() const {
    std::vector<int> marked;
    for (size_t i = 0; i < chart.FCells.size(); ++i)
      if (chart.FCells[i].Mark != MarkNone) marked.push_back(int(i));
    return marked;
  }

  std::vector<int> FoundCells() const {
    std::vector<int> found;
    for (size_t i = 0; i < chart.FCells.size(); ++i)
      if (chart.FCells[i].Found) found.push_back(int(i));
    return found;
  }
};

TEST_F(Marks, ClearingMarksAndFoundFlags) {
  EXPECT_FALSE(chart.HasMarks());
  chart.FCells[80].Mark = MarkError;
  chart.FCells[3].Found = true;
  EXPECT_TRUE(chart.HasMarks());
  probe.Reset();
  chart.ClearFound();
  EXPECT_TRUE(FoundCells().empty());
  EXPECT_TRUE(chart.HasMarks());
  EXPECT_TRUE(probe.Requested());
  chart.ClearMarks();
  EXPECT_FALSE(chart.HasMarks());
  EXPECT_TRUE(probe.Requested());
}

TEST_F(Marks, MarksFollowTheirPricesWhenTheStartMoves) {
  chart.FCells[0].Mark = MarkError;     // price 1, leaves the layout
  chart.FCells[4].Mark = MarkHigh;      // price 5
  chart.FCells[6].Mark = MarkLow;       // price 7
  chart.FCells[9].Found = true;
  chart.SetPriceValue(2);
  EXPECT_EQ(MarkedCells(), (std::vector<int>{3, 5}));
  EXPECT_EQ(chart.FCells[3].Mark, MarkHigh);
  EXPECT_EQ(chart.FCells[5].Mark, MarkLow);
  EXPECT_TRUE(FoundCells().empty());
}

// A start retyped on the grid of its increment keeps every mark. Typed decimals give the
// old cells' decimals again; with an increment that is no decimal (a tenth of pi) the
// sums differ from the old ones in their last digits where the fifteenth digit of the
// larger moves a decade: exact comparison would drop those marks.
TEST_F(Marks, RetypingAStartOnTheGridOfItsIncrementKeepsTheMarks) {
  struct TCase {
    Extended Start, Increment, Retyped;
    bool Inexact;
  };
  const Extended tenthOfPi = std::numbers::pi_v<Extended> / 10;
  for (const TCase& c : {TCase{0.3L, 0.05L, 0.35L, false}, TCase{1.5L, -tenthOfPi, 1.5L - tenthOfPi, true}}) {
    SCOPED_TRACE(testing::Message() << "by " << double(c.Increment));
    Number(c.Start, c.Increment);
    chart.ClearMarks();
    std::vector<Extended> oldPrices;
    for (size_t i = 0; i < chart.FCells.size(); ++i) {
      chart.FCells[i].Mark = uint8_t(i % 4);
      oldPrices.push_back(chart.FCells[i].Price);
    }
    chart.SetPriceValue(c.Retyped);
    int inexact = 0;
    for (size_t i = 1; i < chart.FCells.size(); ++i) {
      SCOPED_TRACE(i);
      if (chart.FCells[i - 1].Price != oldPrices[i]) ++inexact;
      EXPECT_EQ(chart.FCells[i - 1].Mark, uint8_t(i % 4));
    }
    EXPECT_EQ(chart.FCells.back().Mark, MarkNone) << "a price new to the layout";
    if (c.Inexact)
      EXPECT_GT(inexact, 0) << "no sum differed: the case shows nothing";
    else
      EXPECT_EQ(inexact, 0) << "the same decimals";
  }
}

TEST_F(Marks, PricesMatchWithinAMillionthOfTheIncrement) {
  struct Case {
    Extended Increment, Shift;
    bool Kept;
  };
  const Case cases[] = {
      {1, 4e-7L, true},   {1, -9e-7L, true},   {1, 2e-6L, false},
      {-1, 4e-7L, true},  {-1, 2e-6L, false},
      {100, 5e-5L, true}, {100, 2e-4L, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "increment " << double(c.Increment) << " shift " << double(c.Shift));
    Number(10, c.Increment);
    chart.ClearMarks();
    chart.FCells[5].Mark = MarkHigh;
    chart.SetPriceValue(10 + c.Shift);
    EXPECT_EQ(chart.FCells[5].Mark, c.Kept ? MarkHigh : MarkNone);
    EXPECT_EQ(chart.HasMarks(), c.Kept);
  }
}

// Every old cell had the same price: the last one's mark wins, an unmarked one too.
TEST_F(Marks, AnIncrementOfZeroGivesTheFirstCellTheLastCellsMark) {
  Number(3, 0);
  chart.FCells[10].Mark = MarkHigh;
  chart.FCells[80].Mark = MarkLow;
  chart.SetPriceIncrement(1);
  EXPECT_EQ(MarkedCells(), (std::vector<int>{0}));
  EXPECT_EQ(chart.FCells[0].Mark, MarkLow);

  Number(3, 0);
  chart.ClearMarks();
  chart.FCells[10].Mark = MarkHigh;
  chart.SetPriceIncrement(1);
  EXPECT_FALSE(chart.HasMarks());
}

// Zero increments are matched exactly: a price a hair away is another price.
TEST_F(Marks, AZeroIncrementMatchesExactly) {
  Number(1, 1);
  chart.FCells[0].Mark = MarkHigh;
  chart.FPriceValue = 1;
  chart.SetPriceIncrement(0);
  EXPECT_EQ(chart.FCells[0].Mark, MarkHigh);
  EXPECT_EQ(chart.FCells[80].Mark, MarkHigh) << "every cell now holds price 1";
  chart.ClearMarks();
  chart.FCells[0].Mark = MarkHigh;
  chart.SetPriceValue(1 + 1e-15L);
  EXPECT_FALSE(chart.HasMarks());
}

TEST_F(Marks, ASizeChangeKeepsMarksByCellNumber) {
  chart.FCells[4].Mark = MarkHigh;
  chart.FCells[70].Mark = MarkLow;
  chart.SetSize(6);
  ASSERT_EQ(chart.FCells.size(), 121u);
  EXPECT_EQ(MarkedCells(), (std::vector<int>{4, 70}));
  EXPECT_EQ(chart.FCells[70].Price, 71.0L);
  chart.SetPriceValue(0);
  EXPECT_EQ(MarkedCells(), (std::vector<int>{5, 71}));
}

class DateMarks : public Marks {
 protected:
  void SetUp() override {
    Marks::SetUp();
    chart.FDataType = asDate;
    chart.FDateValue = Monday;
    chart.FTimeValue = Monday + 9 * OneHour;
    chart.Rebuild();
  }
};

TEST_F(DateMarks, MarksFollowTheirDays) {
  chart.FCells[2].Mark = MarkHigh;
  chart.FCells[5].Mark = MarkLow;
  chart.FCells[0].Mark = MarkError;
  chart.SetDateValue(Monday + 1.3);  // the time of day is cut off
  EXPECT_EQ(chart.FCells[0].Date, Monday + 1);
  EXPECT_EQ(MarkedCells(), (std::vector<int>{1, 4}));
  EXPECT_EQ(chart.FCells[1].Mark, MarkHigh);
  EXPECT_EQ(chart.FCells[4].Mark, MarkLow);
}

TEST_F(DateMarks, ChangingDatesOfAPriceLayoutOnlyClearsTheFoundFlag) {
  chart.FDataType = asPrice;
  chart.FCells[2].Mark = MarkHigh;
  chart.FCells[3].Found = true;
  chart.SetDateValue(Monday + 7);
  EXPECT_EQ(chart.FCells[0].Date, Monday) << "not renumbered";
  EXPECT_EQ(MarkedCells(), (std::vector<int>{2}));
  EXPECT_TRUE(FoundCells().empty());
}

TEST_F(DateMarks, TimeMarksFollowTheirMoments) {
  chart.FDataType = asPriceAndTime;
  chart.Rebuild();
  chart.FCells[3].Mark = MarkHigh;   // 12:00
  chart.FCells[30].Mark = MarkLow;
  chart.SetTimeValue(Monday + 10 * OneHour);
  EXPECT_EQ(MarkedCells(), (std::vector<int>{2, 29}));
  EXPECT_EQ(chart.FCells[2].Mark, MarkHigh);

  // Half an hour off: no cell holds an old moment any more.
  chart.SetTimeValue(Monday + 10.5 * OneHour);
  EXPECT_FALSE(chart.HasMarks());
}

// The largest layout: comparing every old cell with every new one would take tens of
// billions of steps.
TEST_F(Marks, KeepingMarksOnTheLargestLayoutIsFast) {
  chart.FView = asOctagon;
  chart.FSize = 255;
  chart.FDataType = asPriceAndDate;
  chart.FDateValue = Monday;
  chart.FDateIncrement = 0;
  chart.AllocateCells();
  ASSERT_EQ(chart.FCells.size(), 261121u);
  Number(1, 0);
  chart.FCells[1000].Mark = MarkHigh;
  chart.FCells[261120].Mark = MarkLow;

  const auto start = std::chrono::steady_clock::now();
  chart.SetPriceIncrement(1e-9L);  // every old price equal: the last cell's mark wins
  EXPECT_EQ(MarkedCells(), std::vector<int>{0});
  chart.SetPriceIncrement(1);  // the old prices lie a thousand to a millionth
  EXPECT_EQ(MarkedCells(), std::vector<int>{0});
  EXPECT_EQ(chart.FCells[0].Mark, MarkLow);
  chart.FCells[261120].Mark = MarkHigh;
  chart.SetDateIncrement(1);  // every old date equal
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 30.0);
  EXPECT_EQ(MarkedCells(), std::vector<int>{0});
  EXPECT_EQ(chart.FCells[0].Mark, MarkHigh);
}

class Searches : public Marks {
 protected:
  void SetUp() override {
    Marks::SetUp();
    Number(0, 0.1L);
  }
};

TEST_F(Searches, FindPriceMarksTheCellWhoseStepHoldsTheValue) {
  struct Case {
    Extended Value;
    int Cell;  // -1: not found
  };
  const Case cases[] = {
      {1.4L, 14}, {0, 0}, {0.05L, 0}, {1.45L, 14}, {7.9L, 79}, {7.95L, 79},
      {8.0L, -1}, {-0.01L, -1}, {1e300L, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(double(c.Value));
    chart.FCells[40].Found = true;
    EXPECT_EQ(chart.FindPrice(c.Value), c.Cell >= 0);
    EXPECT_EQ(FoundCells(), c.Cell >= 0 ? std::vector<int>{c.Cell} : std::vector<int>{});
  }
}

TEST_F(Searches, NegativeAndZeroIncrements) {
  Number(10, -1);
  EXPECT_TRUE(chart.FindPrice(7.5L));
  EXPECT_EQ(FoundCells(), std::vector<int>{2});  // 8 down to 7
  EXPECT_TRUE(chart.FindPrice(8));
  EXPECT_EQ(FoundCells(), std::vector<int>{2});
  Number(10, 0);
  EXPECT_FALSE(chart.FindPrice(10));
  EXPECT_TRUE(FoundCells().empty());
}

TEST_F(Searches, FindDateAndFindTime) {
  chart.FDataType = asPriceAndDate;
  chart.FDateValue = Monday;
  chart.FShowDateTradingDays = true;
  chart.FTimeValue = Monday + 9 * OneHour;
  chart.Rebuild();
  ASSERT_EQ(chart.FCells[5].Date, Monday + 7);
  // Saturday lies in Friday's step, which runs to Monday.
  EXPECT_TRUE(chart.FindDate(Monday + 5.5));
  EXPECT_EQ(FoundCells(), std::vector<int>{4});
  EXPECT_FALSE(chart.FindDate(Monday - 1));

  EXPECT_TRUE(chart.FindTime(Monday + 11.5 * OneHour));
  EXPECT_EQ(FoundCells(), std::vector<int>{2});
  EXPECT_TRUE(chart.FindTime(Monday + 12 * OneHour));
  EXPECT_EQ(FoundCells(), std::vector<int>{3});
}

// A window much smaller than the chart: 300 by 300 for a Square of 9 of size 10.
class ScrollIntoView : public Marks {
 protected:
  void SetUp() override { Show(300, 300, 10); }

  double CentreX(const TCell& c) const { return c.ZoomedRect.X + c.ZoomedRect.Width / 2.0 - chart.FScrollX; }
  double CentreY(const TCell& c) const { return c.ZoomedRect.Y + c.ZoomedRect.Height / 2.0 - chart.FScrollY; }

  bool WellInside(const TCell& c) const {
    const double m = chart.FCellSize;
    return CentreX(c) > m && CentreX(c) < chart.FLayoutWidth - m && CentreY(c) > m &&
           CentreY(c) < chart.FLayoutHeight - m;
  }

  bool FullyVisible(const TCell& c) const {
    const double x = c.ZoomedRect.X - chart.FScrollX, y = c.ZoomedRect.Y - chart.FScrollY;
    return x >= 0 && y >= 0 && x + c.ZoomedRect.Width <= chart.FLayoutWidth &&
           y + c.ZoomedRect.Height <= chart.FLayoutHeight;
  }
};

TEST_F(ScrollIntoView, ACellWellInsideCausesNoScrolling) {
  ASSERT_TRUE(chart.FindPrice(1));
  EXPECT_EQ(chart.FScrollX, 0);
  EXPECT_EQ(chart.FScrollY, 0);
  EXPECT_TRUE(chart.ScrollIntoView(chart.FCells[0]));
}

TEST_F(ScrollIntoView, AFoundCellIsScrolledFullyIntoView) {
  const int last = int(chart.FCells.size()) - 2;
  ASSERT_FALSE(WellInside(chart.FCells[last]));
  ASSERT_TRUE(chart.FindPrice(chart.FCells[last].Price));
  EXPECT_EQ(FoundCells(), std::vector<int>{last});
  EXPECT_TRUE(WellInside(chart.FCells[last]));
  EXPECT_TRUE(FullyVisible(chart.FCells[last]));
  EXPECT_TRUE(chart.ScrollIntoView(chart.FCells[last])) << "nothing left to scroll";
}

// The side is taken from where the cell is on screen: a cell right of the centre can
// lie off the left edge when the view is scrolled far to the right.
TEST_F(ScrollIntoView, EveryCellComesIntoViewFromEveryCorner) {
  const std::pair<int, int> corners[] = {{32767, 32767}, {-32768, -32768}, {32767, -32768}, {-32768, 32767}};
  for (size_t i = 0; i < chart.FCells.size(); ++i) {
    for (auto [x, y] : corners) {
      SCOPED_TRACE(testing::Message() << "cell " << i << " from " << x << ", " << y);
      chart.SetScrollOffsets(x, y);
      const bool wasInside = WellInside(chart.FCells[i]);
      EXPECT_EQ(chart.ScrollIntoView(chart.FCells[i]), wasInside);
      ASSERT_TRUE(WellInside(chart.FCells[i]));
      ASSERT_TRUE(FullyVisible(chart.FCells[i]));
    }
  }
}

TEST_F(ScrollIntoView, EndsWhereNoScrollCanHelp) {
  // A view narrower than two cells can never hold a cell well inside.
  chart.resize(40, 40);
  QCoreApplication::processEvents();
  for (int cell : {0, 100, 359}) {
    chart.SetScrollOffsets(32767, 32767);
    EXPECT_FALSE(chart.ScrollIntoView(chart.FCells[cell]));
  }
  // Without any scroll range nothing moves.
  Show(2000, 2000, 5);
  chart.FCells[80].ZoomedRect = {5000, 5000, 10, 10};
  EXPECT_FALSE(chart.ScrollIntoView(chart.FCells[80]));
  EXPECT_EQ(chart.FScrollX, 0);
  EXPECT_EQ(chart.FScrollY, 0);
}

}  // namespace
