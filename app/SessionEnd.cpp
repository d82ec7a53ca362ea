#include "app/SessionEnd.h"

#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "app/Main.h"

namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler only writes the signal's number into the pair; the window hears of it in
// its event loop. -1 while no object is installed.
volatile sig_atomic_t SignalWriteEnd = -1;
int SignalReadEnd = -1;

extern "C" void OnTerminationSignal(int number) {
  const int saved = errno;
  const int fd = SignalWriteEnd;
  if (fd >= 0) {
    const char byte = char(number);
    // A full pair already holds a wake-up: the byte may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

void SetHandlers(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  for (int number : Signals) sigaddset(&action.sa_mask, number);
  action.sa_flags = SA_RESTART;
  for (int number : Signals) sigaction(number, &action, nullptr);
}

}  // namespace

TSessionEnd::TSessionEnd(TMainForm& form) : FForm(form) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
    qWarning("Cannot watch for the end of the session: %s", strerror(errno));
    return;
  }
  SignalReadEnd = pair[0];
  SignalWriteEnd = pair[1];
  FNotifier = new QSocketNotifier(SignalReadEnd, QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { SignalArrived(); });
  SetHandlers(OnTerminationSignal);
  connect(qApp, &QGuiApplication::commitDataRequest, this,
          [this](QSessionManager&) { FForm.SaveChartAndSettings(); });
}

TSessionEnd::~TSessionEnd() {
  if (FNotifier == nullptr) return;
  SetHandlers(SIG_IGN);
  delete FNotifier;
  const int writeEnd = SignalWriteEnd;
  SignalWriteEnd = -1;
  ::close(writeEnd);
  ::close(SignalReadEnd);
  SignalReadEnd = -1;
}

void TSessionEnd::SignalArrived() {
  char bytes[64];
  while (::read(SignalReadEnd, bytes, sizeof bytes) > 0) {
  }
  // The first signal closes the window; those that come while it closes change nothing.
  if (FClosing) return;
  FClosing = true;
  CloseWindow();
}

void TSessionEnd::CloseWindow() {
  // A modal dialog runs an event loop of its own: it is ended first, and the window is
  // closed from the loop outside it, so the code that opened it sees a cancel. One that
  // will not go does not keep the window open.
  FForm.CloseDropDowns();
  if (++FAttempts > 100) {
    FForm.close();
    return;
  }
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
    QTimer::singleShot(0, this, [this] { CloseWindow(); });
    return;
  }
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    QTimer::singleShot(0, this, [this] { CloseWindow(); });
    return;
  }
  FForm.close();
}
