// The program's own start-up, close and destruction steps, as far as they are built:
// locations, tickers, sidebar rows and the chart documents.
#pragma once

#include "app/Main.h"

class TProgramServices : public TMainFormServices {
 public:
  void LoadLocations(TMainForm& form) override;
  void LoadTickers(TMainForm& form) override;
  QStringList UpdateChartList(TMainForm& form) override;
  void AddSidebarRows(TMainForm& form) override;
  void CreateChart(TMainForm& form, const QString& name) override;
  void LoadChart(TMainForm& form, const QString& name) override;
  void SaveChart(TMainForm& form) override;
  void ReleaseLists(TMainForm& form) override;
};
