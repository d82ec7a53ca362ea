// The end of the session as the main window's close: SIGTERM (logout, shutdown), SIGHUP
// (the terminal went) and SIGINT ask the window to close as the window manager does, so
// the pending edit, the chart and the settings are saved; the session manager's save
// request saves them while the program goes on.
#pragma once

#include <csignal>

class TMainForm;

class TSessionEnd {
 public:
  // Installs the process's handlers of the three signals, before anything is written; a
  // signal the process inherited as ignored (nohup) stays ignored. One object at a time;
  // it needs no application object and outlives the window it watches.
  TSessionEnd();
  // The dispositions found at construction again.
  ~TSessionEnd();

  TSessionEnd(const TSessionEnd&) = delete;
  TSessionEnd& operator=(const TSessionEnd&) = delete;

  // The window that the signals close and the session manager's request saves; the
  // watch goes with it. A signal that came before closes it once the event loop runs.
  void Watch(TMainForm& form);

 private:
  void SignalArrived();
  // Closes the open dialogs and drop-downs, then, once none is left, the window.
  void CloseWindow();
  // At a close a signal began: no more waiting for the user.
  void EndWaiting();

  TMainForm* FForm = nullptr;
  bool FClosing = false;
  int FAttempts = 0;
  struct sigaction FPrevious[3] = {};
  bool FInstalled[3] = {};
};
