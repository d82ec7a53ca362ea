#include <QElapsedTimer>
#include <QImage>
#include <QStandardPaths>

#include <clocale>
#include <csignal>
#include <cstring>
#include <functional>
#include <locale.h>

#include "tests/app/ChartDocumentsFixture.h"
#include "tests/app/RunningProgram.h"
#include "tests/ScopedCursorMover.h"

namespace {

TEST_F(ChartDocumentsTest, ChartListTakesExactlyTheChrDocuments) {
  StartForm();
  ASSERT_TRUE(QFile::remove(ChartPath("Default")));
  for (const char* name : {"b.chr", "A.chr", "c.txt", "X.CHR", "x.y.chr"}) {
    QFile file(Folder.path() + "/Charts/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QDir(Folder.path()).mkpath("Charts/dir.chr"));
  EXPECT_EQ(ListChartNames(Folder.path() + "/Charts"), (QStringList{"A", "b", "x.y"}));
  Form->UpdateChartList();
  TPropItem* row = Tool("Chart");
  ASSERT_EQ(row->EntryCount(), 3);

  // An empty folder leaves the list as it was.
  QDir(Folder.path() + "/Charts").removeRecursively();
  Form->UpdateChartList();
  EXPECT_EQ(row->EntryCount(), 3);
}

TEST_F(ChartDocumentsTest, CreatingWritesTheTemplateAndSavesTheCurrentChartFirst) {
  StartForm();
  TMainForm& form = *Form;
  const TDateTime now = Day(2024, 3, 5) + 15.5 / 24;
  TScopedClock clock(now);
  Write("New", "old text");
  form.GannChart->SetSize(40);
  ASSERT_TRUE(form.CreateChart("New", true));
  EXPECT_TRUE(Read("Default").contains("Size=\"40\""));
  EXPECT_EQ(QString::fromUtf8(Read("New")), ChartTemplateText(now));
  EXPECT_EQ(ToolbarChart(), "New");
  TGannChart& c = *form.GannChart;
  const TDateTime day = Day(2024, 3, 5);
  for (TDateTime date : {c.DateValue(), c.FMoonPhasesDate, c.FTetragram.Date, c.FRadix.Date,
                         c.FTransit.Date, c.VortexDate()})
    EXPECT_EQ(DocDate(date), "05.03.2024");
  EXPECT_EQ(c.TimeValue(), day);
  EXPECT_EQ(c.VortexTime(), day);

  // Without SaveCurrent the current document is not written.
  c.SetSize(41);
  ASSERT_TRUE(form.CreateChart("Next", false));
  EXPECT_FALSE(Read("New").contains("Size=\"41\""));
}

// The chart list drop-down, driven by keys as a user would: the chart left keeps its change.
TEST_F(ChartDocumentsTest, PickingAChartFromTheListSavesTheCurrentOne) {
  TStillMover mover;
  TScopedCursorMover installed(mover);
  StartForm();
  TMainForm& form = *Form;
  form.resize(1000, 700);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  ASSERT_TRUE(form.CreateChart("B", true));
  form.GannChart->SetView(asCircleOf12);
  const auto pick = [&](int step) {
    ASSERT_TRUE(form.OpenDropDownFor(form.FToolbar, Tool(tkChartOpenList)));
    ASSERT_TRUE(form.ListForm->isVisible());
    QTest::keyClick(&form.ListForm->List(), step > 0 ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(&form.ListForm->List(), Qt::Key_Return);
  };
  pick(+1);  // B, Default
  EXPECT_EQ(ToolbarChart(), "Default");
  EXPECT_TRUE(Read("B").contains("View=\"Circle of 12\""));
  pick(-1);
  EXPECT_EQ(ToolbarChart(), "B");
  EXPECT_EQ(form.GannChart->View(), asCircleOf12);
  EXPECT_TRUE(Errors.empty());
}

// Failures that hold as root: the target is a folder.
TEST_F(ChartDocumentsTest, WritesThatFailAreReportedAndChangeNothing) {
  StartForm();
  TMainForm& form = *Form;
  ASSERT_TRUE(QDir(Folder.path()).mkpath("Charts/Blocked.chr"));
  form.GannChart->SetSize(30);
  QString error;
  EXPECT_FALSE(form.CreateChart("Blocked", false, &error));
  EXPECT_TRUE(error.startsWith("Unable to write to ")) << error.toStdString();
  EXPECT_EQ(form.FChartFileName, ChartPath("Default"));
  EXPECT_EQ(form.GannChart->Size(), 30);
  EXPECT_EQ(ToolbarChart(), "Default");

  const QByteArray before = Read("Default");
  form.FChartFileName = ChartPath("Blocked");
  EXPECT_FALSE(form.SaveChart(false, &error));
  EXPECT_TRUE(error.startsWith("Unable to write to "));
  EXPECT_TRUE(QFileInfo(ChartPath("Blocked")).isDir());
  form.FChartFileName = ChartPath("Default");
  EXPECT_EQ(Read("Default"), before);
}

// A failing load starts no download; one still running from the chart before is handed
// to no one once the fall-back follows no ticker.
TEST_F(ChartDocumentsTest, DownloadsOfAFailedLoadAreDropped) {
  TLocalHttpServer server;
  server.SetHandler([](const QByteArray&) {
    TLocalReply reply{200, "d,1.5,2.5,0.5,2,100\r\n"};
    reply.Hold = true;
    return reply;
  });
  {
    QFile tickers(Folder.path() + "/Tickers.cfg");
    ASSERT_TRUE(tickers.open(QIODevice::WriteOnly));
    tickers.write("<Tickers><Symbol Name=\"AAA\" Format=\"0.00\"/></Tickers>");
  }
  StartForm();
  ASSERT_TRUE(TickerExists("AAA"));
  QuotesServer = QString::fromLatin1(server.Address());
  int& calculated = Recalculations->PlanetRuns;
  const auto waitForFeeds = [&] {
    for (int i = 0; i < 1000 && Recalculations->Feeds.Busy(); ++i) QTest::qWait(10);
    ASSERT_FALSE(Recalculations->Feeds.Busy());
    QApplication::processEvents();
  };
  const std::pair<QString, QString> follow{"<Price Expanded=\"Yes\" Ticker=\"None\"",
                                           "<Price Expanded=\"Yes\" Ticker=\"AAA\""};

  Load({follow, {"<Drawings/>", "<Drawings><Line/></Drawings>"}});
  EXPECT_EQ(ToolbarChart(), "Default");
  EXPECT_EQ(Recalculations->Downloads, 0);

  Load({follow});
  ASSERT_EQ(Form->GannChart->FTransit.Ticker, "AAA");
  server.WaitForRequests(1);
  Load({follow, {"<Drawings/>", "<Drawings><Line/></Drawings>"}});
  EXPECT_EQ(Form->GannChart->FTransit.Ticker, "None");
  const int afterLoad = calculated;
  server.Release();
  waitForFeeds();
  EXPECT_EQ(calculated, afterLoad);
  EXPECT_NE(Form->GannChart->FTransit.Quotes[4], 2);

  // Left alone, the same download delivers.
  Load({follow});
  const int afterGoodLoad = calculated;
  server.Release();
  server.WaitForRequests(2);
  server.Release();
  waitForFeeds();
  EXPECT_EQ(Form->GannChart->FTransit.Quotes[4], 2);
  EXPECT_GT(calculated, afterGoodLoad);
}

TEST_F(ChartDocumentsTest, RenameOrCopyChangesThePathOnlyAfterSuccess) {
  StartForm();
  TMainForm& form = *Form;
  form.GannChart->SetSize(22);
  ASSERT_TRUE(form.RenameChart("Moved", false));
  EXPECT_EQ(form.FChartFileName, ChartPath("Moved"));
  EXPECT_FALSE(QFileInfo::exists(ChartPath("Default")));
  EXPECT_EQ(ToolbarChart(), "Moved");
  // A plain rename does not save.
  EXPECT_FALSE(Read("Moved").contains("Size=\"22\""));

  ASSERT_TRUE(form.RenameChart("Copied", true));
  EXPECT_EQ(form.FChartFileName, ChartPath("Copied"));
  EXPECT_EQ(Read("Moved"), Read("Copied"));
  EXPECT_TRUE(Read("Copied").contains("Size=\"22\""));

  // A name in use, a name that is no file name and a target that cannot be made fail.
  ASSERT_TRUE(QDir(Folder.path()).mkpath("Charts/Sub"));
  for (const auto& [name, copy] : std::vector<std::pair<QString, bool>>{
           {"Moved", false}, {"Moved", true}, {"../Out", false}, {"Sub/x", true}, {"Sub/x", false}}) {
    QString error;
    EXPECT_FALSE(form.RenameChart(name, copy, &error)) << name.toStdString();
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(form.FChartFileName, ChartPath("Copied"));
    EXPECT_EQ(ToolbarChart(), "Copied");
  }
  EXPECT_TRUE(QFileInfo::exists(ChartPath("Copied")));
}

// The program's own start: the chart the settings file names opens in chart, sidebar and
// toolbar; at exit it is saved and the settings name it again.
TEST_F(ChartDocumentsTest, TheChartTheSettingsNameOpensAtStartUp) {
  Write("Named", Document({{"Size=\"10\"", "Size=\"17\""}, {"Zoom=\"100\"", "Zoom=\"120\""},
                           {"<Numbers Visible=\"No\"", "<Numbers Visible=\"Yes\""}}));
  TSettings settings;
  settings.Chart = "Named";
  const QString ini = Folder.path() + "/" + SettingsFileName;
  ASSERT_EQ(WriteSettingsFile(ini, settings, DefaultSecretKeyFolder()), QString());
  TMainForm& form = StartForm();
  EXPECT_EQ(form.FChartFileName, ChartPath("Named"));
  EXPECT_FALSE(QFileInfo::exists(ChartPath("Default")));
  EXPECT_EQ(form.GannChart->Size(), 17);
  EXPECT_EQ(Side(rkSize)->Value().toInt(), 17);
  EXPECT_TRUE(Side(rkShowNumbers)->Value().toBool());
  EXPECT_EQ(ToolbarChart(), "Named");
  EXPECT_EQ(Tool("Zoom")->Value().toString(), "120%");
  EXPECT_EQ(Tool("Chart")->EntryCount(), 1);
  EXPECT_TRUE(form.FStartupErrors.isEmpty());

  form.GannChart->SetSize(18);
  form.close();
  EXPECT_TRUE(Read("Named").contains("Size=\"18\""));
  const std::optional<TSettings> after = ReadSettingsFile(ini, DefaultSecretKeyFolder());
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(after->Chart, "Named");
}

// Names up to the file system's 255 bytes list, load and save; the temporary file of the
// save has a short name of its own.
TEST_F(ChartDocumentsTest, TheLongestChartNameIsSaved) {
  StartForm();
  const QString name = QString(251, u'n');
  ASSERT_EQ(QFile::encodeName(name + ".chr").size(), 255);
  Write(name, Document());
  EXPECT_TRUE(ListChartNames(Folder.path() + "/Charts").contains(name));
  Form->LoadChart(name, false, false);
  ASSERT_EQ(ToolbarChart(), name);
  Form->GannChart->SetSize(23);
  QString error;
  EXPECT_TRUE(Form->SaveChart(false, &error)) << error.toStdString();
  Form->close();
  EXPECT_TRUE(Read(name).contains("Size=\"23\""));
  EXPECT_EQ(QDir(Folder.path() + "/Charts").entryList(QDir::Files | QDir::Hidden),
            (QStringList{"Default.chr", name + ".chr"}));
}

// Each failure once, naming the file it concerns.
TEST_F(ChartDocumentsTest, AChartsFolderThatIsAFileIsReportedOnce) {
  ASSERT_TRUE(QDir(Folder.path() + "/Charts").removeRecursively());
  QFile file(Folder.path() + "/Charts");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  StartForm();
  EXPECT_EQ(Form->FStartupErrors, QStringList{"Unable to write to " + ChartPath("Default")});
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  QApplication::processEvents();
  EXPECT_EQ(Errors, std::vector<std::string>{("Unable to write to " + ChartPath("Default")).toStdString()});
  Form->close();
  EXPECT_TRUE(QFileInfo(Folder.path() + "/Charts").isFile());
}

TEST_F(ChartDocumentsTest, CopyingAChartWithoutADocumentNamesTheCopy) {
  StartForm();
  const QByteArray broken = "<Chart><Layout";
  Write("Default", broken);
  Form->LoadChart("Default", false, false);
  ASSERT_TRUE(Form->FChartFileName.isEmpty());
  QString error;
  EXPECT_FALSE(Form->RenameChart("Rescued", true, &error));
  EXPECT_EQ(error, "Unable to write to " + ChartPath("Rescued"));
  EXPECT_FALSE(Form->RenameChart("Moved", false, &error));
  EXPECT_EQ(error, "Unable to write to " + ChartPath("Moved"));
  EXPECT_FALSE(QFileInfo::exists(ChartPath("Rescued")));
  EXPECT_TRUE(Form->FChartFileName.isEmpty());
  Form->close();
  EXPECT_EQ(Read("Default"), broken);
}

// Closing on a full disk: the chart and the settings are each reported, and each file keeps
// every byte; nothing is left beside them.
TEST_F(ChartDocumentsTest, AFullDiskAtCloseKeepsTheChartAndTheSettings) {
  const QString ini = Folder.path() + "/" + SettingsFileName;
  const QByteArray settings = "[CommonSettings]\r\nChart=Default\r\nLanguage=English\r\nShowTools=Yes\r\n";
  {
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(settings);
  }
  TMainForm& form = StartForm();
  ASSERT_TRUE(form.FIniFile);
  const QByteArray chart = Read("Default");
  form.GannChart->SetSize(33);
  form.GannChart->SetShowTools(false);
  {
    const TFileSizeLimit full(0);
    form.close();
  }
  EXPECT_EQ(Errors, (std::vector<std::string>{("Unable to write to " + ChartPath("Default")).toStdString(),
                                              ("Unable to write to " + ini).toStdString()}));
  EXPECT_EQ(Read("Default"), chart);
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), settings);
  const auto all = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot;
  EXPECT_EQ(QDir(Folder.path()).entryList(all, QDir::Name), (QStringList{"Charts", SettingsFileName}));
  EXPECT_EQ(QDir(Folder.path() + "/Charts").entryList(all), QStringList{"Default.chr"});
}

// A document without write bits is read-only for every user, the superuser included: it is
// not replaced, and the close says so.
TEST_F(ChartDocumentsTest, AReadOnlyDocumentIsNeverReplaced) {
  TMainForm& form = StartForm();
  const QByteArray chart = Read("Default");
  const QByteArray path = QFile::encodeName(ChartPath("Default"));
  ASSERT_EQ(chmod(path.constData(), 0444), 0);
  form.GannChart->SetSize(33);
  form.close();
  EXPECT_EQ(Errors, std::vector<std::string>{("Unable to write to " + ChartPath("Default")).toStdString()});
  EXPECT_EQ(Read("Default"), chart);
  struct stat st {};
  ASSERT_EQ(stat(path.constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, mode_t(0444));
}

// A ticker list that is not well-formed, or a folder or a link to nothing in its place,
// is reported once the window shows, naming the file, and leaves no tickers; without the
// file nothing is said.
TEST_F(ChartDocumentsTest, ABrokenTickerListIsReportedAtStartUpAndAMissingOneIsNot) {
  const QString path = Folder.path() + "/Tickers.cfg";
  for (const char* kind : {"broken", "folder", "dangling link", "missing"}) {
    SCOPED_TRACE(kind);
    Errors.clear();
    const bool broken = strcmp(kind, "missing") != 0;
    QFile::remove(path);
    QDir(path).removeRecursively();
    if (strcmp(kind, "broken") == 0) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      file.write("<Tickers><Symbol Name=\"A\">");
    } else if (strcmp(kind, "folder") == 0) {
      ASSERT_TRUE(QDir().mkpath(path));
    } else if (strcmp(kind, "dangling link") == 0) {
      ASSERT_TRUE(QFile::link(Folder.path() + "/Tickers-gone.cfg", path));
    }
    StartForm();
    EXPECT_EQ(Tickers, nullptr);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    QApplication::processEvents();
    if (broken) {
      ASSERT_EQ(Errors.size(), 1u);
      EXPECT_NE(Errors[0].find(path.toStdString()), std::string::npos) << Errors[0];
    } else {
      EXPECT_TRUE(Errors.empty());
    }
    Form->close();
    Form.reset();
  }
}

class TCountedBeeps : public TBeeper {
 public:
  explicit TCountedBeeps(int& count) : FCount(count) {}
  void Beep() override { ++FCount; }

 private:
  int& FCount;
};

// Closing the window leaves the grid: a Size typed without Return is confirmed and saved
// with the chart, and one the confirmation refuses beeps and keeps the old Size. Either
// way the window closes.
TEST_F(ChartDocumentsTest, ASizeTypedWithoutReturnIsConfirmedWhenTheWindowCloses) {
  struct TCase {
    const char* Typed;
    const char* Saved;
    int Beeps;
  };
  for (const TCase& c : {TCase{"100", "Size=\"10\"", 1}, TCase{"7", "Size=\"7\"", 0}}) {
    SCOPED_TRACE(c.Typed);
    StartForm();
    int beeps = 0;
    Form->FBeeper = std::make_unique<TCountedBeeps>(beeps);
    ASSERT_EQ(Form->GannChart->Size(), 10);
    ASSERT_NO_FATAL_FAILURE(ShowActive(*Form));
    QWidget* editor = ClickValue(rkSize);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, c.Typed);
    ASSERT_EQ(Form->GannChart->Size(), 10);
    // As the window manager asks it to close.
    Form->windowHandle()->close();
    EXPECT_FALSE(Form->isVisible());
    EXPECT_TRUE(Read("Default").contains(c.Saved)) << Read("Default").left(300).toStdString();
    EXPECT_EQ(beeps, c.Beeps);
    EXPECT_TRUE(Errors.empty());
    Form.reset();
  }
}

// The session manager's save request saves what a close saves, the typed value included,
// and the window stays open.
TEST_F(ChartDocumentsTest, SavingForTheSessionManagerKeepsTheWindowOpen) {
  const QString ini = Folder.path() + "/" + SettingsFileName;
  {
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  StartForm();
  ASSERT_NO_FATAL_FAILURE(ShowActive(*Form));
  QWidget* editor = ClickValue(rkSize);
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, "33");
  Form->SaveChartAndSettings();
  EXPECT_TRUE(Form->isVisible());
  EXPECT_EQ(Form->GannChart->Size(), 33);
  EXPECT_TRUE(Read("Default").contains("Size=\"33\""));
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Chart=Default"));
  EXPECT_TRUE(Errors.empty());
}

// At the session manager's save request every file that can be written is, a failure goes
// to standard error, and to a box only where the manager lets the program interact (asked
// once, and only when something failed).
TEST_F(ChartDocumentsTest, ASaveRequestShowsAFailureOnlyWhereInteractionIsAllowed) {
  const QString ini = Folder.path() + "/" + SettingsFileName;
  for (const bool allowed : {false, true}) {
    SCOPED_TRACE(allowed ? "interaction allowed" : "no interaction");
    {
      QFile file(ini);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    }
    StartForm();
    Errors.clear();
    int asked = 0;
    Form->SaveChartAndSettings([&] {
      ++asked;
      return allowed;
    });
    EXPECT_EQ(asked, 0);
    const QByteArray path = QFile::encodeName(ChartPath("Default"));
    ASSERT_EQ(chmod(path.constData(), 0444), 0);
    Form->GannChart->SetShowTools(false);
    testing::internal::CaptureStderr();
    Form->SaveChartAndSettings([&] {
      ++asked;
      return allowed;
    });
    const std::string logged = testing::internal::GetCapturedStderr();
    const std::string failure = ("Unable to write to " + ChartPath("Default")).toStdString();
    EXPECT_EQ(asked, 1);
    EXPECT_NE(logged.find(failure), std::string::npos) << logged;
    EXPECT_EQ(Errors, allowed ? std::vector<std::string>{failure} : std::vector<std::string>{});
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("ShowTools=No"));
    ASSERT_EQ(chmod(path.constData(), 0644), 0);
    Form.reset();
  }
}

// The settings file the build lays down reads as every default, and one that is there
// already, or a link in its place, is left as it is.
TEST(ProgramFolderTest, TheSettingsFileLaidOutReadsAsTheDefaultsAndStays) {
  QTemporaryDir folder;
  ASSERT_NO_FATAL_FAILURE(LayOutProgramFolder(folder.path()));
  const QString ini = folder.filePath(SettingsFileName);
  const std::optional<TSettings> read = ReadSettingsFile(ini, folder.filePath("config"));
  ASSERT_TRUE(read.has_value());
  const TSettings defaults;
  EXPECT_EQ(read->Chart, defaults.Chart);
  EXPECT_EQ(read->ShowTools, defaults.ShowTools);
  EXPECT_EQ(read->FullScreen, defaults.FullScreen);
  EXPECT_EQ(read->Language, defaults.Language);
  EXPECT_EQ(read->Proxy.UseProxy, defaults.Proxy.UseProxy);
  EXPECT_EQ(read->Proxy.ProxyType, defaults.Proxy.ProxyType);
  EXPECT_EQ(read->Proxy.Server + read->Proxy.Port + read->Proxy.Login + read->Proxy.Password, QString());
  EXPECT_EQ(read->QuotesServer, defaults.QuotesServer);
  EXPECT_TRUE(QFileInfo(folder.filePath("Languages/Deutsch.lng")).isFile());

  const QByteArray users = "[CommonSettings]\r\nLanguage=Deutsch\r\n";
  {
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(users);
  }
  ASSERT_NO_FATAL_FAILURE(LayOutProgramFolder(folder.path()));
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), users);

  ASSERT_TRUE(QFile::remove(ini));
  ASSERT_TRUE(QFile::link(folder.filePath("elsewhere.ini"), ini));
  ASSERT_NO_FATAL_FAILURE(LayOutProgramFolder(folder.path()));
  EXPECT_TRUE(QFileInfo(ini).isSymLink());
  EXPECT_FALSE(QFileInfo::exists(folder.filePath("elsewhere.ini")));
}

// A first installation: the choices of the first run are there at the second.
TEST_F(ChartDocumentsTest, AFirstInstallationKeepsTheUsersChoices) {
  ASSERT_NO_FATAL_FAILURE(LayOutProgramFolder(Folder.path()));
  TMainForm& first = StartForm();
  ASSERT_TRUE(first.FIniFile);
  first.LoadLanguage("Deutsch");
  ASSERT_TRUE(first.CreateChart("Mine", true));
  first.close();
  EXPECT_TRUE(Errors.empty());
  Form.reset();
  Locations.Clear();

  TMainForm& second = StartForm();
  EXPECT_EQ(second.FChartFileName, ChartPath("Mine"));
  EXPECT_EQ(ToolbarChart(), "Mine");
  EXPECT_TRUE(second.FLanguageFileName.endsWith("/Languages/Deutsch.lng"));
  EXPECT_NE(second.FActionTranslate.Cancel, "Cancel");
}

// A chart that holds a label in a script no face here holds starts, draws and closes:
// the program made the default chart, the label is put into it, and the program runs again.
TEST(LabelScriptTest, AChartWithADevanagariLabelStartsDrawsAndCloses) {
  TRunningProgram program;
  ASSERT_NO_FATAL_FAILURE(program.Start(false));
  ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM));
  ASSERT_EQ(program.Ended(), 0);
  const QByteArray label = "<Drawings><Label Text=\"Moon \xE0\xA4\x95\"><Position x=\"0\" y=\"0\"/></Label></Drawings>";
  QByteArray chart = program.Read("Charts/Default.chr");
  ASSERT_TRUE(chart.contains("<Drawings/>")) << chart.toStdString();
  chart.replace("<Drawings/>", label);
  {
    QFile file(program.Path("Charts/Default.chr"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(chart);
  }
  program.Program.start(program.Path("morvalith"), {});
  ASSERT_TRUE(program.Program.waitForStarted(10000));
  EXPECT_TRUE(program.WaitForIdle()) << "the program does not come to rest";
  ASSERT_EQ(program.Program.state(), QProcess::Running);
  ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM));
  EXPECT_EQ(program.Ended(), 0);
  EXPECT_TRUE(program.Read("Charts/Default.chr").contains("Moon \xE0\xA4\x95"));
}

// A locale a test starts the program under must be there: scripts/setup.sh generates it.
bool LocaleInstalled(const char* name) {
  const locale_t locale = newlocale(LC_ALL_MASK, name, locale_t(nullptr));
  if (locale == locale_t(nullptr)) return false;
  freelocale(locale);
  return true;
}

// Zoom in ("+", in the document) and full screen (F11, in the settings file).
constexpr const char* kZoomedIn = "Zoom=\"105\"";

// A logout's SIGTERM, a lost terminal's SIGHUP and Ctrl+C's SIGINT close the window as the
// window manager would: the edits reach the document and the settings file, and the
// program ends with status 0.
TEST(SessionEndTest, EachSignalSavesTheEditsAndEndsTheProgramWell) {
  if (!TRunningProgram::Possible()) GTEST_SKIP() << "no Xvfb or xdotool";
  for (const int number : {SIGTERM, SIGHUP, SIGINT}) {
    SCOPED_TRACE(strsignal(number));
    TRunningProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start());
    ASSERT_FALSE(program.Read("Charts/Default.chr").contains(kZoomedIn));
    ASSERT_NO_FATAL_FAILURE(program.Keys({"plus", "F11"}));
    ASSERT_NO_FATAL_FAILURE(program.Signal(number));
    EXPECT_EQ(program.Ended(), 0);
    EXPECT_TRUE(program.Read("Charts/Default.chr").contains(kZoomedIn));
    EXPECT_TRUE(program.Read(SettingsFileName).contains("FullScreen=Yes"));
  }
}

// Under a German locale the program counts with the decimal comma, and still writes "."
// into the chart document it saves when a signal ends it.
TEST(SessionEndTest, UnderAGermanLocaleTheDocumentSavedKeepsTheDot) {
  ASSERT_TRUE(LocaleInstalled("de_DE.UTF-8")) << "scripts/setup.sh generates the locale";
  TRunningProgram program;
  ASSERT_NO_FATAL_FAILURE(program.Start(false, "de_DE.UTF-8"));
  ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM));
  EXPECT_EQ(program.Ended(), 0);
  const QByteArray chart = program.Read("Charts/Default.chr");
  EXPECT_TRUE(chart.contains("<Vector Value=\"23.6\" Visible=\"Yes\"/>")) << chart.toStdString();
  EXPECT_FALSE(chart.contains("23,6"));
}

// A signal while a modal dialog is open ends the dialog as a cancel, saves and ends the
// program; signals that follow while it saves leave whole files.
TEST(SessionEndTest, ASignalClosesAnOpenDialogAndMoreSignalsChangeNothing) {
  if (!TRunningProgram::Possible()) GTEST_SKIP() << "no Xvfb or xdotool";
  TRunningProgram program;
  ASSERT_NO_FATAL_FAILURE(program.Start());
  const int before = program.VisibleWindows();
  ASSERT_NO_FATAL_FAILURE(program.Keys({"plus", "Insert"}));
  ASSERT_GT(program.VisibleWindows(), before) << "the new-chart dialog is not open";
  for (int i = 0; i < 200 && program.Program.state() == QProcess::Running; ++i) {
    ::kill(pid_t(program.Program.processId()), i % 2 == 0 ? SIGTERM : SIGHUP);
    QTest::qWait(5);
  }
  EXPECT_EQ(program.Ended(), 0);
  const QByteArray chart = program.Read("Charts/Default.chr");
  EXPECT_TRUE(chart.contains(kZoomedIn));
  EXPECT_TRUE(chart.trimmed().endsWith("</Chart>"));
  EXPECT_EQ(QDir(program.Path("Charts")).entryList(QDir::Files | QDir::Hidden), QStringList{"Default.chr"});
  EXPECT_TRUE(ReadSettingsFile(program.Path(SettingsFileName), program.Path("config")).has_value());
}

// The full screen on and the chart without write bits, a logout's SIGTERM: the settings
// are written at once, the chart's failure waits in a box and is on standard error, and a
// second SIGTERM ends the wait and the program.
TEST(SessionEndTest, AFailedWriteAtASignalHoldsNothingBackAndASecondSignalEndsTheWait) {
  if (!TRunningProgram::Possible()) GTEST_SKIP() << "no Xvfb or xdotool";
  TRunningProgram program;
  program.KeepErrors = true;
  ASSERT_NO_FATAL_FAILURE(program.Start());
  ASSERT_NO_FATAL_FAILURE(program.Keys({"F11"}));
  const QString chartPath = program.Path("Charts/Default.chr");
  const QByteArray chart = program.Read("Charts/Default.chr");
  ASSERT_EQ(chmod(QFile::encodeName(chartPath).constData(), 0444), 0);
  const int windows = program.VisibleWindows();
  ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM));
  EXPECT_TRUE(TRunningProgram::WaitFor([&] { return program.Read(SettingsFileName).contains("FullScreen=Yes"); }, 3000))
      << program.Read(SettingsFileName).toStdString();
  const QString failure = "Unable to write to " + chartPath;
  EXPECT_TRUE(TRunningProgram::WaitFor([&] { return program.Errors().contains(failure); }, 3000))
      << program.Errors().toStdString();
  // The box is up and the program waits for it.
  EXPECT_TRUE(TRunningProgram::WaitFor([&] { return program.VisibleWindows() > windows; }, 3000));
  EXPECT_EQ(program.Program.state(), QProcess::Running);
  ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM));
  EXPECT_EQ(program.Ended(5000), 0);
  EXPECT_EQ(program.Read("Charts/Default.chr"), chart);
  EXPECT_EQ(program.Errors().count(failure), 1) << program.Errors().toStdString();
  EXPECT_EQ(QDir(program.Path("Charts")).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(), "Default.chr");
}

// Started under nohup, the program keeps the ignored SIGHUP, and still ends well at a
// SIGTERM.
TEST(SessionEndTest, UnderNohupASighupLeavesTheProgramRunning) {
  TRunningProgram program;
  program.Launcher = "nohup";
  ASSERT_NO_FATAL_FAILURE(program.Start(false));
  ASSERT_NO_FATAL_FAILURE(program.Signal(SIGHUP));
  EXPECT_FALSE(program.Program.waitForFinished(1500));
  EXPECT_EQ(program.Program.state(), QProcess::Running);
  ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM));
  EXPECT_EQ(program.Ended(), 0);
}

// A SIGTERM while the window's constructor writes the first chart, each fsync held: the
// write ends, the close follows once the event loop runs, and the chart is whole with
// nothing beside it.
TEST(SessionEndTest, ASignalDuringTheFirstWriteLeavesAWholeChartAndNoTemporaryFile) {
  TRunningProgram program;
  program.Environment = {"LD_PRELOAD=" MORVALITH_SLOW_FSYNC, "MORVALITH_FSYNC_HOLD_MS=2000"};
  program.WaitForChart = false;
  ASSERT_NO_FATAL_FAILURE(program.Start(false));
  const QDir charts(program.Path("Charts"));
  const auto temporary = [&] {
    for (const QString& name : charts.entryList(QDir::Files | QDir::Hidden))
      if (name.endsWith(".tmp")) return true;
    return false;
  };
  ASSERT_TRUE(TRunningProgram::WaitFor(temporary, 30000)) << "no first write seen";
  ASSERT_FALSE(QFileInfo::exists(program.Path("Charts/Default.chr")));
  ASSERT_NO_FATAL_FAILURE(program.Signal(SIGTERM));
  EXPECT_EQ(program.Ended(60000), 0);
  const QByteArray chart = program.Read("Charts/Default.chr");
  EXPECT_TRUE(chart.startsWith("<?xml")) << chart.left(100).toStdString();
  EXPECT_TRUE(chart.trimmed().endsWith("</Chart>"));
  EXPECT_EQ(charts.entryList(QDir::Files | QDir::Hidden).join(' ').toStdString(), "Default.chr");
  EXPECT_TRUE(ReadSettingsFile(program.Path(SettingsFileName), program.Path("config")).has_value());
}

// The template with every body of both snapshots shown, the Radix on another day than the
// Transit, and nothing that follows today.
QByteArray EveryBodyChart(const char* system) {
  QString text = ChartTemplateText(Day(2026, 12, 17));
  text.replace("Today=\"Yes\"", "Today=\"No\"");
  text.replace("System=\"Geocentric\"", QString("System=\"%1\"").arg(system));
  const QString hidden = "<Radix Visible=\"No\">";
  const qsizetype radix = text.indexOf(hidden);
  EXPECT_GE(radix, 0);
  text.replace(radix, hidden.size(), "<Radix Visible=\"Yes\">");
  const qsizetype date = text.indexOf("<Date Today=\"No\" Value=\"17.12.2026\"", radix);
  EXPECT_GT(date, radix);
  text.replace(text.indexOf("17.12.2026", date), 10, "05.03.2024");
  return text.toUtf8();
}

// The bodies' longitudes come from the ephemeris alone: started under a locale with a
// decimal comma, the program exports (Ctrl+S) the same chart, pixel for pixel, as under
// C.UTF-8, geocentric and heliocentric.
TEST(LocaleTest, EveryLocaleDrawsTheBodiesOfBothSnapshotsAtTheSameLongitudes) {
  if (!TRunningProgram::Possible()) GTEST_SKIP() << "no Xvfb or xdotool";
  const char* const locales[] = {"C.UTF-8", "de_DE.UTF-8", "fr_FR.UTF-8"};
  for (const char* locale : locales) ASSERT_TRUE(LocaleInstalled(locale)) << locale << ": scripts/setup.sh generates it";
  QImage geocentric;
  for (const char* system : {"Geocentric", "Heliocentric"}) {
    SCOPED_TRACE(system);
    std::vector<QImage> images;
    for (const char* locale : locales) {
      SCOPED_TRACE(locale);
      TRunningProgram program;
      // Eris's elements, which the library reads with the C library's number parsing.
      ASSERT_TRUE(QFile::copy(MORVALITH_PROGRAM_DIR "/seorbel.txt", program.Path("seorbel.txt")));
      ASSERT_TRUE(QDir().mkpath(program.Path("Charts")));
      {
        QFile file(program.Path("Charts/Default.chr"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(EveryBodyChart(system));
      }
      ASSERT_NO_FATAL_FAILURE(program.Start(true, locale));
      program.Type({"ctrl+s"});
      const QString png = program.Path("Charts/Default.png");
      ASSERT_TRUE(TRunningProgram::WaitFor([&] { return !QImage(png).isNull(); }, 20000));
      images.push_back(QImage(png).convertToFormat(QImage::Format_RGB32));
    }
    for (std::size_t i = 1; i < images.size(); ++i) {
      ASSERT_EQ(images[i].size(), images[0].size()) << locales[i];
      int differing = 0;
      for (int y = 0; y < images[0].height(); ++y)
        for (int x = 0; x < images[0].width(); ++x) differing += images[i].pixel(x, y) != images[0].pixel(x, y);
      EXPECT_EQ(differing, 0) << locales[i] << " against " << locales[0];
    }
    if (geocentric.isNull())
      geocentric = images[0];
    else
      EXPECT_NE(images[0], geocentric) << "the system was not taken";
  }
}

}  // namespace
