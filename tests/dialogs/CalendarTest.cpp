/*
 * Drives the calendar popup with simulated mouse and key events and checks what it leaves behind
 * in a fake host. A test normally calls Open, which fills a row, attaches the form to it, shows it
 * and clears the call counts; then it clicks, hovers or types. Results are read from the row's
 * text, the dates held by the chart, and Host.Work(), which gives the recalculations asked for.
 * Days are found on the page by date, so a click depends on the month then shown. The month layout
 * test skips Open and fills the page directly.
 */
#include <QTest>
#include <cmath>

#include "chart/DateUtils.h"
#include "tests/ScopedClock.h"
#include "chart/Format.h"
#include "dialogs/Calendar.h"
#include "dialogs/SmallControls.h"
#include "PickerFixture.h"
#include "tests/ScopedFormatSettings.h"

namespace {

// A date that cannot be encoded fails the test but does not stop it, and gives 0.
TDateTime Day(int y, int m, int d) {
  TDateTime v = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, v)) << y << "-" << m << "-" << d;
  return v;
}

// In this format "nn" stands for minutes, since "mm" is already the month.
QString Text(TDateTime v) { return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), v); }

class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The form moves the pointer to the selected cell as it opens. The fake records the position
    // instead, for the tests to read.
    SetCursorMover(&Cursor);
    Host.Window.show();
  }
  void TearDown() override {
    Form.close();
    // The mover is a global pointer to a member of this fixture, so it must be cleared before
    // Cursor is destroyed.
    SetCursorMover(nullptr);
  }

  // Opens on the row key holding value, its date the initial date, the way the opener does.
  void Open(const QString& key, const QString& value, TDateTime initial) {
    TPropItem* row = Host.Row(key);
    row->SetValue(value);
    Form.InitialDate = initial;
    Form.SetItem(row);
    Form.Popup({50, 50});
    // A fatal assertion in a helper leaves only the helper: the calling test carries on after a
    // failure here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    // Drops what filling the row and opening the form counted, so that the counts tell only of the
    // test's own actions.
    Host.Calls.clear();
  }

  TPropItem* Cell(int n) { return Form.Calendar->Items(QStringLiteral("Date%1").arg(n)); }
  // Returns the cell, 1 to 42, that shows the date, greyed neighbours included, or 0 if the page
  // does not have it. ClickDay does not check for 0, so its date must be on the page.
  int CellOf(TDateTime date) {
    for (int n = 1; n <= 42; ++n)
      if (SameDay(Form.CellDate(n), date)) return n;
    return 0;
  }
  QPoint CellCentre(int n) { return Form.Calendar->ValueRect(Cell(n)->Index()).center(); }
  void ClickDay(TDateTime date) { ClickAt(*Form.Calendar, CellCentre(CellOf(date))); }
  void ClickSpin(const char* key) { ClickAt(*Form.Calendar, ButtonCentre(*Form.Calendar, key)); }
  TDateTime SelectedDate() {
    // CellNumber gives 0 when the selection is not a day. The date returned then lies far before
    // year 1, so it equals no day a test expects.
    const int n = TCalendarForm::CellNumber(Form.Calendar->Selected());
    return n ? Form.CellDate(n) : -1e9;
  }

  FakeCursor Cursor;
  FakeHost Host;
  // Declared last because it is built on Host; it is therefore also destroyed first, while Host
  // still exists.
  TCalendarForm Form{Host};
};

// One cell of a month's page. Cells count from 1 along the lines, Caption is the full date, Value
// the day number, and Enabled is false for days of the neighbouring months.
struct CellCase {
  int Year, Month;
  int Cell;
  const char* Caption;
  int Value;
  bool Enabled;
};

// The cell of the 1st follows from its weekday. March 2024 begins on a Friday, the fifth column,
// so the 1st is cell 5, cell 1 is four days earlier (26 February) and the 31st is cell 5 + 30 =
// 35.
TEST_F(CalendarTest, FillMonthLaysOutSixMondayFirstWeeks) {
  const CellCase cases[] = {
      // February 2021 starts on a Monday and fills four lines exactly.
      {2021, 2, 1, "01.02.2021", 1, true},
      {2021, 2, 28, "28.02.2021", 28, true},
      {2021, 2, 29, "01.03.2021", 1, false},
      {2021, 2, 42, "14.03.2021", 14, false},
      // March 2024 starts on a Friday.
      {2024, 3, 1, "26.02.2024", 26, false},
      {2024, 3, 4, "29.02.2024", 29, false},
      {2024, 3, 5, "01.03.2024", 1, true},
      {2024, 3, 35, "31.03.2024", 31, true},
      {2024, 3, 36, "01.04.2024", 1, false},
      // January 2024 starts on a Monday: no day of December.
      {2024, 1, 1, "01.01.2024", 1, true},
      // The last month the program holds: a Wednesday first, January 10000 greyed after it.
      {9999, 12, 2, "30.11.9999", 30, false},
      {9999, 12, 3, "01.12.9999", 1, true},
      {9999, 12, 33, "31.12.9999", 31, true},
      {9999, 12, 34, "01.01.10000", 1, false},
  };
  for (const CellCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Year << "-" << c.Month << " cell " << c.Cell);
    // Any day of the month would do; the 15th exists in each. One form serves all the cases, so
    // FillMonth must also reset what the last page left: cell 1 is enabled for February 2021,
    // greyed for March 2024 and enabled again for January 2024.
    Form.ShownDate = Day(c.Year, c.Month, 15);
    Form.FillMonth();
    EXPECT_EQ(Cell(c.Cell)->Caption(), c.Caption);
    EXPECT_EQ(Cell(c.Cell)->Value().toInt(), c.Value);
    EXPECT_EQ(Cell(c.Cell)->Enabled(), c.Enabled);
  }
  EXPECT_EQ(Form.Calendar->Items("Caption")->ValueText(), "December 9999");
}

TEST_F(CalendarTest, ShowingSelectsTheInitialDayNamesWeekdaysAndPointsAtTheCell) {
  Open("DateValue", "05.03.2024", Day(2024, 3, 5));
  EXPECT_TRUE(SameDay(SelectedDate(), Day(2024, 3, 5)));
  EXPECT_EQ(Form.Calendar->Items("Caption")->ValueText(), "March 2024");
  // The names start with Sunday at index 0 while the page starts with Monday, so column 1 takes
  // index 1 and column 7 wraps round to index 0.
  EXPECT_EQ(Form.Calendar->Items("Day1")->ValueText(), ChartFormatSettings.ShortDayNames[1]);
  EXPECT_EQ(Form.Calendar->Items("Day7")->ValueText(), ChartFormatSettings.ShortDayNames[0]);
  // The pointer belongs at the middle of the cell, rounded down: one 20 pixels wide starting at 40
  // gives 40 + 19 / 2 = 49. The rectangle is in viewport coordinates and the cursor in screen
  // ones, hence the mapping.
  const QRect r = Form.Calendar->ItemRect(Cell(CellOf(Day(2024, 3, 5)))->Index());
  EXPECT_EQ(Cursor.At, Form.Calendar->viewport()->mapToGlobal(
                           QPoint(r.left() + (r.width() - 1) / 2, r.top() + (r.height() - 1) / 2)));
  EXPECT_TRUE(Form.lblTodayValue->Caption().startsWith("Today: "));
}

struct SpinCase {
  TDateTime From;
  const char* Spin;
  TDateTime To;  // the same as From when the step goes beyond the limits
};

// A day missing from the target month becomes its last day: 31 January 2024 goes to 29 February,
// and 29 February 2024 to 28 February 2025. A step past the limits is dropped whole, not cut
// short: a year back from 10 November of year 1 stays there and does not slide to January.
TEST_F(CalendarTest, SpinsClampTheDayAndStopAtYearOneAndYear9999) {
  const SpinCase cases[] = {
      {Day(2024, 1, 31), "NextMonth", Day(2024, 2, 29)},
      {Day(2024, 2, 29), "NextYear", Day(2025, 2, 28)},
      {Day(2024, 3, 31), "PreviousMonth", Day(2024, 2, 29)},
      {Day(2024, 2, 29), "PreviousYear", Day(2023, 2, 28)},
      {Day(1, 1, 10), "PreviousMonth", Day(1, 1, 10)},
      {Day(1, 11, 10), "PreviousYear", Day(1, 11, 10)},
      {Day(2, 1, 10), "PreviousYear", Day(1, 1, 10)},
      {Day(9999, 12, 10), "NextMonth", Day(9999, 12, 10)},
      {Day(9999, 2, 10), "NextYear", Day(9999, 2, 10)},
      {Day(9998, 12, 31), "NextYear", Day(9999, 12, 31)},
  };
  for (const SpinCase& c : cases) {
    SCOPED_TRACE(testing::Message() << Text(c.From).toStdString() << " " << c.Spin);
    Open("DateValue", FormatDateTime(QStringLiteral("dd.mm.yyyy"), c.From), c.From);
    ClickSpin(c.Spin);
    EXPECT_TRUE(SameDay(SelectedDate(), c.To)) << Text(SelectedDate()).toStdString();
    EXPECT_TRUE(SameDay(Form.ShownDate, c.To));
    EXPECT_TRUE(Form.isVisible());
    // A spin only turns the page: the form stays open and nothing is recalculated until a day is
    // chosen.
    EXPECT_EQ(Host.Work(), (std::map<std::string, int>{}));
    Form.close();
  }
}

// Work holds the expected host calls by name with their counts; an empty map means that the new
// date must trigger none.
struct ApplyCase {
  const char* Key;
  const char* Before;
  const char* After;
  std::map<std::string, int> Work;
};

TEST_F(CalendarTest, ApplyDateWritesTheRowAndDispatchesByKey) {
  // Without a ticker the cosmogram row must ask only for the planets; the end of the test sets one
  // to see the download added.
  Host.ChartControl.ActiveCosmogram()->Ticker = "None";
  Host.Row("FindTime");
  Host.Row("FindDate");
  const ApplyCase cases[] = {
      {"TimeValue", "05.03.2024 14:30", "07.03.2024 14:30", {}},
      {"DateValue", "05.03.2024", "07.03.2024", {{"CalculateCellsMoonPhases", 1}}},
      {"MoonPhasesDate", "05.03.2024", "07.03.2024", {{"CalculateMoonPhases", 1}}},
      {"TetragramDate", "05.03.2024", "07.03.2024", {{"CalculateTetragram", 1}}},
      {"PentagramDate", "05.03.2024", "07.03.2024", {{"CalculatePentagram", 1}}},
      {"HexagramDate", "05.03.2024", "07.03.2024", {{"CalculateHexagram", 1}}},
      {"CosmogramDateValue", "05.03.2024", "07.03.2024", {{"CalculatePlanets", 1}}},
      {"VortexDate", "05.03.2024", "07.03.2024", {}},
      {"VortexTime", "05.03.2024 09:15", "07.03.2024 09:15", {}},
      {"FindDate", "05.03.2024", "07.03.2024", {}},
  };
  for (const ApplyCase& c : cases) {
    SCOPED_TRACE(c.Key);
    Open(c.Key, c.Before, Day(2024, 3, 5));
    ClickDay(Day(2024, 3, 7));
    EXPECT_FALSE(Form.isVisible());
    // The time of day survives the change of date. The initial date passed to Open is midnight, so
    // the 14:30 and 09:15 cannot have come from it.
    EXPECT_EQ(Host.Row(c.Key)->ValueText(), c.After);
    EXPECT_EQ(Host.Work(), c.Work);
    // Counted apart from the work: Work() leaves this notification out, or the comparison above
    // would fail.
    EXPECT_EQ(Host.Calls["PopupClosed"], 1);
  }
  TGannChart& chart = Host.ChartControl;
  EXPECT_EQ(Text(chart.TimeValue()), "07.03.2024 14:30");
  // No case opens this row: applying TimeValue has to update it as well.
  EXPECT_EQ(Host.Row("FindTime")->ValueText(), "07.03.2024 14:30");
  EXPECT_TRUE(SameDay(chart.DateValue(), Day(2024, 3, 7)));
  EXPECT_TRUE(SameDay(chart.FMoonPhasesDate, Day(2024, 3, 7)));
  EXPECT_TRUE(SameDay(chart.FHexagram.Date, Day(2024, 3, 7)));
  EXPECT_TRUE(SameDay(chart.ActiveCosmogram()->Date, Day(2024, 3, 7)));
  EXPECT_EQ(Text(chart.VortexTime()), "07.03.2024 09:15");
  EXPECT_TRUE(SameDay(chart.VortexDate(), Day(2024, 3, 7)));

  // A snapshot that follows a ticker fetches its quote for the new date.
  chart.ActiveCosmogram()->Ticker = "AAPL";
  Open("CosmogramDateValue", "05.03.2024", Day(2024, 3, 5));
  ClickDay(Day(2024, 3, 8));
  EXPECT_EQ(Host.Work(), (std::map<std::string, int>{{"CalculatePlanets", 1},
                                                     {"StartQuotesDownload", 1}}));
}

TEST_F(CalendarTest, TheInitialDayChangesNothingAlsoThroughTheTodayLink) {
  // Fixes the present at 10:30 on 19 July 2024 (10.5 / 24 of a day), so the result does not depend
  // on when the test runs.
  TScopedClock clock(Day(2024, 7, 19) + 10.5 / 24);
  Open("DateValue", "05.03.2024", Day(2024, 3, 5));
  ClickDay(Day(2024, 3, 5));
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Host.Row("DateValue")->ValueText(), "05.03.2024");
  EXPECT_EQ(Host.Work(), (std::map<std::string, int>{}));

  // Dates are counted in days with the time as the fraction, so truncating leaves midnight of
  // today.
  const TDateTime today = std::trunc(NowToMinute());
  const QString todayText = FormatDateTime(QStringLiteral("dd.mm.yyyy"), today);
  Open("DateValue", todayText, today);
  QTest::mouseClick(Form.lblTodayValue, Qt::LeftButton, {}, QPoint(2, 5));
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Host.Row("DateValue")->ValueText(), todayText);
  EXPECT_EQ(Host.Work(), (std::map<std::string, int>{}));

  // From another day the link applies today.
  Open("DateValue", "05.03.2024", Day(2024, 3, 5));
  QTest::mouseClick(Form.lblTodayValue, Qt::LeftButton, {}, QPoint(2, 5));
  EXPECT_EQ(Host.Row("DateValue")->ValueText(), todayText);
  EXPECT_EQ(Host.Work(), (std::map<std::string, int>{{"CalculateCellsMoonPhases", 1}}));
}

TEST_F(CalendarTest, OnlyAPressAndReleaseInsideOnADayCommitsAndOnlyOnce) {
  Open("DateValue", "05.03.2024", Day(2024, 3, 5));
  // The release of the click that opened the calendar.
  QTest::mouseRelease(Form.Calendar->viewport(), Qt::LeftButton, {}, CellCentre(CellOf(Day(2024, 3, 9))));
  // A release without a press inside must be ignored, even over a valid day, or the calendar would
  // close as soon as it opened.
  EXPECT_TRUE(Form.isVisible());
  // A spin pressed and released over a day chooses nothing.
  QTest::mousePress(Form.Calendar->viewport(), Qt::LeftButton, {},
                    ButtonCentre(*Form.Calendar, "NextMonth"));
  // Cell 12 is 8 March, as the 1st is in cell 5. It is an enabled day, so being greyed cannot be
  // why nothing is chosen.
  MoveTo(*Form.Calendar, CellCentre(12), Qt::LeftButton);
  QTest::mouseRelease(Form.Calendar->viewport(), Qt::LeftButton, {}, CellCentre(12));
  EXPECT_TRUE(Form.isVisible());
  EXPECT_EQ(Host.Row("DateValue")->ValueText(), "05.03.2024");
  EXPECT_EQ(Host.Work(), (std::map<std::string, int>{}));
  // A day clicked commits once, though both the value click and the release see it.
  ClickDay(Day(2024, 3, 20));
  // The click also depends on the cancelled spin not having turned the page: April 2024 starts on
  // a Monday, so its page shows no day of March and the 20th would not have been found.
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Host.Row("DateValue")->ValueText(), "20.03.2024");
  EXPECT_EQ(Host.Work(), (std::map<std::string, int>{{"CalculateCellsMoonPhases", 1}}));
}

TEST_F(CalendarTest, HoverSelectsDaysOfTheMonthOnlyAndKeysCommitOrClose) {
  Open("DateValue", "05.03.2024", Day(2024, 3, 5));
  MoveTo(*Form.Calendar, CellCentre(CellOf(Day(2024, 3, 12))));
  EXPECT_TRUE(SameDay(SelectedDate(), Day(2024, 3, 12)));
  MoveTo(*Form.Calendar, CellCentre(CellOf(Day(2024, 2, 27))));
  // 27 February is on the page in cell 2, but greyed, so the selection stays on the last valid
  // day.
  EXPECT_TRUE(SameDay(SelectedDate(), Day(2024, 3, 12)));
  QTest::keyClick(Form.Calendar, Qt::Key_Escape);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Host.Row("DateValue")->ValueText(), "05.03.2024");

  Open("DateValue", "05.03.2024", Day(2024, 3, 5));
  MoveTo(*Form.Calendar, CellCentre(CellOf(Day(2024, 3, 12))));
  // Alt+Down commits the selected day, here one that was only hovered over and never clicked.
  QTest::keyClick(Form.Calendar, Qt::Key_Down, Qt::AltModifier);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Host.Row("DateValue")->ValueText(), "12.03.2024");
}

// Settings that read dates month first change none of the calendar's own texts.
TEST_F(CalendarTest, AMonthFirstLocaleGivesTheSameCellsAndValues) {
  // The format settings are global, so they are put back when the test ends, even after a failed
  // assertion.
  const TScopedFormatSettings restore;
  FormatSettings.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
  FormatSettings.DateSeparator = u'/';
  Open("TimeValue", "31.12.2024 14:30", Day(2024, 12, 31));
  EXPECT_TRUE(SameDay(SelectedDate(), Day(2024, 12, 31)));
  ClickSpin("NextMonth");
  EXPECT_TRUE(SameDay(SelectedDate(), Day(2025, 1, 31)));
  // January 2025 begins on a Wednesday, which puts the 1st in the third cell.
  EXPECT_EQ(Cell(3)->Caption(), "01.01.2025");
  ClickDay(Day(2025, 1, 7));
  // A day and month that could be swapped: read month first, this text would mean 1 July, so a
  // mix-up would show. The time has survived both the spin and the click.
  EXPECT_EQ(Host.Row("TimeValue")->ValueText(), "07.01.2025 14:30");
  EXPECT_EQ(Text(Host.ChartControl.TimeValue()), "07.01.2025 14:30");
}

}  // namespace
