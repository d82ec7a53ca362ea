// The program's chart documents at start-up and close: the chart list, "Default" created
// when there is none, the chosen chart loaded and saved at close; the other steps are the
// window's own.
#pragma once

#include "app/Main.h"

class TProgramServices : public TMainFormServices {
 public:
  QStringList UpdateChartList(TMainForm& form) override;
  void CreateChart(TMainForm& form, const QString& name) override;
  void LoadChart(TMainForm& form, const QString& name) override;
  void SaveChart(TMainForm& form) override;
};
