/*
 * Forwards the window's chart requests to its own methods and turns a failed create or save into
 * an exception carrying the error text.
 */
#include "app/documents/ProgramServices.h"

#include <stdexcept>

#include "app/documents/ChartDocuments.h"

QStringList TProgramServices::UpdateChartList(TMainForm& form) {
  // The toolbar row is filled first; an empty folder leaves its entries alone.
  form.UpdateChartList();
  return ListChartNames(form.ProgramFolder() + QStringLiteral("Charts"));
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

