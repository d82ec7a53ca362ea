#include "app/MainApplication.h"

#include <QMessageBox>
#include <exception>


TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowException(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowException(QStringLiteral("Unknown error"));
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
