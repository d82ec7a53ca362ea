// The chart list, creating, loading and saving: TMainForm's chart document methods.
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <algorithm>
#include <exception>

#include "app/Main.h"
#include "app/MainApplication.h"
#include "app/Settings.h"
#include "app/documents/ChartDocumentSteps.h"
#include "app/documents/ChartDocuments.h"
#include "app/sidebar/SidebarConditions.h"
#include "app/sidebar/SidebarEditing.h"
#include "chart/GannChart.h"
#include "documents/ChartTemplate.h"
#include "platform/AtomicFile.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"
#include "i18n/ToolbarKeys.h"

QStringList ListChartNames(const QString& chartsFolder) {
  QStringList names;
  const QFileInfoList files =
      QDir(chartsFolder).entryInfoList({QStringLiteral("*.chr")}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QFileInfo& file : files) {
    const QString fileName = file.fileName();
    // The pattern matches without regard to case; a load looks for ".chr" exactly.
    if (!fileName.endsWith(QLatin1String(".chr"), Qt::CaseSensitive)) continue;
    const QString name = fileName.left(fileName.size() - 4);
    if (IsSafeStoredName(name)) names.append(name);
  }
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(names.begin(), names.end(),
                   [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
  return names;
}

QString TMainForm::ChartFileName(const QString& name) const {
  return FProgramFolder + QStringLiteral("Charts/") + name + QStringLiteral(".chr");
}

void TMainForm::UpdateChartList() {
  const QStringList names = ListChartNames(FProgramFolder + QStringLiteral("Charts"));
  if (names.isEmpty()) return;
  TPropItem* row = FToolbar ? FToolbar->Items(tkChart) : nullptr;
  if (row == nullptr) return;
  row->ClearEntries();
  for (const QString& name : names) row->AddEntry(name);
}

bool TMainForm::WriteChartFile(const QString& path, const QByteArray& bytes, QString* error) {
  // Whole or not at all: the old file stays until the new text is complete on disk.
  const bool written = WriteFileAtomically(path, bytes);
  const QString failure = written ? QString() : UnableToWrite(path);
  FSessionSave.ChartWrite(path, bytes, failure);
  if (!written && error) *error = failure;
  return written;
}

void TMainForm::BuildChartDocument(TXmlDocument& doc, bool ResetToTemplate) {
  const TDateTime now = NowToMinute();
  LoadChartTemplate(doc, now);
  if (ResetToTemplate) return;
  const TChartDefaults defaults(now);
  TChartDocumentContext context{*this, *GannChart, defaults, doc.Root()};
  for (const TChartDocumentStep& step : ChartDocumentSteps())
    if (step.Save) step.Save(context);
}

bool TMainForm::SaveChart(bool ResetToTemplate, QString* error) {
  TXmlDocument doc;
  BuildChartDocument(doc, ResetToTemplate);
  return WriteChartFile(FChartFileName, doc.WriteToBytes(), error);
}

QByteArray TMainForm::ChartDocumentBytes() {
  TXmlDocument doc;
  BuildChartDocument(doc, false);
  return doc.WriteToBytes();
}

bool TMainForm::CreateChart(const QString& Name, bool SaveCurrent, QString* error) {
  if (!IsSafeStoredName(Name)) {
    if (error) *error = QStringLiteral("\"%1\" is not a valid chart name").arg(Name);
    return false;
  }
  if (SaveCurrent && !FChartFileName.isEmpty() && QFileInfo(FChartFileName).isFile()) {
    QString saveError;
    if (!SaveChart(false, &saveError)) {
      if (error) *error = saveError;
      return false;
    }
  }
  const QString path = ChartFileName(Name);
  QDir().mkpath(FProgramFolder + QStringLiteral("Charts"));
  TXmlDocument doc;
  LoadChartTemplate(doc, NowToMinute());
  if (!WriteChartFile(path, doc.WriteToBytes(), error)) return false;
  FChartFileName = path;
  UpdateChartList();
  LoadChart(Name, false, false);
  return true;
}

bool TMainForm::RenameChart(const QString& NewName, bool Copy, QString* error) {
  const auto fail = [&](const QString& message) {
    if (error) *error = message;
    return false;
  };
  if (!IsSafeStoredName(NewName)) return fail(QStringLiteral("\"%1\" is not a valid chart name").arg(NewName));
  const QString path = ChartFileName(NewName);
  if (QFileInfo::exists(path)) return fail(UnableToWrite(path));
  if (Copy) {
    // Without a document of its own (one that could not be read) there is nothing to copy.
    if (FChartFileName.isEmpty()) return fail(UnableToWrite(path));
    if (!SaveChart(false, error)) return false;
    if (!CopyFileAtomically(FChartFileName, path)) return fail(UnableToWrite(path));
  } else if (!QFile::rename(FChartFileName, path)) {
    return fail(UnableToWrite(path));
  }
  FSessionSave.ChartChanged();
  FChartFileName = path;
  UpdateChartList();
  if (FToolbar)
    if (TPropItem* row = FToolbar->Items(tkChart)) row->SetValue(NewName);
  return true;
}

void TMainForm::LoadChart(const QString& Name, bool SaveCurrent, bool ResetCurrent) {
  ++FLoadDepth;
  try {
    LoadChartDocument(Name, SaveCurrent, ResetCurrent);
  } catch (...) {
    --FLoadDepth;
    throw;
  }
  if (--FLoadDepth > 0 || FLoadErrors.isEmpty()) return;
  // Only now: a message box runs an event loop, and queued quotes and timer ticks must
  // find a chart that is whole.
  const QString message = FLoadErrors.join(u'\n');
  FLoadErrors.clear();
  // During start-up the window reports its steps' failures together once it shows.
  if (isVisible())
    FServices->ShowError(*this, message);
  else if (!FStartupErrors.contains(message))
    FStartupErrors.append(message);
}

void TMainForm::LoadChartDocument(const QString& name, bool saveCurrent, bool resetCurrent) {
  const QString defaultName = QStringLiteral("Default");
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  struct TCursorGuard {
    ~TCursorGuard() { QGuiApplication::restoreOverrideCursor(); }
  } cursor;

  if (saveCurrent && !FChartFileName.isEmpty() && QFileInfo(FChartFileName).isFile()) {
    QString error;
    if (!SaveChart(resetCurrent, &error)) FLoadErrors.append(error);
  }
  FSessionSave.ChartChanged();
  // A name that could not be a chart's is a missing document. Whatever else stands at the
  // path (a folder, a FIFO, a device) is a document that cannot be read: it falls back and
  // is never written, where a write could wait on a FIFO for good.
  const bool safe = IsSafeStoredName(name);
  if (safe) FChartFileName = ChartFileName(name);
  if (!safe || !QFileInfo::exists(FChartFileName)) {
    if (name != defaultName && QFileInfo::exists(ChartFileName(defaultName))) {
      LoadChart(defaultName, false, false);
    } else {
      QString error;
      if (!CreateChart(defaultName, false, &error)) throw std::runtime_error(error.toStdString());
    }
    return;
  }

  TGannChart& chart = *GannChart;
  std::exception_ptr failure;
  {
    TXmlDocument doc;
    chart.BeginUpdate();
    struct TCleanUp {
      TMainForm& Form;
      ~TCleanUp() {
        Form.GannChart->EndUpdate();
        if (Form.FToolbar) {
          Form.FToolbar->UpdateLayout();
          Form.FToolbar->viewport()->update();
        }
        if (Form.FSidebar) {
          Form.FSidebar->UpdateLayout();
          Form.FSidebar->viewport()->update();
        }
      }
    } cleanUp{*this};
    try {
      doc.LoadFromFileOrThrow(FChartFileName, MaxChartDocumentBytes);
      CheckChartDocument(doc.Root(), NowToMinute());
      const TChartDefaults defaults(NowToMinute());
      TChartDocumentContext context{*this, chart, defaults, doc.Root()};
      const auto stage = [&](TChartStage which) {
        for (const TChartDocumentStep& step : ChartDocumentSteps())
          if (step.Stage == which && step.Load) step.Load(context);
      };
      chart.FDrawingTool = dtNone;
      if (FToolbar)
        if (TPropItem* row = FToolbar->Items(tkChart)) row->SetValue(name);
      // The zoom, then the sidebar at "Layout", open the instruments' steps.
      stage(TChartStage::Instruments);
      TransitActive = chart.FTransit.Visible;
      PlanetsModeBottom = false;
      if (FRecalculations) FRecalculations->Run(rcAll);
      if (FSidebar) ApplyCosmogramRowStates(*FSidebar, chart);
      stage(TChartStage::FiguresColors);
      if (FSidebar) {
        // The enabled states of every row from the one table, then the active snapshot's rows.
        ApplySidebarConditions(*FSidebar, chart);
        SidebarValueChange(this, FSidebar->Items(rkCosmogramMode));
      }
      stage(TChartStage::Drawings);
    } catch (...) {
      failure = std::current_exception();
      // Once per request, and never for "Default": the fall-back is such a load.
      if (name != defaultName) {
        LoadChart(defaultName, false, false);
        failure = nullptr;
      }
    }
  }
  if (failure) {
    // Nothing may be saved over the document that could not be read.
    FChartFileName.clear();
    FLoadErrors.append(ErrorText(failure));
  }
}
