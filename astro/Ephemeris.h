// The ephemeris calls every astronomical value goes through: Julian days of UT date-times,
// longitudes by the program's rule, the Moon's illuminated fraction and the eclipse searches.
// A call the library cannot answer gives no value (false), never a made-up position.
// Every call that may make the library read its files runs under the C locale
// (TCLocaleScope), so its text files parse alike whatever the caller's locale.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <vector>

#include "chart/Types.h"

// Planet index (PlanetNames order, 1 to 13) to ephemeris body number; entry 0 is unused.
// Eris is resolved at run time, see ErisBody.
extern const std::array<int32_t, 14> PlanetBodyNumbers;

inline constexpr int32_t ErisAsteroidBody = 146199;  // asteroid offset 10000 + 136199
// The fictitious body of the 28th element set of the program folder's seorbel.txt.
int32_t ErisFictitiousBody();

// Position flags: the ephemeris files, plus heliocentric for system 1.
int32_t PositionFlags(uint8_t cosmogramSystem);

// Where Debian's swe-basic-data puts the ephemeris files.
QString SystemEphemerisFolder();
// Hands "<program folder>:<system folder>" to the library and forgets which Eris body
// serves. programFolder may be empty: then only the system folder is used.
void SetEphemerisPath(const QString& programFolder,
                      const QString& systemFolder = SystemEphemerisFolder());

// What the ephemeris lacks at jd for the planet table's bodies: the files the library
// could not open (it names the first one missing for each body), the path it searched,
// and the planets (indices 1 to 13) it cannot place at all. Without their files the
// planets and the Moon are still placed, less precisely; Ceres, and Eris without its
// element set, are not.
struct TEphemerisGaps {
  QStringList MissingFiles;
  QString SearchedPath;
  std::vector<int> UnplacedPlanets;
};
TEphemerisGaps FindEphemerisGaps(double jd);

// Closes the library's files (at shut-down).
void CloseEphemeris();

// The body that serves for a planet index: its asteroid file when one is on the path
// (tried once per path), the fictitious body otherwise.
int32_t ErisBody();
int32_t BodyOfPlanet(int planetIndex);

// Julian day (UT) of a UT date-time: Gregorian calendar, seconds dropped.
double JulianDay(TDateTime universal);
// The UT date-time of a Julian day, to the millisecond (JD 2415018.5 is 0).
TDateTime JulianDayToDateTime(double jd);

// xx[0] + 1/120 degree, normalised into 0 to 360 inclusive. False when the library
// returned an error for the body (no data); the Moshier fallback counts as data.
bool BodyLongitude(double jd, int32_t body, int32_t flags, Extended& longitude);
bool PlanetLongitude(double jd, int planetIndex, int32_t flags, Extended& longitude);
// The longitude rule alone, for a raw ecliptic longitude.
Extended LongitudeFromEphemeris(double raw);

// Illuminated fraction of the Moon's disc (geocentric, ephemeris files).
bool MoonIlluminatedFraction(double jd, double& fraction);

// Maximum (Julian day, UT) of the next solar eclipse, central or non-central, total,
// annular or annular-total, after jd; of the next total lunar eclipse.
bool NextSolarEclipse(double jd, double& maximum);
bool NextLunarEclipse(double jd, double& maximum);
