// The program as a newcomer first runs it: over ssh without a display, with the system's
// ephemeris gone, without a home folder, from a copy of its folder that lacks its data.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <csignal>

#include "app/Settings.h"
#include "tests/app/RunningProgram.h"

namespace {

QStringList Lines(const QString& text) { return text.split(u'\n', Qt::SkipEmptyParts); }

qsizetype LinesWith(const QString& text, const QString& part) {
  qsizetype count = 0;
  for (const QString& line : Lines(text)) count += line.contains(part) ? 1 : 0;
  return count;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(bytes);
}

// A launcher for TRunningProgram: a shell script that gets the program's path as $1.
void WriteLauncher(const QString& path, const QByteArray& body) {
  ASSERT_NO_FATAL_FAILURE(WriteFile(path, "#!/bin/sh\n" + body + "\n"));
  ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther));
}

bool Succeeds(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

// Starts the program without a screen, asks it to close (it saves), and answers what it
// wrote to standard error. A failure box of the close waits for the user: a second signal
// answers it.
QString RunAndClose(TRunningProgram& program) {
  program.KeepErrors = true;
  [&] { ASSERT_NO_FATAL_FAILURE(program.Start(false)); }();
  if (::testing::Test::HasFatalFailure()) return {};
  [&] { ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM)); }();
  if (!TRunningProgram::WaitFor([&] { return program.Program.state() == QProcess::NotRunning; }, 5000))
    [&] { ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM)); }();
  EXPECT_EQ(program.Ended(), 0) << "the program went on and closed well";
  return program.Errors();
}

const QString SystemEphemeris = QStringLiteral("/usr/share/libswe/ephe");

TEST(FirstRunTest, WithoutADisplayTheProgramSaysSoInOneLineAndEndsWithOne) {
  int unused = 999;
  while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(unused))) --unused;
  const QString noServer = QStringLiteral(":%1").arg(unused);
  struct Case {
    const char* what;
    QStringList set;
    const char* why;
  };
  const Case cases[] = {
      {"DISPLAY unset", {}, "DISPLAY is not set"},
      {"DISPLAY naming no server", {"DISPLAY=" + noServer}, "no X server answers"},
      {"X11 named, DISPLAY unset", {"QT_QPA_PLATFORM=xcb"}, "DISPLAY is not set"},
      {"X11 named with its options, no server", {"QT_QPA_PLATFORM=xcb:nograb", "DISPLAY=" + noServer},
       "no X server answers"},
  };
  QTemporaryDir elsewhere;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) env.remove(name);
    for (const QString& entry : c.set) env.insert(entry.section('=', 0, 0), entry.section('=', 1));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(elsewhere.path());
    program.start(QStringLiteral(MORVALITH_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "no abort, no core";
    EXPECT_EQ(program.exitCode(), 1);
    const QStringList lines = Lines(QString::fromLocal8Bit(program.readAllStandardError()));
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines[0].contains("needs an X display")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(c.why)) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith("xvfb-run -a -s \"-screen 0 1280x800x24\" " MORVALITH_PROGRAM))
        << lines[0].toStdString();
  }

  // What Qt can start on another platform of the list is not refused.
  TRunningProgram fallback;
  fallback.Environment = {"QT_QPA_PLATFORM=xcb;offscreen", "DISPLAY=" + noServer};
  ASSERT_NO_FATAL_FAILURE(fallback.Start(false));
  ASSERT_NO_FATAL_FAILURE(fallback.Signal(SIGTERM));
  EXPECT_EQ(fallback.Ended(), 0);
}

// The system's ephemeris folder, emptied in a mount namespace of the program's own: the
// program names once the files it could not open and the bodies it cannot place.
TEST(FirstRunTest, MissingEphemerisFilesAndTheBodiesTheyCostAreNamedOnce) {
  if (!Succeeds("unshare", {"-m", "sh", "-c", "mount -t tmpfs none " + SystemEphemeris}))
    GTEST_SKIP() << "no mount namespace here (unshare -m needs root)";
  struct Case {
    const char* what;
    bool hidden;
    bool elements;  // seorbel.txt beside the program
    QString unplaced;
  };
  const Case cases[] = {
      {"everything there", false, true, {}},
      {"the system's files gone", true, true, "Ceres"},
      {"and Eris's element set", true, false, "Ceres, Eris"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRunningProgram program;
    if (c.hidden) {
      ASSERT_NO_FATAL_FAILURE(WriteLauncher(
          program.Path("hide-ephemeris"),
          "exec unshare -m sh -c 'mount -t tmpfs none \"$1\" && exec \"$0\"' \"$1\" " + SystemEphemeris.toLocal8Bit()));
      program.Launcher = program.Path("hide-ephemeris");
    }
    if (!c.elements) {
      program.BeforeStart = [&] { ASSERT_TRUE(QFile::remove(program.Path("seorbel.txt"))); };
    }
    const QString errors = RunAndClose(program);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    if (!c.hidden) {
      EXPECT_EQ(LinesWith(errors, "ephemeris"), 0) << errors.toStdString();
      EXPECT_EQ(LinesWith(errors, "cannot be placed"), 0) << errors.toStdString();
      continue;
    }
    const QString files = "Unable to open the ephemeris files sepl_18.se1, seas_18.se1 (";
    ASSERT_EQ(LinesWith(errors, files), 1) << errors.toStdString();
    for (const QString& line : Lines(errors)) {
      if (!line.startsWith(files)) continue;
      EXPECT_TRUE(line.contains(SystemEphemeris)) << line.toStdString();
      EXPECT_TRUE(line.contains(QDir(program.Path("")).absolutePath() + ':')) << line.toStdString();
    }
    EXPECT_EQ(LinesWith(errors, "These bodies cannot be placed: " + c.unplaced), 1) << errors.toStdString();
    EXPECT_EQ(Lines(errors).filter("cannot be placed").value(0), "These bodies cannot be placed: " + c.unplaced);
  }
}

// A copy of the program folder without its data still starts, and says in one line, in
// the user's language, what is missing.
TEST(FirstRunTest, MissingDataFilesAreNamedInOneLine) {
  struct Case {
    const char* what;
    QStringList removed;
    QByteArray settings;
    QString line;  // the program folder stands for "%1/"
  };
  const Case cases[] = {
      {"complete", {}, "", {}},
      {"none of the four",
       {"Languages", "Locations", "Tickers.cfg", "seorbel.txt"},
       "",
       "Missing from the program folder: %1/Languages, %1/Locations, %1/Tickers.cfg, %1/seorbel.txt"},
      {"the ticker list", {"Tickers.cfg"}, "", "Missing from the program folder: %1/Tickers.cfg"},
      {"the cities, in German",
       {"Locations"},
       "[CommonSettings]\r\nLanguage=Deutsch\r\n",
       "Im Programmordner fehlt: %1/Locations"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TRunningProgram program;
    program.BeforeStart = [&] {
      for (const QString& name : c.removed) {
        const QString path = program.Path(name);
        ASSERT_TRUE(QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path)) << name.toStdString();
      }
      if (!c.settings.isEmpty()) {
        ASSERT_NO_FATAL_FAILURE(WriteFile(program.Path(SettingsFileName), c.settings));
      }
    };
    const QString errors = RunAndClose(program);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    if (c.line.isEmpty()) {
      EXPECT_EQ(LinesWith(errors, "program folder"), 0) << errors.toStdString();
      continue;
    }
    const QStringList missing = Lines(errors).filter(c.line.section(':', 0, 0));
    ASSERT_EQ(missing.size(), 1) << errors.toStdString();
    EXPECT_EQ(missing[0], c.line.arg(QDir(program.Path("")).absolutePath()));
  }
}

// A proxy password that cannot be sealed is not left in the settings file as typed, and
// the close names what could not be written: the key folder, not the settings file.
TEST(FirstRunTest, APasswordWithoutAKeyFolderIsNeitherKeptInClearNorBlamedOnTheSettings) {
  const struct passwd* nobody = getpwnam("nobody");
  struct Case {
    const char* what;
    bool asNobody;  // HOME unset, as a user whose home is not there
  };
  for (const Case& c : {Case{"~/.config is a file", false}, Case{"no HOME, no home to make", true}}) {
    SCOPED_TRACE(c.what);
    TRunningProgram program;
    QString keyFolder = program.Path("home/.config/Morvalith");
    if (c.asNobody) {
      if (geteuid() != 0 || nobody == nullptr || QFileInfo::exists(QFile::decodeName(nobody->pw_dir))) {
        std::printf("skipped: %s needs root and a user \"nobody\" without a home\n", c.what);
        continue;
      }
      keyFolder = QDir(QFile::decodeName(nobody->pw_dir)).filePath(".config/Morvalith");
      const QByteArray user = QByteArray::number(nobody->pw_uid);
      const QByteArray group = QByteArray::number(nobody->pw_gid);
      ASSERT_NO_FATAL_FAILURE(WriteLauncher(program.Path("as-nobody"),
                                            "exec setpriv --reuid=" + user + " --regid=" + group +
                                                " --clear-groups env -u HOME -u XDG_CONFIG_HOME"
                                                " XDG_RUNTIME_DIR=\"${1%/*}/runtime\" \"$1\""));
      program.Launcher = program.Path("as-nobody");
    } else {
      ASSERT_TRUE(QDir().mkpath(program.Path("home")));
      ASSERT_NO_FATAL_FAILURE(WriteFile(program.Path("home/.config"), "not a folder"));
      program.Environment = {"HOME=" + program.Path("home"), "XDG_CONFIG_HOME="};
    }
    program.BeforeStart = [&] {
      ASSERT_NO_FATAL_FAILURE(WriteFile(program.Path(SettingsFileName),
                                        "[ConnectionSettings]\r\nUseProxy=Yes\r\nPassword=secret\r\n"));
      if (c.asNobody) {
        // Qt's runtime folder inside the test's, not left behind in /tmp.
        ASSERT_TRUE(QDir().mkpath(program.Path("runtime")));
        ASSERT_TRUE(QFile::setPermissions(program.Path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const QString owner = QStringLiteral("%1:%2").arg(nobody->pw_uid).arg(nobody->pw_gid);
        ASSERT_TRUE(Succeeds("chown", {"-R", owner, program.Path("")}));
      }
    };
    const QString errors = RunAndClose(program);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(LinesWith(errors, "Unable to write to " + keyFolder + ", so the proxy password was not saved"), 1)
        << errors.toStdString();
    EXPECT_EQ(LinesWith(errors, SettingsFileName), 0) << errors.toStdString();
    const QByteArray ini = program.Read(SettingsFileName);
    EXPECT_FALSE(ini.contains("secret")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Password=\r\n")) << ini.toStdString();
    EXPECT_TRUE(ini.contains("Chart=Default\r\n")) << "the rest was written";
    EXPECT_FALSE(QFileInfo::exists(keyFolder));
  }
}

}  // namespace
