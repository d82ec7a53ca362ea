// What the chart loader and writer need around the main window: the chart list of a
// folder, the recomputations a load runs, and the locations a document names.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// The names of the "*.chr" documents in chartsFolder (the extension matched exactly),
// sorted without regard to case by the locale; names that could not be a chart's (see
// IsSafeStoredName) are left out.
QStringList ListChartNames(const QString& chartsFolder);

// The recomputations a load runs after the cosmogram, in this order; an empty one is
// skipped. They belong to the astronomy; the window fills them in.
struct TChartRecomputations {
  std::function<void()> CalculateCellsMoonPhases;
  std::function<void()> CalculateMoonPhases;
  std::function<void()> CalculateTetragram;
  std::function<void()> CalculatePentagram;
  std::function<void()> CalculateHexagram;
  std::function<void()> CalculatePlanets;
};

// One location as a chart document sees it.
struct TChartLocation {
  QString Name;
  QString TimeZone = QStringLiteral("+00:00");
  int LatitudeDegrees = 0;
  int LatitudeMinutes = 0;
  QString LatitudeDirection = QStringLiteral("North");
  int LongitudeDegrees = 0;
  int LongitudeMinutes = 0;
  QString LongitudeDirection = QStringLiteral("West");
  bool HasHistory = false;
};

// The locations by name, entry 0 being the built-in "User"; and the current city.
// Stand-ins until the astronomy's own list takes their place.
inline std::vector<TChartLocation> ChartLocations{TChartLocation{QStringLiteral("User")}};
inline QString CurrentCity = QStringLiteral("User");

// The index of the location called name without regard to case; -1 for none.
int ChartLocationIndex(const QString& name);
