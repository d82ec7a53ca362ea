#include "app/Main.h"
#include "astro/Cycles.h"
#include "astro/Locations.h"
#include "astro/MoonAndPlanets.h"
#include "astro/QuotesFeed.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"

namespace {

// The astronomy works on the current city; without any city there is nothing to compute.
class TAstronomyRecalculations : public TSidebarRecalculations {
 public:
  explicit TAstronomyRecalculations(TMainForm& form) : FForm(form) {
    FFeeds.CalculatePlanets = [this] { CalculatePlanets(); };
  }
  ~TAstronomyRecalculations() override { FFeeds.Close(); }

  void CalculateCellsMoonPhases() override {
    if (const TLocation* city = CurrentLocation()) ::CalculateCellsMoonPhases(Chart(), *city);
    Chart().Invalidate();
  }
  void CalculateMoonPhases() override {
    if (const TLocation* city = CurrentLocation()) ::CalculateMoonPhases(Chart(), *city);
    Chart().Invalidate();
    UpdateSidebar();
  }
  void CalculatePlanets() override {
    if (const TLocation* city = CurrentLocation()) ::CalculatePlanets(Chart(), *city);
    Chart().Invalidate();
    UpdateSidebar();
  }
  void CalculateTetragram() override {
    if (const TLocation* city = CurrentLocation()) ::CalculateTetragram(Chart(), *city);
    Chart().Invalidate();
  }
  void CalculatePentagram() override {
    if (const TLocation* city = CurrentLocation()) ::CalculatePentagram(Chart(), *city);
    Chart().Invalidate();
  }
  void CalculateHexagram() override {
    if (const TLocation* city = CurrentLocation()) ::CalculateHexagram(Chart(), *city);
    Chart().Invalidate();
  }
  void DownloadQuotes(TCosmogram& cosmogram) override { FFeeds.Create(cosmogram); }

 private:
  TGannChart& Chart() { return *FForm.GannChart; }
  void UpdateSidebar() {
    if (FForm.FSidebar) FForm.FSidebar->UpdateLayout();
  }

  TMainForm& FForm;
  TQuotesFeeds FFeeds;
};

}  // namespace

std::unique_ptr<TSidebarRecalculations> NewAstronomyRecalculations(TMainForm& form) {
  return std::make_unique<TAstronomyRecalculations>(form);
}
