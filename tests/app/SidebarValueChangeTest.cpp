// Switches flipped on the real sidebar: the chart, the dependent rows, the recomputations.
#include <QApplication>
#include <QSet>

#include "SidebarEditingFixture.h"
#include "app/sidebar/SidebarConditions.h"
#include "chart/Format.h"
#include "documents/DisplayNames.h"
#include "tests/PaintCount.h"
#include "i18n/SidebarRowKeys.h"

namespace {

// Drives the sidebar's rows the way a user would and checks three things after each change: the
// chart's fields, which rows are enabled, visible or rewritten, and which recalculations were
// asked for. Most tests write chart fields directly, call ApplyAll to bring the row states in
// line, and then use Flip or Change on a row. The names of the requested recalculations gather in
// calls_, so an empty list proves that a change was display only. The first test stands apart and
// checks the condition tables themselves against the row catalogue.
QString L(const char* s) { return QString::fromUtf8(s); }

class SidebarValueChange : public SidebarEditingTest {
 protected:
  // Writing a chart field directly leaves the rows as they were, so this has to follow such writes
  // before a row's state is asserted.
  void ApplyAll() { ApplySidebarConditions(sidebar(), chart()); }
};

TEST_F(SidebarValueChange, TheConditionTablesNameRowsAndSwitchesThatExist) {
  QSet<QString> keys;
  for (const TSidebarRow& row : SidebarCatalogue()) keys.insert(row.Key);
  // Names a term may use although the catalogue needs no row for them.
  const QSet<QString> derived = {L("CosmogramVisible"), L("DataTypePrice"), L("TickerNone")};
  for (const auto* table : {&SidebarEnabledConditions(), &SidebarVisibleConditions()}) {
    for (const TSidebarCondition& condition : *table) {
      // Only a condition for a single row must have its key in the catalogue. Conditions for other
      // row sets skip that check but still need at least one term.
      if (condition.Set == TSidebarRowSet::One) {
        EXPECT_TRUE(keys.contains(condition.Key)) << condition.Key.toStdString();
        // With List set the condition also reaches the row's list button, so a key View needs
        // ViewOpenList in the catalogue too.
        if (condition.List) {
          EXPECT_TRUE(keys.contains(condition.Key + L("OpenList"))) << condition.Key.toStdString();
        }
      }
      EXPECT_FALSE(condition.Terms.isEmpty()) << condition.Key.toStdString();
      for (QString term : condition.Terms) {
        // A leading exclamation mark negates the term and is no part of the name. The loop
        // variable is a copy, so the table keeps its text.
        if (term.startsWith(u'!')) term.remove(0, 1);
        EXPECT_TRUE(keys.contains(term) || derived.contains(term))
            << condition.Key.toStdString() << ": " << term.toStdString();
      }
    }
  }
}

TEST_F(SidebarValueChange, ShowLayoutGreysTheLayoutRowsAndKeepsTheirValues) {
  chart().FShowLayout = true;
  chart().FLayoutToday = true;
  chart().FShowSession = false;
  chart().FHolidays = {{L("01.05"), true}};
  AddHolidayRows(sidebar(), L("01.05"), true);
  // The row has to hold true like the chart field, or the first flip would switch the layout on
  // instead of off.
  Row(rkShowLayout)->SetValue(true);
  Row(rkSize)->SetValue(L("10"));
  ApplyAll();
  ASSERT_TRUE(Enabled(rkSize));
  // The date is grey already because the layout follows today. That makes it a probe for the way
  // back: switching the layout on again must not enable it.
  ASSERT_FALSE(Enabled(rkDateValue));

  Flip(rkShowLayout);
  EXPECT_FALSE(chart().ShowLayout());
  for (const char* key : {rkClockwise, rkSize, "DecreaseSize", rkView, "ViewOpenList", rkDataType,
                          rkFindPrice, rkDateValue, rkFindDate, "DatePeriodOpenList", rkTimeValue,
                          rkShowSession, rkSessionStartTime, rkShowHolidays, rkAddHolidays,
                          "HolidayValue01.05", "DeleteHoliday01.05", rkHighlightFill,
                          rkShowNumbers})
    EXPECT_FALSE(Enabled(key)) << key;
  // The section headings and the switch itself stay enabled, otherwise the layout could not be
  // switched on again.
  for (const char* key : {rkLayout, rkPrice, rkDate, rkTime, rkSession, rkHolidays, rkShowLayout})
    EXPECT_TRUE(Enabled(key)) << key;
  // These rows are hidden, not greyed, while the layout is off.
  for (const char* key : {rkProjections, rkVortex, rkVortexColors}) EXPECT_FALSE(Visible(key)) << key;
  // Greying leaves the value in the row, and hiding the layout asks for no recalculation.
  EXPECT_EQ(Row(rkSize)->ValueText(), L("10"));
  EXPECT_TRUE(calls_.empty());

  Flip(rkShowLayout);
  EXPECT_TRUE(chart().ShowLayout());
  for (const char* key : {rkSize, rkView, "ViewOpenList", rkFindDate, rkTimeValue, rkShowSession,
                          rkShowHolidays, rkShowHighlight, rkHighlightFill})
    EXPECT_TRUE(Enabled(key)) << key;
  // Each by its own rule.
  for (const char* key : {rkDateValue, "DateValueOpenCalendar", "IncreaseDateValue",
                          rkSessionStartTime, rkSessionEndTime, rkAddHolidays,
                          "HolidayValue01.05"})
    EXPECT_FALSE(Enabled(key)) << key;
  for (const char* key : {rkProjections, rkVortex, rkVortexColors}) EXPECT_TRUE(Visible(key)) << key;
}

TEST_F(SidebarValueChange, ProjectionsShowOnlyForPrices) {
  for (const TDataType type : {asPrice, asDate, asTime, asPriceAndDate}) {
    Fresh();
    chart().FDataType = type;
    Change(rkShowLayout, true);
    // Of the four data types only asPrice brings the projections back with the layout, while the
    // vortex row returns for all of them.
    EXPECT_EQ(Visible(rkProjections), type == asPrice) << int(type);
    EXPECT_TRUE(Visible(rkVortex));
  }
}

TEST_F(SidebarValueChange, FindRowsFollowTodayAndNow) {
  chart().FShowLayout = true;
  ApplyAll();
  chart().FDateValue = MakeDateTime(2001, 2, 3);
  chart().FTimeValue = MakeDateTime(2001, 2, 3, 4, 5);
  // A stale text that matches neither today nor the chart's date, so the checks below can pass
  // only if the row is rewritten.
  Row(rkFindDate)->SetValue(L("09.09.1999"));

  Flip(rkLayoutToday);
  EXPECT_TRUE(chart().LayoutToday());
  // The expected day and the 10:37 further down are fixed, so the test depends on the fixture
  // holding the clock at that moment.
  EXPECT_EQ(Row(rkFindDate)->ValueText(), L("15.03.2024"));
  EXPECT_FALSE(Enabled(rkDateValue));
  EXPECT_FALSE(Enabled("DecreaseDateValue"));
  EXPECT_TRUE(Enabled(rkFindDate));
  EXPECT_EQ(calls_, (TCalls{"CalculateCellsMoonPhases"}));
  Flip(rkLayoutToday);
  // FDateValue kept 3 February 2001 while today was in force, and the row returns to it.
  EXPECT_EQ(Row(rkFindDate)->ValueText(), L("03.02.2001"));
  EXPECT_TRUE(Enabled(rkDateValue));

  Flip(rkLayoutNow);
  EXPECT_EQ(Row(rkFindTime)->ValueText(), L("15.03.2024 10:37"));
  EXPECT_FALSE(Enabled(rkTimeValue));
  EXPECT_FALSE(Enabled("TimeValueOpenCalendar"));
  Flip(rkLayoutNow);
  // The time row shows date and time together, here from FTimeValue.
  EXPECT_EQ(Row(rkFindTime)->ValueText(), L("03.02.2001 04:05"));
  EXPECT_TRUE(Enabled("IncreaseTimeValue"));
}

TEST_F(SidebarValueChange, OneHolidayFlipsAndMarksFollowTheirDates) {
  // Trading days from Monday 1 January 2024 with Wednesday the 3rd off.
  auto setUp = [this](TDataType type) {
    Fresh();
    chart().FShowLayout = true;
    chart().FShowDateTradingDays = true;
    chart().FShowHolidays = true;
    chart().FDateValue = MakeDateTime(2024, 1, 1);
    chart().FHolidays = {{L("03.01"), true}, {L("04.01"), true}};
    chart().SetDataType(type);
    chart().Rebuild();
    for (const TFlaggedString& h : chart().FHolidays) AddHolidayRows(sidebar(), h.Text, h.Flag);
    Row(rkShowHolidays)->SetValue(true);
    ApplyAll();
  };
  auto markedDays = [this] {
    QStringList days;
    for (const TCell& cell : chart().FCells)
      if (cell.Mark != MarkNone) days << FormatDateTime(L("dd.mm.yyyy"), cell.Date);
    return days;
  };
  // Gives the first cell on that day, or -1 when there is none, which must be ruled out before the
  // result is used as an index.
  auto indexOf = [this](TDateTime day) {
    for (size_t i = 0; i < chart().FCells.size(); ++i)
      if (SameDay(chart().FCells[i].Date, day)) return int(i);
    return -1;
  };

  setUp(asPrice);
  // A copy taken before the flip. On a price chart the holiday's flag changes, but the cells keep
  // their prices and nothing is recalculated.
  const TCells before = chart().FCells;
  Flip("HolidayValue03.01");
  EXPECT_EQ(chart().FHolidays, (TFlaggedStrings{{L("03.01"), false}, {L("04.01"), true}}));
  EXPECT_TRUE(calls_.empty());
  ASSERT_EQ(chart().FCells.size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(chart().FCells[i].Price, before[i].Price);

  setUp(asDate);
  const TDateTime marked = MakeDateTime(2024, 1, 9);
  const int was = indexOf(marked);
  ASSERT_GE(was, 0);
  // The mark is set by hand on the cell of 9 January to see whether it follows the date. Once the
  // 3rd counts, the 9th sits one cell further on, and a mark left at its old index would read
  // 08.01.2024.
  chart().FCells[size_t(was)].Mark = MarkHigh;
  Flip("HolidayValue03.01");
  EXPECT_EQ(chart().FHolidays, (TFlaggedStrings{{L("03.01"), false}, {L("04.01"), true}}));
  EXPECT_EQ(calls_, (TCalls{"CalculateCellsMoonPhases"}));
  EXPECT_EQ(indexOf(marked), was + 1);  // the 3rd now counts
  EXPECT_EQ(markedDays(), QStringList{L("09.01.2024")});

  // The section switch greys every holiday pair and renumbers once more.
  calls_.clear();
  Flip(rkShowHolidays);
  // The pair for 03.01 is included although its own flag is off by now: the section switch
  // decides, not the flag.
  for (const char* key : {rkAddHolidays, "HolidayValue03.01", "DeleteHoliday03.01",
                          "HolidayValue04.01", "DeleteHoliday04.01"})
    EXPECT_FALSE(Enabled(key)) << key;
  EXPECT_EQ(calls_, (TCalls{"CalculateCellsMoonPhases"}));
  EXPECT_EQ(markedDays(), QStringList{L("09.01.2024")});
}

TEST_F(SidebarValueChange, HideFiguresGreysTheFiguresAndRestoresEachByItsRule) {
  // Triangle off and square on give one angle row of each state, so restoring can be told from
  // enabling everything.
  chart().FShowTriangle = false;
  chart().FShowSquare = true;
  chart().FShowVectors = true;
  chart().FVectors = {{L("0"), true}, {L("45"), true}};
  AddVectorRows(sidebar(), L("45"), true);
  ApplyAll();
  ASSERT_FALSE(Enabled(rkTriangleAngle));
  ASSERT_TRUE(Enabled(rkSquareAngle));

  Flip(rkHideFigures);
  EXPECT_TRUE(chart().HideFigures());
  // Figures that are switched on are greyed as well, down to the added vector's value and delete
  // rows.
  for (const char* key : {rkShowTriangle, rkShowSquare, rkSquareAngle, rkShowSquareHighlight,
                          rkShowDodecagon, rkShowVectors, rkVectorsAngle, rkAddVector,
                          "VectorValue45", "DeleteVector45", rkShowLocator, rkLocatorAngle,
                          rkShowVortex, rkVortexTrend, "VortexTrendOpenList", rkVortexRadius})
    EXPECT_FALSE(Enabled(key)) << key;
  for (const char* key : {rkTriangle, rkSquare, rkVectors, rkVortex}) EXPECT_TRUE(Enabled(key)) << key;

  Flip(rkHideFigures);
  for (const char* key : {rkShowTriangle, rkShowSquare, rkSquareAngle, rkShowVectors,
                          "VectorValue45", rkShowLocator, rkShowVortex})
    EXPECT_TRUE(Enabled(key)) << key;
  // These stay grey after the figures return because their own switches are off. The triangle's
  // flip below then frees its two rows.
  for (const char* key : {rkTriangleAngle, rkShowTriangleHighlight, rkLocatorAngle, rkVortexPrice})
    EXPECT_FALSE(Enabled(key)) << key;

  Flip(rkShowTriangle);
  EXPECT_TRUE(chart().ShowTriangle());
  EXPECT_TRUE(Enabled(rkTriangleAngle));
  EXPECT_TRUE(Enabled(rkShowTriangleHighlight));
}

TEST_F(SidebarValueChange, VectorRowsLeaveTheFixedVectorAlone) {
  chart().FShowVectors = true;
  // The vector 0 gets no rows of its own; only 45 and 90 are added to the sidebar. Its flag must
  // therefore come through both flips unchanged.
  chart().FVectors = {{L("0"), true}, {L("45"), true}, {L("90"), false}};
  AddVectorRows(sidebar(), L("45"), true);
  AddVectorRows(sidebar(), L("90"), false);
  Row(rkShowVectors)->SetValue(true);
  ApplyAll();
  Flip("VectorValue45");
  EXPECT_EQ(chart().FVectors,
            (TFlaggedStrings{{L("0"), true}, {L("45"), false}, {L("90"), false}}));
  Flip(rkShowVectors);
  EXPECT_FALSE(Enabled("VectorValue90"));
  EXPECT_FALSE(Enabled("DeleteVector45"));
  EXPECT_EQ(chart().FVectors[0], (TFlaggedString{L("0"), true}));
}

TEST_F(SidebarValueChange, InstrumentSwitchesGreyTheirRows) {
  struct TCase {
    const char* Switch;
    std::vector<const char*> Rows;
  };
  const TCase cases[] = {
      {rkShowProtractor, {rkProtractorClockwise, rkProtractorAngle, rkShowCounter}},
      {rkShowCounter, {rkCounterStartAngle, rkCounterEndAngle}},
      {rkShowSecondaryProtractor, {rkSecondaryProtractorReverse, rkSecondaryProtractorAngle}},
      {rkShowChronometer, {rkChronometerAngle, rkChronometerRange, "ChronometerRangeOpenList"}},
      {rkShowChronometerSession, {rkChronometerSessionStartTime, rkChronometerSessionEndTime}},
      {rkShowChronometerMarker, {rkChronometerMarkerAngle}},
      {rkShowHighlight, {rkHighlightFill, "HighlightFillOpenList"}},
  };
  chart().FShowLayout = true;
  chart().FShowProtractor = chart().FShowCounter = chart().FShowSecondaryProtractor = true;
  chart().FShowChronometer = chart().FShowChronometerSession = chart().FShowChronometerMarker = true;
  ApplyAll();
  for (const TCase& c : cases) {
    // Checks the starting state, so that a row that was grey all along cannot pass as greyed by
    // the switch. ShowHighlight is not set above, so its case relies on the chart starting with it
    // on.
    for (const char* row : c.Rows) ASSERT_TRUE(Enabled(row)) << c.Switch << " " << row;
    // The chart fields were set directly. The row must hold true too, so that the first flip
    // switches off and the second on. Each case thus ends with its switch on, which the counter
    // case needs from the protractor case before it.
    Row(c.Switch)->SetValue(true);
    Flip(c.Switch);
    for (const char* row : c.Rows) EXPECT_FALSE(Enabled(row)) << c.Switch << " " << row;
    Flip(c.Switch);
    for (const char* row : c.Rows) EXPECT_TRUE(Enabled(row)) << c.Switch << " " << row;
  }
  EXPECT_TRUE(chart().ShowProtractor());
  EXPECT_TRUE(calls_.empty());
}

TEST_F(SidebarValueChange, HighlightFillByItsName) {
  chart().FHighlightFill = asCross;
  Change(rkHighlightFill, L("Levels"));
  EXPECT_EQ(chart().HighlightFill(), asLevels);
  Change(rkHighlightFill, L("Diagonal"));
  // An unknown name is ignored, and the fill stays at the Levels chosen just before.
  EXPECT_EQ(chart().HighlightFill(), asLevels);
  Change(rkHighlightFill, L("Cross"));
  EXPECT_EQ(chart().HighlightFill(), asCross);
}

TEST_F(SidebarValueChange, AnUnhandledRowRepaintsOnceAndChangesNothing) {
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  QApplication::processEvents();
  // Counting starts only after the window is exposed and its pending events are handled, so the
  // first paint is not counted.
  TPaintCount paints(sidebar().viewport());
  const TCosmogram radix = chart().FRadix;
  Change(rkTicker, L("AAPL"));
  EXPECT_TRUE(sidebar().updatesEnabled());
  QApplication::processEvents();
  // Updates are on again after the change, and the row's repaint arrives as a single paint event.
  EXPECT_EQ(paints.Count, 1);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(chart().FRadix.Ticker, radix.Ticker);
}

TEST_F(SidebarValueChange, PaintingResumesWhenAStepThrows) {
  recorder_->Throwing = "CalculateCellsMoonPhases";
  Row(rkShowDateTradingDays)->SetValue(true);
  // The handler is called directly, so the exception from the recalculation reaches this check
  // without passing through Qt's event loop.
  EXPECT_THROW(form_->SidebarValueChange(nullptr, Row(rkShowDateTradingDays)), std::runtime_error);
  // The chart took the new value before the step threw, and it is not rolled back. Updates must be
  // on again all the same, or the sidebar would stop painting.
  EXPECT_TRUE(chart().ShowDateTradingDays());
  EXPECT_TRUE(sidebar().updatesEnabled());
}

}  // namespace
