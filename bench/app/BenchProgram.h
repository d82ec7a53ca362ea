// The program's main window in a program folder of its own: the build's data files are
// linked in, the chart documents and the settings are the benchmark's.
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "app/Main.h"
#include "app/documents/ProgramServices.h"
#include "astro/Locations.h"
#include "astro/Tickers.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "tests/PaintCount.h"

// A scratch copy of the build's program folder, removed with the object: whatever a
// benchmark's program writes stays out of the build, where a user keeps their charts and
// settings. Files that the program only reads are linked; the charts folder starts empty
// and there is no settings file.
class TBenchFolder {
 public:
  TBenchFolder() {
    const QDir program(QStringLiteral(MORVALITH_PROGRAM_DIR));
    for (const QString& entry : program.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
      if (entry == u"Charts" || entry == u"Morvalith.ini" || entry == u"morvalith") continue;
      QFile::link(program.filePath(entry), FFolder.filePath(entry));
    }
    QDir(FFolder.path()).mkpath(QStringLiteral("Charts"));
  }

  // With the trailing "/", as the window takes it.
  QString Folder() const { return FFolder.path() + u'/'; }

 private:
  QTemporaryDir FFolder;
};

class TBenchProgram {
 public:
  ~TBenchProgram() { Stop(); }

  QString Folder() const { return FFolder.Folder(); }

  // Starts the window as the program does and waits until it is on screen.
  TMainForm& Start(std::unique_ptr<TMainFormServices> services = nullptr) {
    Stop();
    Form = std::make_unique<TMainForm>(services ? std::move(services)
                                                : std::make_unique<TProgramServices>(),
                                       Folder());
    Form->resize(1280, 800);
    Form->show();
    (void)QTest::qWaitForWindowExposed(Form.get());
    DeliverPendingEvents();
    return *Form;
  }

  void Stop() {
    if (!Form) return;
    Form.reset();
    Locations.Clear();
    Tickers.reset();
    TransitActive = false;
    PlanetsModeBottom = false;
  }

  // Writes the current chart, with the given size, as the document name: the empty text,
  // or why it could not be written.
  [[nodiscard]] QString SaveAs(const QString& name, uint8_t size) {
    Form->GannChart->SetSize(size);
    Form->FChartFileName = Folder() + QStringLiteral("Charts/") + name + QStringLiteral(".chr");
    QString error;
    return Form->SaveChart(false, &error) ? QString() : error;
  }

  std::unique_ptr<TMainForm> Form;

 private:
  TBenchFolder FFolder;
};
