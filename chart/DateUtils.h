// Date, time and number helpers. Calendar arithmetic goes through an exact count of
// milliseconds, so repeated stepping does not drift and dates before 1899 behave.
#pragma once

#include <QString>
#include <cstdint>

#include "chart/Types.h"

struct TCosmogram;

// The millisecond form of a date-time: Date counts days from 1 January of year 1 (that
// day is 1, 30 December 1899 is 693594), Time the milliseconds since midnight.
struct TTimeStamp {
  int64_t Date = 0;
  int32_t Time = 0;
  friend bool operator==(const TTimeStamp&, const TTimeStamp&) = default;
};

inline constexpr int64_t MSecsPerDay = 86400000;
inline constexpr int64_t DateDelta = 693594;
// Day numbers are held within this distance of 30 December 1899 (about 274 million
// years) so that every millisecond total fits in 64 bits; values beyond saturate.
inline constexpr int64_t MaxDayOffset = 100000000000LL;

// Rounded to the nearest millisecond, ties to even. A time of day that rounds up to
// midnight moves to the following day, also before 1899. Infinities saturate, NaN
// gives 30 December 1899.
TTimeStamp DateTimeToTimeStamp(TDateTime value);
TDateTime TimeStampToDateTime(TTimeStamp ts);
int64_t TimeStampToMSecs(TTimeStamp ts);
TTimeStamp MSecsToTimeStamp(int64_t msecs);

// Proleptic Gregorian calendar on day numbers of any size.
int64_t CivilToDayNumber(int64_t year, int month, int day);
void DayNumberToCivil(int64_t dayNumber, int64_t& year, int& month, int& day);

bool IsLeapYear(int64_t year);
int DaysInAMonth(int64_t year, int month);
// Years 1 to 9999 only, like the platform's.
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& value);
// Date plus time of day with the negative convention.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
// 1 is Sunday, 7 Saturday.
int DayOfWeek(TDateTime value);
// Calendar months: the same day of the month, or the last day of a shorter month; the
// time of day is kept.
TDateTime IncMonth(TDateTime value, int64_t months);

TDateTime AddMilliseconds(TDateTime value, int64_t n);
TDateTime AddSeconds(TDateTime value, int64_t n);
TDateTime AddMinutes(TDateTime value, int64_t n);
TDateTime AddHours(TDateTime value, int64_t n);
TDateTime AddDays(TDateTime value, int64_t n);

bool SameDay(TDateTime a, TDateTime b);
bool SameTimeOfDay(TDateTime a, TDateTime b);
bool SameMoment(TDateTime a, TDateTime b);

// The current local date and time (the program's clock, chart/Clock.h) with seconds and
// milliseconds cleared.
TDateTime NowToMinute();
// The year of the current local date.
int CurrentYear();

// "." or "," as decimal separator; "nan" and "inf" are not numbers. v is 0 on failure.
bool TryParseFloat(const QString& s, Extended& v);
Extended ParseFloat(const QString& s);

QString UnifySeparators(const QString& s, QChar separator);
// A date ("05.03.2024", also "5.3.2024"), a time alone (on day 0) or a date and a time,
// separated by any of ". , : \ / - |". v is NowToMinute for a text that does not read.
bool TryParseDateTime(const QString& s, TDateTime& v);
TDateTime ParseDateTime(const QString& s);

// x formatted with the cosmogram's TickerFormat followed by ";;0".
QString FormatQuote(const TCosmogram& cosmogram, Extended x);

void RemoveChar(QString& s, QChar c);
