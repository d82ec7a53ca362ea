// The program's application object: no exception crosses the event loop.
#pragma once

#include <QApplication>
#include <exception>

// What an exception says; "Unknown error" for one of no standard type.
QString ErrorText(const std::exception_ptr& error);

class TApplication : public QApplication {
 public:
  TApplication(int& argc, char** argv);

  // Delivers the event; an exception thrown on the way is shown in the error box and the
  // program goes on, as after any other handled event.
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void ShowException(const QString& message);

  bool FShowingException = false;
};
