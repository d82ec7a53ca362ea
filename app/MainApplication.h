// The program's application object: no exception crosses the event loop.
#pragma once

#include <QApplication>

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
