// The end of the session as the main window's close: SIGTERM (logout, shutdown), SIGHUP
// (the terminal went) and SIGINT ask the window to close as the window manager does, so
// the pending edit, the chart and the settings are saved; the session manager's save
// request saves them while the program goes on.
#pragma once

#include <QObject>

class QSocketNotifier;
class TMainForm;

class TSessionEnd : public QObject {
 public:
  // Installs the process's handlers of the three signals; one object at a time.
  explicit TSessionEnd(TMainForm& form);
  // Further signals are ignored from here on: the run is ending anyway.
  ~TSessionEnd() override;

  TSessionEnd(const TSessionEnd&) = delete;
  TSessionEnd& operator=(const TSessionEnd&) = delete;

 private:
  void SignalArrived();
  // Closes the open dialogs and drop-downs, then, once none is left, the window.
  void CloseWindow();

  TMainForm& FForm;
  QSocketNotifier* FNotifier = nullptr;
  bool FClosing = false;
  int FAttempts = 0;
};
