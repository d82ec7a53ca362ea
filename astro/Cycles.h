// Planetary cycles: the dates at which a ruling planet has moved by multiples of 90, 72 or
// 60 degrees from a start day, forward or (Reverse) backward. Local date-times of the
// given city.
#pragma once

#include <array>
#include <cstdint>

#include "chart/Types.h"

class TGannChart;
class TLocation;
struct TCycle;

inline constexpr uint8_t NoRuler = 255;

// Mean period in days of planet index 1 to 13 (the Moon's is 365 when heliocentric);
// 0 outside.
int PlanetMeanPeriod(int ruler, bool heliocentric);
// The window in days within which a backward-looking movement counts as retrograde.
int RetrogradeWindow(int ruler, bool heliocentric);

// Units of the refinement steps.
enum TCycleStep : uint8_t { csMinute, csHour, csDay, csMonth };
TCycleStep CycleStepOf(int ruler);
TDateTime StepDate(TDateTime value, TCycleStep unit, int64_t count);

// The movement in whole degrees from the start longitude to longitude, counted along
// the cycle's direction, 0 to 360; within window days of the start a movement of 300 to
// 360 counts as 60 to 0 for rulers 4 to 13.
int CycleMovement(Extended start, Extended longitude, bool reverse, int ruler,
                  int64_t daysFromStart, int window);

// A movement that completes target: a multiple of it other than 0 and 360.
bool MovementReachesTarget(int movement, int target);

// A ruler outside 1 to 13 counts as no ruler.
uint8_t EffectiveRuler(uint8_t ruler);

// The cycle's start day (today or its date) at midnight.
TDateTime CycleStart(const TCycle& cycle);

// Entries 0 to count of dates: the start day, then the date of each k x angle movement.
// False (cycle.NoData set) when the ruler has no data or a date could not be found;
// the dates are then not to be shown.
bool CalculateCycle(TGannChart& chart, const TLocation& city, TCycle& cycle, int angle,
                    int count, TDateTime* dates);

// The three badges; a badge without a ruler keeps its dates. Each repaints the chart.
void CalculateTetragram(TGannChart& chart, const TLocation& city);
void CalculatePentagram(TGannChart& chart, const TLocation& city);
void CalculateHexagram(TGannChart& chart, const TLocation& city);
