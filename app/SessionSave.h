// What the session manager's last save request wrote, for the close that follows it. A
// file the request wrote is not written again while the window holds just what was
// written and nothing of the program's has written (or failed to write) that file since;
// a failure the request reported is not reported again at the session's end. Every write
// of a chart document and of the settings file reports its outcome here.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "app/Settings.h"

class TSessionSave {
 public:
  // The writes from here to EndRequest are the save request's: what was there goes.
  void BeginRequest();
  void EndRequest() { FRequest = false; }

  // A write of a chart document or of the settings; failure is empty when it was written.
  // Within the request a written file is kept; any other write of that kind forgets what
  // the request did with it.
  void ChartWrite(const QString& path, const QByteArray& bytes, const QString& failure);
  void SettingsWrite(const TSettings& settings, const QString& failure);
  // Another document is the current chart: the request's chart counts no more.
  void ChartChanged();

  // Whether the request wrote the chart at path, so that the bytes to compare are worth
  // building.
  bool HasChart(const QString& path) const { return FChart && FChart->Path == path; }
  // Whether the request wrote exactly this, and nothing has written that file since.
  bool HoldsChart(const QString& path, const QByteArray& bytes) const;
  bool HoldsSettings(const TSettings& settings) const { return FSettings && *FSettings == settings; }
  // What the request reported of the file; empty when it reported nothing.
  const QString& ChartFailure() const { return FChartFailure; }
  const QString& SettingsFailure() const { return FSettingsFailure; }

 private:
  struct TChart {
    QString Path;
    QByteArray Bytes;
  };
  bool FRequest = false;
  std::optional<TChart> FChart;
  std::optional<TSettings> FSettings;
  QString FChartFailure;
  QString FSettingsFailure;
};
