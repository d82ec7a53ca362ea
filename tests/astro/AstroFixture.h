// Cities for the astronomy tests: New York's 2023-24 table and a city on UT.
#pragma once

#include <QString>
#include <memory>
#include <ostream>

#include "astro/Ephemeris.h"
#include "astro/Locations.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
  return os << s.toStdString();
}

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

inline TDateTime At(const char* text) { return ParseDateTime(QString::fromLatin1(text)); }
inline QString Text(TDateTime value) {
  return FormatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), value);
}

inline std::unique_ptr<TLocation> NewYorkFixture() {
  auto city = std::make_unique<TLocation>();
  city->Country = QStringLiteral("United States");
  city->LatitudeDirection = QStringLiteral("North");
  city->SetTimeZone(QStringLiteral("-05:00"));
  city->AddTimeZoneEntry(QStringLiteral("05.11.2023 02:00"), QStringLiteral("-05:00"));
  city->AddTimeZoneEntry(QStringLiteral("10.03.2024 02:00"), QStringLiteral("-04:00"));
  city->AddTimeZoneEntry(QStringLiteral("03.11.2024 02:00"), QStringLiteral("-05:00"));
  return city;
}

inline std::unique_ptr<TLocation> UniversalCity() {
  auto city = std::make_unique<TLocation>();
  city->LatitudeDirection = QStringLiteral("North");
  city->SetTimeZone(QStringLiteral("+00:00"));
  return city;
}
