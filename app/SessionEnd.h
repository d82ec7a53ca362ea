// The end of the session as the main window's close: SIGTERM (logout, shutdown), SIGHUP
// (the terminal went) and SIGINT ask the window to close as the window manager does, so
// the pending edit, the chart and the settings are saved; the session manager's save
// request saves them while the program goes on, and its Die (or any quit of the
// application) closes the window without a box, writing only what changed since. A lost
// session manager ends nothing: the program goes on without it.
#pragma once

#include <csignal>

class QObject;
class TMainForm;

class TSessionEnd {
 public:
  // Installs the process's handlers of the three signals, before anything is written; a
  // signal the process inherited as ignored (nohup) stays ignored. A SIGPIPE ends
  // nothing (a write to a session manager that has gone fails instead). Without a socket
  // pair for the handlers to wake the event loop with, the loop polls for a signal.
  // Installs the session-management libraries' error handlers too, whose own call exit():
  // so it comes before the application object, which connects to the manager. One object
  // at a time; it needs no application object and outlives the window it watches.
  TSessionEnd();
  // The dispositions and error handlers found at construction again.
  ~TSessionEnd();

  TSessionEnd(const TSessionEnd&) = delete;
  TSessionEnd& operator=(const TSessionEnd&) = delete;

  // The window that the signals close and the session manager's request saves (a failure
  // shown where the manager allows interaction about errors); the manager restarts the
  // program by its absolute path. The watch goes with the window. A signal that came
  // before closes it once the event loop runs. A quit sent to the application (Qt's
  // answer to the manager's Die) closes it as a signal does, as the session's end
  // (TMainForm::EndSession).
  void Watch(TMainForm& form);

 private:
  void SignalArrived();
  // The application is told to quit: the session manager's Die. True when it is this
  // object's to handle.
  bool QuitArrived();
  // Closes the open dialogs and drop-downs, then, once none is left, the window.
  void CloseWindow();
  // At a close a signal began: no more waiting for the user.
  void EndWaiting();

  TMainForm* FForm = nullptr;
  QObject* FQuitFilter = nullptr;
  bool FClosing = false;
  int FAttempts = 0;
  struct sigaction FPrevious[4] = {};
  bool FInstalled[4] = {};
};
