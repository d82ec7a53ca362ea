// What the chart derives from its two planet snapshots, as plain functions over the
// records: the Quote, Summary and Average entries, the stacking lanes, the overlap and
// projection-clash flags, the movements of the Transit bodies and their colour groups,
// moon-phase bins and zodiac signs. No widget is needed; TGannChart calls these.
#pragma once

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>

#include "chart/ChartRecords.h"
#include "chart/Types.h"

// ---- Bodies and degrees -------------------------------------------------------------

// The body every loop over a snapshot skips: Earth for the geocentric system (0), the
// Sun for the heliocentric one (any other value).
int LeftOutBody(uint8_t cosmogramSystem);
// A cycle's ruler under the system: the body the system leaves out gives way to the other
// of the Sun and the Earth; every other ruler stays.
uint8_t RulerInSystem(uint8_t ruler, uint8_t cosmogramSystem);

// Per body, the largest number of whole days between the two snapshots for which a
// movement of 300 to 360 degrees reads as a backward movement; -1: no limit.
inline constexpr std::array<int, PlanetCount> RetrogradeDayLimits = {
    -1, -1, -1, -1, 35, 90, 274, 672, 1733, 1075, 3079, 6019, 9046, 20462, -1, -1};

// The longitude rounded to a whole number, halves to even; a NaN or infinite
// longitude counts as 0.
long double RoundedDegree(Extended longitude);
// The rounded longitude brought into [0, 360] by the loose NormalizeAngle: 0 and 360
// are different whole degrees.
long double WholeDegree(Extended longitude);
// Equal whole degrees, or rounded longitudes exactly 360 apart (so 0 and 360 share).
bool ShareWholeDegree(Extended a, Extended b);

// The zodiac sign 0 (Aries) to 11 (Pisces) of a longitude: Trunc(L / 30) of L brought
// into [0, 360), so 360 is Aries again and never a thirteenth sign.
int ZodiacSignIndex(Extended longitude);

// ---- Moon phases ------------------------------------------------------------------------

// The eight phases in the order of the lunar cycle: image stems and caption keys.
inline constexpr int MoonPhaseCount = 8;
inline constexpr std::array<const char*, MoonPhaseCount> MoonPhaseNames = {
    "NewMoon",  "WaxingCrescent", "FirstQuarter", "WaxingGibbous",
    "FullMoon", "WaningGibbous",  "LastQuarter",  "WaningCrescent"};

// The phase bin 0 (new moon) to 7 (waning crescent) of a signed illuminated fraction
// (positive while waxing), binned at |phase| 0.0625, 0.375, 0.625 and 0.9375:
//   |x| > 0.9375 full (4); 0.625 < x <= 0.9375 (3); 0.375 < x <= 0.625 (2);
//   0.0625 < x <= 0.375 (1); -0.0625 < x <= 0.0625 new (0); -0.375 < x <= -0.0625 (7);
//   -0.625 < x <= -0.375 (6); -0.9375 <= x <= -0.625 (5).
// -0.9375 itself is waning gibbous, the mirror of +0.9375. With southern the waxing and
// waning bins swap: (8 - bin) mod 8. A NaN phase is a new moon.
int MoonPhaseBin(double phase, bool southern);
// MoonPhaseNames of the bin, as text.
QString MoonPhaseStem(int bin);

// ---- Quote, Summary and Average entries ---------------------------------------------------

// The number a formatted quote gives under a price mode: 0, the digits before the
// first decimal separator (the whole text when there is none); 1, the digits after it
// (0 when there is none); any other mode, the whole text read by ParseFloat. Grouping
// separators are dropped first. A part that is not an optional sign and digits reads
// as 0; nothing here raises.
Extended QuotePart(const QString& text, uint8_t priceMode, QChar decimalSeparator,
                   QChar groupSeparator);
// The snapshot's price before scaling: PriceValue without a ticker, else the quote
// chosen by Market formatted with FormatQuote and read by PriceMode. A Market outside
// Quotes counts as no data (-1).
Extended QuoteValue(const TCosmogram& cosmogram);
// ReduceAngle(value * multiplier / divisor) when both are non-zero, else value as is.
Extended ScaledQuote(Extended value, Extended multiplier, Extended divisor);
// ReduceAngle of the sum of the included bodies' longitudes; 0 when none is included.
Extended SummaryLongitude(const TCosmogram& cosmogram, int leftOut);
// ReduceAngle of the mean of the included bodies' longitudes; 0 when none is included.
Extended AverageLongitude(const TCosmogram& cosmogram, int leftOut);

// ---- Stacking into lanes -----------------------------------------------------------------

// The lane gap in degrees: 3 when the chart's Size is 10 or more, else 5.
int StackingGap(uint8_t size);
// The ring order of the shown entries: by whole degree, 360 sorting as 0, then by Index.
bool ComparePlanetPosition(const TPlanet& a, const TPlanet& b);
// Quote, Summary and Average longitudes, Quote visibility, Index, Level, LevelCount and
// the Overlapped flags among the record's own shown entries.
void LayoutCosmogramPlanets(TCosmogram& cosmogram, int leftOut, uint8_t size);
// Every shown Radix entry that shares its whole degree with a shown Transit entry is
// Overlapped; the Transit entries stay as they are.
void MarkRadixOverlaps(TCosmogram& radix, const TCosmogram& transit, int leftOut);

// ---- Movements -------------------------------------------------------------------------------

// The snapshot moment as seconds on a linear time scale: the date (today's when Today,
// else Date) cut to whole days plus the time of day in whole seconds (now's when Now,
// else Time's). now is NowToMinute() for the chart.
long double SnapshotMoment(const TCosmogram& cosmogram, TDateTime now);
// The absolute difference of two moments cut to whole days.
long double WholeDaysBetween(long double moment1, long double moment2);
// Whole degrees the body moved from the earlier snapshot to the later one in the
// direction of increasing longitude, the rounded longitudes first (of the snapshot at
// firstMoment) and second compared; for Mercury to Eris a movement of 300 to 360 within
// the body's RetrogradeDayLimits is read backwards (360 - movement).
long double PlanetMovement(int body, Extended first, Extended second, long double firstMoment,
                           long double secondMoment);
// The seven colour-group names, in the order the groups take them.
inline constexpr std::array<const char*, 7> MovementColorNames = {
    "Coral", "Carrot", "Sunny", "Lime", "Cyan", "Cornflower", "Lavender"};
// Movement and MovementColor of Transit entries 1 to 15 (the left-out body excepted):
// each group of two or more entries with the same non-zero movement gets one colour,
// the groups in ascending order of movement taking colors in turn; the others get
// NoMovementGroup. The Radix record is only read.
void RecalculateMovements(const TCosmogram& radix, TCosmogram& transit, int leftOut, TDateTime now,
                          const std::array<TColor, 7>& colors);
// The colouring step alone, on movements already stored in the Transit entries.
void ColorMovements(TCosmogram& transit, int leftOut, const std::array<TColor, 7>& colors);

// ---- Projection clashes ------------------------------------------------------------------------

// ProjectionClash of bodies 1 to 13: among projected bodies at one whole degree only
// the lowest index stays clear.
void MarkProjectionClashes(TCosmogram& cosmogram, int leftOut);
// Every projected body of inactive at the whole degree of a projected body of active
// (the same body included) clashes; active is only read.
void MarkCrossProjectionClashes(const TCosmogram& active, TCosmogram& inactive, int leftOut);
