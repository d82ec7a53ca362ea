// What the sidebar's row buttons compute without a window: the steppers' rows and their date
// and time arithmetic, the day a holiday row names, the rulers' list and the planet options'
// button states.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "chart/Types.h"

class TGannChart;

// The keys of the rows with a pair of stepper buttons, DecreaseKey(row) and IncreaseKey(row).
std::span<const char* const> StepperRows();

// value moved by increment (signed) periods: days and weeks millisecond-exact, months
// and years by the calendar (a day past the end of the target month becomes its last).
TDateTime StepDate(TDateTime value, int64_t increment, TDatePeriod period);
// value moved by increment (signed) minutes or hours.
TDateTime StepTime(TDateTime value, int64_t increment, TTimePeriod period);

// The date part and the time of day of a date-time, with the negative convention.
TDateTime DatePart(TDateTime value);
TDateTime TimeOfDayPart(TDateTime value);

// The day a holiday row "dd.mm" shows and its deletion names: the caption in the leap
// year 1904, read as a date; a caption that is no such date gives the current date.
TDateTime HolidayRowDate(const QString& dayMonth);

// The planets a geocentric (system 0: no Earth) or heliocentric (1: no Sun) chart works
// with, Sun to Eris, as PlanetNames indices.
std::vector<int> SystemPlanets(uint8_t system);
// The rulers' list: "None", then the system's planets by name.
QStringList RulerEntryNames(uint8_t system);

// The planet button states of the options drop-down for target: "Summary" and
// "Average" from the active snapshot, an aspect name from the chart's aspect planets.
// Empty for any other target.
std::vector<std::pair<int, bool>> PlanetOptionStates(TGannChart& chart, const QString& target);
