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
#include "platform/PropEdit.h"
#include "platform/Secret.h"
#include "tests/FileSizeLimit.h"
#include "tests/LocalHttpServer.h"
#include "tests/app/ShownFormFixture.h"
#include "app/sidebar/SidebarRowKeys.h"
#include "app/toolbar/ToolbarKeys.h"

namespace {

TDateTime Day(int year, int month, int day) {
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
  TPropItem* Tool(const QString& key) const { return Form->FToolbar->Items(key); }
  QString ToolbarChart() const { return Tool(tkChart)->Value().toString(); }

  QTemporaryDir Folder;
  std::vector<std::string> Errors;
  std::unique_ptr<TMainForm> Form;
  TTestRecalculations* Recalculations = nullptr;
};

TEST_F(ChartDocumentsTest, StartUpCreatesDefaultAndCloseSavesIt) {
  TMainForm& form = StartForm();
  EXPECT_TRUE(QFileInfo(ChartPath("Default")).isFile());
  EXPECT_EQ(form.FChartFileName, ChartPath("Default"));
  EXPECT_EQ(ToolbarChart(), "Default");
  EXPECT_TRUE(Errors.empty());
  form.GannChart->SetSize(33);
  form.close();
  EXPECT_TRUE(Read("Default").contains("Size=\"33\""));
}

// A broken document opens "Default" and stays as it was, also after the next load with
// saving and after close.
TEST_F(ChartDocumentsTest, BrokenDocumentsFallBackAndAreNeverWritten) {
  const std::vector<std::pair<const char*, std::vector<std::pair<QString, QString>>>> cases = {
      {"not well-formed", {{"</Chart>", "</Chrt>"}}},
      {"Layout without Price", {{"<Price Expanded=\"Yes\" Value=\"1\" Increment=\"1\"/>", ""}}},
      {"a colour group missing", {{"<Zodiac", "<Zodiak"}, {"</Zodiac>", "</Zodiak>"}}},
      {"a drawing without From", {{"<Drawings/>", "<Drawings><Line><To x=\"1\" y=\"2\"/></Line></Drawings>"}}},
      {"a Boolean maybe", {{"Clockwise=\"Yes\"", "Clockwise=\"maybe\""}}},
  };
  StartForm();
  Write("Other", Document());
  for (const auto& [label, edits] : cases) {
    SCOPED_TRACE(label);
    const QByteArray broken = Document(edits);
    Write("Broken", broken);
    Form->LoadChart("Broken", false, false);
    EXPECT_EQ(ToolbarChart(), "Default");
    EXPECT_EQ(Form->FChartFileName, ChartPath("Default"));
    EXPECT_TRUE(Errors.empty());
    Form->LoadChart("Other", true, false);
    EXPECT_EQ(Read("Broken"), broken);
    Form->LoadChart("Broken", false, false);
    Form->close();
    EXPECT_EQ(Read("Broken"), broken);
  }
}

TEST_F(ChartDocumentsTest, UnreadableDefaultIsReportedOnceAndNeverWritten) {
  StartForm();
  const QByteArray broken = "<Chart><Layout";
  Write("Default", broken);
  // Before the window shows, the message waits for the start-up report.
  Form->LoadChart("Default", false, false);
  EXPECT_EQ(Form->FStartupErrors.size(), 1);
  EXPECT_TRUE(Errors.empty());
  EXPECT_TRUE(Form->FChartFileName.isEmpty());
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  QApplication::processEvents();
  ASSERT_EQ(Errors.size(), 1u);
  // A missing chart goes to the same "Default": one message again, no loop.
  Form->LoadChart("Missing", false, false);
  EXPECT_EQ(Errors.size(), 2u);
  EXPECT_TRUE(Form->FChartFileName.isEmpty());
  Form->close();
  EXPECT_EQ(Read("Default"), broken);
  EXPECT_FALSE(QFileInfo(ChartPath("Missing")).exists());
}

TEST_F(ChartDocumentsTest, MissingDocumentOpensDefaultOrCreatesIt) {
  StartForm();
  Form->GannChart->SetSize(20);
  ASSERT_TRUE(Form->SaveChart(false));
  Form->LoadChart("Nowhere", false, false);
  EXPECT_EQ(Form->GannChart->Size(), 20);
  EXPECT_EQ(ToolbarChart(), "Default");

  ASSERT_TRUE(QFile::remove(ChartPath("Default")));
  Form->LoadChart("Nowhere", false, false);
  EXPECT_TRUE(QFileInfo(ChartPath("Default")).isFile());
  EXPECT_EQ(Form->GannChart->Size(), 10);
  EXPECT_EQ(Form->FChartFileName, ChartPath("Default"));

  // Names that are no file name are missing documents; nothing outside Charts is made.
  for (const char* name : {"../x", "a/b", "", ".."}) {
    Form->LoadChart(name, false, false);
    EXPECT_EQ(Form->FChartFileName, ChartPath("Default")) << name;
    EXPECT_FALSE(Form->CreateChart(name, false)) << name;
  }
  EXPECT_FALSE(QFileInfo(Folder.path() + "/x.chr").exists());
}

TEST_F(ChartDocumentsTest, SaveLoadSaveKeepsValuesAndBytes) {
  StartForm();
  TMainForm& form = *Form;
  form.FNow = [] { return Day(2024, 3, 5) + 0.5; };
  ASSERT_TRUE(form.CreateChart("Trip", false));
  TGannChart& c = *form.GannChart;
  c.SetDataType(asPriceAndDate);
  c.SetSize(12);
  c.SetProtractorAngle(45);
  c.SetPriceValue(1.25L);
  c.FHolidays = {{"25.12", true}, {"1.1", false}};
  c.FVectors.resize(1);
  c.FVectors.push_back({"30", true});
  c.FCells[3].Mark = MarkLow;
  c.FDrawings.push_back(std::make_unique<TLineObject>(TPoint{5, -7}, TPoint{8, 9}, false, true));
  c.FDrawings.push_back(std::make_unique<TLabelObject>("Hi", TPoint{1, 2}, false));
  c.SetGridColor(DocToColor("Coral"));
  form.FAspectPairs[3][1] = true;
  Locations.Object(0)->LatitudeDegrees = 51;
  ASSERT_NE(Side(rkProtractor), nullptr);
  Side(rkProtractor)->SetExpanded(false);
  ASSERT_TRUE(form.SaveChart(false));
  const QByteArray first = Read("Trip");

  form.LoadChart("Default", false, false);
  form.LoadChart("Trip", false, false);
  EXPECT_EQ(c.DataType(), asPriceAndDate);
  EXPECT_EQ(c.Size(), 12);
  EXPECT_EQ(c.ProtractorAngle(), 45);
  EXPECT_EQ(c.PriceValue(), 1.25L);
  EXPECT_EQ(c.FHolidays, (TFlaggedStrings{{"25.12", true}, {"1.1", false}}));
  ASSERT_EQ(c.FVectors.size(), 2u);
  EXPECT_EQ(c.FVectors[1], (TFlaggedString{"30", true}));
  EXPECT_EQ(c.FCells[3].Mark, MarkLow);
  ASSERT_EQ(c.FDrawings.size(), 2u);
  EXPECT_EQ(c.FDrawings[0]->From, (TPoint{5, -7}));
  EXPECT_EQ(c.GridColor(), DocToColor("Coral"));
  EXPECT_TRUE(form.FAspectPairs[3][1]);
  EXPECT_EQ(Locations.Object(0)->LatitudeDegrees, 51);
  EXPECT_FALSE(Side(rkProtractor)->Expanded());

  // Another day, even the next one: no date of the save shows.
  for (double day : {0.0, 1.0, 400.0}) {
    form.FNow = [day] { return Day(2024, 3, 5) + day + 0.99; };
    ASSERT_TRUE(form.SaveChart(false));
    EXPECT_EQ(Read("Trip"), first) << day;
  }
  // Reset writes the template with today.
  ASSERT_TRUE(form.SaveChart(true));
  EXPECT_EQ(QString::fromUtf8(Read("Trip")), ChartTemplateText(form.FNow()));
}

// Every Real of the document keeps the number as typed, read as the sidebar reads it.
TEST_F(ChartDocumentsTest, TypedRealsKeepTheirDigitsThroughSaveAndLoad) {
  StartForm();
  TMainForm& form = *Form;
  ASSERT_TRUE(form.CreateChart("Digits", false));
  TGannChart& c = *form.GannChart;
  struct TSlot {
    const char* Name;
    std::function<void(Extended)> Set;
    std::function<Extended()> Get;
  };
  const std::vector<TSlot> reals = {
      {"Layout Price Value", [&](Extended v) { c.SetPriceValue(v); }, [&] { return c.PriceValue(); }},
      {"Layout Price Increment", [&](Extended v) { c.SetPriceIncrement(v); }, [&] { return c.PriceIncrement(); }},
      {"Radix Price", [&](Extended v) { c.FRadix.PriceValue = v; }, [&] { return c.FRadix.PriceValue; }},
      {"Radix Multiplier", [&](Extended v) { c.FRadix.Multiplier = v; }, [&] { return c.FRadix.Multiplier; }},
      {"Radix Divisor", [&](Extended v) { c.FRadix.Divisor = v; }, [&] { return c.FRadix.Divisor; }},
      {"Transit Price", [&](Extended v) { c.FTransit.PriceValue = v; }, [&] { return c.FTransit.PriceValue; }},
      {"Transit Multiplier", [&](Extended v) { c.FTransit.Multiplier = v; }, [&] { return c.FTransit.Multiplier; }},
      {"Transit Divisor", [&](Extended v) { c.FTransit.Divisor = v; }, [&] { return c.FTransit.Divisor; }},
      {"Vortex Price", [&](Extended v) { c.SetVortexPrice(v); }, [&] { return c.VortexPrice(); }},
      {"Vortex Radius", [&](Extended v) { c.SetVortexRadius(v); }, [&] { return c.VortexRadius(); }},
  };
  for (const char* typed : {"43567.89", "104523.45", "123456789", "1234.5678", "999999.5", "0.0001",
                            "2000000", "0.00002", "0.25"}) {
    const Extended value = DocToReal(QString::fromLatin1(typed));
    for (const TSlot& slot : reals) slot.Set(value);
    ASSERT_TRUE(form.SaveChart(false));
    form.LoadChart("Default", false, false);
    form.LoadChart("Digits", false, false);
    for (const TSlot& slot : reals) EXPECT_EQ(slot.Get(), value) << slot.Name << " " << typed;
  }
}

struct TReading {
  const char* Label;
  std::vector<std::pair<QString, QString>> Edits;
  std::function<void(TGannChart&, TMainForm&)> Check;
};

TEST_F(ChartDocumentsTest, ReadingsAreHeldToWhatTheSidebarAccepts) {
  StartForm();
  const QString layout = "<Layout Expanded=\"Yes\" Visible=\"Yes\" Clockwise=\"Yes\" Size=\"10\"";
  const auto zoom = [](int value, bool out, bool in) {
    return [=](TGannChart& c, TMainForm& f) {
      EXPECT_EQ(c.Zoom(), value);
      EXPECT_EQ(f.FToolbar->Items(tkZoom)->Value().toString(), QString::number(value) + "%");
      EXPECT_EQ(f.FToolbar->Items(tkZoomOut)->Enabled(), out);
      EXPECT_EQ(f.FToolbar->Items(tkZoomIn)->Enabled(), in);
    };
  };
  const std::vector<TReading> cases = {
      {"Boolean 1 and yes",
       {{"Clockwise=\"Yes\" Size", "Clockwise=\"1\" Size"}, {"<Numbers Visible=\"No\"", "<Numbers Visible=\"yes\""}},
       [](TGannChart& c, TMainForm&) { EXPECT_TRUE(c.Clockwise()); EXPECT_TRUE(c.ShowNumbers()); }},
      {"Boolean 0.0", {{"<Numbers Visible=\"No\"", "<Numbers Visible=\"0.0\""}},
       [](TGannChart& c, TMainForm&) { EXPECT_FALSE(c.ShowNumbers()); }},
      {"zoom 150", {{"Zoom=\"100\"", "Zoom=\"150\""}}, zoom(150, true, false)},
      {"zoom 50", {{"Zoom=\"100\"", "Zoom=\"50\""}}, zoom(50, false, true)},
      {"zoom abc", {{"Zoom=\"100\"", "Zoom=\"abc\""}}, zoom(100, true, true)},
      {"zoom 0", {{"Zoom=\"100\"", "Zoom=\"0\""}}, zoom(50, false, true)},
      {"zoom 300", {{"Zoom=\"100\"", "Zoom=\"300\""}}, zoom(150, true, false)},
      {"size 1000", {{"Size=\"10\"", "Size=\"1000\""}},
       [](TGannChart& c, TMainForm& f) { EXPECT_EQ(c.Size(), 99); EXPECT_EQ(f.FSidebar->Items(rkSize)->Value().toInt(), 99); }},
      {"angles 400 and -90",
       {{"<Protractor Expanded=\"Yes\" Visible=\"Yes\" Clockwise=\"Yes\" Angle=\"0\"",
         "<Protractor Expanded=\"Yes\" Visible=\"Yes\" Clockwise=\"Yes\" Angle=\"400\""},
        {"StartAngle=\"0\"", "StartAngle=\"-90\""}},
       [](TGannChart& c, TMainForm&) { EXPECT_EQ(c.ProtractorAngle(), 40); EXPECT_EQ(c.CounterStartAngle(), 270); }},
      {"zero increments",
       {{"<Price Expanded=\"Yes\" Value=\"1\" Increment=\"1\"", "<Price Expanded=\"Yes\" Value=\"1\" Increment=\"0\""},
        {"Increment=\"1\" Period=\"Day\" ShowTradingDays", "Increment=\"0\" Period=\"Day\" ShowTradingDays"},
        {"Multiplier=\"1\" Divisor=\"1\"", "Multiplier=\"0\" Divisor=\"0,0\""}},
       [](TGannChart& c, TMainForm&) {
         EXPECT_EQ(c.PriceIncrement(), 1);
         EXPECT_EQ(c.DateIncrement(), 1);
         EXPECT_EQ(c.FRadix.Multiplier, 1);
         EXPECT_EQ(c.FRadix.Divisor, 1);
       }},
      {"price and date groups", {{"DataType=\"Price\"", "DataType=\"Price and date\""}},
       [](TGannChart&, TMainForm& f) {
         EXPECT_TRUE(f.FSidebar->Items(rkPrice)->Visible());
         EXPECT_TRUE(f.FSidebar->Items(rkDate)->Visible());
         EXPECT_TRUE(f.FSidebar->Items(rkHolidays)->Visible());
         EXPECT_FALSE(f.FSidebar->Items(rkTime)->Visible());
         EXPECT_FALSE(f.FSidebar->Items(rkProjections)->Visible());
       }},
      {"price in lower case", {{"DataType=\"Price\"", "DataType=\"price\""}},
       [](TGannChart& c, TMainForm&) { EXPECT_EQ(c.DataType(), asPrice); }},
      {"layout hidden", {{layout, "<Layout Expanded=\"Yes\" Visible=\"No\" Clockwise=\"Yes\" Size=\"10\""}},
       [](TGannChart&, TMainForm& f) {
         EXPECT_FALSE(f.FSidebar->Items(rkSize)->Enabled());
         EXPECT_FALSE(f.FSidebar->Items(rkView)->Enabled());
         EXPECT_FALSE(f.FSidebar->Items("ViewOpenList")->Enabled());
         EXPECT_FALSE(f.FSidebar->Items(rkVortex)->Visible());
         EXPECT_FALSE(f.FSidebar->Items(rkVortexColors)->Visible());
       }},
      {"daily chronometer", {{"Range=\"Annual\"", "Range=\"Daily\""}},
       [](TGannChart& c, TMainForm& f) {
         EXPECT_EQ(c.ChronometerRange(), asDaily);
         EXPECT_TRUE(f.FSidebar->Items(rkChronometerSession)->Visible());
       }},
      {"missing session end", {{"StartTime=\"09:00\" EndTime=\"18:00\"", "StartTime=\"09:00\""}},
       [](TGannChart& c, TMainForm& f) {
         EXPECT_EQ(DocTime(c.SessionEndTime()), "17:00");
         EXPECT_EQ(f.FSidebar->Items(rkSessionEndTime)->Value().toString(), "17:00");
       }},
      {"geocentric Earth, None and Summary rulers",
       {{"<Tetragram Expanded=\"Yes\" Ruler=\"Sun\"", "<Tetragram Expanded=\"Yes\" Ruler=\"Earth\""},
        {"<Pentagram Expanded=\"Yes\" Ruler=\"Sun\"", "<Pentagram Expanded=\"Yes\" Ruler=\"None\""},
        {"<Hexagram Expanded=\"Yes\" Ruler=\"Sun\"", "<Hexagram Expanded=\"Yes\" Ruler=\"Summary\""}},
       [](TGannChart& c, TMainForm& f) {
         EXPECT_EQ(c.FTetragram.Ruler, PlanetSun);
         EXPECT_EQ(c.FPentagram.Ruler, 255);
         EXPECT_EQ(c.FHexagram.Ruler, 255);
         EXPECT_EQ(f.FSidebar->Items(rkPentagramRuler)->Value().toString(), "None");
         EXPECT_FALSE(f.FSidebar->Items(rkPentagramReverse)->Visible());
         EXPECT_FALSE(f.FSidebar->Items(rkPentagramDate)->Visible());
         EXPECT_TRUE(f.FSidebar->Items(rkTetragramReverse)->Visible());
       }},
      {"heliocentric Sun",
       {{"System=\"Geocentric\"", "System=\"Heliocentric\""}},
       [](TGannChart& c, TMainForm&) { EXPECT_EQ(c.FTetragram.Ruler, PlanetEarth); }},
      {"a removed city, time zones held",
       {{"City=\"New York\"", "City=\"Atlantis\""}, {"TimeZone=\"+00:00\"", "TimeZone=\"+05:30xyz\""},
        {"<Latitude Degrees=\"0\" Minutes=\"0\"", "<Latitude Degrees=\"95\" Minutes=\"61\""}},
       [](TGannChart&, TMainForm& f) {
         EXPECT_EQ(CurrentCity, "User");
         EXPECT_EQ(Locations.Object(0)->TimeZone, "+05:30");
         EXPECT_EQ(Locations.Object(0)->LatitudeDegrees, 90);
         EXPECT_EQ(Locations.Object(0)->LatitudeMinutes, 60);
         EXPECT_TRUE(f.FSidebar->Items(rkTimeZone)->Visible());
         EXPECT_EQ(f.FSidebar->Items(rkTimeZone)->Value().toString(), "UTC+05:30");
       }},
      {"a time zone the sidebar refuses", {{"TimeZone=\"+00:00\"", "TimeZone=\"+14:00\""}},
       [](TGannChart&, TMainForm&) { EXPECT_EQ(Locations.Object(0)->TimeZone, "+00:00"); }},
      {"an unlisted Radix ticker",
       {{"<Price Ticker=\"None\" Market=\"Closing price\" Mode=\"Whole number\"",
         "<Price Ticker=\"ZZZ\" Market=\"Opening price\" Mode=\"Integer part\""}},
       [](TGannChart& c, TMainForm& f) {
         EXPECT_EQ(c.FRadix.Ticker, "None");
         EXPECT_EQ(c.FRadix.Market, 4);
         EXPECT_EQ(c.FRadix.PriceMode, 2);
         EXPECT_FALSE(static_cast<TTestRecalculations&>(*f.FRecalculations).Feeds.Busy());
       }},
      {"a pair twice, Summary skipped",
       {{"<Inspector Expanded=\"Yes\"/>",
         "<Inspector><Cell Radix=\"Moon\" Transit=\"Sun\"/><X Radix=\"Moon\" Transit=\"Sun\"/>"
         "<Cell Radix=\"Summary\" Transit=\"Sun\"/></Inspector>"}},
       [](TGannChart&, TMainForm& f) {
         int pairs = 0;
         for (const auto& row : f.FAspectPairs)
           for (bool pair : row) pairs += pair;
         EXPECT_EQ(pairs, 1);
         EXPECT_TRUE(f.FAspectPairs[PlanetSun][PlanetMoon]);
       }},
      {"an orb of 11 and a foreign style",
       {{"<Conjunction Visible=\"Yes\" Orb=\"5\" Style=\"Line\"", "<Conjunction Visible=\"Yes\" Orb=\"11\" Style=\"Wavy\""}},
       [](TGannChart& c, TMainForm& f) {
         EXPECT_EQ(c.ConjunctionOrb(), 10);
         EXPECT_EQ(f.FSidebar->Items(rkConjunctionStyle)->Value().toString(), "Dash");
       }},
      {"vectors 50 and 50.0, a comma",
       {{"Clockwise=\"Yes\" Angle=\"0\">\r\n\t\t\t<Values",
         "Clockwise=\"Yes\" Angle=\"0\"><Values><Vector Value=\"50\" Visible=\"No\"/><Vector Value=\"50.0\"/>"
         "<V Value=\"1,5\"/></Values>\r\n\t\t\t<Values"}},
       [](TGannChart& c, TMainForm& f) {
         EXPECT_EQ(c.FVectors, (TFlaggedStrings{{"0", c.FVectors[0].Flag}, {"50", false}, {"1.5", true}}));
         int rows = 0;
         for (int i = 0; i < f.FSidebar->ItemCount(); ++i)
           rows += f.FSidebar->Items(i)->Name() == "VectorValue50";
         EXPECT_EQ(rows, 1);
         EXPECT_FALSE(f.FSidebar->Items("VectorValue50")->Value().toBool());
         EXPECT_NE(f.FSidebar->Items("DeleteVector1.5"), nullptr);
       }},
      {"a missing and a foreign colour",
       {{"<Grid>Smoke</Grid>", ""}, {"<Marker>Cream</Marker>", "<Marker>white</Marker>"},
        {"<Background>White</Background>", "<Background>Coral</Background>"}},
       [](TGannChart& c, TMainForm& f) {
         EXPECT_EQ(c.GridColor(), DocToColor("Smoke"));
         EXPECT_EQ(c.MarkerColor(), 0u);
         EXPECT_EQ(f.FSidebar->Items(rkMarkerColor)->Value().toString(), "Black");
         EXPECT_EQ(f.WorkareaContainer->palette().color(QPalette::Window).rgb() & 0xFFFFFF,
                   DocToColor("Coral") & 0xFFFFFF);
       }},
      {"drawings by exact name, negated",
       {{"<Drawings/>",
         "<Drawings><line><From x=\"1\" y=\"1\"/><To x=\"2\" y=\"2\"/></line>"
         "<Line><From x=\"10\" y=\"20\"/><To x=\"-3\" y=\"4\"/></Line></Drawings>"}},
       [](TGannChart& c, TMainForm&) {
         ASSERT_EQ(c.FDrawings.size(), 1u);
         EXPECT_NE(dynamic_cast<TLineObject*>(c.FDrawings[0].get()), nullptr);
         EXPECT_EQ(c.FDrawings[0]->From, (TPoint{-10, -20}));
         EXPECT_EQ(c.FDrawings[0]->To, (TPoint{3, -4}));
         EXPECT_TRUE(c.FDrawings[0]->Completed);
         EXPECT_FALSE(c.FDrawings[0]->Selected);
       }},
  };
  for (const TReading& reading : cases) {
    SCOPED_TRACE(reading.Label);
    Form->GannChart->FDrawingTool = dtLine;
    TGannChart& chart = Load(reading.Edits);
    ASSERT_EQ(ToolbarChart(), "Test");
    EXPECT_EQ(chart.FDrawingTool, dtNone);
    reading.Check(chart, *Form);
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ChartDocumentsTest, HolidaysAndMarksReplaceThePreviousChartsLists) {
  StartForm();
  const QString holidays = "<Holidays Expanded=\"No\" Visible=\"No\">\r\n\t\t\t<Values Expanded=\"No\"/>";
  const auto withHolidays = [&](const QString& values) {
    return std::vector<std::pair<QString, QString>>{
        {"DataType=\"Price\"", "DataType=\"Date\""},
        {holidays, "<Holidays Visible=\"Yes\"><Values>" + values + "</Values>"}};
  };
  TGannChart& c = Load(withHolidays(
      "<H Value=\"1.1\"/><H Value=\"01.01\"/><H Value=\"01.01\" Visible=\"No\"/>"
      "<H Value=\"24.12\"/><H Value=\"25.12\"/><H Value=\"26.12\" Visible=\"No\"/>"));
  EXPECT_EQ(c.FHolidays, (TFlaggedStrings{{"1.1", true}, {"01.01", true}, {"24.12", true},
                                          {"25.12", true}, {"26.12", false}}));
  ASSERT_NE(Side("HolidayValue26.12"), nullptr);
  EXPECT_FALSE(Side("HolidayValue26.12")->Value().toBool());
  EXPECT_TRUE(Side("HolidayValue1.1")->Enabled());

  Load(withHolidays("<H Value=\"24.12\"/>"));
  EXPECT_EQ(c.FHolidays, (TFlaggedStrings{{"24.12", true}}));
  EXPECT_EQ(Side("HolidayValue1.1"), nullptr);
  EXPECT_EQ(Side("DeleteHoliday26.12"), nullptr);
  EXPECT_NE(Side("DeleteHoliday24.12"), nullptr);

  // "High" is mark 1, shown in the Low colour; index 0 and past the end change nothing;
  // no Index is the first cell.
  const size_t cells = c.FCells.size();
  Load({{"<Marks Visible=\"Yes\"/>",
         "<Marks Visible=\"Yes\"><Cell Index=\"2\" Mark=\"High\"/><Cell Index=\"3\" Mark=\"Low\"/>"
         "<Cell Index=\"0\" Mark=\"Error\"/><Cell Index=\"" + QString::number(cells + 1) +
             "\" Mark=\"Error\"/><Cell Mark=\"Forecast\"/><Cell Index=\"4\" Mark=\"Empty\"/></Marks>"}});
  std::vector<uint8_t> marks;
  for (const TCell& cell : c.FCells) marks.push_back(cell.Mark);
  std::vector<uint8_t> expected(c.FCells.size(), MarkNone);
  expected[0] = MarkForecast;
  expected[1] = MarkLow;
  expected[2] = MarkHigh;
  EXPECT_EQ(marks, expected);
  ASSERT_TRUE(Form->SaveChart(false));
  const QString saved = QString::fromUtf8(Read("Test"));
  EXPECT_TRUE(saved.contains("<Cell Index=\"2\" Mark=\"High\"/>"));
  EXPECT_TRUE(saved.contains("<Cell Index=\"3\" Mark=\"Low\"/>"));
}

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
  form.FNow = [] { return Day(2024, 3, 5) + 15.5 / 24; };
  Write("New", "old text");
  form.GannChart->SetSize(40);
  ASSERT_TRUE(form.CreateChart("New", true));
  EXPECT_TRUE(Read("Default").contains("Size=\"40\""));
  EXPECT_EQ(QString::fromUtf8(Read("New")), ChartTemplateText(form.FNow()));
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
  SetCursorMover(&mover);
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
  SetCursorMover(nullptr);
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

TEST(ChartDocumentHelpers, HeldValues) {
  EXPECT_EQ(HoldAngle(400), 40);
  EXPECT_EQ(HoldAngle(-90), 270);
  EXPECT_EQ(HoldAngle(360), 360);
  EXPECT_GE(HoldAngle(LLONG_MIN), 0);
  for (const char* zone : {"+00:00", "-12:00", "+13:00", "+05:30"}) EXPECT_TRUE(IsAcceptedTimeZone(zone)) << zone;
  for (const char* zone : {"", "05:00", "+14:00", "-12:01", "+ab"}) EXPECT_FALSE(IsAcceptedTimeZone(zone)) << zone;
}

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

// Hand-edited dates need not be padded; they read, show and are saved as the program
// writes them.
// Large and small numbers read back as the sidebar writes numbers everywhere, in the
// system's decimal separator, never in an exponent form of their own.
TEST_F(ChartDocumentsTest, NumberRowsShowTheirValuesAsTheSidebarWritesThem) {
  const std::vector<std::pair<QString, QString>> edits = {
      {"<Price Expanded=\"Yes\" Value=\"1\" Increment=\"1\"",
       "<Price Expanded=\"Yes\" Value=\"1000000\" Increment=\"0.0001\""},
      {"Trend=\"Both\" Price=\"1\"", "Trend=\"Both\" Price=\"-2000000\""},
      {"Radius=\"1\"", "Radius=\"0.00002\""},
      // The radix and the transit alike.
      {"Multiplier=\"1\" Divisor=\"1\"", "Multiplier=\"1000000\" Divisor=\"0.0001\""},
      {"Multiplier=\"1\" Divisor=\"1\"", "Multiplier=\"1000000\" Divisor=\"0.0001\""}};
  struct TCase {
    QLocale Locale;
    const char* Increment;
    const char* Radius;
    const char* Divisor;
  };
  const TCase cases[] = {{QLocale::c(), "0.0001", "2E-5", "0.0001"},
                         {QLocale(QLocale::German, QLocale::Germany), "0,0001", "2E-5", "0,0001"}};
  for (const TCase& c : cases) {
    StartForm();
    Form->FNumberLocale = c.Locale;
    TGannChart& chart = Load(edits);
    SCOPED_TRACE(c.Locale.name().toStdString());
    EXPECT_EQ(chart.PriceValue(), 1000000);
    const std::pair<const char*, QString> rows[] = {
        {rkPriceValue, "1000000"},          {rkFindPrice, "1000000"},
        {rkPriceIncrement, c.Increment},    {rkVortexPrice, "-2000000"},
        {rkVortexRadius, c.Radius},         {rkCosmogramPriceMultiplier, "1000000"},
        {rkCosmogramPriceDivisor, c.Divisor}};
    for (const auto& [key, text] : rows) {
      const QVariant value = Side(key)->Value();
      EXPECT_EQ(value.typeId(), QMetaType::QString) << key;
      EXPECT_EQ(value.toString(), text) << key;
    }
  }
}

// In the shown window: a loaded value edited at its end reads back as the number its text
// shows, and the rows that follow it show the same.
TEST_F(ChartDocumentsTest, ALoadedNumberEditedAtItsEndIsTheNumberItShows) {
  StartForm();
  Form->FNumberLocale = QLocale::c();
  TGannChart& chart = Load({{"<Price Expanded=\"Yes\" Value=\"1\"", "<Price Expanded=\"Yes\" Value=\"1000000\""}});
  ShowActive(*Form);
  TPropItem* row = ShowRow(*Form, rkPriceValue, true);
  ASSERT_NE(row, nullptr);
  const QRect value = Form->FSidebar->ValueRect(row->Index());
  ASSERT_FALSE(value.isEmpty());
  QTest::mouseClick(Form->FSidebar->viewport(), Qt::LeftButton, {}, value.center());
  ASSERT_EQ(Form->FSidebar->Selected(), row);
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClicks(editor, "5");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(chart.PriceValue(), 10000005);
  EXPECT_EQ(row->Value().toString(), "10000005");
  EXPECT_EQ(Side(rkFindPrice)->Value().toString(), "10000005");
}

TEST_F(ChartDocumentsTest, UnpaddedDatesReadAndAreSavedPadded) {
  StartForm();
  const QString today = DocToday(NowToMinute());
  TGannChart& c = Load({{"<Date Expanded=\"Yes\" Today=\"Yes\" Value=\"" + today + "\"",
                         "<Date Expanded=\"Yes\" Today=\"No\" Value=\"5.3.2024\""},
                        {"<Time Expanded=\"Yes\" Now=\"No\" Value=\"" + today + " 00:00\"",
                         "<Time Expanded=\"Yes\" Now=\"No\" Value=\"5.03.2024 9:30\""},
                        {"Date=\"" + today + "\" Time", "Date=\"05.3.2024\" Time"}});
  EXPECT_EQ(c.DateValue(), Day(2024, 3, 5));
  EXPECT_EQ(c.TimeValue(), Day(2024, 3, 5) + 9.5 / 24);
  EXPECT_EQ(c.VortexDate(), Day(2024, 3, 5));
  EXPECT_EQ(Side(rkDateValue)->Value().toString(), "05.03.2024");
  EXPECT_EQ(Side(rkFindDate)->Value().toString(), "05.03.2024");
  EXPECT_EQ(Side(rkTimeValue)->Value().toString(), "05.03.2024 09:30");
  ASSERT_TRUE(Form->SaveChart(false));
  const QByteArray saved = Read("Test");
  EXPECT_TRUE(saved.contains("Today=\"No\" Value=\"05.03.2024\"")) << saved.left(400).toStdString();
  EXPECT_TRUE(saved.contains("Now=\"No\" Value=\"05.03.2024 09:30\""));
  EXPECT_FALSE(saved.contains("1899"));
  EXPECT_TRUE(Errors.empty());
}

// Texts that are not UTF-8 make the document unreadable like any broken one: it is not
// written back with its texts replaced.
TEST_F(ChartDocumentsTest, DocumentsThatAreNotUtf8FallBackAndStayAsTheyWere) {
  StartForm();
  QByteArray broken = Document({{"<Drawings/>", "<Drawings><Label Text=\"@\"><Position x=\"1\" y=\"2\"/></Label></Drawings>"}});
  broken.replace("City=\"New York\"", "City=\"K\xf6ln\"");
  broken.replace("Text=\"@\"", "Text=\"K\xf6ln \x80\"");
  Write("Latin", broken);
  Form->LoadChart("Latin", false, false);
  EXPECT_EQ(ToolbarChart(), "Default");
  EXPECT_EQ(Form->FChartFileName, ChartPath("Default"));
  EXPECT_TRUE(Form->GannChart->FDrawings.empty());
  Form->LoadChart("Default", true, false);
  Form->close();
  EXPECT_EQ(Read("Latin"), broken);
  EXPECT_TRUE(Errors.empty());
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

}  // namespace

namespace {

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

// The program folder as the build lays it out, in a folder of the test's own.
void LayOutProgramFolder(const QString& folder) {
  QProcess cmake;
  cmake.start(QStringLiteral(MORVALITH_CMAKE_COMMAND),
              {"-DSOURCE=" MORVALITH_SOURCE_DIR "/data", "-DDESTINATION=" + folder, "-P",
               MORVALITH_SOURCE_DIR "/app/CopyProgramData.cmake"});
  ASSERT_TRUE(cmake.waitForFinished(60000));
  ASSERT_EQ(cmake.exitStatus(), QProcess::NormalExit);
  ASSERT_EQ(cmake.exitCode(), 0) << cmake.readAllStandardError().toStdString();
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

}  // namespace
