// The window under the session's end, in the test's process: the session manager's save
// request and its Die (the quit Qt sends the application), and a signal heard without the
// socket pair.
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>

#include "app/SessionEnd.h"
#include "app/Settings.h"
#include "platform/Proxy.h"
#include "platform/Secret.h"
#include "tests/app/ChartDocumentsFixture.h"

namespace {

// What Qt does at the session manager's Die.
void SendQuit() {
  QEvent quit(QEvent::Quit);
  QCoreApplication::sendEvent(qApp, &quit);
}

bool WaitForClose(QWidget& window) {
  for (int i = 0; i < 200 && window.isVisible(); ++i) QTest::qWait(10);
  return !window.isVisible();
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// The save request (no interaction) writes what it can and reports the read-only chart;
// at Die the window closes without a box, writes nothing of what the request wrote,
// reports nothing again, and writes an edit made since (quietly, the chart's failure not
// repeated). A settings file changed behind the program's back shows what was written.
TEST_F(ChartDocumentsTest, TheCloseAtDieWritesOnlyWhatChangedSinceTheSaveRequest) {
  const QString ini = Folder.path() + "/" + SettingsFileName;
  for (const bool editSince : {false, true}) {
    SCOPED_TRACE(editSince ? "an edit since the request" : "nothing changed since");
    WriteFile(ini, "[CommonSettings]\r\nChart=Default\r\n");
    TSessionEnd sessionEnd;
    StartForm();
    sessionEnd.Watch(*Form);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Errors.clear();
    const QByteArray path = QFile::encodeName(ChartPath("Default"));
    ASSERT_EQ(chmod(path.constData(), 0444), 0);
    Form->GannChart->SetSize(33);
    testing::internal::CaptureStderr();
    Form->SaveChartAndSettings([] { return false; });
    const std::string failure = ("Unable to write to " + ChartPath("Default")).toStdString();
    const std::string requested = testing::internal::GetCapturedStderr();
    EXPECT_NE(requested.find(failure), std::string::npos) << requested;
    ASSERT_TRUE(ReadFile(ini).contains("ShowTools=Yes"));
    // Changed on disk behind the program's back: a second write would change it back.
    QByteArray settings = ReadFile(ini);
    settings.replace("ShowTools=Yes", "ShowTools=Maybe");
    WriteFile(ini, settings);
    if (editSince) Form->GannChart->SetShowTools(false);

    testing::internal::CaptureStderr();
    SendQuit();
    EXPECT_TRUE(WaitForClose(*Form));
    const std::string closed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(closed.find(failure), std::string::npos) << closed;
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(ReadFile(ini).contains(editSince ? "ShowTools=No" : "ShowTools=Maybe")) << ReadFile(ini).toStdString();
    ASSERT_EQ(chmod(path.constData(), 0644), 0);
    Form.reset();
  }
}

// At Die without a save request everything is written, a failure goes to standard error
// only, and a modal dialog open meanwhile ends as a cancel before the window closes.
TEST_F(ChartDocumentsTest, DieWithoutASaveRequestWritesEverythingWithoutABox) {
  TSessionEnd sessionEnd;
  StartForm();
  sessionEnd.Watch(*Form);
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Errors.clear();
  const QByteArray path = QFile::encodeName(ChartPath("Default"));
  ASSERT_EQ(chmod(path.constData(), 0444), 0);
  Form->GannChart->SetSize(33);
  QDialog dialog(Form.get());
  int result = -1;
  QTimer::singleShot(0, [] { SendQuit(); });
  testing::internal::CaptureStderr();
  result = dialog.exec();
  EXPECT_EQ(result, QDialog::Rejected);
  EXPECT_TRUE(WaitForClose(*Form));
  const std::string logged = testing::internal::GetCapturedStderr();
  const std::string failure = ("Unable to write to " + ChartPath("Default")).toStdString();
  EXPECT_NE(logged.find(failure), std::string::npos) << logged;
  EXPECT_TRUE(Errors.empty());
  ASSERT_EQ(chmod(path.constData(), 0644), 0);
}

// The window under the session manager, shown and watched, its settings file there.
class SessionSaveTest : public ChartDocumentsTest {
 protected:
  void StartWatched() {
    WriteFile(IniPath(), "[CommonSettings]\r\nChart=Default\r\n");
    StartForm();
    SessionEnd.emplace();
    SessionEnd->Watch(*Form);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Errors.clear();
  }
  void TearDown() override {
    Form.reset();
    SessionEnd.reset();
    ChartDocumentsTest::TearDown();
  }
  QString IniPath() const { return Folder.path() + "/" + SettingsFileName; }
  TSettings Settings() const {
    const std::optional<TSettings> settings = ReadSettingsFile(IniPath(), DefaultSecretKeyFolder());
    EXPECT_TRUE(settings.has_value());
    return settings.value_or(TSettings());
  }
  void SetWritable(const QString& name, bool writable) const {
    ASSERT_EQ(chmod(QFile::encodeName(ChartPath(name)).constData(), writable ? 0644 : 0444), 0);
  }
  // The request without interaction, its standard error kept.
  std::string Request() {
    testing::internal::CaptureStderr();
    Form->SaveChartAndSettings([] { return false; });
    return testing::internal::GetCapturedStderr();
  }
  // The Die; what the close printed.
  std::string Die() {
    testing::internal::CaptureStderr();
    SendQuit();
    EXPECT_TRUE(WaitForClose(*Form));
    return testing::internal::GetCapturedStderr();
  }
  std::string Failure(const QString& name) const { return ("Unable to write to " + ChartPath(name)).toStdString(); }

  std::optional<TSessionEnd> SessionEnd;
};

// A chart the request could not write (its file without write bits, then writable again,
// as a full disk that was freed) is written at the Die, and its failure, reported by the
// request, is not reported again.
TEST_F(SessionSaveTest, TheCloseAtDieWritesWhatTheRequestCouldNot) {
  ASSERT_NO_FATAL_FAILURE(StartWatched());
  Form->GannChart->SetSize(33);
  ASSERT_NO_FATAL_FAILURE(SetWritable("Default", false));
  EXPECT_NE(Request().find(Failure("Default")), std::string::npos);
  ASSERT_FALSE(Read("Default").contains("Size=\"33\""));
  ASSERT_NO_FATAL_FAILURE(SetWritable("Default", true));
  const std::string closed = Die();
  EXPECT_TRUE(Read("Default").contains("Size=\"33\"")) << "the Die did not write the chart";
  EXPECT_EQ(closed.find("Unable to write"), std::string::npos) << closed;
  EXPECT_TRUE(Errors.empty());
}

// The program's own writes since the request: another chart added (which saves the
// current one) and the first picked again; the chart as the window shows it at the Die is
// what its file holds, though the request wrote those very bytes once.
TEST_F(SessionSaveTest, AWriteSinceTheRequestIsNotTakenForTheRequests) {
  ASSERT_NO_FATAL_FAILURE(StartWatched());
  Form->GannChart->SetSize(20);
  EXPECT_EQ(Request(), "");
  ASSERT_TRUE(Read("Default").contains("Size=\"20\""));
  Form->GannChart->SetSize(33);
  ASSERT_TRUE(Form->CreateChart("Other", true));
  ASSERT_TRUE(Read("Default").contains("Size=\"33\""));
  Form->LoadChart("Default", true, false);
  ASSERT_EQ(Form->FChartFileName, ChartPath("Default"));
  Form->GannChart->SetSize(20);
  EXPECT_EQ(Die(), "");
  EXPECT_TRUE(Read("Default").contains("Size=\"20\"")) << Read("Default").toStdString();
  EXPECT_EQ(Settings().Chart, "Default");
}

// The request's failure is not the Die's once the program has written the chart since: a
// failure at the Die with the same text is reported all the same (on standard error only).
TEST_F(SessionSaveTest, AFailureAgainAfterAWriteSinceTheRequestIsReportedAtDie) {
  ASSERT_NO_FATAL_FAILURE(StartWatched());
  ASSERT_NO_FATAL_FAILURE(SetWritable("Default", false));
  EXPECT_NE(Request().find(Failure("Default")), std::string::npos);
  ASSERT_NO_FATAL_FAILURE(SetWritable("Default", true));
  ASSERT_TRUE(Form->CreateChart("Other", true));
  Form->LoadChart("Default", true, false);
  ASSERT_NO_FATAL_FAILURE(SetWritable("Default", false));
  Form->GannChart->SetSize(33);
  const std::string closed = Die();
  EXPECT_NE(closed.find(Failure("Default")), std::string::npos) << closed;
  EXPECT_TRUE(Errors.empty());
  ASSERT_NO_FATAL_FAILURE(SetWritable("Default", true));
}

// Each setting changed after the request reaches the file at the Die.
TEST_F(SessionSaveTest, EverySettingChangedSinceTheRequestIsWrittenAtDie) {
  struct TCase {
    const char* Name;
    std::function<void(TMainForm&)> Change;
    std::function<bool(const TSettings&)> Written;
  };
  const TCase cases[] = {
      {"ShowTools", [](TMainForm& f) { f.GannChart->SetShowTools(false); }, [](const TSettings& s) { return !s.ShowTools; }},
      {"FullScreen", [](TMainForm& f) { f.GannChart->FFullScreen = true; }, [](const TSettings& s) { return s.FullScreen; }},
      {"Language", [](TMainForm& f) { f.FLanguageFileName = f.ProgramFolder() + "Languages/Deutsch.lng"; },
       [](const TSettings& s) { return s.Language == "Deutsch"; }},
      {"UseProxy", [](TMainForm&) { Proxy.UseProxy = true; }, [](const TSettings& s) { return s.Proxy.UseProxy; }},
      {"Type", [](TMainForm&) { Proxy.ProxyType = 1; }, [](const TSettings& s) { return s.Proxy.ProxyType == 1; }},
      {"Server", [](TMainForm&) { Proxy.Server = "proxy.example"; }, [](const TSettings& s) { return s.Proxy.Server == "proxy.example"; }},
      {"Port", [](TMainForm&) { Proxy.Port = "3128"; }, [](const TSettings& s) { return s.Proxy.Port == "3128"; }},
      {"Login", [](TMainForm&) { Proxy.Login = "me"; }, [](const TSettings& s) { return s.Proxy.Login == "me"; }},
      {"Password", [](TMainForm&) { Proxy.Password = "secret"; }, [](const TSettings& s) { return s.Proxy.Password == "secret"; }},
  };
  const TProxy saved = Proxy;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_NO_FATAL_FAILURE(StartWatched());
    EXPECT_EQ(Request(), "");
    const TSettings requested = Settings();
    ASSERT_FALSE(c.Written(requested));
    c.Change(*Form);
    EXPECT_EQ(Die(), "");
    EXPECT_TRUE(c.Written(Settings())) << "not written at the Die";
    Form.reset();
    SessionEnd.reset();
    Proxy = saved;
  }
}

// Outside the session's end the window's close still reports each failure in a box, even
// after a save request that reported it.
TEST_F(ChartDocumentsTest, AnOrdinaryCloseAfterASaveRequestStillShowsTheFailure) {
  TSessionEnd sessionEnd;
  StartForm();
  sessionEnd.Watch(*Form);
  const QByteArray path = QFile::encodeName(ChartPath("Default"));
  ASSERT_EQ(chmod(path.constData(), 0444), 0);
  testing::internal::CaptureStderr();
  Form->SaveChartAndSettings([] { return false; });
  Form->close();
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(Errors, std::vector<std::string>{("Unable to write to " + ChartPath("Default")).toStdString()});
  ASSERT_EQ(chmod(path.constData(), 0644), 0);
}

// No descriptor left for the socket pair: the handlers are installed all the same, and a
// SIGTERM closes the window and saves, heard by the event loop's polling.
TEST_F(ChartDocumentsTest, ASignalIsHeardWithoutTheSocketPair) {
  StartForm();
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  Form->GannChart->SetSize(33);
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
  const int lowest = open("/dev/null", O_RDONLY | O_CLOEXEC);
  ASSERT_GE(lowest, 0);
  close(lowest);
  rlimit none = saved;
  none.rlim_cur = rlim_t(lowest);
  std::optional<TSessionEnd> sessionEnd;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  sessionEnd.emplace();
  setrlimit(RLIMIT_NOFILE, &saved);
  struct sigaction action {};
  ASSERT_EQ(sigaction(SIGTERM, nullptr, &action), 0);
  // Without a handler the signal would end the test's process.
  ASSERT_NE(action.sa_handler, SIG_DFL);
  sessionEnd->Watch(*Form);
  raise(SIGTERM);
  EXPECT_TRUE(WaitForClose(*Form));
  EXPECT_TRUE(Read("Default").contains("Size=\"33\""));
  Form.reset();
  sessionEnd.reset();
}

}  // namespace
