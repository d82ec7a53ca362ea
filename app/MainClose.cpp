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

void TMainForm::SaveChartAndSettings(const std::function<bool()>& mayShowBoxes) {
  if (FSidebar != nullptr) FSidebar->CommitEdit(true);
  WriteChartAndSettings(mayShowBoxes, true);
}

void TMainForm::EndSession() {
  FSessionEnding = true;
  FFailureBoxes = false;
}

void TMainForm::WriteChartAndSettings(const std::function<bool()>& mayShowBoxes, bool forRequest) {
  // A box waits for the user, and the end of a session may not wait that long: every file
  // is written first.
  QStringList failures;
  // At the session's end a failure the request reported is not reported again.
  const auto report = [&](const QString& failure, const QString& reported) {
    if (!FSessionEnding || failure != reported) failures << failure;
  };
  if (forRequest) FSessionSave.BeginRequest();
  // Also when a write throws.
  struct TRequestEnd {
    TSessionSave& Save;
    ~TRequestEnd() { Save.EndRequest(); }
  } requestEnd{FSessionSave};
  if (!FChartFileName.isEmpty() && QFileInfo(FChartFileName).isFile()) {
    const QString reported = FSessionSave.ChartFailure();
    // The bytes are built only when there is something to compare them with.
    const bool written = !forRequest && FSessionSave.HasChart(FChartFileName) &&
                         FSessionSave.HoldsChart(FChartFileName, ChartDocumentBytes());
    if (!written) {
      try {
        FServices->SaveChart(*this);
      } catch (...) {
        report(ErrorText(std::current_exception()), reported);
      }
    }
  }
  // Without a settings file at start-up nothing is written and no file is created.
  if (FIniFile) {
    const TSettings settings = CurrentSettings();
    if (forRequest || !FSessionSave.HoldsSettings(settings)) {
      const QString reported = FSessionSave.SettingsFailure();
      const QString failure = WriteSettingsFile(FIniFileName, settings, DefaultSecretKeyFolder());
      FSessionSave.SettingsWrite(settings, failure);
      if (!failure.isEmpty()) report(failure, reported);
    }
  }
  // Before any box: a close from the box's event loop writes nothing for the request.
  FSessionSave.EndRequest();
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
