#include "app/MainApplication.h"

#include <QMessageBox>

#include <clocale>

QString ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // QApplication took LC_NUMERIC from the environment. The libraries parse their data
  // files with the C library's locale-bound number functions (the ephemeris's orbital
  // elements, among others): they get the "C" locale. The program's own separators come
  // from QLocale::system(), which reads the environment, not the C library.
  std::setlocale(LC_NUMERIC, "C");
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowException(ErrorText(std::current_exception()));
  }
  return false;
}

void TApplication::ShowException(const QString& message) {
  // A handler that throws again while its box is up (a paint, a timer) would stack boxes
  // without end; those go to the log instead.
  if (FShowingException) {
    qWarning("%s", qPrintable(message));
    return;
  }
  FShowingException = true;
  QMessageBox::critical(activeWindow(), applicationName(), message);
  FShowingException = false;
}
