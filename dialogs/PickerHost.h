// What the calendar, holiday, planet-options and palette pickers need of the main
// window: the chart, the sidebar, the hint state, the end of a drop-down and the
// recomputations that follow a new value. The main window implements it once.
#pragma once

#include <QString>

#include "platform/SystemColors.h"

class TGannChart;
class TPropEdit;
struct TCosmogram;

class TPickerHost {
 public:
  virtual ~TPickerHost() = default;

  virtual TGannChart& Chart() = 0;
  virtual TPropEdit& Sidebar() = 0;

  // The delayed hint of the main window.
  virtual void HideHintWindow(bool clearText) = 0;
  virtual int& HintItem() = 0;
  virtual QString& HintText() = 0;
  virtual bool HintShown() const = 0;
  virtual void StartHintTimer() = 0;

  // A drop-down closed: no drop-down is open any more.
  virtual void PopupClosed() = 0;

  // Recomputations after a date changed, each with its own repaint.
  virtual void CalculateCellsMoonPhases() = 0;
  virtual void CalculateMoonPhases() = 0;
  virtual void CalculateTetragram() = 0;
  virtual void CalculatePentagram() = 0;
  virtual void CalculateHexagram() = 0;
  // The snapshot's new date, already shown in its row: the window's own handling of every
  // such change (its quote, its planets).
  virtual void SnapshotDateChanged(TCosmogram& cosmogram) = 0;

  // The area round the chart takes the chart's background colour.
  virtual void SetWorkareaColor(TColor color) = 0;
  // The translated palette name of an ARGB colour; empty outside the palette.
  virtual QString ColorToLocalName(TColor color) const = 0;
};
