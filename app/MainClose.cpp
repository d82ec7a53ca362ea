// Close, destruction, deactivation, resizing and the active-control hook.
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <exception>

#include "app/Main.h"
#include "app/MainApplication.h"
#include "app/Settings.h"
#include "astro/Ephemeris.h"
#include "astro/QuotesFeed.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "platform/Proxy.h"
#include "platform/Secret.h"
#include "i18n/ToolbarKeys.h"

void TMainForm::closeEvent(QCloseEvent* event) {
  FormClose();
  QMainWindow::closeEvent(event);
}

void TMainForm::FormClose() {
  // Closing leaves the grid: a typed value is committed as Enter would commit it (a
  // refused one beeps and keeps the old value), before anything is saved.
  if (FSidebar != nullptr) FSidebar->CommitEdit(true);
  // No download may hand anything over once closing has begun.
  if (FQuotesFeeds) FQuotesFeeds->Close();
  CloseEphemeris();
  WriteChartAndSettings(nullptr);
}

struct TMainForm::TSessionSave {
  QString ChartFile;
  QByteArray Chart;  // empty when no chart was written
  bool HasSettings = false;
  TSettings Settings;
  QStringList Reported;
};

namespace {

bool SameProxy(const TProxy& a, const TProxy& b) {
  return a.UseProxy == b.UseProxy && a.ProxyType == b.ProxyType && a.Server == b.Server && a.Port == b.Port &&
         a.Login == b.Login && a.Password == b.Password;
}

// What the settings file is written from, read-only fields aside.
bool SameSettings(const TSettings& a, const TSettings& b) {
  return a.Chart == b.Chart && a.ShowTools == b.ShowTools && a.FullScreen == b.FullScreen &&
         a.Language == b.Language && SameProxy(a.Proxy, b.Proxy);
}

}  // namespace

void TMainForm::SaveChartAndSettings(const std::function<bool()>& mayShowBoxes) {
  if (FSidebar != nullptr) FSidebar->CommitEdit(true);
  WriteChartAndSettings(mayShowBoxes, true);
}

void TMainForm::EndSession() {
  FSessionEnding = true;
  FFailureBoxes = false;
}

void TMainForm::WriteChartAndSettings(const std::function<bool()>& mayShowBoxes, bool forSession) {
  // At the session's end, what the session manager's request wrote (or could not write) is
  // not written again: only an edit made since.
  const TSessionSave* last = FSessionEnding ? FSessionSave.get() : nullptr;
  auto record = forSession || FSessionEnding ? std::make_shared<TSessionSave>() : nullptr;
  // A box waits for the user, and the end of a session may not wait that long: every file
  // is written first.
  QStringList failures;
  if (!FChartFileName.isEmpty() && QFileInfo(FChartFileName).isFile()) {
    const QByteArray chart = record ? ChartDocumentBytes() : QByteArray();
    if (!last || last->ChartFile != FChartFileName || last->Chart != chart) {
      try {
        FServices->SaveChart(*this);
      } catch (...) {
        failures << ErrorText(std::current_exception());
      }
    }
    if (record) {
      record->ChartFile = FChartFileName;
      record->Chart = chart;
    }
  }
  // Without a settings file at start-up nothing is written and no file is created.
  if (FIniFile) {
    const TSettings settings = CurrentSettings();
    if (!last || !last->HasSettings || !SameSettings(last->Settings, settings)) {
      const QString failure = WriteSettingsFile(FIniFileName, settings, DefaultSecretKeyFolder());
      if (!failure.isEmpty()) failures << failure;
    }
    if (record) {
      record->HasSettings = true;
      record->Settings = settings;
    }
  }
  if (last) {
    for (qsizetype i = failures.size() - 1; i >= 0; --i)
      if (last->Reported.contains(failures[i])) failures.removeAt(i);
    if (record) record->Reported = last->Reported;
  }
  if (record) {
    record->Reported += failures;
    FSessionSave = std::move(record);
  }
  if (failures.isEmpty()) return;
  // Standard error reaches a session's log where no box can be seen.
  for (const QString& failure : failures) std::fprintf(stderr, "%s\n", failure.toLocal8Bit().constData());
  std::fflush(stderr);
  if (mayShowBoxes && !mayShowBoxes()) return;
  for (const QString& failure : failures)
    if (FFailureBoxes) FServices->ShowError(*this, failure);
}

TSettings TMainForm::CurrentSettings() const {
  TSettings settings;
  settings.Chart = StoredNameOf(FChartFileName);
  settings.ShowTools = GannChart->ShowTools();
  settings.FullScreen = GannChart->FFullScreen;
  settings.Language = StoredNameOf(FLanguageFileName);
  settings.Proxy = Proxy;
  return settings;
}

QString TMainForm::WriteSettings() {
  return WriteSettingsFile(FIniFileName, CurrentSettings(), DefaultSecretKeyFolder());
}

void TMainForm::FormDestroy() {
  DisconnectChartEvents();
  DestroyDropDowns();
  FIniFile = false;
  FLanguages.clear();
  try {
    FServices->ReleaseLists(*this);
  } catch (...) {
    // Nothing can be reported from a destructor; the lists are process globals and go
    // with the process.
  }
  delete FToolbar;
  FToolbar = nullptr;
  delete FSidebar;
  FSidebar = nullptr;
  delete FMinuteTimer;
  FMinuteTimer = nullptr;
  delete FHintWindow;
  FHintWindow = nullptr;
  // Before the remaining children go: their destruction moves the focus.
  disconnect(FActiveControlHook);
  disconnect(FApplicationDeactivateHook);
}

void TMainForm::changeEvent(QEvent* event) {
  QMainWindow::changeEvent(event);
  // The drop-downs hold the activation on the window's behalf.
  if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !IsDropDown(QApplication::activeWindow()))
    FormDeactivate();
}

void TMainForm::FormDeactivate() {
  FServices->HideHintWindow(*this, true);
  FSkipMouseUp = false;
  FServices->CloseDropDowns(*this);
}

void TMainForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FormResize();
}

void TMainForm::FormResize() {
  // The spring between the chart and the tool commands: once it collapses, its divider
  // still shows the boundary.
  if (FToolbar == nullptr) return;
  TPropItem* separator = FToolbar->Items(tkSeparator);
  if (separator == nullptr) return;
  FToolbar->UpdateLayout();
  separator->SetDividerVisibility(FToolbar->ItemRect(separator->Index()).width() < 2 ? peVisible
                                                                                    : peHidden);
}

void TMainForm::ScreenActiveControlChange(QWidget* now) {
  if (auto* editor = qobject_cast<TPropText*>(now)) editor->selectAll();
}
