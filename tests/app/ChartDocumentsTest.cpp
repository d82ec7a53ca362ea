/*
 * Drives the main window through the life of a chart document: created, loaded, shown in the
 * sidebar, edited by keyboard, saved and loaded again. Most tests edit the template's text, write
 * it into the fixture's Charts folder, load it into the window, then compare the chart's values,
 * the rows' texts and the bytes of the saved file. StartForm has to come before Load, Side or
 * ClickValue, since these reach through Form, and tests that type must show the window first.
 * Default serves both as the chart that a failed load falls back to and as a stopover that
 * replaces the window's values between a save and the load under test. The cities and the format
 * settings are process globals, so the locale tests change the latter under a scoped guard.
 */
#include <cstdlib>
#include <functional>
#include <map>

#include "chart/render/Cells.h"
#include "platform/Xml.h"
#include "tests/dialogs/DialogFixture.h"
#include "tests/app/ChartDocumentsFixture.h"

namespace {

// The window starts over an empty Charts folder, so the Default found here was made by the start
// itself. The size is set on the chart directly and nothing saves it before close, so 33 in the
// file shows that closing writes the chart.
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
  // The edits of a case are made in order, one replacement each. The Zodiac group takes two, for
  // its opening and closing tags: with just one renamed the text would no longer be well-formed
  // and would repeat the first case instead of testing a missing group.
  const std::vector<std::pair<const char*, std::vector<std::pair<QString, QString>>>> cases = {
      {"not well-formed", {{"</Chart>", "</Chrt>"}}},
      {"Layout without Price", {{"<Price Expanded=\"Yes\" Value=\"1\" Increment=\"1\"/>", ""}}},
      {"a colour group missing", {{"<Zodiac", "<Zodiak"}, {"</Zodiac>", "</Zodiak>"}}},
      {"a drawing without From", {{"<Drawings/>", "<Drawings><Line><To x=\"1\" y=\"2\"/></Line></Drawings>"}}},
      {"a Boolean maybe", {{"Clockwise=\"Yes\"", "Clockwise=\"maybe\""}}},
  };
  StartForm();
  // A sound second document, needed below as the target of a load that first saves the chart in
  // the window.
  Write("Other", Document());
  for (const auto& [label, edits] : cases) {
    SCOPED_TRACE(label);
    const QByteArray broken = Document(edits);
    Write("Broken", broken);
    // A refused document leaves the window on Default with no message. The file name matters as
    // much as the toolbar's text, for it is where the next save goes.
    Form->LoadChart("Broken", false, false);
    EXPECT_EQ(ToolbarChart(), "Default");
    EXPECT_EQ(Form->FChartFileName, ChartPath("Default"));
    EXPECT_TRUE(Errors.empty());
    // Saving before this load must write to Default, the chart now open. Had the window kept the
    // name Broken, this is where the broken file would be overwritten. The same holds for the
    // second load and the close that follow.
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
  // A text cut off inside a tag stands in for Default itself, so that the usual fallback has
  // nothing sound to fall back to.
  Write("Default", broken);
  // Before the window shows, the message waits for the start-up report.
  Form->LoadChart("Default", false, false);
  EXPECT_EQ(Form->FStartupErrors.size(), 1);
  EXPECT_TRUE(Errors.empty());
  // The empty file name means that the window holds no document. That is what keeps the later
  // close from writing a chart over the unreadable Default.
  EXPECT_TRUE(Form->FChartFileName.isEmpty());
  Form->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
  // The held message is delivered once the window is up, so the events are processed before the
  // count. The test's services append the message to Errors instead of opening a dialog.
  QApplication::processEvents();
  ASSERT_EQ(Errors.size(), 1u);
  // A missing chart goes to the same "Default": one message again, no loop.
  Form->LoadChart("Missing", false, false);
  // The count is a running total: one message from the start-up report and one from this load.
  EXPECT_EQ(Errors.size(), 2u);
  EXPECT_TRUE(Form->FChartFileName.isEmpty());
  Form->close();
  EXPECT_EQ(Read("Default"), broken);
  EXPECT_FALSE(QFileInfo(ChartPath("Missing")).exists());
}

TEST_F(ChartDocumentsTest, MissingDocumentOpensDefaultOrCreatesIt) {
  StartForm();
  // A size other than the template's tells the two outcomes apart. While Default exists a missing
  // chart opens it and shows 20; once it has been removed, a new one is made from the template and
  // shows 10.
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
    // The four names are tried on both paths: a load falls back to Default, and creating a chart
    // returns false.
    Form->LoadChart(name, false, false);
    EXPECT_EQ(Form->FChartFileName, ChartPath("Default")) << name;
    EXPECT_FALSE(Form->CreateChart(name, false)) << name;
  }
  // The place that ../x would reach from Charts: one folder up, beside it.
  EXPECT_FALSE(QFileInfo(Folder.path() + "/x.chr").exists());
}

TEST_F(ChartDocumentsTest, SaveLoadSaveKeepsValuesAndBytes) {
  StartForm();
  TMainForm& form = *Form;
  // The clock reads this variable by reference, so a later assignment to now moves the program's
  // time without a new guard. This guard lies over the fixture's own clock and gives that one back
  // at the end of the test.
  TDateTime now = Day(2024, 3, 5) + 0.5;
  TScopedClock clock(TClock([&now] { return now; }));
  ASSERT_TRUE(form.CreateChart("Trip", false));
  // The reference is used again after two loads, so the test relies on the window keeping one
  // chart object and filling it anew, not replacing it.
  TGannChart& c = *form.GannChart;
  c.SetDataType(asPriceAndDate);
  c.SetSize(12);
  c.SetProtractorAngle(45);
  c.SetPriceValue(1.25L);
  c.FHolidays = {{"25.12", true}, {"1.1", false}};
  // Cut to one entry first, so that the vector added next is number 1 and the list's size after
  // the load is known to be 2.
  c.FVectors.resize(1);
  c.FVectors.push_back({"30", true});
  c.FCells[3].Mark = MarkLow;
  c.FDrawings.push_back(std::make_unique<TLineObject>(TPoint{5, -7}, TPoint{8, 9}, false, true));
  c.FDrawings.push_back(std::make_unique<TLabelObject>("Hi", TPoint{1, 2}, false));
  c.SetGridColor(DocToColor("Coral"));
  form.FAspectPairs[3][1] = true;
  // The coordinates belong to the global list of cities, not to the chart, yet they travel in the
  // document. The check after the load therefore reads them from Locations.
  Locations.Object(0)->LatitudeDegrees = 51;
  ASSERT_NE(Side(rkProtractor), nullptr);
  Side(rkProtractor)->SetExpanded(false);
  ASSERT_TRUE(form.SaveChart(false));
  const QByteArray first = Read("Trip");

  // Going through Default puts another document's values into the window. Without it the checks
  // below could pass on what was still in memory, with nothing read from the file.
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
    // The document was first saved at noon on 5 March 2024. The loop saves it again at 23:45:36 on
    // that day, on the next day and 400 days later, on 9 April 2025, and expects the same bytes.
    now = Day(2024, 3, 5) + day + 0.99;
    ASSERT_TRUE(form.SaveChart(false));
    EXPECT_EQ(Read("Trip"), first) << day;
  }
  // Reset writes the template with today.
  ASSERT_TRUE(form.SaveChart(true));
  // now still holds the loop's last moment, so the expected template carries that day and not the
  // day the chart was created.
  EXPECT_EQ(QString::fromUtf8(Read("Trip")), ChartTemplateText(now));
}

// Every Real of the document keeps the number as typed, read as the sidebar reads it.
TEST_F(ChartDocumentsTest, TypedRealsKeepTheirDigitsThroughSaveAndLoad) {
  StartForm();
  TMainForm& form = *Form;
  ASSERT_TRUE(form.CreateChart("Digits", false));
  TGannChart& c = *form.GannChart;
  // Pairs the way to set a number with the way to read it back, so that one loop covers fields
  // with setters and plain members alike.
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
  // Most of these decimals, 43567.89 for one, have no exact binary form. The exact comparison
  // below holds only if the text written to the file reads back as the very same Extended. 2000000
  // and 0.00002 are there for the texts that could turn into an exponent form.
  for (const char* typed : {"43567.89", "104523.45", "123456789", "1234.5678", "999999.5", "0.0001",
                            "2000000", "0.00002", "0.25"}) {
    const Extended value = DocToReal(QString::fromLatin1(typed));
    // The slots are filled together and saved once, so a number written into a neighbour's
    // attribute would go unseen within one round: they share the value. The comparison is about
    // digits, not about places.
    for (const TSlot& slot : reals) slot.Set(value);
    ASSERT_TRUE(form.SaveChart(false));
    form.LoadChart("Default", false, false);
    form.LoadChart("Digits", false, false);
    for (const TSlot& slot : reals) EXPECT_EQ(slot.Get(), value) << slot.Name << " " << typed;
  }
}

// One hand-edited document and what the window must make of it. Check runs after the load, with
// the chart for the values held and the form for the rows, the toolbar and the palette.
struct TReading {
  const char* Label;
  std::vector<std::pair<QString, QString>> Edits;
  std::function<void(TGannChart&, TMainForm&)> Check;
};

TEST_F(ChartDocumentsTest, ReadingsAreHeldToWhatTheSidebarAccepts) {
  StartForm();
  const QString layout = "<Layout Expanded=\"Yes\" Visible=\"Yes\" Clockwise=\"Yes\" Size=\"10\"";
  // Makes the check for a zoom: the chart's value, the toolbar's text and the two buttons. A
  // button is disabled at its end of the range, so 300 is held to 150 with zooming in disabled,
  // and 0 to 50 with zooming out disabled. A text that is no number gives 100, with both enabled.
  const auto zoom = [](int value, bool out, bool in) {
    return [=](TGannChart& c, TMainForm& f) {
      EXPECT_EQ(c.Zoom(), value);
      EXPECT_EQ(f.FToolbar->Items(tkZoom)->Value().toString(), QString::number(value) + "%");
      EXPECT_EQ(f.FToolbar->Items(tkZoomOut)->Enabled(), out);
      EXPECT_EQ(f.FToolbar->Items(tkZoomIn)->Enabled(), in);
    };
  };
  // An edit replaces the first place its text is found, and a text the template lacks fails the
  // test. That is why many of the searched texts run over several attributes: a bare Increment="1"
  // would hit whichever element comes first.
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
         // A zero is replaced by 1 here instead of being held to some small number. The divisor is
         // written with a comma to take that spelling through the same path. The edit hits the
         // first such pair in the template, which is the Radix one, hence the checks on FRadix.
         EXPECT_EQ(c.PriceIncrement(), 1);
         EXPECT_EQ(c.DateIncrement(), 1);
         EXPECT_EQ(c.FRadix.Multiplier, 1);
         EXPECT_EQ(c.FRadix.Divisor, 1);
       }},
      {"price and date groups", {{"DataType=\"Price\"", "DataType=\"Price and date\""}},
       [](TGannChart&, TMainForm& f) {
         // The combined type shows the groups of both its parts together with the holidays, while
         // the rows of the time type and the projections stay hidden.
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
         // Two different states are expected: the layout's own rows stay in place but are
         // disabled, whereas the vortex rows disappear.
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
         // The fallback for a missing attribute is not the template's value: the template says
         // 18:00, a document without the attribute gets 17:00. The chart and the row must agree on
         // it.
         EXPECT_EQ(DocTime(c.SessionEndTime()), "17:00");
         EXPECT_EQ(f.FSidebar->Items(rkSessionEndTime)->Value().toString(), "17:00");
       }},
      {"geocentric Earth, None and Summary rulers",
       {{"<Tetragram Expanded=\"Yes\" Ruler=\"Sun\"", "<Tetragram Expanded=\"Yes\" Ruler=\"Earth\""},
        {"<Pentagram Expanded=\"Yes\" Ruler=\"Sun\"", "<Pentagram Expanded=\"Yes\" Ruler=\"None\""},
        {"<Hexagram Expanded=\"Yes\" Ruler=\"Sun\"", "<Hexagram Expanded=\"Yes\" Ruler=\"Summary\""}},
       [](TGannChart& c, TMainForm& f) {
         // The Earth cannot rule in a geocentric chart and becomes the Sun; the next case is its
         // mirror, where a heliocentric Sun becomes the Earth. None and Summary are both held as
         // 255, shown as None, and the rows for the reverse and the date go with them.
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
         // A city that is not in the list falls back to the user's own entry, number 0, and the
         // coordinates are read into it. The time zone keeps its valid beginning, so +05:30xyz
         // becomes +05:30. Degrees and minutes are held separately, 95 to 90 and 61 to 60, which
         // is how 90 degrees and 60 minutes can stand together.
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
         // The ticker list is emptied before each test, so ZZZ cannot be in it and reads as None.
         // With no ticker, no feed may be under way. The cast relies on StartForm having installed
         // the test's own recalculations.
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
         // The pair counts once although it is written twice, and the element's name plays no
         // part: X serves as well as Cell. The table is indexed by the transit planet first and
         // the radix planet second, the reverse of the attributes' order.
         int pairs = 0;
         for (const auto& row : f.FAspectPairs)
           for (bool pair : row) pairs += pair;
         EXPECT_EQ(pairs, 1);
         EXPECT_TRUE(f.FAspectPairs[PlanetSun][PlanetMoon]);
       }},
      {"an orb of 11 and a foreign style",
       {{"<Conjunction Visible=\"Yes\" Orb=\"5\" Style=\"Line\"", "<Conjunction Visible=\"Yes\" Orb=\"11\" Style=\"Wavy\""}},
       [](TGannChart& c, TMainForm& f) {
         // The orb is held to its largest value, 10, while an unknown style becomes Dash and not
         // the Line that the template had.
         EXPECT_EQ(c.ConjunctionOrb(), 10);
         EXPECT_EQ(f.FSidebar->Items(rkConjunctionStyle)->Value().toString(), "Dash");
       }},
      {"vectors 50 and 50.0, a comma",
       {{"Clockwise=\"Yes\" Angle=\"0\">\r\n\t\t\t<Values",
         "Clockwise=\"Yes\" Angle=\"0\"><Values><Vector Value=\"50\" Visible=\"No\"/><Vector Value=\"50.0\"/>"
         "<V Value=\"1,5\"/></Values>\r\n\t\t\t<Values"}},
       [](TGannChart& c, TMainForm& f) {
         // Vectors are compared as numbers: 50.0 repeats 50 and is dropped, and the flag of the
         // first one stays. 1,5 is kept as 1.5, visible because the attribute is missing. The flag
         // of vector 0 is compared with itself, that is, left open. The template's own Values
         // element still follows the inserted one, and the exact list shows that nothing is taken
         // from it.
         EXPECT_EQ(c.FVectors, (TFlaggedStrings{{"0", c.FVectors[0].Flag}, {"50", false}, {"1.5", true}}));
         int rows = 0;
         // Rows are counted by position because a lookup by name would find one match and hide a
         // second row of the same name.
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
         // A missing colour takes the one the template has, Smoke, but an unknown name gives
         // black: names are matched with their case, so white is not White. The masks drop the
         // alpha byte, which QColor::rgb() sets and which is no part of the comparison.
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
         // The lower-case line is skipped without making the document unreadable. Coordinates
         // change sign on reading, so From 10, 20 becomes -10, -20. A drawing from a file is
         // complete and not selected, unlike one still being drawn.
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
    // Given a tool beforehand, the chart must lose it through the load. The window is shared by
    // the cases, so a document also has to overwrite what the case before it left behind.
    Form->GannChart->FDrawingTool = dtLine;
    TGannChart& chart = Load(reading.Edits);
    // Without this check a refused document would go unnoticed: the window would show Default, and
    // a reading that happens to equal the template's value would pass.
    ASSERT_EQ(ToolbarChart(), "Test");
    EXPECT_EQ(chart.FDrawingTool, dtNone);
    reading.Check(chart, *Form);
  }
  EXPECT_TRUE(Errors.empty());
}

TEST_F(ChartDocumentsTest, HolidaysAndMarksReplaceThePreviousChartsLists) {
  StartForm();
  const QString holidays = "<Holidays Expanded=\"No\" Visible=\"No\">\r\n\t\t\t<Values Expanded=\"No\"/>";
  // Turns the template's empty, self-closed list into one with the given entries, and chooses the
  // date type, to which the holidays belong.
  const auto withHolidays = [&](const QString& values) {
    return std::vector<std::pair<QString, QString>>{
        {"DataType=\"Price\"", "DataType=\"Date\""},
        {holidays, "<Holidays Visible=\"Yes\"><Values>" + values + "</Values>"}};
  };
  TGannChart& c = Load(withHolidays(
      "<H Value=\"1.1\"/><H Value=\"01.01\"/><H Value=\"01.01\" Visible=\"No\"/>"
      "<H Value=\"24.12\"/><H Value=\"25.12\"/><H Value=\"26.12\" Visible=\"No\"/>"));
  // Unlike vectors, holidays are compared as texts: 1.1 and 01.01 both stay although they name the
  // same day. The second 01.01 is dropped together with its flag, so the first one's stays true.
  EXPECT_EQ(c.FHolidays, (TFlaggedStrings{{"1.1", true}, {"01.01", true}, {"24.12", true},
                                          {"25.12", true}, {"26.12", false}}));
  ASSERT_NE(Side("HolidayValue26.12"), nullptr);
  EXPECT_FALSE(Side("HolidayValue26.12")->Value().toBool());
  EXPECT_TRUE(Side("HolidayValue1.1")->Enabled());

  // A shorter list after a longer one: the entries that are gone must take their value and delete
  // rows with them.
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
  // Index counts from 1 and the cells from 0, so Index 2 is expected[1]. The document's High goes
  // with the constant MarkLow and its Low with MarkHigh, and the saved texts below show that the
  // way back crosses them again. Changing one side alone would swap the marks in existing
  // documents.
  expected[0] = MarkForecast;
  expected[1] = MarkLow;
  expected[2] = MarkHigh;
  EXPECT_EQ(marks, expected);
  ASSERT_TRUE(Form->SaveChart(false));
  const QString saved = QString::fromUtf8(Read("Test"));
  EXPECT_TRUE(saved.contains("<Cell Index=\"2\" Mark=\"High\"/>"));
  EXPECT_TRUE(saved.contains("<Cell Index=\"3\" Mark=\"Low\"/>"));
}

// Needs no window. An angle comes into range by whole turns, 400 - 360 = 40 and -90 + 360 = 270,
// but 360 itself stays and does not become 0. LLONG_MIN is tried because it has no positive
// counterpart in its type. A time zone needs its sign and lies from -12:00 to +13:00; -12:01 is
// the first minute outside.
TEST(ChartDocumentHelpers, HeldValues) {
  EXPECT_EQ(HoldAngle(400), 40);
  EXPECT_EQ(HoldAngle(-90), 270);
  EXPECT_EQ(HoldAngle(360), 360);
  EXPECT_GE(HoldAngle(LLONG_MIN), 0);
  for (const char* zone : {"+00:00", "-12:00", "+13:00", "+05:30"}) EXPECT_TRUE(IsAcceptedTimeZone(zone)) << zone;
  for (const char* zone : {"", "05:00", "+14:00", "-12:01", "+ab"}) EXPECT_FALSE(IsAcceptedTimeZone(zone)) << zone;
}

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
  // The document's numbers are the same for both locales and use a dot; just the texts expected in
  // the rows differ.
  const TCase cases[] = {{QLocale::c(), "0.0001", "0.00002", "0.0001"},
                         {QLocale(QLocale::German, QLocale::Germany), "0,0001", "0,00002", "0,0001"}};
  for (const TCase& c : cases) {
    StartForm();
    const TScopedFormatSettings numbers(c.Locale);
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
      // The row must hold a text. A number in the QVariant would be turned into text by Qt,
      // outside the program's own rules for digits and separator.
      EXPECT_EQ(value.typeId(), QMetaType::QString) << key;
      EXPECT_EQ(value.toString(), text) << key;
    }
  }
}

// In the shown window: a loaded value edited at its end reads back as the number its text
// shows, and the rows that follow it show the same.
TEST_F(ChartDocumentsTest, ALoadedNumberEditedAtItsEndIsTheNumberItShows) {
  StartForm();
  const TScopedFormatSettings numbers(QLocale::c());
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
  // The edit shows why the row must not use an exponent form: 1000000 with a 5 at its end is
  // 10000005, whereas 1E6 would become 1E65.
  QTest::keyClicks(editor, "5");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(chart.PriceValue(), 10000005);
  EXPECT_EQ(row->Value().toString(), "10000005");
  EXPECT_EQ(Side(rkFindPrice)->Value().toString(), "10000005");
}

// The number a plain decimal text means, read by the C library, not by the program.
long double PlainNumber(QString text) {
  // strtold takes the decimal point of the C library's locale. The test main sets that to C.UTF-8
  // unless told otherwise, so a dot is right here even while the program's format settings are
  // German.
  text.replace(u',', u'.');
  return std::strtold(text.toLatin1().constData(), nullptr);
}

// The number rows of the layout, the figures and the snapshots, with the chart value each
// one sets.
struct TNumberRow {
  // Key finds the row in the sidebar; Value reads the same number from the chart, so that a row's
  // text and the number behind it can be checked apart.
  const char* Key;
  std::function<Extended(TGannChart&)> Value;
};
const std::vector<TNumberRow>& NumberRows() {
  static const std::vector<TNumberRow> rows = {
      {rkPriceIncrement, [](TGannChart& c) { return c.PriceIncrement(); }},
      {rkVortexRadius, [](TGannChart& c) { return c.VortexRadius(); }},
      {rkCosmogramPriceMultiplier, [](TGannChart& c) { return c.ActiveCosmogram()->Multiplier; }}};
  return rows;
}

// In the shown window, under the C and the German locale: every power of ten from 1E-15 to
// 10^15 and a few values of forex quotes and long prices, typed into a number row, come
// back after a save and a load as the text typed, and End, a digit and Return give the
// number that text with the digit means.
TEST_F(ChartDocumentsTest, TypedNumbersComeBackAsTypedAndTakeADigitAtTheirEnd) {
  QStringList texts;
  // The powers are built as plain texts, not printed from numbers, so that no formatting code has
  // a part in what is expected. For e = -3 this gives 0. with two zeros and a 1, 0.001; for e = 3
  // it gives 1000, and for e = 0 just 1.
  for (int e = -15; e <= 15; ++e)
    texts.append(e < 0 ? "0." + QString(-e - 1, u'0') + "1" : "1" + QString(e, u'0'));
  texts.append({"0.00002", "0.000025", "12345678901234", "123456789012345"});
  // A row holds 15 significant digits: with a sixteenth or seventeenth typed, it shows and
  // holds the number a save and a load give.
  const std::map<QString, QString> held = {{"1000000000000007", "1000000000000010"},
                                           {"10000000000000007", "10000000000000000"},
                                           {"1234567890123457", "1234567890123460"}};
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
    SCOPED_TRACE(locale.name().toStdString());
    const TScopedFormatSettings numbers(locale);
    const QChar separator = locale.decimalPoint()[0];
    StartForm();
    ASSERT_NO_FATAL_FAILURE(ShowActive(*Form));
    for (const QString& plain : texts) {
      SCOPED_TRACE(plain.toStdString());
      QString typed = plain;
      typed.replace(u'.', separator);
      for (const TNumberRow& row : NumberRows()) {
        QWidget* editor = ClickValue(row.Key);
        ASSERT_NE(editor, nullptr) << row.Key;
        // Selecting the whole text first makes the typing replace it. This also clears the digit
        // that the previous round left at the end.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(row.Value(*Form->GannChart), PlainNumber(plain)) << row.Key;
      }
      ASSERT_TRUE(Form->SaveChart(false));
      // Default is the chart just saved, so here the load brings back the saved values themselves,
      // through the document's text.
      Form->LoadChart("Default", false, false);
      for (const TNumberRow& row : NumberRows()) {
        EXPECT_EQ(Side(row.Key)->Value().toString(), typed) << row.Key;
        QWidget* editor = ClickValue(row.Key);
        ASSERT_NE(editor, nullptr) << row.Key;
        QTest::keyClick(editor, Qt::Key_End);
        QTest::keyClicks(editor, "7");
        QTest::keyClick(editor, Qt::Key_Return);
        // Looks up the few texts that grow past 15 significant digits: 123456789012345 with a 7 is
        // 1234567890123457 and is held as 1234567890123460. The others are expected as typed;
        // 0.001 with a 7 has just two significant digits, however long its row of zeros gets.
        const auto longer = held.find(plain + "7");
        const QString shown = longer == held.end() ? plain + "7" : longer->second;
        EXPECT_EQ(row.Value(*Form->GannChart), PlainNumber(shown)) << row.Key;
        EXPECT_EQ(Side(row.Key)->Value().toString(), QString(shown).replace(u'.', separator)) << row.Key;
      }
    }
    // The window goes while its locale's separators are still in force; the guard puts the old
    // ones back at the end of this round.
    Form.reset();
  }
}

// An Increment of 1E-5 as the document writes it shows as 0.00001; edited at its end it is
// 0.000015, also in the document saved at close.
TEST_F(ChartDocumentsTest, ASmallIncrementEditedAtItsEndIsSavedAsTheNumberItShows) {
  StartForm();
  const TScopedFormatSettings numbers(QLocale::c());
  Load({{"<Price Expanded=\"Yes\" Value=\"1\" Increment=\"1\"", "<Price Expanded=\"Yes\" Value=\"1\" Increment=\"1E-5\""}});
  ASSERT_NO_FATAL_FAILURE(ShowActive(*Form));
  EXPECT_EQ(Side(rkPriceIncrement)->Value().toString(), "0.00001");
  QWidget* editor = ClickValue(rkPriceIncrement);
  ASSERT_NE(editor, nullptr);
  // With the exponent form in the row the added 5 would make 1E-55 out of 1E-5; in plain digits it
  // makes 0.000015.
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClicks(editor, "5");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Form->GannChart->PriceIncrement(), PlainNumber("0.000015"));
  Form->close();
  // The saved attribute is compared as a number, because a document may write it differently from
  // the row, for example without the zero before the point.
  TXmlDocument saved;
  ASSERT_TRUE(saved.LoadFromBytes(Read("Test")));
  const TXmlNode price = saved.Root().FindNode("Layout").FindNode("Price");
  ASSERT_FALSE(price.IsNull());
  EXPECT_EQ(DocToReal(price.ReadAttributeString("Increment")), PlainNumber("0.000015"));
}

// A hand-edited value beyond what a row can show is held to the rows' limits, sign kept,
// and a typed one beyond them is refused as any bad number is.
TEST_F(ChartDocumentsTest, NumbersBeyondTheRowsAreHeldOnLoadAndRefusedWhenTyped) {
  StartForm();
  const TScopedFormatSettings numbers(QLocale::c());
  int beeps = 0;
  // Counts the beeps instead of noting that there was one, so that the test can ask for exactly
  // one beep for a refused Return.
  class TBeeps : public TBeeper {
   public:
    explicit TBeeps(int& n) : N(n) {}
    void Beep() override { ++N; }
    int& N;
  };
  Form->FBeeper = std::make_unique<TBeeps>(beeps);
  // 1E4000 and 1E-4000 lie outside the range of a double, -1E300 and 1E-300 within it, so both
  // kinds of excess are covered. The sign survives: -1E300 becomes minus the largest number. A
  // value too close to zero becomes the smallest number and not zero.
  TGannChart& chart = Load({{"<Price Expanded=\"Yes\" Value=\"1\" Increment=\"1\"",
                             "<Price Expanded=\"Yes\" Value=\"-1E300\" Increment=\"1E-300\""},
                            {"Trend=\"Both\" Price=\"1\"", "Trend=\"Both\" Price=\"1E-4000\""},
                            {"Radius=\"1\"", "Radius=\"1E4000\""}});
  EXPECT_EQ(chart.PriceValue(), -SidebarNumberMax);
  EXPECT_EQ(chart.PriceIncrement(), SidebarNumberMin);
  EXPECT_EQ(chart.VortexPrice(), SidebarNumberMin);
  EXPECT_EQ(chart.VortexRadius(), SidebarNumberMax);
  // The limits written out: the largest number is a 1 with 18 zeros, the smallest is 1E-18, both
  // without an exponent.
  const std::pair<const char*, const char*> shown[] = {{rkPriceValue, "-1000000000000000000"},
                                                        {rkFindPrice, "-1000000000000000000"},
                                                        {rkPriceIncrement, "0.000000000000000001"},
                                                        {rkVortexPrice, "0.000000000000000001"},
                                                        {rkVortexRadius, "1000000000000000000"}};
  for (const auto& [key, text] : shown) EXPECT_EQ(Side(key)->Value().toString(), text) << key;

  ASSERT_NO_FATAL_FAILURE(ShowActive(*Form));
  // One number above the largest and one closer to zero than the smallest; the latter is negative,
  // so the limit concerns the magnitude.
  const std::pair<const char*, const char*> typed[] = {{rkVortexRadius, "10000000000000000001"},
                                                       {rkVortexPrice, "-0.0000000000000000001"}};
  for (const auto& [key, text] : typed) {
    QWidget* editor = ClickValue(key);
    ASSERT_NE(editor, nullptr) << key;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    const int before = beeps;
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(beeps, before + 1) << text;
  }
  // After the refusal the chart and the rows still hold what the load gave them.
  EXPECT_EQ(chart.VortexRadius(), SidebarNumberMax);
  EXPECT_EQ(chart.VortexPrice(), SidebarNumberMin);
  EXPECT_EQ(Side(rkVortexRadius)->Value().toString(), "1000000000000000000");
  EXPECT_EQ(Side(rkVortexPrice)->Value().toString(), "0.000000000000000001");
}

// In the shown window, stepped with Alt+Left and Alt+Right as a user steps the row: the
// price is the decimal sum of the value and the increment typed, shown, searched and saved
// as that; a step beyond the rows' magnitudes is refused with the beep.
TEST_F(ChartDocumentsTest, AStepOfThePriceIsTheDecimalSumAndIsSavedAsShown) {
  StartForm();
  const TScopedFormatSettings numbers(QLocale::c());
  auto beeper = std::make_unique<TTestBeeper>();
  TTestBeeper& beeps = *beeper;
  Form->FBeeper = std::move(beeper);
  ASSERT_NO_FATAL_FAILURE(ShowActive(*Form));
  TGannChart& chart = *Form->GannChart;
  // ASSERT in a lambda leaves just the lambda. The callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE, so that the test itself stops too.
  const auto type = [this](const char* key, const QString& text) {
    QWidget* editor = ClickValue(key);
    ASSERT_NE(editor, nullptr) << key;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
  };
  const auto step = [&](Qt::Key key) {
    QWidget* editor = ClickValue(rkPriceValue);
    ASSERT_NE(editor, nullptr);
    // Cleared before the key, so the flag tells about the last step alone and not about an earlier
    // one.
    beeps.Beeped = false;
    QTest::keyClick(editor, key, Qt::AltModifier);
  };
  // Returns the attribute's text, not a number, so that the digits written can be compared. The
  // checks inside are EXPECT because ASSERT cannot be used in a function that returns a value.
  const auto savedValue = [this] {
    EXPECT_TRUE(Form->SaveChart(false));
    TXmlDocument saved;
    EXPECT_TRUE(saved.LoadFromBytes(Read("Default")));
    return saved.Root().FindNode("Layout").FindNode("Price").ReadAttributeString("Value");
  };

  ASSERT_NO_FATAL_FAILURE(type(rkPriceIncrement, "0.1"));
  ASSERT_NO_FATAL_FAILURE(type(rkPriceValue, "0.3"));
  for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(step(Qt::Key_Left));
  EXPECT_FALSE(beeps.Beeped);
  // Three binary subtractions of 0.1 from 0.3 in doubles leave about -2.8E-17. The exact 0 asks
  // for decimal steps, and the rows, the first cell and the file must agree with it.
  EXPECT_EQ(chart.PriceValue(), 0);
  EXPECT_EQ(Side(rkPriceValue)->Value().toString(), "0");
  EXPECT_EQ(Side(rkFindPrice)->Value().toString(), "0");
  EXPECT_EQ(CellCaption(chart, 0), "0");
  EXPECT_EQ(savedValue(), "0");

  // A forex step, either way, lands on the quote as typed.
  ASSERT_NO_FATAL_FAILURE(type(rkPriceIncrement, "0.00001"));
  ASSERT_NO_FATAL_FAILURE(type(rkPriceValue, "1.08"));
  ASSERT_NO_FATAL_FAILURE(step(Qt::Key_Right));
  // 1.08 + 0.00001 = 1.08001. The two steps back that follow pass 1.08 and end at 1.07999, again
  // compared with the number that the plain text means.
  EXPECT_EQ(chart.PriceValue(), PlainNumber("1.08001"));
  EXPECT_EQ(Side(rkPriceValue)->Value().toString(), "1.08001");
  ASSERT_NO_FATAL_FAILURE(step(Qt::Key_Left));
  ASSERT_NO_FATAL_FAILURE(step(Qt::Key_Left));
  EXPECT_EQ(chart.PriceValue(), PlainNumber("1.07999"));
  EXPECT_EQ(savedValue(), "1.07999");

  // The largest price the rows hold steps no further up; down it goes.
  ASSERT_NO_FATAL_FAILURE(type(rkPriceIncrement, "1000000000000000000"));
  ASSERT_NO_FATAL_FAILURE(type(rkPriceValue, "1000000000000000000"));
  ASSERT_NO_FATAL_FAILURE(step(Qt::Key_Right));
  // The step would give 2E18, beyond the largest number, so the price stays and the row stays
  // selected.
  EXPECT_TRUE(beeps.Beeped);
  EXPECT_EQ(chart.PriceValue(), SidebarNumberMax);
  EXPECT_EQ(Side(rkPriceValue)->Value().toString(), "1000000000000000000");
  EXPECT_EQ(Form->FSidebar->Selected(), Side(rkPriceValue));
  ASSERT_NO_FATAL_FAILURE(step(Qt::Key_Left));
  EXPECT_FALSE(beeps.Beeped);
  EXPECT_EQ(chart.PriceValue(), 0);
  ASSERT_NO_FATAL_FAILURE(step(Qt::Key_Left));
  ASSERT_NO_FATAL_FAILURE(step(Qt::Key_Left));
  EXPECT_TRUE(beeps.Beeped);
  // From 0 the first of the last two steps reaches -1E18, which is still allowed; the second is
  // refused and leaves the price there.
  EXPECT_EQ(chart.PriceValue(), -SidebarNumberMax);
}

// In the shown window: a price typed with a sixteenth digit shows after Return the number
// the row holds, and that is the number saved and loaded again.
TEST_F(ChartDocumentsTest, ATypedPriceShowsTheNumberItIsSavedAndLoadedAs) {
  StartForm();
  const TScopedFormatSettings numbers(QLocale::c());
  ASSERT_NO_FATAL_FAILURE(ShowActive(*Form));
  QWidget* editor = ClickValue(rkPriceValue);
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(editor, "123456789012345");
  QTest::keyClick(editor, Qt::Key_Return);
  QTest::keyClick(editor, Qt::Key_End);
  // The first Return leaves the same editor in use, so the sixteenth digit goes onto the text
  // already accepted: 123456789012345 becomes 1234567890123457, which is held as 1234567890123460.
  QTest::keyClicks(editor, "7");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(Form->GannChart->PriceValue(), 1234567890123460.0L);
  for (const char* key : {rkPriceValue, rkFindPrice})
    EXPECT_EQ(Side(key)->Value().toString(), "1234567890123460") << key;
  // A cell writes the same number with an exponent where the rows write it plainly, so the two
  // texts differ here although the value is one.
  EXPECT_EQ(CellCaption(*Form->GannChart, 0), "1.23456789012346E15");

  ASSERT_TRUE(Form->SaveChart(false));
  Form->LoadChart("Default", false, false);
  EXPECT_EQ(Form->GannChart->PriceValue(), 1234567890123460.0L);
  for (const char* key : {rkPriceValue, rkFindPrice})
    EXPECT_EQ(Side(key)->Value().toString(), "1234567890123460") << key;
}

// One decimal separator in the window, the system's: a cell's price and the sidebar's rows
// show the same text under an English and a German locale, and the document saved keeps
// "." for the prices and the vectors.
TEST_F(ChartDocumentsTest, CellsAndRowsShowOneSeparatorAndDocumentsKeepTheDot) {
  struct TCase {
    QLocale Locale;
    const char* Price;
    const char* Next;
    const char* Vector;
  };
  // The second cell is 43567.89 + 0.01 = 43567.90, shown without its last zero. The third text is
  // the template's second vector, which the chart itself holds with the locale's separator.
  const TCase cases[] = {{QLocale(QLocale::English, QLocale::UnitedStates), "43567.89", "43567.9", "23.6"},
                         {QLocale(QLocale::German, QLocale::Germany), "43567,89", "43567,9", "23,6"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Locale.name().toStdString());
    const TScopedFormatSettings numbers(c.Locale);
    StartForm();
    TGannChart& chart = Load({{"<Price Expanded=\"Yes\" Value=\"1\" Increment=\"1\"",
                               "<Price Expanded=\"Yes\" Value=\"43567.89\" Increment=\"0.01\""}});
    EXPECT_EQ(CellCaption(chart, 0), c.Price);
    EXPECT_EQ(Side(rkPriceValue)->Value().toString(), CellCaption(chart, 0));
    EXPECT_EQ(Side(rkFindPrice)->Value().toString(), CellCaption(chart, 0));
    EXPECT_EQ(CellCaption(chart, 1), c.Next);
    ASSERT_GT(chart.FVectors.size(), 1u);
    EXPECT_EQ(chart.FVectors[1].Text, c.Vector);
    ASSERT_TRUE(Form->SaveChart(false));
    const QByteArray saved = Read("Test");
    // The document's own spelling: a dot under both locales and no zero before it, so 0.01 is
    // written as .01.
    EXPECT_TRUE(saved.contains("Value=\"43567.89\" Increment=\".01\"")) << saved.left(600).toStdString();
    EXPECT_TRUE(saved.contains("<Vector Value=\"23.6\" Visible=\"Yes\"/>"));
    EXPECT_FALSE(saved.contains("23,6"));
    Form.reset();
  }
}

// Hand-edited dates need not be padded; they read, show and are saved as the program
// writes them.
TEST_F(ChartDocumentsTest, UnpaddedDatesReadAndAreSavedPadded) {
  StartForm();
  // The template carries the day of the fixture's clock in several places, so the searched texts
  // are built from the same clock. A fixed date would not be found.
  const QString today = DocToday(NowToMinute());
  TGannChart& c = Load({{"<Date Expanded=\"Yes\" Today=\"Yes\" Value=\"" + today + "\"",
                         "<Date Expanded=\"Yes\" Today=\"No\" Value=\"5.3.2024\""},
                        {"<Time Expanded=\"Yes\" Now=\"No\" Value=\"" + today + " 00:00\"",
                         "<Time Expanded=\"Yes\" Now=\"No\" Value=\"5.03.2024 9:30\""},
                        {"Date=\"" + today + "\" Time", "Date=\"05.3.2024\" Time"}});
  EXPECT_EQ(c.DateValue(), Day(2024, 3, 5));
  // A time is a fraction of a day: half past nine is 9.5 / 24.
  EXPECT_EQ(c.TimeValue(), Day(2024, 3, 5) + 9.5 / 24);
  EXPECT_EQ(c.VortexDate(), Day(2024, 3, 5));
  EXPECT_EQ(Side(rkDateValue)->Value().toString(), "05.03.2024");
  EXPECT_EQ(Side(rkFindDate)->Value().toString(), "05.03.2024");
  EXPECT_EQ(Side(rkTimeValue)->Value().toString(), "05.03.2024 09:30");
  ASSERT_TRUE(Form->SaveChart(false));
  const QByteArray saved = Read("Test");
  EXPECT_TRUE(saved.contains("Today=\"No\" Value=\"05.03.2024\"")) << saved.left(400).toStdString();
  EXPECT_TRUE(saved.contains("Now=\"No\" Value=\"05.03.2024 09:30\""));
  // Day zero of TDateTime falls in 1899, so that year in the file would betray a date that was not
  // read and was saved as 0.
  EXPECT_FALSE(saved.contains("1899"));
  EXPECT_TRUE(Errors.empty());
}

// Texts that are not UTF-8 make the document unreadable like any broken one: it is not
// written back with its texts replaced.
TEST_F(ChartDocumentsTest, DocumentsThatAreNotUtf8FallBackAndStayAsTheyWere) {
  StartForm();
  QByteArray broken = Document({{"<Drawings/>", "<Drawings><Label Text=\"@\"><Position x=\"1\" y=\"2\"/></Label></Drawings>"}});
  // The foreign bytes are put in after the text has become UTF-8, because a QString would encode
  // them properly. F6 is the Latin-1 o with two dots, and 80 on its own is a continuation byte
  // with nothing before it; neither is valid UTF-8 here. The @ marks the place for the second
  // replacement.
  broken.replace("City=\"New York\"", "City=\"K\xf6ln\"");
  broken.replace("Text=\"@\"", "Text=\"K\xf6ln \x80\"");
  Write("Latin", broken);
  Form->LoadChart("Latin", false, false);
  EXPECT_EQ(ToolbarChart(), "Default");
  EXPECT_EQ(Form->FChartFileName, ChartPath("Default"));
  EXPECT_TRUE(Form->GannChart->FDrawings.empty());
  // The saving load and the close are the two moments at which the window writes on its own;
  // neither may touch the refused file.
  Form->LoadChart("Default", true, false);
  Form->close();
  EXPECT_EQ(Read("Latin"), broken);
  EXPECT_TRUE(Errors.empty());
}

// The rows that follow the data type stand as a load of a type leaves them once the same
// type is chosen from its list, the layout shown or hidden.
TEST_F(ChartDocumentsTest, TheDataTypesRowsStandAlikeLoadedOrChosen) {
  StartForm();
  ShowActive(*Form);
  const char* const rows[] = {rkPrice,       rkDate,        rkTime,       rkHolidays,
                              rkProjections, rkVortexPrice, rkVortexDate, rkVortexTime};
  // Takes the visibility of the eight rows in a fixed order, so that two states can be compared as
  // a whole.
  const auto visible = [&] {
    std::vector<bool> shown;
    for (const char* row : rows) shown.push_back(Side(row)->Visible());
    return shown;
  };
  const auto document = [](bool layout, const char* type) {
    return std::vector<std::pair<QString, QString>>{
        {"<Layout Expanded=\"Yes\" Visible=\"Yes\"",
         QStringLiteral("<Layout Expanded=\"Yes\" Visible=\"%1\"").arg(layout ? "Yes" : "No")},
        {"DataType=\"Price\"", QStringLiteral("DataType=\"%1\"").arg(type)}};
  };
  for (const bool layout : {true, false})
    for (size_t i = 0; i < DataTypeNames.size(); ++i) {
      const char* type = DataTypeNames[i];
      SCOPED_TRACE(std::string(type) + (layout ? ", layout shown" : ", layout hidden"));
      Load(document(layout, type));
      const std::vector<bool> loaded = visible();
      // Another type is loaded in between, the next in the list and the first after the last, so
      // that choosing the type is a real change and its handler has rows to switch.
      Load(document(layout, DataTypeNames[(i + 1) % DataTypeNames.size()]));
      TPropItem* list = Side(rkDataType);
      Form->OpenListFor(Form->FSidebar, list);
      ASSERT_TRUE(Form->ListForm->isVisible());
      Form->ListForm->List().SetItemIndex(int(i));
      QTest::keyClick(&Form->ListForm->List(), Qt::Key_Return);
      // Relies on the list, DataTypeNames and the TDataType values sharing one order.
      ASSERT_EQ(Form->GannChart->DataType(), TDataType(i));
      EXPECT_EQ(visible(), loaded);
    }
}

}  // namespace

// A hand-edited document with numbers of more than 15 digits next to a half of their
// fifteenth: the rows, the cells and the saved document take one rounding, so that a save
// and a load change nothing. 2.000000000000005 lies just below the half.
TEST_F(ChartDocumentsTest, ADocumentNumberNearAHalfIsSavedAndLoadedAsItShows) {
  const TScopedFormatSettings numbers(QLocale::c());
  // Value and Increment are the texts in the hand-edited document, Shown is what the rows make of
  // Value, and Written is what the saved document holds, where a leading zero is left out: -0.3
  // becomes -.3.
  struct TCase {
    const char* Value;
    const char* Increment;
    const char* Shown;
    const char* Written;
  };
  // The values sit around a half of the fifteenth digit. 2.000000000000005 goes down to 2, while
  // one more digit, 2.0000000000000051, takes it up to 2.00000000000001. 1234567890123445 is a
  // whole number exactly on the half and goes down to 1234567890123440.
  const TCase cases[] = {
      {"2.000000000000005", "1E-15", "2", "2"},
      {"2.0000000000000051", "1E-15", "2.00000000000001", "2.00000000000001"},
      {"-0.3000000000000005", "1.000000000000005E-15", "-0.3", "-.3"},
      {"1234567890123445", "-0.1000000000000005", "1234567890123440", "1234567890123440"},
  };
  // What the window holds and shows for a price, numbers and texts together, compared member by
  // member and exactly. Including the cells' prices catches a difference too small for a caption
  // to show.
  struct TState {
    Extended Value, Increment, Transit;
    std::vector<QString> Rows, Captions;
    std::vector<Extended> Prices;
    bool operator==(const TState&) const = default;
  };
  const auto state = [this] {
    const TGannChart& chart = *Form->GannChart;
    TState s{chart.PriceValue(), chart.PriceIncrement(), chart.FTransit.PriceValue, {}, {}, {}};
    for (const char* key : {rkPriceValue, rkFindPrice, rkPriceIncrement, rkCosmogramPriceValue})
      s.Rows.push_back(Side(key)->Value().toString());
    for (size_t i = 0; i < chart.FCells.size(); ++i) {
      s.Captions.push_back(CellCaption(chart, int(i)));
      s.Prices.push_back(chart.FCells[i].Price);
    }
    return s;
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Value) + " by " + c.Increment);
    StartForm();
    // The last two edits are the same on purpose: the first replacement uses up the first match,
    // so the second one reaches the other cosmogram's price.
    Load({{"<Price Expanded=\"Yes\" Value=\"1\" Increment=\"1\"",
           QStringLiteral("<Price Expanded=\"Yes\" Value=\"%1\" Increment=\"%2\"").arg(c.Value, c.Increment)},
          {"<Value Multiplier=\"1\" Divisor=\"1\">0</Value>",
           QStringLiteral("<Value Multiplier=\"1\" Divisor=\"1\">%1</Value>").arg(c.Value)},
          {"<Value Multiplier=\"1\" Divisor=\"1\">0</Value>",
           QStringLiteral("<Value Multiplier=\"1\" Divisor=\"1\">%1</Value>").arg(c.Value)}});
    const TState loaded = state();
    EXPECT_EQ(loaded.Rows, std::vector<QString>({c.Shown, c.Shown, SidebarNumberText(loaded.Increment, u'.'), c.Shown}));
    EXPECT_EQ(loaded.Captions[0], FloatToStr(loaded.Value));

    ASSERT_TRUE(Form->SaveChart(false));
    const QByteArray saved = Read("Test");
    TXmlDocument document;
    ASSERT_TRUE(document.LoadFromBytes(saved));
    const TXmlNode price = document.Root().FindNode("Layout").FindNode("Price");
    EXPECT_EQ(price.ReadAttributeString("Value"), c.Written);
    // Row 2 is the increment. Both texts are read back to numbers because the row and the document
    // spell it differently.
    EXPECT_EQ(DocToReal(price.ReadAttributeString("Increment")), DocToReal(loaded.Rows[2]));
    EXPECT_TRUE(saved.contains(QStringLiteral(">%1</Value>").arg(c.Written).toUtf8()));

    Form->LoadChart("Default", false, false);
    Form->LoadChart("Test", false, false);
    EXPECT_TRUE(state() == loaded);
    ASSERT_TRUE(Form->SaveChart(false));
    // The second save has to repeat the first byte for byte: after one rounding the document no
    // longer changes, however often it is loaded and saved.
    EXPECT_EQ(Read("Test"), saved);
  }
  // By 1E-15 the cells show 2 six times, then 2.00000000000001.
  StartForm();
  Load({{"<Price Expanded=\"Yes\" Value=\"1\" Increment=\"1\"",
         "<Price Expanded=\"Yes\" Value=\"2.000000000000005\" Increment=\"1E-15\""}});
  // This holds because the loaded price is already rounded to 2: cell 5 is then 2.000000000000005,
  // which still shows 2, and cell 6 is the first above the half. Counting from the unrounded
  // value, cell 1 would already show 2.00000000000001.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(CellCaption(*Form->GannChart, i), "2") << i;
  EXPECT_EQ(CellCaption(*Form->GannChart, 6), "2.00000000000001");
}
