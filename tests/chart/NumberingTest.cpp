/*
 * Checks how chart cells get their count, size, prices, dates and times. NumberCells is run on
 * plain settings, and TCellStepper is also called directly where a single step must be seen
 * without the adjustment of the start value. Prices are compared with a sum rounded once and with
 * decimal sums of the texts; dates and times with hand-worked tables and with TLiteralRules, a
 * slow day-by-day model driven by random settings. The last tests cover cases such a walk could
 * not finish: no open day at all, open days years apart and increments near the 32-bit limits.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_map>

#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "chart/Numbering.h"
#include "chart/NumberTexts.h"
#include "tests/chart/DecimalSums.h"

namespace {

// A date that cannot be encoded fails the running test but does not stop it; the caller still gets
// a value back.
TDateTime Day(int y, int m, int d) {
  TDateTime v = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, v));
  return v;
}

// The time of day goes in as whole minutes, 13:45 as 825, so expected values are built with the
// same arithmetic that the steps use.
TDateTime At(int y, int m, int d, int h, int mi) { return AddMinutes(Day(y, m, d), h * 60 + mi); }

// The text ends at the minute, so smaller differences do not show. Tests that care about them use
// a format with milliseconds or compare with SameMoment as well.
std::string Show(TDateTime v) {
  return FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn ddd"), v, DefaultLocaleFormatSettings())
      .toStdString();
}

std::vector<std::string> Dates(const TCells& cells) {
  std::vector<std::string> out;
  for (const TCell& c : cells) out.push_back(Show(c.Date));
  return out;
}

std::vector<std::string> Times(const TCells& cells) {
  std::vector<std::string> out;
  for (const TCell& c : cells) out.push_back(Show(c.Time));
  return out;
}

// 5 January 2024 is a Friday.
const TDateTime Friday = Day(2024, 1, 5);

// The sizes include 0 and 255 because the layouts differ at the edges: the square of nine and the
// tetragon keep one centre cell at size 0, while the circles and the other squares have none.
TEST(CellCount, EveryLayout) {
  struct Row {
    TView view;
    int size;
    int count;
  };
  // The rows follow a few formulas. A circle has sectors times size, 36 * 255 = 9180. The square
  // of nine has (2n - 1) squared, 19 * 19 = 361 for size 10, and the square of four (2n) squared.
  // A polygon with k sides has 1 + k * n(n + 1) / 2, so the octagon at 255 gives 1 + 8 * 32640 =
  // 261121.
  const Row rows[] = {
      {asCircleOf12, 0, 0},       {asCircleOf12, 3, 36},      {asCircleOf24, 2, 48},
      {asCircleOf36, 255, 9180},  {asSquareOf4, 0, 0},        {asSquareOf4, 1, 4},
      {asSquareOf4, 3, 36},       {asSquareOf9, 0, 1},        {asSquareOf9, 1, 1},
      {asSquareOf9, 3, 25},       {asSquareOf9, 10, 361},     {asPermanentSquare, 0, 0},
      {asPermanentSquare, 4, 16}, {asPermanentSquare, 200, 40000},
      {asPermanentSquare, 255, 65025}, {asTetragon, 0, 1},    {asTetragon, 2, 13},
      {asPentagon, 1, 6},         {asHexagon, 2, 19},         {asSeptagon, 3, 43},
      {asOctagon, 3, 49},         {asOctagon, 255, 261121},
  };
  for (const Row& r : rows)
    EXPECT_EQ(CellCount(r.view, r.size), r.count) << "view " << int(r.view) << " size " << r.size;
}

// The caption width is passed in as pixels, so these rows need no font. Every expected size is
// even, and a width of 0 still yields a usable cell whose minimum depends on the layout and the
// data type.
TEST(CellSize, CaptionWidthAndMargins) {
  struct Row {
    TView view;
    TDataType type;
    bool numbers;
    int width;
    int size;
  };
  const Row rows[] = {
      // 123.45 is five characters without its separator; at 8 pixels a character 40.
      {asSquareOf9, asPrice, false, 40, 40},
      {asCircleOf12, asPrice, false, 40, 36},
      {asCircleOf36, asPrice, false, 40, 46},  // 45 rounded up to even
      // Short captions give the minimum.
      {asSquareOf4, asPrice, false, 8, 24},
      {asPermanentSquare, asPrice, false, 0, 24},
      {asCircleOf12, asPrice, false, 16, 20},
      {asCircleOf24, asDate, false, 0, 26},
      {asCircleOf36, asTime, true, 0, 54},
      {asSquareOf9, asPriceAndDate, true, 30, 50},
      {asTetragon, asPrice, false, 25, 32},  // 31 rounded up
      {asPentagon, asPrice, false, 24, 26},
      {asHexagon, asPrice, true, 24, 36},
      {asSeptagon, asPrice, false, 41, 46},
      {asOctagon, asDate, false, 24, 38},
  };
  for (const Row& r : rows)
    EXPECT_EQ(CellSizeFor(r.view, r.type, r.numbers, r.width), r.size)
        << "view " << int(r.view) << " type " << int(r.type) << " width " << r.width;
}

TEST(CellSize, WidestCaptionOfTheDataType) {
  EXPECT_EQ(PriceCaptionLength(123.45L), 5);
  // The minus sign takes room and the separator does not: "-0.5" has four characters and counts as
  // 3.
  EXPECT_EQ(PriceCaptionLength(-0.5L), 3);
  EXPECT_EQ(PriceCaptionLength(1.5e20L), 5);  // "1.5E20"

  TNumberingSettings s;
  s.PriceValue = 99;
  // The widest caption need not be the first: "99" has two characters, but "100.5" in the last
  // cell counts four without its separator, so all cells must be looked at.
  s.PriceIncrement = 0.5L;  // 99, 99.5, 100, 100.5
  s.Now = At(2024, 1, 5, 10, 0);
  s.DateFormat = QStringLiteral("dd.mm.yyyy");  // 8 characters once the dots go
  s.TimeFormat = QStringLiteral("d mmm");       // "5Jan"
  TCells cells(4);
  s.DataType = asPrice;
  EXPECT_EQ(NumberCells(cells, s), 4);
  s.DataType = asDate;
  EXPECT_EQ(NumberCells(cells, s), 8);
  s.DataType = asTime;
  EXPECT_EQ(NumberCells(cells, s), 4);
  // A combined type takes the wider of its two captions, not their sum: price 4 and time 4 give 4,
  // and below price 4 and date 8 give 8.
  s.DataType = asPriceAndTime;
  EXPECT_EQ(NumberCells(cells, s), 4);
  s.DataType = asPriceAndDate;
  EXPECT_EQ(NumberCells(cells, s), 8);
  // With no cells there is no caption to measure, and the length is 0.
  TCells none;
  EXPECT_EQ(NumberCells(none, s), 0);
}

TEST(CellSize, ChartMeasuresWithTahoma) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  // A substituted font would have other widths and make the expected sizes meaningless, so the
  // test stops here if Tahoma is not what Qt resolved.
  ASSERT_EQ(QFontInfo(font).family(), QStringLiteral("Tahoma"));
  const int w = QFontMetrics(font).horizontalAdvance(QLatin1Char('W'));
  ASSERT_GT(w, 0);

  TGannChart chart;
  chart.FPriceValue = 123456789.125L;  // twelve characters
  // With no increment every cell has the same price, so the caption length is known to be twelve
  // whatever the layout's cell count.
  chart.FPriceIncrement = 0;
  chart.LayoutCells(400, 400, 100, false);
  EXPECT_EQ(chart.FCellSize, CellSizeFor(asSquareOf9, asPrice, false, 12 * w));
  EXPECT_EQ(chart.FCellSize % 2, 0);

  // A geometry-only layout keeps the numbers and the size.
  chart.FPriceValue = 1;
  chart.LayoutCells(400, 400, 150, true);
  EXPECT_EQ(chart.FCellSize, CellSizeFor(asSquareOf9, asPrice, false, 12 * w));
  // The new price 1 has not reached the cells yet: the numbers and the caption length measured
  // from them belong together and are kept together.
  EXPECT_EQ(chart.FCells[0].Price, 123456789.125L);

  // The full layout takes the new price. One character replaces twelve, and the cell shrinks to
  // 24.
  chart.LayoutCells(400, 400, 100, false);
  EXPECT_EQ(chart.FCellSize, 24);
}

// Stepping down by 0.07 from 100 crosses zero inside the 1600 cells. Near the crossing the large
// terms cancel, so any error made in the product becomes large relative to the result.
TEST(Numbering, PriceOfEveryCellIsRoundedOnce) {
  TNumberingSettings s;
  s.PriceValue = 100;
  s.PriceIncrement = -0.07L;
  TCells cells(CellCount(asPermanentSquare, 40));
  NumberCells(cells, s);
  // The exact value, rounded once: i * increment and its sum with 100 are exact in
  // 113 bits, so the quad sum holds PriceValue + i * PriceIncrement without rounding.
  auto once = [&](size_t i) {
    // The product needs at most 64 + 11 bits, as i stays below 1600. The conversion to Extended is
    // then the one rounding.
    return Extended(__float128(s.PriceValue) + __float128(i) * __float128(s.PriceIncrement));
  };
  // The cells hold that sum as the decimal the start and the increment mean.
  for (size_t i = 0; i < cells.size(); ++i) {
    ASSERT_EQ(SteppedPrice(s.PriceValue, i, s.PriceIncrement), once(i)) << i;
    // The second argument is the larger of the two terms, not the sum, because the terms set how
    // many decimals are meaningful. In cell 1428 the sum is 0.04, but it comes from 100 - 99.96,
    // so digits are judged at the scale of 100.
    ASSERT_EQ(cells[i].Price, RoundDecimal(once(i), std::max(s.PriceValue, std::fabs(Extended(i) * s.PriceIncrement)))) << i;
  }
  // Where the product rounded on its own would differ: near 0, after the cancellation.
  for (size_t i = 1427; i <= 1429; ++i)
    EXPECT_NE(SteppedPrice(s.PriceValue, i, s.PriceIncrement), 100.0L + Extended(i) * -0.07L) << i;
  // Adding the increment cell after cell gives 0.0400000000000004 here.
  EXPECT_EQ(FloatToStr(cells[1428].Price), QStringLiteral("0.04"));
  // 1429 * 0.07 is 100.03, which takes the price just past zero.
  EXPECT_EQ(FloatToStr(cells[1429].Price), QStringLiteral("-0.03"));

  s.PriceIncrement = 0;
  NumberCells(cells, s);
  for (const TCell& c : cells) ASSERT_EQ(c.Price, 100.0L);
}

// The price of cell i where both terms are numbers a row holds: the exact sum of their
// 15-digit texts held to 15 digits.
Extended TextSum(Extended value, Extended increment, size_t i) {
  // Works on a copy with a fixed point as separator, so the texts passed on do not depend on the
  // global format settings.
  TFormatSettings fs = FormatSettings;
  fs.DecimalSeparator = u'.';
  return NumberOf(HeldSum(FloatToStr(value, fs).toStdString(), FloatToStr(increment, fs).toStdString(), i));
}

// Zero, or a magnitude from 1e-60 up to but not including 1e41. Outside this range the price tests
// expect RoundDecimal's result instead of the decimal sum of the texts.
bool RowsHold(Extended x) { return x == 0 || (std::fabs(x) >= 1e-60L && std::fabs(x) < 1e41L); }

// Every start and increment, the quick path of exact products and the fused one alike:
// each cell is PriceValue + i * PriceIncrement rounded once, and where a row holds both
// the decimal sum of their texts.
TEST(Numbering, PricesOfEveryMagnitudeAreRoundedOnce) {
  // Ordinary steps stand beside the ends of the long double range: the smallest denormal, sums
  // that start at -LDBL_MAX, and LDBL_MAX stepped by itself, which overflows to infinity from cell
  // 1 on.
  const Extended cases[][2] = {
      {100, 1},          {100, -0.07L},          {0.5L, 0.25L},       {1e18L, 3},
      {1, 1.0L / 3},     {-7, 1e-12L},           {0, 1e-4000L},       {1e4000L, 1},
      {0, LDBL_TRUE_MIN}, {-LDBL_MAX, 1e4900L}, {LDBL_MAX, LDBL_MAX}, {0, 0x1p-16000L},
      {12345.678L, 0x1.fffffffffffffffep15999L}, {100, -1e-4950L}};
  for (const auto& c : cases) {
    TNumberingSettings s;
    s.DataType = asPrice;
    s.PriceValue = c[0];
    s.PriceIncrement = c[1];
    TCells cells(CellCount(asSquareOf9, 20));
    NumberCells(cells, s);
    for (size_t i = 0; i < cells.size(); ++i) {
      // std::fma forms the product and the sum with a single rounding at the end, which makes it
      // the reference for SteppedPrice.
      const Extended once = std::fma(Extended(i), c[1], c[0]);
      const Extended stepped = SteppedPrice(c[0], i, c[1]);
      // NaN is unequal to itself, so two NaN results need their own test to count as agreement.
      // Equal infinities pass the plain comparison.
      ASSERT_TRUE(stepped == once || (std::isnan(once) && std::isnan(stepped)))
          << double(c[0]) << " by " << double(c[1]) << " cell " << i;
      const Extended decimal = RowsHold(c[0]) && RowsHold(c[1])
                                   ? TextSum(c[0], c[1], i)
                                   : RoundDecimal(once, std::max(std::fabs(c[0]), std::fabs(Extended(i) * c[1])));
      ASSERT_TRUE(cells[i].Price == decimal || (std::isnan(decimal) && std::isnan(cells[i].Price)))
          << double(c[0]) << " by " << double(c[1]) << " cell " << i;
    }
  }
  // Increments of 1 to 64 significant bits, so that the products are sometimes exact and
  // sometimes not, from starts where the sum cancels or rounds at a half.
  std::mt19937_64 random(27);
  TCells cells(CellCount(asSquareOf9, 11));
  for (int k = 0; k < 1000; ++k) {
    const int bits = 1 + int(random() % 64);
    // Sets the top bit and clears all but the leading bits. With bits = 3 the lower 61 are zero,
    // leaving a mantissa of at most three significant bits; with 64 nothing is cleared.
    const uint64_t mantissa = (random() | (uint64_t(1) << 63)) >> (64 - bits) << (64 - bits);
    // The mantissa lies between 2^63 and 2^64 and the exponent between -84 and -45, so increments
    // run from 2^-21 to just under 2^19 in size. That is well inside RowsHold, and TextSum can be
    // used below without asking.
    const Extended increment = std::ldexp(Extended(mantissa), int(random() % 40) - 84) *
                               (random() % 2 ? 1 : -1);
    // The lowest bit is set so that the start cannot be zero and uses the mantissa down to its
    // last bit.
    const Extended start = std::ldexp(Extended(random() | 1), int(random() % 40) - 84);
    TNumberingSettings s;
    s.DataType = asPrice;
    // Every third start is minus a multiple of the increment, which puts a cancellation to zero,
    // or close to it, at one of the cells.
    s.PriceValue = k % 3 == 0 ? -increment * Extended(random() % cells.size()) : start;
    s.PriceIncrement = increment;
    NumberCells(cells, s);
    for (size_t i = 0; i < cells.size(); ++i) {
      const Extended once = std::fma(Extended(i), increment, s.PriceValue);
      ASSERT_EQ(SteppedPrice(s.PriceValue, i, increment), once)
          << double(s.PriceValue) << " by " << double(increment) << " cell " << i;
      ASSERT_EQ(cells[i].Price, TextSum(s.PriceValue, increment, i))
          << double(s.PriceValue) << " by " << double(increment) << " cell " << i;
    }
  }
}

// The data type chooses what is shown, not what is computed: with asPrice the dates and times are
// still filled in, by default one day and one hour apart.
TEST(Numbering, EveryCellGetsAllThreeNumbers) {
  TNumberingSettings s;
  s.View = asHexagon;
  s.DataType = asPrice;
  s.PriceValue = 5;
  s.DateValue = At(2024, 1, 5, 13, 45);  // the time of day is dropped
  s.TimeValue = At(2024, 1, 5, 13, 45);
  TCells cells(3);
  NumberCells(cells, s);
  EXPECT_EQ(Dates(cells), (std::vector<std::string>{"2024-01-05 00:00 Fri", "2024-01-06 00:00 Sat",
                                                     "2024-01-07 00:00 Sun"}));
  EXPECT_EQ(Times(cells), (std::vector<std::string>{"2024-01-05 13:45 Fri", "2024-01-05 14:45 Fri",
                                                    "2024-01-05 15:45 Fri"}));
  for (const TCell& c : cells) EXPECT_EQ(c.View, asHexagon);

  // With zero increments every cell repeats the start value; the date still loses its time of day.
  s.DateIncrement = 0;
  s.TimeIncrement = 0;
  NumberCells(cells, s);
  for (const TCell& c : cells) {
    EXPECT_EQ(Show(c.Date), "2024-01-05 00:00 Fri");
    EXPECT_EQ(Show(c.Time), "2024-01-05 13:45 Fri");
  }

  // Before 30 December 1899 the date is cut toward zero like any other.
  s.DateValue = -1.25;
  s.DateIncrement = 1;
  NumberCells(cells, s);
  // -1.25 is cut to -1, which is 29 December. Rounding down would give -2, the 28th.
  EXPECT_EQ(Show(cells[0].Date), "1899-12-29 00:00 Fri");
  EXPECT_EQ(Show(cells[1].Date), "1899-12-30 00:00 Sat");
}

// ---- Trading days ----

TNumberingSettings TradingDates(TDateTime start, int increment, TDatePeriod period) {
  // Trading days are switched on for the date alone; the time has its own switch,
  // ShowTimeTradingDays.
  TNumberingSettings s;
  s.DateValue = start;
  s.DateIncrement = increment;
  s.DatePeriod = period;
  s.ShowDateTradingDays = true;
  return s;
}

TEST(DateStepping, TradingDaysFromFriday) {
  TNumberingSettings s = TradingDates(Friday, 1, asDay);
  TCells cells(4);
  NumberCells(cells, s);
  EXPECT_EQ(Dates(cells), (std::vector<std::string>{"2024-01-05 00:00 Fri", "2024-01-08 00:00 Mon",
                                                     "2024-01-09 00:00 Tue", "2024-01-10 00:00 Wed"}));

  // A day off on that Monday.
  s.ShowHolidays = true;
  // An entry is day and month without a year. The flag true closes that day; false marks it as
  // worked, which opens a weekend day.
  s.Holidays = {{QStringLiteral("08.01"), true}};
  NumberCells(cells, s);
  EXPECT_EQ(Dates(cells), (std::vector<std::string>{"2024-01-05 00:00 Fri", "2024-01-09 00:00 Tue",
                                                     "2024-01-10 00:00 Wed", "2024-01-11 00:00 Thu"}));

  // The same entry with the holidays hidden counts for nothing.
  s.ShowHolidays = false;
  NumberCells(cells, s);
  EXPECT_EQ(Show(cells[1].Date), "2024-01-08 00:00 Mon");
}

// A step first finds how many calendar days it spans, then moves that many trading days. From
// Wednesday 31 January 2024 a month spans 29 days: 25 trading days reach Wednesday 6 March, and
// four more reach Tuesday the 12th.
TEST(DateStepping, OneStepCoversAsManyTradingDaysAsCalendarDays) {
  struct Row {
    TDateTime start;
    int increment;
    TDatePeriod period;
    std::string next;
  };
  const Row rows[] = {
      // 31 January to the end of February spans 29 days in 2024: the 29th trading day.
      {Day(2024, 1, 31), 1, asMonth, "2024-03-12 00:00 Tue"},
      {Day(2023, 1, 31), 1, asMonth, "2023-03-10 00:00 Fri"},  // 28 days
      {Friday, 1, asWeek, "2024-01-16 00:00 Tue"},             // 7 days
      {Friday, -1, asDay, "2024-01-04 00:00 Thu"},
      {Day(2024, 1, 8), -1, asDay, "2024-01-05 00:00 Fri"},
      {Day(2024, 1, 8), -2, asWeek, "2023-12-19 00:00 Tue"},  // 14 days back
  };
  for (const Row& r : rows) {
    TCellStepper stepper(TradingDates(r.start, r.increment, r.period));
    TDateTime d = r.start;
    // StepDate is called directly, so the start is taken as given and just the step itself is
    // measured.
    stepper.StepDate(d);
    EXPECT_EQ(Show(d), r.next) << Show(r.start) << " by " << r.increment;
  }
}

// The start date is moved in two passes: off the weekend in the direction of the increment, then
// off the days off, trying each entry once in list order. The weekend is not looked at again after
// the second pass.
TEST(DateStepping, StartDateOffNonTradingDays) {
  const TDateTime saturday = Day(2024, 1, 6);
  struct Row {
    TDateTime start;
    int increment;
    bool tradingDays;
    TFlaggedStrings holidays;
    std::string first;
  };
  const Row rows[] = {
      {saturday, -1, true, {}, "2024-01-05 00:00 Fri"},
      {saturday, 1, true, {}, "2024-01-08 00:00 Mon"},
      {saturday, 0, true, {}, "2024-01-08 00:00 Mon"},  // 0 counts as forward
      // That Saturday is worked.
      {saturday, -1, true, {{QStringLiteral("06.01"), false}}, "2024-01-06 00:00 Sat"},
      // A day off moves Friday onto Saturday, and there it stays.
      {Friday, 1, true, {{QStringLiteral("05.01"), true}}, "2024-01-06 00:00 Sat"},
      // Without trading days only the days off move it; the later entry sees the moved day.
      {Friday, 1, false, {{QStringLiteral("05.01"), true}, {QStringLiteral("06.01"), true}},
       "2024-01-07 00:00 Sun"},
      {Friday, 1, false, {{QStringLiteral("06.01"), true}, {QStringLiteral("05.01"), true}},
       "2024-01-06 00:00 Sat"},
      // Entries that do not read as a date match nothing; one without padding reads.
      {Friday, 1, false, {{QStringLiteral("xx.01"), true}, {QStringLiteral("5.1.2"), true}},
       "2024-01-05 00:00 Fri"},
      {Friday, 1, false, {{QStringLiteral("5.1"), true}}, "2024-01-06 00:00 Sat"},
  };
  for (const Row& r : rows) {
    TNumberingSettings s = TradingDates(r.start, r.increment, asDay);
    s.ShowDateTradingDays = r.tradingDays;
    s.ShowHolidays = true;
    s.Holidays = r.holidays;
    // With a single cell no step is taken, so the date seen is the start after its adjustment.
    TCells cells(1);
    NumberCells(cells, s);
    EXPECT_EQ(Show(cells[0].Date), r.first) << Show(r.start) << " by " << r.increment;
  }
}

// In a year without 29 February the entry must match nothing, rather than slide to the 28th or to
// 1 March.
TEST(DateStepping, LeapDayEntryMatchesLeapYearsOnly) {
  TNumberingSettings s;
  s.ShowHolidays = true;
  s.Holidays = {{QStringLiteral("29.02"), true}, {QStringLiteral("03.03"), false}};
  TCellStepper stepper(s);
  EXPECT_FALSE(stepper.IsTradingDay(Day(2024, 2, 29), false));
  EXPECT_TRUE(stepper.IsTradingDay(Day(2023, 2, 28), false));
  EXPECT_TRUE(stepper.IsTradingDay(Day(2023, 3, 1), false));
  // A worked weekend day: 3 March 2024 is a Sunday.
  EXPECT_TRUE(stepper.IsTradingDay(Day(2024, 3, 3), true));
  // The Saturday before has no entry of its own and stays closed: a worked day opens that date
  // alone, not the weekend.
  EXPECT_FALSE(stepper.IsTradingDay(Day(2024, 3, 2), true));
}

// ---- Time stepping and the session ----

TNumberingSettings Session(TDateTime start, int increment) {
  // The session runs from 9:00 to 18:00, given as fractions of a day. Trading days are left off,
  // so weekends count unless a test turns them on.
  TNumberingSettings s;
  s.TimeValue = start;
  s.TimeIncrement = increment;
  s.TimePeriod = asHour;
  s.ShowSession = true;
  s.SessionStartTime = 9.0 / 24;
  s.SessionEndTime = 18.0 / 24;
  return s;
}

TEST(TimeStepping, SessionHours) {
  TNumberingSettings s = Session(At(2024, 1, 4, 9, 0), 1);  // a Thursday
  TCells cells(12);
  NumberCells(cells, s);
  std::vector<std::string> expected;
  // Ten cells, because the closing hour itself belongs to the session. The next hour, 19:00, is
  // outside and becomes the following day's opening.
  for (int h = 9; h <= 18; ++h) expected.push_back(Show(At(2024, 1, 4, h, 0)));
  expected.push_back("2024-01-05 09:00 Fri");
  expected.push_back("2024-01-05 10:00 Fri");
  EXPECT_EQ(Times(cells), expected);

  // After Friday's close: Saturday, or Monday with trading days.
  s.TimeValue = At(2024, 1, 5, 18, 0);
  cells.resize(2);
  NumberCells(cells, s);
  EXPECT_EQ(Show(cells[1].Time), "2024-01-06 09:00 Sat");
  s.ShowTimeTradingDays = true;
  NumberCells(cells, s);
  EXPECT_EQ(Show(cells[1].Time), "2024-01-08 09:00 Mon");
}

// Going back, the hour before the opening turns into the close of the previous day: 09:00 less one
// hour is 08:00, so the cell shows 18:00 on Monday.
TEST(TimeStepping, SessionBackwards) {
  TNumberingSettings s = Session(At(2024, 1, 9, 9, 0), -1);  // a Tuesday
  TCells cells(3);
  NumberCells(cells, s);
  EXPECT_EQ(Times(cells), (std::vector<std::string>{"2024-01-09 09:00 Tue", "2024-01-08 18:00 Mon",
                                                     "2024-01-08 17:00 Mon"}));
  s.TimeValue = At(2024, 1, 8, 9, 0);
  s.ShowTimeTradingDays = true;
  NumberCells(cells, s);
  // With trading days on, the previous close is looked for across the weekend, from Monday to
  // Friday.
  EXPECT_EQ(Show(cells[1].Time), "2024-01-05 18:00 Fri");
}

TEST(TimeStepping, StartMomentMovesIntoTheSession) {
  struct Row {
    TDateTime start;
    int increment;
    bool tradingDays;
    std::string first;
  };
  // The sign of the increment decides which bound a start outside the session takes. Going forward
  // it is the next opening; going back it is the last close, which for 07:30 lies on the day
  // before and for 20:00 on the same day.
  const Row rows[] = {
      {At(2024, 1, 4, 7, 30), 1, false, "2024-01-04 09:00 Thu"},
      {At(2024, 1, 5, 20, 0), 1, false, "2024-01-06 09:00 Sat"},
      {At(2024, 1, 5, 20, 0), 1, true, "2024-01-08 09:00 Mon"},
      {At(2024, 1, 4, 7, 30), -1, false, "2024-01-03 18:00 Wed"},
      {At(2024, 1, 4, 20, 0), -1, false, "2024-01-04 18:00 Thu"},
      {At(2024, 1, 4, 18, 0), 1, false, "2024-01-04 18:00 Thu"},  // the close belongs to it
      {At(2024, 1, 4, 20, 0), 0, false, "2024-01-04 20:00 Thu"},  // no increment, no clamp
  };
  for (const Row& r : rows) {
    TNumberingSettings s = Session(r.start, r.increment);
    s.ShowTimeTradingDays = r.tradingDays;
    TCells cells(1);
    NumberCells(cells, s);
    EXPECT_EQ(Show(cells[0].Time), r.first) << Show(r.start) << " by " << r.increment;
  }
}

// A moment up to a millisecond outside the session still belongs to it; two are outside.
TEST(TimeStepping, SessionBoundsHaveAMillisecondTolerance) {
  auto at = [](int d, int h, int mi, int sec, int ms) {
    TDateTime t = 0;
    EXPECT_TRUE(TryEncodeTime(h, mi, sec, ms, t));
    return Day(2024, 1, d) + t;
  };
  // Shows milliseconds, since the starts in this test differ by no more than that.
  auto show = [](TDateTime v) {
    return FormatDateTime(QStringLiteral("dd hh:nn:ss.zzz"), v, DefaultLocaleFormatSettings())
        .toStdString();
  };
  struct Row {
    TDateTime Start;
    int Increment;
    std::vector<std::string> Expected;
  };
  // A start within the tolerance keeps its odd millisecond through the steps instead of being
  // snapped to the bound. The same limit applies to each later cell: 16:00:00.002 reaches
  // 18:00:00.002 after two hours, which is outside, so the third cell is the next opening.
  const Row rows[] = {
      {at(4, 8, 59, 59, 999), 1, {"04 08:59:59.999", "04 09:59:59.999", "04 10:59:59.999"}},
      {at(4, 8, 59, 59, 998), 1, {"04 09:00:00.000", "04 10:00:00.000", "04 11:00:00.000"}},
      {at(4, 16, 0, 0, 1), 1, {"04 16:00:00.001", "04 17:00:00.001", "04 18:00:00.001"}},
      {at(4, 16, 0, 0, 2), 1, {"04 16:00:00.002", "04 17:00:00.002", "05 09:00:00.000"}},
      {at(4, 18, 0, 0, 2), 1, {"05 09:00:00.000", "05 10:00:00.000", "05 11:00:00.000"}},
      {at(4, 18, 0, 0, 1), -1, {"04 18:00:00.001", "04 17:00:00.001", "04 16:00:00.001"}},
      {at(4, 18, 0, 0, 2), -1, {"04 18:00:00.000", "04 17:00:00.000", "04 16:00:00.000"}},
      {at(4, 10, 59, 59, 999), -1, {"04 10:59:59.999", "04 09:59:59.999", "04 08:59:59.999"}},
      {at(4, 10, 59, 59, 998), -1, {"04 10:59:59.998", "04 09:59:59.998", "03 18:00:00.000"}},
  };
  for (const Row& r : rows) {
    TNumberingSettings s = Session(r.Start, r.Increment);
    TCells cells(3);
    NumberCells(cells, s);
    std::vector<std::string> times;
    for (const TCell& c : cells) times.push_back(show(c.Time));
    EXPECT_EQ(times, r.Expected) << show(r.Start) << " by " << r.Increment;
  }
}

TEST(TimeStepping, StepsAcrossTheWeekend) {
  struct Row {
    TDateTime start;
    int increment;
    TTimePeriod period;
    std::string next;
  };
  // For every whole day spanned that is closed, a day's worth of units is added and counted on
  // open days. Friday 10:00 plus 24 hours is Saturday 10:00, with one closed day; the 24 added
  // hours start at Monday 00:00 and end at 23:00. Sixty minutes span no whole day, so that step
  // may stop on a Saturday.
  const Row rows[] = {
      // 24 further hours, counted only on trading days, which begin Monday 00:00.
      {At(2024, 1, 5, 10, 0), 24, asHour, "2024-01-08 23:00 Mon"},
      {At(2024, 1, 8, 10, 0), -24, asHour, "2024-01-05 00:00 Fri"},
      {At(2024, 1, 5, 23, 30), 60, asMinute, "2024-01-06 00:30 Sat"},
      {At(2024, 1, 5, 10, 0), 1440, asMinute, "2024-01-08 23:59 Mon"},
      {At(2024, 1, 4, 10, 0), 24, asHour, "2024-01-05 10:00 Fri"},
  };
  for (const Row& r : rows) {
    TNumberingSettings s;
    s.TimeIncrement = r.increment;
    s.TimePeriod = r.period;
    s.ShowTimeTradingDays = true;
    TCellStepper stepper(s);
    TDateTime t = r.start;
    stepper.StepTime(t);
    EXPECT_EQ(Show(t), r.next) << Show(r.start) << " by " << r.increment;
  }

  // The cell's last move takes Saturday 00:30 on to Monday.
  TNumberingSettings s;
  s.TimeValue = At(2024, 1, 5, 23, 30);
  s.TimeIncrement = 60;
  s.TimePeriod = asMinute;
  s.ShowTimeTradingDays = true;
  // NumberCells moves a value off the closed days after the step and keeps its time of day, hence
  // Monday 00:30 and not 00:00.
  TCells cells(2);
  NumberCells(cells, s);
  EXPECT_EQ(Show(cells[1].Time), "2024-01-08 00:30 Mon");
}

// ---- The stepping against the rules read literally ----

// The trading-day rules, the steps and the start skip as plain loops over calendar days.
struct TLiteralRules {
  // Held by reference: the settings must outlive this object and stay unchanged, because the
  // parsed entries and the cached answers below are derived from them.
  const TNumberingSettings& s;
  // Read once, as the day numbers SameDay compares: the parse is not what is tested.
  std::vector<std::pair<int64_t, bool>> entries;

  explicit TLiteralRules(const TNumberingSettings& settings) : s(settings) {
    for (const TFlaggedString& e : s.Holidays) {
      TDateTime v;
      // The year 1904 is a leap year, so "29.02" reads as a date. Entries that do not parse are
      // dropped, and the rest keep their list order, which Skip depends on.
      if (TryParseDateTime(e.Text + QStringLiteral(".1904"), v))
        entries.push_back({DateTimeToTimeStamp(v).Date, e.Flag});
    }
  }

  // The day and month of d in 1904, as a day number.
  static int64_t In1904(TDateTime d) {
    int y, m, dd;
    DecodeDate(d, y, m, dd);
    // Moving every date into the same leap year makes the comparison ignore the year and gives 29
    // February a number of its own.
    return CivilToDayNumber(1904, m, dd);
  }

  bool AnyMatch(TDateTime d, bool dayOff) const {
    if (!s.ShowHolidays || entries.empty()) return false;
    const int64_t day = In1904(d);
    for (const auto& [entry, flag] : entries)
      if (flag == dayOff && entry == day) return true;
    return false;
  }

  bool Trading(TDateTime d, bool tradingDays) const {
    const int dow = DayOfWeek(d);
    // Day 1 is Sunday and 7 is Saturday. On a weekend just the worked entries are consulted, so a
    // date listed both ways is open; on other days a day-off entry closes it.
    if (tradingDays && (dow == 1 || dow == 7)) return AnyMatch(d, false);
    return !AnyMatch(d, true);
  }

  // The loops below walk day numbers and millisecond totals (what AddDays, AddMinutes
  // and AddHours count in) and ask about the same days again and again.
  bool TradingDay(int64_t day, bool tradingDays) const {
    // Folds the day and the switch into one key, as the same day can be open under one setting and
    // closed under the other: day 10 gives 20 and 21.
    const int64_t key = day * 2 + tradingDays;
    if (auto it = known.find(key); it != known.end()) return it->second;
    return known[key] = Trading(TimeStampToDateTime({day, 0}), tradingDays);
  }
  mutable std::unordered_map<int64_t, bool> known;

  static int64_t Ms(TDateTime v) { return TimeStampToMSecs(DateTimeToTimeStamp(v)); }
  // Rounds down for moments before day 0 as well. Plain division would put -1 ms into day 0; here
  // the remainder becomes MSecsPerDay - 1 and the result is day -1.
  static int64_t DayOf(int64_t ms) { return (ms - (((ms % MSecsPerDay) + MSecsPerDay) % MSecsPerDay)) / MSecsPerDay; }

  // Counts the closed days k among the n calendar days of the step, then walks on until k open
  // days have been met. Friday plus one day crosses a closed Saturday, so k is 1; Sunday does not
  // count and Monday ends the walk.
  void StepDate(TDateTime& d) const {
    const int inc = s.DateIncrement;
    const TDateTime to = s.DatePeriod == asDay    ? AddDays(d, inc)
                         : s.DatePeriod == asWeek ? AddDays(d, 7 * int64_t(inc))
                         : s.DatePeriod == asMonth ? IncMonth(d, inc)
                                                   : IncMonth(d, 12 * int64_t(inc));
    int64_t day = DateTimeToTimeStamp(d).Date;
    const int64_t n = std::llabs(DateTimeToTimeStamp(to).Date - day);
    const int sign = inc >= 0 ? 1 : -1;
    int64_t k = 0;
    for (int64_t i = 0; i < n; ++i) {
      day += sign;
      if (!TradingDay(day, s.ShowDateTradingDays)) ++k;
    }
    // This walk ends only if some open day lies ahead. The random holidays fall in January and
    // February, which leaves open days in the other months.
    while (k != 0) {
      day += sign;
      if (TradingDay(day, s.ShowDateTradingDays)) --k;
    }
    d = TimeStampToDateTime({day, 0});
  }

  void StepTime(TDateTime& t) const {
    const int inc = s.TimeIncrement;
    const int64_t unit = s.TimePeriod == asMinute ? 60000 : 3600000;
    const int sign = inc >= 0 ? 1 : -1;
    int64_t w = DayOf(Ms(t));
    int64_t ms = Ms(s.TimePeriod == asMinute ? AddMinutes(t, inc) : AddHours(t, inc));
    // Whole days only: a step shorter than 24 hours gives n = 0 and no closed day is counted, even
    // if it crosses midnight into one.
    const int64_t n = std::llabs(ms - Ms(t)) / MSecsPerDay;
    int64_t k = 0;
    for (int64_t i = 0; i < n; ++i) {
      w += sign;
      if (!TradingDay(w, s.ShowTimeTradingDays)) ++k;
    }
    // A closed day is made up in the step's own unit, 24 hours or 1440 minutes.
    k *= MSecsPerDay / unit;
    while (k != 0) {
      ms += sign * unit;
      if (TradingDay(DayOf(ms), s.ShowTimeTradingDays)) --k;
    }
    t = TimeStampToDateTime(MSecsToTimeStamp(ms));
  }

  // Moves a date off closed days without counting any steps. A direction of 0 is treated as
  // forward.
  void Skip(bool tradingDays, TDateTime& d, int direction) const {
    const int sign = direction >= 0 ? 1 : -1;
    if (tradingDays) {
      while (DayOfWeek(d) == 1 || DayOfWeek(d) == 7) {
        // A worked weekend day ends the whole skip, so the days off below are not applied to it.
        if (AnyMatch(d, false)) return;
        d = AddDays(d, sign);
      }
    }
    if (!s.ShowHolidays) return;
    // One pass over the list, each entry compared with the date as moved so far. The result can
    // therefore depend on the order of the entries and can land on a weekend.
    for (const auto& [entry, flag] : entries)
      if (flag && entry == In1904(d)) d = AddDays(d, sign);
  }
};

TFlaggedStrings RandomHolidays(std::mt19937& rng) {
  TFlaggedStrings list;
  const int count = std::uniform_int_distribution<int>(0, 24)(rng);
  for (int i = 0; i < count; ++i) {
    // Clustered in two months so that runs of closed days occur.
    const int month = std::uniform_int_distribution<int>(0, 1)(rng) ? 1 : 2;
    const int day = std::uniform_int_distribution<int>(1, month == 2 ? 29 : 31)(rng);
    // About three entries in four close their day; the others mark it as worked.
    list.push_back({QStringLiteral("%1.%2").arg(day, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0')),
                    std::uniform_int_distribution<int>(0, 3)(rng) != 0});
  }
  return list;
}

// Runs the stepper and the literal rules side by side from the same start, with random settings in
// each round, and stops at the first difference.
TEST(Stepping, AgreesWithTheDayByDayRules) {
  std::mt19937 rng(20240105);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int round = 0; round < 300; ++round) {
    TNumberingSettings s;
    s.ShowHolidays = pick(0, 3) != 0;
    s.Holidays = RandomHolidays(rng);
    s.ShowDateTradingDays = pick(0, 1);
    s.ShowTimeTradingDays = pick(0, 1);
    s.DatePeriod = TDatePeriod(pick(0, 3));
    // Limits per period, indexed by its enum value. They keep a step to a few years at most, which
    // the day-by-day model can walk.
    const int dateLimit[] = {40, 8, 14, 2};
    s.DateIncrement = pick(-dateLimit[s.DatePeriod], dateLimit[s.DatePeriod]);
    if (round % 10 == 0) s.DateIncrement = pick(-3000, 3000);  // longer than a walk is allowed
    // In the long rounds the period is forced to days. Otherwise an increment of 3000 could mean
    // 3000 years.
    s.DatePeriod = round % 10 == 0 ? asDay : s.DatePeriod;
    s.TimePeriod = TTimePeriod(pick(0, 1));
    s.TimeIncrement = s.TimePeriod == asMinute ? pick(-4000, 4000) : pick(-200, 200);
    if (round % 10 == 5) {
      s.TimePeriod = asHour;
      // Up to 30000 hours, or 1250 days, so the time step also has to cross long stretches with
      // many closed days.
      s.TimeIncrement = pick(-30000, 30000);
    }

    const TLiteralRules literal(s);
    const TCellStepper stepper(s);
    TDateTime d = Day(pick(1990, 2030), pick(1, 12), pick(1, 28));
    TDateTime t = AddMinutes(d, pick(0, 1439));
    // Each side carries its own date and time through all twelve steps, so a value that went wrong
    // would feed into the following steps.
    TDateTime d2 = d, t2 = t;
    for (int step = 0; step < 12; ++step) {
      ASSERT_EQ(stepper.IsTradingDay(d, s.ShowDateTradingDays), literal.Trading(d, s.ShowDateTradingDays))
          << Show(d);
      literal.StepDate(d);
      stepper.StepDate(d2);
      ASSERT_EQ(Show(d2), Show(d)) << "round " << round << " date step " << step;
      literal.StepTime(t);
      stepper.StepTime(t2);
      ASSERT_EQ(Show(t2), Show(t)) << "round " << round << " time step " << step;
      // The text comparison above stops at the minute; this one also covers what the text leaves
      // out.
      ASSERT_TRUE(SameMoment(t, t2));
      const int direction = pick(-1, 1);
      // Drawn independently of the settings, so the skip is also tried with a weekend rule that
      // the steps are not using.
      const bool tradingDays = pick(0, 1);
      literal.Skip(tradingDays, t, direction);
      stepper.SkipNonTradingDays(tradingDays, t2, direction);
      ASSERT_EQ(Show(t2), Show(t)) << "round " << round << " skip " << step;
    }
  }
}

// ---- Steps that the day-by-day rules would never finish ----

TFlaggedStrings EveryDayOff(bool withLeapDay) {
  // 2023 has no 29 February, so the list holds 365 entries. Without the extra one, the leap day is
  // the single date left open.
  TFlaggedStrings list;
  for (int m = 1; m <= 12; ++m)
    for (int d = 1; d <= DaysInAMonth(2023, m); ++d)
      list.push_back({QStringLiteral("%1.%2").arg(d, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')), true});
  if (withLeapDay) list.push_back({QStringLiteral("29.02"), true});
  return list;
}

// With every date closed there is no trading day to look for, and the step must give up the
// search. It keeps the plain calendar result: Saturday for one day, the same hour on Saturday for
// 24 hours.
TEST(Stepping, NoTradingDayAtAllEndsOnTheCalendarStep) {
  TNumberingSettings s;
  s.ShowHolidays = true;
  s.Holidays = EveryDayOff(true);
  s.ShowDateTradingDays = true;
  s.ShowTimeTradingDays = true;
  s.DateValue = Friday;
  s.TimeValue = At(2024, 1, 5, 10, 0);
  s.TimeIncrement = 24;
  TCellStepper stepper(s);
  TDateTime d = Friday;
  stepper.StepDate(d);
  EXPECT_EQ(Show(d), "2024-01-06 00:00 Sat");
  TDateTime t = s.TimeValue;
  stepper.StepTime(t);
  EXPECT_EQ(Show(t), "2024-01-06 10:00 Sat");

  // A whole layout numbers in one pass.
  TCells cells(CellCount(asSquareOf9, 10));
  NumberCells(cells, s);
  // Size 10 gives 361 cells, so the last one is 360 calendar steps of one day after the first.
  EXPECT_EQ(cells.back().Date, cells.front().Date + 360);
}

TEST(Stepping, RareTradingDaysAreFoundHoweverFarAway) {
  // Only 29 February is open: the next trading day after 1 March 2096 is in 2104.
  TNumberingSettings s;
  s.ShowHolidays = true;
  s.Holidays = EveryDayOff(false);
  TCellStepper stepper(s);
  TDateTime d = Day(2096, 3, 1);
  stepper.StepDate(d);
  // The step spans 2 March, which is closed, so one open day has to be found. 2100 is not a leap
  // year, which makes the gap eight years instead of four.
  EXPECT_EQ(Show(d), "2104-02-29 00:00 Fri");
  stepper.StepDate(d);
  EXPECT_EQ(Show(d), "2108-02-29 00:00 Wed");
  TDateTime t = At(2096, 3, 1, 12, 0);
  s.TimeIncrement = 25;
  TCellStepper hours(s);
  hours.StepTime(t);  // one closed day spanned: 24 further hours, all on the next open day
  EXPECT_EQ(Show(t), "2104-02-29 23:00 Fri");
}

TEST(Stepping, HugeIncrementsFinish) {
  const auto began = std::chrono::steady_clock::now();
  for (TDatePeriod period : {asDay, asWeek, asMonth, asYear}) {
    // Both ends of the 32-bit range are used. INT32_MIN has no positive counterpart in 32 bits, so
    // its size cannot be taken by negating it in that type.
    for (int32_t increment : {INT32_MAX, INT32_MIN, 1000000}) {
      TNumberingSettings s = TradingDates(Friday, increment, period);
      s.ShowHolidays = true;
      s.Holidays = {{QStringLiteral("25.12"), true}, {QStringLiteral("01.01"), true}};
      s.TimeValue = At(2024, 1, 5, 10, 0);
      s.TimeIncrement = increment;
      s.TimePeriod = period % 2 ? asHour : asMinute;
      s.ShowTimeTradingDays = true;
      TCells cells(CellCount(asSquareOf9, 10));
      NumberCells(cells, s);
      const TCellStepper stepper(s);
      auto ms = [](TDateTime v) { return TimeStampToMSecs(DateTimeToTimeStamp(v)); };
      for (size_t i = 1; i < cells.size(); ++i) {
        // Monotonic, and on trading days until the end of the day range stops it.
        const int64_t dateStep = ms(cells[i].Date) - ms(cells[i - 1].Date);
        const int64_t timeStep = ms(cells[i].Time) - ms(cells[i - 1].Time);
        // Equal neighbours are allowed, because cells that have reached the end of the day range
        // repeat the same value.
        ASSERT_TRUE(increment > 0 ? dateStep >= 0 && timeStep >= 0 : dateStep <= 0 && timeStep <= 0)
            << "period " << int(period) << " by " << increment << " cell " << i;
        // A date held at the end of the range may fall on a closed day, so just the cells that
        // moved and lie inside the range are checked.
        if (dateStep != 0 && std::fabs(cells[i].Date) < double(MaxDayOffset)) {
          ASSERT_TRUE(stepper.IsTradingDay(cells[i].Date, true)) << Show(cells[i].Date);
        }
      }
    }
  }
  // One million days with weekends and holidays is the millionth trading day.
  TNumberingSettings s = TradingDates(Friday, 1000000, asDay);
  const TCellStepper stepper(s);
  TDateTime d = Friday;
  stepper.StepDate(d);
  // 200,000 whole weeks of five trading days from Friday end on a Friday.
  EXPECT_EQ(Show(d), Show(Friday + 1400000));
  // One limit for the whole test. It is generous for a slow machine, but a walk over billions of
  // days would exceed it.
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
}

// Trading days and holidays are both left off here, so nothing is searched and an increment of two
// thousand million is one addition.
TEST(Stepping, WithoutRulesStepsArePlainCalendarArithmetic) {
  TNumberingSettings s;
  s.DateIncrement = 2000000000;
  s.TimeIncrement = 2000000000;
  s.TimePeriod = asHour;
  const TCellStepper stepper(s);
  TDateTime d = Friday;
  stepper.StepDate(d);
  EXPECT_EQ(d, Friday + 2000000000.0);
  TDateTime t = At(2024, 1, 5, 10, 0);
  stepper.StepTime(t);
  EXPECT_TRUE(SameMoment(t, AddHours(At(2024, 1, 5, 10, 0), 2000000000)));

  // Years beyond the day range stop at its end instead of overflowing.
  s.DateIncrement = INT32_MAX;
  s.DatePeriod = asYear;
  const TCellStepper years(s);
  d = Friday;
  years.StepDate(d);
  EXPECT_EQ(d, double(MaxDayOffset));
  // Stepping again from the end must stay there, so a layout can go on numbering once it has
  // reached the limit.
  years.StepDate(d);
  EXPECT_EQ(d, double(MaxDayOffset));
}

}  // namespace
