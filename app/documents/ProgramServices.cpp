#include "app/documents/ProgramServices.h"

#include <stdexcept>

#include "app/documents/ChartDocuments.h"
#include "app/sidebar/SidebarCatalogue.h"
#include "astro/Tickers.h"
#include "platform/PropEdit.h"

void TProgramServices::LoadTickers(TMainForm& form) {
  ::LoadTickers(form.ProgramFolder() + QStringLiteral("Tickers.cfg"));
}

QStringList TProgramServices::UpdateChartList(TMainForm& form) {
  form.UpdateChartList();
  return ListChartNames(form.ProgramFolder() + QStringLiteral("Charts"));
}

void TProgramServices::AddSidebarRows(TMainForm& form) {
  QStringList cities;
  for (const TChartLocation& location : ChartLocations) cities.append(location.Name);
  std::vector<TTickerListEntry> tickers;
  for (const TTickerItem& item : TickerItems()) tickers.push_back({item.Name, !item.Separator});
  CreateSidebarRows(*form.FSidebar, cities, tickers);
}

void TProgramServices::CreateChart(TMainForm& form, const QString& name) {
  QString error;
  if (!form.CreateChart(name, false, &error)) throw std::runtime_error(error.toStdString());
}

void TProgramServices::LoadChart(TMainForm& form, const QString& name) {
  form.LoadChart(name, false, false);
}

void TProgramServices::SaveChart(TMainForm& form) {
  QString error;
  if (!form.SaveChart(false, &error)) throw std::runtime_error(error.toStdString());
}

void TProgramServices::ReleaseLists(TMainForm& form) {
  form.FQuotesFeeds->Close();
  Tickers.reset();
}
