// Main window services for tests.
#pragma once

#include "app/Main.h"

// The window's own services without chart documents: no chart list, nothing created,
// loaded or saved.
class TNoDocumentServices : public TMainFormServices {
 public:
  QStringList UpdateChartList(TMainForm&) override { return {}; }
  void CreateChart(TMainForm&, const QString&) override {}
  void LoadChart(TMainForm&, const QString&) override {}
  void SaveChart(TMainForm&) override {}
};

// Besides, without the slow or outside start-up work: no city files, no ticker list, no
// minute timer. Tests derive from it to record what else the window asks.
class TQuietServices : public TNoDocumentServices {
 public:
  void LoadLocations(TMainForm&) override {}
  void LoadTickers(TMainForm&) override {}
  void MinuteTimerTimer(TMainForm&) override {}
};
