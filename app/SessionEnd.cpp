#include "app/SessionEnd.h"

#include <QApplication>
#include <QDialog>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

#include "app/Main.h"

namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT};

// The handler only writes the signal's number into the pair, which keeps it until the
// window's event loop reads it. -1 while no object is installed.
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

}  // namespace

TSessionEnd::TSessionEnd() {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) != 0) {
    qWarning("Cannot watch for the end of the session: %s", strerror(errno));
    return;
  }
  SignalReadEnd = pair[0];
  SignalWriteEnd = pair[1];
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (int number : Signals) sigaddset(&action.sa_mask, number);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < std::size(Signals); ++i) {
    if (sigaction(Signals[i], nullptr, &FPrevious[i]) != 0) continue;
    // The C library's convention for such handlers: what the parent asked to ignore
    // stays ignored.
    if (!(FPrevious[i].sa_flags & SA_SIGINFO) && FPrevious[i].sa_handler == SIG_IGN) continue;
    FInstalled[i] = sigaction(Signals[i], &action, nullptr) == 0;
  }
}

TSessionEnd::~TSessionEnd() {
  if (SignalReadEnd < 0) return;
  for (std::size_t i = 0; i < std::size(Signals); ++i)
    if (FInstalled[i]) sigaction(Signals[i], &FPrevious[i], nullptr);
  const int writeEnd = SignalWriteEnd;
  SignalWriteEnd = -1;
  ::close(writeEnd);
  ::close(SignalReadEnd);
  SignalReadEnd = -1;
}

void TSessionEnd::Watch(TMainForm& form) {
  FForm = &form;
  // The request needs no signal pair. A failure is shown only where the manager lets the
  // program interact with the user.
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &form, [&form](QSessionManager& manager) {
    form.SaveChartAndSettings([&manager] { return manager.allowsInteraction(); });
  });
  if (SignalReadEnd < 0) return;
  // A child of the window: nothing is heard once it goes.
  auto* notifier = new QSocketNotifier(SignalReadEnd, QSocketNotifier::Read, &form);
  QObject::connect(notifier, &QSocketNotifier::activated, &form, [this] { SignalArrived(); });
}

void TSessionEnd::SignalArrived() {
  char bytes[64];
  while (::read(SignalReadEnd, bytes, sizeof bytes) > 0) {
  }
  if (FClosing) {
    EndWaiting();
    return;
  }
  FClosing = true;
  // From the loop, not from the notifier's own call: a box the close opens runs a loop in
  // which a further signal must still be heard.
  QTimer::singleShot(0, FForm, [this] { CloseWindow(); });
}

void TSessionEnd::CloseWindow() {
  // A modal dialog runs an event loop of its own: it is ended first, and the window is
  // closed from the loop outside it, so the code that opened it sees a cancel. One that
  // will not go does not keep the window open.
  FForm->CloseDropDowns();
  if (++FAttempts > 100) {
    FForm->close();
    return;
  }
  if (QWidget* modal = QApplication::activeModalWidget()) {
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
    QTimer::singleShot(0, FForm, [this] { CloseWindow(); });
    return;
  }
  if (QWidget* popup = QApplication::activePopupWidget()) {
    popup->close();
    QTimer::singleShot(0, FForm, [this] { CloseWindow(); });
    return;
  }
  FForm->close();
}

void TSessionEnd::EndWaiting() {
  // The failures still reach standard error; the boxes that wait for the user close, and
  // the close goes on to its end.
  FForm->StopFailureBoxes();
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (!widget->isVisible() || !widget->isModal()) continue;
    if (auto* dialog = qobject_cast<QDialog*>(widget))
      dialog->reject();
    else
      widget->close();
  }
}
