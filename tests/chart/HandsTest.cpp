/*
 * Draws the chart's rings with counter, markers or now-arrow switched on, then checks where these
 * landed, by the handle points the chart stores and by the colours of single pixels. A test sets
 * the chart's fields, and the clock where time matters, calls Render, and only then reads handles
 * or image. Screen turns a scale reading into a screen angle, which is paired with a radius built
 * up from R() and the widths of the rings shown.
 */
#include <QImage>
#include <cmath>
#include <optional>
#include <gtest/gtest.h>

#include "chart/render/RingGeometry.h"
#include "tests/chart/RingsFixture.h"

namespace {

// Screen angles grow clockwise from the right, since y points down. A clockwise scale has reading
// 0 at the left, the other one at the right; unturned, both have 90 at the top: 180 + 90 = 270 and
// -(0 + 90) = -90. The result is not brought into 0 to 360, which sine and cosine do not need.
double Screen(bool clockwise, double angle, double reading) {
  return (clockwise ? 180 : 0) + (clockwise ? 1 : -1) * (angle + reading);
}

class HandsChart : public RenderedChart {
 protected:
  HandsChart() { chart.FShowProtractor = true; }

  // The pixel at radius r, screen angle t, moved along the ring by s pixels.
  QRgb PixelBeside(double r, double t, double s) const {
    // The step s runs along the tangent (-sin a, cos a), so a positive s moves towards larger
    // screen angles. Adding 0.5 before floor picks the nearest pixel.
    const double a = t * M_PI / 180;
    const double x = Cx() + r * std::cos(a) - s * std::sin(a);
    const double y = Cy() + r * std::sin(a) + s * std::cos(a);
    return image.pixel(int(std::floor(x + 0.5)), int(std::floor(y + 0.5)));
  }

  // Whether the grey tag of the counter's span reading sits at reading d: its fill shows
  // beside the label, 7.5 px beyond the base circle.
  bool SpanTagAt(double B, double t) const {
    const TColor grey = MixColors(ContrastColor(chart.FBackgroundColor), chart.FBackgroundColor);
    // Both sides of the label must be grey, so a grey patch on one side alone does not count as
    // the tag.
    return Near(PixelBeside(B + 7.5, t, 11), grey, 20) && Near(PixelBeside(B + 7.5, t, -11), grey, 20);
  }
};

// ---- Counter -------------------------------------------------------------------------------

TEST_F(HandsChart, CounterHandlesSitOnTheirReadings) {
  struct Case {
    int start, end;
    bool clockwise;
    int angle;
    bool secondary;
  };
  // The cases cover spans across reading 0, both directions, and a turned scale. With start 0, end
  // 180 and angle 45 on a clockwise scale, the handles belong at 225 and 405 degrees, the latter
  // being 45.
  const Case cases[] = {{30, 60, true, 0, false},  {350, 10, true, 0, false},
                        {10, 350, false, 0, false}, {0, 180, true, 45, true},
                        {300, 20, false, 90, true}};
  for (const Case& c : cases) {
    chart.FShowCounter = true;
    chart.FCounterStartAngle = int16_t(c.start);
    chart.FCounterEndAngle = int16_t(c.end);
    chart.FProtractorClockwise = c.clockwise;
    chart.FProtractorAngle = int16_t(c.angle);
    chart.FShowSecondaryProtractor = c.secondary;
    Render();
    // The secondary scale moves the base circle 30 px outwards, and the handles go with it.
    const double B = R() + (c.secondary ? 30 : 0);
    EXPECT_EQ(chart.FCounterStartHandle, Expected(B + 15, Screen(c.clockwise, c.angle, c.start)))
        << c.start << "-" << c.end;
    EXPECT_EQ(chart.FCounterEndHandle, Expected(B + 15, Screen(c.clockwise, c.angle, c.end)))
        << c.start << "-" << c.end;
    Render(50);
    EXPECT_EQ(chart.FCounterEndHandle, Expected(B + 15, Screen(c.clockwise, c.angle, c.end), 50));
  }
}

// The first drawing puts the start handle at reading 10, so finding it at 30 afterwards shows that
// the second drawing moved it and that it is not a leftover.
TEST_F(HandsChart, CounterOfNoSpanGivesTheStartHandleTheEndsPosition) {
  chart.FShowCounter = true;
  chart.FCounterStartAngle = 10;
  chart.FCounterEndAngle = 50;
  Render();
  ASSERT_EQ(chart.FCounterStartHandle, Expected(R() + 15, Screen(true, 0, 10)));
  chart.FCounterStartAngle = 30;
  chart.FCounterEndAngle = 30;
  Render();
  EXPECT_EQ(chart.FCounterEndHandle, Expected(R() + 15, Screen(true, 0, 30)));
  EXPECT_EQ(chart.FCounterStartHandle, chart.FCounterEndHandle);
  // No span, so no span reading and no radius lines.
  for (double d : {30.0, 210.0}) EXPECT_FALSE(SpanTagAt(R(), Screen(true, 0, d))) << d;
}

TEST_F(HandsChart, SpanReadingSitsHalfwayInTheDirectionOfIncreasingReadings) {
  struct Case {
    int start, end;
    bool clockwise;
    double middle, opposite;
  };
  // The span runs from start up to end, through 360 if need be, whichever way the scale turns.
  // From 350 to 10 is 20 degrees, so the middle is 350 + 10 = 0; from 160 to 100 is 300, so it is
  // 160 + 150 = 310. The opposite reading is where the middle would fall if the span were measured
  // the other way.
  const Case cases[] = {{350, 10, true, 0, 180},   {10, 350, true, 180, 0},
                        {350, 10, false, 0, 180},  {100, 160, true, 130, 310},
                        {160, 100, false, 310, 130}};
  for (const Case& c : cases) {
    chart.FShowCounter = true;
    chart.FCounterStartAngle = int16_t(c.start);
    chart.FCounterEndAngle = int16_t(c.end);
    chart.FProtractorClockwise = c.clockwise;
    Render();
    EXPECT_TRUE(SpanTagAt(R(), Screen(c.clockwise, 0, c.middle))) << c.start << "-" << c.end;
    EXPECT_FALSE(SpanTagAt(R(), Screen(c.clockwise, 0, c.opposite))) << c.start << "-" << c.end;
  }
  chart.FShowCounter = false;
  Render();
  EXPECT_FALSE(SpanTagAt(R(), Screen(true, 0, 130)));
}

// ---- Markers -------------------------------------------------------------------------------

TEST(SecondaryScaleReadingTest, MarkersReadTheTurnedScale) {
  // The plain scale gives marker minus angle, the reversed one angle minus marker, both wrapped
  // into 0 to 359: 100 - 90 = 10, and 90 - 100 = -10, which reads 350.
  EXPECT_EQ(SecondaryScaleReading(100, 90, false), 10);
  EXPECT_EQ(SecondaryScaleReading(100, 90, true), 350);
  EXPECT_EQ(SecondaryScaleReading(0, 180, false), 180);
  EXPECT_EQ(SecondaryScaleReading(90, 90, true), 0);
  EXPECT_EQ(SecondaryScaleReading(5, 0, true), 355);
  EXPECT_EQ(SecondaryScaleReading(359, 0, false), 359);
}

TEST_F(HandsChart, MarkerHandlesSitBeyondTheirRings) {
  chart.FShowProtractorMarker = true;
  chart.FProtractorMarkerAngle = 100;
  chart.FShowSecondaryProtractor = true;
  chart.FShowChronometer = true;
  chart.FShowChronometerMarker = true;
  chart.FChronometerMarkerAngle = 200;
  chart.FChronometerClockwise = false;
  chart.FChronometerAngle = 15;
  // The marker angle is a reading in degrees, so its handle must not depend on whether the ring
  // spans a day or a year.
  for (TChronometerRange range : {asDaily, asAnnual}) {
    chart.FChronometerRange = range;
    Render();
    // The protractor's marker stays 15 px beyond the secondary scale, even with the chronometer
    // outside it. The chronometer's own marker starts from a base a further 32.5 px out.
    EXPECT_EQ(chart.FProtractorMarkerHandle, Expected(R() + 30 + 15, Screen(true, 0, 100)));
    EXPECT_EQ(chart.FChronometerMarkerHandle,
              Expected(R() + 30 + 32.5 + 15, Screen(false, 15, 200)));
  }
  // The marker's tag is filled with the marker colour beside its label.
  const TColor cream = chart.FMarkerColor;
  const double a = Screen(true, 0, 100) * M_PI / 180;
  // 7.5 px beyond the handle's radius, and 12 px along the ring to miss the label's text.
  const double r = R() + 30 + 15 + 7.5;
  const double x = Cx() + r * std::cos(a) - 12 * std::sin(a);
  const double y = Cy() + r * std::sin(a) + 12 * std::cos(a);
  EXPECT_TRUE(Near(image.pixel(int(x), int(y)), cream, 8)) << Rgb(image.pixel(int(x), int(y)));
  // Hidden markers keep the positions of the last drawing.
  const TPoint kept = chart.FProtractorMarkerHandle;
  chart.FShowProtractorMarker = false;
  // The angle changes as well, so a handle still being updated while hidden would move to reading
  // 0 and fail the comparison.
  chart.FProtractorMarkerAngle = 0;
  Render();
  EXPECT_EQ(chart.FProtractorMarkerHandle, kept);
}

// ---- Now-arrow -------------------------------------------------------------------------------

class NowArrow : public RenderedChart {
 protected:
  NowArrow() { chart.FShowChronometer = true; }

  static bool Red(QRgb p) { return qRed(p) > 170 && qGreen(p) < 110 && qBlue(p) < 110; }

  // The readings (whole or half degrees) where the arrow shows in the band beyond B.
  std::vector<double> ArrowReadings(double B, bool clockwise, double angle) const {
    // Filled in ascending order, so front() is the smallest reading and back() the largest; the
    // callers rely on this.
    std::vector<double> found;
    for (int k = 0; k < 720; ++k) {
      const double d = k / 2.0;
      if (Red(PixelAt(B + 8, Screen(clockwise, angle, d)))) found.push_back(d);
    }
    return found;
  }
};

TEST_F(NowArrow, PointsAtTheCurrentTimeOrDate) {
  struct Case {
    const char* name;
    TChronometerRange range;
    bool session;
    int startHour, endHour;
    TDateTime now;
    std::optional<double> reading;
  };
  // On the daily range an hour is 15 degrees and 06:00 reads 0, so 12:00 reads 90 and 00:00 reads
  // 18 × 15 = 270. A session is stretched over the full circle: 13:30 is 4.5 of 9 hours, hence
  // 180, and 23:00 is 1 of the 8 hours from 22 to 6, hence 45. No reading means no arrow, which
  // includes the exact start and end of a session.
  const Case cases[] = {
      {"06:00", asDaily, false, 9, 18, At(2024, 6, 3, 6, 0), 0},
      {"12:00", asDaily, false, 9, 18, At(2024, 6, 3, 12, 0), 90},
      {"05:58", asDaily, false, 9, 18, At(2024, 6, 3, 5, 58), 0},
      {"00:00", asDaily, false, 9, 18, At(2024, 6, 3, 0, 0), 270},
      {"session start", asDaily, true, 9, 18, At(2024, 6, 3, 9, 0), std::nullopt},
      {"mid-session", asDaily, true, 9, 18, At(2024, 6, 3, 13, 30), 180},
      {"session end", asDaily, true, 9, 18, At(2024, 6, 3, 18, 0), std::nullopt},
      {"after the session", asDaily, true, 9, 18, At(2024, 6, 3, 20, 0), std::nullopt},
      {"night session, 02:00", asDaily, true, 22, 6, At(2024, 6, 3, 2, 0), 180},
      {"night session, 23:00", asDaily, true, 22, 6, At(2024, 6, 3, 23, 0), 45},
      {"outside the night session", asDaily, true, 22, 6, At(2024, 6, 3, 12, 0), std::nullopt},
      {"session of no length", asDaily, true, 9, 9, At(2024, 6, 3, 12, 0), std::nullopt},
      {"leap day", asAnnual, false, 9, 18, At(2024, 2, 29, 12, 0), 339.5},
      {"equinox", asAnnual, false, 9, 18, At(2023, 3, 21, 0, 0), 0},
      {"3 June", asAnnual, false, 9, 18, At(2024, 6, 3, 23, 59), 72},
  };
  for (bool clockwise : {true, false}) {
    for (const Case& c : cases) {
      chart.FChronometerClockwise = clockwise;
      // The second direction is also turned by 30, so the arrow has to follow the ring's angle as
      // well as its direction.
      chart.FChronometerAngle = clockwise ? 0 : 30;
      chart.FChronometerRange = c.range;
      chart.FShowChronometerSession = c.session;
      chart.FChronometerSessionStartTime = TimeOfDay(c.startHour, 0);
      chart.FChronometerSessionEndTime = TimeOfDay(c.endHour, 0);
      clock = c.now;
      Render();
      const std::vector<double> found = ArrowReadings(R(), clockwise, chart.FChronometerAngle);
      if (!c.reading) {
        // The message is built only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(found.empty()) << c.name << " at " << found.front();
        continue;
      }
      // Stops the test here, because front() and back() below need at least one element.
      ASSERT_FALSE(found.empty()) << c.name;
      // The head is about 4 px wide where it is probed: a degree at most either side.
      const double mid = (found.front() + found.back()) / 2;
      // An arrow across reading 0 is found at both ends of the list, say at 0 and 359.5, where the
      // midpoint of about 180 would mean nothing.
      if (found.back() - found.front() > 180) {
        EXPECT_EQ(*c.reading, 0) << c.name;  // it straddles reading 0
      } else {
        EXPECT_NEAR(mid, *c.reading, 0.5) << c.name << " clockwise " << clockwise;
        // A wider spread would mean red somewhere else on the ring too, which the midpoint alone
        // could hide.
        EXPECT_LE(found.back() - found.front(), 2) << c.name;
      }
    }
  }
}

TEST_F(NowArrow, TouchesTheChronometerBandBeyondTheProtractor) {
  chart.FShowProtractor = true;
  chart.FShowSecondaryProtractor = true;
  // Keeps the protractor's circles from passing the Red test.
  chart.FProtractorCircleColor = ColorByName("Blue");
  chart.FChronometerRange = asDaily;
  clock = At(2024, 6, 3, 12, 0);
  Render();
  // The two protractor scales push the chronometer's base out from R(), where it lies without
  // them, by 62.5 px.
  const double B = R() + 30 + 32.5;
  EXPECT_TRUE(Red(PixelAt(B + 8, Screen(true, 0, 90))));
  EXPECT_TRUE(Red(PixelAt(B + 4, Screen(true, 0, 90))));
  EXPECT_FALSE(Red(PixelAt(B + 1, Screen(true, 0, 90))));  // the tip stops at the band
  // Five degrees aside there is no red, so the hits above come from the arrow and not from a red
  // ring.
  EXPECT_FALSE(Red(PixelAt(B + 8, Screen(true, 0, 95))));
}

}  // namespace
