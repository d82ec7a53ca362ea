// Switches flipped on the real sidebar: the chart, the dependent rows, the recomputations.
#include <QApplication>
#include <QSet>

#include "SidebarEditingFixture.h"
#include "app/sidebar/SidebarConditions.h"
#include "chart/Format.h"
#include "documents/DisplayNames.h"
#include "tests/PaintCount.h"

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

class SidebarValueChange : public SidebarEditingTest {
 protected:
  void ApplyAll() { ApplySidebarConditions(sidebar(), chart()); }
};

TEST_F(SidebarValueChange, TheConditionTablesNameRowsAndSwitchesThatExist) {
  QSet<QString> keys;
  for (const TSidebarRow& row : SidebarCatalogue()) keys.insert(row.Key);
  const QSet<QString> derived = {L("CosmogramVisible"), L("DataTypePrice"), L("TickerNone")};
  for (const auto* table : {&SidebarEnabledConditions(), &SidebarVisibleConditions()}) {
    for (const TSidebarCondition& condition : *table) {
      if (condition.Set == TSidebarRowSet::One) {
        EXPECT_TRUE(keys.contains(condition.Key)) << condition.Key.toStdString();
        if (condition.List) {
          EXPECT_TRUE(keys.contains(condition.Key + L("OpenList"))) << condition.Key.toStdString();
        }
      }
      EXPECT_FALSE(condition.Terms.isEmpty()) << condition.Key.toStdString();
      for (QString term : condition.Terms) {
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
  Row("ShowLayout")->SetValue(true);
  Row("Size")->SetValue(L("10"));
  ApplyAll();
  ASSERT_TRUE(Enabled("Size"));
  ASSERT_FALSE(Enabled("DateValue"));

  Flip("ShowLayout");
  EXPECT_FALSE(chart().ShowLayout());
  for (const char* key : {"Clockwise", "Size", "DecreaseSize", "View", "ViewOpenList", "DataType",
                          "FindPrice", "DateValue", "FindDate", "DatePeriodOpenList", "TimeValue",
                          "ShowSession", "SessionStartTime", "ShowHolidays", "AddHolidays",
                          "HolidayValue01.05", "DeleteHoliday01.05", "HighlightFill",
                          "ShowNumbers"})
    EXPECT_FALSE(Enabled(key)) << key;
  for (const char* key : {"Layout", "Price", "Date", "Time", "Session", "Holidays", "ShowLayout"})
    EXPECT_TRUE(Enabled(key)) << key;
  for (const char* key : {"Projections", "Vortex", "VortexColors"}) EXPECT_FALSE(Visible(key)) << key;
  EXPECT_EQ(Row("Size")->ValueText(), L("10"));
  EXPECT_TRUE(calls_.empty());

  Flip("ShowLayout");
  EXPECT_TRUE(chart().ShowLayout());
  for (const char* key : {"Size", "View", "ViewOpenList", "FindDate", "TimeValue", "ShowSession",
                          "ShowHolidays", "ShowHighlight", "HighlightFill"})
    EXPECT_TRUE(Enabled(key)) << key;
  // Each by its own rule.
  for (const char* key : {"DateValue", "DateValueOpenCalendar", "IncreaseDateValue",
                          "SessionStartTime", "SessionEndTime", "AddHolidays",
                          "HolidayValue01.05"})
    EXPECT_FALSE(Enabled(key)) << key;
  for (const char* key : {"Projections", "Vortex", "VortexColors"}) EXPECT_TRUE(Visible(key)) << key;
}

TEST_F(SidebarValueChange, ProjectionsShowOnlyForPrices) {
  for (const TDataType type : {asPrice, asDate, asTime, asPriceAndDate}) {
    Fresh();
    chart().FDataType = type;
    Change("ShowLayout", true);
    EXPECT_EQ(Visible("Projections"), type == asPrice) << int(type);
    EXPECT_TRUE(Visible("Vortex"));
  }
}

TEST_F(SidebarValueChange, FindRowsFollowTodayAndNow) {
  chart().FShowLayout = true;
  ApplyAll();
  chart().FDateValue = MakeDateTime(2001, 2, 3);
  chart().FTimeValue = MakeDateTime(2001, 2, 3, 4, 5);
  Row("FindDate")->SetValue(L("09.09.1999"));

  Flip("LayoutToday");
  EXPECT_TRUE(chart().LayoutToday());
  EXPECT_EQ(Row("FindDate")->ValueText(), L("15.03.2024"));
  EXPECT_FALSE(Enabled("DateValue"));
  EXPECT_FALSE(Enabled("DecreaseDateValue"));
  EXPECT_TRUE(Enabled("FindDate"));
  EXPECT_EQ(calls_, (TCalls{"CalculateCellsMoonPhases"}));
  Flip("LayoutToday");
  EXPECT_EQ(Row("FindDate")->ValueText(), L("03.02.2001"));
  EXPECT_TRUE(Enabled("DateValue"));

  Flip("LayoutNow");
  EXPECT_EQ(Row("FindTime")->ValueText(), L("15.03.2024 10:37"));
  EXPECT_FALSE(Enabled("TimeValue"));
  EXPECT_FALSE(Enabled("TimeValueOpenCalendar"));
  Flip("LayoutNow");
  EXPECT_EQ(Row("FindTime")->ValueText(), L("03.02.2001 04:05"));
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
    Row("ShowHolidays")->SetValue(true);
    ApplyAll();
  };
  auto markedDays = [this] {
    QStringList days;
    for (const TCell& cell : chart().FCells)
      if (cell.Mark != MarkNone) days << FormatDateTime(L("dd.mm.yyyy"), cell.Date);
    return days;
  };
  auto indexOf = [this](TDateTime day) {
    for (size_t i = 0; i < chart().FCells.size(); ++i)
      if (SameDay(chart().FCells[i].Date, day)) return int(i);
    return -1;
  };

  setUp(asPrice);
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
  chart().FCells[size_t(was)].Mark = MarkHigh;
  Flip("HolidayValue03.01");
  EXPECT_EQ(chart().FHolidays, (TFlaggedStrings{{L("03.01"), false}, {L("04.01"), true}}));
  EXPECT_EQ(calls_, (TCalls{"CalculateCellsMoonPhases"}));
  EXPECT_EQ(indexOf(marked), was + 1);  // the 3rd now counts
  EXPECT_EQ(markedDays(), QStringList{L("09.01.2024")});

  // The section switch greys every holiday pair and renumbers once more.
  calls_.clear();
  Flip("ShowHolidays");
  for (const char* key : {"AddHolidays", "HolidayValue03.01", "DeleteHoliday03.01",
                          "HolidayValue04.01", "DeleteHoliday04.01"})
    EXPECT_FALSE(Enabled(key)) << key;
  EXPECT_EQ(calls_, (TCalls{"CalculateCellsMoonPhases"}));
  EXPECT_EQ(markedDays(), QStringList{L("09.01.2024")});
}

TEST_F(SidebarValueChange, HideFiguresGreysTheFiguresAndRestoresEachByItsRule) {
  chart().FShowTriangle = false;
  chart().FShowSquare = true;
  chart().FShowVectors = true;
  chart().FVectors = {{L("0"), true}, {L("45"), true}};
  AddVectorRows(sidebar(), L("45"), true);
  ApplyAll();
  ASSERT_FALSE(Enabled("TriangleAngle"));
  ASSERT_TRUE(Enabled("SquareAngle"));

  Flip("HideFigures");
  EXPECT_TRUE(chart().HideFigures());
  for (const char* key : {"ShowTriangle", "ShowSquare", "SquareAngle", "ShowSquareHighlight",
                          "ShowDodecagon", "ShowVectors", "VectorsAngle", "AddVector",
                          "VectorValue45", "DeleteVector45", "ShowLocator", "LocatorAngle",
                          "ShowVortex", "VortexTrend", "VortexTrendOpenList", "VortexRadius"})
    EXPECT_FALSE(Enabled(key)) << key;
  for (const char* key : {"Triangle", "Square", "Vectors", "Vortex"}) EXPECT_TRUE(Enabled(key)) << key;

  Flip("HideFigures");
  for (const char* key : {"ShowTriangle", "ShowSquare", "SquareAngle", "ShowVectors",
                          "VectorValue45", "ShowLocator", "ShowVortex"})
    EXPECT_TRUE(Enabled(key)) << key;
  for (const char* key : {"TriangleAngle", "ShowTriangleHighlight", "LocatorAngle", "VortexPrice"})
    EXPECT_FALSE(Enabled(key)) << key;

  Flip("ShowTriangle");
  EXPECT_TRUE(chart().ShowTriangle());
  EXPECT_TRUE(Enabled("TriangleAngle"));
  EXPECT_TRUE(Enabled("ShowTriangleHighlight"));
}

TEST_F(SidebarValueChange, VectorRowsLeaveTheFixedVectorAlone) {
  chart().FShowVectors = true;
  chart().FVectors = {{L("0"), true}, {L("45"), true}, {L("90"), false}};
  AddVectorRows(sidebar(), L("45"), true);
  AddVectorRows(sidebar(), L("90"), false);
  Row("ShowVectors")->SetValue(true);
  ApplyAll();
  Flip("VectorValue45");
  EXPECT_EQ(chart().FVectors,
            (TFlaggedStrings{{L("0"), true}, {L("45"), false}, {L("90"), false}}));
  Flip("ShowVectors");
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
      {"ShowProtractor", {"ProtractorClockwise", "ProtractorAngle", "ShowCounter"}},
      {"ShowCounter", {"CounterStartAngle", "CounterEndAngle"}},
      {"ShowSecondaryProtractor", {"SecondaryProtractorReverse", "SecondaryProtractorAngle"}},
      {"ShowChronometer", {"ChronometerAngle", "ChronometerRange", "ChronometerRangeOpenList"}},
      {"ShowChronometerSession", {"ChronometerSessionStartTime", "ChronometerSessionEndTime"}},
      {"ShowChronometerMarker", {"ChronometerMarkerAngle"}},
      {"ShowHighlight", {"HighlightFill", "HighlightFillOpenList"}},
  };
  chart().FShowLayout = true;
  chart().FShowProtractor = chart().FShowCounter = chart().FShowSecondaryProtractor = true;
  chart().FShowChronometer = chart().FShowChronometerSession = chart().FShowChronometerMarker = true;
  ApplyAll();
  for (const TCase& c : cases) {
    for (const char* row : c.Rows) ASSERT_TRUE(Enabled(row)) << c.Switch << " " << row;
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
  Change("HighlightFill", L("Levels"));
  EXPECT_EQ(chart().HighlightFill(), asLevels);
  Change("HighlightFill", L("Diagonal"));
  EXPECT_EQ(chart().HighlightFill(), asLevels);
  Change("HighlightFill", L("Cross"));
  EXPECT_EQ(chart().HighlightFill(), asCross);
}

TEST_F(SidebarValueChange, AnUnhandledRowRepaintsOnceAndChangesNothing) {
  form_->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  QApplication::processEvents();
  TPaintCount paints(sidebar().viewport());
  const TCosmogram radix = chart().FRadix;
  Change("Ticker", L("AAPL"));
  EXPECT_TRUE(sidebar().updatesEnabled());
  QApplication::processEvents();
  EXPECT_EQ(paints.Count, 1);
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(chart().FRadix.Ticker, radix.Ticker);
}

TEST_F(SidebarValueChange, PaintingResumesWhenAStepThrows) {
  recorder_->Throwing = "CalculateCellsMoonPhases";
  Row("ShowDateTradingDays")->SetValue(true);
  EXPECT_THROW(form_->SidebarValueChange(nullptr, Row("ShowDateTradingDays")), std::runtime_error);
  EXPECT_TRUE(chart().ShowDateTradingDays());
  EXPECT_TRUE(sidebar().updatesEnabled());
}

}  // namespace
