// The program under a session manager of the tests' own (session/XsmpManager.cpp): the
// close after its Die, the loss of the manager, and signals at every moment of start-up.
#include <QDir>
#include <QElapsedTimer>

#include <sys/stat.h>

#include <csignal>
#include <cstring>

#include "app/Settings.h"
#include "tests/app/RunningProgram.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// How long the program may take to end after the manager's Die: a second, with room for a
// machine that runs other tests meanwhile.
constexpr int kEndAfterDieMs = kSanitized ? 20000 : 3000;

class TTestSessionManager {
 public:
  // At the end of its input the manager closes its listeners, their socket files with
  // them; one killed leaves them, removed here.
  ~TTestSessionManager() {
    if (Manager.state() != QProcess::NotRunning) {
      Manager.closeWriteChannel();
      if (!Manager.waitForFinished(5000)) {
        Manager.kill();
        Manager.waitForFinished(5000);
      }
    }
    for (const QString& address : Address.split(','))
      if (address.startsWith("unix/")) QFile::remove(address.section(':', 1));
  }

  void Start() {
    Manager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Manager.start(MORVALITH_XSMP_MANAGER, {});
    ASSERT_TRUE(Manager.waitForStarted(10000));
    const QString prefix = "SESSION_MANAGER=";
    ASSERT_TRUE(WaitFor(prefix)) << "the manager does not listen";
    const qsizetype at = FOutput.indexOf(prefix) + prefix.size();
    Address = FOutput.mid(at, FOutput.indexOf('\n', at) - at);
  }

  // The program's environment for this manager; no authentication file of the user's.
  QStringList Environment(const TRunningProgram& program) const {
    return {"SESSION_MANAGER=" + Address, "ICEAUTHORITY=" + program.Path("no-ice-authority")};
  }

  void Send(const QByteArray& line) {
    Manager.write(line + "\n");
    Manager.waitForBytesWritten(5000);
  }

  // The first line the manager printed that begins with start; empty for none.
  QString Line(const QString& start) {
    FOutput += QString::fromLocal8Bit(Manager.readAllStandardOutput());
    for (const QString& line : FOutput.split('\n'))
      if (line.startsWith(start)) return line;
    return {};
  }

  // True once the manager has printed line (from its start), within timeout.
  bool WaitFor(const QString& line, int timeout = 60000) {
    return TRunningProgram::WaitFor(
        [&] {
          FOutput += QString::fromLocal8Bit(Manager.readAllStandardOutput());
          return FOutput.contains(line);
        },
        timeout);
  }

  // As when the manager crashes: its end of every connection closes.
  void Kill() {
    Manager.kill();
    ASSERT_TRUE(Manager.waitForFinished(10000));
  }

  QProcess Manager;
  QString Address;

 private:
  QString FOutput;
};

// Whether the process has a handler of SIGTERM (the program's first step).
bool CatchesSigterm(qint64 pid) {
  QFile file(QString("/proc/%1/status").arg(pid));
  if (!file.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray& line : file.readAll().split('\n'))
    if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
  return false;
}

// The program under the manager, its window drawn and idle.
void StartUnder(TTestSessionManager& manager, TRunningProgram& program) {
  ASSERT_NO_FATAL_FAILURE(manager.Start());
  program.KeepErrors = true;
  program.Environment << manager.Environment(program);
  ASSERT_NO_FATAL_FAILURE(program.Start());
  ASSERT_TRUE(manager.WaitFor("registered"));
}

constexpr const char* kLost = "The session manager's connection";

// A logout, full screen on and the chart without write bits: the save-yourself writes the
// settings and reports the chart once (in a box where the manager allows interaction
// about errors, answered here); at the Die the program writes nothing again, reports
// nothing again, opens no box and ends with status 0 at once.
TEST(SessionManagerTest, TheCloseAfterDieWritesNothingAgainAndEndsAtOnce) {
  if (!TRunningProgram::Possible()) GTEST_SKIP() << "no Xvfb or xdotool";
  for (const char* style : {"none", "errors", "any"}) {
    SCOPED_TRACE(style);
    const bool interaction = strcmp(style, "none") != 0;
    TTestSessionManager manager;
    ASSERT_NO_FATAL_FAILURE(manager.Start());
    TRunningProgram program;
    program.KeepErrors = true;
    program.Environment = manager.Environment(program);
    ASSERT_NO_FATAL_FAILURE(program.Start());
    ASSERT_TRUE(manager.WaitFor("registered"));
    ASSERT_NO_FATAL_FAILURE(program.Keys({"F11"}));
    const QString chartPath = program.Path("Charts/Default.chr");
    const QByteArray chart = program.Read("Charts/Default.chr");
    ASSERT_EQ(chmod(QFile::encodeName(chartPath).constData(), 0444), 0);
    const int windows = program.VisibleWindows();
    manager.Send(QByteArray("save 1 ") + style);
    if (interaction) {
      ASSERT_TRUE(manager.WaitFor("interact-request"));
      ASSERT_TRUE(TRunningProgram::WaitFor([&] { return program.VisibleWindows() > windows; }, 10000))
          << "no box where interaction is allowed";
      // A box takes keys only once it has the focus, which a loaded machine may give it
      // late: Return again until it is gone.
      ASSERT_TRUE(TRunningProgram::WaitFor(
          [&] {
            if (program.VisibleWindows() <= windows) return true;
            program.Type({"Return"});
            return TRunningProgram::WaitFor([&] { return program.VisibleWindows() <= windows; }, 3000);
          },
          60000))
          << "the box was not answered";
    }
    ASSERT_TRUE(manager.WaitFor("save-done")) << program.Errors().toStdString();
    EXPECT_TRUE(program.Read(SettingsFileName).contains("FullScreen=Yes"));
    const QString failure = "Unable to write to " + chartPath;
    EXPECT_EQ(program.Errors().count(failure), 1) << program.Errors().toStdString();
    QElapsedTimer clock;
    clock.start();
    manager.Send("die");
    EXPECT_EQ(program.Ended(kEndAfterDieMs), 0) << "a box waits: " << program.VisibleWindows();
    EXPECT_LT(clock.elapsed(), kEndAfterDieMs);
    EXPECT_EQ(program.Errors().count(failure), 1) << program.Errors().toStdString();
    EXPECT_EQ(program.Read("Charts/Default.chr"), chart);
    EXPECT_TRUE(program.Read(SettingsFileName).contains("FullScreen=Yes"));
    EXPECT_TRUE(manager.WaitFor("closed", 10000));
  }
}

// The manager crashes while the program runs: the program goes on, idle (its connection
// is not polled for ever), and its own close later saves the edits and the settings.
TEST(SessionManagerTest, TheManagersLossLeavesTheProgramRunningAndItsCloseSaves) {
  if (!TRunningProgram::Possible()) GTEST_SKIP() << "no Xvfb or xdotool";
  TTestSessionManager manager;
  TRunningProgram program;
  ASSERT_NO_FATAL_FAILURE(StartUnder(manager, program));
  ASSERT_NO_FATAL_FAILURE(program.Keys({"plus", "F11"}));
  ASSERT_NO_FATAL_FAILURE(manager.Kill());
  ASSERT_TRUE(TRunningProgram::WaitFor([&] { return program.Errors().contains(kLost); }, 60000))
      << "the loss not seen: " << program.Errors().toStdString();
  // A notifier that fires for ever keeps a core busy, and the program never rests.
  EXPECT_TRUE(program.WaitForIdle()) << "busy after the loss";
  ASSERT_EQ(program.Program.state(), QProcess::Running) << program.Errors().toStdString();
  ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM));
  EXPECT_EQ(program.Ended(), 0) << program.Errors().toStdString();
  EXPECT_TRUE(program.Read("Charts/Default.chr").contains("Zoom=\"105\""));
  EXPECT_TRUE(program.Read(SettingsFileName).contains("FullScreen=Yes"));
  EXPECT_FALSE(program.Errors().contains("exit()")) << program.Errors().toStdString();
}

// The manager goes while the program answers its save request (each fsync held): the
// answer written to the closed connection ends nothing, and the program's own close
// saves.
TEST(SessionManagerTest, TheManagersLossDuringASaveRequestEndsNothing) {
  if (!TRunningProgram::Possible()) GTEST_SKIP() << "no Xvfb or xdotool";
  TTestSessionManager manager;
  TRunningProgram program;
  program.Environment << "LD_PRELOAD=" MORVALITH_SLOW_FSYNC << "MORVALITH_FSYNC_HOLD_MS=1500";
  ASSERT_NO_FATAL_FAILURE(StartUnder(manager, program));
  const QDir charts(program.Path("Charts"));
  const auto temporary = [&] {
    for (const QString& name : charts.entryList(QDir::Files | QDir::Hidden))
      if (name.endsWith(".tmp")) return true;
    return false;
  };
  ASSERT_FALSE(temporary());
  manager.Send("save 0 none");
  ASSERT_TRUE(TRunningProgram::WaitFor(temporary, 30000)) << "no write seen";
  ASSERT_NO_FATAL_FAILURE(manager.Kill());
  // Once the request is answered, to the closed connection.
  ASSERT_TRUE(TRunningProgram::WaitFor([&] { return program.Errors().contains(kLost); }, 60000))
      << "the loss not seen: " << program.Errors().toStdString();
  EXPECT_TRUE(program.WaitForIdle()) << "busy after the loss";
  ASSERT_EQ(program.Program.state(), QProcess::Running) << program.Errors().toStdString();
  ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM));
  EXPECT_EQ(program.Ended(60000), 0) << program.Errors().toStdString();
  EXPECT_TRUE(ReadSettingsFile(program.Path(SettingsFileName), program.Path("config")).has_value());
}

// The request could not write the chart (no write bits, given back before the Die as a
// full disk is freed): the Die writes it, the edit made before the request with it.
TEST(SessionManagerTest, TheCloseAfterDieWritesWhatTheRequestCouldNot) {
  if (!TRunningProgram::Possible()) GTEST_SKIP() << "no Xvfb or xdotool";
  TTestSessionManager manager;
  TRunningProgram program;
  ASSERT_NO_FATAL_FAILURE(StartUnder(manager, program));
  ASSERT_NO_FATAL_FAILURE(program.Keys({"plus"}));
  const QByteArray chartPath = QFile::encodeName(program.Path("Charts/Default.chr"));
  ASSERT_EQ(chmod(chartPath.constData(), 0444), 0);
  manager.Send("save 0 none");
  ASSERT_TRUE(manager.WaitFor("save-done")) << program.Errors().toStdString();
  const QString failure = "Unable to write to " + program.Path("Charts/Default.chr");
  EXPECT_EQ(program.Errors().count(failure), 1) << program.Errors().toStdString();
  ASSERT_EQ(chmod(chartPath.constData(), 0644), 0);
  manager.Send("die");
  EXPECT_EQ(program.Ended(kEndAfterDieMs), 0);
  EXPECT_TRUE(program.Read("Charts/Default.chr").contains("Zoom=\"105\"")) << "the chart was not written";
  EXPECT_EQ(program.Errors().count(failure), 1) << program.Errors().toStdString();
}

// A SIGTERM while the request writes (each fsync held): the close that follows writes
// nothing the request wrote, so each file is replaced once.
TEST(SessionManagerTest, ASignalDuringASaveRequestWritesEachFileOnce) {
  if (!TRunningProgram::Possible()) GTEST_SKIP() << "no Xvfb or xdotool";
  TTestSessionManager manager;
  TRunningProgram program;
  const QString renames = program.Path("renames");
  program.Environment << "LD_PRELOAD=" MORVALITH_SLOW_FSYNC << "MORVALITH_FSYNC_HOLD_MS=1500"
                      << "MORVALITH_RENAME_LOG=" + renames;
  ASSERT_NO_FATAL_FAILURE(StartUnder(manager, program));
  ASSERT_NO_FATAL_FAILURE(program.Keys({"plus"}));
  QFile::remove(renames);
  const QDir charts(program.Path("Charts"));
  const auto temporary = [&] {
    for (const QString& name : charts.entryList(QDir::Files | QDir::Hidden))
      if (name.endsWith(".tmp")) return true;
    return false;
  };
  manager.Send("save 0 none");
  ASSERT_TRUE(TRunningProgram::WaitFor(temporary, 30000)) << "no write seen";
  ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM));
  EXPECT_EQ(program.Ended(60000), 0) << program.Errors().toStdString();
  QFile log(renames);
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  QStringList replaced = QString::fromLocal8Bit(log.readAll()).split('\n', Qt::SkipEmptyParts);
  for (QString& name : replaced) name = QFileInfo(name).fileName();
  EXPECT_EQ(replaced.join(' ').toStdString(), "Default.chr " + std::string(SettingsFileName));
  EXPECT_TRUE(program.Read("Charts/Default.chr").contains("Zoom=\"105\""));
}

// Started by a relative path, the program gives the manager its absolute path to restart
// it by at the next login.
TEST(SessionManagerTest, TheRestartCommandNamesTheProgramByItsAbsolutePath) {
  if (!TRunningProgram::Possible()) GTEST_SKIP() << "no Xvfb or xdotool";
  TTestSessionManager manager;
  TRunningProgram program;
  program.ByRelativePath = true;
  ASSERT_NO_FATAL_FAILURE(StartUnder(manager, program));
  manager.Send("save 0 none");
  ASSERT_TRUE(manager.WaitFor("save-done"));
  const QString restart = manager.Line("restart ");
  ASSERT_FALSE(restart.isEmpty()) << "no restart command";
  const QString path = restart.section(' ', 1, 1);
  EXPECT_EQ(path.toStdString(), QFileInfo(program.Path("morvalith")).canonicalFilePath().toStdString());
  manager.Send("die");
  EXPECT_EQ(program.Ended(kEndAfterDieMs), 0);
}

// An error the manager reports as fatal to the connection: the program says so once, goes
// on idle, and writes nothing more to that connection, at its end neither.
TEST(SessionManagerTest, AProtocolErrorEndsTheConnectionQuietly) {
  if (!TRunningProgram::Possible()) GTEST_SKIP() << "no Xvfb or xdotool";
  TTestSessionManager manager;
  TRunningProgram program;
  ASSERT_NO_FATAL_FAILURE(StartUnder(manager, program));
  manager.Send("error");
  ASSERT_TRUE(TRunningProgram::WaitFor([&] { return program.Errors().contains(kLost); }, 60000))
      << "the error not seen: " << program.Errors().toStdString();
  EXPECT_TRUE(program.WaitForIdle()) << "busy after the error";
  ASSERT_EQ(program.Program.state(), QProcess::Running) << program.Errors().toStdString();
  ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM));
  EXPECT_EQ(program.Ended(), 0) << program.Errors().toStdString();
  EXPECT_EQ(program.Errors().count(kLost), 1) << program.Errors().toStdString();
}

// A SIGTERM while the band threads lay out the first frame's texts (the first text shaped
// on another thread held): the close waits for that work, which stops, and the program
// ends with status 0 rather than abort on a font database that has gone.
TEST(StartupSignalTest, ASignalWhileTheWarmUpLaysOutTextEndsWell) {
  TRunningProgram program;
  program.KeepErrors = true;
  program.WaitForChart = false;
  program.Environment = {"LD_PRELOAD=" MORVALITH_HOLD_SHAPING, "MORVALITH_SHAPING_HOLD_MS=1500",
                         "MORVALITH_SHAPING_HELD=" + program.Path("held")};
  ASSERT_NO_FATAL_FAILURE(program.Start(false));
  ASSERT_TRUE(TRunningProgram::WaitFor([&] { return QFileInfo::exists(program.Path("held")); }, 60000))
      << "no text laid out on another thread";
  ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM));
  EXPECT_EQ(program.Ended(60000), 0) << program.Errors().toStdString();
  EXPECT_TRUE(program.Read("Charts/Default.chr").trimmed().endsWith("</Chart>"));
}

// A logout that meets the program starting: a SIGTERM at any moment once its handler is
// there ends it with status 0 and a whole chart.
TEST(StartupSignalTest, ASignalAtAnyMomentOfStartUpEndsWell) {
  for (const int delay : {0, 40, 120, 250, 400, 600, 900, 1300}) {
    SCOPED_TRACE(delay);
    TRunningProgram program;
    program.KeepErrors = true;
    program.WaitForChart = false;
    ASSERT_NO_FATAL_FAILURE(program.Start(false));
    ASSERT_TRUE(TRunningProgram::WaitFor([&] { return CatchesSigterm(program.Program.processId()); }, 30000));
    QTest::qWait(delay);
    ASSERT_EQ(program.Program.state(), QProcess::Running) << "ended by itself: " << program.Errors().toStdString();
    ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM));
    EXPECT_EQ(program.Ended(60000), 0) << program.Errors().toStdString();
    const QByteArray chart = program.Read("Charts/Default.chr");
    if (!chart.isEmpty()) {
      EXPECT_TRUE(chart.trimmed().endsWith("</Chart>"));
    }
  }
}

}  // namespace
