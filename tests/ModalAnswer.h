// Answers a modal dialog that the code under test opens and waits for.
#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>

// Calls answer once dialog is shown modally (by code that blocks until it closes),
// then closes it with Cancel unless answer closed it.
class TModalAnswer {
 public:
  TModalAnswer(QDialog* dialog, std::function<void()> answer) : FDialog(dialog), FAnswer(std::move(answer)) {
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      if (!FDialog->isVisible()) return;
      FTimer.stop();
      Answered = true;
      if (FAnswer) FAnswer();
      if (FDialog->isVisible()) FDialog->reject();
    });
    FTimer.start();
  }
  bool Answered = false;

 private:
  QDialog* FDialog;
  std::function<void()> FAnswer;
  QTimer FTimer;
};
