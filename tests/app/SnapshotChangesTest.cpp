// What the window does in one place for several callers: a snapshot's date reached by
// every way it offers ends the same (the snapshot, the date row, the quote download, the
// recomputation), and the list choices show the cosmogram's rows as a loaded chart does.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/sidebar/SidebarConditions.h"
#include "app/sidebar/SidebarEditing.h"
#include "astro/Locations.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "dialogs/Calendar.h"
#include "dialogs/List.h"
#include "platform/PropEdit.h"
#include "tests/ScopedLocations.h"
#include "tests/app/ShownFormFixture.h"
#include "i18n/SidebarRowKeys.h"

namespace {

// Changes a snapshot's date, time, system and city through the shown window and compares what is
// left behind. For dates, Start puts the snapshot on 05.03.2024 and empties the log, one way of
// changing it runs, and Outcome collects the date, the row's text and the logged work for a single
// comparison. The recalculations are replaced by a logger, so the log shows which work was asked
// for and in what order. For system and city, the rows visible after a list choice are compared
// with those ApplyCosmogramRowStates gives for the same chart.
TDateTime Day(int y, int m, int d) {
  TDateTime v = 0;
  TryEncodeDate(y, m, d, v);
  return v;
}

QString DateText(TDateTime v) { return FormatDateTime(QStringLiteral("dd.mm.yyyy"), v); }

// Stands in for the real recalculations and only notes each request, so no planets are computed
// and no quotes fetched.
class TLoggedRecalculations : public TSidebarRecalculations {
 public:
  explicit TLoggedRecalculations(std::vector<std::string>& log) : Log(log) {}
  void CalculateCellsMoonPhases() override { Log.push_back("CellsMoonPhases"); }
  void CalculateMoonPhases() override { Log.push_back("MoonPhases"); }
  void CalculatePlanets() override { Log.push_back("Planets"); }
  void CalculateTetragram() override { Log.push_back("Tetragram"); }
  void CalculatePentagram() override { Log.push_back("Pentagram"); }
  void CalculateHexagram() override { Log.push_back("Hexagram"); }
  // The ticker is part of the entry, so a download for the wrong one fails the comparison, as in
  // "Quotes AAA".
  void DownloadQuotes(TCosmogram& c) override { Log.push_back("Quotes " + c.Ticker.toStdString()); }
  // Held by reference, so the vector has to outlive this object.
  std::vector<std::string>& Log;
};

// What a date change leaves behind.
struct TOutcome {
  TDateTime Date = 0;
  QString Row;
  std::vector<std::string> Log;
  // Compares the log entry by entry, so a repeated or reordered recalculation counts as a
  // difference.
  bool operator==(const TOutcome&) const = default;
};

// GoogleTest finds this by its name and uses it in failure messages, for example: 06.03.2024 row
// "06.03.2024" { Quotes AAA Planets }.
void PrintTo(const TOutcome& o, std::ostream* os) {
  *os << DateText(o.Date).toStdString() << " row \"" << o.Row.toStdString() << "\" {";
  for (const std::string& s : o.Log) *os << ' ' << s;
  *os << " }";
}

class SnapshotChangesTest : public ShownFormTest {
 protected:
  void SetUp() override {
    ShownFormTest::SetUp();
    // The steps below are skipped when the base set-up has failed.
    if (HasFailure()) return;
    // Shared beyond this fixture, so it is cleared here and again in TearDown to keep one test
    // from affecting the next.
    TransitActive = false;
    // A city with one event, on the day every way below reaches.
    Locations.Clear();
    // The user's own location has no history, which is why choosing it later hides the event row.
    Locations.Add(UserLocationName, std::make_unique<TLocation>());
    auto town = std::make_unique<TLocation>();
    TXmlNode root = town->History.CreateRoot(QStringLiteral("History"));
    TXmlNode event = root.NodeNew(QStringLiteral("Event"));
    event.WriteAttributeString(rkDate, QStringLiteral("06.03.2024"));
    event.WriteAttributeString(QStringLiteral("Note"), QStringLiteral("Fair"));
    // The history is built by hand here, so the flag has to be set by hand too.
    town->HasHistory = true;
    Locations.Add(QStringLiteral("Testville"), std::move(town));
    CurrentCity = QStringLiteral("Testville");
  }
  void TearDown() override {
    ShownFormTest::TearDown();
    TransitActive = false;
  }
  // Each logger made here writes to the fixture's one Log, which Start clears and Outcome reads.
  std::unique_ptr<TSidebarRecalculations> Recalculations() override {
    return std::make_unique<TLoggedRecalculations>(Log);
  }

  TCosmogram& Snapshot() { return *Form->GannChart->ActiveCosmogram(); }

  // The snapshot on 05.03.2024, stepping by one day, its rows showing it.
  void Start(const char* ticker) {
    // A list or calendar left open by the previous way would otherwise still be there for the next
    // one.
    Form->CloseDropDowns();
    TCosmogram& a = Snapshot();
    a.Today = false;
    a.Date = Day(2024, 3, 5);
    a.DateIncrement = 1;
    a.DatePeriod = asDay;
    a.Ticker = QLatin1String(ticker);
    Sidebar->Items(rkCosmogramToday)->SetValue(false);
    Shown(rkCosmogramDateValue, true)->SetValue(QStringLiteral("05.03.2024"));
    // Cleared last, so that nothing the preparation itself sets off counts as work of the change
    // under test.
    Log.clear();
  }
  TOutcome Outcome() {
    return {Snapshot().Date, Sidebar->Items(rkCosmogramDateValue)->ValueText(), Log};
  }

  void Type(const QString& text) {
    // A drop-down closed last may have left the window inactive.
    QApplication::setActiveWindow(Form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    TPropItem* row = Shown(rkCosmogramDateValue, true);
    const QRect cell = Sidebar->ValueRect(row->Index());
    // The click goes to the widget that really lies under the cell's centre, a child of the
    // viewport if there is one, with the point mapped into its coordinates.
    QWidget* at = Sidebar->viewport()->childAt(cell.center());
    if (!at) at = Sidebar->viewport();
    QTest::mouseClick(at, Qt::LeftButton, {}, at->mapFrom(Sidebar->viewport(), cell.center()));
    ASSERT_EQ(Sidebar->Selected(), row);
    QLineEdit* editor = Sidebar->Editor();
    ASSERT_TRUE(editor->hasFocus());
    // Selects the old text, so that the typed date replaces it instead of being added to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
  }
  void PickEvent() {
    TPropItem* events = Shown(EventKey(rkCosmogramDateValue), true);
    ASSERT_TRUE(Form->OpenDropDownFor(Sidebar, events));
    ASSERT_TRUE(Form->ListForm->isVisible());
    // The city has a single event, on 06.03.2024, so the first entry is the day wanted.
    Form->ListForm->List().SetItemIndex(0);
    QTest::keyClick(&Form->ListForm->List(), Qt::Key_Return);
    ASSERT_FALSE(Form->ListForm->isVisible());
  }
  void PickDay(TDateTime day) {
    ASSERT_TRUE(Form->OpenDropDownFor(Sidebar, Shown(OpenCalendarKey(rkCosmogramDateValue), true)));
    TCalendarForm& calendar = *Form->CalendarForm;
    ASSERT_TRUE(calendar.isVisible());
    int cell = 0;
    // The calendar has 42 cells, six weeks of seven days, numbered from 1. That leaves 0 to mean
    // that the day is not on the page.
    for (int n = 1; n <= 42 && !cell; ++n)
      if (SameDay(calendar.CellDate(n), day)) cell = n;
    ASSERT_GT(cell, 0);
    TPropItem* item = calendar.Calendar->Items(QStringLiteral("Date%1").arg(cell));
    QTest::mouseClick(calendar.Calendar->viewport(), Qt::LeftButton, {},
                      calendar.Calendar->ValueRect(item->Index()).center());
    ASSERT_FALSE(calendar.isVisible());
  }

  std::vector<std::string> Log;
  // The run's cities as found, back after the form has gone.
  TScopedLocations Cities;
};

TEST_F(SnapshotChangesTest, TypedSteppedListedAndPickedDatesEndAlike) {
  struct TWay {
    const char* Name;
    std::function<void()> Change;
  };
  const std::vector<TWay> ways = {
      {"typed", [this] { Type(QStringLiteral("06.03.2024")); }},
      {"stepped", [this] { ClickRowButton(*Form, IncreaseKey(rkCosmogramDateValue)); }},
      {"stepped by the chart's key",
       [this] {
         // The cosmogram and its snapshot are made visible first, and the key goes to the chart,
         // not the sidebar. Start does not undo this, so both stay visible for the ways that
         // follow.
         Form->GannChart->SetShowCosmogram(true);
         Snapshot().Visible = true;
         QTest::keyClick(Form->GannChart, Qt::Key_S);
       }},
      {"from the events", [this] { PickEvent(); }},
      {"from the calendar", [this] { PickDay(Day(2024, 3, 6)); }},
  };
  for (const char* ticker : {"None", "AAA"}) {
    const bool quoted = QLatin1String(ticker) != QLatin1String("None");
    std::vector<std::string> work;
    // With a ticker the quotes are asked for before the planets; with None there is no download at
    // all.
    if (quoted) work.push_back("Quotes AAA");
    work.push_back("Planets");
    const TOutcome expected{Day(2024, 3, 6), QStringLiteral("06.03.2024"), work};
    for (const TWay& way : ways) {
      SCOPED_TRACE(std::string(way.Name) + ", ticker " + ticker);
      Start(ticker);
      way.Change();
      EXPECT_EQ(Outcome(), expected);
    }
  }
}

TEST_F(SnapshotChangesTest, TheTodaySwitchAndTheTimeStepperFollowTheSameWay) {
  for (const char* ticker : {"None", "AAA"}) {
    SCOPED_TRACE(ticker);
    const bool quoted = QLatin1String(ticker) != QLatin1String("None");
    std::vector<std::string> work;
    if (quoted) work.push_back("Quotes AAA");
    work.push_back("Planets");

    // Today (any day but the snapshot's) reads another day: the same work, the date row as
    // it was.
    Start(ticker);
    TPropItem* today = Shown(rkCosmogramToday, true);
    // The row is selected first, so that the space key sent to the sidebar toggles this switch.
    today->Select();
    QTest::keyClick(Sidebar, Qt::Key_Space);
    ASSERT_TRUE(Snapshot().Today);
    EXPECT_EQ(Outcome(), (TOutcome{Day(2024, 3, 5), QStringLiteral("05.03.2024"), work}));

    // The time stepped past midnight moves the date: the work once, with the new time.
    Start(ticker);
    // With Now off, the snapshot's own Time is the one that is stepped.
    Snapshot().Now = false;
    // This is 23:30. One hour more passes midnight, so the date becomes 06.03.2024 and the time
    // 00:30, and the work is still logged only once.
    Snapshot().Time = 23.5 / 24;
    Snapshot().TimeIncrement = 1;
    Snapshot().TimePeriod = asHour;
    ClickRowButton(*Form, IncreaseKey(rkCosmogramTimeValue));
    EXPECT_EQ(Outcome(), (TOutcome{Day(2024, 3, 6), QStringLiteral("06.03.2024"), work}));
    EXPECT_EQ(Sidebar->Items(rkCosmogramTimeValue)->ValueText(), QStringLiteral("00:30"));
  }
}

// The rows the list choices of the system and the city show, against the states the
// chart load gives them from the same chart.
TEST_F(SnapshotChangesTest, SystemAndCityChoicesShowTheRowsALoadShows) {
  const QString rows[] = {rkSunProjection, rkSun, rkEarthProjection, rkEarth, rkTimeZone,
                          EventKey(rkCosmogramDateValue)};
  // Joins the visible keys in the order of the array above, so the expected strings have to list
  // them in that order.
  const auto shown = [&] {
    QStringList visible;
    for (const QString& key : rows)
      if (Sidebar->Items(key)->Visible()) visible << key;
    return visible.join(u' ').toStdString();
  };
  const auto choose = [&](const QString& rowKey, const QString& choice) {
    Form->OpenListFor(Sidebar, Shown(rowKey, true));
    ASSERT_TRUE(Form->ListForm->isVisible());
    const TItemExList& items = Form->ListForm->List().Items();
    // Selects the entry by its key. Without a match the selection stays as it was, and the check
    // of the visible rows has to reveal it.
    for (int i = 0; i < items.Count(); ++i)
      if (items.Key(i) == choice) Form->ListForm->List().SetItemIndex(i);
    QTest::keyClick(&Form->ListForm->List(), Qt::Key_Return);
    ASSERT_FALSE(Form->ListForm->isVisible());
  };
  TPropItem* city = Sidebar->Items(rkCity);
  city->ClearEntries();
  city->AddEntry(UserLocationName);
  city->AddEntry(QStringLiteral("Testville"));
  // Geocentric, in the city with events, as a load leaves it.
  ApplyCosmogramRowStates(*Sidebar, *Form->GannChart);
  ASSERT_EQ(shown(), "SunProjection Sun CosmogramDateValueEvent");
  struct TCase {
    const char* Row;
    const char* Choice;
    std::string Visible;
  };
  // The cases build on each other. The second keeps the heliocentric system chosen in the first,
  // and the third keeps the city User, so reordering them would change the expected rows.
  const TCase cases[] = {
      {rkCosmogramSystem, "Heliocentric", "EarthProjection Earth CosmogramDateValueEvent"},
      {rkCity, "User", "EarthProjection Earth TimeZone"},
      {rkCosmogramSystem, "Geocentric", "SunProjection Sun TimeZone"},
      {rkCity, "Testville", "SunProjection Sun CosmogramDateValueEvent"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Row) + " " + c.Choice);
    choose(QLatin1String(c.Row), QLatin1String(c.Choice));
    EXPECT_EQ(shown(), c.Visible);
    // Shows every row first to wipe out what the choice did. The second comparison then rests on
    // ApplyCosmogramRowStates alone, which has to hide the rows that do not belong.
    for (const QString& key : rows) Sidebar->Items(key)->SetVisible(true);
    ApplyCosmogramRowStates(*Sidebar, *Form->GannChart);
    EXPECT_EQ(shown(), c.Visible) << "as loaded";
  }
}

}  // namespace
