// The sidebar's pointer on the real window: hover hints and the hand cursor, the aspect
// matrix's hints and marks, clicks on values, groups and the cosmogram switches, and the
// rows marked with the selected one.
#include <QApplication>
#include <QCursor>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/sidebar/SidebarCatalogue.h"
#include "app/sidebar/SidebarPaint.h"
#include "chart/GannChart.h"
#include "dialogs/SmallControls.h"
#include "platform/PropEdit.h"
#include "tests/app/SidebarEditingFixture.h"
#include "tests/app/QuietServices.h"
#include "i18n/SidebarRowKeys.h"
#include "tests/ScopedClock.h"

namespace {

// Each test works on a TMainForm that is really shown: mouse events go to the sidebar's viewport,
// and the outcome is read from the form's hint fields, the chart, the globals TransitActive and
// PlanetsModeBottom, or the painted pixels. Opening a list or palette only adds a line to Calls.
// Points are in viewport coordinates and depend on the scroll position, so a row is first scrolled
// into view and its rectangles are taken afterwards. The planet numbers index the chart's planets
// and names as well as the matrix's pairs.
constexpr int Sun = 1, Moon = 3, Mercury = 4, Jupiter = 8;
const QString Degree = QStringLiteral("\u00B0");

// Logs each opening as its kind and the row's name, for example "List View", and opens nothing.
// The log is held by reference, so it must outlive the form that owns these services.
class TPointerServices : public TQuietServices {
 public:
  explicit TPointerServices(std::vector<std::string>& calls) : L(calls) {}
  void OpenList(TMainForm&, TPropItem* target) override { L.push_back("List " + target->Name().toStdString()); }
  void OpenPalette(TMainForm&, TPropItem* target, TColor) override {
    L.push_back("Palette " + target->Name().toStdString());
  }

 private:
  std::vector<std::string>& L;
};

// Builds a fresh form for every test. Calls and Recalculations are declared before Form because
// the form's helpers refer to them: members are destroyed in reverse order, so both are still
// there when the form goes.
class SidebarPointer : public ::testing::Test {
 protected:
  void SetUp() override {
    // These two are globals, not part of the form, so a value left by one test would reach the
    // next. They are set here and again in TearDown.
    TransitActive = false;
    PlanetsModeBottom = false;
    Form = std::make_unique<TMainForm>(std::make_unique<TPointerServices>(Calls));
    Form->FRecalculations = std::make_unique<TRecordingRecalculations>(Recalculations);
    Form->resize(900, 700);
    Form->show();
    // A fatal failure here skips the test body, so no test reads geometry or pixels from a window
    // that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Sidebar = Form->FSidebar;
    Chart = Form->GannChart;
    Sidebar->UpdateLayout();
  }
  void TearDown() override {
    // The form goes first, then the state that outlives it. Override cursors form a stack for the
    // whole application; a hand cursor left on it would make ExpectNoHint fail in the next test,
    // so the stack is emptied.
    Form.reset();
    TransitActive = false;
    PlanetsModeBottom = false;
    while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
  }

  // A missing key is reported with its name, but the failure is not fatal and null is still
  // returned. The table-driven tests therefore assert on the pointer before they use it.
  TPropItem* Row(const QString& key) const {
    TPropItem* row = Sidebar->Items(key);
    EXPECT_NE(row, nullptr) << key.toStdString();
    return row;
  }
  // Scrolls until the whole row is on screen; its rectangle.
  QRect OnScreen(const QString& key) {
    // Tries the top lines from 0 upwards and keeps the first at which the row has a rectangle
    // ending above the viewport's bottom edge. The sidebar stays scrolled there, so points taken
    // before this call may no longer lie on their rows.
    const int index = Row(key)->Index();
    for (int line = 0; line < Sidebar->LineCount(); ++line) {
      Sidebar->SetTopLine(line);
      const QRect r = Sidebar->ItemRect(index);
      if (!r.isEmpty() && r.bottom() < Sidebar->viewport()->height()) return r;
    }
    ADD_FAILURE() << "never on screen: " << key.toStdString();
    return QRect();
  }
  // Sends the move synchronously, so its effects can be checked as soon as this returns. The
  // system pointer itself stays where it is. The held buttons are passed separately because a move
  // has no button of its own.
  void Hover(QPoint at, Qt::MouseButtons buttons = Qt::NoButton) {
    QMouseEvent move(QEvent::MouseMove, at, Sidebar->viewport()->mapToGlobal(at), Qt::NoButton, buttons,
                     Qt::NoModifier);
    QApplication::sendEvent(Sidebar->viewport(), &move);
  }
  void Click(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(Sidebar->viewport(), button, Qt::NoModifier, at);
  }
  static bool HandCursor() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::PointingHandCursor;
  }
  // Checks the whole idle state at once: no row, no text, no running timer, no hint window and no
  // override cursor. A hint that is only half taken back fails here.
  void ExpectNoHint(const std::string& where) {
    EXPECT_EQ(Form->FHintItem, -1) << where;
    EXPECT_TRUE(Form->FHintText.isEmpty()) << where;
    EXPECT_FALSE(Form->HintShow->isActive()) << where;
    EXPECT_EQ(Form->FHintWindow, nullptr) << where;
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << where;
  }
  // Checks a hint that is armed but not necessarily shown: text, row, running timer and hand
  // cursor. The window is left out because it appears only once the timer's handler has run.
  void ExpectHint(const QString& key, const QString& text) {
    EXPECT_EQ(Form->FHintText, text) << key.toStdString();
    EXPECT_EQ(Form->FHintItem, Row(key)->Index()) << key.toStdString();
    EXPECT_TRUE(Form->HintShow->isActive()) << key.toStdString();
    EXPECT_TRUE(HandCursor()) << key.toStdString();
  }

  // Both snapshots shown with every planet; a trine shown for every planet.
  void CosmogramWithTrine() {
    // All longitudes start at 0, so no pair forms a trine until a test moves a planet. With the
    // orb of 4, distances such as 120 and 122 count as trines and 40 does not.
    Chart->SetShowCosmogram(true);
    for (TCosmogram* c : {&Chart->FRadix, &Chart->FTransit}) {
      c->Visible = true;
      c->Today = c->Now = false;
      c->Date = MakeDateTime(2024, 3, 1);
      c->Time = MakeDateTime(2024, 3, 1, 12);
      for (TPlanet& p : c->Planets) {
        p.Visible = true;
        p.NoData = false;
        p.Longitude = 0;
      }
    }
    Chart->SetShowTrine(true);
    Chart->SetTrineOrb(4);
    for (auto& list : Chart->FAspectPlanets) list.fill(true);
    // Fixed names make the expected hints independent of the language the form has loaded.
    Chart->FPlanetNames[Sun] = rkSun;
    Chart->FPlanetNames[Moon] = rkMoon;
    Chart->FPlanetNames[Mercury] = rkMercury;
    Chart->FTrineCaption = rkTrine;
  }
  // The pointer's point in the middle of a matrix area given in the row's coordinates.
  QPoint InMatrix(const QRect& area) { return OnScreen(rkInspectorGrid).topLeft() + area.center(); }
  // The area depends on the cosmogram system and the divider, so it is worked out at each call and
  // is relative to the matrix row. The first index is the column's planet, the second the row's.
  QRect CellArea(int a, int b) const { return InspectorCellArea(a, b, Chart->FCosmogramSystem, Sidebar->DividerPosition()); }

  std::vector<std::string> Calls;
  TCalls Recalculations;
  TScopedClock Clock{MakeDateTime(2024, 3, 15, 10, 37)};
  std::unique_ptr<TMainForm> Form;
  // Sidebar and Chart belong to Form and are valid only until TearDown resets it.
  TPropEditEx* Sidebar = nullptr;
  TGannChart* Chart = nullptr;
};

// Walks a table of rows and expected hints; an empty hint stands for a row that must leave the
// pointer idle. Because the cases run on one form, each no-hint case after a hinted one also
// checks that the earlier hint is withdrawn.
TEST_F(SidebarPointer, ButtonsHintTheirActionAndOtherRowsNothing) {
  // The names of these rows contain the day or the angle, so DeleteHoliday01.05 and DeleteVector45
  // exist only after these calls.
  AddHolidayRows(*Sidebar, QStringLiteral("01.05"), true);
  AddVectorRows(*Sidebar, QStringLiteral("45"), true);
  const TActionTranslate& a = Form->FActionTranslate;
  Chart->FPlanetNames[Sun] = rkSun;
  struct TCase {
    const char* Key;
    QString Hint;
  };
  const TCase cases[] = {
      {"DoFindPrice", a.FindPrice},
      {"DoFindDate", a.FindDate},
      {"DoFindTime", a.FindTime},
      {"DateValueOpenCalendar", a.OpenCalendar},
      {"MoonPhasesDateOpenCalendar", a.OpenCalendar},
      {rkAddHolidays, a.AddHolidays},
      {"DeleteHoliday01.05", a.DeleteHoliday},
      {"CosmogramDateValueEvent", a.Event},
      {"SummaryOptions", a.Options},
      {"TrineOptions", a.Options},
      {rkAddVector, a.AddVector},
      {"DeleteVector45", a.DeleteVector},
      {"BackgroundColorOpenPalette", a.OpenPalette},
      {rkSunProjection, rkSun},
      // List values, list buttons, steppers and plain values have none.
      {rkView, {}},
      {"ViewOpenList", {}},
      {"DecreaseSize", {}},
      {rkSize, {}},
      {rkDatePeriod, {}},
      {rkBackgroundColor, {}},
  };
  // Pins one caption to its literal text. Were the captions empty, their cases would turn into
  // no-hint cases and could pass without testing anything.
  EXPECT_EQ(a.FindPrice, QStringLiteral("Find price"));
  for (const TCase& c : cases) {
    const QString key = QLatin1String(c.Key);
    TPropItem* row = Row(key);
    ASSERT_NE(row, nullptr);
    // Delete buttons are hidden unless their row is selected, and a disabled button gives no hint,
    // so both states are forced before hovering.
    row->SetVisible(true);
    row->SetEnabled(true);
    Hover(OnScreen(key).center());
    if (c.Hint.isEmpty())
      ExpectNoHint(c.Key);
    else
      ExpectHint(key, c.Hint);
  }
  // A projection button's first pixel column is not part of it.
  const QRect projection = OnScreen(rkSunProjection);
  Hover(QPoint(projection.left(), projection.center().y()));
  ExpectNoHint("SunProjection's first column");
}

// Follows one hint through its life: refused on a disabled row, armed, shown, kept during a drag,
// replaced by another row's hint and finally dropped below the rows.
TEST_F(SidebarPointer, AHintNeedsAnEnabledButtonAndIsArmedAgainOnTheNextOptions) {
  TPropItem* find = Row(QStringLiteral("DoFindPrice"));
  find->SetEnabled(false);
  // The same point serves for the disabled and the enabled button, so the enabled state is the
  // only difference between the two hovers.
  const QPoint onFind = OnScreen(QStringLiteral("DoFindPrice")).center();
  Hover(onFind);
  ExpectNoHint("disabled DoFindPrice");

  find->SetEnabled(true);
  Hover(onFind);
  ExpectHint(QStringLiteral("DoFindPrice"), QStringLiteral("Find price"));
  // Runs the timer's handler directly instead of waiting for the delay.
  Form->Services().HintShowTimer(*Form);
  ASSERT_NE(Form->FHintWindow, nullptr);
  EXPECT_EQ(static_cast<THint*>(Form->FHintWindow)->Caption(), QStringLiteral("Find price"));
  // Moves while the left button is held change nothing.
  Hover(OnScreen(rkSize).center(), Qt::LeftButton);
  // The pointer is now over Size, which has no hint, yet the hint of DoFindPrice must still be up.
  EXPECT_NE(Form->FHintWindow, nullptr);
  EXPECT_TRUE(HandCursor());

  // The same text on another row: hidden, then armed for that row.
  for (const char* key : {"SummaryOptions", "AverageOptions"}) Row(QLatin1String(key))->SetEnabled(true);
  // This call may scroll, so it comes first. The Summary point is then read at the same scroll
  // position, which keeps both points valid for the hovers below.
  const QPoint onAverage = OnScreen(QStringLiteral("AverageOptions")).center();
  const QPoint onSummary = Sidebar->ItemRect(Row(QStringLiteral("SummaryOptions"))->Index()).center();
  Hover(onSummary);
  EXPECT_EQ(Form->FHintWindow, nullptr);
  ExpectHint(QStringLiteral("SummaryOptions"), Form->FActionTranslate.Options);
  Form->Services().HintShowTimer(*Form);
  ASSERT_NE(Form->FHintWindow, nullptr);
  // Both buttons have the text of Options, so a comparison of texts alone would see no change; the
  // row index has to tell them apart.
  Hover(onAverage);
  EXPECT_EQ(Form->FHintWindow, nullptr);
  ExpectHint(QStringLiteral("AverageOptions"), Form->FActionTranslate.Options);

  // Below the last row there is no row: nothing pending, the default cursor. Scrolled to its
  // end the sidebar shows rows to its bottom, so the sections are collapsed to leave room.
  for (const char* section : {rkLayout, rkProtractor, rkChronometer, rkCosmogram, rkFigures, rkColors})
    Row(QLatin1String(section))->SetExpanded(false);
  // Asks for a line past the end and leaves the sidebar to limit it. The assertion below makes
  // sure that free space remains under the last row, as otherwise the hover would hit a row.
  Sidebar->SetTopLine(Sidebar->LineCount());
  const QRect last = Sidebar->ItemRect(Row(rkColors)->Index());
  ASSERT_LT(last.bottom() + 5, Sidebar->viewport()->height());
  Hover(QPoint(100, Sidebar->viewport()->height() - 2));
  ExpectNoHint("below the rows");
}

// Checks the exact pixel columns at which the two icons begin and end, and the conditions under
// which they give no hint.
TEST_F(SidebarPointer, SignAndMoonPhaseIconsHintTheirNames) {
  Chart->SetShowCosmogram(true);
  // A sign spans 30 degrees and the names count from 0, so 95 / 30 gives index 3, the name set on
  // the next line.
  Chart->FRadix.Planets[Jupiter].Longitude = 95;  // Cancer
  Chart->FSignNames[3] = QStringLiteral("Cancer");
  TPropItem* planet = Row(rkJupiter);
  planet->SetEnabled(true);
  planet->SetValue(true);
  const QRect row = OnScreen(rkJupiter);
  const int d = Sidebar->DividerPosition();
  // The icon is drawn 71 pixels into the value cell, which begins at the divider.
  ASSERT_EQ(Sidebar->ValueRect(planet->Index()).left(), d + 1);
  struct TCase {
    int X;
    bool Hint;
  };
  // The value cell starts at d + 1, so 71 pixels further the icon begins at d + 72. It is 16
  // pixels wide and ends at d + 87; the columns on either side must give nothing.
  for (const TCase& c : {TCase{d + 71, false}, TCase{d + 72, true}, TCase{d + 87, true}, TCase{d + 88, false}}) {
    Hover(QPoint(c.X, row.center().y()));
    if (c.Hint)
      ExpectHint(rkJupiter, QStringLiteral("Cancer"));
    else
      ExpectNoHint("Jupiter at " + std::to_string(c.X - d));
  }
  // Not in the lower half's mode, nor for a planet switched off.
  PlanetsModeBottom = true;
  // Column d + 80 lies inside the icon and gave a hint in the other mode, so only the mode can
  // explain the missing one.
  Hover(QPoint(d + 80, row.center().y()));
  ExpectNoHint("Jupiter, lower half");
  PlanetsModeBottom = false;
  planet->SetValue(false);
  Hover(QPoint(d + 80, row.center().y()));
  ExpectNoHint("Jupiter switched off");

  // The moon phase of the start day's midnight, over the group's rightmost 16 pixels.
  Chart->SetShowMoonPhases(true);
  Chart->FMoonPhasesToday = false;
  // The time of 18:00 must be dropped: the phase is asked for 10 March at 0:00.
  Chart->FMoonPhasesDate = MakeDateTime(2024, 3, 10, 18);
  // Starts at a value no call would give, so a phase that is never asked for fails the comparison
  // below.
  TDateTime asked = -1;
  // Replaces the phase calculation: it records the moment asked for and always answers 0.5, which
  // makes the expected name independent of the real moon.
  Form->FMoonPhaseAt = [&asked](TDateTime at) {
    asked = at;
    return Extended(0.5);
  };
  QString name;
  // Shows which name belongs to 0.5. The hint must then be the translated caption for
  // FirstQuarter, not this name itself.
  Chart->MoonPhaseName(0.5, name);
  Chart->FFirstQuarterCaption = QStringLiteral("First quarter");
  ASSERT_EQ(name, QStringLiteral("FirstQuarter"));
  Row(rkMoonPhases)->SetEnabled(true);
  const QRect moon = OnScreen(rkMoonPhases);
  // QRect::right() is the last column inside the rectangle, so the 16 icon columns run from
  // right() - 15 to right(), and right() - 16 is the first one outside.
  Hover(QPoint(moon.right() - 15, moon.center().y()));
  ExpectHint(rkMoonPhases, QStringLiteral("First quarter"));
  EXPECT_EQ(asked, MakeDateTime(2024, 3, 10));
  Hover(QPoint(moon.right() - 16, moon.center().y()));
  ExpectNoHint("MoonPhases left of the icon");
  Chart->SetShowMoonPhases(false);
  Hover(QPoint(moon.right() - 5, moon.center().y()));
  ExpectNoHint("MoonPhases off");
}

// Cells below the diagonal compare the Radix planets, cells above it those of Transit. One pair is
// placed in each half, with different angles, so a mix-up of the two snapshots shows in the text.
TEST_F(SidebarPointer, MatrixCellsHintTheirAspectAndHeadingsTheirPlanet) {
  CosmogramWithTrine();
  Chart->FRadix.Planets[Moon].Longitude = 122;  // Radix: Sun x Moon 122, a trine
  Chart->FTransit.Planets[Sun].Longitude = 240;  // Transit: Moon x Sun 240, folded to 120
  Chart->FRadix.Planets[Mercury].Longitude = 40;  // Sun x Mercury 40: none
  const uint8_t system = Chart->FCosmogramSystem;
  const int d = Sidebar->DividerPosition();
  // The hint has two lines, separated by a carriage return and a line feed: the aspect with its
  // angle, then the two planets.
  const QString trine = QStringLiteral("Trine: 122") + Degree + QStringLiteral("\r\nSun-Moon");

  Hover(InMatrix(CellArea(Sun, Moon)));
  ExpectHint(rkInspectorGrid, trine);
  // Above the diagonal the column planet comes second: the smaller index leads.
  Hover(InMatrix(CellArea(Moon, Sun)));
  ExpectHint(rkInspectorGrid, QStringLiteral("Trine: 120") + Degree + QStringLiteral("\r\nSun-Moon"));
  Hover(InMatrix(CellArea(Sun, Mercury)));
  ExpectNoHint("Sun x Mercury");
  Hover(InMatrix(InspectorRowHeadingArea(Mercury, system, d)));
  ExpectHint(rkInspectorGrid, rkMercury);
  Hover(InMatrix(InspectorColumnHeadingArea(Moon, system, d)));
  ExpectHint(rkInspectorGrid, rkMoon);
  // The last pixel column of a cell's pitch is no cell's.
  const QRect grid = OnScreen(rkInspectorGrid);
  const QRect sunMoon = CellArea(Sun, Moon);
  // Counted from the cell's left edge this is the 21st column, just outside the area that reacts.
  Hover(grid.topLeft() + QPoint(sunMoon.left() + 20, sunMoon.center().y()));
  ExpectNoHint("between two cells");
  // A pair that is not visible has no hint.
  Chart->FRadix.Planets[Moon].Visible = false;
  Hover(InMatrix(CellArea(Sun, Moon)));
  ExpectNoHint("Sun x Moon, Moon hidden");
  // Made visible again so that the next check depends on the hidden cosmogram alone.
  Chart->FRadix.Planets[Moon].Visible = true;
  // Nor any cell while the cosmogram is hidden.
  Chart->SetShowCosmogram(false);
  Hover(InMatrix(CellArea(Sun, Moon)));
  ExpectNoHint("Sun x Moon, cosmogram hidden");
}

// Marks are kept in FAspectPairs by column and row, so a Radix cell and the Transit cell of the
// same two planets are marked independently.
TEST_F(SidebarPointer, MatrixCellsAreMarkedByLeftAndUnmarkedByRightClicks) {
  CosmogramWithTrine();
  const QPoint cell = InMatrix(CellArea(Sun, Moon));
  Click(cell);
  EXPECT_TRUE(Form->FAspectPairs[Sun][Moon]);
  EXPECT_FALSE(Form->FAspectPairs[Moon][Sun]);
  // The repainted cell shows the mark.
  const QRect grid = OnScreen(rkInspectorGrid);
  const QRect area = InspectorFilledArea(Sun, Moon, Chart->FCosmogramSystem, Sidebar->DividerPosition());
  const QImage picture = Sidebar->viewport()->grab().toImage();
  // The point lies two pixels inside the filled area. The alpha bits are set on both sides, so
  // only the red, green and blue parts are compared.
  EXPECT_EQ(picture.pixel(grid.topLeft() + area.topLeft() + QPoint(2, 2)) | 0xFF000000u, clHighlight | 0xFF000000u);
  // The middle button neither sets nor clears a mark; the pair is still marked for the right click
  // that follows.
  Click(cell, Qt::MiddleButton);
  EXPECT_TRUE(Form->FAspectPairs[Sun][Moon]);
  Click(cell, Qt::RightButton);
  EXPECT_FALSE(Form->FAspectPairs[Sun][Moon]);
  // A heading marks nothing.
  Click(InMatrix(InspectorRowHeadingArea(Moon, Chart->FCosmogramSystem, Sidebar->DividerPosition())));
  for (const auto& column : Form->FAspectPairs)
    for (bool marked : column) EXPECT_FALSE(marked);
  // With the cosmogram hidden, clicks change nothing.
  Chart->SetShowCosmogram(false);
  Click(cell);
  EXPECT_FALSE(Form->FAspectPairs[Sun][Moon]);
  Chart->SetShowCosmogram(true);
  // Puts a mark in place for the right click to remove. Without it the last check would hold even
  // if the click were obeyed.
  Form->FAspectPairs[Sun][Moon] = true;
  Chart->SetShowCosmogram(false);
  Click(cell, Qt::RightButton);
  EXPECT_TRUE(Form->FAspectPairs[Sun][Moon]);
}

// The state runs on from click to click, so the steps must stay in this order. TransitActive is
// false at the start, and both snapshots are visible.
TEST_F(SidebarPointer, TheTwoHalvesOfTheSnapshotSwitch) {
  CosmogramWithTrine();
  // Different dates reveal which snapshot the date row is showing after each click.
  Chart->FRadix.Date = MakeDateTime(2024, 1, 2);
  Chart->FTransit.Date = MakeDateTime(2024, 7, 8);
  TPropItem* mode = Row(rkCosmogramMode);
  mode->SetEnabled(true);
  const QRect row = OnScreen(rkCosmogramMode);
  // The value side of the row stands for Transit and the caption side for Radix. Both points are
  // taken after scrolling.
  const QPoint transitHalf = Sidebar->ValueRect(mode->Index()).center();
  const QPoint radixHalf = Sidebar->CaptionRect(mode->Index()).center();
  ASSERT_TRUE(row.contains(transitHalf));
  ASSERT_TRUE(row.contains(radixHalf));
  const auto dateShown = [this] { return Row(rkCosmogramDateValue)->ValueText(); };

  // The first click switches to Transit, each further one shows or hides it.
  struct TStep {
    bool Transit;
    bool RadixVisible, TransitVisible;
    const char* Date;
  };
  const TStep transitClicks[] = {{true, true, true, "08.07.2024"},
                                 {true, true, false, "08.07.2024"},
                                 {true, true, true, "08.07.2024"}};
  for (const TStep& s : transitClicks) {
    Click(transitHalf);
    EXPECT_EQ(TransitActive, s.Transit);
    EXPECT_EQ(Chart->FRadix.Visible, s.RadixVisible);
    EXPECT_EQ(Chart->FTransit.Visible, s.TransitVisible);
    EXPECT_EQ(dateShown(), QLatin1String(s.Date));
  }
  // Transit is active here, so the first click only goes back to Radix. The second finds Radix
  // active and hides it.
  const TStep radixClicks[] = {{false, true, true, "02.01.2024"}, {false, false, true, "02.01.2024"}};
  for (const TStep& s : radixClicks) {
    Click(radixHalf);
    EXPECT_EQ(TransitActive, s.Transit);
    EXPECT_EQ(Chart->FRadix.Visible, s.RadixVisible);
    EXPECT_EQ(Chart->FTransit.Visible, s.TransitVisible);
    EXPECT_EQ(dateShown(), QLatin1String(s.Date));
  }
  // Without the cosmogram a click only switches.
  Chart->SetShowCosmogram(false);
  mode->SetEnabled(true);
  // Radix is already active and hidden, so with the cosmogram shown this click would bring it
  // back. Likewise the second Transit click below would hide Transit; both must stay as they are.
  Click(radixHalf);
  EXPECT_FALSE(Chart->FRadix.Visible);
  Click(transitHalf);
  Click(transitHalf);
  EXPECT_TRUE(TransitActive);
  EXPECT_TRUE(Chart->FTransit.Visible);
}

// The row's 238 pixels split into 119 for the upper half (0 to 118), one dividing line at 119, and
// 118 for the lower half (120 to 237). Cases in a half start from the opposite mode, so an ignored
// click fails; the line is tried from both modes.
TEST_F(SidebarPointer, ThePlanetTableSwitchHasTwoHalvesAndALineOfNeither) {
  TPropItem* mode = Row(rkPlanetsMode);
  mode->SetEnabled(true);
  const QRect row = OnScreen(rkPlanetsMode);
  ASSERT_EQ(row.height(), 238);
  struct TCase {
    int Y;  // below the row's top
    bool From, To;
  };
  const TCase cases[] = {{0, true, false},     {118, true, false}, {119, true, true},
                         {119, false, false},  {120, false, true}, {237, false, true}};
  for (const TCase& c : cases) {
    PlanetsModeBottom = c.From;
    const QPoint at(row.left() + 8, row.top() + c.Y);
    // The click carries its position only in the event. Moving the system pointer there too gives
    // code that asks for the cursor's position the same answer.
    QCursor::setPos(Sidebar->viewport()->mapToGlobal(at));
    Click(at);
    EXPECT_EQ(PlanetsModeBottom, c.To) << c.Y << " from " << c.From;
  }
}

// Calls grows through the whole test, so a click that must do nothing is checked by an unchanged
// size, and one that opens something by the last entry.
TEST_F(SidebarPointer, ValueClicksOpenListsAndPalettesAndToggleGroups) {
  const QRect view = OnScreen(rkView);
  const int d = Sidebar->DividerPosition();
  // The divider's own column d is not part of the value cell, which starts at d + 1.
  Click(QPoint(d, view.center().y()));
  EXPECT_TRUE(Calls.empty());
  Click(QPoint(d + 1, view.center().y()));
  EXPECT_EQ(Calls, std::vector<std::string>{"List View"});
  EXPECT_EQ(Sidebar->Selected(), Row(rkView));
  // While a drop-down is open the click is left to the drop-down's closing.
  Form->FPopupOpen = true;
  Click(view.center());
  EXPECT_EQ(Calls.size(), 1u);
  Form->FPopupOpen = false;
  // Right clicks and disabled rows open nothing.
  Click(view.center(), Qt::RightButton);
  Row(rkView)->SetEnabled(false);
  Click(view.center());
  EXPECT_EQ(Calls.size(), 1u);
  Row(rkView)->SetEnabled(true);

  // The inline period list has a fixed caption width: all of it but its first column.
  TPropItem* period = Row(rkDatePeriod);
  period->SetEnabled(true);
  const QRect periodRect = OnScreen(rkDatePeriod);
  Click(QPoint(periodRect.left(), periodRect.center().y()));
  EXPECT_EQ(Calls.size(), 1u);
  Click(QPoint(periodRect.left() + 1, periodRect.center().y()));
  EXPECT_EQ(Calls.back(), "List DatePeriod");

  TPropItem* colour = Row(rkBackgroundColor);
  colour->SetEnabled(true);
  // Called only to scroll the row into view; ValueRect on the next line is read at that position.
  OnScreen(rkBackgroundColor);
  Click(Sidebar->ValueRect(colour->Index()).center());
  EXPECT_EQ(Calls.back(), "Palette BackgroundColor");

  // A click on a group opens or closes it.
  TPropItem* price = Row(rkPrice);
  ASSERT_TRUE(price->Expanded());
  // Closing a group removes rows below it, so the same point can open it again.
  const QPoint onPrice = OnScreen(rkPrice).center();
  Click(onPrice);
  EXPECT_FALSE(price->Expanded());
  // A row inside a closed group has an empty rectangle.
  EXPECT_TRUE(Sidebar->ItemRect(Row(rkPriceValue)->Index()).isEmpty());
  Click(onPrice);
  EXPECT_TRUE(price->Expanded());
  EXPECT_FALSE(Sidebar->ItemRect(Row(rkPriceValue)->Index()).isEmpty());
}

// A row counts as marked when its Note is not empty. The whole set is compared for each selection,
// so marks left over from the previous case fail as well as missing ones.
TEST_F(SidebarPointer, TheSelectedRowMarksTheRowsThatBelongToIt) {
  struct TCase {
    const char* Selected;
    std::set<std::string> Marked;
  };
  const TCase cases[] = {
      {rkDateIncrement, {rkDatePeriod, "DatePeriodOpenList"}},
      {rkDatePeriod, {rkDatePeriod, "DatePeriodOpenList"}},
      {rkDateValue, {"DateValueOpenCalendar", "DecreaseDateValue", "IncreaseDateValue"}},
      {rkFindPrice, {"DoFindPrice"}},
      {rkLatitudeMinutes, {rkLatitudeDirection, "LatitudeDirectionOpenList"}},
      {rkMarket, {rkQuoteHeader, "MarketOpenList"}},
      {rkCosmogramDateValue,
       {"CosmogramDateValueEvent", "CosmogramDateValueOpenCalendar", "DecreaseCosmogramDateValue",
        "IncreaseCosmogramDateValue"}},
      {rkCosmogramTimeIncrement, {rkCosmogramTimePeriod, "CosmogramTimePeriodOpenList"}},
      {rkMoon, {rkShortTermHeader}},
      {rkPluto, {rkLongTermHeader}},
      {rkAverage, {rkTotalHeader, "AverageOptions"}},
      {rkTrineOrb, {"TrineOptions", rkTrineStyle, "TrineStyleOpenList"}},
      {rkBackgroundColor, {"BackgroundColorOpenPalette"}},
      {rkShowLayout, {}},
  };
  // No chart is loaded: the date rows get dates, or they would refuse to be left.
  for (const char* key : {rkDateValue, rkCosmogramDateValue})
    Row(QLatin1String(key))->SetValue(QStringLiteral("15.03.2024"));
  for (const TCase& c : cases) {
    TPropItem* row = Row(QLatin1String(c.Selected));
    ASSERT_NE(row, nullptr);
    row->SetEnabled(true);
    row->Select();
    // Stops if the selection was refused; otherwise the marks of the previously selected row would
    // be compared.
    ASSERT_EQ(Sidebar->Selected(), row) << c.Selected;
    std::set<std::string> marked;
    for (int i = 0; i < Sidebar->ItemCount(); ++i)
      if (!Sidebar->Items(i)->Note().isEmpty()) marked.insert(Sidebar->Items(i)->Name().toStdString());
    EXPECT_EQ(marked, c.Marked) << c.Selected;
  }
}

// Selecting DateIncrement marks the period and its list button but not the trading days row, which
// serves as the unmarked comparison.
TEST_F(SidebarPointer, MarkedRowsPaintWithTheSelection) {
  TPropItem* period = Row(rkDatePeriod);
  TPropItem* button = Row(QStringLiteral("DatePeriodOpenList"));
  TPropItem* trading = Row(rkShowDateTradingDays);
  for (TPropItem* row : {period, button, trading, Row(rkDateIncrement)}) row->SetEnabled(true);
  period->SetValue(QStringLiteral("Week"));
  OnScreen(rkDatePeriod);
  // Grabs the viewport anew at each call and reads one pixel near the cell's upper right corner.
  // The alpha is forced to opaque so that the value can be compared with the colour constants.
  const auto background = [this](TPropItem* row, bool buttonCell) {
    const QRect cell = buttonCell ? Sidebar->ButtonRect(row->Index()) : Sidebar->ValueRect(row->Index());
    const QImage picture = Sidebar->viewport()->grab().toImage();
    return picture.pixel(cell.right() - 1, cell.top() + 1) | 0xFF000000u;
  };
  // Without the theme the cells are filled with plain system colours, which can be compared
  // exactly.
  Form->FSidebarThemed = false;
  Row(rkDateIncrement)->Select();
  EXPECT_EQ(background(period, false), clWindow | 0xFF000000u);
  EXPECT_EQ(background(button, true), clWindow | 0xFF000000u);
  EXPECT_EQ(background(trading, false), clBtnFace | 0xFF000000u);
  // Moving the selection takes the marks away, so the period returns to the unmarked background.
  trading->Select();
  EXPECT_EQ(background(period, false), clBtnFace | 0xFF000000u);
  EXPECT_NE(background(button, true), clWindow | 0xFF000000u);
}

TEST_F(SidebarPointer, OnlyTheSelectedHolidayOrVectorShowsItsDeleteButton) {
  // Two holidays are needed to see that selecting one hides the button of the other.
  for (const char* day : {"01.01", "25.12"}) AddHolidayRows(*Sidebar, QLatin1String(day), true);
  AddVectorRows(*Sidebar, QStringLiteral("45"), true);
  const QStringList buttons = {"DeleteHoliday01.01", "DeleteHoliday25.12", "DeleteVector45"};
  struct TCase {
    const char* Selected;
    const char* Shown;  // the one delete button shown and marked, if any
  };
  const TCase cases[] = {{"HolidayValue01.01", "DeleteHoliday01.01"},
                         {"HolidayValue25.12", "DeleteHoliday25.12"},
                         {"VectorValue45", "DeleteVector45"},
                         {rkSize, ""}};
  for (const TCase& c : cases) {
    TPropItem* row = Row(QLatin1String(c.Selected));
    ASSERT_NE(row, nullptr);
    row->SetEnabled(true);
    row->Select();
    ASSERT_EQ(Sidebar->Selected(), row) << c.Selected;
    for (const QString& key : buttons) {
      // An empty Shown equals none of the names, so selecting Size must leave all three buttons
      // hidden and unmarked.
      const bool shown = key == QLatin1String(c.Shown);
      EXPECT_EQ(Row(key)->Visible(), shown) << c.Selected << " " << key.toStdString();
      EXPECT_EQ(Row(key)->Note().isEmpty(), !shown) << c.Selected << " " << key.toStdString();
    }
  }
}

}  // namespace
