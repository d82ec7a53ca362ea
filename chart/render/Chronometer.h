// The chronometer's scales: angles of the daily and annual chronometer against times
// of day and calendar days. Plain functions; the session times are passed in.
#pragma once

#include <QString>
#include <array>

#include "chart/Types.h"

// Entry i is the calendar day "dd.mm" at degree i of the annual chronometer: the 366 days
// of a leap year from 21.03 to 20.03 less the six that sit on half degrees (13.04, 29.05,
// 21.07, 21.08, 21.09, 29.02).
extern const std::array<QString, 360> AnnualDates;

// Whole minutes a trading session lasts, measured forward from its start, so a session
// that runs over midnight (22:00 to 06:00) lasts 480. Only the times of day count; a start
// equal to the end gives 0.
int SessionMinutes(TTime sessionStart, TTime sessionEnd);

// The calendar day at an angle of the annual chronometer, 00:00 of that day in year. The
// six half-degree days come back in 1904. An angle that rounds to 360 is 21 March.
TDateTime AngleToAnnualDate(double angle, int year);
// As above in the current year of the local clock.
TDateTime AngleToAnnualDate(double angle);
// The angle of a date's day and month: whole degrees, or the half degree of one of the
// six days above.
double AnnualDateToAngle(TDateTime date);

// The time of day at an angle of the daily chronometer, on 1 January 1904 (later for a
// session that runs over midnight): the whole day from 06:00 (4 minutes a degree), or
// with session the session from its start, 360 degrees spanning SessionMinutes.
TDateTime AngleToDailyTime(double angle, bool session, TTime sessionStart, TTime sessionEnd);
// The inverse for the now-arrow. Without session whole degrees, 05:57 to 06:03 all 0.
// With session the whole minutes from the session start forward (over midnight) scaled
// to the session; 0 for a session of no whole minute.
double DailyTimeToAngle(bool session, TDateTime time, TTime sessionStart, TTime sessionEnd);

// Whether a time of day lies strictly inside the session, measured forward from its start:
// not at its first minute, not at its end.
bool InsideSession(TDateTime time, TTime sessionStart, TTime sessionEnd);
