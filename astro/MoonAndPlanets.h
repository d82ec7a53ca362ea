// Planet longitudes of the two snapshots, the moon phase of date cells, the moon panel's
// five phase instants and the next eclipses. Every input and result is a local date-time
// of the given city. The callers repaint and update the sidebar afterwards.
#pragma once

#include "chart/Types.h"

class TGannChart;
class TLocation;
struct TCosmogram;

// Signed illuminated fraction of the Moon, positive while the Moon is 0 to 180 degrees
// ahead of the Sun; 0 when the ephemeris gives nothing.
Extended GetMoonPhase(const TLocation& city, TDateTime local);
// The same rule on given longitudes and fraction.
Extended SignedMoonPhase(Extended sun, Extended moon, double fraction);

// Every cell's MoonPhase at its date, when the cells count dates and the cosmogram shows
// moon phases; nothing otherwise.
void CalculateCellsMoonPhases(TGannChart& chart, const TLocation& city);

// Whether the Sun and Moon longitudes sit on a 45-degree phase to the minute: the
// rounded |S - M| a multiple of 45 and |S - M| less than an arc-minute above a whole
// degree.
bool IsLunarPhaseInstant(Extended sun, Extended moon);

// The first minute at or after local (seconds dropped) that is a phase instant, local
// time. False when none came within the bound of minutes or the ephemeris failed.
inline constexpr int LunarPhaseSearchMinutes = 8000;
bool FindNextLunarPhase(const TLocation& city, TDateTime local, TDateTime& phase);

// The moon panel: two phase instants before the first at or after the start day, that
// one, and two after; the phase at the middle one; the new moon of the next solar and the
// full moon of the next total lunar eclipse (NaN when not found).
void CalculateMoonPhases(TGannChart& chart, const TLocation& city);

// The southern-hemisphere flag and both snapshots' longitudes, then the chart's
// derived cosmogram values.
void CalculatePlanets(TGannChart& chart, const TLocation& city);
// Longitudes of entries 1 to 13 (the Sun skipped when heliocentric, the Earth when
// geocentric) at the snapshot's moment; a body without data is flagged NoData.
void CalculateCosmogramPlanets(TCosmogram& cosmogram, const TLocation& city,
                               uint8_t cosmogramSystem);
// The snapshot's moment: its date (or today) at midnight plus its time of day (or now's).
TDateTime CosmogramMoment(const TCosmogram& cosmogram);
