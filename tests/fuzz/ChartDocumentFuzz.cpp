// Loads each input as a chart document into a real main window, offscreen, in a program
// folder of its own with a valid "Default". A document that cannot be read must leave
// its file as it was and the window on "Default".
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

#include "app/Main.h"
#include "app/documents/ProgramServices.h"
#include "app/sidebar/SidebarEditing.h"
#include "chart/render/ChartPainter.h"
#include "resources/Resources.h"
#include "tests/NoRecalculations.h"

namespace {

class TFuzzServices : public TProgramServices {
 public:
  void ShowError(TMainForm&, const QString&) override {}
};

QApplication* Application = nullptr;
QTemporaryDir* Folder = nullptr;
TMainForm* Form = nullptr;

QString ChartPath(const QString& name) { return Folder->path() + "/Charts/" + name + ".chr"; }

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  Application = new QApplication(*argc, *argv);
  RegisterApplicationFonts();
  InstallChartPainter();
  Folder = new QTemporaryDir;
  if (!Folder->isValid() || !QDir(Folder->path()).mkpath("Charts")) std::abort();
  Form = new TMainForm(std::make_unique<TFuzzServices>(), Folder->path() + "/");
  if (!QFile::exists(ChartPath("Default"))) std::abort();
  Form->FRecalculations = std::make_unique<TNoRecalculations>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  {
    QFile file(ChartPath("Fuzz"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(input);
  }
  const QByteArray defaultBefore = ReadAll(ChartPath("Default"));
  Form->LoadChart("Fuzz", false, false);
  // Whatever was read, the next save goes to a document that was read whole.
  if (Form->FChartFileName == ChartPath("Fuzz")) {
    if (!Form->SaveChart(false)) std::abort();
  } else if (Form->FChartFileName != ChartPath("Default") || ReadAll(ChartPath("Fuzz")) != input ||
             ReadAll(ChartPath("Default")) != defaultBefore) {
    std::abort();
  }
  QApplication::processEvents();
  return 0;
}
