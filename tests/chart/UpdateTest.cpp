/*
 * Checks how a Gantt chart widget reacts to its update lock, to its timer and to requests for
 * cursors. The tests write the chart's fields directly, then call one step (BeginUpdate, Rebuild,
 * TickActions, TimerTick) and read the fields back. A timer test sets FLastTick to the previous
 * moment and supplies the current one, either as an argument or through a scoped clock, so day and
 * minute changes happen without waiting. The sizes come through Resize, and must be set before
 * scroll ranges or offsets mean anything.
 */
#include <QCoreApplication>
#include <QCursor>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "chart/GannChart.h"
#include "tests/ScopedClock.h"

namespace {

// 14 March 2024 and the day before, as day numbers since 30 December 1899.
constexpr TDateTime Day = 45365;
constexpr TDateTime Yesterday = Day - 1;

// The whole part of a date counts days and the fraction is the share of 86,400 seconds gone since
// midnight, so At(Day, 12, 0) is 45365.5.
constexpr TDateTime At(TDateTime day, int hour, int minute, int second = 0) {
  return day + (hour * 3600 + minute * 60 + second) / 86400.0;
}

// Qt holds back the resize event of a widget that is not shown until it is shown, and these charts
// never are. Sending it by hand makes the chart lay itself out at once. The old size has to be
// read before resize() replaces it.
void Resize(TGannChart& chart, int width, int height) {
  const QSize old = chart.size();
  chart.resize(width, height);
  QResizeEvent event(chart.size(), old);
  QCoreApplication::sendEvent(&chart, &event);
}

TEST(UpdateLock, IsAFlagNotACounter) {
  TGannChart chart;
  chart.BeginUpdate();
  chart.BeginUpdate();
  EXPECT_TRUE(chart.FUpdating);
  // One EndUpdate releases two BeginUpdate calls, so nested callers cannot count on the outer lock
  // lasting.
  chart.EndUpdate();
  EXPECT_FALSE(chart.FUpdating);
}

TEST(UpdateLock, EndUpdateCentresAScrolledChart) {
  TGannChart chart;
  chart.SetZoom(200);
  Resize(chart, 400, 400);
  chart.SetScrollOffsets(60, -50);
  // Proves that the chart really scrolled; with an offset clamped to nought, the checks below
  // would pass without testing anything.
  ASSERT_EQ(chart.FScrollX, 60);
  chart.BeginUpdate();
  EXPECT_EQ(chart.FScrollX, 0);
  EXPECT_EQ(chart.FScrollY, 0);
  chart.EndUpdate();
  EXPECT_EQ(chart.FScrollX, 0);
  EXPECT_EQ(chart.FScrollY, 0);
  EXPECT_EQ(chart.FHorzScrollBar->value(), 0);
  EXPECT_EQ(chart.FVertScrollBar->value(), 0);
}

// Properties take effect under the lock; only the ranges wait for its end.
TEST(UpdateLock, RangesWaitForTheEnd) {
  TGannChart chart;
  // Without these two the unzoomed chart fits into 800 by 800, so the range starts at nought and a
  // later positive one must come from the zoom and the smaller size.
  chart.SetShowProtractor(false);
  chart.SetShowChronometer(false);
  Resize(chart, 800, 800);
  ASSERT_EQ(chart.ScrollRangeX(), 0);
  const int extent = chart.FExtent;
  chart.BeginUpdate();
  chart.SetZoom(250);
  Resize(chart, 700, 700);
  EXPECT_EQ(chart.Zoom(), 250);
  EXPECT_EQ(chart.ScrollRangeX(), 0);
  EXPECT_EQ(chart.FExtent, extent);
  // QRect::bottom() is the last row inside the rectangle, so a height of 700 ends at 699.
  EXPECT_EQ(chart.FHorzScrollBar->geometry().bottom(), 699);  // the bars still follow the edge
  chart.EndUpdate();
  EXPECT_GT(chart.ScrollRangeX(), 0);
  EXPECT_GT(chart.FExtent, extent);
}

TEST(UpdateLock, RebuildNumbersTheCells) {
  TGannChart chart;
  Resize(chart, 600, 600);
  chart.FShowLayout = true;
  chart.FPriceValue = 5;
  // The two fields above were written directly, so the cells are numbered only here, from
  // FPriceValue upwards: 5, then 6.
  chart.Rebuild();
  EXPECT_GT(chart.FCellSize, 0);
  EXPECT_EQ(chart.FCells[0].Price, 5.0L);
  EXPECT_EQ(chart.FCells[1].Price, 6.0L);
  EXPECT_GT(chart.ScrollRangeX(), 0);  // a Square of 9 of size 10 does not fit
}

// ---- Timer ---------------------------------------------------------------------------

struct TickCase {
  const char* Name;
  bool ShowLayout;
  TDataType Data;
  bool Today, Now;
  bool ShowChronometer;
  TChronometerRange Range;
  // Last goes into FLastTick and At is the moment of the new tick; the three flags below are the
  // expected decisions.
  TDateTime Last, At;
  bool Dates, Times, Repaint;
};

// What counts is the calendar day or minute that changed, not the time elapsed: 10:00:59 to
// 10:01:00 renumbers times after one second, while 10:00:58 to 10:00:59 does not. Daily hands
// repaint on a tick within the same minute, annual hands only on a new day.
TEST(ChartTimer, TickDecisions) {
  const TickCase cases[] = {
      {"midnight passed", true, asPriceAndDate, true, false, false, asAnnual,
       At(Yesterday, 23, 59, 30), At(Day, 0, 0, 30), true, false, false},
      {"midnight slept through", true, asDate, true, false, false, asAnnual,
       At(Yesterday, 22, 10), At(Day, 8, 45, 12), true, false, false},
      {"second tick of minute 00:00", true, asDate, true, false, false, asAnnual,
       At(Day, 0, 0, 1), At(Day, 0, 0, 2), false, false, false},
      {"layout hidden", false, asPriceAndDate, true, false, false, asAnnual,
       At(Yesterday, 23, 59), At(Day, 0, 0), false, false, false},
      {"dates not from today", true, asDate, false, false, false, asAnnual,
       At(Yesterday, 23, 59), At(Day, 0, 0), false, false, false},
      {"prices only", true, asPrice, true, true, false, asAnnual,
       At(Yesterday, 23, 59), At(Day, 0, 0), false, false, false},
      {"now, same minute", true, asTime, false, true, false, asAnnual,
       At(Day, 10, 0, 58), At(Day, 10, 0, 59), false, false, false},
      {"now, next minute", true, asPriceAndTime, false, true, false, asAnnual,
       At(Day, 10, 0, 59), At(Day, 10, 1, 0), false, true, false},
      {"now, minute ticks", true, asTime, false, true, false, asAnnual,
       At(Day, 10, 0, 20), At(Day, 10, 1, 20), false, true, false},
      {"times ignore today", true, asTime, true, false, false, asAnnual,
       At(Yesterday, 23, 59), At(Day, 0, 0), false, false, false},
      {"annual hands, new day", false, asPrice, false, false, true, asAnnual,
       At(Yesterday, 23, 59, 59), At(Day, 0, 0, 0), false, false, true},
      {"annual hands, same day", false, asPrice, false, false, true, asAnnual,
       At(Day, 0, 0, 0), At(Day, 0, 0, 1), false, false, false},
      {"daily hands", false, asPrice, false, false, true, asDaily,
       At(Day, 10, 0, 1), At(Day, 10, 0, 2), false, false, true},
      {"daily hands hidden", false, asPrice, false, false, false, asDaily,
       At(Day, 10, 0, 1), At(Day, 10, 1, 2), false, false, false},
      // Before 30 December 1899 the fraction counts forward from the day's midnight:
      // -1.75 is 29 December 18:00, -0.25 is 30 December 06:00.
      {"across 30 December 1899", true, asDate, true, false, true, asAnnual,
       -1.75, -0.25, true, false, true},
      {"within 29 December 1899", true, asDate, true, false, true, asAnnual,
       -1.25, -1.75, false, false, false},
  };
  for (const TickCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh chart for each case keeps fields set by one row from reaching the next.
    TGannChart chart;
    chart.FShowLayout = c.ShowLayout;
    chart.FDataType = c.Data;
    chart.FLayoutToday = c.Today;
    chart.FLayoutNow = c.Now;
    chart.FShowChronometer = c.ShowChronometer;
    chart.FChronometerRange = c.Range;
    chart.FLastTick = c.Last;
    const TGannChart::TTickActions actions = chart.TickActions(c.At);
    EXPECT_EQ(actions.RenumberDates, c.Dates);
    EXPECT_EQ(actions.RenumberTimes, c.Times);
    EXPECT_EQ(actions.Repaint, c.Repaint);
  }
}

// Ticks of the timer every second over a day change: the layout from today is
// renumbered on the first tick of the new day only, and ticks of one minute renumber a
// layout from now once.
TEST(ChartTimer, TicksRenumberOncePerChange) {
  TGannChart chart;
  Resize(chart, 500, 500);
  chart.FShowLayout = true;
  chart.FDataType = asPriceAndDate;
  chart.FLayoutToday = true;
  chart.Rebuild();
  TDateTime clock = At(Yesterday, 23, 59, 58);
  // The lambda captures clock by reference, so advancing the variable is enough to move the time
  // the chart sees.
  TScopedClock hook(TClock([&] { return clock; }));
  chart.FLastTick = clock;
  const TDateTime stale = -7;  // a date no numbering gives
  int renumbered = 0;
  for (int second = 0; second < 5; ++second) {
    // Putting the impossible date back before each tick makes a renumbering visible even if it
    // would give the same date again. The ticks come at 23:59:58, 23:59:59, 00:00:00, 00:00:01 and
    // 00:00:02, and only the third changes the day.
    chart.FCells[0].Date = stale;
    chart.TimerTick();
    if (chart.FCells[0].Date != stale) ++renumbered;
    // The last tick must move on even when nothing is renumbered, since the next tick is compared
    // with it.
    EXPECT_EQ(chart.FLastTick, clock);
    clock = AddSeconds(clock, 1);
  }
  EXPECT_EQ(renumbered, 1);

  chart.FDataType = asTime;
  chart.FLayoutNow = true;
  chart.Rebuild();
  renumbered = 0;
  clock = At(Day, 10, 0, 30);
  chart.FLastTick = clock;
  for (int second = 0; second < 90; ++second) {
    // Here the clock advances before the tick, so 90 passes run from 10:00:31 to exactly 10:02:00
    // and the last one crosses the second minute.
    clock = AddSeconds(clock, 1);
    chart.FCells[0].Time = stale;
    chart.TimerTick();
    if (chart.FCells[0].Time != stale) ++renumbered;
  }
  EXPECT_EQ(renumbered, 2);  // at 10:01:00 and at 10:02:00
}

// The marks follow the dates when a tick moves the layout to the new day.
TEST(ChartTimer, NewDayKeepsDateMarks) {
  // Fixed before Rebuild, so that the numbering and the later tick agree on the day.
  TScopedClock clock(At(Day, 0, 0, 30));
  TGannChart chart;
  Resize(chart, 500, 500);
  chart.FShowLayout = true;
  chart.FDataType = asDate;
  chart.FLayoutToday = true;
  chart.Rebuild();
  // Pretend the cells were numbered a day earlier: every date one day back.
  for (TCell& cell : chart.FCells) cell.Date = AddDays(cell.Date, -1);
  // After the shift, cell 5 holds the date that cell 4 receives when the tick renumbers. The mark
  // belongs to the date, so it has to move down one cell.
  chart.FCells[5].Mark = MarkHigh;
  const TDateTime marked = chart.FCells[5].Date;
  chart.FLastTick = At(Yesterday, 23, 59);
  chart.TimerTick();
  ASSERT_EQ(chart.FCells[4].Date, marked);
  EXPECT_EQ(chart.FCells[4].Mark, MarkHigh);
  EXPECT_EQ(chart.FCells[5].Mark, MarkNone);
}

TEST(ChartTimer, PreciseAndDrivesTheTick) {
  TGannChart chart;
  EXPECT_EQ(chart.FTimer->timerType(), Qt::PreciseTimer);
  EXPECT_EQ(chart.FTimer->interval(), 60000);
  EXPECT_TRUE(chart.FTimer->isActive());
  int ticks = 0;
  // Counts readings of the clock, which shows that the running timer reaches the chart. The
  // counter is declared first because the lambda refers to it until the hook is destroyed.
  TScopedClock clock(TClock([&] {
    ++ticks;
    return At(Day, 10, 0);
  }));
  // A millisecond replaces the minute to keep the test short; qWaitFor runs the event loop that
  // delivers the timeouts, for two seconds at most.
  chart.FTimer->setInterval(1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 2000));
}

TEST(ChartTimer, CurrentTimeIsLocalTime) {
  const QDateTime now = QDateTime::currentDateTime();
  const TDateTime t = Now();
  EXPECT_EQ(int(t), QDate(1899, 12, 30).daysTo(now.date()));
  // The two clocks are read one after the other, hence the tolerance of two seconds.
  EXPECT_NEAR((t - int(t)) * 86400.0, now.time().msecsSinceStartOfDay() / 1000.0, 2.0);
}

// ---- Cursors -------------------------------------------------------------------------

TEST(ChartCursors, LoadedFromTheResources) {
  for (int id : {TGannChart::crHandPoint, TGannChart::crChartDrag, TGannChart::crChartDraw,
                 TGannChart::crChartSize, TGannChart::crChartSizeVertical,
                 TGannChart::crChartSizeHorizontal}) {
    const QCursor cursor = TGannChart::ChartCursor(id);
    EXPECT_EQ(cursor.shape(), Qt::BitmapCursor) << id;
    EXPECT_FALSE(cursor.pixmap().isNull()) << id;
  }
  EXPECT_EQ(TGannChart::ChartCursor(TGannChart::crDefault).shape(), Qt::ArrowCursor);
  // An unknown id falls back to the arrow, just as crDefault gives it.
  EXPECT_EQ(TGannChart::ChartCursor(12345).shape(), Qt::ArrowCursor);
}

}  // namespace
