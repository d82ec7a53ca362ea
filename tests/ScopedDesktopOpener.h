// A desktop opener installed for one scope, and the one it found put back on every way
// out of it, so that no later test reaches an opener that has gone. A launcher of the
// tests' own on PATH for the desktop's own opener.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/QTest>
#include <csignal>
#include <sys/types.h>

#include "dialogs/DesktopOpener.h"

// Takes every address and answers as told, later, as the desktop's opener does.
class TRecordingOpener : public TDesktopOpener {
 public:
  explicit TRecordingOpener(bool opens) : Opens(opens) {}
  void Open(const QUrl& url, QObject* context, std::function<void(bool)> answer) override {
    Urls.append(url);
    QMetaObject::invokeMethod(context, [this, answer = std::move(answer), opens = Opens] {
      answer(opens);
      ++Answered;
    }, Qt::QueuedConnection);
  }
  // Runs the event loop until every address has had its answer, and the answer's
  // consequences (a modal message answered meanwhile) are over.
  bool WaitForAnswers(int ms = 5000) {
    return QTest::qWaitFor([this] { return Answered == Urls.size(); }, ms);
  }
  bool Opens;
  QList<QUrl> Urls;
  int Answered = 0;
};

class TScopedDesktopOpener {
 public:
  // opener must outlive the guard: declare it first.
  explicit TScopedDesktopOpener(TDesktopOpener& opener) : FFound(InstalledDesktopOpener()) {
    SetDesktopOpener(&opener);
  }
  ~TScopedDesktopOpener() { SetDesktopOpener(FFound); }
  TScopedDesktopOpener(const TScopedDesktopOpener&) = delete;
  TScopedDesktopOpener& operator=(const TScopedDesktopOpener&) = delete;

 private:
  TDesktopOpener* FFound;
};

// An "xdg-open" of the tests' own first on PATH for its scope (or, for NoLauncher, a PATH
// with none). It writes what it was given to Arguments() and its process id to its
// folder, then exits with the status given, or waits until Release (Hangs). The old PATH
// comes back at the end, and a waiting launcher is ended.
class TFakeLauncher {
 public:
  enum TBehaviour { Succeeds, FailsWithNoMethod, Hangs, NoLauncher };
  explicit TFakeLauncher(TBehaviour behaviour) : FBehaviour(behaviour), FOldPath(qgetenv("PATH")) {
    const QByteArray folder = QFile::encodeName(FFolder.path());
    if (behaviour != NoLauncher) {
      QFile script(FFolder.path() + "/xdg-open");
      script.open(QIODevice::WriteOnly);
      QByteArray body = "#!/bin/sh\nprintf '%s' \"$*\" > '" + folder + "/arguments'\n";
      body += "echo $$ > '" + folder + "/pid'\n";
      if (behaviour == Succeeds) body += "exit 0\n";
      if (behaviour == FailsWithNoMethod)
        body += "echo \"xdg-open: no method available for opening '$1'\" >&2\nexit 3\n";
      if (behaviour == Hangs) body += "exec /bin/sleep 600\n";
      script.write(body);
      script.close();
      script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    qputenv("PATH", behaviour == NoLauncher ? folder : folder + ":" + FOldPath);
  }
  ~TFakeLauncher() {
    Release();
    qputenv("PATH", FOldPath);
  }
  TFakeLauncher(const TFakeLauncher&) = delete;
  TFakeLauncher& operator=(const TFakeLauncher&) = delete;

  bool Ran() const { return QFile::exists(FFolder.path() + "/pid"); }
  QString Arguments() const {
    QFile file(FFolder.path() + "/arguments");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // A launcher that hangs and has not been released is still running.
  bool Waiting() const {
    const pid_t pid = Pid();
    return FBehaviour == Hangs && !FReleased && pid > 0 && ::kill(pid, 0) == 0;
  }
  // Ends a waiting launcher (a signal: a failure), once; it ends in no other way, so the
  // process signalled is still the launcher.
  void Release() {
    if (FBehaviour != Hangs || FReleased) return;
    if (const pid_t pid = Pid(); pid > 0) {
      ::kill(pid, SIGTERM);
      FReleased = true;
    }
  }

 private:
  pid_t Pid() const {
    QFile file(FFolder.path() + "/pid");
    return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toInt()) : 0;
  }

  TBehaviour FBehaviour;
  bool FReleased = false;
  QTemporaryDir FFolder;
  QByteArray FOldPath;
};
