/*
 * Selects which of the two planet snapshots is being edited and refreshes what is derived from
 * both: planet layout, movement colours and clash marks. RecalculateCosmograms is the full pass
 * and ends by calling MarkDuplicatePlanets, which can also run alone when just the clash marks
 * need refreshing. The body left out by the current cosmogram system is passed to each of these
 * steps. The selection rests on the global TransitActive, so it is shared by all charts.
 */
#include "chart/ChartHelpers.h"
#include "chart/Cosmogram.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"

TCosmogram* TGannChart::ActiveCosmogram() { return TransitActive ? &FTransit : &FRadix; }

TCosmogram* TGannChart::InactiveCosmogram() { return TransitActive ? &FRadix : &FTransit; }

const TCosmogram* TGannChart::ActiveCosmogram() const {
  return TransitActive ? &FTransit : &FRadix;
}

const TCosmogram* TGannChart::InactiveCosmogram() const {
  return TransitActive ? &FRadix : &FTransit;
}

bool TGannChart::RadixVisible() const { return FRadix.Visible; }

bool TGannChart::TransitVisible() const { return FTransit.Visible; }

bool TGannChart::CosmogramVisible() const {
  return FShowCosmogram && (RadixVisible() || TransitVisible());
}

// The hemisphere is applied here while choosing the bin; MoonPhaseCaption takes a finished bin and
// does not consult it.
void TGannChart::MoonPhaseName(double phase, QString& name) const {
  name = MoonPhaseStem(MoonPhaseBin(phase, FSouthernHemisphere));
}

const QString& TGannChart::MoonPhaseCaption(int bin) const {
  // The second modulo brings negative bins into range: with 8 phases, -1 becomes 7 and 9 becomes
  // 1.
  switch (((bin % MoonPhaseCount) + MoonPhaseCount) % MoonPhaseCount) {
    case 0:
      return FNewMoonCaption;
    case 1:
      return FWaxingCrescentCaption;
    case 2:
      return FFirstQuarterCaption;
    case 3:
      return FWaxingGibbousCaption;
    case 4:
      return FFullMoonCaption;
    case 5:
      return FWaningGibbousCaption;
    case 6:
      return FLastQuarterCaption;
    default:
      return FWaningCrescentCaption;
  }
}

void TGannChart::LayoutCosmogramPlanets(TCosmogram& cosmogram) {
  ::LayoutCosmogramPlanets(cosmogram, LeftOutBody(FCosmogramSystem), FSize);
}

void TGannChart::MarkProjectionClashes(TCosmogram& cosmogram) {
  ::MarkProjectionClashes(cosmogram, LeftOutBody(FCosmogramSystem));
}

void TGannChart::RecalculateCosmograms() {
  const int leftOut = LeftOutBody(FCosmogramSystem);
  LayoutCosmogramPlanets(FRadix);
  LayoutCosmogramPlanets(FTransit);

  std::array<TColor, 7> colors{};
  for (size_t i = 0; i < colors.size(); ++i)
    colors[i] = ColorByName(QString::fromLatin1(MovementColorNames[i]));
  RecalculateMovements(FRadix, FTransit, leftOut, NowToMinute(), colors);

  // Overlaps are compared after both layouts have run, and just when both snapshots are visible;
  // FShowCosmogram plays no part.
  if (RadixVisible() && TransitVisible()) MarkRadixOverlaps(FRadix, FTransit, leftOut);

  // This call also requests the repaint for the whole pass.
  MarkDuplicatePlanets();
  // LevelCount sets the ring margin.
  UpdateScrollBars(true);
}

void TGannChart::MarkDuplicatePlanets() {
  TCosmogram& active = *ActiveCosmogram();
  TCosmogram& inactive = *InactiveCosmogram();
  MarkProjectionClashes(active);
  MarkProjectionClashes(inactive);
  // The active snapshot goes first here, whereas MarkRadixOverlaps takes FRadix first whichever is
  // active.
  if (RadixVisible() && TransitVisible())
    MarkCrossProjectionClashes(active, inactive, LeftOutBody(FCosmogramSystem));
  Invalidate();
}
