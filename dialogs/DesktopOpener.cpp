#include "dialogs/DesktopOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <utility>

namespace {

// The launchers' processes. A launcher may run as long as the program it started, and
// destroying its process would kill it: those still running at the end are let go.
QObject& Launchers() {
  static QObject* const launchers = new QObject;
  return *launchers;
}

}  // namespace

QString TDesktopOpener::Launcher() { return QStandardPaths::findExecutable(QStringLiteral("xdg-open")); }

void TDesktopOpener::Open(const QUrl& url, QObject* context, std::function<void(bool)> answer) {
  // Once, and posted: never within this call, never after context has gone.
  auto reply = [context, answered = std::make_shared<bool>(false), answer = std::move(answer)](bool opened) {
    if (std::exchange(*answered, true)) return;
    QMetaObject::invokeMethod(context, [answer, opened] { answer(opened); }, Qt::QueuedConnection);
  };
  const QString launcher = Launcher();
  if (launcher.isEmpty()) {
    // Qt's answer is only whether it found and started something.
    reply(QDesktopServices::openUrl(url));
    return;
  }
  // Qt starts the launcher detached and cannot learn how it ended: run it here.
  auto* process = new QProcess(&Launchers());
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->setStandardInputFile(QProcess::nullDevice());
  QObject::connect(process, &QProcess::finished, context, [reply](int code, QProcess::ExitStatus status) {
    reply(status == QProcess::NormalExit && code == 0);
  });
  QObject::connect(process, &QProcess::errorOccurred, context, [reply](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) reply(false);
  });
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  QObject::connect(process, &QProcess::errorOccurred, process, [process](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) process->deleteLater();
  });
  QTimer::singleShot(LauncherPatienceMs, Qt::PreciseTimer, context, [reply] { reply(true); });
  process->start(launcher, {url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
}

namespace {
TDesktopOpener RealOpener;
TDesktopOpener* Installed = nullptr;
}  // namespace

TDesktopOpener& DesktopOpener() { return Installed ? *Installed : RealOpener; }

void SetDesktopOpener(TDesktopOpener* opener) { Installed = opener; }

TDesktopOpener* InstalledDesktopOpener() { return Installed; }
