// The run's cities and the selected one replaced for one scope and put back on every way
// out of it, a failed ASSERT included.
#pragma once

#include <utility>

#include "astro/Locations.h"

class TScopedLocations {
 public:
  TScopedLocations() : FLocations(std::move(Locations)), FCurrentCity(CurrentCity) {
    Locations.Clear();
  }
  ~TScopedLocations() {
    Locations = std::move(FLocations);
    CurrentCity = FCurrentCity;
  }
  TScopedLocations(const TScopedLocations&) = delete;
  TScopedLocations& operator=(const TScopedLocations&) = delete;

 private:
  TLocations FLocations;
  QString FCurrentCity;
};
