// The cosmogram's rows: the snapshot switch, the snapshot's own switches, moon panel and
// cycles, planets and aspects.
#include "SidebarEditingFixture.h"
#include "app/sidebar/SidebarConditions.h"
#include "documents/DisplayNames.h"

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

const char* const SnapshotRows[] = {
    "QuoteHeader", "Ticker", "TickerOpenList", "Market", "CosmogramPriceMultiplier",
    "CosmogramToday", "CosmogramDateValue", "IncreaseCosmogramDateValue",
    "CosmogramDatePeriodOpenList", "CosmogramNow", "CosmogramTimeValue", "SunProjection",
    "ErisProjection", "Sun", "Average", "ShortTermHeader", "SummaryOptions"};

class SidebarCosmogram : public SidebarEditingTest {
 protected:
  void SetUp() override {
    SidebarEditingTest::SetUp();
    TCosmogram& radix = chart().FRadix;
    radix.Visible = true;
    radix.Ticker = L("AAPL");
    radix.Market = 4;
    radix.PriceValue = 7;
    radix.Date = MakeDateTime(2020, 1, 2);
    radix.Time = MakeDateTime(1899, 12, 30, 9, 30);
    TCosmogram& transit = chart().FTransit;
    transit.Visible = true;
    transit.Ticker = L("None");
    transit.Market = 9;  // outside the table
    transit.PriceValue = 12.5L;
    transit.Multiplier = 2;
    transit.Divisor = 0.25L;
    transit.Today = true;
    transit.Date = MakeDateTime(2021, 6, 7);
    transit.DateIncrement = -3;
    transit.DatePeriod = asMonth;
    transit.Now = false;
    transit.Time = MakeDateTime(1899, 12, 30, 14, 5);
    transit.TimeIncrement = 15;
    transit.TimePeriod = asMinute;
    transit.Planets[6].Visible = true;   // Mars
    transit.Planets[14].Visible = true;  // Summary
    chart().FShowCosmogram = true;
    chart().FShowMoonPhases = true;
    Row("ShowCosmogram")->SetValue(true);
    Row("ShowMoonPhases")->SetValue(true);
    ApplySidebarConditions(sidebar(), chart());
  }
  void Mode(bool transit) {
    TransitActive = transit;
    form_->SidebarValueChange(nullptr, Row("CosmogramMode"));
  }
};

TEST_F(SidebarCosmogram, TheSnapshotSwitchCopiesTheActiveSnapshotIntoTheRows) {
  Mode(true);
  const std::pair<const char*, const char*> expected[] = {
      {"Ticker", "None"},
      {"Market", "None"},
      {"CosmogramPriceValue", "12.5"},
      {"CosmogramPriceMultiplier", "2"},
      {"CosmogramPriceDivisor", "0.25"},
      {"CosmogramToday", "True"},
      {"CosmogramDateValue", "07.06.2021"},
      {"CosmogramDateIncrement", "-3"},
      {"CosmogramDatePeriod", "Month"},
      {"CosmogramNow", "False"},
      {"CosmogramTimeValue", "14:05"},
      {"CosmogramTimeIncrement", "15"},
      {"CosmogramTimePeriod", "Minute"},
      {"Mars", "True"},
      {"Summary", "True"},
      {"Sun", "False"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(Row(key)->ValueText(), L(value)) << key;
  EXPECT_FALSE(Visible("Market"));
  EXPECT_FALSE(Visible("MarketOpenList"));
  EXPECT_TRUE(Visible("CosmogramPriceValue"));
  // Today on: the date rows are greyed, the time rows are not (Now is off).
  EXPECT_FALSE(Enabled("CosmogramDateValue"));
  EXPECT_FALSE(Enabled("CosmogramDatePeriodOpenList"));
  EXPECT_TRUE(Enabled("CosmogramTimeValue"));

  Mode(false);
  EXPECT_EQ(Row("Ticker")->ValueText(), L("AAPL"));
  EXPECT_EQ(Row("Market")->ValueText(), L(QuotePriceNames[4]));
  EXPECT_EQ(Row("CosmogramPriceValue")->ValueText(), L("7"));
  EXPECT_EQ(Row("Mars")->ValueText(), L("False"));
  EXPECT_TRUE(Visible("Market"));
  EXPECT_TRUE(Visible("MarketOpenList"));
  EXPECT_FALSE(Visible("CosmogramPriceValue"));
  EXPECT_TRUE(Enabled("CosmogramDateValue"));
  EXPECT_TRUE(calls_.empty());
}

TEST_F(SidebarCosmogram, AHiddenSnapshotGreysItsRowsOnly) {
  chart().FTransit.Visible = false;
  Mode(true);
  for (const char* key : SnapshotRows) EXPECT_FALSE(Enabled(key)) << key;
  for (const char* key : {"ShowMoonPhases", "ShowEclipses", "MoonPhasesToday", "ShowCycles",
                          "CityOpenList", "TimeZone", "HideAspects"})
    EXPECT_TRUE(Enabled(key)) << key;
  Mode(false);
  for (const char* key : SnapshotRows) EXPECT_TRUE(Enabled(key)) << key;
}

TEST_F(SidebarCosmogram, AspectsGreyWithBothSnapshotsHidden) {
  chart().FShowConjunction = true;
  Mode(false);
  EXPECT_TRUE(Enabled("HideAspects"));
  EXPECT_TRUE(Enabled("ConjunctionOrb"));
  EXPECT_FALSE(Enabled("TrineOrb"));  // its switch is off
  EXPECT_TRUE(Enabled("Trine"));

  chart().FRadix.Visible = false;
  chart().FTransit.Visible = false;
  Mode(false);
  for (const char* key : {"HideAspects", "ConjunctionTitle", "Conjunction", "ConjunctionOptions",
                          "ConjunctionOrb", "ConjunctionStyle", "ConjunctionStyleOpenList",
                          "OppositionTitle"})
    EXPECT_FALSE(Enabled(key)) << key;
}

TEST_F(SidebarCosmogram, AspectSwitches) {
  Mode(false);
  Flip("Trine");
  EXPECT_TRUE(chart().ShowTrine());
  for (const char* key : {"TrineOptions", "TrineOrb", "TrineStyle", "TrineStyleOpenList"})
    EXPECT_TRUE(Enabled(key)) << key;
  Flip("HideAspects");
  EXPECT_TRUE(chart().HideAspects());
  for (const char* key : {"TrineTitle", "Trine", "TrineOrb", "ConjunctionTitle"})
    EXPECT_FALSE(Enabled(key)) << key;
  EXPECT_TRUE(chart().ShowTrine());
  Flip("HideAspects");
  EXPECT_TRUE(Enabled("TrineOrb"));
  EXPECT_FALSE(Enabled("ConjunctionOrb"));
  EXPECT_TRUE(Enabled("Conjunction"));
}

TEST_F(SidebarCosmogram, TodayAndNowRecomputeOnlyWhatChanged) {
  struct TCase {
    const char* Key;
    bool Transit;
    const char* Ticker;
    TDateTime Date;  // of the snapshot
    TCalls Calls;
  };
  const TDateTime today = MakeDateTime(2024, 3, 15, 8, 0);
  const TDateTime past = MakeDateTime(2020, 1, 2);
  const TCase cases[] = {
      // Radix: Today off, flipped on.
      {"CosmogramToday", false, "None", today, {}},
      {"CosmogramToday", false, "None", past, {"CalculatePlanets"}},
      {"CosmogramToday", false, "AAPL", past, {"DownloadQuotes AAPL", "CalculatePlanets"}},
      {"CosmogramToday", false, "AAPL", today, {}},
      // Transit: Today on, flipped off.
      {"CosmogramToday", true, "None", past, {"CalculatePlanets"}},
      {"CosmogramToday", true, "None", today, {}},
  };
  for (const TCase& c : cases) {
    SetUp();
    TCosmogram& a = c.Transit ? chart().FTransit : chart().FRadix;
    a.Ticker = L(c.Ticker);
    a.Date = c.Date;
    Mode(c.Transit);
    calls_.clear();
    const bool before = a.Today;
    Flip(c.Key);
    EXPECT_EQ(a.Today, !before);
    EXPECT_EQ(Enabled("CosmogramDateValue"), !a.Today);
    EXPECT_EQ(Enabled("DecreaseCosmogramDateValue"), !a.Today);
    EXPECT_EQ(calls_, c.Calls) << c.Ticker << " " << c.Transit;
  }

  SetUp();
  Mode(false);
  chart().FRadix.Time = MakeDateTime(1899, 12, 30, 10, 37);  // the clock's minute
  Flip("CosmogramNow");
  EXPECT_TRUE(chart().FRadix.Now);
  EXPECT_FALSE(Enabled("CosmogramTimeValue"));
  EXPECT_FALSE(Enabled("CosmogramTimePeriodOpenList"));
  EXPECT_TRUE(calls_.empty());
  chart().FRadix.Time = MakeDateTime(1899, 12, 30, 10, 38);
  Flip("CosmogramNow");
  EXPECT_TRUE(Enabled("CosmogramTimeValue"));
  EXPECT_EQ(calls_, (TCalls{"CalculatePlanets"}));
}

TEST_F(SidebarCosmogram, MoonPanelAndCyclesOnTheirDay) {
  chart().FMoonPhasesDate = MakeDateTime(2024, 3, 15, 23, 0);
  chart().FShowCycles = true;
  Row("ShowCycles")->SetValue(true);
  chart().FPentagram.Date = MakeDateTime(2024, 3, 15);
  chart().FHexagram.Date = MakeDateTime(2023, 3, 15);
  ApplySidebarConditions(sidebar(), chart());

  Flip("MoonPhasesToday");
  EXPECT_TRUE(chart().FMoonPhasesToday);
  EXPECT_FALSE(Enabled("MoonPhasesDate"));
  EXPECT_FALSE(Enabled("MoonPhasesDateOpenCalendar"));
  Flip("MoonPhasesToday");
  EXPECT_TRUE(Enabled("MoonPhasesDate"));
  EXPECT_TRUE(calls_.empty());
  chart().FMoonPhasesDate = MakeDateTime(2024, 3, 14);
  Flip("MoonPhasesToday");
  EXPECT_EQ(calls_, (TCalls{"CalculateMoonPhases"}));

  calls_.clear();
  Flip("PentagramToday");
  EXPECT_TRUE(chart().FPentagram.Today);
  EXPECT_FALSE(Enabled("PentagramDate"));
  EXPECT_TRUE(Enabled("HexagramDate"));
  Flip("HexagramToday");
  EXPECT_FALSE(Enabled("HexagramDateOpenCalendar"));
  EXPECT_EQ(calls_, (TCalls{"CalculateHexagram"}));
  calls_.clear();
  Flip("TetragramReverse");
  EXPECT_TRUE(chart().FTetragram.Reverse);
  EXPECT_EQ(calls_, (TCalls{"CalculateTetragram"}));

  calls_.clear();
  Flip("ShowCycles");
  EXPECT_FALSE(chart().ShowCycles());
  for (const char* key : {"TetragramRuler", "TetragramRulerOpenList", "PentagramReverse",
                          "HexagramToday", "TetragramDate"})
    EXPECT_FALSE(Enabled(key)) << key;
  EXPECT_EQ(calls_, (TCalls{"CalculateTetragram", "CalculatePentagram", "CalculateHexagram"}));
  Flip("ShowCycles");
  EXPECT_TRUE(Enabled("TetragramDate"));
  EXPECT_FALSE(Enabled("PentagramDate"));
}

TEST_F(SidebarCosmogram, TheSectionSwitch) {
  Flip("ShowCosmogram");
  EXPECT_FALSE(chart().ShowCosmogram());
  for (const char* key : {"CosmogramAngle", "CityOpenList", "ShowMoonPhases", "ShowEclipses",
                          "ShowCycles", "TetragramReverse", "QuoteHeader", "Sun", "HideAspects",
                          "ConjunctionTitle"})
    EXPECT_FALSE(Enabled(key)) << key;
  EXPECT_EQ(calls_, (TCalls{"CalculateCellsMoonPhases", "CalculateTetragram",
                            "CalculatePentagram", "CalculateHexagram"}));
  Flip("ShowCosmogram");
  for (const char* key : {"CosmogramAngle", "ShowEclipses", "MoonPhasesDate", "ShowCycles",
                          "QuoteHeader", "HideAspects", "ConjunctionTitle"})
    EXPECT_TRUE(Enabled(key)) << key;
  for (const char* key : {"TetragramReverse", "ConjunctionOrb"}) EXPECT_FALSE(Enabled(key)) << key;

  calls_.clear();
  Flip("ShowMoonPhases");
  EXPECT_FALSE(Enabled("ShowEclipses"));
  EXPECT_FALSE(Enabled("MoonPhasesDate"));
  EXPECT_EQ(calls_, (TCalls{"CalculateCellsMoonPhases"}));
}

TEST_F(SidebarCosmogram, PlanetRowsChangeTheActiveSnapshotOnly) {
  Mode(true);
  const bool radixMars = chart().FRadix.Planets[6].Visible;
  Flip("Mars");
  EXPECT_FALSE(chart().FTransit.Planets[6].Visible);
  EXPECT_EQ(chart().FRadix.Planets[6].Visible, radixMars);
  Flip("Average");
  EXPECT_TRUE(chart().FTransit.Planets[15].Visible);
  EXPECT_FALSE(chart().FRadix.Planets[15].Visible);
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
