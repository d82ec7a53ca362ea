/*
 * Each write report first erases the earlier record of its kind and stores a new one only while
 * FRequest is set, so kept content and a failure text never stand side by side.
 */
#include "app/SessionSave.h"

void TSessionSave::BeginRequest() {
  *this = TSessionSave();
  FRequest = true;
}

void TSessionSave::ChartWrite(const QString& path, const QByteArray& bytes, const QString& failure) {
  FChart.reset();
  FChartFailure.clear();
  if (!FRequest) return;
  if (failure.isEmpty())
    FChart = TChart{path, bytes};
  else
    FChartFailure = failure;
}

void TSessionSave::SettingsWrite(const TSettings& settings, const QString& failure) {
  FSettings.reset();
  FSettingsFailure.clear();
  if (!FRequest) return;
  if (failure.isEmpty())
    FSettings = settings;
  else
    FSettingsFailure = failure;
}

void TSessionSave::ChartChanged() {
  FChart.reset();
  FChartFailure.clear();
}

bool TSessionSave::HoldsChart(const QString& path, const QByteArray& bytes) const {
  // HasChart goes first because it proves that FChart holds a value before the dereference.
  return HasChart(path) && FChart->Bytes == bytes;
}
