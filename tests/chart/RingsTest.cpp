/*
 * Checks the date and time arithmetic of the annual and daily chronometers, then where rings,
 * knobs, labels and zodiac sectors land in a rendered chart. The conversions are tested with
 * tables of inputs and results and, for the annual dates, a round trip through a whole year. The
 * ring tests switch on fields of a ChartRig, call Render, and read either the handle points that
 * the render stored in the chart or the pixels of the image. Where planets are set,
 * RecalculateCosmograms follows them and comes before Render. Radii are given as distances beyond
 * the layout radius R, so the expectations do not depend on its value.
 */
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

#include "chart/Format.h"
#include "chart/render/Chronometer.h"
#include "tests/chart/RingsFixture.h"

namespace {

// These three helpers turn results into text, so that expectations read as dates and times and a
// failure prints them that way.
QString DayMonth(TDateTime t) { return FormatDateTime(QStringLiteral("dd.mm"), t); }
QString DayMonthYear(TDateTime t) { return FormatDateTime(QStringLiteral("dd.mm.yyyy"), t); }
QString HourMinute(TDateTime t) { return FormatDateTime(QStringLiteral("hh:nn"), t); }

// ---- Annual chronometer --------------------------------------------------------------------

TEST(AnnualDatesTest, RunDayByDayFromTheEquinoxSkippingTheSixHalfDegreeDays) {
  // The index is the degree. A leap year has 366 days for 360 entries, so six are left out: 13.04,
  // 29.05, 21.07, 21.08, 21.09 and 29.02. The pairs checked here are the neighbours on both sides
  // of each gap.
  EXPECT_EQ(AnnualDates[0], "21.03");
  EXPECT_EQ(AnnualDates[11], "01.04");
  EXPECT_EQ(AnnualDates[22], "12.04");
  EXPECT_EQ(AnnualDates[23], "14.04");
  EXPECT_EQ(AnnualDates[67], "28.05");
  EXPECT_EQ(AnnualDates[68], "30.05");
  EXPECT_EQ(AnnualDates[119], "20.07");
  EXPECT_EQ(AnnualDates[120], "22.07");
  EXPECT_EQ(AnnualDates[149], "20.08");
  EXPECT_EQ(AnnualDates[150], "22.08");
  EXPECT_EQ(AnnualDates[179], "20.09");
  EXPECT_EQ(AnnualDates[180], "22.09");
  EXPECT_EQ(AnnualDates[339], "28.02");
  EXPECT_EQ(AnnualDates[340], "01.03");
  EXPECT_EQ(AnnualDates[359], "20.03");

  // Within a leap year's cycle from 21 March: one day per degree, two across a skipped day.
  auto dayOfEntry = [&](int i) {
    const QString& e = AnnualDates[size_t(i)];
    const int month = e.mid(3, 2).toInt();
    // Entries 0..280 lie in the first calendar year, from 01.01 (281) on in the second.
    return At(i <= 280 ? 1903 : 1904, month, e.left(2).toInt());
  };
  // The step into entry i is 2 where the day before it was left out. With 353 steps of 1 and 6 of
  // 2 the table covers 365 days, from 21.03.1903 to 20.03.1904.
  for (int i = 1; i < 360; ++i) {
    const double step = dayOfEntry(i) - dayOfEntry(i - 1);
    const bool skip = i == 23 || i == 68 || i == 120 || i == 150 || i == 180 || i == 340;
    EXPECT_EQ(step, skip ? 2 : 1) << i << " " << AnnualDates[size_t(i)].toStdString();
  }
}

TEST(AnnualDatesTest, AngleToAnnualDate) {
  struct Case {
    double angle;
    const char* expected;  // dd.mm.yyyy
  };
  // Angles outside 0 to 360 wrap round, so -1 reads as 359. Huge, infinite and NaN angles end at
  // entry 0 and so cannot index outside the table.
  const Case cases[] = {
      {0, "21.03.2023"},      {11, "01.04.2023"},    {22.4, "12.04.2023"},
      {22.5, "13.04.1904"},   {22.9, "13.04.1904"},  {23, "14.04.2023"},
      {67.7, "29.05.1904"},   {119.5, "21.07.1904"}, {149.99, "21.08.1904"},
      {179.5, "21.09.1904"},  {180, "22.09.2023"},   {339.7, "29.02.1904"},
      {340, "01.03.2023"},    {359.4, "20.03.2023"}, {359.6, "21.03.2023"},
      {-1, "20.03.2023"},     {720.5, "21.03.2023"}, {1e300, "21.03.2023"},
      {-1e300, "21.03.2023"}, {std::nan(""), "21.03.2023"},
      {HUGE_VAL, "21.03.2023"}};
  for (const Case& c : cases)
    EXPECT_EQ(DayMonthYear(AngleToAnnualDate(c.angle, 2023)), c.expected) << c.angle;
  // Without a year: the local clock's.
  TScopedClock clock(At(2024, 12, 31, 23, 59));
  // The expected year is read through NowToMinute and not written as 2024, so the check is that
  // both take it from the same clock.
  int year = 0, month = 0, day = 0;
  DecodeDate(NowToMinute(), year, month, day);
  EXPECT_EQ(DayMonthYear(AngleToAnnualDate(0)), QStringLiteral("21.03.%1").arg(year));
}

// The way back: a day in the table gives its index, a left-out day the index before it plus 0.5.
// 13 April follows entry 22 and gives 22.5. Year and time of day do not count, so 29 February
// gives 339.5 in 2024 and also at 13:30 in 1904.
TEST(AnnualDatesTest, AnnualDateToAngleFindsEveryDayOfALeapYear) {
  EXPECT_EQ(AnnualDateToAngle(At(2024, 2, 29)), 339.5);
  EXPECT_EQ(AnnualDateToAngle(At(1904, 2, 29, 13, 30)), 339.5);
  EXPECT_EQ(AnnualDateToAngle(At(2023, 3, 20)), 359);
  EXPECT_EQ(AnnualDateToAngle(At(2023, 3, 21)), 0);
  EXPECT_EQ(AnnualDateToAngle(At(2023, 4, 13)), 22.5);
  EXPECT_EQ(AnnualDateToAngle(At(2023, 9, 21)), 179.5);
  EXPECT_EQ(AnnualDateToAngle(At(2023, 9, 22)), 180);
  // Every day goes to an angle that shows it again.
  for (TDateTime d = At(2024, 1, 1); d < At(2025, 1, 1); d += 1) {
    // 2024 is a leap year, so the loop meets all 366 days, the six left-out ones included. Only
    // day and month are compared, because those six come back in 1904.
    const double a = AnnualDateToAngle(d);
    EXPECT_EQ(DayMonth(AngleToAnnualDate(a, 2024)), DayMonth(d)) << DayMonth(d).toStdString();
  }
}

// ---- Daily chronometer ---------------------------------------------------------------------

TEST(DailyChronometerTest, SessionMinutesAreMeasuredForwardFromTheStart) {
  EXPECT_EQ(SessionMinutes(TimeOfDay(9, 0), TimeOfDay(18, 0)), 540);
  // An end before the start lies on the next day: two hours to midnight and six after it make 480
  // minutes. Equal times, as in the next check, are an empty session and not a full day.
  EXPECT_EQ(SessionMinutes(TimeOfDay(22, 0), TimeOfDay(6, 0)), 480);
  EXPECT_EQ(SessionMinutes(TimeOfDay(9, 0), TimeOfDay(9, 0)), 0);
  // Starting 30 seconds late leaves 539.5 minutes, and the part of a minute is dropped.
  EXPECT_EQ(SessionMinutes(TimeOfDay(9, 0) + 30.0 / 86400, TimeOfDay(18, 0)), 539);
  // Dates carried along do not count.
  EXPECT_EQ(SessionMinutes(At(2020, 5, 5, 9, 0), At(1999, 1, 1, 18, 0)), 540);
}

// Without a session the circle is 24 hours from 06:00 at four minutes a degree, so 90 gives 12:00.
// With one, the circle is the session's length: 15 degrees of 540 minutes are 22.5 minutes, shown
// as 09:22. A full turn of 360 returns to the start of the session, not to its end.
TEST(DailyChronometerTest, AngleToDailyTime) {
  struct Case {
    double angle;
    bool session;
    int startHour, endHour;
    const char* expected;
  };
  const Case cases[] = {
      {0, false, 9, 18, "06:00"},   {90, false, 9, 18, "12:00"},  {180, false, 9, 18, "18:00"},
      {270, false, 9, 18, "00:00"}, {1, false, 9, 18, "06:04"},   {-90, false, 9, 18, "00:00"},
      {0, true, 9, 18, "09:00"},    {15, true, 9, 18, "09:22"},   {180, true, 9, 18, "13:30"},
      {359, true, 9, 18, "17:58"},  {360, true, 9, 18, "09:00"},
      // Over midnight: 22:00 through eight hours to 06:00.
      {0, true, 22, 6, "22:00"},    {90, true, 22, 6, "00:00"},   {180, true, 22, 6, "02:00"},
      {359, true, 22, 6, "05:58"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HourMinute(AngleToDailyTime(c.angle, c.session, TimeOfDay(c.startHour, 0),
                                          TimeOfDay(c.endHour, 0))),
              c.expected)
        << c.angle << " " << c.session << " " << c.startHour;
  // The result also carries a date, counted from 1 January 1904. 270 degrees are 18 hours after
  // 06:00, which is midnight and so already 2 January.
  EXPECT_EQ(DayMonthYear(AngleToDailyTime(0, false, 0, 0)), "01.01.1904");
  EXPECT_EQ(DayMonthYear(AngleToDailyTime(270, false, 0, 0)), "02.01.1904");
}

// Without a session the result is in whole degrees, the minutes from 06:00 divided by 4 and cut
// toward zero. 05:57 is -3 minutes and gives 0, 05:53 is -7 and gives -1, which is 359. Degree 0
// therefore runs from 05:57 to 06:03. With a session the fraction is kept: one minute of 540 is
// 360 / 540 of a degree, and 23:00 in a session from 22:00 to 06:00 is 60 of 480 minutes, or 45
// degrees. An empty session gives 0 and does not divide by its length.
TEST(DailyChronometerTest, DailyTimeToAngle) {
  struct Case {
    bool session;
    int hour, minute;
    int startHour, endHour;
    double expected;
  };
  const Case cases[] = {
      {false, 5, 58, 9, 18, 0},   {false, 5, 57, 9, 18, 0},  {false, 6, 3, 9, 18, 0},
      {false, 5, 56, 9, 18, 359}, {false, 5, 53, 9, 18, 359}, {false, 6, 4, 9, 18, 1},
      {false, 12, 0, 9, 18, 90},  {false, 0, 0, 9, 18, 270},  {true, 13, 30, 9, 18, 180},
      {true, 9, 1, 9, 18, 360.0 / 540}, {true, 2, 0, 22, 6, 180}, {true, 23, 0, 22, 6, 45},
      {true, 12, 0, 9, 9, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(DailyTimeToAngle(c.session, TimeOfDay(c.hour, c.minute),
                                      TimeOfDay(c.startHour, 0), TimeOfDay(c.endHour, 0)),
                     c.expected)
        << c.hour << ":" << c.minute << " " << c.session;
}

// The tested moment has a date and the bounds are bare times, so only the time of day counts. In a
// session over midnight both 23:00 and 05:00 are inside while noon is not. A session from 9 to 9
// contains no moment at all.
TEST(DailyChronometerTest, InsideSessionExcludesStartAndEnd) {
  struct Case {
    int hour, minute, startHour, endHour;
    bool inside;
  };
  const Case cases[] = {
      {9, 0, 9, 18, false}, {9, 1, 9, 18, true},  {17, 59, 9, 18, true}, {18, 0, 9, 18, false},
      {3, 0, 9, 18, false}, {23, 0, 22, 6, true}, {5, 0, 22, 6, true},   {6, 0, 22, 6, false},
      {12, 0, 22, 6, false}, {22, 0, 22, 6, false}, {12, 0, 9, 9, false}, {9, 0, 9, 9, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(InsideSession(At(2024, 1, 8, c.hour, c.minute), TimeOfDay(c.startHour, 0),
                            TimeOfDay(c.endHour, 0)),
              c.inside)
        << c.hour << ":" << c.minute << " in " << c.startHour << "-" << c.endHour;
}

// ---- Rings ------------------------------------------------------------------------------------


// Where a knob lies: its handle field, radius beyond the layout and screen angle.
struct KnobCase {
  // Printed when a check fails, to tell which row it was.
  const char* name;
  std::function<void(TGannChart&)> setup;
  // A pointer to member lets one loop read a different handle from each chart.
  TPoint TGannChart::*handle;
  // In unzoomed pixels; Expected scales it together with R.
  double offset;  // beyond R
  // 0 points right and angles grow clockwise, as y runs downwards: 180 is left and 210 is left and
  // up. Values below 0 or from 360 on are fine, since only their sine and cosine are used.
  double angle;   // screen degrees
};

void Protractor(TGannChart& c) { c.FShowProtractor = true; }
void Chronometer(TGannChart& c) { c.FShowChronometer = true; }

// Radix planets at 10, 12 and 14 stack into three lanes (LevelCount 4); Transit has one
// planet (LevelCount 2).
void StackedCosmogram(TGannChart& c) {
  c.FShowCosmogram = true;
  c.FRadix.Visible = true;
  c.FTransit.Visible = true;
  ShowPlanet(c.FRadix, PlanetSun, 10);
  ShowPlanet(c.FRadix, PlanetMoon, 12);
  ShowPlanet(c.FRadix, kMars, 14);
  ShowPlanet(c.FTransit, kVenus, 200);
  // Comes after the planets and flags above, because it works from what they hold at the time of
  // the call.
  c.RecalculateCosmograms();
}

// Each ring drawn pushes the ones outside it outwards, so an offset is the room taken by the inner
// rings plus the knob's place in its own ring. A clockwise ring counts from the left, at 180 +
// angle; a counter-clockwise one counts from the right, at 0 - angle. A secondary knob at 180 on a
// clockwise ring thus stands at 360, on the right.
TEST(RingsTest, KnobsSitWhereTheirRingsPutThem) {
  const KnobCase cases[] = {
      {"protractor", Protractor, &TGannChart::FProtractorHandle, 10, 180},
      {"counter-clockwise protractor",
       [](TGannChart& c) {
         Protractor(c);
         c.FProtractorClockwise = false;
       },
       &TGannChart::FProtractorHandle, 10, 0},
      {"protractor turned by 30",
       [](TGannChart& c) {
         Protractor(c);
         c.FProtractorAngle = 30;
       },
       &TGannChart::FProtractorHandle, 10, 210},
      {"protractor with secondary scale",
       [](TGannChart& c) {
         Protractor(c);
         // The secondary scale takes 30 px inside the main knob, which moves from 10 to 40.
         c.FShowSecondaryProtractor = true;
       },
       &TGannChart::FProtractorHandle, 40, 180},
      {"secondary protractor knob at 180",
       [](TGannChart& c) {
         Protractor(c);
         c.FShowSecondaryProtractor = true;
       },
       &TGannChart::FSecondaryProtractorHandle, 22.5, 360},
      {"secondary protractor knob at 90, counter-clockwise",
       [](TGannChart& c) {
         Protractor(c);
         c.FProtractorClockwise = false;
         c.FShowSecondaryProtractor = true;
         c.FSecondaryProtractorAngle = 90;
       },
       &TGannChart::FSecondaryProtractorHandle, 22.5, -90},
      {"chronometer alone", Chronometer, &TGannChart::FChronometerHandle, 10, 180},
      {"chronometer counter-clockwise at 90",
       [](TGannChart& c) {
         Chronometer(c);
         c.FChronometerClockwise = false;
         c.FChronometerAngle = 90;
       },
       &TGannChart::FChronometerHandle, 10, -90},
      {"chronometer with protractor",
       [](TGannChart& c) {
         Protractor(c);
         // The protractor takes 32.5 px, and the chronometer's knob lies 10 px further out.
         Chronometer(c);
       },
       &TGannChart::FChronometerHandle, 42.5, 180},
      {"chronometer with protractor and both secondary scales",
       [](TGannChart& c) {
         Protractor(c);
         Chronometer(c);
         c.FShowSecondaryProtractor = true;
         // Each secondary scale adds its 30 px: 32.5 + 30 + 30 + 10 = 102.5.
         c.FShowSecondaryChronometer = true;
       },
       &TGannChart::FChronometerHandle, 102.5, 180},
      {"secondary chronometer knob",
       [](TGannChart& c) {
         Protractor(c);
         Chronometer(c);
         c.FShowSecondaryProtractor = true;
         c.FShowSecondaryChronometer = true;
         // The protractor with its secondary scale takes 62.5 px and this knob lies 22.5 px
         // beyond, which makes 85. The angle is 180 + 45 = 225.
         c.FSecondaryChronometerAngle = 45;
       },
       &TGannChart::FSecondaryChronometerHandle, 85, 225},
      {"secondary chronometer without protractor",
       [](TGannChart& c) {
         Chronometer(c);
         c.FShowSecondaryChronometer = true;
       },
       &TGannChart::FSecondaryChronometerHandle, 22.5, 360},
      // Lanes: Radix 4 and Transit 2, 16.25 each; lanes start 2.5 beyond the layout.
      {"cosmogram alone", StackedCosmogram, &TGannChart::FCosmogramHandle, 6 * 16.25 + 33.5, 180},
      {"cosmogram without Transit",
       [](TGannChart& c) {
         StackedCosmogram(c);
         // Cleared after RecalculateCosmograms has run, and the two Transit lanes still disappear
         // from the offset. Visibility therefore counts when the chart is rendered.
         c.FTransit.Visible = false;
       },
       &TGannChart::FCosmogramHandle, 4 * 16.25 + 33.5, 180},
      {"cosmogram beyond protractor and chronometer",
       [](TGannChart& c) {
         StackedCosmogram(c);
         Protractor(c);
         Chronometer(c);
         c.FCosmogramAngle = 90;
         // Counter-clockwise by 90 from the right is the top, -90. The offset adds 65 px for the
         // two inner rings, 97.5 for six lanes and 33.5 to the knob, 196 in all.
         c.FCosmogramClockwise = false;
       },
       &TGannChart::FCosmogramHandle, 32.5 + 35 - 2.5 + 6 * 16.25 + 33.5, -90},
  };
  for (const KnobCase& c : cases) {
    // Each case gets a new chart, because the setups change fields and do not put them back; a
    // shared chart would carry rings over into the next case.
    ChartRig rig;
    c.setup(rig.chart);
    rig.Render();
    EXPECT_EQ(rig.chart.*c.handle, ChartRig::Expected(rig.R() + c.offset, c.angle)) << c.name;
    // Zoomed about the centre; the scroll offsets do not enter.
    rig.Render(150, 40, -25);
    // The whole radius is scaled, offset included: with R at 500 a knob at 510 moves to 765.
    // Expected takes no scroll, so the match also shows that 40 and -25 were left out of the
    // stored point.
    EXPECT_EQ(rig.chart.*c.handle, ChartRig::Expected(rig.R() + c.offset, c.angle, 150)) << c.name << " zoomed";
  }
}

// A render writes the handles of the rings it draws and leaves the others alone, so a stored
// handle says nothing about whether its ring is visible. Code that reads one has to look at the
// show flag as well.
TEST(RingsTest, AHandleOfARingNotDrawnKeepsItsLastPosition) {
  ChartRig rig;
  TGannChart& c = rig.chart;
  Protractor(c);
  Chronometer(c);
  // A point outside the image, which no ring drawn here would store.
  const TPoint sentinel{-7, -9};
  c.FSecondaryProtractorHandle = sentinel;
  c.FSecondaryChronometerHandle = sentinel;
  c.FCosmogramHandle = sentinel;
  rig.Render();
  EXPECT_EQ(c.FSecondaryProtractorHandle, sentinel);
  EXPECT_EQ(c.FSecondaryChronometerHandle, sentinel);
  EXPECT_EQ(c.FCosmogramHandle, sentinel);
  const TPoint protractor = c.FProtractorHandle;
  // Hidden, then turned: the stored position is the one of the last drawn ring.
  c.FShowProtractor = false;
  // The turn would move the knob from the left to the top, so a write in spite of the hidden ring
  // would be noticed.
  c.FProtractorAngle = 90;
  rig.Render();
  EXPECT_EQ(c.FProtractorHandle, protractor);
  // A cosmogram without a visible set is not drawn.
  c.FShowCosmogram = true;
  rig.Render();
  EXPECT_EQ(c.FCosmogramHandle, sentinel);
}

class RingPixels : public RenderedChart {};

// Probes the centre of each knob, where the fill must be the ring's colour mixed with the
// background. The radii are built from the same sums as the offsets in
// KnobsSitWhereTheirRingsPutThem.
TEST_F(RingPixels, KnobsAreFilledWithTheirMixedColours) {
  Protractor(chart);
  Chronometer(chart);
  StackedCosmogram(chart);
  Render();
  const TColor white = chart.FBackgroundColor;
  const double protractor = R() + 10;
  const double chronometer = R() + 32.5 + 10;
  // The inner edge of the zodiac band: 65 px for the protractor and chronometer, then 97.5 for the
  // six planet lanes. The cosmogram's knob lies 33.5 px beyond it.
  const double zodiac = R() + 32.5 + 35 - 2.5 + 6 * 16.25;
  EXPECT_TRUE(Near(PixelAt(protractor, 180), MixColors(chart.FProtractorCircleColor, white)))
      << Rgb(PixelAt(protractor, 180));
  EXPECT_TRUE(Near(PixelAt(chronometer, 180), MixColors(chart.FChronometerCircleColor, white)))
      << Rgb(PixelAt(chronometer, 180));
  EXPECT_TRUE(Near(PixelAt(zodiac + 33.5, 180), MixColors(chart.FGridColor, white)))
      << Rgb(PixelAt(zodiac + 33.5, 180));
}

// Each sign takes 30 degrees, and fire, earth, air and water repeat in this order. A reading of 40
// is in sign 1, counted from 0, and so earth. 280 is in sign 9, and 9 mod 4 is 1, earth again.
TEST_F(RingPixels, ZodiacSectorsRunWithTheCosmogram) {
  StackedCosmogram(chart);
  chart.FFireElementColor = ColorByName("Red");
  chart.FEarthElementColor = ColorByName("Green");
  chart.FAirElementColor = ColorByName("Gold");
  chart.FWaterElementColor = ColorByName("Blue");
  const double band = R() + 6 * 16.25 + 4;  // 4 px into the 20 px band
  // The colour expected for a sector: the element at alpha 50 over white, worked out for each
  // channel. A channel of 0 becomes 255 * 205 / 255 = 205, and one of 255 stays 255.
  auto tint = [&](TColor element) {
    const TColor white = 0xFFFFFFFF;
    const int a = 50;
    return 0xFF000000u | TColor((RedOf(element) * a + RedOf(white) * (255 - a)) / 255) << 16 |
           TColor((GreenOf(element) * a + GreenOf(white) * (255 - a)) / 255) << 8 |
           TColor((BlueOf(element) * a + BlueOf(white) * (255 - a)) / 255);
  };
  struct Case {
    bool clockwise;
    int angle;
    double reading;
    TColor TGannChart::*element;
  };
  const Case cases[] = {
      {true, 0, 10, &TGannChart::FFireElementColor},    // Aries from the left, upwards
      {true, 0, 40, &TGannChart::FEarthElementColor},   // Taurus next to it
      {true, 0, 100, &TGannChart::FWaterElementColor},  // Cancer
      {false, 0, 10, &TGannChart::FFireElementColor},   // from the right, upwards
      {false, 0, 70, &TGannChart::FAirElementColor},    // Gemini
      {true, 90, 280, &TGannChart::FEarthElementColor}, // Capricorn, turned a quarter
  };
  for (const Case& c : cases) {
    chart.FCosmogramClockwise = c.clockwise;
    chart.FCosmogramAngle = int16_t(c.angle);
    Render();
    // Turns a zodiac reading into a screen angle in the same way as for the knobs. For the last
    // case 180 + 90 + 280 = 550, which is 190, just above the left end; counter-clockwise, a
    // reading of 10 is at -10, just above the right end.
    const double t = (c.clockwise ? 180 : 0) + (c.clockwise ? 1 : -1) * (c.angle + c.reading);
    EXPECT_TRUE(Near(PixelAt(band, t), tint(chart.*c.element), 6))
        << c.clockwise << " " << c.reading << " " << Rgb(PixelAt(band, t));
  }
}

// The labels a layout has room for: every 5 degrees from a radius of 150, only every 30
// from 100, only the quarters below.
TEST(RingsTest, LabelsThinOutOnSmallLayouts) {
  struct Case {
    bool layout;
    uint8_t size;
    // The range of R that the row stands for, lower bound included and upper bound not. It is
    // asserted before the labels are probed, so a change in cell sizes shows up as a wrong radius
    // and not as a puzzling missing label.
    double minRadius, maxRadius;
    bool at5, at30, at90;
  };
  const Case cases[] = {{false, 10, 150, 1e9, true, true, true},
                        {true, 8, 100, 150, false, true, true},
                        {true, 5, 0, 100, false, false, true}};
  for (const Case& c : cases) {
    ChartRig rig;
    TGannChart& chart = rig.chart;
    Protractor(chart);
    chart.FShowLayout = c.layout;
    chart.FView = asPermanentSquare;
    chart.FSize = c.size;
    // View and size must be set before this call, because the cells are made for them; Render then
    // places the cells, and R follows.
    chart.AllocateCells();
    rig.Render();
    const double R = rig.R();
    ASSERT_GE(R, c.minRadius);
    ASSERT_LT(R, c.maxRadius);
    // Short labels 10 px beyond the base circle, long ones 22.5 px; clockwise from the left.
    EXPECT_EQ(rig.InkedAt(R + 10, 180 + 5, 2), c.at5) << R;
    EXPECT_EQ(rig.InkedAt(R + 22.5, 180 + 30, 2), c.at30) << R;
    EXPECT_EQ(rig.InkedAt(R + 22.5, 180 + 90, 2), c.at90) << R;
    // Zoom does not change which labels are drawn.
    rig.Render(200);
    // At zoom 200 the distances from the centre double, but the choice still goes by the unzoomed
    // radius. A layout of radius 120 stays without its labels at every 5 degrees, although it
    // measures 240 on the screen.
    EXPECT_EQ(rig.InkedAt(2 * (R + 10), 180 + 5, 3), c.at5) << R;
    EXPECT_EQ(rig.InkedAt(2 * (R + 22.5), 180 + 30, 3), c.at30) << R;
  }
}

// Every ring, hand and planet at once, as a user would set them up. With CHART_PICTURE_DIR
// set the picture is written there to be looked at.
TEST(RingsTest, EverythingTogether) {
  ChartRig rig;
  TGannChart& chart = rig.chart;
  chart.FShowLayout = true;
  chart.FView = asSquareOf9;
  chart.FSize = 6;
  chart.AllocateCells();
  chart.FShowProtractor = true;
  chart.FShowSecondaryProtractor = true;
  chart.FShowCounter = true;
  // The counter's range runs across 0, from 350 to 40.
  chart.FCounterStartAngle = 350;
  chart.FCounterEndAngle = 40;
  chart.FShowProtractorMarker = true;
  chart.FProtractorMarkerAngle = 100;
  chart.FShowChronometer = true;
  chart.FShowSecondaryChronometer = true;
  chart.FShowChronometerMarker = true;
  chart.FChronometerMarkerAngle = 200;
  chart.FShowCosmogram = true;
  chart.FFireElementColor = ColorByName("Red");
  chart.FEarthElementColor = ColorByName("Green");
  chart.FAirElementColor = ColorByName("Gold");
  chart.FWaterElementColor = ColorByName("Blue");
  for (int k = 0; k < 12; ++k) chart.FSignNames[size_t(k)] = ZodiacSignNames[size_t(k)];
  for (int i = 0; i < PlanetCount; ++i) chart.FPlanetNames[size_t(i)] = PlanetNames[size_t(i)];
  for (auto& row : chart.FAspectPlanets) row.fill(true);
  chart.FQuadratureCaption = "Quadrature";
  chart.FShowQuadrature = true;
  chart.FQuadratureOrb = 2;
  chart.FQuadratureColor = ColorByName("Blue");
  chart.FQuadratureStyle = asBoldLine;
  chart.FShowTrine = true;
  chart.FTrineOrb = 2;
  chart.FTrineColor = ColorByName("Green");
  chart.FTrineStyle = asDash;
  chart.FShowConjunction = true;
  chart.FConjunctionOrb = 3;
  chart.FConjunctionColor = ColorByName("Red");
  chart.FConjunctionStyle = asLine;
  chart.FShowOpposition = true;
  chart.FOppositionOrb = 2;
  chart.FOppositionColor = ColorByName("Plum");
  chart.FOppositionStyle = asBoldDash;
  chart.FRadix.Visible = true;
  chart.FTransit.Visible = true;
  // Both tables are indexed by planet number and need an entry for each number up to PlanetEris.
  // Entry 0 is not read, as the loop starts at 1, and the one for PlanetEarth is skipped.
  const double radix[] = {0, 72, 0, 160, 88, 51, 250, 12, 190, 310, 33, 340, 280, 302};
  const double transit[] = {0, 102, 0, 190, 70, 20, 251, 40, 221, 311, 35, 342, 282, 303};
  for (int i = 1; i <= PlanetEris; ++i) {
    if (i == PlanetEarth) continue;
    ShowPlanet(chart.FRadix, i, radix[i]);
    ShowPlanet(chart.FTransit, i, transit[i]);
  }
  chart.FTransit.Date = chart.FRadix.Date + 30;
  // Has to follow the planets, the orbs and the aspect flags, since the aspects checked below are
  // found from them.
  chart.RecalculateCosmograms();
  rig.Render();

  // Planets stand exactly 90 degrees apart both within a set, at 160 and 250, and across the two,
  // at 160 and 70. With quadrature shown, the list therefore cannot be empty.
  EXPECT_FALSE(chart.FAspects.empty());
  // All pairs of the nine handles must differ, because two knobs stored at one point could not be
  // told apart by position.
  const TPoint handles[] = {chart.FProtractorHandle, chart.FSecondaryProtractorHandle,
                            chart.FChronometerHandle, chart.FSecondaryChronometerHandle,
                            chart.FCosmogramHandle, chart.FCounterStartHandle,
                            chart.FCounterEndHandle, chart.FProtractorMarkerHandle,
                            chart.FChronometerMarkerHandle};
  for (size_t i = 0; i < std::size(handles); ++i)
    for (size_t j = i + 1; j < std::size(handles); ++j)
      EXPECT_NE(handles[i], handles[j]) << i << " " << j;
  // Everything fits in the image the export makes.
  EXPECT_LT(rig.R() + chart.RingsMargin(), ChartRig::kSize / 2);

  // qgetenv gives an empty array for a variable that is not set, so an ordinary run writes
  // nothing. The folder has to exist already, as QImage::save does not create it.
  const QByteArray dir = qgetenv("CHART_PICTURE_DIR");
  if (!dir.isEmpty()) rig.image.save(QString::fromLocal8Bit(dir) + "/rings-hands-planets.png");
}

}  // namespace
