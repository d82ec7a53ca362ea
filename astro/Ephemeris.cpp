/*
 * Turns UT date-times into Julian days, asks the Swiss Ephemeris for positions, the Moon's phase
 * and eclipses, and converts the answers back. A planet's longitude goes from its index through
 * BodyOfPlanet to a body number, then through the library call and the longitude rule. The body
 * chosen for Eris is the state kept here; it depends on the search path, so setting the path or
 * closing the library forgets it.
 */
#include "astro/Ephemeris.h"

#include <swephexp.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <cmath>
#include <optional>

#include "astro/CLocaleScope.h"
#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"

// BodyOfPlanet does not use entry 13: it asks ErisBody, which may choose the fictitious body
// instead.
const std::array<int32_t, 14> PlanetBodyNumbers = {
    -1, SE_SUN, SE_EARTH, SE_MOON, SE_MERCURY, SE_VENUS, SE_MARS, SE_CERES,
    SE_JUPITER, SE_SATURN, SE_URANUS, SE_NEPTUNE, SE_PLUTO, ErisAsteroidBody};

namespace {

// Which body serves for Eris on the current path; decided on first use.
std::optional<int32_t> ErisChoice;

// Julian days begin at noon, hence the half for a midnight.
constexpr double JulianDayOfZero = 2415018.5;  // 30 December 1899 00:00 UT

}  // namespace

// The library's offset is one below its first fictitious body, so adding a set's number, counted
// from 1, gives the body.
int32_t ErisFictitiousBody() { return SE_FICT_OFFSET_1 + 28; }

int32_t PositionFlags(uint8_t cosmogramSystem) {
  return SEFLG_SWIEPH | (cosmogramSystem == 1 ? SEFLG_HELCTR : 0);
}

QString SystemEphemerisFolder() { return QStringLiteral("/usr/share/libswe/ephe"); }

void SetEphemerisPath(const QString& programFolder, const QString& systemFolder) {
  QString path = systemFolder;
  // The program folder stands first, so its files are found before the system's.
  if (!programFolder.isEmpty())
    path = QDir::toNativeSeparators(QDir::cleanPath(programFolder)) + u':' + path;
  QByteArray bytes = QFile::encodeName(path);
  // The library ignores a path it cannot hold and falls back to its built-in one.
  if (bytes.size() >= AS_MAXCH) bytes = QFile::encodeName(systemFolder);
  const TCLocaleScope cLocale;  // the library opens its files at once
  swe_set_ephe_path(bytes.data());
  // The new path may hold the asteroid file the old one lacked, or the reverse.
  ErisChoice.reset();
}

void CloseEphemeris() {
  swe_close();
  ErisChoice.reset();
}

int32_t ErisBody() {
  if (!ErisChoice) {
    double xx[6] = {};
    char serr[AS_MAXCH] = {};
    const double jd = swe_julday(2000, 1, 1, 12.0, SE_GREG_CAL);
    const TCLocaleScope cLocale;
    // One trial at noon on 1 January 2000 settles the body for all later dates.
    ErisChoice = swe_calc_ut(jd, ErisAsteroidBody, SEFLG_SWIEPH, xx, serr) >= 0
                     ? ErisAsteroidBody
                     : ErisFictitiousBody();
  }
  return *ErisChoice;
}

int32_t BodyOfPlanet(int planetIndex) {
  if (planetIndex < 1 || planetIndex > 13) return -1;
  if (planetIndex == 13) return ErisBody();
  return PlanetBodyNumbers[planetIndex];
}

TEphemerisGaps FindEphemerisGaps(double jd) {
  // The library's own words for a file it could not open.
  static const QRegularExpression notFound(
      QStringLiteral("SwissEph file '([^']+)' not found in PATH '([^']*)'"));
  TEphemerisGaps gaps;
  for (int planet = 1; planet <= 13; ++planet) {
    // The Earth is a body of the heliocentric system only.
    const int32_t flags = PositionFlags(planet == 2 ? 1 : 0);
    const int32_t body = BodyOfPlanet(planet);
    double xx[6] = {};
    char serr[AS_MAXCH] = {};
    int32_t result = 0;
    {
      const TCLocaleScope cLocale;
      result = swe_calc_ut(jd, body, flags, xx, serr);
    }
    // A body can be placed and still have a file missing, so this test and the message below are
    // judged separately.
    if (result < 0 || !std::isfinite(xx[0])) gaps.UnplacedPlanets.push_back(planet);
    const QRegularExpressionMatch match = notFound.match(QString::fromLocal8Bit(serr));
    if (!match.hasMatch()) continue;
    // Several planets share a file; its name is listed once.
    if (!gaps.MissingFiles.contains(match.captured(1))) gaps.MissingFiles.append(match.captured(1));
    gaps.SearchedPath = match.captured(2);
  }
  return gaps;
}

double JulianDay(TDateTime universal) {
  int year, month, day, hour, minute, second, msec;
  DecodeDate(universal, year, month, day);
  DecodeTime(universal, hour, minute, second, msec);
  // 12:30:45 gives hour 12.5, the same Julian day as 12:30:00.
  return swe_julday(year, month, day, hour + minute / 60.0, SE_GREG_CAL);
}

TDateTime JulianDayToDateTime(double jd) {
  // Rounding absorbs the error of a double, some 40 microseconds at today's Julian days. JD
  // 2415019.0 gives half a day, 43200000 ms: noon on 30 December 1899.
  const long double msecs = std::nearbyint((long double)(jd - JulianDayOfZero) * MSecsPerDay);
  return TimeStampToDateTime(MSecsToTimeStamp(int64_t(msecs) + DateDelta * MSecsPerDay));
}

Extended LongitudeFromEphemeris(double raw) {
  // The addition comes before normalising, as it can carry a raw 359.995 past 360.
  return NormalizeAngle(Extended(raw) + Extended(1) / 120, false);
}

bool BodyLongitude(double jd, int32_t body, int32_t flags, Extended& longitude) {
  double xx[6] = {};
  char serr[AS_MAXCH] = {};
  const TCLocaleScope cLocale;
  // The library takes body -1 as a request for obliquity and nutation, so a bad index must stop
  // before the call. On failure longitude stays untouched.
  if (body < 0 || swe_calc_ut(jd, body, flags, xx, serr) < 0 || !std::isfinite(xx[0]))
    return false;
  longitude = LongitudeFromEphemeris(xx[0]);
  return true;
}

bool PlanetLongitude(double jd, int planetIndex, int32_t flags, Extended& longitude) {
  return BodyLongitude(jd, BodyOfPlanet(planetIndex), flags, longitude);
}

bool MoonIlluminatedFraction(double jd, double& fraction) {
  double attr[20] = {};
  char serr[AS_MAXCH] = {};
  const TCLocaleScope cLocale;
  if (swe_pheno_ut(jd, SE_MOON, SEFLG_SWIEPH, attr, serr) < 0 || !std::isfinite(attr[1]))
    return false;
  fraction = attr[1];
  return true;
}

bool NextSolarEclipse(double jd, double& maximum) {
  double tret[10] = {};
  char serr[AS_MAXCH] = {};
  // Purely partial eclipses are left out, so the search runs on past them.
  const int32_t kinds = SE_ECL_CENTRAL | SE_ECL_NONCENTRAL | SE_ECL_TOTAL | SE_ECL_ANNULAR |
                        SE_ECL_ANNULAR_TOTAL;
  const TCLocaleScope cLocale;
  if (swe_sol_eclipse_when_glob(jd, SEFLG_SWIEPH, kinds, tret, 0, serr) <= 0 ||
      !(tret[0] > 0))
    return false;
  maximum = tret[0];
  return true;
}

bool NextLunarEclipse(double jd, double& maximum) {
  double tret[10] = {};
  char serr[AS_MAXCH] = {};
  const TCLocaleScope cLocale;
  if (swe_lun_eclipse_when(jd, SEFLG_SWIEPH, SE_ECL_TOTAL, tret, 0, serr) <= 0 ||
      !(tret[0] > 0))
    return false;
  maximum = tret[0];
  return true;
}
