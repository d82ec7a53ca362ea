// Heavily loaded charts shared by tests and benchmarks: fields written straight, as a
// document loader under the update lock would, without laying anything out.
#pragma once

#include <QString>

#include "chart/GannChart.h"

// The moment the scenes are painted at when a test or benchmark stops the clock there
// (tests/ScopedClock.h): Friday 5 January 2024, 12:00.
inline constexpr TDateTime SceneClock = 45296.5;

// Protractor and chronometer with secondary scales and markers, and the counter.
inline void ShowEveryRing(TGannChart& chart) {
  chart.FShowProtractor = true;
  chart.FShowSecondaryProtractor = true;
  chart.FShowProtractorMarker = true;
  chart.FProtractorMarkerAngle = 30;
  chart.FShowCounter = true;
  chart.FCounterStartAngle = 350;
  chart.FCounterEndAngle = 40;
  chart.FShowChronometer = true;
  chart.FShowSecondaryChronometer = true;
  chart.FShowChronometerMarker = true;
  chart.FChronometerMarkerAngle = 120;
}

// The cosmogram with both snapshots, every body spread round the ring, and every aspect
// on with an orb of 8 degrees.
inline void ShowBothSnapshotsWithEveryAspect(TGannChart& chart) {
  chart.FShowCosmogram = true;
  chart.FRadix.Visible = true;
  chart.FTransit.Visible = true;
  for (int i = 1; i <= 13; ++i) {
    chart.FRadix.Planets[size_t(i)].Visible = true;
    chart.FRadix.Planets[size_t(i)].Longitude = i * 27.0;
    chart.FTransit.Planets[size_t(i)].Visible = true;
    chart.FTransit.Planets[size_t(i)].Longitude = i * 29.0 + 3;
  }
  chart.FTransit.Date = chart.FRadix.Date + 40;
  for (auto& row : chart.FAspectPlanets) row.fill(true);
#define SCENE_SHOW_ASPECT(Name) \
  chart.FShow##Name = true;     \
  chart.F##Name##Orb = 8;
  GANN_ASPECTS(SCENE_SHOW_ASPECT)
#undef SCENE_SHOW_ASPECT
  chart.FHideAspects = false;
}

// All ten figures with their highlights, and twelve vectors.
inline void ShowEveryFigureAndVector(TGannChart& chart) {
  chart.FHideFigures = false;
#define SCENE_SHOW_FIGURE(Name) \
  chart.FShow##Name = true;     \
  chart.FShow##Name##Highlight = true;
  GANN_FIGURES(SCENE_SHOW_FIGURE)
#undef SCENE_SHOW_FIGURE
  chart.FShowVectors = true;
  for (int i = 1; i <= 12; ++i) chart.FVectors.push_back({QString::number(i * 27.5), true});
}

// Square of 9 at Size 99 with prices by quarter steps from 100, numbers and highlight.
// Nothing is laid out yet.
inline void SetUpSquareOf9Prices(TGannChart& chart) {
  chart.FView = asSquareOf9;
  chart.FSize = 99;
  chart.FDataType = asPrice;
  chart.FPriceValue = 100;
  chart.FPriceIncrement = 0.25L;
  chart.FShowLayout = true;
  chart.FShowNumbers = true;
  chart.FShowHighlight = true;
  chart.AllocateCells();
  chart.UpdateHighlight();
}

// The heaviest chart of the benchmarks: that square with every ring, both snapshots with
// every aspect, all figures and vectors.
inline void SetUpHeaviestChart(TGannChart& chart) {
  SetUpSquareOf9Prices(chart);
  ShowEveryRing(chart);
  ShowBothSnapshotsWithEveryAspect(chart);
  ShowEveryFigureAndVector(chart);
  chart.RecalculateCosmograms();
}

// The heaviest chart's instruments and prices over view at Size 99. Nothing is laid out.
inline void SetUpHeaviestChartIn(TGannChart& chart, TView view) {
  SetUpHeaviestChart(chart);
  chart.FView = view;
  chart.AllocateCells();
  chart.UpdateHighlight();
  chart.RecalculateCosmograms();
}

// The heaviest chart over view counting data, with moon phases through every image on the
// cells, as a run of days gives them (no ephemeris needed). Nothing is laid out.
inline void SetUpHeaviestChartWithMoonImages(TGannChart& chart, TView view, TDataType data) {
  SetUpHeaviestChartIn(chart, view);
  chart.FDataType = data;
  chart.FShowMoonPhases = true;
  chart.AllocateCells();
  chart.UpdateHighlight();
  for (size_t i = 0; i < chart.FCells.size(); ++i)
    chart.FCells[i].MoonPhase = (i % 2 ? -1.0 : 1.0) * double(i % 29) / 28;
}
