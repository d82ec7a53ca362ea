/*
 * Checks day-count date arithmetic, calendar conversion, and the reading and writing of numbers
 * and dates. The whole part of a value counts days from 30 December 1899, and the size of its
 * fraction is the time of day, running forward even below zero, so -1.25 is 29 December 06:00.
 * Expected values are built with Date and Time, whose plain sum holds only from day 0 on; earlier
 * days subtract the time or go through ComposeDateTime. The date parsing tests share a fixture
 * with a stopped clock, because a text that can't be read yields the current minute.
 */
#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <limits>

#include "chart/ChartRecords.h"
#include "chart/DateUtils.h"
#include "tests/ScopedClock.h"
#include "chart/Format.h"
#include "tests/ScopedFormatSettings.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// A date that can't be encoded marks the calling test as failed but doesn't stop it, so later
// mismatches in that test may only be consequences.
TDateTime Date(int y, int m, int d) {
  TDateTime v = 0;
  EXPECT_TRUE(TryEncodeDate(y, m, d, v)) << y << "-" << m << "-" << d;
  return v;
}

TDateTime Time(int h, int n, int s = 0, int ms = 0) {
  TDateTime v = 0;
  EXPECT_TRUE(TryEncodeTime(h, n, s, ms, v));
  return v;
}

QString Text(TDateTime v) { return FormatDateTime("dd.mm.yyyy hh:nn:ss.zzz", v); }

// ---- Millisecond form and arithmetic ----

TEST(DateUtils, MillisecondFormFollowsTheNegativeConvention) {
  // Day numbers here start at 1 for 1 January 0001, which puts day 0 at 693594. The milliseconds
  // are never negative: -1.25 gives day 693593 and 21600000 ms, six hours after that day's
  // midnight.
  EXPECT_EQ(DateTimeToTimeStamp(0), (TTimeStamp{693594, 0}));
  EXPECT_EQ(DateTimeToTimeStamp(Date(1, 1, 1)), (TTimeStamp{1, 0}));
  EXPECT_EQ(DateTimeToTimeStamp(-1.25), (TTimeStamp{693593, 21600000}));
  EXPECT_EQ(DateTimeToTimeStamp(1.25), (TTimeStamp{693595, 21600000}));
  EXPECT_EQ(TimeStampToDateTime({693593, 21600000}), -1.25);
  EXPECT_EQ(TimeStampToDateTime({693594, 43200000}), 0.5);
  // -0.5 and 0.5 are the same moment: 30 December 1899, noon.
  EXPECT_TRUE(SameMoment(-0.5, 0.5));
}

TEST(DateUtils, AdditionsAcross1899) {
  // Plain subtraction would give -0.75, which reads as 30 December 18:00. The step has to be taken
  // on a linear scale and the sign convention applied again afterwards.
  EXPECT_EQ(AddDays(0.25, -1), -1.25);  // 30 Dec 1899 06:00 back to 29 Dec 06:00
  EXPECT_EQ(AddDays(-1.25, 1), 0.25);
  EXPECT_EQ(AddHours(-1.25, 24), 0.25);
  EXPECT_EQ(Text(AddHours(0.25, -7)), "29.12.1899 23:00:00.000");
  // 29 December 23:00 is -(1 + 23/24), about -1.958. The bound catches a result such as -0.04, the
  // plain difference.
  EXPECT_LT(AddHours(0.25, -7), -1.95);
  EXPECT_EQ(Text(AddMinutes(0, -1)), "29.12.1899 23:59:00.000");
  EXPECT_EQ(AddSeconds(-1.5, 43200), 0);
  EXPECT_EQ(Text(AddMilliseconds(-2, 1)), "28.12.1899 00:00:00.001");
  EXPECT_EQ(Text(AddMilliseconds(-2, -1)), "27.12.1899 23:59:59.999");
  EXPECT_EQ(AddDays(Date(2020, 2, 28), 1), Date(2020, 2, 29));
  // 1700 is divisible by 100 but not by 400, so it has no 29 February.
  EXPECT_EQ(AddDays(Date(1700, 2, 28), 1), Date(1700, 3, 1));
  // The day is negative, so subtracting 0.75 sets 18:00 on 15 June itself. 365 days lead to 15
  // June 1851 and the other 35 to 20 July, with the time kept.
  EXPECT_EQ(Text(AddDays(Date(1850, 6, 15) - 0.75, 400)), "20.07.1851 18:00:00.000");
}

TEST(DateUtils, RepeatedSteppingDoesNotDrift) {
  for (const TDateTime start : {Date(2024, 3, 10), Date(1850, 1, 1), -1.0, 0.0}) {
    TDateTime v = start;
    // 1/1440 has no exact binary form, so adding it as a fraction would pile up error over a day.
    // The exact comparison below passes only if each step lands on a whole millisecond again.
    for (int i = 0; i < 1440; ++i) v = AddMinutes(v, 1);
    EXPECT_EQ(v, AddDays(start, 1)) << Text(start).toStdString();
    EXPECT_TRUE(SameTimeOfDay(v, start));
    for (int i = 0; i < 86400; ++i) v = AddSeconds(v, -1);
    EXPECT_EQ(v, start) << Text(start).toStdString();
  }
  TDateTime v = Date(2000, 1, 1);
  // A hundred years of 365 days plus 25 leap days, 2000 included and 2100 not yet reached.
  for (int i = 0; i < 36525; ++i) v = AddDays(v, 1);
  EXPECT_EQ(v, Date(2100, 1, 1));
}

TEST(DateUtils, RoundingToTheMillisecond) {
  // 0.4 ms before midnight rounds up to a full 86400000 ms, which must carry into the next day.
  // With 86399999.4 it rounds down and the day stays 31 December.
  const TDateTime lastInstant = Date(2019, 12, 31) + 86399999.6 / 86400000;  // 23:59:59.9996
  EXPECT_TRUE(SameDay(lastInstant, Date(2020, 1, 1)));
  EXPECT_TRUE(SameMoment(lastInstant, Date(2020, 1, 1)));
  EXPECT_FALSE(SameDay(Date(2019, 12, 31) + 86399999.4 / 86400000, Date(2020, 1, 1)));
  // Before 1899 the fraction still counts forward: 29 Dec 23:59:59.99999 rounds to the
  // 30th, not back to the 28th.
  EXPECT_TRUE(SameMoment(-1.9999999999, 0));
  // Adding zero still rounds: the time is less than 0.01 ms short of midnight, so the value moves
  // on to the next day, 0 here and -1 in the line below.
  EXPECT_EQ(AddMilliseconds(-1.9999999999, 0), 0);
  EXPECT_EQ(AddMilliseconds(-2.9999999999, 0), -1);
  EXPECT_TRUE(SameTimeOfDay(1.5, -3.5));
  EXPECT_FALSE(SameDay(1.5, -1.5));
  // Both lie on 29 December, at 02:24 and 21:36. Rounding the values to whole days would separate
  // them.
  EXPECT_TRUE(SameDay(-1.1, -1.9));
}

TEST(DateUtils, HugeValuesAndCountsSaturate) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Infinities and NaN pass through unchanged, unlike huge finite values, which are clamped. NaN
  // equals nothing, not even itself.
  EXPECT_EQ(AddDays(inf, 1), inf);
  EXPECT_EQ(AddDays(-inf, 1), -inf);
  EXPECT_TRUE(std::isnan(AddDays(nan, 1)));
  EXPECT_FALSE(SameDay(nan, nan));
  EXPECT_FALSE(SameMoment(nan, 0));

  const double farFuture = AddDays(0, INT64_MAX);
  EXPECT_TRUE(std::isfinite(farFuture));
  EXPECT_GT(farFuture, 9.9e10);
  EXPECT_EQ(AddDays(farFuture, 1), farFuture);
  // INT64_MAX milliseconds are about 1.07e11 days, still past the limit, so this meets the same
  // ceiling as the count in days.
  EXPECT_EQ(AddMilliseconds(0, INT64_MAX), farFuture);
  const double farPast = AddHours(0, INT64_MIN);
  EXPECT_LT(farPast, -9.9e10);
  EXPECT_EQ(AddMinutes(farPast, -5), farPast);
  EXPECT_EQ(AddDays(1e300, 0), double(MaxDayOffset));
  // The start value is clamped before the count is applied; otherwise subtracting one day from
  // 1e300 would change nothing and the result would stay at the limit.
  EXPECT_EQ(AddDays(1e300, -1), double(MaxDayOffset - 1));
  EXPECT_EQ(AddSeconds(Date(2020, 1, 1), INT64_MIN / 2), farPast);
}

TEST(DateUtils, CalendarHelpers) {
  // Days of the week run from 1 for Sunday to 7 for Saturday.
  EXPECT_EQ(DayOfWeek(0), 7);  // 30 December 1899 was a Saturday
  EXPECT_EQ(DayOfWeek(Date(2024, 3, 10)), 1);
  EXPECT_EQ(DayOfWeek(-1.5), 6);
  EXPECT_EQ(DayOfWeek(Date(1, 1, 1)), 2);

  int y, m, d, h, n, s, ms;
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, n, s, ms);
  EXPECT_EQ((std::array{y, m, d, h, n, s, ms}), (std::array{1899, 12, 29, 6, 0, 0, 0}));

  TDateTime v;
  EXPECT_FALSE(TryEncodeDate(2021, 2, 29, v));
  // Years 0 and 10000 lie just outside the accepted range of 1 to 9999.
  EXPECT_FALSE(TryEncodeDate(0, 1, 1, v));
  EXPECT_FALSE(TryEncodeDate(10000, 1, 1, v));
  EXPECT_TRUE(TryEncodeDate(1904, 2, 29, v));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0, v));
  EXPECT_FALSE(TryEncodeTime(10, 60, 0, 0, v));
  // The time is joined by the sign of the day: -1 and 0.25 give -1.25, where a plain sum would
  // give -0.75.
  EXPECT_EQ(ComposeDateTime(Date(1899, 12, 29), Time(6, 0)), -1.25);

  // The civil conversion is its own inverse across the whole calendar.
  for (int64_t day = -800000; day <= 4000000; day += 997) {
    int64_t year;
    int month, dom;
    DayNumberToCivil(day, year, month, dom);
    ASSERT_EQ(CivilToDayNumber(year, month, dom), day);
  }
}

TEST(DateUtils, IncMonthKeepsTheDayOrTakesTheLast) {
  EXPECT_EQ(IncMonth(Date(2020, 1, 31), 1), Date(2020, 2, 29));
  EXPECT_EQ(IncMonth(Date(2021, 1, 31), 1), Date(2021, 2, 28));
  EXPECT_EQ(IncMonth(Date(2020, 3, 31), -1), Date(2020, 2, 29));
  EXPECT_EQ(IncMonth(Date(2020, 11, 15), 3), Date(2021, 2, 15));
  // Twelve months back is January 2019, and one more crosses the year boundary to December 2018.
  EXPECT_EQ(IncMonth(Date(2020, 1, 15), -13), Date(2018, 12, 15));
  EXPECT_EQ(IncMonth(Date(2020, 2, 29), 12), Date(2021, 2, 28));
  // The result falls before day 0, so 06:30 has to change from an added fraction to a subtracted
  // one to remain the same time.
  EXPECT_EQ(Text(IncMonth(Date(1900, 1, 5) + Time(6, 30), -1)), "05.12.1899 06:30:00.000");
  EXPECT_TRUE(std::isfinite(IncMonth(0, INT64_MAX)));
  EXPECT_TRUE(std::isfinite(IncMonth(0, INT64_MIN)));
}

TEST(DateUtils, NowToMinuteClearsSecondsAndMilliseconds) {
  const TDateTime now = NowToMinute();
  EXPECT_EQ(DateTimeToTimeStamp(now).Time % 60000, 0);
  const QDateTime clock = QDateTime::currentDateTime();
  const TDateTime clockValue = Date(clock.date().year(), clock.date().month(), clock.date().day()) +
                               Time(clock.time().hour(), clock.time().minute());
  // The two clock readings may fall on either side of a minute change, so a difference of one
  // minute is allowed.
  EXPECT_LE(std::fabs(clockValue - now), 1.5 / 1440);
}

// ---- Numbers ----

TEST(TryParseFloat, AcceptsEitherDecimalSeparator) {
  const struct {
    const char* text;
    Extended value;
  } good[] = {
      {"1,5", 1.5L}, {"1.5", 1.5L}, {" -2e3 ", -2000}, {"-2E3", -2000},
      {"+7", 7}, {".5", 0.5L}, {"5.", 5}, {",25", 0.25L}, {"1E+2", 100},
      {"1e-2", 0.01L}, {"0", 0}, {"\t12\t", 12}, {"007", 7}, {"1e-5000", 0},
  };
  for (const auto& c : good) {
    // Starting from -1 shows that the parser really writes its result, zero included. An exponent
    // too small to represent, as in "1e-5000", reads as 0, while one too large is rejected.
    Extended v = -1;
    EXPECT_TRUE(TryParseFloat(QString::fromLatin1(c.text), v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(TryParseFloat, RejectsWhatIsNotAPlainNumber) {
  const char* bad[] = {"1.234,5", "1,234.5", "1.2.3", "", " ", "-", ".", "e5", "1e",
                       "1e+", "nan", "NaN", "inf", "-Infinity", "0x1p3", "0x10", "1 2",
                       "--1", "+-1", "1e5000", "-1e5000", "12a", "1_000", "1'000", "½"};
  for (const char* text : bad) {
    Extended v = -1;
    EXPECT_FALSE(TryParseFloat(QString::fromUtf8(text), v)) << text;
    // A failed parse must overwrite the old value with 0, not leave it in place.
    EXPECT_EQ(v, 0) << text;
  }
  Extended v = -1;
  EXPECT_FALSE(TryParseFloat(QString::fromUtf8("\u0663"), v));  // Arabic-Indic three
  // The escape takes exactly four hex digits, so this is 1, a no-break space and 000: a grouped
  // thousand, which is refused.
  EXPECT_FALSE(TryParseFloat(QString::fromUtf8("1\u00A0000"), v));
  EXPECT_EQ(ParseFloat("garbage"), 0);
}

TEST(TryParseFloat, ReadsStraightIntoExtended) {
  // A detour through double would lose the last bits of the 64-bit mantissa.
  EXPECT_EQ(ParseFloat("0.1"), 0.1L);
  EXPECT_NE(ParseFloat("0.1"), Extended(0.1));
  // The nearest 64-bit mantissa value is one step above 1, about 1.08e-19 away. A double would
  // round it to exactly 1.
  EXPECT_EQ(ParseFloat("1.0000000000000000001"), 1.0000000000000000001L);
  EXPECT_EQ(ParseFloat("1e4000"), 1e4000L);
}

TEST(TryParseFloat, FollowsTheProcessDecimalSeparator) {
  const TScopedFormatSettings restore;
  // The setting must not narrow what is read: both separators still work, and the dot is still not
  // taken for digit grouping.
  FormatSettings.DecimalSeparator = u',';
  EXPECT_EQ(ParseFloat("1.5"), 1.5L);
  EXPECT_EQ(ParseFloat("1,5"), 1.5L);
  Extended v;
  EXPECT_FALSE(TryParseFloat("1.234,5", v));
}

// ---- Texts ----

TEST(DateUtils, TextHelpers) {
  // The semicolon and the space are not treated as separators and stay as they are.
  EXPECT_EQ(UnifySeparators("a.b,c:d\\e/f-g|h;i j", u'.'), "a.b.c.d.e.f.g.h;i j");
  EXPECT_EQ(UnifySeparators("01/02-2020", u'.'), "01.02.2020");
  QString s = "1 234 567";
  RemoveChar(s, u' ');
  EXPECT_EQ(s, "1234567");
  s = "x";
  RemoveChar(s, u'x');
  EXPECT_EQ(s, "");

  TCosmogram c;
  c.TickerFormat = "0.00";
  EXPECT_EQ(FormatQuote(c, 1.5L), "1.50");
  EXPECT_EQ(FormatQuote(c, -1.5L), "-1.50");
  EXPECT_EQ(FormatQuote(c, 0), "0");
  EXPECT_EQ(FormatQuote(c, 2), "2.00");
  // 0.004 rounds to zero in this format and is then written like a true zero, as "0" without
  // decimals.
  EXPECT_EQ(FormatQuote(c, 0.004L), "0");
  c.TickerFormat = "0.0000";
  EXPECT_EQ(FormatQuote(c, 1.23455L), "1.2346");
  c.TickerFormat = "0";
  // 1234.5 is exact in binary, so this shows a half rounding up; half to even would give 1234.
  EXPECT_EQ(FormatQuote(c, 1234.5L), "1235");
}

// ---- Dates and times from text ----

class ParseDateTimeTest : public ::testing::Test {
 protected:
  // NowToMinute read around the call, for results that fall back to it.
  bool IsNowToMinute(TDateTime v) const { return v == before || v == after; }
  // Stopped a second before midnight, so that the fallback is cut to the minute.
  TScopedClock clock{Date(2024, 7, 19) + Time(23, 59) + 59.0 / 86400};
  // The minute is read on both sides of the call, so a fallback value must match one of the two
  // readings.
  void Parse(const char* text, bool& ok, TDateTime& v) {
    before = NowToMinute();
    ok = TryParseDateTime(QString::fromUtf8(text), v);
    after = NowToMinute();
  }
  TDateTime before = 0, after = 0;
};

TEST_F(ParseDateTimeTest, TextsThatRead) {
  const struct {
    // Two groups joined by a dot read as a time, three as a date: "10.30" is half past ten. A
    // four-digit year is taken literally, so "0030" is the year 30.
    const char* text;
    TDateTime value;
  } cases[] = {
      {"01.02.2020", Date(2020, 2, 1)},
      {"01/02/2020", Date(2020, 2, 1)},
      {"01-02-2020", Date(2020, 2, 1)},
      {"  01.02.2020  ", Date(2020, 2, 1)},
      {"29.02.1904", Date(1904, 2, 29)},
      {"01.02.1850", Date(1850, 2, 1)},
      {"10.30", Time(10, 30)},
      {"10:30", Time(10, 30)},
      {"09:00:00", Time(9, 0)},
      {"18:00:00", Time(18, 0)},
      {"9", Time(9, 0)},
      {"23:59:59.999", Time(23, 59, 59, 999)},
      {"10:30pm", Time(22, 30)},
      {"12:15am", Time(0, 15)},
      {"01.02.2020 10:30", Date(2020, 2, 1) + Time(10, 30)},
      {"01.02.2020   10:30:15", Date(2020, 2, 1) + Time(10, 30, 15)},
      {"05.03.2024 00:00", Date(2024, 3, 5)},
      {"01.02.1850 06:00", Date(1850, 2, 1) - 0.25},
      {"1.2.2020 6.00", Date(2020, 2, 1) + 0.25},
      // Dates edited by hand need not be padded.
      {"5.3.2024", Date(2024, 3, 5)},
      {"05.3.2024", Date(2024, 3, 5)},
      {"5/03/2024", Date(2024, 3, 5)},
      {"1.1.1904", Date(1904, 1, 1)},
      {"1.2.0030", Date(30, 2, 1)},
  };
  for (const auto& c : cases) {
    bool ok;
    TDateTime v;
    Parse(c.text, ok, v);
    EXPECT_TRUE(ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text << " " << Text(v).toStdString();
    // The form that returns only the value must agree with the one that also reports success.
    EXPECT_EQ(ParseDateTime(QString::fromUtf8(c.text)), c.value) << c.text;
  }
}

TEST_F(ParseDateTimeTest, FailedDatesLeaveNowToMinute) {
  // Neither a date nor a time: never the time of day on day 0, which reads as 30.12.1899.
  for (const char* text : {"", "   ", "01.02.2020 10:00 x", "31.02.2020", "00.01.2020",
                           "01.13.2020", "ab.cd.efgh", "01.02.2020 25:00",
                           "01.02.2020 10:00:00:00:00", "10:00 01.02.2020", "5.13.2024",
                           "31.2.2024", "5.3.202", "123.4.2024", "01.02.20201", "25:00",
                           "10:60", "x", "10:30:15:5000", "13:00 pm"}) {
    bool ok;
    TDateTime v;
    Parse(text, ok, v);
    EXPECT_FALSE(ok) << text;
    // A bad part spoils the whole text: "01.02.2020 25:00" does not keep its valid date. The clock
    // stands at 23:59:59, so the fallback has to be 23:59 exactly.
    EXPECT_TRUE(IsNowToMinute(v)) << text << " " << Text(v).toStdString();
  }
}

TEST_F(ParseDateTimeTest, ShortYearsAndMissingYears) {
  // Must match the year at which the fixture stops the clock, since a text without a year takes
  // the current one.
  const int year = 2024;
  EXPECT_EQ(ParseDateTime("01.02 10:00"), Date(year, 2, 1) + Time(10, 0));
  const int shortYear = year % 100;
  EXPECT_EQ(ParseDateTime(Format("01.02.%.2d 10:00", {shortYear})), Date(year, 2, 1) + Time(10, 0));
  // Two-digit years fall within the fifty years before the current one or after it.
  const int past = (year - 49) % 100;
  // 2024 - 49 is 1975, so "75" must read as 1975 and not 2075.
  EXPECT_EQ(ParseDateTime(Format("01.02.%.2d 10:00", {past})), Date(year - 49, 2, 1) + Time(10, 0));
}

TEST_F(ParseDateTimeTest, RoundTripsTheProgramsOwnTexts) {
  for (const TDateTime v : {ComposeDateTime(Date(2024, 3, 5), Time(17, 45)),
                            ComposeDateTime(Date(1700, 12, 31), Time(0, 1)),
                            ComposeDateTime(Date(1899, 12, 29), Time(23, 59)),
                            ComposeDateTime(Date(9999, 12, 31), Time(23, 59))}) {
    EXPECT_EQ(ParseDateTime(FormatDateTime("dd.mm.yyyy hh:nn", v)), v) << Text(v).toStdString();
    // Truncating toward zero drops the time on both sides of day 0: 29 December 23:59 is about
    // -1.9993 and gives -1, where floor would give -2.
    EXPECT_EQ(ParseDateTime(FormatDateTime("dd.mm.yyyy", v)), std::trunc(v));
    // A time without a date reads as a fraction of day 0, so only the time of day can be compared.
    EXPECT_TRUE(SameTimeOfDay(ParseDateTime(FormatDateTime("hh:nn", v)), v));
  }
}

}  // namespace
