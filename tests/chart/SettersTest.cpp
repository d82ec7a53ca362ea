/*
 * Checks what assigning a chart property costs: a repaint, renumbered cells, a cleared found flag,
 * a recomputed scroll extent and, for angles, a change event. A table pairs properties with a kind
 * of effect, and two tests walk it: they store the old value straight into the field, plant traces
 * with Poison, call the setter and compare what Observe reads with the expectation. That order
 * matters, because Poison also discards the repaint requests left by the preparation. Setters with
 * effects that do not fit the table, such as zoom, size or data type, have tests of their own
 * further down.
 */
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "SettersMarksFixture.h"

namespace {

// Planted in the cells before a setter runs; a price that still equals it afterwards proves that
// nothing was renumbered. It must stay a value the numbering cannot produce, and one that double
// holds exactly.
constexpr Extended Sentinel = -777.0L;

// What a property assignment costs, as observed on the chart.
enum class Kind { Paint, Layout, PriceMarks, DateMarks, TimeMarks, Ring, Angle };

// The member order is a contract: Expected, Observe and several tests fill this by position. The
// defaults make Observed{} mean that nothing happened.
struct Observed {
  bool Repainted = false;
  bool Renumbered = false;
  bool FoundCleared = false;
  bool RangesRecomputed = false;
  friend bool operator==(const Observed&, const Observed&) = default;
};

std::ostream& operator<<(std::ostream& os, const Observed& o) {
  return os << "{repaint " << o.Repainted << ", renumber " << o.Renumbered << ", found cleared "
            << o.FoundCleared << ", ranges " << o.RangesRecomputed << "}";
}

bool CountsDates(TDataType t) { return t == asDate || t == asPriceAndDate; }
bool CountsTimes(TDataType t) { return t == asTime || t == asPriceAndTime; }

// Date and time kinds depend on the data type. DateMarks under asPriceAndDate gives {true, true,
// true, true}, but under asPrice {true, false, true, false}: the repaint and the cleared found
// flag remain, while numbering and extent are left alone.
Observed Expected(Kind kind, TDataType dataType) {
  switch (kind) {
    case Kind::Paint:
    case Kind::Angle: return {true, false, false, false};
    case Kind::Layout: return {true, true, false, true};
    case Kind::PriceMarks: return {true, true, true, true};
    case Kind::DateMarks: {
      const bool d = CountsDates(dataType);
      return {true, d, true, d};
    }
    case Kind::TimeMarks: {
      const bool t = CountsTimes(dataType);
      return {true, t, true, t};
    }
    // Showing or hiding a ring changes how far the chart reaches, so the extent is recomputed
    // while the cells keep their numbers.
    case Kind::Ring: return {true, false, false, true};
  }
  return {};
}

// Type-erased access to one property, so that a single loop can drive fields of different types.
// StoreOld bypasses the setter and so causes none of its effects, which lets AssignOld serve as
// the equal assignment.
struct Row {
  const char* Name;
  std::function<void(TGannChart&)> StoreOld;  // straight into the field
  std::function<void(TGannChart&)> AssignOld;
  std::function<void(TGannChart&)> AssignNew;
  std::function<bool(const TGannChart&)> HoldsNew;
  std::function<void(TGannChart&, int*)> CountEvents;  // angles only
  Kind Effect;
};

// ROW(ShowTools, true, false, Paint) writes c.FShowTools = true, calls c.SetShowTools(false) and
// names Kind::Paint. The field, the setter and the row name all come from the one token, so a
// property fits only if it follows the F and Set naming. Old and New must differ, or AssignNew
// would be an unchanged assignment.
#define ROW(Name, Old, New, Effect)                                                  \
  Row{#Name,                                                                         \
      [](TGannChart& c) { c.F##Name = Old; },                                        \
      [](TGannChart& c) { c.Set##Name(Old); },                                       \
      [](TGannChart& c) { c.Set##Name(New); },                                       \
      [](const TGannChart& c) { return c.F##Name == New; },                          \
      nullptr,                                                                       \
      Kind::Effect}

// The installed handler keeps the counter's address and stays on the chart after the row is done,
// so a new handler has to be installed before the same setter is called again.
#define ANGLE_ROW(Name, Old, New)                                                    \
  Row{#Name,                                                                         \
      [](TGannChart& c) { c.F##Name = Old; },                                        \
      [](TGannChart& c) { c.Set##Name(Old); },                                       \
      [](TGannChart& c) { c.Set##Name(New); },                                       \
      [](const TGannChart& c) { return c.F##Name == New; },                          \
      [](TGannChart& c, int* n) { c.OnChange##Name = [n](TGannChart*) { ++*n; }; },  \
      Kind::Angle}

// Built once, on the first call, and shared by the tests. HoldsNew compares with New as written,
// so an angle that its setter normalises needs a New within one turn, such as 90 for
// CounterStartAngle; a plain angle like CosmogramAngle may hold 400.
const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      ROW(ShowTools, true, false, Paint),
      ROW(ShowHighlight, true, false, Paint),
      ROW(ShowMarks, true, false, Paint),
      ROW(ProtractorClockwise, true, false, Paint),
      ROW(ShowCounter, false, true, Paint),
      ROW(ChronometerSessionStartTime, 9.0 / 24, 10.0 / 24, Paint),
      ROW(ShowMoonPhases, false, true, Paint),
      ROW(HideAspects, false, true, Paint),
      ROW(ConjunctionOrb, uint8_t(0), uint8_t(3), Paint),
      ROW(TrineStyle, asDash, asBoldLine, Paint),
      ROW(ShowPentagon, false, true, Paint),
      ROW(ShowDodecagonHighlight, true, false, Paint),
      ROW(VortexTrend, asBoth, asBearTrend, Paint),
      ROW(VortexPrice, 1.0L, 2.5L, Paint),
      ROW(VortexDate, 30500.0, 30501.0, Paint),
      ROW(BackgroundColor, 0xFFFFFFFFu, 0xFF000000u, Paint),
      ROW(OppositionColor, 0u, 0xFF102030u, Paint),
      ROW(Clockwise, true, false, Layout),
      ROW(ShowNumbers, false, true, Layout),
      ROW(PriceValue, 1.0L, 2.0L, PriceMarks),
      ROW(PriceIncrement, 1.0L, 0.5L, PriceMarks),
      ROW(LayoutToday, false, true, DateMarks),
      ROW(DateValue, 30500.0, 30501.0, DateMarks),
      ROW(DateIncrement, 1, 2, DateMarks),
      ROW(DatePeriod, asDay, asWeek, DateMarks),
      ROW(ShowDateTradingDays, false, true, DateMarks),
      ROW(DateFormat, QStringLiteral("dd.mm"), QStringLiteral("dd.mm.yyyy"), DateMarks),
      ROW(LayoutNow, false, true, TimeMarks),
      ROW(TimeValue, 40404.0, 40404.5, TimeMarks),
      ROW(TimeIncrement, 1, 3, TimeMarks),
      ROW(TimePeriod, asHour, asMinute, TimeMarks),
      ROW(ShowTimeTradingDays, false, true, TimeMarks),
      ROW(TimeFormat, QStringLiteral("dd.mm"), QStringLiteral("hh:nn"), TimeMarks),
      ROW(ShowSession, false, true, TimeMarks),
      ROW(SessionStartTime, 9.0 / 24, 8.0 / 24, TimeMarks),
      ROW(SessionEndTime, 18.0 / 24, 17.0 / 24, TimeMarks),
      ROW(ShowProtractor, true, false, Ring),
      ROW(ShowSecondaryProtractor, false, true, Ring),
      ROW(ShowChronometer, true, false, Ring),
      ROW(ShowSecondaryChronometer, false, true, Ring),
      ROW(ShowCosmogram, false, true, Ring),
      ROW(ShowLocator, false, true, Ring),
      ANGLE_ROW(ProtractorAngle, int16_t(0), int16_t(45)),
      ANGLE_ROW(ChronometerAngle, int16_t(0), int16_t(-45)),
      ANGLE_ROW(CosmogramAngle, int16_t(0), int16_t(400)),
      ANGLE_ROW(TriangleAngle, int16_t(0), int16_t(10)),
      ANGLE_ROW(DodecagonAngle, int16_t(0), int16_t(10)),
      ANGLE_ROW(VectorsAngle, int16_t(0), int16_t(10)),
      ANGLE_ROW(LocatorAngle, int16_t(0), int16_t(10)),
      ANGLE_ROW(VortexAngle, int16_t(0), int16_t(10)),
      ANGLE_ROW(CounterStartAngle, int16_t(0), int16_t(90)),
      ANGLE_ROW(SecondaryChronometerAngle, int16_t(180), int16_t(90)),
  };
  return rows;
}

class Setters : public ShownChart {
 protected:
  // Marks every trace that the effects leave: cell numbers, the found flag of cell 1,
  // the scroll extent and pending repaints.
  void Poison() {
    // Observe reads the price of cell 0 only, and takes it for the whole numbering whatever the
    // data type.
    for (TCell& cell : chart.FCells) {
      cell.Price = Sentinel;
      cell.Date = double(Sentinel);
      cell.Time = double(Sentinel);
    }
    chart.FCells[1].Found = true;
    // Relies on a recomputed extent never being -1.
    chart.FExtent = -1;
    // Comes last, so that repaints requested while the test was being set up are not charged to
    // the setter.
    probe.Reset();
  }

  Observed Observe() {
    return {probe.Requested(), chart.FCells[0].Price != Sentinel, !chart.FCells[1].Found,
            chart.FExtent != -1};
  }

  // Writes the field directly, because SetDataType would bring its own effects, such as dropped
  // marks and centred offsets.
  void Renumber(TDataType dataType) {
    chart.FDataType = dataType;
    chart.Rebuild();
  }
};

TEST_F(Setters, EachEffectCostsWhatItsCodeSays) {
  // These three cover both outcomes of each data-dependent kind: no dates or times, dates only,
  // times only.
  for (TDataType dataType : {asPrice, asPriceAndDate, asPriceAndTime}) {
    // All rows run on one chart and leave their new values behind, so a row may rely only on its
    // own old value, which StoreOld puts back.
    for (const Row& row : Rows()) {
      SCOPED_TRACE(testing::Message() << row.Name << " with data type " << int(dataType));
      Renumber(dataType);
      row.StoreOld(chart);
      int events = 0;
      // Empty for rows that are not angles, and calling an empty std::function throws.
      if (row.CountEvents) row.CountEvents(chart, &events);

      Poison();
      row.AssignNew(chart);
      EXPECT_TRUE(row.HoldsNew(chart));
      EXPECT_EQ(Observe(), Expected(row.Effect, dataType));
      if (row.CountEvents) {
        EXPECT_EQ(events, 1);
      }
    }
  }
}

TEST_F(Setters, AnEqualValueChangesNothing) {
  for (const Row& row : Rows()) {
    SCOPED_TRACE(row.Name);
    // With dates counted, a date property that missed its equality check would show up as a
    // renumbering too, not just as a repaint.
    Renumber(asPriceAndDate);
    row.StoreOld(chart);
    int events = 0;
    if (row.CountEvents) row.CountEvents(chart, &events);

    Poison();
    row.AssignOld(chart);
    EXPECT_EQ(Observe(), Observed{});
    // An angle reports every assignment, also an unchanged one.
    EXPECT_EQ(events, row.CountEvents ? 1 : 0);
  }
}

// Pointers to members let one loop run the same cases over several angle properties.
struct Angle360Property {
  const char* Name;
  int16_t TGannChart::*Field;
  void (TGannChart::*Set)(int16_t);
  TNotifyEvent TGannChart::*Event;
};

#define ANGLE360(Name) \
  Angle360Property{#Name, &TGannChart::F##Name, &TGannChart::Set##Name, &TGannChart::OnChange##Name}

TEST_F(Setters, Angle360PropertiesStoreAFullyNormalisedAngle) {
  const Angle360Property properties[] = {
      ANGLE360(CounterStartAngle),        ANGLE360(CounterEndAngle),
      ANGLE360(SecondaryProtractorAngle), ANGLE360(ProtractorMarkerAngle),
      ANGLE360(SecondaryChronometerAngle), ANGLE360(ChronometerMarkerAngle),
  };
  struct Case {
    int16_t Stored, Assigned, Expected;
    bool Repaints;
  };
  // Whole turns are removed until the angle lies in 0 to 359: 32767 - 91 * 360 = 7, and -32768 +
  // 92 * 360 = 352. Since the stored angle is compared with the raw argument, assigning 360 over 0
  // repaints although 0 is stored again; only 270 over 270 is taken as unchanged.
  const Case cases[] = {
      {0, -90, 270, true},   {0, 360, 0, true},      // compared with the value passed in
      {10, 370, 10, true},   {0, 800, 80, true},     // more than one turn
      {0, 32767, 7, true},   {0, -32768, 352, true}, // the ends of the 16-bit range
      {0, -720, 0, true},    {270, 270, 270, false},
  };
  for (const Angle360Property& p : properties) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << p.Name << " " << c.Stored << " <- " << c.Assigned);
      chart.*p.Field = c.Stored;
      int events = 0;
      chart.*p.Event = [&events](TGannChart*) { ++events; };
      probe.Reset();
      (chart.*p.Set)(c.Assigned);
      EXPECT_EQ(chart.*p.Field, c.Expected);
      EXPECT_EQ(probe.Requested(), c.Repaints);
      // The event also fires for 270 over 270, where no repaint is requested.
      EXPECT_EQ(events, 1);
    }
  }
}

TEST_F(Setters, PlainAnglesStoreAnyValueAndFireWithTheChartAsSender) {
  TGannChart* sender = nullptr;
  int events = 0;
  chart.OnChangeProtractorAngle = [&](TGannChart* s) {
    sender = s;
    ++events;
  };
  // Kept as 800, where a normalised property would store 80.
  chart.SetProtractorAngle(800);
  EXPECT_EQ(chart.FProtractorAngle, 800);
  chart.SetProtractorAngle(-32768);
  EXPECT_EQ(chart.FProtractorAngle, -32768);
  chart.SetProtractorAngle(-32768);
  // The repeated -32768 counts as well, since the event does not depend on a change.
  EXPECT_EQ(events, 3);
  EXPECT_EQ(sender, &chart);
  // No handler: nothing to call, the value is still stored.
  chart.OnChangeProtractorAngle = nullptr;
  chart.SetProtractorAngle(5);
  EXPECT_EQ(chart.FProtractorAngle, 5);
}

TEST_F(Setters, ZoomRecomputesGeometryOnlyAndRefusesZero) {
  const TRectF before = chart.FCells[5].ZoomedRect;
  const int cellSize = chart.FCellSize;
  Poison();
  chart.SetZoom(200);
  EXPECT_EQ(chart.FZoom, 200);
  EXPECT_EQ(chart.FCells[0].Price, Sentinel) << "zoom must not renumber";
  EXPECT_EQ(chart.FCellSize, cellSize);
  // Twice the width, as the zoom goes from 100 to 200; the tolerance leaves room for rounding to
  // pixels.
  EXPECT_NEAR(chart.FCells[5].ZoomedRect.Width, 2 * before.Width, 1.0);
  EXPECT_NE(chart.FExtent, -1);
  EXPECT_TRUE(probe.Requested());

  const TRectF zoomed = chart.FCells[5].ZoomedRect;
  // Poisoned again, or the traces of the accepted zoom would be taken for effects of the refused
  // one.
  Poison();
  chart.SetZoom(0);
  EXPECT_EQ(chart.FZoom, 200);
  EXPECT_EQ(chart.FCells[5].ZoomedRect, zoomed);
  EXPECT_EQ(Observe(), (Observed{false, false, false, false}));
}

// A window much smaller than the chart, scrolled off the centre.
class ScrolledSetters : public Setters {
 protected:
  // Replaces the default 800 by 800 chart. The layout must overflow the window for these offsets
  // to be accepted, and the fatal assertions stop the test before its body if they were clamped.
  void SetUp() override {
    Show(300, 300, 10);
    chart.SetScrollOffsets(40, -30);
    ASSERT_EQ(chart.FScrollX, 40);
    ASSERT_EQ(chart.FScrollY, -30);
  }
};

TEST_F(ScrolledSetters, ViewShowLayoutAndDataTypeCentreTheLayout) {
  chart.SetView(asSquareOf4);
  EXPECT_EQ(chart.FScrollX, 0);
  EXPECT_EQ(chart.FScrollY, 0);
  // Size 10 gives 20 * 20 cells in this view, and with prices counting up from 1 the last cell
  // holds 400.
  EXPECT_EQ(chart.FCells.size(), 400u);
  EXPECT_EQ(chart.FCells[399].Price, 400.0L) << "renumbered for the new view";

  // The previous setter has just zeroed the offsets, so they are moved off centre again before the
  // next one is tried.
  chart.SetScrollOffsets(40, -30);
  chart.SetDataType(asPriceAndDate);
  EXPECT_EQ(chart.FScrollX, 0);
  EXPECT_EQ(chart.FScrollY, 0);

  chart.SetScrollOffsets(40, -30);
  chart.SetShowLayout(false);
  EXPECT_EQ(chart.FScrollX, 0);
  EXPECT_EQ(chart.FScrollY, 0);
}

// The direction renumbers the layout but does not change its shape, so the view stays where the
// user scrolled it.
TEST_F(ScrolledSetters, ClockwiseKeepsTheOffsets) {
  chart.SetClockwise(false);
  EXPECT_EQ(chart.FScrollX, 40);
  EXPECT_EQ(chart.FScrollY, -30);
}

TEST_F(Setters, SizeReallocatesKeepingMarksByPositionAndRenumbers) {
  chart.FCells[0].Mark = MarkHigh;
  // Size 4 has 7 * 7 = 49 cells, so index 48 is the last to survive and index 49 the first to be
  // dropped.
  chart.FCells[48].Mark = MarkLow;
  chart.FCells[49].Mark = MarkError;
  Poison();
  chart.SetSize(4);
  ASSERT_EQ(chart.FCells.size(), 49u);
  EXPECT_EQ(chart.FCells[0].Mark, MarkHigh);
  EXPECT_EQ(chart.FCells[48].Mark, MarkLow);
  EXPECT_EQ(chart.FCells[48].Price, 49.0L);
  chart.SetSize(5);
  ASSERT_EQ(chart.FCells.size(), 81u);
  EXPECT_EQ(chart.FCells[49].Mark, MarkNone) << "a dropped mark does not come back";
}

TEST_F(Setters, DataTypeChangesDropMarksOnlyBetweenUnrelatedKinds) {
  struct Case {
    TDataType From, To;
    bool KeepsMarks;
  };
  // Marks survive a change between a single type and a combined one, in either direction, even
  // from asDate to asPriceAndTime. They are dropped between two single types and between two
  // combined ones, although the combined ones share the price.
  const Case cases[] = {
      {asPrice, asDate, false},          {asPrice, asTime, false},
      {asDate, asTime, false},           {asTime, asPrice, false},
      {asPriceAndDate, asPriceAndTime, false}, {asPriceAndTime, asPriceAndDate, false},
      {asPrice, asPriceAndDate, true},   {asTime, asPriceAndTime, true},
      {asPriceAndDate, asDate, true},    {asPriceAndTime, asPrice, true},
      {asDate, asPriceAndTime, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.From) << " -> " << int(c.To));
    chart.FDataType = c.From;
    // Leaves cell 7 as the only marked cell, so that HasMarks answers for that mark alone.
    chart.ClearMarks();
    chart.FCells[7].Mark = MarkForecast;
    Poison();
    chart.SetDataType(c.To);
    EXPECT_EQ(chart.FDataType, c.To);
    EXPECT_EQ(chart.FCells[7].Mark, c.KeepsMarks ? MarkForecast : MarkNone);
    EXPECT_EQ(chart.HasMarks(), c.KeepsMarks);
    EXPECT_EQ(Observe(), (Observed{true, true, true, true}));
  }
}

TEST_F(Setters, ChronometerRangeSwitchesTheTimerToSecondsForGood) {
  ASSERT_EQ(chart.FTimer->interval(), 60000);
  chart.SetChronometerRange(asAnnual);
  EXPECT_EQ(chart.FTimer->interval(), 60000) << "an equal value changes nothing";
  chart.SetChronometerRange(asDaily);
  EXPECT_EQ(chart.FTimer->interval(), 1000);
  chart.SetChronometerRange(asAnnual);
  // Going back to asAnnual does not restore the one-minute interval; the timer keeps ticking each
  // second.
  EXPECT_EQ(chart.FTimer->interval(), 1000);
  EXPECT_TRUE(chart.FTimer->isActive());
}

TEST_F(Setters, HideFiguresRecomputesTheRangesOnlyWithTheLocatorShown) {
  Poison();
  chart.SetHideFigures(true);
  EXPECT_EQ(Observe(), (Observed{true, false, false, false}));

  // Set through the field, so that the locator's own recomputing of the extent does not mix in.
  chart.FShowLocator = true;
  Poison();
  chart.SetHideFigures(false);
  EXPECT_EQ(Observe(), (Observed{true, false, false, true}));
}

TEST_F(Setters, ShowHolidaysRenumbersDatesAndTimes) {
  for (TDataType dataType : {asPrice, asDate, asTime, asPriceAndDate, asPriceAndTime}) {
    SCOPED_TRACE(int(dataType));
    Renumber(dataType);
    Poison();
    // Negating the current value makes each pass a real change, whatever the previous one left.
    // Under asPrice the found flag is still cleared, but nothing is renumbered.
    chart.SetShowHolidays(!chart.FShowHolidays);
    const bool renumbers = dataType != asPrice;
    EXPECT_EQ(Observe(), (Observed{true, renumbers, true, renumbers}));
  }
}

TEST_F(Setters, HighlightFillRecomputesThePattern) {
  // With every cell highlighted beforehand, one that is not highlighted afterwards can only come
  // from a recomputed pattern.
  for (TCell& cell : chart.FCells) cell.Highlighted = true;
  Poison();
  chart.SetHighlightFill(asLevels);
  EXPECT_EQ(chart.FHighlightFill, asLevels);
  EXPECT_TRUE(std::any_of(chart.FCells.begin(), chart.FCells.end(),
                          [](const TCell& c) { return !c.Highlighted; }));
  EXPECT_EQ(chart.FCells[0].Price, Sentinel);
}

}  // namespace
