// The program itself, as the build lays it out, in a folder of the test's own: what the
// tests that start it share.
#pragma once

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/types.h>

#include <unistd.h>

#include <csignal>
#include <functional>

// The program folder as the build lays it out, in a folder of the test's own.
inline void LayOutProgramFolder(const QString& folder) {
  QProcess cmake;
  cmake.start(QStringLiteral(MORVALITH_CMAKE_COMMAND),
              {"-DSOURCE=" MORVALITH_SOURCE_DIR "/data", "-DDESTINATION=" + folder, "-P",
               MORVALITH_SOURCE_DIR "/app/CopyProgramData.cmake"});
  ASSERT_TRUE(cmake.waitForFinished(60000));
  ASSERT_EQ(cmake.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
  // Eris's element set, which the build writes beside the program (one there already stays).
  const QString elements = folder + "/seorbel.txt";
  if (!QFileInfo::exists(elements)) {
    ASSERT_TRUE(QFile::copy(MORVALITH_PROGRAM_DIR "/seorbel.txt", elements));
  }
}

// The program itself in a program folder of its own, as the build lays it out, on a
// virtual screen of its own, driven by the X server's own key input. Without Xvfb and
// xdotool there is no such screen and the tests that need it are skipped. Nothing here
// waits a fixed time: each step waits for what it needs (the window drawn, a key's
// effect on the screen, the program idle), however loaded the machine is.
class TRunningProgram {
 public:
  ~TRunningProgram() {
    if (Program.state() != QProcess::NotRunning) {
      Program.kill();
      Program.waitForFinished(10000);
    }
    if (Screen.state() != QProcess::NotRunning) {
      Screen.terminate();
      if (!Screen.waitForFinished(5000)) Screen.kill();
      Screen.waitForFinished(5000);
    }
  }

  static bool Possible() {
    return !QStandardPaths::findExecutable("Xvfb").isEmpty() && !QStandardPaths::findExecutable("xdotool").isEmpty();
  }

  // Lays out the folder, starts the screen and the program, and waits for its window,
  // drawn, and the program idle. Without a screen the program runs offscreen, untouched,
  // until it has made its chart and is idle.
  void Start(bool onScreen = true, const QString& locale = QString()) {
    ASSERT_TRUE(Folder.isValid());
    ASSERT_NO_FATAL_FAILURE(LayOutProgramFolder(Folder.path()));
    ASSERT_TRUE(QFile::copy(MORVALITH_PROGRAM, Path("morvalith")));
    ASSERT_TRUE(QFile::setPermissions(Path("morvalith"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (BeforeStart) {
      ASSERT_NO_FATAL_FAILURE(BeforeStart());
    }
    if (onScreen) {
      ASSERT_NO_FATAL_FAILURE(StartScreen());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", Display);
    env.insert("QT_QPA_PLATFORM", onScreen ? "xcb" : "offscreen");
    if (!locale.isEmpty()) env.insert("LC_ALL", locale);
    env.remove("XDG_SESSION_TYPE");
    // Without a session bus, the bus library launches one from a child it forks off the
    // threaded program; under the sanitizers that child can hang in their allocator before
    // it runs anything, and the window with it (2 starts in 30). An address that refuses
    // at once keeps the fork away.
    if (!env.contains("DBUS_SESSION_BUS_ADDRESS"))
      env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + Path("no-session-bus"));
    // Under the leak checker (scripts/test.sh) the program's allocation stacks have to go
    // through the session bus library, which keeps no frame pointers, to reach the function
    // scripts/lsan.supp names; the slow unwinder does, for this short run only.
    if (env.contains("LSAN_OPTIONS"))
      env.insert("LSAN_OPTIONS", env.value("LSAN_OPTIONS") + ":fast_unwind_on_malloc=0");
    for (const QString& entry : Environment) env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    Program.setProcessEnvironment(env);
    Program.setWorkingDirectory(Folder.path());
    Program.setProcessChannelMode(KeepErrors ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    if (ByRelativePath)
      Program.start("./morvalith", {});
    else if (Launcher.isEmpty())
      Program.start(Path("morvalith"), {});
    else
      Program.start(Launcher, {Path("morvalith")});
    ASSERT_TRUE(Program.waitForStarted(10000));
    if (!onScreen) {
      if (!WaitForChart) return;
      for (int i = 0; i < 300 && !QFileInfo::exists(Path("Charts/Default.chr")); ++i) QTest::qWait(100);
      ASSERT_TRUE(QFileInfo::exists(Path("Charts/Default.chr")));
      ASSERT_TRUE(WaitForIdle()) << "the program does not come to rest";
      return;
    }
    const QString found = Tool({"search", "--sync", "--onlyvisible", "--pid", QString::number(Program.processId())}, 60000);
    const QStringList windows = found.split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(windows.isEmpty()) << "no window";
    Window = windows.last();
    Tool({"windowfocus", "--sync", Window});
    // The first frame is painted and the start-up's work done before input comes.
    ASSERT_TRUE(WaitFor([&] { return ScreenHash() != FEmptyScreen; }, 60000)) << "the window is not drawn";
    ASSERT_TRUE(WaitForIdle()) << "the program does not come to rest";
  }

  // Keys typed on the screen, each as a key name of xdotool, one at a time: each is
  // handled once the screen shows its effect and the program is idle again.
  void Keys(const QStringList& keys) {
    for (const QString& key : keys) {
      const QByteArray before = ScreenHash();
      Type({key});
      ASSERT_TRUE(WaitFor([&] { return ScreenHash() != before; }, 60000)) << "no effect of " << key.toStdString();
      ASSERT_TRUE(WaitForIdle()) << "the program does not come to rest after " << key.toStdString();
    }
  }
  // Keys typed, without waiting for anything: for keys whose effect the test waits for
  // itself.
  void Type(const QStringList& keys) { Tool(QStringList{"key", "--delay", "100"} + keys); }

  // CPU time the program has used, in clock ticks; -1 once it has gone.
  long CpuTicks() const {
    QFile file(QString("/proc/%1/stat").arg(Program.processId()));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray stat = file.readAll();
    // The fields after the command's parenthesis: state is the 3rd, utime the 14th.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLong() + fields[12].toLong() : -1;
  }
  // True once the program rests: for half a second it used at most 4 % of a core, and then
  // none of its threads runs or waits for a processor (a program the loaded machine
  // starves uses no time either, but waits to run). False when it ended first or timeout
  // passed: a program that keeps a core busy never rests.
  bool WaitForIdle(int timeout = 120000) const {
    const long window = sysconf(_SC_CLK_TCK) / 2;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeout && Program.state() == QProcess::Running) {
      const long before = CpuTicks();
      QTest::qWait(500);
      const long after = CpuTicks();
      if (before < 0 || after < 0) return false;
      if ((after - before) * 25 <= window && !Runnable()) return true;
    }
    return false;
  }
  int VisibleWindows() {
    return int(Tool({"search", "--onlyvisible", "--pid", QString::number(Program.processId())})
                   .split('\n', Qt::SkipEmptyParts)
                   .size());
  }

  // Only to the program while it runs: a pid of 0 would signal the test's process group.
  void Signal(int number) const {
    const pid_t pid = pid_t(Program.processId());
    ASSERT_GT(pid, 0) << "the program has ended";
    ASSERT_EQ(::kill(pid, number), 0);
  }

  // The program's exit code once it ends by itself; -1 when it did not end normally.
  int Ended(int timeout = 30000) {
    if (Program.state() != QProcess::NotRunning && !Program.waitForFinished(timeout)) return -1;
    return Program.exitStatus() == QProcess::NormalExit ? Program.exitCode() : -1;
  }

  QString Path(const QString& name) const { return Folder.path() + "/" + name; }
  QByteArray Read(const QString& name) const {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // What the program wrote to standard error so far (with KeepErrors).
  QString Errors() {
    FErrors += QString::fromLocal8Bit(Program.readAllStandardError());
    return FErrors;
  }
  // The test's own waiting: true once done() holds, within timeout.
  static bool WaitFor(const std::function<bool()>& done, int timeout) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
      if (clock.elapsed() > timeout) return false;
      QTest::qWait(20);
    }
    return true;
  }

  QProcess Program;
  // Set before Start: NAME=value entries added to the environment; a program the program
  // is started through (its path the only argument); a change to the laid-out folder;
  // standard error kept for Errors() rather than passed on; without a screen, Start
  // returns once the program runs. By its relative path "./morvalith" from the program
  // folder, as a user in that folder starts it.
  QStringList Environment;
  QString Launcher;
  std::function<void()> BeforeStart;
  bool ByRelativePath = false;
  bool KeepErrors = false;
  bool WaitForChart = true;

 private:
  void StartScreen() {
    // A display number of this process's own, well above the usual ones.
    for (int attempt = 0; attempt < 20; ++attempt) {
      const int number = 300 + int((QCoreApplication::applicationPid() * 7 + attempt * 13) % 600);
      if (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(number))) continue;
      Display = QString(":%1").arg(number);
      // The screen's pixels in a file (XWD) that the tests read to see what was drawn.
      ASSERT_TRUE(QDir().mkpath(Path("screen")));
      QFile::remove(Path("screen/Xvfb_screen0"));
      Screen.setProcessChannelMode(QProcess::MergedChannels);
      Screen.start("Xvfb", {Display, "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-fbdir", Path("screen")});
      if (!Screen.waitForStarted(10000)) continue;
      // The server listens before it makes its screen; it answers a client once that is
      // there. One that lost its display number to another ends.
      for (int i = 0; i < 600 && Screen.state() == QProcess::Running; ++i) {
        if (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(number)) &&
            !Tool({"getdisplaygeometry"}, 10000).isEmpty() && Screen.state() == QProcess::Running) {
          FEmptyScreen = ScreenHash();
          if (!FEmptyScreen.isEmpty()) return;
          break;
        }
        QTest::qWait(100);
      }
      Screen.kill();
      Screen.waitForFinished(5000);
    }
    FAIL() << "no virtual screen";
  }

  QByteArray ScreenHash() const {
    QFile file(Path("screen/Xvfb_screen0"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5);
  }

  // Whether a thread of the program runs, waits for a processor or for the disk.
  bool Runnable() const {
    const QString tasks = QString("/proc/%1/task").arg(Program.processId());
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      QFile file(tasks + "/" + task + "/stat");
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QByteArray stat = file.readAll();
      const qsizetype at = stat.lastIndexOf(')') + 2;
      if (at < stat.size() && (stat[at] == 'R' || stat[at] == 'D')) return true;
    }
    return false;
  }

  QString Tool(const QStringList& arguments, int timeout = 20000) {
    QProcess tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", Display);
    tool.setProcessEnvironment(env);
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(timeout)) {
      tool.kill();
      tool.waitForFinished(5000);
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
  }

  QTemporaryDir Folder;
  QProcess Screen;
  QString Display;
  QString Window;
  QByteArray FEmptyScreen;
  QString FErrors;
};

