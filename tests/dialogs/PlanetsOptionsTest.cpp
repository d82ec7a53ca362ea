/*
 * Exercises the row of planet buttons over the flags kept in the chart, where Target decides which
 * flags the buttons show and flip. An aspect name picks one line of FAspectPlanets; Summary and
 * Average pick a set of the active cosmogram, FTransit while TransitActive is set and FRadix
 * otherwise. Open therefore sets Target first, lets FillPlanets make the buttons and LoadStates
 * latch them, and pops up last. The final test closes the calendar, the planets and the palette in
 * turn, each with a shadow attached.
 */
#include <QTest>

#include "chart/ChartRecords.h"
#include "dialogs/PlanetsOptions.h"
#include "PickerFixture.h"

namespace {

class PlanetsOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetCursorMover(&Cursor);
    // A global that outlives the fixture, so it is reset both before and after a test; a leftover
    // true would send Summary and Average to FTransit.
    TransitActive = false;
    Host.Window.show();
  }
  void TearDown() override {
    Form.close();
    TransitActive = false;
    SetCursorMover(nullptr);
  }

  void Open(const QString& target) {
    Form.Target = target;
    Form.FillPlanets();
    Form.LoadStates();
    Form.Popup({50, 50});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
  }
  // Buttons are found by body name, so a click does not depend on the position, which changes with
  // the cosmogram system.
  void Click(const char* body) { ClickAt(*Form.Options, ButtonCentre(*Form.Options, body)); }
  QStringList Row(bool captions) {
    QStringList row;
    for (int i = 0; i < Form.Options->ItemCount(); ++i)
      row << (captions ? Form.Options->Items(i)->Caption() : Form.Options->Items(i)->Name());
    return row;
  }

  FakeCursor Cursor;
  FakeHost Host;
  TPlanetsOptionsForm Form{Host};
};

TEST_F(PlanetsOptionsTest, TheButtonsFollowTheCosmogramSystem) {
  Open("Summary");
  EXPECT_EQ(Row(false), QStringList({"Sun", "Moon", "Mercury", "Venus", "Mars", "Ceres",
                                     "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto", "Eris"}));
  // Captions are body numbers. Number 2, the Earth, is left out here; in system 1 it takes the
  // place of the Sun, number 1, so there are twelve buttons either way.
  EXPECT_EQ(Row(true), QStringList({"1", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12",
                                    "13"}));
  const QRect first = Form.Options->ButtonRect(0);
  EXPECT_EQ(Cursor.At, Form.Options->viewport()->mapToGlobal(QPoint(
                           first.left() + (first.width() - 1) / 2, first.top() + (first.height() - 1) / 2)));
  // Twelve buttons of 20 with a pixel between fill the row.
  EXPECT_EQ(Form.Options->ButtonRect(11).right(), 250);
  Form.close();

  Host.ChartControl.FCosmogramSystem = 1;
  Open("Summary");
  EXPECT_EQ(Row(false).first(), "Earth");
  EXPECT_EQ(Row(true).first(), "2");
  EXPECT_FALSE(Row(false).contains("Sun"));
  EXPECT_EQ(Form.Options->ItemCount(), 12);
}

TEST_F(PlanetsOptionsTest, AnAspectButtonFlipsOnlyThatAspectsFlagAndStaysOpen) {
  TGannChart& chart = Host.ChartControl;
  chart.FAspectPlanets[8][4] = true;
  const auto aspects = chart.FAspectPlanets;
  const auto radix = chart.FRadix.SummaryInclude;
  Open("Opposition");
  EXPECT_TRUE(Form.Options->Items("Mercury")->Value().toBool());
  Click("Mars");
  auto expected = aspects;
  expected[8][6] = true;
  // Comparing the whole table, not one cell, shows that no other aspect or body moved.
  EXPECT_EQ(chart.FAspectPlanets, expected);
  EXPECT_EQ(chart.FRadix.SummaryInclude, radix);
  EXPECT_TRUE(Form.Options->Items("Mars")->Value().toBool());
  EXPECT_TRUE(Form.isVisible());
  // The form is still open, so a second click on the same button takes the flag back.
  Click("Mars");
  EXPECT_EQ(chart.FAspectPlanets, aspects);
}

TEST_F(PlanetsOptionsTest, SummaryAndAverageActOnTheActiveSnapshotOnly) {
  TGannChart& chart = Host.ChartControl;
  TransitActive = true;
  // Copied before the clicks, to show that the snapshot that is not active keeps both of its sets.
  const auto radix = chart.FRadix;
  Open("Summary");
  Click("Jupiter");
  EXPECT_TRUE(chart.FTransit.SummaryInclude[8]);
  EXPECT_EQ(chart.FRadix.SummaryInclude, radix.SummaryInclude);
  EXPECT_EQ(chart.FRadix.AverageInclude, radix.AverageInclude);
  EXPECT_FALSE(chart.FTransit.AverageInclude[8]);
  Form.close();

  Open("Average");
  Click("Moon");
  Click("Sun");
  EXPECT_TRUE(chart.FTransit.AverageInclude[3]);
  EXPECT_TRUE(chart.FTransit.AverageInclude[1]);
  Click("Moon");
  EXPECT_FALSE(chart.FTransit.AverageInclude[3]);
  // Jupiter's flag from the first opening outlasts the second one, which worked on the other set.
  EXPECT_TRUE(chart.FTransit.SummaryInclude[8]);
}

TEST_F(PlanetsOptionsTest, TheOpeningReleaseTogglesNothingAndEnterCloses) {
  Open("Trine");
  // A release without a press must not count as a click on the button under it.
  QTest::mouseRelease(Form.Options->viewport(), Qt::LeftButton, {},
                      ButtonCentre(*Form.Options, "Sun"));
  EXPECT_FALSE(Form.Options->Items("Sun")->Value().toBool());
  EXPECT_FALSE(Host.ChartControl.FAspectPlanets[5][1]);
  const auto aspects = Host.ChartControl.FAspectPlanets;
  // Enter only closes here: the flags were written at each click, so nothing is left to commit.
  QTest::keyClick(Form.Options, Qt::Key_Return);
  EXPECT_FALSE(Form.isVisible());
  EXPECT_EQ(Host.ChartControl.FAspectPlanets, aspects);
  EXPECT_EQ(Host.Calls["PopupClosed"], 1);
}

TEST_F(PlanetsOptionsTest, HoverArmsTheHintWithTheTranslatedName) {
  Host.ChartControl.FPlanetNames[6] = "Mars-T";
  Open("Summary");
  const int mars = Form.Options->Items("Mars")->Index();
  MoveTo(*Form.Options, ButtonCentre(*Form.Options, "Mars"));
  EXPECT_EQ(Host.FHintText, "Mars-T");
  // The hint item is the button's index, 4 for Mars, while the name above was looked up by body
  // number, 6.
  EXPECT_EQ(Host.FHintItem, mars);
  EXPECT_EQ(Host.Calls["StartHintTimer"], 1);
  // The gap before a button is no part of it.
  MoveTo(*Form.Options, QPoint(Form.Options->CaptionRect(mars).left(), 10));
  EXPECT_EQ(Host.FHintItem, -1);
}

// The latched look fills the button light: a glyph in the text colour must stay dark
// there, as on a plain button; Sun and Moon keep their red.
TEST_F(PlanetsOptionsTest, GlyphsKeepTheTextColourOnLatchedButtons) {
  TCosmogram& radix = *Host.ChartControl.ActiveCosmogram();
  for (const int body : {1, 6}) radix.SummaryInclude[body] = true;  // Sun, Mars
  Open("Summary");
  const QImage image = Form.Options->viewport()->grab().toImage();
  // The darkest pixel inside a button, clear of its edges.
  auto darkest = [&](const char* body) {
    const TPropItem* row = Form.Options->Items(QString::fromLatin1(body));
    // Two pixels are taken off each side so that a dark button edge cannot pass for the glyph.
    const QRect r = Form.Options->ButtonRect(row->Index()).adjusted(2, 2, -2, -2);
    QRgb best = qRgb(255, 255, 255);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x)
        if (qGray(image.pixel(x, y)) < qGray(best)) best = image.pixel(x, y);
    return best;
  };
  // Mars is latched and Jupiter is not, so both looks are held to the same darkness.
  for (const char* body : {"Mars", "Jupiter"}) {
    SCOPED_TRACE(body);
    EXPECT_LT(qGray(darkest(body)), 80);
  }
  const QRgb sun = darkest("Sun");
  EXPECT_GT(qRed(sun), 150);
  EXPECT_LT(qGreen(sun), 100);
}

TEST(PlanetSets, OneEntryPerTargetAndBody) {
  TGannChart chart;
  TransitActive = false;
  // The result points into the chart itself, so callers write through it. Bodies run from 1 to 13;
  // numbers outside that range and unknown targets give null.
  EXPECT_EQ(PlanetSetEntry(chart, "Summary", 13), &chart.FRadix.SummaryInclude[13]);
  EXPECT_EQ(PlanetSetEntry(chart, "Average", 1), &chart.FRadix.AverageInclude[1]);
  EXPECT_EQ(PlanetSetEntry(chart, "Conjunction", 2), &chart.FAspectPlanets[0][2]);
  EXPECT_EQ(PlanetSetEntry(chart, "Quincunx", 12), &chart.FAspectPlanets[7][12]);
  EXPECT_EQ(PlanetSetEntry(chart, "Summary", 0), nullptr);
  EXPECT_EQ(PlanetSetEntry(chart, "Summary", 14), nullptr);
  EXPECT_EQ(PlanetSetEntry(chart, "Square", 3), nullptr);
}

}  // namespace

#include "dialogs/Calendar.h"
#include "dialogs/Palette.h"
#include "tests/ScopedCursorMover.h"

namespace {

// Each drop-down closes the shadow of its opening with itself and ends the open state.
TEST(DropDownClose, EscapeClosesTheShadowWithTheDropDown) {
  FakeCursor cursor;
  // Declared after cursor and so destroyed before it.
  TScopedCursorMover installed(cursor);
  FakeHost host;
  TCalendarForm calendar(host);
  calendar.SetItem(host.Row("DateValue"));
  TPlanetsOptionsForm planets(host);
  planets.Target = "Summary";
  planets.FillPlanets();
  TPaletteForm palette(host);
  palette.SetItem(host.Row("GridColor"));
  struct Case {
    QWidget* Form;
    TPropEdit* Grid;
    QPointer<TShadowForm>* Shadow;
  };
  const Case cases[] = {{&calendar, calendar.Calendar, &calendar.Shadow},
                        {&planets, planets.Options, &planets.Shadow},
                        {&palette, palette.Palette, &palette.Shadow}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Form->objectName().toStdString());
    // One host serves the three forms, so the count of closings has to start again for each.
    host.Calls.clear();
    c.Form->move(40, 40);
    c.Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(c.Form));
    auto* shadow = new TShadowForm;
    shadow->ShowFor(c.Form, false);
    *c.Shadow = shadow;
    // A second guarded pointer, independent of the form's own member, which becomes null only when
    // the shadow is really destroyed.
    QPointer<TShadowForm> watch(shadow);
    QTest::keyClick(c.Grid, Qt::Key_Escape);
    EXPECT_FALSE(c.Form->isVisible());
    // Deferred deletions wait for the event loop, which the test does not return to, so they are
    // run here before watch is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(host.Calls["PopupClosed"], 1);
  }
}

}  // namespace
