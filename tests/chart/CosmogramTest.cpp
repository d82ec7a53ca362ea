/*
 * Checks the rules a cosmogram snapshot follows, first through free functions on hand-built
 * records and then through the chart that owns a Radix and a Transit record. Most tests are
 * tables: a row fills a fresh snapshot, a layout or marking function writes its results into the
 * entries, and the row's expected numbers are compared. Entries are addressed by body index, and
 * the body passed as left out stands for the system: Earth when geocentric, the Sun when
 * heliocentric. The active record is chosen by a global flag outside the chart, which the fixture
 * resets around its tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "chart/ChartHelpers.h"
#include "chart/Cosmogram.h"
#include "chart/GannChart.h"

namespace {

// These are positions in the Planets array, so they must agree with the indices the layout code
// uses. They are not consecutive: 7, between Mars and Jupiter, is Ceres.
constexpr int Mercury = 4;
constexpr int Venus = 5;
constexpr int Mars = 6;
constexpr int Jupiter = 8;

// A snapshot priced by hand at 0 (so the Quote entry is hidden) with the given entries
// shown at the given longitudes.
TCosmogram Snapshot(std::initializer_list<std::pair<int, Extended>> shown) {
  // The ticker "None" makes the Quote entry take its angle from PriceValue. Tests that want a
  // market quote overwrite Ticker, and then Quotes, Market and PriceMode count instead.
  TCosmogram c;
  c.Ticker = "None";
  c.TickerFormat = "0.00";
  c.Visible = true;
  for (auto [index, longitude] : shown) {
    c.Planets[index].Visible = true;
    c.Planets[index].Longitude = longitude;
  }
  return c;
}

// Distinct stand-ins for the seven group colours.
constexpr std::array<TColor, 7> GroupColors = {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004,
                                               0xFF000005, 0xFF000006, 0xFF000007};

}  // namespace

// ---- Moon phases ----------------------------------------------------------------------

TEST(MoonPhase, BinsAtTheirEdges) {
  // The phase runs from -1 to 1, with the new moon round 0 and the full moon at both ends. Each
  // row holds the name seen from the north and the one seen from the south.
  struct Row {
    double phase;
    const char* north;
    const char* south;
  };
  // In signed order an edge belongs to the bin below it: 0.625 is still FirstQuarter and -0.625
  // still WaningGibbous. The exception is -0.9375, which goes to WaningGibbous above it rather
  // than to the full moon. The nextafter rows take the very next double past an edge, so a
  // comparison with the wrong strictness fails here. NaN ends up as the new moon.
  const Row rows[] = {
      {1.0, "FullMoon", "FullMoon"},
      {-1.0, "FullMoon", "FullMoon"},
      {0.9375, "WaxingGibbous", "WaningGibbous"},
      {std::nextafter(0.9375, 1.0), "FullMoon", "FullMoon"},
      {-0.9375, "WaningGibbous", "WaxingGibbous"},  // the mirror of +0.9375
      {std::nextafter(-0.9375, -1.0), "FullMoon", "FullMoon"},
      {0.625, "FirstQuarter", "LastQuarter"},
      {-0.625, "WaningGibbous", "WaxingGibbous"},
      {0.5, "FirstQuarter", "LastQuarter"},
      {-0.5, "LastQuarter", "FirstQuarter"},
      {0.375, "WaxingCrescent", "WaningCrescent"},
      {-0.375, "LastQuarter", "FirstQuarter"},
      {0.0625, "NewMoon", "NewMoon"},
      {std::nextafter(0.0625, 1.0), "WaxingCrescent", "WaningCrescent"},
      {-0.0625, "WaningCrescent", "WaxingCrescent"},
      {std::nextafter(-0.0625, 0.0), "NewMoon", "NewMoon"},
      {0.0, "NewMoon", "NewMoon"},
      {std::numeric_limits<double>::quiet_NaN(), "NewMoon", "NewMoon"},
  };
  TGannChart chart;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.phase);
    // The free functions and the chart's own method are held to the same names, so the two paths
    // cannot drift apart.
    EXPECT_EQ(MoonPhaseStem(MoonPhaseBin(row.phase, false)), row.north);
    EXPECT_EQ(MoonPhaseStem(MoonPhaseBin(row.phase, true)), row.south);
    QString name;
    // The chart is shared by the rows, so the hemisphere is set before each call instead of
    // relying on what the last row left.
    chart.FSouthernHemisphere = false;
    chart.MoonPhaseName(row.phase, name);
    EXPECT_EQ(name, row.north);
    chart.FSouthernHemisphere = true;
    chart.MoonPhaseName(row.phase, name);
    EXPECT_EQ(name, row.south);
  }
}

TEST(MoonPhase, EveryPhaseHasABinAndTheSouthernSwapMirrors) {
  // Counting in integers and dividing gives 2001 phases from exactly -1 to exactly 1, with no
  // rounding error building up from step to step.
  for (int i = -1000; i <= 1000; ++i) {
    const double x = i / 1000.0;
    const int north = MoonPhaseBin(x, false);
    ASSERT_GE(north, 0);
    ASSERT_LT(north, MoonPhaseCount);
    // Bins run round the cycle from 0, the new moon, so the mirror of bin n is 8 - n: 3, waxing
    // gibbous, becomes 5, waning gibbous. The full moon at 4 maps to itself, and the remainder
    // brings 8 back to 0 for the new moon.
    EXPECT_EQ(MoonPhaseBin(x, true), (8 - north) % 8) << x;
  }
}

TEST(MoonPhase, CaptionsFollowTheBins) {
  TGannChart chart;
  // Each caption is different, so two bins that swapped captions would be noticed.
  chart.FNewMoonCaption = "new";
  chart.FWaxingCrescentCaption = "waxing crescent";
  chart.FFirstQuarterCaption = "first";
  chart.FWaxingGibbousCaption = "waxing gibbous";
  chart.FFullMoonCaption = "full";
  chart.FWaningGibbousCaption = "waning gibbous";
  chart.FLastQuarterCaption = "last";
  chart.FWaningCrescentCaption = "waning crescent";
  // The array is in bin order, and this order is what the mirror rule of the southern hemisphere
  // depends on.
  const char* expected[] = {"new",  "waxing crescent", "first", "waxing gibbous",
                            "full", "waning gibbous",  "last",  "waning crescent"};
  for (int bin = 0; bin < MoonPhaseCount; ++bin)
    EXPECT_EQ(chart.MoonPhaseCaption(bin), expected[bin]);
  // The cell hint of -0.9375 now has a caption.
  EXPECT_EQ(chart.MoonPhaseCaption(MoonPhaseBin(-0.9375, false)), "waning gibbous");
}

// ---- Rulers --------------------------------------------------------------------------

TEST(CycleRuler, TheBodyTheSystemLeavesOutGivesWayToTheOther) {
  struct TRow {
    uint8_t Ruler, System, Expected;
  };
  // System 0 leaves the Earth out, so a ruling Earth becomes the Sun; systems 1 and 7 leave the
  // Sun out, so a ruling Sun becomes the Earth. Other values pass through unchanged, 255 included,
  // although it is no index of a body.
  const TRow rows[] = {
      {PlanetEarth, 0, PlanetSun},  {PlanetSun, 0, PlanetSun},     {PlanetSun, 1, PlanetEarth},
      {PlanetEarth, 1, PlanetEarth}, {PlanetMoon, 0, PlanetMoon},  {PlanetMoon, 1, PlanetMoon},
      {PlanetEris, 1, PlanetEris},   {255, 0, 255},                {255, 1, 255},
      // Every system but the geocentric one leaves the Sun out, as the loops over a
      // snapshot do.
      {PlanetSun, 7, PlanetEarth},
  };
  for (const TRow& r : rows) {
    // The casts are for the failure message: a uint8_t would be streamed as a character, not as a
    // number.
    EXPECT_EQ(RulerInSystem(r.Ruler, r.System), r.Expected) << int(r.Ruler) << " in " << int(r.System);
    // Whatever the rule gives, the system keeps.
    EXPECT_NE(RulerInSystem(r.Ruler, r.System), LeftOutBody(r.System));
  }
}

// ---- Zodiac signs ---------------------------------------------------------------------

TEST(ZodiacSign, IndexWrapsAtAFullTurn) {
  // A sign spans 30 degrees, so 47.3 lies in sign 1. Whole turns are taken off first: 725 leaves
  // 5, in sign 0, and -30 becomes 330, in sign 11. Exactly 360 is sign 0 again, and values that
  // are not finite must also give a valid index, here 0.
  const std::pair<Extended, int> rows[] = {{0, 0},
                                           {29.999L, 0},
                                           {30, 1},
                                           {47.3L, 1},
                                           {359.999L, 11},
                                           {360, 0},
                                           {-30, 11},
                                           {725, 0},
                                           {std::numeric_limits<Extended>::infinity(), 0},
                                           {std::numeric_limits<Extended>::quiet_NaN(), 0}};
  for (auto [longitude, sign] : rows)
    EXPECT_EQ(ZodiacSignIndex(longitude), sign) << double(longitude);
}

// ---- Quote entry ----------------------------------------------------------------------

TEST(QuotePart, ModesReadTheFormattedText) {
  // Mode 0 reads what stands before the decimal separator, mode 1 the digits after it, and mode 2
  // the whole number.
  struct Row {
    const char* text;
    uint8_t mode;
    char16_t decimal;
    char16_t group;
    Extended expected;
  };
  // The fraction is read as an integer of its own, so "05" gives 5 and not 0.05. The sign stays
  // with the integer part: "-1.00" gives -1 in mode 0 and 0 in mode 1. In "1.23E+05" the text
  // after the separator is "23E+05", which is no integer and so reads as 0.
  const Row rows[] = {
      {"1234.05", 0, u'.', u',', 1234},
      {"1234.05", 1, u'.', u',', 5},
      {"1234.05", 2, u'.', u',', 1234.05L},
      // No decimal separator: the integer part is the whole text, no fraction.
      {"0", 0, u'.', u',', 0},
      {"0", 1, u'.', u',', 0},
      {"1234", 0, u'.', u',', 1234},
      {"1234", 1, u'.', u',', 0},
      // Grouping separators are not part of the number.
      {"1,234.05", 0, u'.', u',', 1234},
      {"1,234.05", 1, u'.', u',', 5},
      {"1,234.05", 2, u'.', u',', 1234.05L},
      {"1.234,05", 0, u',', u'.', 1234},
      {"1.234,05", 1, u',', u'.', 5},
      {"-1.00", 0, u'.', u',', -1},
      {"-1.00", 1, u'.', u',', 0},
      {"-1.00", 2, u'.', u',', -1},
      // Text that is no integer reads as 0 instead of raising.
      {"1.23E+05", 1, u'.', u',', 0},
      {"INF", 0, u'.', u',', 0},
      {"", 0, u'.', u',', 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.text << " mode " << int(row.mode));
    const Extended v = QuotePart(row.text, row.mode, QChar(row.decimal), QChar(row.group));
    // Modes 0 and 1 give integers and can be compared exactly. Mode 2 gives a decimal fraction
    // such as 1234.05, which binary floating point cannot hold exactly, hence the tolerance.
    if (row.mode == 2)
      EXPECT_NEAR(double(v), double(row.expected), 1e-9);
    else
      EXPECT_EQ(v, row.expected);
  }
}

TEST(QuoteEntry, PriceScalingAndVisibility) {
  struct Row {
    Extended price, multiplier, divisor;
    Extended longitude;
    bool visible;
  };
  // The price is multiplied, divided and brought into one turn: 90 * 3 / 2 is 135, 1000 becomes
  // 280 and -5 becomes 355. A full multiple gives 360, not 0, as 720 shows. A zero multiplier or
  // divisor skips both the scaling and the reduction, so 1000 stays 1000.
  const Row rows[] = {
      {0, 1, 1, 0, false},      {100, 1, 0, 100, true},  // unscaled
      {1000, 0, 5, 1000, true},                          // unscaled and unreduced
      {1000, 1, 1, 280, true},  {720, 1, 1, 360, true}, {90, 3, 2, 135, true},
      {-5, 1, 1, 355, false},  // visibility looks at the price, not the angle
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(double(row.price));
    // A new snapshot for each row keeps the longitude and visibility written by one layout out of
    // the next.
    TCosmogram c = Snapshot({});
    c.PriceValue = row.price;
    c.Multiplier = row.multiplier;
    c.Divisor = row.divisor;
    LayoutCosmogramPlanets(c, PlanetEarth, 10);
    EXPECT_EQ(c.Planets[PlanetQuote].Longitude, row.longitude);
    EXPECT_EQ(c.Planets[PlanetQuote].Visible, row.visible);
  }
}

TEST(QuoteEntry, TickerQuoteReadByPriceMode) {
  // The quote is first formatted with the ticker's format and then read back by the price mode, so
  // the format decides which digits the mode can see.
  struct Row {
    const char* format;
    Extended quote;
    uint8_t mode;
    Extended longitude;
    bool visible;
  };
  // Unlike a hand-set price, a quote is not reduced to a turn: 1234 stays 1234. Visibility follows
  // the value read, not the quote itself: 1234 in the format "0" has no fraction, so mode 1 gives
  // 0 and hides the entry.
  const Row rows[] = {
      {"0.00", 1234.05L, 0, 1234, true},
      {"0.00", 1234.05L, 1, 5, true},
      {"0.00", 1234.05L, 2, 1234.05L, true},
      {"0.0", 1234.06L, 2, 1234.1L, true},  // rounded to the ticker's decimals
      {"0.00", 0, 0, 0, false},             // the zero section "0" has no separator
      {"0.00", 0, 1, 0, false},
      {"0", 1234, 0, 1234, true},  // a format without decimals
      {"0", 1234, 1, 0, false},
      {"#,##0.00", 1234.05L, 0, 1234, true},
      {"0.00", -1, 0, -1, false},  // no data
      {"0.00", -1, 2, -1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message()
                 << row.format << " " << double(row.quote) << " mode " << int(row.mode));
    TCosmogram c = Snapshot({});
    c.Ticker = "XAU";
    c.TickerFormat = row.format;
    // All markets start without data and only number 4 gets the row's quote, so reading from
    // another market would show up as -1.
    c.Quotes.fill(-1);
    c.Market = 4;
    c.Quotes[4] = row.quote;
    c.PriceMode = row.mode;
    LayoutCosmogramPlanets(c, PlanetEarth, 10);
    EXPECT_NEAR(double(c.Planets[PlanetQuote].Longitude), double(row.longitude), 1e-9);
    EXPECT_EQ(c.Planets[PlanetQuote].Visible, row.visible);
  }
}

TEST(QuoteEntry, MarketPicksTheQuoteAndAnUnknownMarketIsNoData) {
  TCosmogram c = Snapshot({});
  c.Ticker = "XAU";
  // The quotes all differ, so each result tells which slot it was read from. Market is the direct
  // index: 1 picks 20 and 3 picks 5. An index past the end must give the no-data value -1 instead
  // of reading outside the array.
  c.Quotes = {10, 20, 15, 5, 12, 0};
  c.PriceMode = 2;
  c.Market = 1;
  EXPECT_EQ(QuoteValue(c), 20);
  c.Market = 3;
  EXPECT_EQ(QuoteValue(c), 5);
  c.Market = 200;
  EXPECT_EQ(QuoteValue(c), -1);
}

// ---- Summary and Average entries ----------------------------------------------------------

TEST(ComputedEntries, SummaryAndAverageOfTheIncludedBodies) {
  TCosmogram c = Snapshot({{PlanetSun, 100}, {PlanetEarth, 50}, {PlanetMoon, 300}, {Mercury, 10}});
  EXPECT_EQ(SummaryLongitude(c, PlanetEarth), 0);  // nothing included
  EXPECT_EQ(AverageLongitude(c, PlanetEarth), 0);

  // Earth is marked as well, but the second argument leaves it out of the sum: Sun and Moon give
  // 100 + 300 = 400. With the Sun left out instead, Earth and Moon give 50 + 300 = 350, which
  // needs no reduction.
  c.SummaryInclude[PlanetSun] = c.SummaryInclude[PlanetMoon] = true;
  c.SummaryInclude[PlanetEarth] = true;             // left out when geocentric
  EXPECT_EQ(SummaryLongitude(c, PlanetEarth), 40);  // 400 reduced
  EXPECT_EQ(SummaryLongitude(c, PlanetSun), 350);   // heliocentric: Earth and Moon

  // The left-out body drops out of both the sum and the divisor: geocentric, the average is (100 +
  // 300 + 10) / 3. The sum is not reduced to a turn before the division; 410 reduced to 50 would
  // give a quite different average.
  c.AverageInclude[PlanetSun] = c.AverageInclude[PlanetMoon] = c.AverageInclude[Mercury] = true;
  c.AverageInclude[PlanetEarth] = true;
  EXPECT_NEAR(double(AverageLongitude(c, PlanetEarth)), 410.0 / 3, 1e-12);
  EXPECT_NEAR(double(AverageLongitude(c, PlanetSun)), 120.0, 1e-12);  // (50+300+10)/3

  // Written into entries 14 and 15; their visibility is the sidebar's.
  c.Planets[PlanetSummary].Visible = false;
  c.Planets[PlanetAverage].Visible = true;
  // The layout writes the computed longitudes but must leave the visibility flags as they were
  // set.
  LayoutCosmogramPlanets(c, PlanetEarth, 10);
  EXPECT_EQ(c.Planets[PlanetSummary].Longitude, 40);
  EXPECT_FALSE(c.Planets[PlanetSummary].Visible);
  EXPECT_TRUE(c.Planets[PlanetAverage].Visible);
}

// ---- Stacking ---------------------------------------------------------------------------

TEST(Stacking, LanesOfNeighbouringEntries) {
  // The levels are listed in the order of shown, which need not be the order round the ring.
  struct Row {
    const char* name;
    uint8_t size;
    std::vector<std::pair<int, Extended>> shown;
    std::vector<int> levels;  // per shown entry, in the order given
    int levelCount;
  };
  // Entries are taken round the ring, each compared with the one before it and the first with the
  // last. A far one starts at level 1, a near one goes one level above its predecessor. With only
  // 10 and 12 each is the other's neighbour, so 10 already takes 2 and 12 takes 3. The near
  // distance depends on the size: 5 degrees is near at size 9 and far at size 10.
  const Row rows[] = {
      {"none shown", 10, {}, {}, 2},
      {"one shown", 10, {{Venus, 100}}, {1}, 2},
      {"10 and 12, gap 3", 10, {{Mercury, 10}, {Venus, 12}}, {2, 3}, 4},
      {"0, 2 and 358", 10, {{Mercury, 0}, {Venus, 2}, {Mars, 358}}, {2, 3, 1}, 4},
      {"5 apart, size 9", 9, {{Mercury, 10}, {Venus, 15}}, {2, 3}, 4},
      {"5 apart, size 10", 10, {{Mercury, 10}, {Venus, 15}}, {1, 1}, 2},
      {"far apart", 10, {{Mercury, 10}, {Venus, 100}, {Mars, 200}}, {1, 1, 1}, 2},
      // Rounded halves to even: 12.5 is 12, 2 from 10; 13.5 is 14, 4 away.
      {"rounding", 10, {{Mercury, 10}, {Venus, 12.5L}}, {2, 3}, 4},
      {"rounding up", 10, {{Mercury, 10}, {Venus, 13.5L}}, {1, 1}, 2},
      // Across the turn: 359.6 rounds to 360, 357 from 3, which counts as near; 360
      // sorts as 0, so it comes first on the ring.
      {"across 360", 10, {{Mercury, 3}, {Venus, 359.6L}}, {3, 2}, 4},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TCosmogram c = Snapshot({});
    for (auto [index, longitude] : row.shown) {
      c.Planets[index].Visible = true;
      c.Planets[index].Longitude = longitude;
    }
    LayoutCosmogramPlanets(c, PlanetEarth, row.size);
    for (size_t k = 0; k < row.shown.size(); ++k)
      EXPECT_EQ(c.Planets[row.shown[k].first].Level, row.levels[k]) << "entry " << k;
    // LevelCount is one more than the highest level in use, and 2 even when no entry is shown.
    EXPECT_EQ(c.LevelCount, row.levelCount);
  }
}

TEST(Stacking, ResetsIndexLevelAndOverlapButNotTheLeftOutBody) {
  TCosmogram c = Snapshot({{Mercury, 50}});
  // Stale values are planted in every entry, so the checks can tell an entry that was reset from
  // one that was never touched.
  for (TPlanet& p : c.Planets) {
    p.Index = 99;
    p.Level = 7;
    p.Overlapped = true;
  }
  LayoutCosmogramPlanets(c, PlanetEarth, 10);
  for (int i = 0; i < PlanetCount; ++i) {
    SCOPED_TRACE(i);
    // The left-out body keeps all three planted values. The other entries are reset even when
    // hidden: only Mercury is shown here, yet each of them gets level 1 and its own index.
    if (i == PlanetEarth) {
      EXPECT_EQ(c.Planets[i].Index, 99);
      EXPECT_EQ(c.Planets[i].Level, 7);
      EXPECT_TRUE(c.Planets[i].Overlapped);
    } else {
      EXPECT_EQ(c.Planets[i].Index, i);
      EXPECT_EQ(c.Planets[i].Level, 1);
      EXPECT_FALSE(c.Planets[i].Overlapped);
    }
  }
}

TEST(Stacking, LeftOutBodyIsNeverStacked) {
  // A shown Earth at the same place does not push Mercury when geocentric.
  TCosmogram c = Snapshot({{PlanetEarth, 50}, {Mercury, 50}});
  LayoutCosmogramPlanets(c, PlanetEarth, 10);
  EXPECT_EQ(c.Planets[Mercury].Level, 1);
  EXPECT_EQ(c.LevelCount, 2);
  // With the Sun left out, Earth takes part. It shares 50 with Mercury, so the two take levels 2
  // and 3 and the count is 4.
  LayoutCosmogramPlanets(c, PlanetSun, 10);
  EXPECT_EQ(c.LevelCount, 4);
}

TEST(Stacking, PositionOrderIsStrictWithZeroAndThreeSixty) {
  // By whole degrees alone 0 and 360 differ, but "360 apart" ties them by index,
  // which closes a cycle 360 < 0 < 1 < 360. Sorting 360 as 0 keeps a strict order.
  std::vector<TPlanet> entries;
  // 359.6 rounds to 360 and 0.4 to 0, so four of the entries share the place 0 and are told apart
  // by index alone.
  const std::pair<int, Extended> places[] = {{5, 0},      {3, 360},   {1, 1},   {7, 359},
                                             {9, 359.6L}, {11, 0.4L}, {13, 180}};
  for (auto [index, longitude] : places) {
    TPlanet p;
    p.Index = uint8_t(index);
    p.Longitude = longitude;
    entries.push_back(p);
  }
  // The three loops check what std::sort demands of a comparison: no entry comes before itself, no
  // two entries come before each other, and the order carries over from a to b to c. With a
  // comparison that breaks this, std::sort has undefined behaviour.
  for (const TPlanet& a : entries) {
    EXPECT_FALSE(ComparePlanetPosition(a, a));
    for (const TPlanet& b : entries) {
      if (!ComparePlanetPosition(a, b)) continue;
      EXPECT_FALSE(ComparePlanetPosition(b, a));
      for (const TPlanet& c : entries) {
        if (ComparePlanetPosition(b, c)) {
          EXPECT_TRUE(ComparePlanetPosition(a, c))
              << int(a.Index) << " < " << int(b.Index) << " < " << int(c.Index);
        }
      }
    }
  }
  std::sort(entries.begin(), entries.end(), ComparePlanetPosition);
  std::vector<int> order;
  for (const TPlanet& p : entries) order.push_back(p.Index);
  // The four entries at place 0 come first, by index: 3, 5, 9, 11. Then follow 1 at 1 degree, 13
  // at 180 and 7 at 359.
  EXPECT_EQ(order, (std::vector<int>{3, 5, 9, 11, 1, 13, 7}));
}

TEST(Stacking, ZeroAndThreeSixtyStackTogether) {
  TCosmogram c = Snapshot({{PlanetMoon, 0}, {Mercury, 360}, {Venus, 180}});
  LayoutCosmogramPlanets(c, PlanetEarth, 10);
  // Ring order Moon (0), Mercury (360), Venus (180): Moon follows Venus, far away.
  EXPECT_EQ(c.Planets[PlanetMoon].Level, 1);
  EXPECT_EQ(c.Planets[Mercury].Level, 2);
  EXPECT_EQ(c.Planets[Venus].Level, 1);
  EXPECT_EQ(c.LevelCount, 3);
}

// ---- Overlapped flags ----------------------------------------------------------------------

TEST(Overlap, LowestIndexAtAWholeDegreeKeepsItsDot) {
  // Sun, Moon and Mercury all round to 10, and the Sun, with the lowest index, is the one left
  // unflagged. Venus at 11 is a degree away and clashes with no entry.
  TCosmogram c = Snapshot({{PlanetSun, 10.4L},
                           {PlanetMoon, 9.6L},
                           {Mercury, 10.5L},
                           {Venus, 11},
                           {Mars, 360},
                           {Jupiter, 0},
                           {9, 200}});
  c.Planets[7].Longitude = 10;  // Ceres hidden: takes no part
  LayoutCosmogramPlanets(c, PlanetEarth, 10);
  EXPECT_FALSE(c.Planets[PlanetSun].Overlapped);
  EXPECT_TRUE(c.Planets[PlanetMoon].Overlapped);
  EXPECT_TRUE(c.Planets[Mercury].Overlapped);  // 10.5 rounds to 10
  EXPECT_FALSE(c.Planets[Venus].Overlapped);
  EXPECT_FALSE(c.Planets[Mars].Overlapped);  // 360 and 0 share a whole degree
  EXPECT_TRUE(c.Planets[Jupiter].Overlapped);
  EXPECT_FALSE(c.Planets[7].Overlapped);
  EXPECT_FALSE(c.Planets[9].Overlapped);
}

TEST(Overlap, RadixEntriesUnderTransitEntries) {
  // Rounding to whole degrees comes before the comparison: 45.2 and 44.8 both become 45. The first
  // two pairs check that 0 and 360 count as one place whichever record holds which.
  for (auto [r, t] : {std::pair<Extended, Extended>{360, 0}, {0, 360}, {45.2L, 44.8L}}) {
    SCOPED_TRACE(double(r));
    TCosmogram radix = Snapshot({{Venus, r}, {Mars, 100}});
    TCosmogram transit = Snapshot({{Jupiter, t}, {Mercury, 101}});
    transit.Planets[Mars].Longitude = 100;  // hidden in Transit
    // The order of the arguments matters: only the first record is flagged, and the second is
    // merely read. Radix Mars stays clear because Transit's Mars at 100 is hidden and its Mercury
    // is at 101.
    MarkRadixOverlaps(radix, transit, PlanetEarth);
    EXPECT_TRUE(radix.Planets[Venus].Overlapped);
    EXPECT_FALSE(radix.Planets[Mars].Overlapped);
    EXPECT_FALSE(transit.Planets[Jupiter].Overlapped);
  }
}

// ---- Movements -----------------------------------------------------------------------------

TEST(Movement, FromTheEarlierSnapshotWithTheRetrogradeFold) {
  struct Row {
    const char* name;
    int body;
    Extended radix, transit;
    double radixDay, transitDay;
    long double movement;
  };
  // Movement runs from the earlier moment to the later one; equal moments count from Transit to
  // Radix. Going back 5 is thus 355. For a body with a day limit, 300 or more within that limit is
  // folded to 360 minus itself, so 355 becomes 5. Mercury's limit includes day 35 and ends before
  // 36; the Sun, the Moon and Summary never fold. Halves round to even: 10.5 and 12.5 become 10
  // and 12.
  const Row rows[] = {
      {"Mercury back 5 in 10 days", Mercury, 10, 5, 0, 10, 5},
      {"Mercury back 5 in 40 days", Mercury, 10, 5, 0, 40, 355},
      {"Mercury at the limit", Mercury, 10, 5, 0, 35, 5},
      {"Mercury a day past it", Mercury, 10, 5, 0, 36, 355},
      {"Mercury forward", Mercury, 5, 10, 0, 10, 5},
      {"Transit earlier", Mercury, 10, 5, 10, 0, 5},
      {"Transit earlier, wrapping", Mercury, 5, 10, 100, 0, 355},
      {"equal moments", PlanetSun, 5, 10, 3, 3, 355},
      {"equal moments, reverse", PlanetSun, 10, 5, 3, 3, 5},
      {"equal moments, folded", Venus, 5, 10, 3, 3, 5},
      {"Sun has no limit", PlanetSun, 10, 5, 0, 10, 355},
      {"Moon has no limit", PlanetMoon, 10, 5, 0, 1, 355},
      {"Summary has no limit", PlanetSummary, 10, 5, 0, 1, 355},
      {"exactly 300 folds", Mars, 0, 300, 0, 1, 60},
      {"299 stays", Mars, 0, 299, 0, 1, 299},
      {"a full turn folds to 0", Mars, 0, 360, 0, 1, 0},
      {"Eris over decades", 13, 100, 95, 0, 20462, 5},
      {"rounded longitudes", Jupiter, 10.5L, 12.5L, 0, 1, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TCosmogram radix = Snapshot({}), transit = Snapshot({});
    radix.Date = row.radixDay;
    transit.Date = row.transitDay;
    EXPECT_EQ(PlanetMovement(row.body, row.radix, row.transit, SnapshotMoment(radix, 0),
                             SnapshotMoment(transit, 0)),
              row.movement);
  }
}

TEST(Movement, SnapshotMomentsUseWholeDaysAndSeconds) {
  TCosmogram c = Snapshot({});
  c.Date = 10.75;              // the time of the date is dropped
  c.Time = 0.5 + 0.4 / 86400;  // noon and 0.4 s
  // Moments are compared as differences from a snapshot at date 0, so the test does not depend on
  // where the count of seconds starts. Ten days and noon remain: the .75 of the date and the 0.4 s
  // of the time are gone.
  EXPECT_EQ(SnapshotMoment(c, 0) - SnapshotMoment(Snapshot({}), 0), 10 * 86400.0L + 43200);
  // Before 1899: 29 December 1899 comes a day before the 30th.
  TCosmogram before = Snapshot({});
  before.Date = -1;
  EXPECT_EQ(SnapshotMoment(Snapshot({}), 0) - SnapshotMoment(before, 0), 86400.0L);
  // Today and Now take the current moment.
  const TDateTime now = 45000.25;
  // Today replaces only the date, so the snapshot's own noon stays: 43200 seconds. Now replaces
  // the time as well, and the .25 of the current moment is 21600 seconds, six in the morning.
  c.Today = true;
  EXPECT_EQ(SnapshotMoment(c, now) - SnapshotMoment(Snapshot({}), 0), 45000 * 86400.0L + 43200);
  c.Now = true;
  EXPECT_EQ(SnapshotMoment(c, now) - SnapshotMoment(Snapshot({}), 0), 45000 * 86400.0L + 21600);
  // 35 days and 23 hours are 35 whole days.
  EXPECT_EQ(WholeDaysBetween(0, 35 * 86400.0L + 23 * 3600), 35);
  // The order of the moments makes no difference: the later one comes first here and the result is
  // still positive.
  EXPECT_EQ(WholeDaysBetween(36 * 86400.0L, 0), 36);
}

TEST(Movement, HugeDatesStillGiveAMovement) {
  TCosmogram radix = Snapshot({{Mercury, 10}});
  TCosmogram transit = Snapshot({{Mercury, 5}});
  // Radix must still count as the earlier record and the span as longer than Mercury's 35 days, so
  // going from 10 back to 5 stays at 355 and is not folded to 5.
  radix.Date = -std::numeric_limits<double>::infinity();
  transit.Date = 1e300;
  RecalculateMovements(radix, transit, PlanetEarth, 0, GroupColors);
  EXPECT_EQ(transit.Planets[Mercury].Movement, 355);
}

TEST(MovementColor, GroupsOfEqualMovementInAscendingOrder) {
  struct Row {
    const char* name;
    std::vector<std::pair<int, int>> movements;  // body, movement; all others 0
    std::vector<std::pair<int, TColor>> colors;  // expected; all others no group
  };
  // A group is two or more bodies with the same movement other than 0. Groups take colours in
  // ascending order of movement, and single values use up none: in the first row 20 gets the first
  // colour, 45 the second, and the lone 70 gets none.
  const Row rows[] = {
      {"20 20 45 45 45 70",
       {{PlanetSun, 20}, {PlanetMoon, 20}, {Mercury, 45}, {Venus, 45}, {Mars, 45}, {Jupiter, 70}},
       {{PlanetSun, GroupColors[0]},
        {PlanetMoon, GroupColors[0]},
        {Mercury, GroupColors[1]},
        {Venus, GroupColors[1]},
        {Mars, GroupColors[1]}}},
      {"singles", {{PlanetSun, 20}, {PlanetMoon, 30}, {Mercury, 40}}, {}},
      {"zeros are no group", {}, {}},
      {"a group between singles",
       {{PlanetSun, 10}, {PlanetMoon, 50}, {Mercury, 50}, {Venus, 90}},
       {{PlanetMoon, GroupColors[0]}, {Mercury, GroupColors[0]}}},
      {"the largest movement in a group",
       {{PlanetSun, 5}, {PlanetMoon, 5}, {Mercury, 7}, {Venus, 300}, {Mars, 300}},
       {{PlanetSun, GroupColors[0]},
        {PlanetMoon, GroupColors[0]},
        {Venus, GroupColors[1]},
        {Mars, GroupColors[1]}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TCosmogram transit = Snapshot({});
    // The planted colour shows two things at once: bodies without a group are set to
    // NoMovementGroup, while the Quote entry and the left-out Earth are not written at all.
    for (TPlanet& p : transit.Planets) p.MovementColor = 0xFF123456;
    for (auto [body, movement] : row.movements) transit.Planets[body].Movement = movement;
    ColorMovements(transit, PlanetEarth, GroupColors);
    for (int i = 1; i < PlanetCount; ++i) {
      if (i == PlanetEarth) continue;
      TColor expected = NoMovementGroup;
      for (auto [body, color] : row.colors)
        if (body == i) expected = color;
      EXPECT_EQ(transit.Planets[i].MovementColor, expected) << PlanetNames[i];
    }
    EXPECT_EQ(transit.Planets[PlanetQuote].MovementColor, 0xFF123456u);
    EXPECT_EQ(transit.Planets[PlanetEarth].MovementColor, 0xFF123456u);
  }
}

TEST(MovementColor, SevenPairsTakeTheSevenColours) {
  TCosmogram transit = Snapshot({});
  int movement = 10;
  int body = 1;
  for (int group = 0; group < 7; ++group, movement += 10)
    for (int k = 0; k < 2; ++k, ++body) {
      // Earth is left out when geocentric, so it must not use up one half of a pair. The fourteen
      // remaining entries make seven pairs, as many groups as they can ever form.
      if (body == PlanetEarth) ++body;
      transit.Planets[body].Movement = movement;
    }
  ColorMovements(transit, PlanetEarth, GroupColors);
  for (int i = 1; i < PlanetCount; ++i) {
    if (i == PlanetEarth) continue;
    // The colour is worked back from the movement: 30 gives (30 - 10) / 10 = 2, the third group.
    EXPECT_EQ(transit.Planets[i].MovementColor,
              GroupColors[(transit.Planets[i].Movement - 10) / 10])
        << PlanetNames[i];
  }
}

TEST(MovementColor, RecalculatedFromBothSnapshots) {
  // Mercury and Venus both move 20 in a day; Mars moves back 5 and folds to 5, like Jupiter.
  TCosmogram radix = Snapshot({{Mercury, 10}, {Venus, 100}, {Mars, 50}, {Jupiter, 200}});
  TCosmogram transit = Snapshot({{Mercury, 30}, {Venus, 120}, {Mars, 45}, {Jupiter, 205}});
  radix.Date = 1000;
  transit.Date = 1001;
  // Radix gets values of its own so that the end of the test can show that only Transit is
  // written.
  radix.Planets[Venus].Movement = 77;
  radix.Planets[Venus].MovementColor = 0xFF000099;
  RecalculateMovements(radix, transit, PlanetEarth, 0, GroupColors);
  EXPECT_EQ(transit.Planets[Mercury].Movement, 20);
  EXPECT_EQ(transit.Planets[Venus].Movement, 20);
  EXPECT_EQ(transit.Planets[Mars].Movement, 5);
  EXPECT_EQ(transit.Planets[Jupiter].Movement, 5);
  // Ascending order puts the movement 5 of Mars and Jupiter before the 20 of Mercury and Venus,
  // although Mercury and Venus have lower indices than Mars.
  EXPECT_EQ(transit.Planets[Mars].MovementColor, GroupColors[0]);
  EXPECT_EQ(transit.Planets[Jupiter].MovementColor, GroupColors[0]);
  EXPECT_EQ(transit.Planets[Mercury].MovementColor, GroupColors[1]);
  EXPECT_EQ(transit.Planets[Venus].MovementColor, GroupColors[1]);
  EXPECT_EQ(transit.Planets[PlanetSun].Movement, 0);  // both at 0
  EXPECT_EQ(transit.Planets[PlanetSun].MovementColor, NoMovementGroup);
  // The Radix record keeps its own.
  EXPECT_EQ(radix.Planets[Venus].Movement, 77);
  EXPECT_EQ(radix.Planets[Venus].MovementColor, 0xFF000099u);
}

// ---- Projection clashes ------------------------------------------------------------------------

TEST(ProjectionClash, LowestIndexKeepsItsImage) {
  TCosmogram c = Snapshot({});
  const std::pair<int, Extended> projected[] = {
      {PlanetSun, 10.2L}, {PlanetMoon, 9.8L}, {Mercury, 10}, {Venus, 0}, {Mars, 360}};
  for (auto [i, longitude] : projected) {
    // Visible is not set on these entries: a clash is judged by Projection alone.
    c.Planets[i].Projection = true;
    c.Planets[i].Longitude = longitude;
  }
  c.Planets[Jupiter].Longitude = 10;  // not projected
  // A flag left from earlier is planted on an entry that is not projected, to check that marking
  // also clears.
  c.Planets[Jupiter].ProjectionClash = true;
  MarkProjectionClashes(c, PlanetEarth);
  EXPECT_FALSE(c.Planets[PlanetSun].ProjectionClash);
  EXPECT_TRUE(c.Planets[PlanetMoon].ProjectionClash);
  EXPECT_TRUE(c.Planets[Mercury].ProjectionClash);
  // The cells of 0 and 360 are different cells.
  EXPECT_FALSE(c.Planets[Venus].ProjectionClash);
  EXPECT_FALSE(c.Planets[Mars].ProjectionClash);
  EXPECT_FALSE(c.Planets[Jupiter].ProjectionClash);
}

TEST(ProjectionClash, InactiveGivesWayToActive) {
  TCosmogram active = Snapshot({});
  TCosmogram inactive = Snapshot({});
  active.Planets[PlanetMoon].Projection = true;
  active.Planets[PlanetMoon].Longitude = 20;
  inactive.Planets[PlanetMoon].Projection = true;  // the same body
  inactive.Planets[PlanetMoon].Longitude = 20.3L;
  inactive.Planets[Venus].Projection = true;
  inactive.Planets[Venus].Longitude = 21;
  inactive.Planets[Mars].Longitude = 20;  // not projected
  // Moon against Moon clashes like any two bodies, since 20.3 rounds to 20. Only the inactive
  // record is written; the active one keeps its images whatever the other holds.
  MarkCrossProjectionClashes(active, inactive, PlanetEarth);
  EXPECT_TRUE(inactive.Planets[PlanetMoon].ProjectionClash);
  EXPECT_FALSE(inactive.Planets[Venus].ProjectionClash);
  EXPECT_FALSE(inactive.Planets[Mars].ProjectionClash);
  EXPECT_FALSE(active.Planets[PlanetMoon].ProjectionClash);
}

// ---- The chart's operations ------------------------------------------------------------------

class ChartCosmogram : public testing::Test {
 protected:
  // TransitActive is global and outlives the chart, so it is reset before a test, and again
  // afterwards for tests that do not use this fixture.
  void SetUp() override { TransitActive = false; }
  void TearDown() override { TransitActive = false; }

  // Only these three fields are written; levels and flags from an earlier recalculation stay until
  // the next one.
  void Show(TCosmogram& c, int body, Extended longitude, bool projected = false) {
    c.Planets[body].Visible = true;
    c.Planets[body].Longitude = longitude;
    c.Planets[body].Projection = projected;
  }

  TGannChart chart;
};

TEST_F(ChartCosmogram, ActiveAndVisible) {
  EXPECT_EQ(chart.ActiveCosmogram(), &chart.FRadix);
  EXPECT_EQ(chart.InactiveCosmogram(), &chart.FTransit);
  TransitActive = true;
  EXPECT_EQ(chart.ActiveCosmogram(), &chart.FTransit);
  EXPECT_EQ(chart.InactiveCosmogram(), &chart.FRadix);

  struct Row {
    bool show, radix, transit, visible;
  };
  // The cosmogram shows when its own switch is on and at least one record is visible. The switch
  // does not affect RadixVisible and TransitVisible, which report their record's flag alone, as
  // the first row shows.
  const Row rows[] = {{false, true, true, false},
                      {true, false, false, false},
                      {true, true, false, true},
                      {true, false, true, true}};
  for (const Row& row : rows) {
    chart.FShowCosmogram = row.show;
    chart.FRadix.Visible = row.radix;
    chart.FTransit.Visible = row.transit;
    EXPECT_EQ(chart.RadixVisible(), row.radix);
    EXPECT_EQ(chart.TransitVisible(), row.transit);
    EXPECT_EQ(chart.CosmogramVisible(), row.visible);
  }
}

TEST_F(ChartCosmogram, RecalculateFlagsRadixUnderTransitOnlyWhenBothShow) {
  for (auto [r, t] : {std::pair<Extended, Extended>{360, 0}, {0, 360}}) {
    SCOPED_TRACE(double(r));
    chart.FRadix.Visible = chart.FTransit.Visible = true;
    Show(chart.FRadix, Venus, r);
    Show(chart.FTransit, Mars, t);
    chart.RecalculateCosmograms();
    EXPECT_TRUE(chart.FRadix.Planets[Venus].Overlapped);
    EXPECT_FALSE(chart.FTransit.Planets[Mars].Overlapped);

    // The flag set by the first pass must go once Transit is hidden, so recalculating has to clear
    // old flags and not only add new ones.
    chart.FTransit.Visible = false;
    chart.RecalculateCosmograms();
    EXPECT_FALSE(chart.FRadix.Planets[Venus].Overlapped);
  }
}

TEST_F(ChartCosmogram, RecalculateUsesSizeSystemAndPaletteColours) {
  chart.FRadix.Visible = chart.FTransit.Visible = true;
  Show(chart.FRadix, Mercury, 10);
  Show(chart.FRadix, Venus, 15);
  chart.FRadix.Date = chart.FTransit.Date = 1000;
  chart.FTransit.Planets[Mercury].Longitude = 30;
  chart.FTransit.Planets[Venus].Longitude = 35;
  chart.FRadix.Planets[Mercury].Longitude = 10;
  chart.FRadix.Planets[Venus].Longitude = 15;
  // Transit is now a day after Radix, so Mercury and Venus both move 20 and form the only group,
  // which takes the first palette colour. Neither is shown in Transit, so movements are worked out
  // for hidden entries too.
  chart.FTransit.Date = 1001;

  chart.FSize = 10;
  chart.RecalculateCosmograms();
  EXPECT_EQ(chart.FRadix.LevelCount, 2);
  EXPECT_EQ(chart.FTransit.LevelCount, 2);
  // Without this check the two comparisons below could pass with 0 on both sides.
  EXPECT_NE(ColorByName("Coral"), 0u);
  EXPECT_EQ(chart.FTransit.Planets[Mercury].MovementColor, ColorByName("Coral"));
  EXPECT_EQ(chart.FTransit.Planets[Venus].MovementColor, ColorByName("Coral"));

  chart.FSize = 9;
  chart.RecalculateCosmograms();
  EXPECT_EQ(chart.FRadix.LevelCount, 4);

  // Heliocentric: the Sun is left out, Earth takes part.
  chart.FCosmogramSystem = 1;
  // The Sun is put at 12, between Mercury at 10 and Venus at 15. Had it been stacked, the three
  // would reach level 4 and the count would be 5; a count of 4 and the planted level 9 show that
  // it was passed over.
  Show(chart.FRadix, PlanetSun, 12);
  chart.FRadix.Planets[PlanetSun].Level = 9;
  chart.RecalculateCosmograms();
  EXPECT_EQ(chart.FRadix.Planets[PlanetSun].Level, 9);
  EXPECT_EQ(chart.FRadix.LevelCount, 4);
}

TEST_F(ChartCosmogram, DuplicateProjectionsFollowTheActiveRecord) {
  chart.FRadix.Visible = chart.FTransit.Visible = true;
  Show(chart.FRadix, PlanetMoon, 20, true);
  Show(chart.FTransit, PlanetMoon, 20, true);
  chart.MarkDuplicatePlanets();
  EXPECT_FALSE(chart.FRadix.Planets[PlanetMoon].ProjectionClash);
  EXPECT_TRUE(chart.FTransit.Planets[PlanetMoon].ProjectionClash);

  TransitActive = true;
  chart.MarkDuplicatePlanets();
  EXPECT_TRUE(chart.FRadix.Planets[PlanetMoon].ProjectionClash);
  EXPECT_FALSE(chart.FTransit.Planets[PlanetMoon].ProjectionClash);

  // Transit is still active and Radix still carries the flag of the call before. With one record
  // hidden no clash between the two remains, so the flag has to be cleared.
  chart.FRadix.Visible = false;
  chart.MarkDuplicatePlanets();
  EXPECT_FALSE(chart.FRadix.Planets[PlanetMoon].ProjectionClash);
  EXPECT_FALSE(chart.FTransit.Planets[PlanetMoon].ProjectionClash);
}
