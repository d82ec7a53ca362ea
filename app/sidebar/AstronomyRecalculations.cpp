/*
 * Runs the window's own calculations on behalf of the sidebar's edits and adds the chart repaint
 * and sidebar layout that some of them need. The factory at the end makes the object, which keeps
 * a reference to the window and so must not outlive it.
 */
#include "app/Main.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"

namespace {

// The window's own astronomy of the current city and its quote downloads, with the
// repaints the edits count on.
class TAstronomyRecalculations : public TSidebarRecalculations {
 public:
  explicit TAstronomyRecalculations(TMainForm& form) : FForm(form) {}

  void CalculateCellsMoonPhases() override {
    FForm.CalculateCellsMoonPhases();
    FForm.GannChart->Invalidate();
  }
  void CalculateMoonPhases() override {
    FForm.CalculateMoonPhases();
    FForm.GannChart->Invalidate();
    UpdateSidebar();
  }
  void CalculatePlanets() override {
    FForm.CalculatePlanets();
    FForm.GannChart->Invalidate();
    UpdateSidebar();
  }
  // These three only pass the call on; no repaint or layout is asked for here.
  void CalculateTetragram() override { FForm.CalculateTetragram(); }
  void CalculatePentagram() override { FForm.CalculatePentagram(); }
  void CalculateHexagram() override { FForm.CalculateHexagram(); }
  void DownloadQuotes(TCosmogram& cosmogram) override { FForm.DownloadQuotes(cosmogram); }

 private:
  void UpdateSidebar() {
    if (FForm.FSidebar) FForm.FSidebar->UpdateLayout();
  }

  TMainForm& FForm;
};

}  // namespace

std::unique_ptr<TSidebarRecalculations> NewAstronomyRecalculations(TMainForm& form) {
  return std::make_unique<TAstronomyRecalculations>(form);
}
