/*
 * Drives the sidebar's buttons and keys on a real main form and checks what the chart stores, what
 * the rows show and which row ends up selected. A test first sets chart fields and row values,
 * then either calls the click handler directly or sends a key press through the grid. Drop-downs
 * and the holiday editor are replaced by services that write their requests to a log owned by the
 * fixture, and the beeper by one that remembers being used. Confirmed deletions finish after the
 * handler returns, so such tests process events before they check. TransitActive is shared outside
 * the form and is reset around each test.
 */
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Main.h"
#include "app/sidebar/SidebarButtons.h"
#include "app/sidebar/SidebarCatalogue.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "dialogs/InputForm.h"
#include "dialogs/MessageForm.h"
#include "platform/PropEdit.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/app/QuietServices.h"
#include "i18n/SidebarRowKeys.h"
#include "tests/ScopedClock.h"

namespace {

// The encoder's result isn't looked at, so callers must pass days that exist; 29 February is used
// here with 2024, a leap year.
TDateTime Date(int y, int m, int d) {
  TDateTime v = 0;
  TryEncodeDate(y, m, d, v);
  return v;
}

TDateTime At(int y, int m, int d, int h, int n) {
  TDateTime t = 0;
  TryEncodeTime(h, n, 0, 0, t);
  return ComposeDateTime(Date(y, m, d), t);
}

// Comparing dates as text drops the time of day and makes a failed check readable, where a raw
// value would print as a bare number.
QString DateText(TDateTime v) { return FormatDateTime(QStringLiteral("dd.mm.yyyy"), v); }

// What the buttons handed to the drop-downs and the holiday editor.
struct TDropDownLog {
  // Entries are a verb, a space and a row name, in call order, so comparing the whole vector also
  // proves that nothing else was opened. The holiday editor logs its row key alone.
  std::vector<std::string> Calls;
  TDateTime CalendarDate = 0;
  TColor PaletteColor = 0;
  TPlanetsOptionsRequest Options;
  THolidaysEditorTexts HolidayTexts;
  // The list as the editor received it, copied before an accepted answer overwrites it.
  TFlaggedStrings EditorShown;
  // What the editor returns: true hands out EditorResult, even an empty one, and false leaves the
  // caller's list as it was.
  bool EditorAnswer = false;
  TFlaggedStrings EditorResult;
};

// Turns requests to open something into log entries, so no popup appears and no test waits for
// one. What isn't overridden keeps the behaviour of TQuietServices.
class TButtonServices : public TQuietServices {
 public:
  // Keeps a reference, so the log has to outlive the form that owns these services.
  explicit TButtonServices(TDropDownLog& log) : L(log) {}
  void OpenList(TMainForm&, TPropItem* target) override { L.Calls.push_back("List " + target->Name().toStdString()); }
  void OpenEventList(TMainForm&, TPropItem* button) override {
    L.Calls.push_back("Event " + button->Name().toStdString());
  }
  void OpenCalendar(TMainForm&, TPropItem* target, TDateTime date) override {
    L.Calls.push_back("Calendar " + target->Name().toStdString());
    L.CalendarDate = date;
  }
  void OpenPlanetsOptions(TMainForm&, TPropItem* target, const TPlanetsOptionsRequest& request) override {
    L.Calls.push_back("Options " + target->Name().toStdString());
    L.Options = request;
  }
  void OpenPalette(TMainForm&, TPropItem* target, TColor color) override {
    L.Calls.push_back("Palette " + target->Name().toStdString());
    L.PaletteColor = color;
  }
  bool EditHolidays(TMainForm&, const THolidaysEditorTexts& texts, TFlaggedStrings& holidays) override {
    L.Calls.push_back(rkHolidays);
    L.HolidayTexts = texts;
    // Must come before the assignment below, or the log would hold the editor's result in place of
    // the list the button passed in.
    L.EditorShown = holidays;
    if (L.EditorAnswer) holidays = L.EditorResult;
    return L.EditorAnswer;
  }

 private:
  TDropDownLog& L;
};

class SidebarButtonsTest : public ::testing::Test {
 protected:
  // Log can be handed over here because it is declared ahead of Form and is therefore already
  // constructed.
  SidebarButtonsTest() : Form(std::make_unique<TButtonServices>(Log)) {
    auto beeper = std::make_unique<TTestBeeper>();
    // Taken before the move, after which the local pointer is null. The form owns the beeper from
    // then on and the fixture just looks at it.
    Beeper = beeper.get();
    Form.FBeeper = std::move(beeper);
    Chart = Form.GannChart;
    Sidebar = Form.FSidebar;
    // The flag lives outside the form, so a test that ended with Transit active would otherwise
    // change which snapshot the next one steps.
    TransitActive = false;
  }
  ~SidebarButtonsTest() override { TransitActive = false; }

  // Gives null for a key that has no row, which the deletion tests rely on. Shown dereferences the
  // result and so needs an existing row.
  TPropItem* Row(const char* key) const { return Sidebar->Items(QString::fromLatin1(key)); }
  QString Shown(const char* key) const { return Row(key)->ValueText(); }
  // With nothing selected the text is empty, so a comparison fails with a message and doesn't
  // dereference null.
  QString SelectedKey() const { return Sidebar->Selected() ? Sidebar->Selected()->Name() : QString(); }
  // Calls the handler without going through the mouse, so the button needs no window, rectangle or
  // visibility. The beep flag is cleared first and thus tells about this click alone. A missing
  // key ends this helper but not the calling test.
  void Click(const char* key) {
    Beeper->Beeped = false;
    ASSERT_NE(Row(key), nullptr) << key;
    Form.SidebarButtonClick(Sidebar, Row(key));
  }
  // The grid's own key handling, with the sidebar's key-down event first.
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    Beeper->Beeped = false;
    // The key goes to the grid itself, so the test also covers the path from a key to the button
    // of the selected row.
    QTest::keyClick(Sidebar, key, modifiers);
  }
  // Fills the chart's list and the grid's rows together, since deleting a holiday has to take it
  // out of both. Holidays are appended in call order, which decides who is whose neighbour.
  void AddHoliday(const char* dayMonth, bool dayOff = true) {
    Chart->FHolidays.push_back({QString::fromLatin1(dayMonth), dayOff});
    AddHolidayRows(*Sidebar, QString::fromLatin1(dayMonth), dayOff);
  }
  // The chart's list already starts with "0", which has no rows, so the first vector added here is
  // entry 1 of the list but the first vector row in the grid.
  void AddVector(const char* angle) {
    Chart->FVectors.push_back({QString::fromLatin1(angle), true});
    AddVectorRows(*Sidebar, QString::fromLatin1(angle), true);
  }
  QStringList HolidayTexts() const {
    QStringList texts;
    for (const TFlaggedString& h : Chart->FHolidays) texts.append(h.Text);
    return texts;
  }
  QStringList VectorTexts() const {
    QStringList texts;
    for (const TFlaggedString& v : Chart->FVectors) texts.append(v.Text);
    return texts;
  }
  // The keys of the rows under parent, in display order.
  QStringList ChildKeys(const char* parent) const {
    QStringList keys;
    // The grid keeps its rows in one flat sequence and each row stores its parent's index, so
    // children are found by comparing that index with this one.
    const int p = Row(parent)->Index();
    for (int i = 0; i < Sidebar->ItemCount(); ++i)
      if (Sidebar->Items(i)->ParentIndex() == p) keys.append(Sidebar->Items(i)->Name());
    return keys;
  }
  // Runs the button click with the confirmation dialog answered, then the removal the
  // click leaves for after its handler.
  void ClickAnswering(const char* key, bool ok) {
    TMessageForm* dialog = Form.MessageForm();
    // Has to be set up before the click: the confirmation dialog is modal, and the click doesn't
    // return until it is answered.
    TModalAnswer answer(dialog, [dialog, ok] { ok ? dialog->btnOK->click() : dialog->btnCancel->click(); });
    Click(key);
    EXPECT_TRUE(answer.Answered) << key;
    // Lets the postponed removal run; without it the caller would check the list and the rows too
    // early.
    QApplication::processEvents();
  }

  // Members are destroyed in reverse order, so standing before Form keeps the log alive as long as
  // the services that refer to it.
  TDropDownLog Log;
  TTestBeeper* Beeper = nullptr;
  // Also ahead of Form, so the form is built with the clock already set to 5 March 2024, 10:00.
  TScopedClock Clock{At(2024, 3, 5, 10, 0)};
  TMainForm Form;
  // Chart and Sidebar point into Form, which owns them; they are set in the constructor and valid
  // as long as Form is.
  TGannChart* Chart = nullptr;
  TPropEditEx* Sidebar = nullptr;
};

// ---- Steppers ----

TEST(SidebarStepArithmetic, DatesAndTimesStepByTheirPeriods) {
  // A month or year step that lands on a missing day falls back to the last day of that month:
  // 31.01.2024 plus a month is 29.02.2024, and 29.02.2024 plus a year is 28.02.2025. Two weeks are
  // 14 days, from 5 to 19 March.
  struct Case {
    TDateTime From;
    int64_t Increment;
    TDatePeriod Period;
    TDateTime To;
  } const cases[] = {
      {Date(2024, 1, 31), 1, asMonth, Date(2024, 2, 29)},
      {Date(2024, 2, 29), 1, asYear, Date(2025, 2, 28)},
      {Date(2024, 3, 31), -1, asMonth, Date(2024, 2, 29)},
      {Date(2024, 3, 5), -3, asDay, Date(2024, 3, 2)},
      {Date(2024, 3, 5), 2, asWeek, Date(2024, 3, 19)},
      {At(2024, 3, 5, 7, 15), 1, asMonth, At(2024, 4, 5, 7, 15)},
  };
  // Both sides go through DateText, so the case that starts at 07:15 checks the day and not the
  // hour.
  for (const Case& c : cases)
    EXPECT_EQ(DateText(StepDate(c.From, c.Increment, c.Period)), DateText(c.To))
        << DateText(c.From).toStdString() << " " << c.Increment << " " << int(c.Period);
  // The largest increments a document can hold end, far out but in order.
  const TDateTime far = StepDate(Date(2024, 3, 5), 12LL * 2147483647, asYear);
  // The LL in the product keeps it in 64 bits: 12 times 2147483647 is 25769803764, far beyond a
  // 32-bit int.
  EXPECT_GT(far, Date(9999, 12, 31));
  // The lowest 32-bit number taken as days goes back more than five million years, so the check
  // asks just that the result lies before year 1.
  EXPECT_LT(StepDate(Date(2024, 3, 5), -2147483648LL, asDay), Date(1, 1, 1));
  // Crossing midnight carries into the date: an hour before 00:30 is 23:30 the day before. The
  // comparison is exact, so the step has to give the same value that At composes.
  EXPECT_EQ(StepTime(At(2024, 3, 5, 0, 30), -1, asHour), At(2024, 3, 4, 23, 30));
  EXPECT_EQ(StepTime(At(2024, 3, 5, 23, 50), 15, asMinute), At(2024, 3, 6, 0, 5));
  // A time of day before 1899 keeps the negative convention.
  EXPECT_EQ(DatePart(At(1899, 12, 29, 6, 0)), -1.0);
  // The value is -1.25, and its time of day is 0.25, six hours of twenty-four, although the whole
  // number is negative.
  EXPECT_EQ(TimeOfDayPart(At(1899, 12, 29, 6, 0)), 0.25);
}

TEST_F(SidebarButtonsTest, SizeStopsAtItsLimitsWithABeep) {
  // The beep marks a click that couldn't move. Going from 6 to 5 or from 98 to 99 reaches the
  // limit silently, and the next click in that direction would beep.
  struct Case {
    int From;
    const char* Button;
    int To;
    bool Beeps;
  } const cases[] = {
      {5, "DecreaseSize", 5, true},
      {99, "IncreaseSize", 99, true},
      {6, "DecreaseSize", 5, false},
      {98, "IncreaseSize", 99, false},
  };
  for (const Case& c : cases) {
    Chart->SetSize(uint8_t(c.From));
    // The row is set along with the chart because the cases at a limit expect it to read 5 or 99
    // although the click changes nothing.
    Row(rkSize)->SetValue(QString::number(c.From));
    Click(c.Button);
    EXPECT_EQ(Chart->Size(), c.To) << c.Button << " " << c.From;
    EXPECT_EQ(Shown(rkSize), QString::number(c.To)) << c.Button << " " << c.From;
    EXPECT_EQ(Beeper->Beeped, c.Beeps) << c.Button << " " << c.From;
    // The size row gets the selection even when the step was refused.
    EXPECT_EQ(SelectedKey(), rkSize);
  }
}

// The layout buttons take the direction from the button and just the size from the increment. With
// -3 days, Increase goes from 5 to 8 March, and two Decreases then lead to 5 and 2 March. The
// snapshot buttons treat the sign differently.
TEST_F(SidebarButtonsTest, LayoutSteppersMoveByTheIncrementsSize) {
  Chart->SetDateValue(Date(2024, 3, 5));
  Chart->SetDateIncrement(-3);
  Chart->SetDatePeriod(asDay);
  Click("IncreaseDateValue");
  EXPECT_EQ(DateText(Chart->DateValue()), QStringLiteral("08.03.2024"));
  EXPECT_EQ(Shown(rkDateValue), QStringLiteral("08.03.2024"));
  // The search row is moved along with the value row, so a later search starts from the date now
  // laid out.
  EXPECT_EQ(Shown(rkFindDate), QStringLiteral("08.03.2024"));
  EXPECT_EQ(SelectedKey(), rkDateValue);
  Click("DecreaseDateValue");
  Click("DecreaseDateValue");
  EXPECT_EQ(DateText(Chart->DateValue()), QStringLiteral("02.03.2024"));

  Chart->SetDateValue(Date(2024, 1, 31));
  Chart->SetDateIncrement(1);
  Chart->SetDatePeriod(asMonth);
  Click("IncreaseDateValue");
  EXPECT_EQ(Shown(rkDateValue), QStringLiteral("29.02.2024"));

  Chart->SetPriceValue(10);
  // A quarter is exact in binary, so 10 - 0.25 can be compared with 9.75L without a tolerance.
  Chart->SetPriceIncrement(-0.25L);
  Click("DecreasePriceValue");
  EXPECT_EQ(Chart->PriceValue(), 9.75L);
  EXPECT_EQ(Shown(rkPriceValue), QStringLiteral("9.75"));
  EXPECT_EQ(Shown(rkFindPrice), QStringLiteral("9.75"));
  EXPECT_EQ(SelectedKey(), rkPriceValue);

  Chart->SetTimeValue(At(2024, 3, 5, 23, 30));
  // The size of -45 is used: 23:30 plus 45 minutes is 00:15 on the next day, and the row shows the
  // date as well, so the carry is visible.
  Chart->SetTimeIncrement(-45);
  Chart->SetTimePeriod(asMinute);
  Click("IncreaseTimeValue");
  EXPECT_EQ(Shown(rkTimeValue), QStringLiteral("06.03.2024 00:15"));
  EXPECT_EQ(Shown(rkFindTime), QStringLiteral("06.03.2024 00:15"));
  EXPECT_EQ(SelectedKey(), rkTimeValue);
}

// Here the increment's sign counts: with -2 days, Increase moves back from 5 to 3 March.
TEST_F(SidebarButtonsTest, SnapshotSteppersUseTheSignedIncrements) {
  TCosmogram& radix = Chart->FRadix;
  // A snapshot that follows today ignores its date buttons, so this must be off for the step to
  // happen.
  radix.Today = false;
  radix.Date = Date(2024, 3, 5);
  radix.DateIncrement = -2;
  radix.DatePeriod = asDay;
  radix.Ticker = QStringLiteral("None");
  // Folded beforehand, so that the later check proves the click opened the group to show the
  // stepped value.
  Row(rkCosmogramDate)->SetExpanded(false);
  Click("IncreaseCosmogramDateValue");
  EXPECT_EQ(DateText(radix.Date), QStringLiteral("03.03.2024"));
  EXPECT_EQ(Shown(rkCosmogramDateValue), QStringLiteral("03.03.2024"));
  EXPECT_TRUE(Row(rkCosmogramDate)->Expanded());
  EXPECT_EQ(SelectedKey(), rkCosmogramDateValue);

  // The Transit snapshot is the one stepped while it is active.
  TransitActive = true;
  // 31 January is chosen so that the step must fall back to 29 February in Transit, while Radix,
  // last left on 3 March, has to stay there.
  Chart->FTransit.Date = Date(2024, 1, 31);
  Chart->FTransit.DateIncrement = 1;
  Chart->FTransit.DatePeriod = asMonth;
  Chart->FTransit.Ticker = QStringLiteral("None");
  Click("IncreaseCosmogramDateValue");
  EXPECT_EQ(DateText(Chart->FTransit.Date), QStringLiteral("29.02.2024"));
  EXPECT_EQ(DateText(radix.Date), QStringLiteral("03.03.2024"));
}

TEST_F(SidebarButtonsTest, SnapshotTimeBeforeMidnightMovesTheDateUnlessItFollowsToday) {
  // Both passes set up the same snapshot from scratch, so the second doesn't depend on what the
  // first left behind.
  for (const bool today : {false, true}) {
    TCosmogram& radix = Chart->FRadix;
    radix.Today = today;
    radix.Now = false;
    radix.Date = Date(2024, 6, 10);
    // 30.12.1899 is day zero, so the stored value is a pure time of day with no date in it.
    radix.Time = At(1899, 12, 30, 0, 30);
    radix.TimeIncrement = 1;
    radix.TimePeriod = asHour;
    radix.Ticker = QStringLiteral("None");
    Row(rkCosmogramDateValue)->SetValue(QStringLiteral("10.06.2024"));
    Click("DecreaseCosmogramTimeValue");
    // An hour before 00:30 wraps to 23:30 in both passes. The date follows to 9 June when it is a
    // fixed one and stays on 10 June when it follows today.
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn"), radix.Time), QStringLiteral("23:30")) << today;
    EXPECT_EQ(Shown(rkCosmogramTimeValue), QStringLiteral("23:30")) << today;
    EXPECT_EQ(DateText(radix.Date), today ? QStringLiteral("10.06.2024") : QStringLiteral("09.06.2024"));
    EXPECT_EQ(Shown(rkCosmogramDateValue), today ? QStringLiteral("10.06.2024") : QStringLiteral("09.06.2024"));
    EXPECT_EQ(SelectedKey(), rkCosmogramTimeValue);
  }
}

TEST_F(SidebarButtonsTest, SnapshotSteppersIdleWhileFollowingTodayOrNow) {
  TCosmogram& radix = Chart->FRadix;
  radix.Today = true;
  radix.Now = true;
  radix.Date = Date(2024, 6, 10);
  // Not zero, so a step that got through would change the date.
  radix.DateIncrement = 1;
  radix.Time = At(1899, 12, 30, 12, 0);
  radix.TimeIncrement = 1;
  for (const char* button : {"IncreaseCosmogramDateValue", "DecreaseCosmogramDateValue",
                             "IncreaseCosmogramTimeValue", "DecreaseCosmogramTimeValue"}) {
    // The values are checked after each single click, because an increase followed by a decrease
    // would cancel out and hide a step.
    Click(button);
    EXPECT_EQ(radix.Date, Date(2024, 6, 10)) << button;
    EXPECT_EQ(radix.Time, At(1899, 12, 30, 12, 0)) << button;
  }
}

// ---- Searches ----

TEST_F(SidebarButtonsTest, SearchesBeepOnlyWhenAReadableValueIsNotFound) {
  // This type lays out prices and dates together, so both searches can run on one chart. Prices
  // start at 1 and dates at 5 March with steps of one, so 3 and 7 March lie two steps in.
  Chart->SetDataType(asPriceAndDate);
  Chart->SetPriceValue(1);
  Chart->SetPriceIncrement(1);
  Chart->SetDateValue(Date(2024, 3, 5));
  Chart->SetDateIncrement(1);
  Chart->SetDatePeriod(asDay);
  // Text that is no number or no date is ignored silently; the beep is kept for a readable value
  // the chart doesn't hold. The last case passes the value row in place of its button and must run
  // the same search.
  struct Case {
    const char* Row;
    const char* Button;
    const char* Value;
    bool Beeps;
  } const cases[] = {
      {rkFindPrice, "DoFindPrice", "3", false},
      {rkFindPrice, "DoFindPrice", "100000", true},
      {rkFindPrice, "DoFindPrice", "abc", false},
      {rkFindPrice, "DoFindPrice", "", false},
      {rkFindDate, "DoFindDate", "07.03.2024", false},
      {rkFindDate, "DoFindDate", "07.03.1990", true},
      {rkFindDate, "DoFindDate", "99.99.2024", false},
      {rkFindPrice, rkFindPrice, "100000", true},
  };
  for (const Case& c : cases) {
    Row(c.Row)->SetValue(QString::fromLatin1(c.Value));
    Click(c.Button);
    EXPECT_EQ(Beeper->Beeped, c.Beeps) << c.Button << " " << c.Value;
    EXPECT_EQ(SelectedKey(), QString::fromLatin1(c.Row)) << c.Button << " " << c.Value;
  }
  // The text being typed is what is searched.
  Row(rkFindPrice)->SetValue(QStringLiteral("100000"));
  // Selecting the row opens the editor, whose text can differ from the stored value. The stored
  // 100000 would beep and the typed 4 is found, so silence proves that the typed text was used.
  Row(rkFindPrice)->Select();
  Sidebar->Editor()->setText(QStringLiteral("4"));
  Click("DoFindPrice");
  EXPECT_FALSE(Beeper->Beeped);
}

TEST_F(SidebarButtonsTest, TimeSearchReadsTheValueWithSeconds) {
  Chart->SetDataType(asTime);
  Chart->SetTimeValue(At(2024, 3, 5, 10, 0));
  Chart->SetTimeIncrement(1);
  Chart->SetTimePeriod(asHour);
  Chart->SetLayoutNow(false);
  // Hourly steps from 10:00 reach 12:00 on the second one, so this moment is in the chart. The one
  // in 1990 lies long before the start.
  Row(rkFindTime)->SetValue(QStringLiteral("05.03.2024 12:00"));
  Click("DoFindTime");
  EXPECT_FALSE(Beeper->Beeped);
  Row(rkFindTime)->SetValue(QStringLiteral("05.03.1990 12:00"));
  Click("DoFindTime");
  EXPECT_TRUE(Beeper->Beeped);
}

// ---- Holidays ----

TEST_F(SidebarButtonsTest, EditedHolidaysReplaceTheRowsAndRenumberTheDates) {
  // Dates are laid out with trading days alone and holidays in force, so a holiday that is a day
  // off drops out of the cells. That makes a new layout visible through hasDate.
  Chart->SetDataType(asDate);
  Chart->SetShowHolidays(true);
  Chart->SetShowDateTradingDays(true);
  Chart->SetDateValue(Date(2024, 3, 4));  // a Monday
  Chart->SetDateIncrement(1);
  Chart->SetDatePeriod(asDay);
  AddHoliday("01.01");
  const auto hasDate = [this](TDateTime d) {
    for (const TCell& cell : Chart->FCells)
      if (SameDay(cell.Date, d)) return true;
    return false;
  };
  // 6 March 2024 is a Wednesday, so no weekend rule leaves it out. It has to be there now for its
  // later absence to mean something.
  ASSERT_TRUE(hasDate(Date(2024, 3, 6)));

  // The fake editor will accept and hand back two holidays, the second one not a day off, to check
  // that both flags reach their rows.
  Log.EditorAnswer = true;
  Log.EditorResult = {{QStringLiteral("06.03"), true}, {QStringLiteral("29.02"), false}};
  Click(rkAddHolidays);
  EXPECT_EQ(Log.HolidayTexts.Caption, QStringLiteral("Add holidays"));
  EXPECT_EQ(Log.HolidayTexts.OK, QStringLiteral("OK"));
  ASSERT_EQ(Log.EditorShown.size(), 1u);
  EXPECT_EQ(Log.EditorShown[0].Text, QStringLiteral("01.01"));
  EXPECT_EQ(HolidayTexts(), (QStringList{"06.03", "29.02"}));
  // The rows of 01.01 are gone, and the new pairs follow the add line in the order in which the
  // editor gave them.
  EXPECT_EQ(ChildKeys(rkHolidaysValues),
            (QStringList{rkAddHolidaysPrefix, rkAddHolidays, rkAddHolidaysSuffix, "HolidayValue06.03",
                         "DeleteHoliday06.03", "HolidayValue29.02", "DeleteHoliday29.02"}));
  EXPECT_TRUE(Row("HolidayValue06.03")->Value().toBool());
  EXPECT_FALSE(Row("HolidayValue29.02")->Value().toBool());
  EXPECT_EQ(SelectedKey(), rkHolidays);
  EXPECT_FALSE(hasDate(Date(2024, 3, 6)));

  // An emptied list re-lays too.
  Log.EditorResult.clear();
  // The answer is still true, so the empty list is an accepted result and not a cancel: the rows
  // go and 6 March returns to the chart.
  Click(rkAddHolidays);
  EXPECT_TRUE(Chart->FHolidays.empty());
  EXPECT_EQ(Row("HolidayValue06.03"), nullptr);
  EXPECT_TRUE(hasDate(Date(2024, 3, 6)));

  // Cancel changes nothing.
  AddHoliday("01.05");
  Log.EditorAnswer = false;
  Log.EditorResult = {{QStringLiteral("02.05"), true}};
  Click(rkAddHolidays);
  EXPECT_EQ(HolidayTexts(), QStringList{"01.05"});
}

TEST_F(SidebarButtonsTest, DeletingAHolidaySelectsItsNeighbour) {
  // The selection goes to the holiday above the deleted one, to the one below when the first is
  // deleted, and to the holidays group when none is left.
  struct Case {
    std::vector<const char*> Holidays;
    const char* Deleted;
    const char* Selected;
  } const cases[] = {
      {{"01.01", "01.05", "25.12"}, "01.05", "HolidayValue01.01"},
      {{"01.01", "01.05", "25.12"}, "01.01", "HolidayValue01.05"},
      {{"01.01"}, "01.01", rkHolidays},
  };
  for (const Case& c : cases) {
    // Runs over a copy of the list. The rows must go before the list is cleared, because their
    // keys are made from the holiday texts.
    for (const TFlaggedString& h : TFlaggedStrings(Chart->FHolidays)) {
      Sidebar->DeleteItem("HolidayValue" + h.Text);
      Sidebar->DeleteItem("DeleteHoliday" + h.Text);
    }
    Chart->FHolidays.clear();
    for (const char* h : c.Holidays) AddHoliday(h);
    // The temporary string lives until the whole call has ended, so the pointer stays valid
    // through the dialog and the event processing.
    ClickAnswering((std::string("DeleteHoliday") + c.Deleted).c_str(), true);
    EXPECT_FALSE(HolidayTexts().contains(QString::fromLatin1(c.Deleted))) << c.Deleted;
    EXPECT_EQ(int(Chart->FHolidays.size()), int(c.Holidays.size()) - 1);
    EXPECT_EQ(Row((std::string("HolidayValue") + c.Deleted).c_str()), nullptr) << c.Deleted;
    EXPECT_EQ(Row((std::string("DeleteHoliday") + c.Deleted).c_str()), nullptr) << c.Deleted;
    EXPECT_EQ(SelectedKey(), QString::fromLatin1(c.Selected)) << c.Deleted;
  }
}

TEST_F(SidebarButtonsTest, HolidayQuestionNamesTheDayTheRowShows) {
  AddHoliday("29.02");
  TMessageForm* dialog = Form.MessageForm();
  QString text, title;
  // The callback reads the texts but presses no button, so the dialog ends as a cancel and the
  // holiday has to survive.
  TModalAnswer answer(dialog, [&] {
    text = dialog->lblMessage->text();
    title = dialog->windowTitle();
  });
  Click("DeleteHoliday29.02");
  ASSERT_TRUE(answer.Answered);
  EXPECT_EQ(text, QStringLiteral("Are you sure you want to delete holiday \"29 February\"?"));
  EXPECT_EQ(title, QStringLiteral("Delete holiday"));
  EXPECT_EQ(dialog->MessageKind, mkDelete);
  // Gives a removal that was wrongly queued the chance to run, so that the next check would catch
  // it.
  QApplication::processEvents();
  EXPECT_EQ(HolidayTexts(), QStringList{"29.02"});  // cancelled
}

TEST_F(SidebarButtonsTest, HolidaysThatAreNoDatesCanBeDeleted) {
  // 31 February doesn't exist and "1.1" lacks the two-digit form. Deleting has to work from the
  // stored text, without first reading it as a date.
  AddHoliday("31.02");
  AddHoliday("1.1");
  ClickAnswering("DeleteHoliday31.02", true);
  ClickAnswering("DeleteHoliday1.1", true);
  EXPECT_TRUE(Chart->FHolidays.empty());
  EXPECT_EQ(Row("HolidayValue31.02"), nullptr);
  EXPECT_EQ(Row("HolidayValue1.1"), nullptr);
}

TEST_F(SidebarButtonsTest, DeleteByMouseAndByDelLeavesTheGridWhole) {
  Form.show();
  // A mouse click needs a window that is really on screen, unlike the direct handler calls of the
  // other tests.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  AddHoliday("01.01");
  AddHoliday("01.05");
  AddVector("45");

  // The button shows while its row is selected; a real click on it.
  Row("HolidayValue01.05")->Select();
  // AddHolidayRows creates this row hidden, and the click needs a rectangle to aim at.
  Row("DeleteHoliday01.05")->SetVisible(true);
  // The rectangle is in viewport coordinates, so the button must be scrolled into view for its
  // centre to be a point that can be clicked.
  Sidebar->ScrollItemIntoView(QStringLiteral("DeleteHoliday01.05"));
  const QRect button = Sidebar->ButtonRect(Row("DeleteHoliday01.05")->Index());
  ASSERT_FALSE(button.isEmpty());
  {
    // The braces end this answer before the next one is set up for the same dialog.
    TMessageForm* dialog = Form.MessageForm();
    TModalAnswer answer(dialog, [dialog] { dialog->btnOK->click(); });
    QTest::mouseClick(Sidebar->viewport(), Qt::LeftButton, Qt::NoModifier, button.center());
    EXPECT_TRUE(answer.Answered);
  }
  QApplication::processEvents();
  EXPECT_EQ(HolidayTexts(), QStringList{"01.01"});
  EXPECT_EQ(SelectedKey(), QStringLiteral("HolidayValue01.01"));

  // Del on the selected row, for a holiday and for a vector.
  Row("HolidayValue01.01")->Select();
  {
    TMessageForm* dialog = Form.MessageForm();
    TModalAnswer answer(dialog, [dialog] { dialog->btnOK->click(); });
    // Del on the value row asks the same question as its delete button, so the dialog must be
    // answered here too.
    Key(Qt::Key_Delete);
    EXPECT_TRUE(answer.Answered);
  }
  QApplication::processEvents();
  EXPECT_TRUE(Chart->FHolidays.empty());
  EXPECT_EQ(SelectedKey(), rkHolidays);

  Row("VectorValue45")->Select();
  {
    TMessageForm* dialog = Form.MessageForm();
    TModalAnswer answer(dialog, [dialog] { dialog->btnOK->click(); });
    Key(Qt::Key_Delete);
    EXPECT_TRUE(answer.Answered);
  }
  QApplication::processEvents();
  // The "0" entry remains: it has no row, and so nothing to select and delete.
  EXPECT_EQ(VectorTexts(), QStringList{"0"});
  EXPECT_EQ(Row("VectorValue45"), nullptr);
  EXPECT_EQ(SelectedKey(), rkVectorsValues);

  // The grid still lays out, paints and answers keys.
  QImage image(Sidebar->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  // Declared after the image and so destroyed before it, as Qt demands of a painter and its
  // device.
  QPainter painter(&image);
  // Layout and painting go through the rows that remain, where an index left over from a deleted
  // row would do harm.
  Sidebar->PaintTo(painter);
  Key(Qt::Key_Down);
  EXPECT_NE(Sidebar->Selected(), nullptr);
}

// ---- Vectors ----

TEST_F(SidebarButtonsTest, AddVectorTakesTheDialogsList) {
  // Starting with 90 shows that the new 45 is put in by size and not just appended.
  AddVector("90");
  TInputForm* dialog = Form.InputForm();
  QString title, label, value;
  TModalAnswer answer(dialog, [&] {
    title = dialog->windowTitle();
    label = dialog->lblValue->text();
    value = dialog->edtValue->text();
    // The digits are typed one at a time, so they take the same way into the field as a user's
    // keys.
    for (const QChar c : QStringLiteral("45")) TypeChar(dialog->edtValue, c);
    dialog->btnOK->click();
  });
  Click(rkAddVector);
  ASSERT_TRUE(answer.Answered);
  EXPECT_EQ(title, QStringLiteral("Add vector"));
  EXPECT_EQ(label, QStringLiteral("Value:"));
  EXPECT_EQ(value, QString());
  EXPECT_EQ(dialog->Mode, imAdd);
  EXPECT_EQ(dialog->ValueType, ivNumber);
  EXPECT_EQ(VectorTexts(), (QStringList{"0", "45", "90"}));
  // The rows follow the new order, with 45 above 90. The "0" of the chart's list has no pair here.
  EXPECT_EQ(ChildKeys(rkVectorsValues),
            (QStringList{rkAddVectorPrefix, rkAddVector, rkAddVectorSuffix, "VectorValue45", "DeleteVector45",
                         "VectorValue90", "DeleteVector90"}));
  EXPECT_EQ(SelectedKey(), rkVectorsValues);

  // Cancel keeps the list.
  TModalAnswer cancel(dialog, nullptr);
  Click(rkAddVector);
  EXPECT_TRUE(cancel.Answered);
  EXPECT_EQ(VectorTexts(), (QStringList{"0", "45", "90"}));
}

TEST_F(SidebarButtonsTest, DeletingAVectorSelectsItsNeighbour) {
  struct Case {
    std::vector<const char*> Vectors;
    const char* Deleted;
    const char* Selected;
  } const cases[] = {
      {{"30", "60", "90"}, "60", "VectorValue30"},
      {{"30", "60", "90"}, "30", "VectorValue60"},
      {{"30"}, "30", rkVectorsValues},
  };
  for (const Case& c : cases) {
    // Starts at 1 because entry 0 is the permanent "0", which has no rows. The resize below keeps
    // that entry for the same reason.
    for (size_t i = 1; i < Chart->FVectors.size(); ++i) {
      Sidebar->DeleteItem("VectorValue" + Chart->FVectors[i].Text);
      Sidebar->DeleteItem("DeleteVector" + Chart->FVectors[i].Text);
    }
    Chart->FVectors.resize(1);
    for (const char* v : c.Vectors) AddVector(v);
    TMessageForm* dialog = Form.MessageForm();
    QString text;
    TModalAnswer answer(dialog, [&] {
      text = dialog->lblMessage->text();
      dialog->btnOK->click();
    });
    Click((std::string("DeleteVector") + c.Deleted).c_str());
    ASSERT_TRUE(answer.Answered);
    QApplication::processEvents();
    // The degree sign belongs to the question; the stored text and the row keys do without it.
    EXPECT_EQ(text, QStringLiteral("Are you sure you want to delete vector \"%1\u00B0\"?").arg(c.Deleted));
    EXPECT_FALSE(VectorTexts().contains(QString::fromLatin1(c.Deleted)));
    EXPECT_EQ(VectorTexts().first(), QStringLiteral("0"));
    EXPECT_EQ(Row((std::string("DeleteVector") + c.Deleted).c_str()), nullptr);
    EXPECT_EQ(SelectedKey(), QString::fromLatin1(c.Selected)) << c.Deleted;
  }
}

// ---- Projections ----

TEST_F(SidebarButtonsTest, ProjectionButtonsToggleAndMarkClashes) {
  TCosmogram& radix = Chart->FRadix;
  radix.Visible = true;
  // Indices 1 and 3 are Sun and Moon, the two whose buttons are clicked. Both get the same
  // longitude, so their projections fall on one degree.
  for (const int planet : {1, 3}) {
    radix.Planets[size_t(planet)].Visible = true;
    radix.Planets[size_t(planet)].Longitude = 100.2L;
  }
  Click(rkSunProjection);
  Click(rkMoonProjection);
  EXPECT_TRUE(radix.Planets[1].Projection);
  EXPECT_TRUE(radix.Planets[3].Projection);
  // The later of two projections on one degree is marked.
  EXPECT_TRUE(radix.Planets[3].ProjectionClash);
  // A second click takes the projection off again, and the clash mark must go with it, while the
  // Sun's projection stays on.
  Click(rkMoonProjection);
  EXPECT_FALSE(radix.Planets[3].Projection);
  EXPECT_FALSE(radix.Planets[3].ProjectionClash);
  EXPECT_TRUE(radix.Planets[1].Projection);
  EXPECT_FALSE(Chart->FTransit.Planets[3].Projection);
}

// ---- Openers ----

TEST(SidebarRulerList, LeavesOutThePlanetTheSystemStandsOn) {
  // System 0 leaves out Earth and system 1 the Sun, with Earth then taking its place after "None".
  // Either way there are 13 entries: "None" and 12 planets.
  EXPECT_EQ(RulerEntryNames(0), (QStringList{"None", rkSun, rkMoon, rkMercury, rkVenus, rkMars, rkCeres, rkJupiter,
                                             rkSaturn, rkUranus, rkNeptune, rkPluto, rkEris}));
  EXPECT_EQ(RulerEntryNames(1), (QStringList{"None", rkEarth, rkMoon, rkMercury, rkVenus, rkMars, rkCeres,
                                             rkJupiter, rkSaturn, rkUranus, rkNeptune, rkPluto, rkEris}));
}

TEST_F(SidebarButtonsTest, OpenersPrepareTheirDropDownsAndSelectTheTarget) {
  // Must be set before the click, since that is when the ruler list is filled.
  Chart->FCosmogramSystem = 1;
  Click("TetragramRulerOpenList");
  QStringList entries;
  for (const TPropEntry& e : Row(rkTetragramRuler)->Entries()) entries.append(e.Text);
  EXPECT_EQ(entries, RulerEntryNames(1));
  EXPECT_EQ(SelectedKey(), rkTetragramRuler);

  Click("ViewOpenList");
  EXPECT_EQ(SelectedKey(), rkView);

  // The row holds a colour name, which the button has to turn into the colour the palette starts
  // from.
  Row(rkBackgroundColor)->SetValue(QStringLiteral("Cobalt"));
  Click("BackgroundColorOpenPalette");
  EXPECT_EQ(Log.PaletteColor, ColorByName(QStringLiteral("Cobalt")));
  EXPECT_EQ(SelectedKey(), rkBackgroundColor);

  Click("CosmogramDateValueEvent");

  // The event list gets the button itself, while lists and palettes get the row they belong to, so
  // its entry ends in the button's key.
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"List TetragramRuler", "List View", "Palette BackgroundColor",
                                                 "Event CosmogramDateValueEvent"}));
}

TEST_F(SidebarButtonsTest, CalendarStartsFromTheStoredDateDroppingATypedOne) {
  Row(rkDateValue)->SetValue(QStringLiteral("05.03.2024"));
  Row(rkFindPrice)->SetValue(QStringLiteral("7"));
  Row(rkFindPrice)->Select();
  // An edit begun on another row and not yet committed. Opening the calendar must throw it away,
  // so the row goes back to 7.
  Sidebar->Editor()->setText(QStringLiteral("12345"));
  ASSERT_EQ(Shown(rkFindPrice), QStringLiteral("12345"));
  Click("DateValueOpenCalendar");
  EXPECT_EQ(Log.Calls, std::vector<std::string>{"Calendar DateValue"});
  EXPECT_EQ(Log.CalendarDate, Date(2024, 3, 5));
  EXPECT_EQ(Shown(rkFindPrice), QStringLiteral("7"));
  EXPECT_EQ(SelectedKey(), rkDateValue);

  // Date and time rows give the day alone.
  Row(rkTimeValue)->SetValue(QStringLiteral("06.03.2024 13:45"));
  Click("TimeValueOpenCalendar");
  // The comparison is exact, so the 13:45 of the row must have been cut off.
  EXPECT_EQ(Log.CalendarDate, Date(2024, 3, 6));
}

TEST_F(SidebarButtonsTest, PlanetOptionsGetTheStatesOfTheirTarget) {
  Chart->FCosmogramSystem = 0;
  Chart->FRadix.SummaryInclude[4] = true;   // Mercury
  // Set in the snapshot that isn't active: if planet 5 came out checked, the states would have
  // been read from the wrong one.
  Chart->FTransit.SummaryInclude[5] = true;
  Chart->FAspectPlanets[5][9] = true;       // Trine: Saturn
  Click("SummaryOptions");
  EXPECT_EQ(Log.Options.Target, rkSummary);
  std::vector<std::pair<int, bool>> expected;
  // System 0 leaves out Earth, index 2, and the flag is true for 4 alone. Under system 1 further
  // down, the list skips index 1 instead and the flag comes from the aspect's own table.
  for (const int planet : {1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) expected.emplace_back(planet, planet == 4);
  EXPECT_EQ(Log.Options.Planets, expected);
  EXPECT_EQ(SelectedKey(), rkSummary);

  Chart->FCosmogramSystem = 1;
  Click("TrineOptions");
  EXPECT_EQ(Log.Options.Target, rkTrine);
  expected.clear();
  for (const int planet : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}) expected.emplace_back(planet, planet == 9);
  EXPECT_EQ(Log.Options.Planets, expected);
  EXPECT_EQ(Log.Calls, (std::vector<std::string>{"Options Summary", "Options Trine"}));
}

// ---- Keys ----

TEST_F(SidebarButtonsTest, KeysReachTheButtonsOfTheSelectedRow) {
  // An empty Calls means the key opens nothing: MoonPhasesDate doesn't answer F4, and plain Down
  // on a list row doesn't open it, while Alt+Down does. F4 on the orb cell opens the options of
  // its aspect.
  struct Case {
    const char* Row;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    std::vector<std::string> Calls;
  } const cases[] = {
      {rkView, Qt::Key_F4, Qt::NoModifier, {"List View"}},
      {rkView, Qt::Key_Down, Qt::AltModifier, {"List View"}},
      {rkDateValue, Qt::Key_F4, Qt::NoModifier, {"Calendar DateValue"}},
      {rkFindTime, Qt::Key_Up, Qt::AltModifier, {"Calendar FindTime"}},
      {rkCosmogramDateValue, Qt::Key_F4, Qt::NoModifier, {"Calendar CosmogramDateValue"}},
      {rkVortexTime, Qt::Key_F4, Qt::NoModifier, {"Calendar VortexTime"}},
      {rkMoonPhasesDate, Qt::Key_F4, Qt::NoModifier, {}},
      {rkTrineOrb, Qt::Key_F4, Qt::NoModifier, {"Options Trine"}},
      {rkGridColor, Qt::Key_F4, Qt::NoModifier, {"Palette GridColor"}},
      {rkView, Qt::Key_Down, Qt::NoModifier, {}},
  };
  // Valid values, so that leaving a row commits and the next one can be selected.
  for (const char* key : {rkDateValue, rkCosmogramDateValue, rkMoonPhasesDate})
    Row(key)->SetValue(QStringLiteral("05.03.2024"));
  for (const char* key : {rkFindTime, rkVortexTime}) Row(key)->SetValue(QStringLiteral("05.03.2024 10:00"));
  Row(rkTrineOrb)->SetValue(QStringLiteral("5"));
  for (const Case& c : cases) {
    Log.Calls.clear();
    // Whatever the data type leaves enabled, the key is the row's.
    Row(c.Row)->SetEnabled(true);
    Row(c.Row)->Select();
    // A row that can't commit its value may keep the selection, and the key would then go to the
    // wrong row, so the test stops here.
    ASSERT_EQ(SelectedKey(), QString::fromLatin1(c.Row));
    Key(c.Key, c.Modifiers);
    EXPECT_EQ(Log.Calls, c.Calls) << c.Row << " " << c.Key;
  }
}

TEST_F(SidebarButtonsTest, AltArrowsStepAndEnterSearches) {
  Chart->SetSize(99);
  Row(rkSize)->Select();
  // Alt+Right stands for Increase and Alt+Left for Decrease, so at 99 the first one beeps and the
  // second gives 98.
  Key(Qt::Key_Right, Qt::AltModifier);
  EXPECT_EQ(Chart->Size(), 99);
  EXPECT_TRUE(Beeper->Beeped);
  Key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Chart->Size(), 98);

  Chart->SetPriceValue(10);
  Chart->SetPriceIncrement(2);
  Row(rkPriceValue)->Select();
  Key(Qt::Key_Left, Qt::AltModifier);
  EXPECT_EQ(Chart->PriceValue(), 8.0L);
  // Plain arrows are the editor's.
  Key(Qt::Key_Left);
  EXPECT_EQ(Chart->PriceValue(), 8.0L);

  Chart->SetDataType(asPrice);
  Row(rkFindPrice)->SetValue(QStringLiteral("100000"));
  Row(rkFindPrice)->Select();
  Key(Qt::Key_Return);
  EXPECT_TRUE(Beeper->Beeped);
}

TEST_F(SidebarButtonsTest, ArrowsFoldGroupsAndSwitchTheSnapshot) {
  TPropItem* group = Row(rkPrice);
  group->Select();
  Key(Qt::Key_Left);
  EXPECT_FALSE(group->Expanded());
  // Left on a group that is already folded must leave it so, which tells folding from toggling.
  Key(Qt::Key_Left);
  EXPECT_FALSE(group->Expanded());
  Key(Qt::Key_Right);
  EXPECT_TRUE(group->Expanded());

  std::vector<bool> changes;
  // Notes the flag as it stands when the event fires, so the list also shows that the switch was
  // made before the notification.
  Sidebar->OnValueChange = [&](TPropEdit*, TPropItem* item) {
    if (item->Name() == rkCosmogramMode) changes.push_back(TransitActive);
  };
  Row(rkCosmogramMode)->Select();
  ASSERT_EQ(SelectedKey(), rkCosmogramMode);
  Key(Qt::Key_Left);   // Radix already
  Key(Qt::Key_Right);
  Key(Qt::Key_Right);  // Transit already
  Key(Qt::Key_Left);
  // Four keys give two events, because pressing towards the snapshot that is already active
  // changes nothing.
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(TransitActive);
}

}  // namespace
