/*
 * Drives TMainForm through start-up, showing, deactivation, closing and destruction while a
 * recorder stands in for its later steps. The fixture's NewForm gives the form a
 * TRecordingServices that writes into a TRecord, so a test sets the record's switches first,
 * creates the form, and then reads the calls and error texts. Construction alone already runs the
 * start-up steps; what failed in them is reported only after the window is shown. Proxy is shared
 * by the whole process and is reset around every fixture test. Language listing is also tested on
 * its own, without a form.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Main.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "platform/Proxy.h"
#include "i18n/ToolbarKeys.h"

namespace {

// What the later steps did, and how the test wants them to behave.
struct TRecord {
  // One entry per step in the order run: the step's name, then a space and the argument if it
  // takes one. An empty argument leaves the space, as in "LoadLanguage ".
  std::vector<std::string> Calls;
  std::vector<std::string> Errors;  // texts handed to ShowError
  std::set<std::string> Throwing;   // steps that throw std::runtime_error("<step> failed")
  bool ThrowUnknown = false;        // LoadTickers throws a non-standard exception
  // What UpdateChartList answers. Left empty, it makes start-up create "Default", unless the
  // settings name a chart whose document exists.
  QStringList ChartList;
  bool ToolbarRows = false;  // AddToolbarRows adds a few of the toolbar's rows
};

// Stands in for the form's services: it notes each step and does little or nothing else. It keeps
// a reference to the record, which must outlive the form because ReleaseLists is still noted
// during the form's destruction.
class TRecordingServices : public TMainFormServices {
 public:
  explicit TRecordingServices(TRecord& record) : R(record) {}

  void AddToolbarRows(TMainForm& form) override {
    Note("AddToolbarRows");
    // Without rows the grid stays empty; only the tests on the language rows and the separator
    // need them.
    if (!R.ToolbarRows) return;
    TPropEditEx& toolbar = *form.FToolbar;
    toolbar.Add("", tkChart, 260, "List")->SetValueWidth(303);
    toolbar.InsertItem("", tkChartOpenList, PropMode::Inline, 0x2000100, "Combobox")->SetButtonWidth(16);
    toolbar.InsertItem("", tkSeparator, PropMode::Inline, 8449)->SetValuePaint(ppGridThenOwner);
    toolbar.InsertItem("", tkLanguage, PropMode::Inline, 260, "List");
    toolbar.InsertItem("", tkLanguageOpenList, PropMode::Inline, 0x2000100, "Combobox")->SetButtonWidth(16);
    toolbar.InsertItem("", tkAbout, PropMode::Inline, 0x2000100);
  }
  void LoadLocations(TMainForm&) override { Note("LoadLocations"); }
  void LoadTickers(TMainForm&) override {
    // Thrown before Note, so in this mode LoadTickers does not appear in Calls. An int is no
    // std::exception and carries no text to report.
    if (R.ThrowUnknown) throw 42;
    Note("LoadTickers");
  }
  QStringList UpdateChartList(TMainForm&) override {
    Note("UpdateChartList");
    return R.ChartList;
  }
  void AddSidebarRows(TMainForm&) override { Note("AddSidebarRows"); }
  void CreateChart(TMainForm&, const QString& name) override { Note("CreateChart " + name); }
  void LoadLanguage(TMainForm&, const QString& name) override { Note("LoadLanguage " + name); }
  void LoadChart(TMainForm& form, const QString& name) override {
    // Set before Note, so the form has its document's path even when the record makes this step
    // throw. The concatenation relies on ProgramFolder() ending in a slash.
    form.FChartFileName = form.ProgramFolder() + "Charts/" + name + ".chr";
    Note("LoadChart " + name);
  }
  void MinuteTimerTimer(TMainForm&) override { Note("MinuteTimerTimer"); }
  void SaveChart(TMainForm&) override { Note("SaveChart"); }
  void HideHintWindow(TMainForm&, bool clearText) override {
    // The argument becomes part of the entry, so a test can tell a hide that clears the text from
    // one that keeps it.
    Note(clearText ? "HideHintWindow clear" : "HideHintWindow");
  }
  void CloseDropDowns(TMainForm&) override { Note("CloseDropDowns"); }
  void ReleaseLists(TMainForm&) override { Note("ReleaseLists"); }
  // Only stores the text: no box opens that would wait for an answer, and nothing is added to
  // Calls.
  void ShowError(TMainForm&, const QString& text) override { R.Errors.push_back(text.toStdString()); }

 private:
  // Records first and throws second, so a failing step still shows in Calls. The step is the text
  // up to the first space: "LoadChart Default" is looked up in Throwing as "LoadChart". Without a
  // space, find gives npos and substr keeps the whole text.
  void Note(const QString& call) {
    const std::string text = call.toStdString();
    R.Calls.push_back(text);
    const std::string step = text.substr(0, text.find(' '));
    if (R.Throwing.count(step) != 0) throw std::runtime_error(step + " failed");
  }

  TRecord& R;
};

// A program folder of its own for each test.
class LifeCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Proxy = TProxy();
    ASSERT_TRUE(Folder.isValid());
    // Both folders exist but are empty, so a test starts with no chart document and no language
    // file unless it adds them.
    ASSERT_TRUE(QDir(Folder.path()).mkpath("Charts"));
    ASSERT_TRUE(QDir(Folder.path()).mkpath("Languages"));
  }

  QString Path(const QString& name) const { return Folder.path() + "/" + name; }
  // The file is flushed and closed when the local QFile goes out of scope, so its content is on
  // disk before the caller creates a form.
  void Touch(const QString& name, const QByteArray& content = "x") const {
    QFile file(Path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    file.write(content);
  }

  // By the time this returns, the constructor has run the start-up steps, so files,
  // Record.ChartList and Record.Throwing must be set up before the call. The folder is passed with
  // its closing slash.
  std::unique_ptr<TMainForm> NewForm() {
    return std::make_unique<TMainForm>(std::make_unique<TRecordingServices>(Record),
                                       Folder.path() + "/");
  }

  // The calls from the first one named first on.
  std::vector<std::string> CallsFrom(const std::string& first) const {
    // If the call was never made the result is empty, so front() may be used on it only when the
    // call is known to be there.
    auto it = std::find(Record.Calls.begin(), Record.Calls.end(), first);
    return std::vector<std::string>(it, Record.Calls.end());
  }

  // Proxy is the process's one value: each test starts and ends with the initial one.
  void TearDown() override { Proxy = TProxy(); }

  QTemporaryDir Folder;
  TRecord Record;
};

using Calls = std::vector<std::string>;

// Closing also deactivates the window; these tests look at the close steps only.
Calls WithoutDeactivation(const Calls& calls) {
  Calls result;
  // rfind at position 0 tests for a prefix, which drops both "HideHintWindow" and "HideHintWindow
  // clear".
  for (const std::string& call : calls)
    if (call.rfind("HideHintWindow", 0) != 0 && call != "CloseDropDowns") result.push_back(call);
  return result;
}

TEST_F(LifeCycleTest, FirstStartRunsTheStepsInOrderAndCreatesDefault) {
  auto form = NewForm();
  // The chart is created before the language is loaded, and its document is loaded last. The
  // language name is empty because there is no settings file.
  EXPECT_EQ(Record.Calls, (Calls{"AddToolbarRows", "LoadLocations", "LoadTickers", "UpdateChartList",
                                 "AddSidebarRows", "CreateChart Default", "LoadLanguage ",
                                 "LoadChart Default"}));
  EXPECT_FALSE(form->FIniFile);
  EXPECT_EQ(form->FIniFileName, Path("Morvalith.ini"));
  EXPECT_TRUE(Record.Errors.empty());

  // The grids' places exist, filling their containers; the timers are set up.
  ASSERT_NE(form->FToolbar, nullptr);
  ASSERT_NE(form->FSidebar, nullptr);
  EXPECT_EQ(form->FToolbar->parentWidget(), form->ToolbarContainer);
  EXPECT_EQ(form->FSidebar->parentWidget(), form->SidebarContainer);
  ASSERT_NE(form->FMinuteTimer, nullptr);
  EXPECT_TRUE(form->FMinuteTimer->isActive());
  EXPECT_EQ(form->FMinuteTimer->interval(), 60000);
  EXPECT_FALSE(form->HintShow->isActive());
  EXPECT_EQ(form->HintShow->interval(), 500);
  EXPECT_FALSE(form->HintHide->isActive());
  EXPECT_EQ(form->HintHide->interval(), 5000);
  // -1 means that no row has a hint, since 0 would be a valid index.
  EXPECT_EQ(form->FHintItem, -1);
  EXPECT_TRUE(form->FHintText.isEmpty());
  // The first and the last name together show that the table is filled over its whole length.
  EXPECT_EQ(form->FColorNames[0], "Black");
  EXPECT_EQ(form->FColorNames[ColorNameCount - 1], "Wheat");

  // The minute timer's tick reaches its step.
  QTimerEvent tick(form->FMinuteTimer->timerId());
  // The timer event is sent by hand, so the test need not wait the 60000 ms.
  QCoreApplication::sendEvent(form->FMinuteTimer, &tick);
  EXPECT_EQ(Record.Calls.back(), "MinuteTimerTimer");
}

TEST_F(LifeCycleTest, SettingsFileGivesChartToolsLanguageAndProxy) {
  // The values all differ from the defaults, so each check below fails if its key is not read.
  Touch("Morvalith.ini",
        "[CommonSettings]\r\nChart=Mine\r\nShowTools=No\r\nLanguage=Deutsch\r\n"
        "[ConnectionSettings]\r\nUseProxy=Yes\r\nType=SOCKS5\r\nServer=proxy.test\r\n");
  Touch("Charts/Mine.chr");
  Record.ChartList = {"Alpha", "Mine"};
  auto form = NewForm();
  EXPECT_TRUE(form->FIniFile);
  // Taken from AddSidebarRows on, the list also shows that no CreateChart ran: the named document
  // exists, so no new chart is needed.
  EXPECT_EQ(CallsFrom("AddSidebarRows"),
            (Calls{"AddSidebarRows", "LoadLanguage Deutsch", "LoadChart Mine"}));
  EXPECT_FALSE(form->GannChart->ShowTools());
  EXPECT_FALSE(form->GannChart->FFullScreen);
  EXPECT_TRUE(Proxy.UseProxy);
  // "SOCKS5" is stored as 1. The initial 0 is the type that closing writes as "HTTP".
  EXPECT_EQ(Proxy.ProxyType, 1);
  EXPECT_EQ(Proxy.Server, "proxy.test");
}

TEST_F(LifeCycleTest, WithoutSettingsFileNothingIsRead) {
  auto form = NewForm();
  EXPECT_FALSE(form->FIniFile);
  EXPECT_TRUE(form->GannChart->ShowTools());
  // No file gives an empty language name, whereas a file without a Language key gives "English",
  // as the cases of ChartChoice show.
  EXPECT_EQ(CallsFrom("LoadLanguage "), (Calls{"LoadLanguage ", "LoadChart Default"}));
  EXPECT_FALSE(Proxy.UseProxy);
  EXPECT_EQ(Proxy.ProxyType, 0);
}

// Which chart start-up loads: the one the settings name when its document exists, else the
// first of the list, else a new "Default".
TEST_F(LifeCycleTest, ChartChoice) {
  struct Case {
    const char* Title;
    const char* SettingsChart;  // nullptr: no settings file
    QStringList ChartList;
    Calls Expected;
  };
  // The lists are deliberately unsorted: with {"Beta", "Alpha"} the form must take "Beta", the
  // first as given and not the first by alphabet.
  const Case cases[] = {
      {"no settings, charts listed", nullptr, {"Beta", "Alpha"}, {"LoadLanguage ", "LoadChart Beta"}},
      {"named document deleted", "Gone", {"Beta", "Alpha"}, {"LoadLanguage English", "LoadChart Beta"}},
      {"named document exists", "Mine", {"Beta", "Mine"}, {"LoadLanguage English", "LoadChart Mine"}},
      {"empty name", "", {"Beta"}, {"LoadLanguage English", "LoadChart Beta"}},
      {"a path out of Charts", "../Outside", {"Beta"}, {"LoadLanguage English", "LoadChart Beta"}},
      {"a path into a subfolder", "Sub/Inner", {"Beta"}, {"LoadLanguage English", "LoadChart Beta"}},
      {"a backslash path", "..\\Outside", {},
       {"CreateChart Default", "LoadLanguage English", "LoadChart Default"}},
      {"nothing listed", "Gone", {}, {"CreateChart Default", "LoadLanguage English", "LoadChart Default"}},
  };
  for (const Case& c : cases) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("Charts/Sub"));
    // The targets of the path cases really exist, so those names must be turned down for being
    // paths, not for lack of a file. On Linux a backslash is an ordinary character, so the last
    // one is a file inside Charts.
    for (const char* file : {"Charts/Mine.chr", "Outside.chr", "Charts/Sub/Inner.chr", "Charts/..\\Outside.chr"}) {
      QFile f(folder.path() + "/" + file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    if (c.SettingsChart != nullptr) {
      // The block's end closes the file, so its text is written out before the form below reads
      // it.
      QFile ini(folder.path() + "/Morvalith.ini");
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write(QByteArray("[CommonSettings]\r\nChart=") + c.SettingsChart + "\r\n");
    }
    TRecord record;
    record.ChartList = c.ChartList;
    // The record is declared before the form and so is destroyed after it, as the services'
    // reference requires.
    TMainForm form(std::make_unique<TRecordingServices>(record), folder.path() + "/");
    const auto first = std::find(record.Calls.begin(), record.Calls.end(), c.Expected.front());
    EXPECT_EQ(Calls(first, record.Calls.end()), c.Expected) << c.Title;
  }
}

TEST_F(LifeCycleTest, FailingStepsLeaveTheRestRunningAndAreReportedOnceShown) {
  // Throwing is a set and has no order of its own; the report checked below must follow the order
  // in which the steps ran.
  Record.Throwing = {"LoadLocations", "UpdateChartList", "AddToolbarRows", "CreateChart", "LoadChart"};
  auto form = NewForm();
  EXPECT_EQ(Record.Calls, (Calls{"AddToolbarRows", "LoadLocations", "LoadTickers", "UpdateChartList",
                                 "AddSidebarRows", "CreateChart Default", "LoadLanguage ",
                                 "LoadChart Default"}));
  // The objects of the failed steps are there, empty.
  EXPECT_NE(form->FToolbar, nullptr);
  // AddSidebarRows does not throw here, but it runs after three failed steps and must still find
  // its grid.
  EXPECT_NE(form->FSidebar, nullptr);
  EXPECT_TRUE(form->FMinuteTimer->isActive());
  EXPECT_TRUE(Record.Errors.empty()) << "nothing is shown before the window";

  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // Lets events still waiting after the window's exposure be handled, so a report made from one of
  // them has arrived before the count.
  QApplication::processEvents();
  ASSERT_EQ(Record.Errors.size(), 1u);
  // All the failures of start-up share one text, one line per step, instead of one box each.
  EXPECT_EQ(Record.Errors[0],
            "AddToolbarRows failed\nLoadLocations failed\nUpdateChartList failed\nCreateChart failed\n"
            "LoadChart failed");

  // A second showing must not report the same failures again.
  form->hide();
  form->show();
  QApplication::processEvents();
  EXPECT_EQ(Record.Errors.size(), 1u) << "reported once";
}

TEST_F(LifeCycleTest, AnExceptionOfNoStandardTypeIsReportedToo) {
  Record.ThrowUnknown = true;
  auto form = NewForm();
  // The step after LoadTickers ran, so the exception did not end start-up.
  EXPECT_EQ(CallsFrom("UpdateChartList").front(), "UpdateChartList");
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QApplication::processEvents();
  EXPECT_EQ(Record.Errors, (std::vector<std::string>{"Unknown error"}));
}

TEST_F(LifeCycleTest, FullScreenSettingShowsOnlyTheChart) {
  struct Case {
    const char* Settings;  // nullptr: no settings file
    bool FullScreen;
  };
  // "Yes" counts in any case tried here and so does "1"; an unknown word, an empty value or no
  // file leaves full screen off.
  for (const Case& c : {Case{"FullScreen=Yes", true}, Case{"FullScreen=yes", true},
                        Case{"FullScreen=1", true}, Case{"FullScreen=maybe", false},
                        Case{"FullScreen=", false}, Case{nullptr, false}}) {
    const std::string title = c.Settings ? c.Settings : "no file";
    QTemporaryDir folder;
    if (c.Settings != nullptr) {
      // Closed at the end of this block, before the form reads the settings.
      QFile ini(folder.path() + "/Morvalith.ini");
      ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
      ini.write(QByteArray("[CommonSettings]\r\n") + c.Settings + "\r\n");
    }
    TRecord record;
    TMainForm form(std::make_unique<TRecordingServices>(record), folder.path() + "/");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QApplication::processEvents();

    EXPECT_EQ(form.GannChart->FFullScreen, c.FullScreen) << title;
    // The window fills the available screen area in both modes; full screen changes only what is
    // visible inside it.
    EXPECT_EQ(form.frameGeometry(), QGuiApplication::primaryScreen()->availableGeometry()) << title;
    EXPECT_EQ(form.ToolbarContainer->isVisible(), !c.FullScreen) << title;
    EXPECT_EQ(form.SidebarContainer->isVisible(), !c.FullScreen) << title;
    EXPECT_TRUE(form.GannChart->isVisible()) << title;
    const QRect inside = form.WorkareaContainer->contentsRect();
    // With the toolbar shown, the work area starts 22 pixels down; without it, at the top.
    EXPECT_EQ(form.WorkareaContainer->geometry().top(), c.FullScreen ? 0 : 22) << title;
    // The sidebar takes 320 pixels on the left. The chart's right edge stays the same in both
    // modes, so hiding the sidebar makes the chart wider instead of moving it.
    EXPECT_EQ(form.GannChart->geometry().left(), inside.left() + (c.FullScreen ? 0 : 320)) << title;
    EXPECT_EQ(form.GannChart->geometry().right(), inside.right()) << title;
  }
}

TEST_F(LifeCycleTest, CenterFormPlacesByOuterSizesTruncatingHalves) {
  auto form = NewForm();
  form->setGeometry(100, 50, 800, 600);
  // The expected points below hold only if the frame adds nothing to the 800 x 600 client area.
  ASSERT_EQ(form->frameGeometry(), QRect(100, 50, 800, 600));
  struct Case {
    QSize Dialog;
    QPoint Expected;
  };
  // A dialog larger than the window: -201 / 2 is -100, not -101.
  for (const Case& c : {Case{{301, 200}, {349, 250}}, Case{{800, 600}, {100, 50}},
                        Case{{1001, 801}, {0, -50}}}) {
    QWidget dialog;
    dialog.resize(c.Dialog);
    form->CenterForm(&dialog);
    EXPECT_EQ(dialog.pos(), c.Expected) << c.Dialog.width();
  }
}

TEST_F(LifeCycleTest, CloseWithoutSettingsFileCreatesNone) {
  auto form = NewForm();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // Drops the calls of start-up and showing, so what follows comes from the close alone.
  Record.Calls.clear();
  form->close();
  // "Default" has no document here (the double writes none), so nothing is saved.
  EXPECT_EQ(WithoutDeactivation(Record.Calls), Calls{});
  EXPECT_FALSE(QFile::exists(Path("Morvalith.ini")));
  EXPECT_FALSE(form->isVisible());
}

TEST_F(LifeCycleTest, CloseSavesTheChartThenRewritesTheTenKeysWithASealedPassword) {
  // The comment line and the [Other] section belong to no key the form writes; they are there to
  // show that the rewrite keeps them.
  Touch("Morvalith.ini", "; kept\r\n[CommonSettings]\r\nChart=Mine\r\n[Other]\r\nKey=1\r\n");
  Touch("Charts/Mine.chr");
  auto form = NewForm();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // Changed in memory only, so finding these values in the file proves that the close wrote them.
  form->GannChart->FFullScreen = true;
  Proxy.Password = "pa55word";
  Proxy.Server = "proxy.test";
  Record.Calls.clear();
  form->close();
  EXPECT_EQ(WithoutDeactivation(Record.Calls), (Calls{"SaveChart"}));
  EXPECT_TRUE(Record.Errors.empty());

  QFile ini(Path("Morvalith.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray text = ini.readAll();
  // Keys the file lacked are added with their current values, and empty ones are written too, as
  // in "Port=". Of the password only the leading "!" is compared; the checks after the loop make
  // sure that neither the typed text nor its Base64 form is there.
  for (const char* line : {"; kept\r\n", "Chart=Mine\r\n", "ShowTools=Yes\r\n", "FullScreen=Yes\r\n",
                           "Language=English\r\n", "UseProxy=No\r\n", "Type=HTTP\r\n",
                           "Server=proxy.test\r\n", "Port=\r\n", "Login=\r\n", "Password=!",
                           "[Other]\r\nKey=1\r\n"})
    EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
  EXPECT_FALSE(text.contains("pa55word"));
  EXPECT_FALSE(text.contains(QByteArray("pa55word").toBase64()));
}

TEST_F(LifeCycleTest, FailedSaveAndFailedSettingsAreReportedAndTheWindowCloses) {
  const QByteArray original = "[CommonSettings]\r\nChart=Mine\r\n";
  Touch("Morvalith.ini", original);
  Touch("Charts/Mine.chr");
  Record.Throwing = {"SaveChart"};
  auto form = NewForm();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  // Done after start-up and before the close, so only the writing is hit. The read right stays
  // because the test reads the file again at the end.
  ASSERT_TRUE(QFile::setPermissions(Path("Morvalith.ini"), QFile::ReadOwner | QFile::ReadUser));
  EXPECT_TRUE(form->close());
  // Unlike at start-up, each failure of the close gets its own text. The settings are still tried
  // after the chart could not be saved, and neither failure keeps the window open.
  EXPECT_EQ(Record.Errors, (std::vector<std::string>{
                               "SaveChart failed",
                               ("Unable to write to " + Path("Morvalith.ini")).toStdString()}));
  EXPECT_FALSE(form->isVisible());
  QFile ini(Path("Morvalith.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  // The failed write must leave the old settings whole, not cut short or emptied.
  EXPECT_EQ(ini.readAll(), original);
}

TEST_F(LifeCycleTest, DestructionReleasesTheListsAndTheGrids) {
  auto form = NewForm();
  // A QPointer turns null when its object is deleted, which shows the grids' end without touching
  // freed memory.
  QPointer<TPropEditEx> toolbar = form->FToolbar;
  QPointer<TPropEditEx> sidebar = form->FSidebar;
  Record.Calls.clear();
  form.reset();
  // Destroying a form that was never closed releases the lists but saves no chart.
  EXPECT_EQ(Record.Calls, Calls{"ReleaseLists"});
  EXPECT_TRUE(toolbar.isNull());
  EXPECT_TRUE(sidebar.isNull());
}

TEST_F(LifeCycleTest, DeactivationHidesTheHintAndClosesTheDropDowns) {
  auto form = NewForm();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Set by hand so that the check at the end can see the deactivation reset it.
  form->FSkipMouseUp = true;
  // Cleared only once the form is active, so the first calls recorded from here on come from
  // losing activation.
  Record.Calls.clear();

  QWidget other;
  other.setGeometry(10, 10, 50, 50);
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  QApplication::setActiveWindow(&other);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  ASSERT_FALSE(form->isActiveWindow());

  // Ensures that the range of two below exists. Further calls are allowed; only the first two and
  // their order count.
  ASSERT_GE(Record.Calls.size(), 2u);
  EXPECT_EQ(Calls(Record.Calls.begin(), Record.Calls.begin() + 2),
            (Calls{"HideHintWindow clear", "CloseDropDowns"}));
  EXPECT_FALSE(form->FSkipMouseUp);
}

TEST_F(LifeCycleTest, AnInPlaceEditorSelectsItsTextWhenFocused) {
  auto form = NewForm();
  // Both editors are children of the sidebar container, which deletes them with the form.
  auto* editor = new TPropText(form->SidebarContainer);
  editor->setText("12.5");
  auto* other = new QLineEdit("7", form->SidebarContainer);
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  QApplication::setActiveWindow(form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

  editor->deselect();
  // QLineEdit selects its text by itself when focus comes by Tab. With OtherFocusReason it does
  // not, so a selection here is the work of the form or of TPropText; the plain editor below is
  // the counter-check.
  editor->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), editor);
  EXPECT_EQ(editor->selectedText(), "12.5");

  other->deselect();
  other->setFocus(Qt::OtherFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), other);
  EXPECT_EQ(other->selectedText(), "");
}

TEST_F(LifeCycleTest, ToolbarAndSidebarAreGridsWithTheirSettings) {
  auto form = NewForm();
  const TPropEditEx& toolbar = *form->FToolbar;
  EXPECT_EQ(toolbar.BackColor, clBtnFace);
  EXPECT_EQ(toolbar.BorderStyle(), peNone);
  EXPECT_EQ(toolbar.ButtonWidth(), 20);
  EXPECT_EQ(toolbar.DefaultCaptionOffset, 1);
  EXPECT_EQ(toolbar.DefaultItemHeight, 21);
  EXPECT_EQ(toolbar.DividerStyle, peSimple);
  EXPECT_EQ(toolbar.DividerColor, LighterColor(clBtnShadow, 50));
  // The toolbar draws its row dividers in the full shadow colour and its other divider in the
  // lighter one; the sidebar uses the lighter colour for both.
  EXPECT_EQ(toolbar.RowDividerColor, clBtnShadow);
  EXPECT_EQ(toolbar.EditBorderStyle(), peNone);
  EXPECT_EQ(toolbar.ItemSelection, peAutomatic);
  EXPECT_EQ(toolbar.ScrollBar(), peHidden);
  EXPECT_TRUE(toolbar.TabStop());
  EXPECT_EQ(toolbar.EnterAction, peConfirmNextEx);

  const TPropEditEx& sidebar = *form->FSidebar;
  EXPECT_EQ(sidebar.AutoTrimming, peTrimBoth);
  EXPECT_EQ(sidebar.BackColor, clBtnFace);
  EXPECT_EQ(sidebar.BorderStyle(), peNone);
  EXPECT_EQ(sidebar.ButtonWidth(), 16);
  EXPECT_EQ(sidebar.CaptionSelBackColor, clWindow);
  EXPECT_EQ(sidebar.CaptionSelForeColor, clWindowText);
  EXPECT_EQ(sidebar.DefaultItemHeight, 17);
  EXPECT_EQ(sidebar.DividerPosition(), 159);
  EXPECT_FALSE(sidebar.DividerSizing);
  EXPECT_EQ(sidebar.DividerColor, LighterColor(clBtnShadow, 50));
  EXPECT_EQ(sidebar.RowDividerColor, sidebar.DividerColor);
  EXPECT_EQ(sidebar.EditBorderStyle(), peNone);
  EXPECT_EQ(sidebar.EnterAction, peConfirm);
  EXPECT_EQ(sidebar.ItemSelection, peAutomatic);
  EXPECT_EQ(sidebar.ScrollBar(), peAuto);
  EXPECT_TRUE(sidebar.TabStop());
}

TEST_F(LifeCycleTest, LanguageRowsListTheLanguagesAndShowOnlyForAChoice) {
  // English is in the list with or without a file. Deutsch.lng therefore makes two entries, a
  // choice, while English.lng leaves one, and both language rows are hidden.
  for (const bool choice : {true, false}) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("Languages"));
    QFile file(folder.path() + (choice ? "/Languages/Deutsch.lng" : "/Languages/English.lng"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough, since the list is made from file names. It must exist before the
    // form is created.
    file.close();
    TRecord record;
    record.ToolbarRows = true;
    TMainForm form(std::make_unique<TRecordingServices>(record), folder.path() + "/");
    TPropItem* row = form.FToolbar->Items(tkLanguage);
    ASSERT_NE(row, nullptr);
    QStringList entries;
    for (const TPropEntry& entry : row->Entries()) entries.append(entry.Text);
    EXPECT_EQ(entries, choice ? QStringList({"Deutsch", "English"}) : QStringList({"English"}));
    EXPECT_EQ(row->Visible(), choice);
    EXPECT_EQ(form.FToolbar->Items(tkLanguageOpenList)->Visible(), choice);
    EXPECT_EQ(row->ValueWidth(), form.FLanguageValueWidth);
    EXPECT_EQ(row->ValuePaint(), ppOwner);
    EXPECT_EQ(row->DividerVisibility(), peVisible);
  }
}

TEST_F(LifeCycleTest, SeparatorShowsItsDividerOnceItsSpaceCollapses) {
  Record.ToolbarRows = true;
  auto form = NewForm();
  form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  TPropItem* separator = form->FToolbar->Items(tkSeparator);
  ASSERT_NE(separator, nullptr);
  // Going narrow and then wide again shows that the divider also disappears when the space
  // returns.
  for (const int width : {1000, 300, 1000}) {
    form->resize(width, 400);
    QApplication::processEvents();
    // The separator's width is what the other rows leave over; below 2 pixels it no longer parts
    // them visibly, so the divider takes over.
    const int spring = form->FToolbar->ItemRect(separator->Index()).width();
    EXPECT_EQ(separator->DividerVisibility(), spring < 2 ? peVisible : peHidden) << width;
    // Makes sure the widths chosen really reach both states, so that the check above is not met by
    // one of them alone.
    EXPECT_EQ(spring < 2, width == 300) << width;
  }
}

// Language files in the folder and the list they give.
TEST(LanguageListTest, Names) {
  struct Case {
    const char* Title;
    QStringList Files;
    QStringList Expected;
  };
  // The expected lists are compared in order, so they test the sorting as well as the names.
  // "english.lng" appears as "English", the program's own spelling.
  const Case cases[] = {
      {"no files", {}, {"English"}},
      {"English.lng adds no second English", {"English.lng"}, {"English"}},
      {"sorted without regard to case", {"Deutsch.lng", "Russian.lng", "english.lng"},
       {"Deutsch", "English", "Russian"}},
      {"lower case sorts among the others", {"zulu.lng", "Afrikaans.lng", "basque.lng"},
       {"Afrikaans", "basque", "English", "zulu"}},
      {"only the last extension goes; other files are no languages",
       {"Pt.BR.lng", "Notes.txt", "Deutsch.lng.bak", "Fr.LNG", ".hidden.lng"},
       {".hidden", "English", "Fr", "Pt.BR"}},
  };
  for (const Case& c : cases) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("Dir.lng"));  // folders are no languages
    for (const QString& name : c.Files) {
      QFile file(folder.path() + "/" + name);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << c.Title;
    }
    QStringList names;
    for (const TLanguageEntry& language : ListLanguages(folder.path())) names.append(language.Name);
    EXPECT_EQ(names, c.Expected) << c.Title;
  }
}

TEST_F(LifeCycleTest, LanguageFlagsComeFromTheirFilesAndEnglishFromTheProgram) {
  Touch("Languages/Deutsch.lng");
  Touch("Languages/Russian.lng");
  QImage flag(16, 11, QImage::Format_ARGB32);
  flag.fill(Qt::red);
  ASSERT_TRUE(flag.save(Path("Languages/Deutsch.png"), "PNG"));
  // The file is there but cannot be decoded: the language must stay in the list, with a null
  // image.
  Touch("Languages/Russian.png", "not a picture");

  auto form = NewForm();
  ASSERT_EQ(form->FLanguages.size(), 3u);
  EXPECT_EQ(form->FLanguages[0].Name, "Deutsch");
  EXPECT_EQ(form->FLanguages[0].Image.pixelColor(3, 3), QColor(Qt::red));
  EXPECT_EQ(form->FLanguages[1].Name, "English");
  // English has neither a language file nor a picture in this folder, so its flag can come only
  // from the program.
  EXPECT_FALSE(form->FLanguages[1].Image.isNull());
  EXPECT_EQ(form->FLanguages[2].Name, "Russian");
  EXPECT_TRUE(form->FLanguages[2].Image.isNull());
  const int widest = QFontMetrics(form->font()).horizontalAdvance("Russian");
  // The value column must hold the longest of the three names plus at least 20 pixels.
  EXPECT_GE(form->FLanguageValueWidth, widest + 20);
}

}  // namespace
