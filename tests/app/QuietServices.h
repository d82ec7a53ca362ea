// The main window's services without the slow or outside start-up work: no city files, no
// ticker list, no minute timer. Tests derive from it to record what else the window asks.
#pragma once

#include "app/Main.h"

class TQuietServices : public TMainFormServices {
 public:
  void LoadLocations(TMainForm&) override {}
  void LoadTickers(TMainForm&) override {}
  void MinuteTimerTimer(TMainForm&) override {}
};
