/*
 * Drives the holiday form through simulated clicks on its calendar and checks the list of days
 * that results. The fixture shows the form with a fake cursor in place; the tests then preset the
 * month and the list, click day rows, month buttons or the today link, and compare Form.Holidays
 * as plain text. The last tests need no form: they sort a mixed list and read day-first dates and
 * times under a month-first format setting.
 */
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "chart/DateUtils.h"
#include "tests/ScopedClock.h"
#include "dialogs/Holidays.h"
#include "dialogs/PickerKit.h"
#include "dialogs/SmallControls.h"
#include "PickerFixture.h"
#include "tests/ScopedFormatSettings.h"

namespace {

// Folds text and flag into one string, so a single comparison checks order, content and flag:
// {"10.04", false} becomes "10.04(w)".
QStringList Texts(const TFlaggedStrings& list) {
  QStringList texts;
  for (const TFlaggedString& entry : list) texts << entry.Text + (entry.Flag ? "" : "(w)");
  return texts;
}

class HolidaysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fake goes in before the form is shown, because showing moves the pointer onto Cancel.
    SetCursorMover(&Cursor);
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  }
  void TearDown() override {
    Form.close();
    SetCursorMover(nullptr);
  }

  void ShowMonth(int month) {
    Form.Month = month;
    Form.FillMonth();
  }
  void ClickDay(int d, Qt::MouseButton button = Qt::LeftButton) {
    // DayRow is dereferenced unchecked, so d must exist in the month on show.
    ClickAt(*Form.Calendar, Form.Calendar->ValueRect(Form.DayRow(d)->Index()).center(), button);
  }
  void Spin(const char* key) { ClickAt(*Form.Calendar, ButtonCentre(*Form.Calendar, key)); }
  bool Marked(int d) { return Form.DayRow(d)->Value().toBool(); }

  FakeCursor Cursor;
  THolidaysForm Form;
};

TEST_F(HolidaysTest, MarkedDaysAreListedInCalendarOrder) {
  ShowMonth(1);
  // Day 5 is clicked before day 1, so the expected order cannot come from the order of clicks.
  ClickDay(5);
  ClickDay(1);
  Spin("PreviousMonth");  // January steps back to December
  EXPECT_EQ(Form.Month, 12);
  ClickDay(31);
  EXPECT_EQ(Texts(Form.Holidays), QStringList({"01.01", "05.01", "31.12"}));
  Spin("NextMonth");  // December steps on to January
  EXPECT_EQ(Form.Month, 1);
  EXPECT_TRUE(Marked(1));
  EXPECT_TRUE(Marked(5));
  EXPECT_FALSE(Marked(2));
}

TEST_F(HolidaysTest, FebruaryHasTwentyNineDaysAndTheTwentyNinthSortsInItsPlace) {
  Form.Holidays = {{"28.02", true}, {"01.03", true}};
  ShowMonth(2);
  EXPECT_NE(Form.DayRow(29), nullptr);
  EXPECT_EQ(Form.DayRow(30), nullptr);
  EXPECT_TRUE(Marked(28));
  ClickDay(29);
  // Sorted as plain text, 01.03 would come first; the month has to count before the day.
  EXPECT_EQ(Texts(Form.Holidays), QStringList({"28.02", "29.02", "01.03"}));
}

TEST_F(HolidaysTest, ARightClickUnmarksAndRemovesOnlyAListedDay) {
  Form.Holidays = {{"03.04", true}, {"10.04", false}};
  ShowMonth(4);
  ClickDay(4, Qt::RightButton);
  EXPECT_EQ(Texts(Form.Holidays), QStringList({"03.04", "10.04(w)"}));
  // A listed working day shows marked; a left click leaves it a working day.
  EXPECT_TRUE(Marked(10));
  ClickDay(10);
  EXPECT_EQ(Texts(Form.Holidays), QStringList({"03.04", "10.04(w)"}));
  ClickDay(3, Qt::RightButton);
  EXPECT_FALSE(Marked(3));
  EXPECT_EQ(Texts(Form.Holidays), QStringList({"10.04(w)"}));
}

TEST_F(HolidaysTest, TheTodayLinkShowsAndMarksTodayOnce) {
  TScopedClock clock(45356.5);  // 5 March 2024, 12:00
  int y = 0, month = 0, day = 0;
  DecodeDate(NowToMinute(), y, month, day);
  // Starts on a month other than today's, here June for a clock in March, so the link has to
  // change the month.
  ShowMonth(month == 6 ? 7 : 6);
  QTest::mouseClick(Form.lblTodayValue, Qt::LeftButton, {}, QPoint(2, 5));
  // The second click must not list the day again.
  QTest::mouseClick(Form.lblTodayValue, Qt::LeftButton, {}, QPoint(2, 5));
  EXPECT_EQ(Form.Month, month);
  EXPECT_TRUE(Marked(day));
  EXPECT_EQ(Texts(Form.Holidays), QStringList({DayMonthText(day, month)}));
}

TEST_F(HolidaysTest, ShowingStartsOnTheCurrentMonthWithTheListHandedIn) {
  TScopedClock clock(45631.5);  // 5 December 2024, 12:00
  Form.close();
  Form.Holidays = {{"25.12", true}};
  Form.Month = 12;
  Form.show();
  int y = 0, month = 0, day = 0;
  DecodeDate(NowToMinute(), y, month, day);
  EXPECT_EQ(Form.Month, month);
  EXPECT_EQ(Form.Calendar->Items("Month")->Caption(), FormatSettings.LongMonthNames[month - 1]);
  EXPECT_EQ(Form.DayRow(25)->Value().toBool(), month == 12);
  // Focus can only be asked for when the window system has made the form active.
  EXPECT_TRUE(Form.btnCancel->hasFocus() || !Form.isActiveWindow());
  const QPoint centre((Form.btnCancel->width() - 1) / 2, (Form.btnCancel->height() - 1) / 2);
  EXPECT_EQ(Cursor.At, Form.btnCancel->mapToGlobal(centre));
}

TEST_F(HolidaysTest, CancelAndOkCloseWithTheirResults) {
  Form.close();
  // Queued before exec, which blocks; the click then runs inside the dialog's own event loop.
  QTimer::singleShot(0, &Form, [&] { Form.btnCancel->click(); });
  EXPECT_EQ(Form.exec(), QDialog::Rejected);
  QTimer::singleShot(0, &Form, [&] { Form.btnOK->click(); });
  EXPECT_EQ(Form.exec(), QDialog::Accepted);
}

TEST(HolidayOrder, SortsByMonthAndDayWithUnreadableTextsLast) {
  TFlaggedStrings list = {{"31.12", true}, {"xx", true}, {"01.02", true},
                          {"15.01", true}, {"30.02", true}, {"02.01", true}};
  SortHolidays(list);
  // "30.02" is in no month and counts as unreadable like "xx"; the two keep their order from the
  // input.
  EXPECT_EQ(Texts(list), QStringList({"02.01", "15.01", "01.02", "31.12", "xx", "30.02"}));
}

}  // namespace

namespace {

struct ReadCase {
  const char* Text;
  bool Ok;
  int Year, Month, Day;
};

TEST(DayFirstTexts, ReadTheSameWhateverTheLocale) {
  const TScopedFormatSettings restore;
  FormatSettings.ShortDateFormat = QStringLiteral("mm/dd/yyyy");
  // 29.02.2023 fails as 2023 is no leap year, and "1.2.2024" as its day and month lack two digits.
  // A time after the date does not disturb the date.
  const ReadCase cases[] = {
      {"07.03.2024", true, 2024, 3, 7},
      {"31.12.1904 14:30", true, 1904, 12, 31},
      {"29.02.2023", false, 0, 0, 0},
      {"1.2.2024", false, 0, 0, 0},
      {"", false, 0, 0, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.Text);
    TDateTime v = 0;
    ASSERT_EQ(ReadDayMonthYear(c.Text, v), c.Ok);
    if (!c.Ok) continue;
    int y = 0, m = 0, d = 0;
    DecodeDate(v, y, m, d);
    EXPECT_EQ(std::vector<int>({y, m, d}), std::vector<int>({c.Year, c.Month, c.Day}));
  }
  TDateTime t = 0;
  ASSERT_TRUE(ReadTimeOfDay("31.12.1904 14:30", t));
  EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn"), t), "14:30");
  // A text without a time part is refused, not read as midnight.
  EXPECT_FALSE(ReadTimeOfDay("31.12.1904", t));
}

}  // namespace
