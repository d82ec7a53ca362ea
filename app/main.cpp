#include <QApplication>

#include "app/Main.h"
#include "resources/Resources.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Morvalith Pro"));
  RegisterApplicationFonts();

  TMainForm mainForm;
  mainForm.show();
  return QApplication::exec();
}
