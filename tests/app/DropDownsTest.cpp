/*
 * Tests where the drop-downs of the sidebar and toolbar open, how they close and what a choice in
 * them changes. The placement tests call the geometry functions with plain numbers; the others
 * drive a shown form with simulated keys and clicks, then read back the rows, the chart and a log
 * of requested recalculations. The usual path is to set a row to a different value, open its list,
 * commit with Return and compare the log. QTEST_QPA_MOUSE_HANDLING has to stand before the QTest
 * include: it sends simulated mouse events through the window system layer instead of straight to
 * the target widget, so an open drop-down meets a press as it would in real use.
 */
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QContextMenuEvent>
#include <QTest>
#include <gtest/gtest.h>

#include "app/DropDownPlacement.h"
#include "app/Main.h"
#include "dialogs/Calendar.h"
#include "app/sidebar/SidebarEditing.h"
#include "astro/Locations.h"
#include "chart/GannChart.h"
#include "dialogs/CursorMover.h"
#include "dialogs/List.h"
#include "dialogs/Shadow.h"
#include "platform/PropEdit.h"
#include "tests/ScopedClock.h"
#include "tests/ScopedCursorMover.h"
#include "tests/ScopedLocations.h"
#include "tests/app/ShownFormFixture.h"
#include "i18n/SidebarRowKeys.h"
#include "i18n/ToolbarKeys.h"

namespace {

// One value for each recalculation the sidebar can ask for. Logs of these are compared as whole
// vectors, so a test fails on a missing, an extra or a reordered call.
enum class R { CellsMoonPhases, MoonPhases, Tetragram, Pentagram, Hexagram, Planets, Quotes };

// Stands in for the real calculations: each override appends its tag and computes nothing, so a
// test sees what an edit asked for without running it or fetching quotes.
class TRecordingRecalculations : public TSidebarRecalculations {
 public:
  explicit TRecordingRecalculations(std::vector<R>& log) : Log(log) {}
  void CalculateCellsMoonPhases() override { Log.push_back(R::CellsMoonPhases); }
  void CalculateMoonPhases() override { Log.push_back(R::MoonPhases); }
  void CalculatePlanets() override { Log.push_back(R::Planets); }
  void CalculateTetragram() override { Log.push_back(R::Tetragram); }
  void CalculatePentagram() override { Log.push_back(R::Pentagram); }
  void CalculateHexagram() override { Log.push_back(R::Hexagram); }
  void DownloadQuotes(TCosmogram&) override { Log.push_back(R::Quotes); }
  // A reference, not a copy: the test reads and clears the same vector that the form's calls fill,
  // so the vector has to be alive whenever a recalculation is requested.
  std::vector<R>& Log;
};

// Runs each kind of opener on the same row rectangle, so differences between the cases come from
// the flags and the anchor alone. Toolbar drop-downs start one pixel below the row (100 + 17 + 1 =
// 118), sidebar ones overlap its last pixel (100 + 17 - 1 = 116).
TEST(DropDownPlacement, OpenerTableGivesLeftTopAndWidth) {
  struct TCase {
    const char* Name;
    TDropDownAnchor Anchor;
    TOpenerRow Row;
    int OwnWidth;
    TOpenerGeometry Expected;
  };
  const QRect r(40, 100, 150, 17);  // right 190, bottom 117
  // The widths follow from the row. A toolbar list is 18 wider than its row (150 + 18 = 168), and
  // a shown divider moves the left edge by one while the right edge stays: 41 + 167 = 40 + 168. A
  // sidebar list starts at the divider, 40 + 159 = 199, and gets 150 - 159 + 16 = 7; with a fixed
  // caption it starts at the row's left and the divider is not subtracted. The events list takes
  // the grid's 300 plus one pixel on each side. The calendar's left is 159 - 169 / 2 = 75 in whole
  // numbers.
  const TCase cases[] = {
      {"toolbar list, divider shown", TDropDownAnchor::ToolbarList, {.R = r, .DividerShown = true}, 0, {41, 118, 167}},
      {"toolbar list", TDropDownAnchor::ToolbarList, {.R = r}, 0, {40, 118, 168}},
      {"picker", TDropDownAnchor::ToolbarPicker, {.R = r}, 0, {41, 118, 29}},
      {"sidebar list", TDropDownAnchor::SidebarList,
       {.R = r, .DividerPosition = 159, .ButtonWidth = 16, .ScrollBarShown = true}, 0, {199, 116, 7}},
      {"sidebar list, fixed caption, no scroll bar", TDropDownAnchor::SidebarList,
       {.R = r, .FixedCaption = true, .DividerPosition = 159, .ButtonWidth = 16}, 0, {40, 116, 167}},
      {"sidebar list at the parent's edge", TDropDownAnchor::SidebarList,
       {.R = r, .FixedCaption = true, .AtParentEdge = true, .DividerPosition = 159, .ButtonWidth = 16,
        .ScrollBarShown = true},
       0, {39, 116, 167}},
      {"events", TDropDownAnchor::SidebarEvent, {.R = r, .GridClientWidth = 300}, 0, {39, 116, 302}},
      {"calendar", TDropDownAnchor::SidebarCentred, {.R = r, .DividerPosition = 159}, 169, {75, 116, -1}},
  };
  // EXPECT with the case name keeps the loop going after a mismatch, so one run reports each wrong
  // case and field.
  for (const TCase& c : cases) {
    const TOpenerGeometry g = OpenerGeometry(c.Anchor, c.Row, c.OwnWidth);
    EXPECT_EQ(g.Left, c.Expected.Left) << c.Name;
    EXPECT_EQ(g.Top, c.Expected.Top) << c.Name;
    EXPECT_EQ(g.Width, c.Expected.Width) << c.Name;
  }
  // Flipped, a sidebar drop-down ends at its row's top, a toolbar list at the top + 23.
  EXPECT_EQ(FlipTop(TDropDownAnchor::SidebarList, r, 52) + 52, r.top());
  // Adding the height back to the flipped top gives the bottom edge, which must not depend on the
  // height. A calendar 154 high starts at 100 - 154 = -54 and ends at 100; a toolbar list 239 high
  // starts at 123 - 239 = -116 and ends at 123.
  EXPECT_EQ(FlipTop(TDropDownAnchor::SidebarCentred, r, 154) + 154, r.top());
  EXPECT_EQ(FlipTop(TDropDownAnchor::ToolbarList, r, 239) + 239, r.top() + 23);
  EXPECT_EQ(FlipTop(TDropDownAnchor::ToolbarPicker, r, 67) + 67, r.top() + 23);
}

// Checks the two axes of the placement. Vertically a drop-down that lacks room below moves to
// FlipY; horizontally it is shifted to stay on the monitor and Flipped remains false.
TEST(DropDownPlacement, KeptOnTheMonitorAndFlippedWhenNoRoomBelow) {
  struct TCase {
    const char* Name;
    QPoint Anchor;
    int FlipY;
    QSize Size;
    QRect Monitor;
    QPoint Pos;
    bool Flipped;
  };
  const QRect monitor(0, 0, 1000, 800);
  // The right edge is settled after the left one: a width of 1200 on a monitor of 1000 ends at
  // 1000 and so starts at -200, although -20 alone would have become 0. Limits are those of the
  // given monitor, not of the origin: on the second one 1990 + 150 passes 2000, so the left
  // becomes 2000 - 150 = 1850.
  const TCase cases[] = {
      {"fits", {100, 200}, 10, {150, 239}, monitor, {100, 200}, false},
      // 556 + 239 + 5 = 800 still fits; one more pixel does not.
      {"last fitting row", {100, 556}, 10, {150, 239}, monitor, {100, 556}, false},
      {"flips", {100, 557}, 300, {150, 239}, monitor, {100, 300}, true},
      {"the flipped place is not tested again", {100, 790}, -50, {150, 239}, monitor, {100, -50}, true},
      {"right edge", {900, 100}, 0, {150, 50}, monitor, {850, 100}, false},
      {"left of the monitor", {-20, 100}, 0, {150, 50}, monitor, {0, 100}, false},
      {"wider than the monitor", {-20, 100}, 0, {1200, 50}, monitor, {-200, 100}, false},
      {"second monitor", {1990, 100}, 0, {150, 50}, QRect(1000, 0, 1000, 800), {1850, 100}, false},
  };
  for (const TCase& c : cases) {
    const TDropDownPlace place = PlaceDropDown(c.Anchor, c.FlipY, c.Size, c.Monitor);
    EXPECT_EQ(place.Pos, c.Pos) << c.Name;
    EXPECT_EQ(place.Flipped, c.Flipped) << c.Name;
  }
}

// Fixture for the tests on a shown form. It replaces the form's recalculations with the recorder,
// so Recomputed holds the requests in call order; tests that make several choices clear it in
// between.
class DropDownsTest : public ShownFormTest {
 protected:
  std::unique_ptr<TSidebarRecalculations> Recalculations() override {
    return std::make_unique<TRecordingRecalculations>(Recomputed);
  }
  // Opens the list of a sidebar row and commits the row whose key is choice.
  void Choose(const QString& rowKey, const QString& choice) {
    // The ASSERT checks in this helper return from Choose alone, not from the test that called it.
    // After such a failure the test goes on, and its later expectations can fail as a consequence.
    TPropItem* row = Shown(rowKey);
    ASSERT_NE(row, nullptr) << rowKey.toStdString();
    Form->OpenListFor(Sidebar, row);
    ASSERT_TRUE(Form->ListForm->isVisible()) << rowKey.toStdString();
    const TItemExList& items = Form->ListForm->List().Items();
    // Looks the choice up by key, not by displayed text. -1 marks a key that is not in the list;
    // if a key occurs twice, the last one wins.
    int index = -1;
    for (int i = 0; i < items.Count(); ++i)
      if (items.Key(i) == choice) index = i;
    ASSERT_GE(index, 0) << choice.toStdString();
    // Moving the index only marks the row; Return commits it. A commit must also hide the list and
    // clear FPopupOpen, since nothing else can open while that flag is set.
    Form->ListForm->List().SetItemIndex(index);
    QTest::keyClick(&Form->ListForm->List(), Qt::Key_Return);
    EXPECT_FALSE(Form->ListForm->isVisible());
    EXPECT_FALSE(Form->FPopupOpen);
  }
  QString Value(const char* key) { return Sidebar->Items(QLatin1String(key))->ValueText(); }
  // Reads the row's own flag, so hidden rows can be asked about too. The key must name an existing
  // row, because the result of Items is used without a null check.
  bool Visible(const char* key) { return Sidebar->Items(QLatin1String(key))->Visible(); }

  std::vector<R> Recomputed;
};

TEST_F(DropDownsTest, ASidebarListOpensUnderItsRowWithAShadow) {
  TPropItem* row = Shown(rkDataType);
  // Date is the second entry, so the list must open with index 1 selected. This shows that the
  // selection comes from the row's value and not from a default of 0.
  row->SetValue(rkDate);
  Form->OpenListFor(Sidebar, row);
  ASSERT_TRUE(Form->ListForm->isVisible());
  EXPECT_TRUE(Form->FPopupOpen);
  EXPECT_NE(Form->ListForm->Shadow, nullptr);
  EXPECT_EQ(Form->ListForm->List().SelectedIndex(), 1);
  EXPECT_EQ(Sidebar->Selected(), row);
  const QRect r = Sidebar->ItemRect(row->Index());
  // The same rule as in the placement table: left is the row's left plus the divider, top is the
  // row's last pixel line. The rectangle is in sidebar coordinates, hence the mapping to the
  // screen.
  const QPoint expected = Form->SidebarContainer->mapToGlobal(QPoint(r.left() + Sidebar->EffectiveDividerPosition(), r.top() + r.height() - 1));
  EXPECT_EQ(Form->ListForm->pos(), expected);
  // Five entries of 17 pixels plus one give 86.
  EXPECT_EQ(Form->ListForm->height(), 5 * 17 + 1);
  // Nothing opens over an open drop-down.
  EXPECT_FALSE(Form->OpenDropDownFor(Sidebar, Sidebar->Items(QStringLiteral("ViewOpenList"))));
  Form->ListForm->close();
  EXPECT_FALSE(Form->FPopupOpen);
  EXPECT_EQ(Form->ListForm->Shadow, nullptr);
}

// The button that opened the list also closes it. The press closes it and sets FSkipMouseUp, and
// the release is then eaten and clears the flag; if either reached the grid, the same click could
// open the list again.
TEST_F(DropDownsTest, TheOpenListsOwnButtonClosesItAndTheClickReachesNoGrid) {
  TPropItem* button = Shown(QStringLiteral("ViewOpenList"));
  ASSERT_NE(button, nullptr);
  bool gridPressed = false, gridReleased = false;
  Sidebar->OnMouseDown = [&](TPropEdit*, Qt::MouseButton, TShiftState, int, int) { gridPressed = true; };
  Sidebar->OnMouseUp = [&](TPropEdit*, Qt::MouseButton, TShiftState, int, int) { gridReleased = true; };
  ASSERT_TRUE(Form->OpenDropDownFor(Sidebar, button));
  ASSERT_TRUE(Form->ListForm->isVisible());
  const QPoint onButton = Sidebar->ButtonRect(button->Index()).center();
  // A precondition for the test: were the button under the list, the press would land in the list
  // and the test would no longer show what an outside press does.
  ASSERT_FALSE(Form->ListForm->frameGeometry().contains(Sidebar->viewport()->mapToGlobal(onButton)));

  QTest::mousePress(Sidebar->viewport(), Qt::LeftButton, {}, onButton);
  EXPECT_FALSE(Form->ListForm->isVisible());
  EXPECT_TRUE(Form->FSkipMouseUp);
  QTest::mouseRelease(Sidebar->viewport(), Qt::LeftButton, {}, onButton);
  EXPECT_FALSE(Form->FSkipMouseUp);
  EXPECT_FALSE(gridPressed);
  EXPECT_FALSE(gridReleased);
  EXPECT_FALSE(Form->ListForm->isVisible());
  EXPECT_FALSE(Form->FPopupOpen);

  // The next click is the grid's again.
  QTest::mousePress(Sidebar->viewport(), Qt::LeftButton, {}, onButton);
  QTest::mouseRelease(Sidebar->viewport(), Qt::LeftButton, {}, onButton);
  EXPECT_TRUE(gridPressed);
  EXPECT_TRUE(gridReleased);
}

TEST_F(DropDownsTest, AClickOutsideOnTheChartClosesTheListAndIsSwallowed) {
  Form->OpenListFor(Sidebar, Shown(rkView));
  ASSERT_TRUE(Form->ListForm->isVisible());
  const QString before = Value(rkView);
  // A whole click: the press closes the list and the release uses up FSkipMouseUp, so no flag is
  // left for the next click. The unchanged value and the empty log show that closing this way
  // commits nothing.
  QTest::mouseClick(Form->GannChart, Qt::LeftButton, {}, QPoint(200, 200));
  EXPECT_FALSE(Form->ListForm->isVisible());
  EXPECT_FALSE(Form->FSkipMouseUp);
  EXPECT_EQ(Value(rkView), before);
  EXPECT_TRUE(Recomputed.empty());
}

// Leaves FSkipMouseUp set by sending a press with no release, then checks that a later, complete
// click still delivers its release to the grid. A flag that lingered would eat that release.
TEST_F(DropDownsTest, ALostReleaseDoesNotSwallowALaterClick) {
  TPropItem* button = Shown(QStringLiteral("ViewOpenList"));
  bool gridReleased = false;
  Sidebar->OnMouseUp = [&](TPropEdit*, Qt::MouseButton, TShiftState, int, int) { gridReleased = true; };
  Form->OpenDropDownFor(Sidebar, button);
  const QPoint onButton = Sidebar->ButtonRect(button->Index()).center();
  QTest::mousePress(Sidebar->viewport(), Qt::LeftButton, {}, onButton);
  ASSERT_TRUE(Form->FSkipMouseUp);
  // The release went to another program; the next click is a new one.
  QTest::mousePress(Form->GannChart, Qt::LeftButton, {}, QPoint(200, 200));
  QTest::mouseRelease(Form->GannChart, Qt::LeftButton, {}, QPoint(200, 200));
  // On a caption: nothing opens.
  const QPoint onCaption(30, Sidebar->ValueRect(Shown(rkDataType)->Index()).center().y());
  QTest::mousePress(Sidebar->viewport(), Qt::LeftButton, {}, onCaption);
  QTest::mouseRelease(Sidebar->viewport(), Qt::LeftButton, {}, onCaption);
  EXPECT_TRUE(gridReleased);
}

TEST_F(DropDownsTest, NoContextMenuAnywhere) {
  // Overrides the handler itself, so Reached turns true if the event gets as far as the widget.
  // The probe is created after the form, which means the block has to cover widgets added later as
  // well.
  struct TProbe : QWidget {
    using QWidget::QWidget;
    bool Reached = false;
    void contextMenuEvent(QContextMenuEvent*) override { Reached = true; }
  };
  // The container owns the probe as its Qt parent and deletes it, so the test does not.
  auto* probe = new TProbe(Form->SidebarContainer);
  probe->show();
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), probe->mapToGlobal(QPoint(1, 1)));
  QApplication::sendEvent(probe, &event);
  EXPECT_FALSE(probe->Reached);
}

TEST_F(DropDownsTest, DeactivationClosesTheOpenDropDown) {
  Form->OpenListFor(Sidebar, Shown(rkView));
  ASSERT_TRUE(Form->ListForm->isVisible());
  Form->FSkipMouseUp = true;
  // Closes by way of the services object, while the loop below calls the form directly. Both
  // routes have to work, and the loop covers the calendar and the palette besides the list.
  Form->Services().CloseDropDowns(*Form);
  EXPECT_FALSE(Form->ListForm->isVisible());
  for (TPropItem* row : {Shown(QStringLiteral("VortexDateOpenCalendar")), Shown(QStringLiteral("BackgroundColorOpenPalette"))}) {
    if (!row) continue;
    ASSERT_TRUE(Form->OpenDropDownFor(Sidebar, row)) << row->Name().toStdString();
    EXPECT_TRUE(Form->FPopupOpen);
    Form->CloseDropDowns();
    EXPECT_FALSE(Form->FPopupOpen) << row->Name().toStdString();
  }
}

TEST_F(DropDownsTest, ChoicesApplyToTheChartAndTheSidebar) {
  TGannChart& chart = *Form->GannChart;
  // The layout's lists open only while it is shown.
  chart.FShowLayout = true;
  // The row is first set to another value because choosing the one it already shows applies
  // nothing. The other choices in this test are prepared in the same way.
  Sidebar->Items(rkView)->SetValue(QStringLiteral("Square of 9"));
  Choose(rkView, rkHexagon);
  EXPECT_EQ(Value(rkView), rkHexagon);
  EXPECT_EQ(chart.View(), TView(8));
  EXPECT_EQ(Recomputed, (std::vector<R>{R::CellsMoonPhases}));

  struct TDataCase {
    const char* Choice;
    TDataType Type;
    bool Price, Date, Time, Holidays, Projections;
  };
  // Each data type shows its own set of rows. "Price and time", for example, shows Price, Time and
  // Holidays and hides Date and Projections, while the vortex date belongs to asDate alone.
  for (const TDataCase c : {TDataCase{rkPrice, asPrice, true, false, false, false, true},
                            TDataCase{rkDate, asDate, false, true, false, true, false},
                            TDataCase{"Price and time", asPriceAndTime, true, false, true, true, false}}) {
    // Starting each case from Time makes each choice a real change, and clearing the log
    // afterwards leaves just the requests of that choice to compare.
    Sidebar->Items(rkDataType)->SetValue(rkTime);
    Recomputed.clear();
    Choose(rkDataType, QString::fromLatin1(c.Choice));
    EXPECT_EQ(chart.DataType(), c.Type) << c.Choice;
    EXPECT_EQ(Visible(rkPrice), c.Price) << c.Choice;
    EXPECT_EQ(Visible(rkDate), c.Date) << c.Choice;
    EXPECT_EQ(Visible(rkTime), c.Time) << c.Choice;
    EXPECT_EQ(Visible(rkHolidays), c.Holidays) << c.Choice;
    EXPECT_EQ(Visible(rkProjections), c.Projections) << c.Choice;
    EXPECT_EQ(Visible(rkVortexDate), c.Type == asDate) << c.Choice;
    EXPECT_EQ(Recomputed, (std::vector<R>{R::CellsMoonPhases})) << c.Choice;
  }

  Sidebar->Items(rkVortexTrend)->SetValue(QStringLiteral("Both"));
  Choose(rkVortexTrend, QStringLiteral("Bear trend"));
  EXPECT_EQ(chart.VortexTrend(), asBearTrend);
  Sidebar->Items(rkTrineStyle)->SetValue(QStringLiteral("Dash"));
  Choose(rkTrineStyle, QStringLiteral("Bold line"));
  EXPECT_EQ(chart.TrineStyle(), asBoldLine);
  EXPECT_EQ(Value(rkTrineStyle), QStringLiteral("Bold line"));

  // Choosing the current value again applies nothing.
  Recomputed.clear();
  // The row still shows Hexagon while the chart is moved to view 0. If the choice were applied,
  // the view would become 8; that it stays 0 shows the comparison is made with the row's value and
  // not with the chart's.
  chart.SetView(TView(0));
  Choose(rkView, rkHexagon);
  EXPECT_EQ(chart.View(), TView(0));
  EXPECT_TRUE(Recomputed.empty());
}

// Switching to heliocentric turns a Sun ruler (1) into Earth (2), as the Sun is no longer among
// the choices. Other rulers, here 4, and the empty ruler 255 must come through unchanged.
TEST_F(DropDownsTest, TheCosmogramSystemSwapsSunAndEarthRulers) {
  TGannChart& chart = *Form->GannChart;
  chart.FCosmogramSystem = 0;
  chart.FTetragram.Ruler = 1;   // Sun
  chart.FPentagram.Ruler = 4;   // Mercury
  chart.FHexagram.Ruler = 255;  // none
  Sidebar->Items(rkCosmogramSystem)->SetValue(QStringLiteral("Geocentric"));
  Choose(rkCosmogramSystem, QStringLiteral("Heliocentric"));
  EXPECT_EQ(chart.FCosmogramSystem, 1);
  EXPECT_EQ(chart.FTetragram.Ruler, 2);
  EXPECT_EQ(Value(rkTetragramRuler), rkEarth);
  EXPECT_EQ(chart.FPentagram.Ruler, 4);
  EXPECT_EQ(chart.FHexagram.Ruler, 255);
  EXPECT_FALSE(Visible(rkSun));
  EXPECT_TRUE(Visible(rkEarth));
  // The three figures are recalculated even though just the tetragram's ruler changed, and the
  // planets come last.
  EXPECT_EQ(Recomputed, (std::vector<R>{R::Tetragram, R::Pentagram, R::Hexagram, R::Planets}));

  // The ruler list now leaves the Sun out.
  Form->OpenListFor(Sidebar, Shown(rkPentagramRuler));
  QStringList keys;
  for (int i = 0; i < Form->ListForm->List().Items().Count(); ++i) keys << Form->ListForm->List().Items().Key(i);
  Form->ListForm->close();
  EXPECT_EQ(keys.first(), QStringLiteral("None"));
  EXPECT_FALSE(keys.contains(rkSun));
  EXPECT_TRUE(keys.contains(rkEarth));

  Recomputed.clear();
  // Without a ruler the rows that depend on it disappear, and choosing Mars brings the reverse row
  // back. A ruler change asks for its own figure alone, not for the planets.
  Choose(rkPentagramRuler, QStringLiteral("None"));
  EXPECT_EQ(chart.FPentagram.Ruler, 255);
  EXPECT_FALSE(Visible(rkPentagramReverse));
  EXPECT_FALSE(Visible("PentagramDateOpenCalendar"));
  EXPECT_EQ(Recomputed, (std::vector<R>{R::Pentagram}));
  Choose(rkPentagramRuler, rkMars);
  EXPECT_EQ(chart.FPentagram.Ruler, 6);
  EXPECT_TRUE(Visible(rkPentagramReverse));
}

TEST_F(DropDownsTest, TickerAndMarketChoices) {
  TPropItem* ticker = Sidebar->Items(rkTicker);
  ticker->ClearEntries();
  for (const char* t : {"None", "AAA", "BBB"}) ticker->AddEntry(QString::fromLatin1(t));
  TCosmogram* cosmogram = Form->GannChart->ActiveCosmogram();
  ASSERT_NE(cosmogram, nullptr);
  ticker->SetValue(QStringLiteral("None"));
  // Mode 0 and market 1 differ from what a new ticker must set, 2 and 4, so the expectations below
  // cannot pass on values that were simply left alone.
  cosmogram->PriceMode = 0;
  cosmogram->Market = 1;
  Choose(rkTicker, QStringLiteral("AAA"));
  EXPECT_EQ(cosmogram->Ticker, QStringLiteral("AAA"));
  EXPECT_EQ(cosmogram->Market, 4);
  EXPECT_EQ(cosmogram->PriceMode, 2);
  EXPECT_EQ(Value(rkMarket), QStringLiteral("Closing price"));
  EXPECT_TRUE(Visible(rkMarket));
  EXPECT_TRUE(Visible("MarketOpenList"));
  EXPECT_FALSE(Visible(rkCosmogramPriceValue));
  // Quotes come before the planets. Going back to None skips the download but still recalculates
  // the planets, and the typed price row takes the place of the market row.
  EXPECT_EQ(Recomputed, (std::vector<R>{R::Quotes, R::Planets}));

  Recomputed.clear();
  Choose(rkTicker, QStringLiteral("None"));
  EXPECT_FALSE(Visible(rkMarket));
  EXPECT_TRUE(Visible(rkCosmogramPriceValue));
  EXPECT_EQ(Recomputed, (std::vector<R>{R::Planets}));  // no download

  // A number mode changes only the mode; the row keeps the price kind.
  Sidebar->Items(rkMarket)->SetValue(QStringLiteral("Closing price"));
  Recomputed.clear();
  Choose(rkMarket, QStringLiteral("Fractional part"));
  EXPECT_EQ(cosmogram->PriceMode, 1);
  EXPECT_EQ(Value(rkMarket), QStringLiteral("Closing price"));
  Choose(rkMarket, QStringLiteral("Opening price"));
  // A price kind changes Market and the row's text, whereas a number mode changes PriceMode and
  // leaves the text. Both ask for the planets once, so the log holds two entries.
  EXPECT_EQ(cosmogram->Market, 0);
  EXPECT_EQ(Value(rkMarket), QStringLiteral("Opening price"));
  EXPECT_EQ(Recomputed, (std::vector<R>{R::Planets, R::Planets}));
}


// Records which chart or language the form asks for in place of loading it. The prefix tells the
// two apart in one list.
class TRecordingServices : public TNoDocumentServices {
 public:
  void LoadChart(TMainForm&, const QString& name) override { Loaded << QStringLiteral("chart ") + name; }
  void LoadLanguage(TMainForm&, const QString& name) override { Loaded << QStringLiteral("language ") + name; }
  QStringList& Loaded;
  explicit TRecordingServices(QStringList& loaded) : Loaded(loaded) {}
};

TEST(DropDownsToolbarTest, ToolbarListsAndPickersApplyTheirChoice) {
  TStillMover mover;
  TScopedCursorMover installed(mover);
  // Declared before the form, so it is destroyed after it: the services owned by the form keep a
  // reference to this list.
  QStringList loaded;
  TMainForm form(std::make_unique<TRecordingServices>(loaded));
  form.resize(1000, 700);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  // Drops anything requested while the form was starting, so that the later comparison sees the
  // chosen chart alone.
  loaded.clear();
  TPropEdit* toolbar = form.FToolbar;
  // Replaces the toolbar's contents with a chart list, its button and one picker, so that row
  // counts and sizes are known.
  toolbar->Clear();
  TPropItem* chart = toolbar->Add(QString(), tkChart, 260, QStringLiteral("List"));
  chart->SetValueWidth(200);
  for (const char* name : {"Alpha", "Beta", "Gamma"}) chart->AddEntry(QString::fromLatin1(name));
  chart->SetValue(QStringLiteral("Beta"));
  toolbar->InsertItem(QString(), tkChartOpenList, 16, 0x2000100, QStringLiteral("Combobox"));
  TPropItem* lines = toolbar->InsertItem(QString(), tkLines, 16, 0x2000100, QStringLiteral("Picker"));
  lines->SetButtonWidth(29);
  for (const char* name : LineToolNames) lines->AddEntry(QString::fromLatin1(name));
  toolbar->UpdateLayout();

  // The chart list: under its row, 14 rows at most, the current chart selected.
  ASSERT_TRUE(form.OpenDropDownFor(toolbar, toolbar->Items(tkChartOpenList)));
  ASSERT_TRUE(form.ListForm->isVisible());
  EXPECT_EQ(form.ListForm->List().SelectedIndex(), 1);
  EXPECT_EQ(form.ListForm->height(), 3 * 17 + 1);
  const QRect r = toolbar->ItemRect(chart->Index());
  EXPECT_EQ(form.ListForm->pos(), form.mapToGlobal(QPoint(r.left(), r.top() + r.height() + 1)));
  // The row's width plus 18, as for a toolbar list without a divider in the placement table. The
  // height above is 3 * 17 + 1 = 52.
  EXPECT_EQ(form.ListForm->width(), r.width() + 18);
  form.ListForm->List().SetItemIndex(2);
  QTest::keyClick(&form.ListForm->List(), Qt::Key_Return);
  EXPECT_EQ(loaded, QStringList{QStringLiteral("chart Gamma")});

  // A picker shows the armed tool, arms the chosen one and collapses on closing.
  form.GannChart->FDrawingTool = dtTriangle;
  ASSERT_TRUE(form.OpenDropDownFor(toolbar, lines));
  EXPECT_TRUE(lines->Expanded());
  EXPECT_EQ(lines->ValueText(), QStringLiteral("None"));
  EXPECT_EQ(form.ListForm->width(), 29);
  // Picker rows are 22 high instead of 17, so three of them give 67; the width is the button width
  // of 29 set above.
  EXPECT_EQ(form.ListForm->height(), 3 * 22 + 1);
  form.ListForm->List().SetItemIndex(1);
  QTest::keyClick(&form.ListForm->List(), Qt::Key_Return);
  EXPECT_EQ(form.GannChart->FDrawingTool, dtArrow);
  EXPECT_FALSE(lines->Expanded());
  ASSERT_TRUE(form.OpenDropDownFor(toolbar, lines));
  EXPECT_EQ(lines->ValueText(), QStringLiteral("Arrow"));
  EXPECT_EQ(form.ListForm->List().SelectedIndex(), 1);
  // Escape must collapse the picker as Return does, but leave the armed tool as it was.
  QTest::keyClick(&form.ListForm->List(), Qt::Key_Escape);
  EXPECT_FALSE(lines->Expanded());
  EXPECT_EQ(form.GannChart->FDrawingTool, dtArrow);
}

TEST_F(DropDownsTest, ACityBringsItsPlaceAndItsEvents) {
  TScopedLocations cities;
  TScopedClock clock(45492 + 10.5 / 24);  // 19 July 2024, 10:30
  // Starts from an empty list with the user's own location first, so the city row has a current
  // value that differs from the one chosen.
  Locations.Clear();
  Locations.Add(UserLocationName, std::make_unique<TLocation>());
  auto town = std::make_unique<TLocation>();
  town->Country = QStringLiteral("Nowhere");
  town->LatitudeDegrees = 52;
  town->LatitudeMinutes = 31;
  town->LatitudeDirection = QStringLiteral("North");
  town->LongitudeDegrees = 13;
  town->LongitudeMinutes = 24;
  town->LongitudeDirection = QStringLiteral("East");
  TXmlNode root = town->History.CreateRoot(QStringLiteral("History"));
  // Two dates that can be read, and one that cannot for the fallback at the end of the test.
  for (const auto& [date, note] : {std::pair{"09.11.1989", "Wall opened"}, std::pair{"03.10.1990", "Reunited"},
                                    std::pair{"some day", "Undated"}}) {
    TXmlNode event = root.NodeNew(QStringLiteral("Event"));
    event.WriteAttributeString(rkDate, QString::fromLatin1(date));
    event.WriteAttributeString(QStringLiteral("Note"), QString::fromLatin1(note));
  }
  town->HasHistory = true;
  // The place is moved into the list, so it has to be filled in completely before this line; town
  // is null afterwards.
  Locations.Add(QStringLiteral("Testville"), std::move(town));
  CurrentCity = UserLocationName;
  TPropItem* city = Sidebar->Items(rkCity);
  city->ClearEntries();
  city->AddEntry(UserLocationName);
  city->AddEntry(QStringLiteral("Testville"));
  city->SetValue(UserLocationName);

  Choose(rkCity, QStringLiteral("Testville"));
  EXPECT_EQ(CurrentCity, QStringLiteral("Testville"));
  EXPECT_FALSE(Visible(rkTimeZone));
  EXPECT_EQ(Value(rkLatitudeDegrees), QStringLiteral("52"));
  EXPECT_EQ(Value(rkLongitudeDirection), QStringLiteral("East"));
  EXPECT_TRUE(Visible("CosmogramDateValueEvent"));
  // A new place asks for everything except quotes, and the order counts.
  EXPECT_EQ(Recomputed, (std::vector<R>{R::CellsMoonPhases, R::MoonPhases, R::Tetragram, R::Pentagram,
                                        R::Hexagram, R::Planets}));

  // The events list: its year and note, the first one current whatever the date shows.
  TCosmogram* cosmogram = Form->GannChart->ActiveCosmogram();
  cosmogram->Ticker = QStringLiteral("None");
  TPropItem* events = Shown(QStringLiteral("CosmogramDateValueEvent"));
  ASSERT_TRUE(Form->OpenDropDownFor(Sidebar, events));
  ASSERT_TRUE(Form->ListForm->isVisible());
  EXPECT_EQ(Form->ListForm->List().Items().Item(1).Text, QStringLiteral("1990 - Reunited"));
  EXPECT_EQ(Form->ListForm->List().SelectedIndex(), 0);
  Recomputed.clear();
  Form->ListForm->List().SetItemIndex(1);
  QTest::keyClick(&Form->ListForm->List(), Qt::Key_Return);
  // Day and month must not be swapped: read the other way round, 03.10.1990 would come back as
  // 10.03.1990.
  EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy"), cosmogram->Date), QStringLiteral("03.10.1990"));
  EXPECT_EQ(Value(rkCosmogramDateValue), QStringLiteral("03.10.1990"));
  EXPECT_EQ(Recomputed, (std::vector<R>{R::Planets}));  // no ticker, no download

  // An event whose date does not read sets the current minute, and still recomputes.
  ASSERT_TRUE(Form->OpenDropDownFor(Sidebar, events));
  Recomputed.clear();
  Form->ListForm->List().SetItemIndex(2);
  QTest::keyClick(&Form->ListForm->List(), Qt::Key_Return);
  // The cosmogram's date counts in days, so 2.0 / 1440 allows a difference of two minutes.
  EXPECT_NEAR(cosmogram->Date, NowToMinute(), 2.0 / 1440);
  EXPECT_EQ(Value(rkCosmogramDateValue), FormatDateTime(QStringLiteral("dd.mm.yyyy"), cosmogram->Date));
  EXPECT_EQ(Recomputed, (std::vector<R>{R::Planets}));
}

// A press into the row's text editor is the exception to swallowing: it closes the calendar and
// still reaches the editor, so one click is enough to start typing. The second half shows that a
// press elsewhere in the grid is eaten.
TEST_F(DropDownsTest, APressIntoTheEditorClosesTheCalendarAndReachesTheEditor) {
  TPropItem* date = Shown(rkDateValue);
  ASSERT_TRUE(Form->OpenDropDownFor(Sidebar, Shown(QStringLiteral("DateValueOpenCalendar"))));
  ASSERT_TRUE(Form->CalendarForm->isVisible());
  EXPECT_EQ(Sidebar->Selected(), date);
  Sidebar->FocusEditor();
  QWidget* editor = Sidebar->Editor();
  ASSERT_TRUE(editor && editor->isVisible());
  const QPoint inEditor(3, editor->height() / 2);
  ASSERT_FALSE(Form->CalendarForm->frameGeometry().contains(editor->mapToGlobal(inEditor)));
  bool editorPressed = false;
  // Watches for the press and returns false, so the editor still handles the event as usual.
  struct TPressProbe : QObject {
    bool* Pressed;
    explicit TPressProbe(bool* pressed) : Pressed(pressed) {}
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::MouseButtonPress) *Pressed = true;
      return false;
    }
  } probe(&editorPressed);
  editor->installEventFilter(&probe);
  QTest::mousePress(editor, Qt::LeftButton, {}, inEditor);
  // Runs the events still waiting, so a press that is queued rather than delivered at once is
  // counted as well.
  QCoreApplication::processEvents();
  EXPECT_FALSE(Form->CalendarForm->isVisible());
  EXPECT_TRUE(editorPressed);
  QTest::mouseRelease(editor, Qt::LeftButton, {}, inEditor);
  editor->removeEventFilter(&probe);

  // Elsewhere the closing press is swallowed.
  ASSERT_TRUE(Form->OpenDropDownFor(Sidebar, Shown(QStringLiteral("DateValueOpenCalendar"))));
  bool gridPressed = false;
  Sidebar->OnMouseDown = [&](TPropEdit*, Qt::MouseButton, TShiftState, int, int) { gridPressed = true; };
  QTest::mouseClick(Sidebar->viewport(), Qt::LeftButton, {}, QPoint(30, Sidebar->ItemRect(date->Index()).center().y()));
  EXPECT_FALSE(Form->CalendarForm->isVisible());
  EXPECT_FALSE(gridPressed);
}

// A click on a value opens its list, but the same click made while another list is open just
// closes that one. Otherwise a click meant to dismiss a list would open the next.
TEST_F(DropDownsTest, AClickOnAListValueOpensItsListAndAnotherValueOnlyClosesIt) {
  TPropItem* view = Shown(rkView);
  TPropItem* dataType = Shown(rkDataType);
  const QPoint onView = Sidebar->ValueRect(view->Index()).center();
  const QPoint onDataType = Sidebar->ValueRect(dataType->Index()).center();
  // DataType lies below View: its list leaves View's value free.
  QTest::mouseClick(Sidebar->viewport(), Qt::LeftButton, {}, onDataType);
  ASSERT_TRUE(Form->ListForm->isVisible());
  EXPECT_EQ(Form->ListForm->Item(), dataType);
  // The release that ends the opening click commits nothing.
  EXPECT_TRUE(Form->ListForm->Ready);
  ASSERT_FALSE(Form->ListForm->frameGeometry().contains(Sidebar->viewport()->mapToGlobal(onView)));

  QTest::mousePress(Sidebar->viewport(), Qt::LeftButton, {}, onView);
  EXPECT_FALSE(Form->ListForm->isVisible());
  QTest::mouseRelease(Sidebar->viewport(), Qt::LeftButton, {}, onView);
  EXPECT_FALSE(Form->ListForm->isVisible());
  EXPECT_FALSE(Form->FPopupOpen);
  EXPECT_TRUE(Recomputed.empty());
  // The divider side of a list row is no value.
  QTest::mouseClick(Sidebar->viewport(), Qt::LeftButton, {}, QPoint(Sidebar->EffectiveDividerPosition() - 20, onView.y()));
  EXPECT_FALSE(Form->ListForm->isVisible());
}

// Each opening makes a shadow window, so one that outlived its list would pile up with use. Here
// the top-level windows themselves are searched, which goes further than checking that the list's
// Shadow pointer is null.
TEST_F(DropDownsTest, ManyOpeningsLeaveNoShadowBehind) {
  TPropItem* view = Shown(rkView);
  for (int i = 0; i < 20; ++i) {
    Form->OpenListFor(Sidebar, view);
    ASSERT_TRUE(Form->ListForm->isVisible());
    QTest::keyClick(&Form->ListForm->List(), Qt::Key_Escape);
  }
  // Objects given to deleteLater are normally freed when control returns to the event loop, which
  // does not happen inside this test. Without this call, shadows already marked for deletion could
  // still be found.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  for (QWidget* w : QApplication::topLevelWidgets()) EXPECT_EQ(qobject_cast<TShadowForm*>(w), nullptr);
}

}  // namespace
