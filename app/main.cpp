#include "app/Main.h"
#include "app/MainApplication.h"
#include "app/documents/ProgramServices.h"

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvalith Pro"));
  MainInitialization();
  int result = 0;
  {
    TMainForm mainForm(std::make_unique<TProgramServices>());
    mainForm.show();
    result = QApplication::exec();
  }
  MainFinalization();
  return result;
}
