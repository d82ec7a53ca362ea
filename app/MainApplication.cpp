#include "app/MainApplication.h"

#include <QMessageBox>

QString ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("Unknown error");
  }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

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
