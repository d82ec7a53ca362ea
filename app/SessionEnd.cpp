#include "app/SessionEnd.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "app/Main.h"

// Last: their macros (Bool, Status, True, False) would meet the names of the headers above.
#include <X11/ICE/ICElib.h>
#include <X11/ICE/ICEconn.h>
#include <X11/SM/SMlib.h>

namespace {

constexpr int Signals[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};

// The handler writes the signal's number into the pair, which keeps it until the
// window's event loop reads it; without a pair the loop polls the flag. -1 while no
// object is installed. The handler may run on any thread: lock-free atomics are what it
// may touch.
std::atomic<int> SignalWriteEnd = -1;
std::atomic<bool> SignalSeen = false;
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);
int SignalReadEnd = -1;
// How often the loop looks at the flag when there is no pair.
constexpr int kSignalPollMs = 100;

extern "C" void OnTerminationSignal(int number) {
  const int saved = errno;
  SignalSeen = true;
  const int fd = SignalWriteEnd;
  if (fd >= 0) {
    const char byte = char(number);
    // A full pair already holds a wake-up: the byte may be dropped.
    [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
  }
  errno = saved;
}

// A handler, not an ignore: a program the user starts from here gets the default back.
extern "C" void OnBrokenPipe(int) {}

// A connection to the session manager that failed reads and writes nothing from here on.
// libICE keeps to that once its IO error handler returns; after an error the other side
// reported, which ends the connection too, it is told so through the flag it sets for the
// former. The socket becomes one that never turns readable, so that Qt's notifier on that
// number rests; the number stays taken, for the connection's close at the end.
void Quieten(IceConn connection) {
  connection->io_ok = False;
  const int fd = IceConnectionNumber(connection);
  const int quiet = ::eventfd(0, EFD_CLOEXEC);
  if (fd >= 0 && quiet >= 0 && quiet != fd) ::dup3(quiet, fd, O_CLOEXEC);
  if (quiet >= 0 && quiet != fd) ::close(quiet);
}

void Report(const char* what) {
  std::fprintf(stderr, "The session manager's connection %s; going on without it\n", what);
  std::fflush(stderr);
}

extern "C" void OnIceIOError(IceConn connection) {
  Report("was lost");
  Quieten(connection);
}

extern "C" void OnIceError(IceConn connection, Bool, int, unsigned long, int, int severity, IcePointer) {
  if (severity == IceCanContinue) return;
  Report("failed");
  Quieten(connection);
}

extern "C" void OnSmcError(SmcConn connection, Bool, int, unsigned long, int, int severity, SmPointer) {
  if (severity == IceCanContinue) return;
  Report("failed");
  Quieten(SmcGetIceConnection(connection));
}

IceIOErrorHandler PreviousIceIOError = nullptr;
IceErrorHandler PreviousIceError = nullptr;
SmcErrorHandler PreviousSmcError = nullptr;

}  // namespace

// Qt's Die handling sends the application a quit; the signals' close takes it over, so
// that dialogs end first and the close waits for no one.
class TQuitFilter : public QObject {
 public:
  TQuitFilter(QObject* parent, std::function<bool()> quit) : QObject(parent), FQuit(std::move(quit)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    return event->type() == QEvent::Quit && watched == qApp && FQuit();
  }

 private:
  std::function<bool()> FQuit;
};

TSessionEnd::TSessionEnd() {
  PreviousIceIOError = IceSetIOErrorHandler(OnIceIOError);
  PreviousIceError = IceSetErrorHandler(OnIceError);
  PreviousSmcError = SmcSetErrorHandler(OnSmcError);
  SignalSeen = false;
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair) == 0) {
    SignalReadEnd = pair[0];
    SignalWriteEnd = pair[1];
  } else {
    qWarning("No socket pair for the end of the session (%s): polling for it", strerror(errno));
  }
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
    if (Signals[i] == SIGPIPE) {
      if (FPrevious[i].sa_flags & SA_SIGINFO || FPrevious[i].sa_handler != SIG_DFL) continue;
      struct sigaction pipe = action;
      pipe.sa_handler = OnBrokenPipe;
      FInstalled[i] = sigaction(SIGPIPE, &pipe, nullptr) == 0;
      continue;
    }
    FInstalled[i] = sigaction(Signals[i], &action, nullptr) == 0;
  }
}

TSessionEnd::~TSessionEnd() {
  for (std::size_t i = 0; i < std::size(Signals); ++i)
    if (FInstalled[i]) sigaction(Signals[i], &FPrevious[i], nullptr);
  delete FQuitFilter;
  IceSetIOErrorHandler(PreviousIceIOError);
  IceSetErrorHandler(PreviousIceError);
  SmcSetErrorHandler(PreviousSmcError);
  if (SignalReadEnd < 0) return;
  const int writeEnd = SignalWriteEnd;
  SignalWriteEnd = -1;
  ::close(writeEnd);
  ::close(SignalReadEnd);
  SignalReadEnd = -1;
}

void TSessionEnd::Watch(TMainForm& form) {
  FForm = &form;
  // The request needs no signal pair. A failure is shown only where the manager lets the
  // program interact with the user about errors (its styles Errors and Any).
  QObject::connect(qApp, &QGuiApplication::commitDataRequest, &form, [&form](QSessionManager& manager) {
    form.SaveChartAndSettings([&manager] { return manager.allowsErrorInteraction(); });
  });
  // Qt's restart command starts with the path the program was started by, which a
  // relative one makes useless from the manager's folder.
  QObject::connect(qApp, &QGuiApplication::saveStateRequest, &form, [](QSessionManager& manager) {
    QStringList restart = manager.restartCommand();
    if (restart.isEmpty()) return;
    restart[0] = QCoreApplication::applicationFilePath();
    manager.setRestartCommand(restart);
  });
  // Children of the window: nothing is heard once it goes.
  FQuitFilter = new TQuitFilter(&form, [this] { return QuitArrived(); });
  QObject::connect(FQuitFilter, &QObject::destroyed, [this] { FQuitFilter = nullptr; });
  qApp->installEventFilter(FQuitFilter);
  if (SignalReadEnd < 0) {
    auto* poll = new QTimer(&form);
    QObject::connect(poll, &QTimer::timeout, &form, [this] {
      if (SignalSeen) SignalArrived();
    });
    poll->start(kSignalPollMs);
    // One that came before the window is heard at once.
    if (SignalSeen) QTimer::singleShot(0, &form, [this] { SignalArrived(); });
    return;
  }
  auto* notifier = new QSocketNotifier(SignalReadEnd, QSocketNotifier::Read, &form);
  QObject::connect(notifier, &QSocketNotifier::activated, &form, [this] { SignalArrived(); });
}

bool TSessionEnd::QuitArrived() {
  if (FForm == nullptr) return false;
  FForm->EndSession();
  // The quit that follows the window's own close ends the program as usual.
  if (!FForm->isVisible()) return false;
  if (FClosing) {
    EndWaiting();
    return true;
  }
  FClosing = true;
  QTimer::singleShot(0, FForm, [this] { CloseWindow(); });
  return true;
}

void TSessionEnd::SignalArrived() {
  SignalSeen = false;
  char bytes[64];
  while (SignalReadEnd >= 0 && ::read(SignalReadEnd, bytes, sizeof bytes) > 0) {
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
