/*
 * Follows the texts of a language file into the places that show them: the interface records, the
 * chart's fields, the date formats and the width of the Add buttons. The typical test writes a
 * small file through the fixture, turns it into records with ReadInterfaceTexts and compares these
 * with the English ones, so that both the changed and the unchanged texts are checked. AllTexts
 * flattens the records for a check of the whole table, and Row finds a single sidebar row. The
 * tests at the end go through LoadLanguageTexts, which also chooses the file.
 */
#include <QFontMetrics>
#include <QSet>

#include "LanguageFixture.h"
#include "chart/GannChart.h"
#include "i18n/Language.h"
#include "i18n/SidebarTexts.h"
#include "i18n/Translation.h"
#include "tests/OddFiles.h"

namespace {

// The baseline for comparisons: a TLanguage without a file answers with the defaults.
TInterfaceTexts English() { return ReadInterfaceTexts(TLanguage()); }

// Every text of the records, named for the failure messages.
std::vector<std::pair<QString, QString>> AllTexts(const TInterfaceTexts& t) {
  // The fields are gathered by hand. ShortMonthNames and CycleTitles are left out because they are
  // cut or upper-cased copies in which a marker text would not survive whole. A field added to the
  // records has to be added here too, or the marker test cannot see it.
  std::vector<std::pair<QString, QString>> all;
  auto add = [&](const QString& name, const QString& text) { all.emplace_back(name, text); };
  add("User", t.Main.User), add("Home", t.Main.Home), add("None", t.Main.None);
  add("Loading", t.Main.Loading), add("Zodiac", t.Main.Zodiac), add("Market", t.Main.Market);
  add("Input.Name", t.Input.Name), add("Input.Value", t.Input.Value);
  add("Input.Text", t.Input.Text), add("Input.Copy", t.Input.Copy);
  const TConnectionSettingsFormTranslate& c = t.ConnectionSettings;
  for (const QString* s : {&c.UseProxy, &c.Type, &c.Server, &c.Port, &c.Login, &c.Password})
    add("ConnectionSettings", *s);
  const TMessageFormTranslate& m = t.Message;
  for (const QString* s : {&m.DeleteChart, &m.ConnectionSucceeded, &m.ConnectionFailed,
                           &m.DeleteHoliday, &m.ClearMarks, &m.DeleteVector, &m.ImageSaved,
                           &m.UnableToOpen, &m.MissingData, &m.MissingEphemeris,
                           &m.UnplacedPlanets, &m.NoQuotesServer})
    add("Message", *s);
  const TActionTranslate& a = t.Action;
  for (const QString* s : {&a.ShowTools,
                           &a.HideTools,
                           &a.ConnectionSettings,
                           &a.About,
                           &a.AddChart,
                           &a.DeleteChart,
                           &a.RenameChart,
                           &a.AddLabel,
                           &a.AddHolidays,
                           &a.DeleteHoliday,
                           &a.ClearMarks,
                           &a.AddVector,
                           &a.DeleteVector,
                           &a.FindPrice,
                           &a.FindDate,
                           &a.FindTime,
                           &a.OpenCalendar,
                           &a.Event,
                           &a.Options,
                           &a.OpenPalette,
                           &a.Today,
                           &a.OK,
                           &a.Cancel,
                           &a.Test})
    add("Action", *s);
  for (const QString& s : t.ColorNames) add("ColorNames", s);
  for (const QString& s : t.HolidayMonthNames) add("HolidayMonthNames", s);
  for (const QString& s : t.CalendarMonthNames) add("CalendarMonthNames", s);
  for (const QString& s : t.ShortDayNames) add("ShortDayNames", s);
  for (const QString& s : t.Chart.SignNames) add("SignNames", s);
  for (const QString& s : t.Chart.PlanetNames) add("PlanetNames", s);
  add("Radix", t.Chart.RadixCaption), add("Transit", t.Chart.TransitCaption);
  for (const QString& s : t.Chart.Captions) add("Captions", s);
  for (const QString& s : t.Chart.ToolHints) add("ToolHints", s);
  for (const TToolbarCaption& row : t.Toolbar) add("Toolbar " + row.Row, row.Caption);
  // A pick list row carries its texts in Entries, other rows in Caption. The entries get a prefix
  // of their own, so a failure tells the two apart.
  for (const TSidebarText& row : t.Sidebar) {
    if (row.IsPickList)
      for (const QString& s : row.Entries) add("Sidebar entry " + row.Row, s);
    else
      add("Sidebar " + row.Row, row.Caption);
  }
  return all;
}

const TSidebarText* Row(const TInterfaceTexts& t, const char* row, bool pickList = false) {
  // A row name can occur twice, once for its caption and once for its pick list, as DataType does,
  // so the name alone does not identify a row. The pointer leads into t, which must outlive it.
  // Null means no such row, and the callers dereference at once, so they may ask only for rows
  // that exist.
  for (const TSidebarText& text : t.Sidebar)
    if (text.Row == QLatin1String(row) && text.IsPickList == pickList) return &text;
  return nullptr;
}

}  // namespace

TEST(TranslationTest, EnglishDefaults) {
  const TInterfaceTexts t = English();
  EXPECT_EQ(t.Main.Loading, QStringLiteral("Loading..."));
  EXPECT_EQ(t.Input.Name, QStringLiteral("Name:"));
  EXPECT_EQ(t.Input.Copy, QStringLiteral("Copy"));
  EXPECT_EQ(t.ConnectionSettings.UseProxy, QStringLiteral("Use proxy"));
  EXPECT_EQ(t.ConnectionSettings.Password, QStringLiteral("Password:"));
  EXPECT_EQ(t.Message.DeleteChart, QStringLiteral("Are you sure you want to delete chart \"%s\"?"));
  EXPECT_EQ(t.Action.ShowTools, QStringLiteral("Show tools"));
  EXPECT_EQ(t.Action.Today, QStringLiteral("Today"));
  EXPECT_EQ(t.Action.Test, QStringLiteral("Test"));
  EXPECT_EQ(t.ColorNames.front(), QStringLiteral("Black"));
  EXPECT_EQ(t.ColorNames.back(), QStringLiteral("Wheat"));
  // The arrays count from 0: month 8 is September and day 0 is Sunday.
  EXPECT_EQ(t.ShortMonthNames[8], QStringLiteral("SEP"));
  EXPECT_EQ(t.ShortDayNames[0], QStringLiteral("Su"));
  EXPECT_EQ(t.Chart.PlanetNames[0], QStringLiteral("Quote"));
  EXPECT_EQ(t.Chart.SignNames[11], QStringLiteral("Pisces"));
  EXPECT_EQ(t.Chart.CycleTitles[2], QStringLiteral("HEXAGRAM"));
  EXPECT_EQ(t.Chart.Captions[7], QStringLiteral("Counter start angle"));
  EXPECT_EQ(t.Chart.Captions[11], QStringLiteral("New Moon"));
  EXPECT_EQ(t.Chart.Captions[44], QStringLiteral("Vortex"));
  EXPECT_EQ(t.Toolbar.front().Row, QStringLiteral("AddChart"));
  EXPECT_EQ(t.Toolbar.front().Caption, QStringLiteral("Add"));
  EXPECT_EQ(t.Toolbar.back().Caption, QStringLiteral("Full screen"));
  EXPECT_EQ(Row(t, "DataType")->Caption, QStringLiteral("Data type"));
  EXPECT_EQ(Row(t, "ChronometerRange")->Caption, QStringLiteral("Range"));
  EXPECT_EQ(Row(t, "LayoutToday")->Caption, QStringLiteral("Today"));
  EXPECT_EQ(Row(t, "ShowSession")->Caption, QStringLiteral("Visible"));
  // The eleven entries stand in the order of the view indices, so entry 5 is view 5.
  EXPECT_EQ(Row(t, "View", true)->Entries.size(), 11);
  EXPECT_EQ(Row(t, "View", true)->Entries[5], QStringLiteral("Permanent square"));
  EXPECT_EQ(Row(t, "DateFormat", true)->Entries.last(), QStringLiteral("d mmm"));
}

TEST(TranslationTest, ToolHintsAreTheViewNamesThenTheFigureCaptions) {
  const TChartTexts t = English().Chart;
  // Hints 0 to 10 are the views and 11 to 21 the figures. Pentagon to Octagon occur in both
  // halves, at 7 to 10 and at 13 to 16, so a hint is identified by its position and not by its
  // text.
  const char* hints[22] = {
      "Circle of 12",     "Circle of 24", "Circle of 36", "Square of 4", "Square of 9",
      "Permanent square", "Tetragon",     "Pentagon",     "Hexagon",     "Septagon",
      "Octagon",          "Triangle",     "Square",       "Pentagon",    "Hexagon",
      "Septagon",         "Octagon",      "Nonagon",      "Decagon",     "Vectors",
      "Locator",          "Vortex"};
  for (int i = 0; i < 22; ++i) EXPECT_EQ(t.ToolHints[size_t(i)], QString::fromUtf8(hints[i])) << i;
}

TEST_F(LanguageFiles, EveryTableTextReachesItsPlaceAndEveryPlaceHasItsKey) {
  // Each key gets a text naming it; a text read under a key the table lacks would show
  // its English default instead.
  auto marker = [](const TLanguageText& e) {
    // The angle brackets at both ends let the loop below tell a marker from an English default.
    return QStringLiteral("<%1.%2>").arg(QString::fromUtf8(e.Section), QString::fromUtf8(e.Key));
  };
  const TLanguage language(Write(QStringLiteral("Marked"), TableAsFile(marker).toUtf8()));
  const TInterfaceTexts t = ReadInterfaceTexts(language);

  QSet<QString> seen;
  for (const auto& [name, text] : AllTexts(t)) {
    QString core = text;
    // Loading gets three dots appended, and several labels of the input and connection forms a
    // colon: "<Input.Value>:" is cut to "<Input.Value>" before the comparison.
    if (name == QLatin1String("Loading")) core.chop(3);
    if (core.endsWith(QLatin1String(">:"))) core.chop(1);
    EXPECT_TRUE(core.startsWith(u'<') && core.endsWith(u'>'))
        << name.toStdString() << ": " << text.toStdString();
    seen.insert(core);
  }
  // The other direction: a key whose marker was not seen is in the table but reaches none of the
  // collected fields.
  for (const TLanguageText& e : LanguageTexts)
    EXPECT_TRUE(seen.contains(marker(e))) << e.Section << " " << e.Key << " is never read";

  EXPECT_EQ(t.Main.Loading, QStringLiteral("<Common.Loading>..."));
  EXPECT_EQ(t.Input.Value, QStringLiteral("<Input.Value>:"));
  EXPECT_EQ(t.Input.Copy, QStringLiteral("<Input.Copy>"));
  EXPECT_EQ(t.ConnectionSettings.UseProxy, QStringLiteral("<ConnectionSettings.UseProxy>"));
  EXPECT_EQ(t.ConnectionSettings.Port, QStringLiteral("<ConnectionSettings.Port>:"));
  // The field sits in the Action record, but its key is in the Calendar section.
  EXPECT_EQ(t.Action.Today, QStringLiteral("<Calendar.Today>"));
  EXPECT_EQ(t.Action.OK, QStringLiteral("<Action.OK>"));
  EXPECT_EQ(t.HolidayMonthNames[1], QStringLiteral("<Holidays.February>"));
  EXPECT_EQ(t.CalendarMonthNames[1], QStringLiteral("<Calendar.February>"));
  // The first three characters of "<Holidays.February>", upper-cased.
  EXPECT_EQ(t.ShortMonthNames[1], QStringLiteral("<HO"));
  EXPECT_EQ(t.ShortDayNames[2], QStringLiteral("<Calendar.Tu>"));
  EXPECT_EQ(t.Chart.CycleTitles[0], QStringLiteral("<COMMON.TETRAGRAM>"));
  EXPECT_EQ(t.Chart.PlanetNames[15], QStringLiteral("<Common.Average>"));
  EXPECT_EQ(t.Chart.ToolHints[21], QStringLiteral("<Common.Vortex>"));
  // One key serves several places: Action/Add also captions the AddVector row.
  EXPECT_EQ(t.Toolbar.front().Caption, QStringLiteral("<Action.Add>"));
  EXPECT_EQ(Row(t, "AddVector")->Caption, QStringLiteral("<Action.Add>"));
  EXPECT_EQ(Row(t, "CosmogramToday")->Caption, QStringLiteral("<Calendar.Today>"));
  EXPECT_EQ(Row(t, "TimePeriod", true)->Entries, QStringList({"<Common.Minute>", "<Common.Hour>"}));
}

TEST_F(LanguageFiles, TheTableWrittenOutChangesNothing) {
  const TInterfaceTexts english = English();
  // A default text has to survive being written and read without added quotes. One with blanks at
  // its ends, in quotes of its own or beyond 2047 characters would come back changed, and one
  // outside Windows-1252 could not be written in the second file.
  const TLanguage utf8(Write(QStringLiteral("EnglishUtf8"), EnglishFile().toUtf8()));
  const TLanguage ansi(Write(QStringLiteral("EnglishAnsi"), Windows1252(EnglishFile())));
  // Without these two checks a file that was not found would pass, since it gives the same
  // defaults.
  ASSERT_TRUE(utf8.Exists());
  ASSERT_TRUE(ansi.Exists());
  EXPECT_TRUE(ReadInterfaceTexts(utf8) == english);
  EXPECT_TRUE(ReadInterfaceTexts(ansi) == english);
}

TEST_F(LanguageFiles, OneCommonKeyChangesExactlyItsRows) {
  // An empty list says that no row of that kind may change; the sets are compared whole, so a row
  // too many fails like a missing one.
  struct Case {
    const char* key;
    std::vector<const char*> captions;  // the rows whose caption changes
    std::vector<const char*> entries;   // pick lists whose entries change
  } cases[] = {
      {"Visible",
       {"ShowLayout",
        "ShowSession",
        "ShowHolidays",
        "ShowHighlight",
        "ShowProtractor",
        "ShowCounter",
        "ShowSecondaryProtractor",
        "ShowProtractorMarker",
        "ShowChronometer",
        "ShowChronometerSession",
        "ShowSecondaryChronometer",
        "ShowChronometerMarker",
        "ShowCosmogram",
        "ShowMoonPhases",
        "ShowCycles",
        "ShowTriangle",
        "ShowSquare",
        "ShowPentagon",
        "ShowHexagon",
        "ShowSeptagon",
        "ShowOctagon",
        "ShowNonagon",
        "ShowDecagon",
        "ShowHendecagon",
        "ShowDodecagon",
        "ShowVectors",
        "ShowLocator",
        "ShowVortex"},
       {}},
      {"Increment",
       {"PriceIncrement", "DateIncrement", "TimeIncrement", "CosmogramDateIncrement",
        "CosmogramTimeIncrement"},
       {}},
      {"Day", {}, {"DatePeriod", "CosmogramDatePeriod"}},
      {"Range", {"ChronometerRange"}, {}},
      {"Price", {"Price", "VortexPrice", "CosmogramPrice"}, {"DataType"}},
  };
  const TInterfaceTexts english = English();
  for (const Case& c : cases) {
    // Each round overwrites the same file with a single key, so the other texts are defaults and a
    // difference comes from that key.
    const TLanguage language(
        Write(QStringLiteral("One"), QByteArray("[Common]\r\n") + c.key + "=Z\r\n"));
    const TInterfaceTexts t = ReadInterfaceTexts(language);
    QSet<QString> captions, entries;
    // Rows are compared by position, which relies on both records listing the sidebar in the same
    // order.
    for (size_t i = 0; i < t.Sidebar.size(); ++i) {
      if (t.Sidebar[i] == english.Sidebar[i]) continue;
      (t.Sidebar[i].IsPickList ? entries : captions).insert(t.Sidebar[i].Row);
      if (!t.Sidebar[i].IsPickList) {
        EXPECT_EQ(t.Sidebar[i].Caption, QStringLiteral("Z"));
      }
    }
    QSet<QString> expectedCaptions, expectedEntries;
    for (const char* row : c.captions) expectedCaptions.insert(QString::fromUtf8(row));
    for (const char* row : c.entries) expectedEntries.insert(QString::fromUtf8(row));
    EXPECT_EQ(captions, expectedCaptions) << c.key;
    EXPECT_EQ(entries, expectedEntries) << c.key;
    // Nothing outside the sidebar takes these keys.
    TInterfaceTexts outside = t;
    // With the sidebar put back to English, the equality of the whole records shows that no other
    // field moved.
    outside.Sidebar = english.Sidebar;
    EXPECT_TRUE(outside == english) << c.key;
  }
}

TEST_F(LanguageFiles, ShortMonthNamesAreTheUpperCasedHolidayNames) {
  // January has a different name in each of the two sections, so the long names below tell which
  // one they came from. The name for May has only two letters, fewer than a short name may take.
  const TLanguage language(Write(QStringLiteral("Months"),
                                 Windows1252(QStringLiteral("[Holidays]\r\nJanuary=janvier\r\n"
                                                            "March=M\u00E4rz\r\nMay=Ma\r\n"
                                                            "[Calendar]\r\nJanuary=Januar\r\n"))));
  const TInterfaceTexts t = ReadInterfaceTexts(language);
  EXPECT_EQ(t.ShortMonthNames[0], QStringLiteral("JAN"));
  EXPECT_EQ(t.ShortMonthNames[1], QStringLiteral("FEB"));
  EXPECT_EQ(t.ShortMonthNames[2], QStringLiteral("M\u00C4R"));
  EXPECT_EQ(t.ShortMonthNames[4], QStringLiteral("MA"));

  TFormatSettings chart = DefaultLocaleFormatSettings();
  ApplyChartFormat(chart, t);
  EXPECT_EQ(chart.LongMonthNames[0], QStringLiteral("Januar"));
  EXPECT_EQ(chart.ShortMonthNames[0], QStringLiteral("JAN"));
  EXPECT_EQ(chart.ShortDayNames[1], QStringLiteral("Mo"));
  const TDateTime march15 = 46096;  // 15.03.2026
  EXPECT_EQ(FormatDateTime(QStringLiteral("d mmm"), march15, chart), QStringLiteral("15 M\u00C4R"));

  TFormatSettings holidays = DefaultLocaleFormatSettings();
  ApplyHolidayFormat(holidays, t);
  EXPECT_EQ(holidays.ShortDateFormat, QStringLiteral("d mmmm"));
  // Going back 73 days, 14 in March, 28 in February and 31 in January, gives 1 January 2026. The
  // holiday format spells out the Holidays name, so it is janvier and not Januar.
  EXPECT_EQ(FormatDateTime(holidays.ShortDateFormat, march15 - 73, holidays),
            QStringLiteral("1 janvier"));
}

// Three characters, whatever their planes: a name that starts outside the Basic
// Multilingual Plane keeps its pairs of surrogates whole.
TEST_F(LanguageFiles, ShortMonthNamesTakeWholeCharacters) {
  struct Case {
    const char16_t* name;
    const char16_t* shortName;
  };
  // A character outside the Basic Multilingual Plane takes two UTF-16 units, so the short name of
  // the first case has six. Counting units would cut its second pair in half. A lone surrogate
  // counts as one character and is passed on unchanged.
  for (const Case& c : {Case{u"\U00010428\U00010437\U0001044Cuary", u"\U00010400\U0001040F\U00010424"},
                        Case{u"\U0001F319ab", u"\U0001F319AB"},
                        Case{u"a\U0001F319bc", u"A\U0001F319B"},
                        Case{u"ab\U0001F319", u"AB\U0001F319"}, Case{u"ab", u"AB"},
                        Case{u"ab\xD800", u"AB\xD800"}, Case{u"\xDC00" u"abc", u"\xDC00" u"AB"}}) {
    const QString name = QString::fromUtf16(c.name);
    EXPECT_EQ(ShortMonthName(name), QString::fromUtf16(c.shortName)) << name.toStdString();
  }
  // The same from a language file in UTF-8.
  const TLanguage language(Write(QStringLiteral("Planes"),
                                 QStringLiteral("[Holidays]\r\nJanuary=\U00010428\U00010437\U0001044Cuary\r\n")
                                     .toUtf8()));
  EXPECT_EQ(ReadInterfaceTexts(language).ShortMonthNames[0],
            QString::fromUtf16(u"\U00010400\U0001040F\U00010424"));
}

TEST_F(LanguageFiles, CycleTitlesAreUpperCased) {
  const TLanguage language(Write(QStringLiteral("Cycles"),
                                 "[Common]\r\nTetragram=Tetragramm\r\n"
                                 "Hexagram=hexagramme\r\n"));
  const TChartTexts t = ReadChartTexts(language);
  EXPECT_EQ(t.CycleTitles[0], QStringLiteral("TETRAGRAMM"));
  EXPECT_EQ(t.CycleTitles[1], QStringLiteral("PENTAGRAM"));
  EXPECT_EQ(t.CycleTitles[2], QStringLiteral("HEXAGRAMME"));
}

TEST_F(LanguageFiles, ChartTakesItsNamesCaptionsTitlesAndHints) {
  const TLanguage language(Write(QStringLiteral("Chart"),
                                 "[Common]\r\nAries=Widder\r\nEris=Eris!\r\nRadix=Geburt\r\n"
                                 "Transit=Jetzt\r\nHigh=Hoch\r\nVortex=Wirbel\r\n"
                                 "Tetragram=Tetragramm\r\nSquareOf9=Quadrat der 9\r\n"
                                 "Triangle=Dreieck\r\nFullMoon=Vollmond\r\n"));
  TGannChart chart;
  // This one call hands the texts over to the chart's own fields; keys that the file lacks, such
  // as those for Taurus, Low and Locator, arrive as defaults.
  ApplyChartTexts(chart, ReadChartTexts(language));
  EXPECT_EQ(chart.FSignNames[0], QStringLiteral("Widder"));
  EXPECT_EQ(chart.FSignNames[1], QStringLiteral("Taurus"));
  EXPECT_EQ(chart.FPlanetNames[13], QStringLiteral("Eris!"));
  EXPECT_EQ(chart.FRadix.Caption, QStringLiteral("Geburt"));
  EXPECT_EQ(chart.FTransit.Caption, QStringLiteral("Jetzt"));
  EXPECT_EQ(chart.FHighCaption, QStringLiteral("Hoch"));
  EXPECT_EQ(chart.FLowCaption, QStringLiteral("Low"));
  EXPECT_EQ(chart.FFullMoonCaption, QStringLiteral("Vollmond"));
  EXPECT_EQ(chart.FTriangleCaption, QStringLiteral("Dreieck"));
  EXPECT_EQ(chart.FVortexCaption, QStringLiteral("Wirbel"));
  EXPECT_EQ(chart.FBullTrendCaption, QStringLiteral("Bull trend"));
  EXPECT_EQ(chart.FTetragram.Title, QStringLiteral("TETRAGRAMM"));
  EXPECT_EQ(chart.FPentagram.Title, QStringLiteral("PENTAGRAM"));
  // The tools follow the order of the hints: 4 is a view, 11 the first figure and 21 the last.
  // Triangle and Vortex thus reach two places each, the figure's caption and the tool's hint.
  EXPECT_EQ(chart.FTools[4].Hint, QStringLiteral("Quadrat der 9"));
  EXPECT_EQ(chart.FTools[11].Hint, QStringLiteral("Dreieck"));
  EXPECT_EQ(chart.FTools[21].Hint, QStringLiteral("Wirbel"));
  EXPECT_EQ(chart.FTools[20].Hint, QStringLiteral("Locator"));
}

TEST_F(LanguageFiles, PeriodTextsChangeOnlyTheShownEntries) {
  const TLanguage language(
      Write(QStringLiteral("Periods"),
            "[Common]\r\nDay=Tag\r\nWeek=Woche\r\nMonth=Monat\r\nYear=Jahr\r\n"));
  const TInterfaceTexts t = ReadInterfaceTexts(language);
  // Both date period lists draw on the same four keys and keep the order day, week, month, year.
  EXPECT_EQ(Row(t, "DatePeriod", true)->Entries, QStringList({"Tag", "Woche", "Monat", "Jahr"}));
  EXPECT_EQ(Row(t, "CosmogramDatePeriod", true)->Entries,
            QStringList({"Tag", "Woche", "Monat", "Jahr"}));
  // The rows' captions come from other keys.
  EXPECT_EQ(Row(t, "DateIncrement")->Caption, QStringLiteral("Increment"));
}

TEST(AddButtonLayoutTest, WidthsFollowTheCaption) {
  struct Case {
    int captionWidth;
    int divider;
    int button;
    int prefix;
  } cases[] = {
      {20, 159, 40, 139},  {21, 159, 41, 139},                      // half the button rounded down
      {100, 159, 120, 99}, {298, 159, 318, 0}, {299, 159, 319, 0},  // would be -0.5: still 0
      {400, 159, 420, 0},  // longer than the divider: clamped, never "an equal share"
      {0, 0, 20, 0},
  };
  for (const Case& c : cases) {
    // The button is the caption plus 20, and the prefix is the divider less half the button,
    // rounded down, but not below 0. A caption of 21 makes a button of 41 and a prefix of 159 - 20
    // = 139; one of 400 makes 420, and 159 - 210 is clamped to 0.
    const TAddButtonLayout layout = AddButtonLayout(c.captionWidth, c.divider);
    EXPECT_EQ(layout.ButtonWidth, c.button) << c.captionWidth;
    EXPECT_EQ(layout.PrefixValueWidth, c.prefix) << c.captionWidth;
  }
  // The chart button adds 22 to its caption, not 20.
  EXPECT_EQ(AddChartButtonWidth(30), 52);
}

TEST(AddButtonLayoutTest, ALongerAddWidensTheButtonsAndNarrowsThePrefixByHalf) {
  const QFont font(QStringLiteral("Tahoma"), 8);
  const QFontMetrics metrics(font);
  const QString shortText = QStringLiteral("Add");
  const QString longText = QStringLiteral("Hinzuf\u00FCgen");
  // Measured with the same metrics as the layouts, so the test does not depend on the font that
  // stands in when Tahoma is not installed.
  const int added = metrics.horizontalAdvance(longText) - metrics.horizontalAdvance(shortText);
  ASSERT_GT(added, 0);
  const TAddButtonLayout before = AddButtonLayout(metrics, shortText, 159);
  const TAddButtonLayout after = AddButtonLayout(metrics, longText, 159);
  EXPECT_EQ(after.ButtonWidth - before.ButtonWidth, added);
  // Halves are rounded down, so when the added width is odd the difference lies half a pixel to
  // either side. This holds as long as the longer text does not push the prefix to 0.
  EXPECT_NEAR(before.PrefixValueWidth - after.PrefixValueWidth, added / 2.0, 0.5);
  EXPECT_EQ(AddChartButtonWidth(metrics, longText) - AddChartButtonWidth(metrics, shortText),
            added);
  // Two hundred W are far wider than twice the divider, which reaches the clamp.
  EXPECT_EQ(AddButtonLayout(metrics, QString(200, u'W'), 159).PrefixValueWidth, 0);
}

TEST_F(LanguageFiles, LoadingANameGivesItsFileOrEnglish) {
  Write(QStringLiteral("Deutsch"), "[Action]\r\nAdd=Hinzuf\xFCgen\r\n");
  const QStringList listed = {QStringLiteral("Deutsch"), QStringLiteral("English")};
  const TLoadedLanguage deutsch =
      LoadLanguageTexts(ProgramFolder(), QStringLiteral("deutsch"), listed);
  EXPECT_EQ(deutsch.Choice.Name, QStringLiteral("Deutsch"));
  EXPECT_EQ(deutsch.Texts.Toolbar.front().Caption, QStringLiteral("Hinzuf\u00FCgen"));
  const TInterfaceTexts english = English();
  // Runs before an English.lng exists: English is listed without a file, Klingon is not listed,
  // and both give the defaults. FileName nevertheless keeps the name that was asked for.
  for (const char* name : {"English", "Klingon", ""}) {
    const TLoadedLanguage loaded =
        LoadLanguageTexts(ProgramFolder(), QString::fromUtf8(name), listed);
    EXPECT_EQ(loaded.Choice.Name, QStringLiteral("English")) << name;
    EXPECT_EQ(loaded.Choice.FileName, ProgramFolder() + QStringLiteral("/Languages/") +
                                          QString::fromUtf8(name) + QStringLiteral(".lng"));
    EXPECT_TRUE(loaded.Texts == english) << name;
  }
  // A file for English is read like any other.
  Write(QStringLiteral("English"), "[Action]\r\nAdd=Add more\r\n");
  const TLoadedLanguage changed =
      LoadLanguageTexts(ProgramFolder(), QStringLiteral("english"), listed);
  EXPECT_TRUE(changed.Choice.Exists);
  EXPECT_EQ(changed.Choice.Name, QStringLiteral("English"));
  EXPECT_EQ(changed.Texts.Toolbar.front().Caption, QStringLiteral("Add more"));
}

// A language file that is a FIFO, a device, a folder or over the bound is English, at
// once: the toolbar's language row shows "English" and no file is read.
TEST_F(LanguageFiles, WhatIsNoRegularFileOfASaneSizeIsEnglish) {
  const QStringList listed = {QStringLiteral("English"), QStringLiteral("Odd")};
  const TInterfaceTexts english = English();
  // Named so that it lives until the test ends; a temporary would be gone before the loop.
  const TScopedAddressSpaceCap cap;
  for (const TOddFileCase& c : OddFileCases) {
    SCOPED_TRACE(c.Name);
    const QString path = ProgramFolder() + QStringLiteral("/Languages/Odd.lng");
    // The case before may have left a folder here, which QFile::remove below does not delete.
    QDir(path).removeRecursively();
    ASSERT_TRUE(MakeOddFile(c.Kind, path, TIniFile::MaxFileSize, "[Action]\r\nAdd=Odd\r\n"));
    TLoadedLanguage loaded;
    // Starts as true so that the check below fails if the lambda did not get as far as asking.
    bool exists = true;
    // Opening a FIFO for reading normally waits until something opens it for writing, so a loader
    // that simply opened the path would hang here.
    EXPECT_TRUE(ReturnsWithoutAWriter([&] {
      loaded = LoadLanguageTexts(ProgramFolder(), QStringLiteral("Odd"), listed);
      exists = TLanguage(path).Exists();
    }, path));
    EXPECT_FALSE(exists);
    EXPECT_FALSE(loaded.Choice.Exists);
    EXPECT_EQ(loaded.Choice.Name, QStringLiteral("English"));
    EXPECT_TRUE(loaded.Texts == english);
    QFile::remove(path);
  }
}

// A translation is shown as written, whatever its first character; a byte-order mark
// opening the file is none.
TEST_F(LanguageFiles, ATextThatBeginsWithAByteOrderMarkKeepsIt) {
  // The three bytes at the very start mark the encoding and are dropped. The next group opens a
  // value and stays as U+FEFF; in January the quotes come off and both marks inside them remain.
  Write(QStringLiteral("Marked"), "\xEF\xBB\xBF[Action]\r\nAdd=\xEF\xBB\xBFHinzu\r\n"
                                  "[Holidays]\r\nJanuary=\"\xEF\xBB\xBF\xEF\xBB\xBFJ\"\r\n");
  const TLoadedLanguage loaded = LoadLanguageTexts(
      ProgramFolder(), QStringLiteral("Marked"), {QStringLiteral("English"), QStringLiteral("Marked")});
  ASSERT_TRUE(loaded.Choice.Exists);
  EXPECT_EQ(loaded.Texts.Toolbar.front().Caption, QStringLiteral("\uFEFFHinzu"));
  EXPECT_EQ(loaded.Texts.HolidayMonthNames[0], QStringLiteral("\uFEFF\uFEFFJ"));
}
