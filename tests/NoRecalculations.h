// The window's recomputations with no astronomy and no downloads: a test or an input
// costs what the window's own work costs.
#pragma once

#include "app/sidebar/SidebarEditing.h"

class TNoRecalculations : public TSidebarRecalculations {
 public:
  void CalculateCellsMoonPhases() override {}
  void CalculateMoonPhases() override {}
  void CalculatePlanets() override {}
  void CalculateTetragram() override {}
  void CalculatePentagram() override {}
  void CalculateHexagram() override {}
  void DownloadQuotes(TCosmogram&) override {}
};
