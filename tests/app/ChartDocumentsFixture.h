// What the chart document and chart file tests share: a window in a program folder of
// its own, with the astronomy left out and the errors it reports kept.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Main.h"
#include "app/Settings.h"
#include "app/documents/ChartDocumentSteps.h"
#include "app/documents/ChartDocuments.h"
#include "app/documents/ProgramServices.h"
#include "app/sidebar/SidebarEditing.h"
#include "astro/Locations.h"
#include "astro/QuotesFeed.h"
#include "astro/Tickers.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"
#include "documents/ChartTemplate.h"
#include "dialogs/List.h"
#include "documents/ChartValues.h"
#include "documents/DisplayNames.h"
#include "platform/PropEdit.h"
#include "platform/Secret.h"
#include "tests/FileSizeLimit.h"
#include "tests/ScopedFormatSettings.h"
#include "tests/LocalHttpServer.h"
#include "tests/app/ShownFormFixture.h"
#include "i18n/SidebarRowKeys.h"
#include "i18n/ToolbarKeys.h"
#include "tests/ScopedClock.h"

inline TDateTime Day(int year, int month, int day) {
  TDateTime value = 0;
  EXPECT_TRUE(TryEncodeDate(year, month, day, value));
  return value;
}

// The astronomy left out; downloads go through a feed of the test's own.
class TTestRecalculations : public TSidebarRecalculations {
 public:
  TTestRecalculations() { Feeds.CalculatePlanets = [this] { ++PlanetRuns; }; }
  void CalculateCellsMoonPhases() override {}
  void CalculateMoonPhases() override {}
  void CalculatePlanets() override { ++PlanetRuns; }
  void CalculateTetragram() override {}
  void CalculatePentagram() override {}
  void CalculateHexagram() override {}
  void DownloadQuotes(TCosmogram& cosmogram) override {
    ++Downloads;
    Feeds.Create(cosmogram);
  }
  int PlanetRuns = 0;
  int Downloads = 0;
  TQuotesFeeds Feeds;
};

class TTestServices : public TProgramServices {
 public:
  explicit TTestServices(std::vector<std::string>& errors) : Errors(errors) {}
  void AddToolbarRows(TMainForm& form) override {
    TPropEditEx& toolbar = *form.FToolbar;
    toolbar.Add("", tkChart, 260, "List");
    toolbar.InsertItem("", tkChartOpenList, 16, 0x2000100, "Combobox");
    toolbar.InsertItem("", tkZoomOut, PropMode::Inline, 0x2000100);
    toolbar.InsertItem("", tkZoom, PropMode::Inline, 260);
    toolbar.InsertItem("", tkZoomIn, PropMode::Inline, 0x2000100);
  }
  void ShowError(TMainForm&, const QString& text) override { Errors.push_back(text.toStdString()); }
  std::vector<std::string>& Errors;
};

// A program folder of its own; the window starts in it, creating and loading "Default".
class ChartDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Locations.Clear();
    CurrentCity = QStringLiteral("User");
    Tickers.reset();
    QuotesServer.clear();
    ASSERT_TRUE(Folder.isValid());
    ASSERT_TRUE(QDir(Folder.path()).mkpath("Charts"));
  }
  void TearDown() override {
    Form.reset();
    Tickers.reset();
    QuotesServer.clear();
    Locations.Clear();
    // Loading a document sets these process globals: later tests start from the defaults.
    TransitActive = false;
    PlanetsModeBottom = false;
  }

  TMainForm& StartForm() {
    Form = std::make_unique<TMainForm>(std::make_unique<TTestServices>(Errors), Folder.path() + "/");
    auto recalculations = std::make_unique<TTestRecalculations>();
    Recalculations = recalculations.get();
    Form->FRecalculations = std::move(recalculations);
    return *Form;
  }

  QString ChartPath(const QString& name) const { return Folder.path() + "/Charts/" + name + ".chr"; }

  // The template with each (from, to) replaced once, in order.
  static QByteArray Document(const std::vector<std::pair<QString, QString>>& edits = {}) {
    QString text = ChartTemplateText(NowToMinute());
    for (const auto& [from, to] : edits) {
      const qsizetype at = text.indexOf(from);
      EXPECT_GE(at, 0) << from.toStdString();
      if (at >= 0) text.replace(at, from.size(), to);
    }
    return text.toUtf8();
  }
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(ChartPath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  QByteArray Read(const QString& name) const {
    QFile file(ChartPath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Writes the document as "Test" and loads it.
  TGannChart& Load(const std::vector<std::pair<QString, QString>>& edits) {
    Write("Test", Document(edits));
    Form->LoadChart("Test", false, false);
    return *Form->GannChart;
  }
  TPropItem* Side(const QString& key) const { return Form->FSidebar->Items(key); }
  // In the shown window: a click on the row's value; the editor that then has the focus,
  // null when the row takes no typing.
  QWidget* ClickValue(const QString& key) const {
    TPropItem* row = ShowRow(*Form, key, true);
    if (row == nullptr) return nullptr;
    const QRect value = Form->FSidebar->ValueRect(row->Index());
    if (value.isEmpty()) return nullptr;
    QTest::mouseClick(Form->FSidebar->viewport(), Qt::LeftButton, {}, value.center());
    if (Form->FSidebar->Selected() != row) return nullptr;
    return QApplication::focusWidget();
  }
  TPropItem* Tool(const QString& key) const { return Form->FToolbar->Items(key); }
  QString ToolbarChart() const { return Tool(tkChart)->Value().toString(); }

  QTemporaryDir Folder;
  std::vector<std::string> Errors;
  // Today for the templates the tests write and the documents the window writes.
  TScopedClock Clock{Day(2025, 7, 14) + 9.5 / 24};
  std::unique_ptr<TMainForm> Form;
  TTestRecalculations* Recalculations = nullptr;
};
