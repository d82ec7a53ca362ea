/*
 * Checks what a newly constructed chart holds: its grid of cells, its lists, the values its
 * properties start with and the colours still at zero. The last test fills the chart's lists and
 * lets it go out of scope, to show that destroying it releases what was added. Each test builds
 * its own TGannChart, so none depends on what another changed.
 */
#include <gtest/gtest.h>

#include "chart/GannChart.h"

TEST(GannChartConstruction, CellsAndLists) {
  TGannChart chart;
  // 361 is 19 × 19, and 19 is 2 × 10 - 1.
  ASSERT_EQ(chart.FCells.size(), 361u);  // Size 10, Square of 9
  for (const TCell& cell : chart.FCells) {
    EXPECT_EQ(cell.Mark, MarkNone);
    EXPECT_EQ(cell.Price, 0.0L);
    EXPECT_EQ(cell.Date, 0.0);
    EXPECT_EQ(cell.Time, 0.0);
  }
  EXPECT_EQ(chart.FCellSize, 0);
  ASSERT_EQ(chart.FVectors.size(), 1u);
  EXPECT_EQ(chart.FVectors[0].Text, "0");
  EXPECT_TRUE(chart.FVectors[0].Flag);
  EXPECT_TRUE(chart.FHolidays.empty());
  EXPECT_TRUE(chart.FDrawings.empty());
  EXPECT_TRUE(chart.FAspects.empty());
  EXPECT_EQ(chart.FDrawingTool, dtNone);
}

TEST(GannChartConstruction, PropertyDefaults) {
  TGannChart chart;
  EXPECT_EQ(chart.Zoom(), 100);
  EXPECT_EQ(chart.Size(), 10);
  EXPECT_EQ(chart.View(), asSquareOf9);
  EXPECT_EQ(chart.DataType(), asPrice);
  EXPECT_EQ(chart.PriceValue(), 1.0L);
  EXPECT_EQ(chart.DateFormat(), "dd.mm");
  // Times are fractions of a day: 9.0 / 24 is 09:00 and 18.0 / 24 is 18:00.
  EXPECT_DOUBLE_EQ(chart.SessionStartTime(), 9.0 / 24);
  EXPECT_DOUBLE_EQ(chart.SessionEndTime(), 18.0 / 24);
  EXPECT_EQ(chart.ChronometerRange(), asAnnual);
  EXPECT_EQ(chart.SecondaryProtractorAngle(), 180);
  EXPECT_EQ(chart.SecondaryChronometerAngle(), 180);
  EXPECT_FALSE(chart.SecondaryProtractorReverse());
  EXPECT_TRUE(chart.ShowTriangle());
  EXPECT_TRUE(chart.ShowSquare());
  EXPECT_FALSE(chart.ShowPentagon());
  EXPECT_TRUE(chart.ShowDodecagonHighlight());
  EXPECT_EQ(chart.VortexTrend(), asBoth);
  EXPECT_EQ(chart.HighlightFill(), asCross);
  EXPECT_EQ(chart.FRadix.Ticker, "None");
  EXPECT_EQ(chart.FTransit.TickerFormat, "0.00");
  // The date defaults are the current time cut to the minute.
  const double minutes = chart.DateValue() * 1440.0;
  // A date counts days, so 1440 times it counts minutes. Cut to the minute, it lands on a whole
  // number up to rounding; 30 seconds left in would put it 0.5 away.
  EXPECT_NEAR(minutes, std::nearbyint(minutes), 1e-3);
}

TEST(GannChartConstruction, ColoursZeroUntilAssigned) {
  TGannChart chart;
  const TColor zero[] = {
      chart.FireElementColor(), chart.EarthElementColor(), chart.AirElementColor(),
      chart.WaterElementColor(), chart.ConjunctionColor(), chart.SemisextileColor(),
      chart.SemisquareColor(), chart.SextileColor(), chart.QuadratureColor(),
      chart.TrineColor(), chart.SesquisquareColor(), chart.QuincunxColor(),
      chart.OppositionColor()};
  for (TColor c : zero) EXPECT_EQ(c, 0u);
  EXPECT_EQ(chart.BackgroundColor(), 0xFFFFFFFFu);
  EXPECT_NE(chart.GridColor(), 0u);
  EXPECT_NE(chart.VortexAxesColor(), 0u);
  EXPECT_EQ(chart.DodecagonColor(), chart.ErrorColor());  // both Asphalt
}

TEST(GannChartConstruction, DestroyReleasesOwnedObjects) {
  // The drawing and aspect lists own their entries; a weak observer shows they go.
  std::weak_ptr<int> token;
  {
    TGannChart chart;
    auto label = std::make_unique<TLabelObject>("x", TPoint{1, 2}, true);
    // The label is checked before it is added, because the move below leaves this pointer null.
    EXPECT_TRUE(label->Completed);
    EXPECT_EQ(label->To, (TPoint{0, 0}));
    chart.FDrawings.push_back(std::move(label));
    chart.FDrawings.push_back(std::make_unique<TLineObject>(TPoint{0, 0}, TPoint{5, 5}, false, true));
    chart.FAspects.push_back(std::make_unique<TAspect>());
    auto shared = std::make_shared<int>(1);
    token = shared;
    // Keep the token alive only through an object the chart owns.
    struct Holder : TSegment {
      Holder(std::shared_ptr<int> p) : TSegment({}, {}, false, false), Keep(std::move(p)) {}
      std::shared_ptr<int> Keep;
    };
    // The move empties shared, so Keep inside the list's entry is the only owner left. Without it
    // the local pointer would hold the count up by itself.
    chart.FDrawings.push_back(std::make_unique<Holder>(std::move(shared)));
    EXPECT_FALSE(token.expired());
  }
  // Expires only if destroying the list entry runs Holder's own destructor, which lets go of Keep.
  EXPECT_TRUE(token.expired());
}
