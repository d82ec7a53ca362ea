// The band settings changed for one scope and put back on every way out of it, a failed
// ASSERT included.
#pragma once

#include "chart/render/Bands.h"

struct TBandSwitches {
  TBandSettings Saved = BandSettings();
  TBandSwitches() = default;
  ~TBandSwitches() { BandSettings() = Saved; }
  TBandSwitches(const TBandSwitches&) = delete;
  TBandSwitches& operator=(const TBandSwitches&) = delete;
};
