#include "app/documents/ProgramServices.h"

#include <stdexcept>

#include "app/documents/ChartDocuments.h"
#include "app/sidebar/SidebarCatalogue.h"
#include "astro/Locations.h"
#include "astro/Tickers.h"
#include "platform/PropEdit.h"

void TProgramServices::LoadLocations(TMainForm& form) {
  const TLocationsReport report = ::LoadLocations(form.ProgramFolder());
  if (!report.Failures.isEmpty()) throw std::runtime_error(report.Failures.join(u'\n').toStdString());
}

void TProgramServices::LoadTickers(TMainForm& form) {
  ::LoadTickers(form.ProgramFolder() + QStringLiteral("Tickers.cfg"));
}

QStringList TProgramServices::UpdateChartList(TMainForm& form) {
  form.UpdateChartList();
  return ListChartNames(form.ProgramFolder() + QStringLiteral("Charts"));
}

void TProgramServices::AddSidebarRows(TMainForm& form) {
  const QStringList cities = Locations.Names();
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
  Locations.Clear();
  Tickers.reset();
}
