// The cosmogram's rows: the snapshot switch, the snapshot's own switches, moon panel and
// cycles, planets and aspects.
#include "SidebarEditingFixture.h"
#include "app/sidebar/SidebarConditions.h"
#include "documents/DisplayNames.h"
#include "i18n/SidebarRowKeys.h"

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }

// Rows whose state follows the visibility of the active snapshot. The hidden-snapshot test expects
// the whole list grey for the Transit and then the whole list enabled for the Radix, so a row that
// also waits for a switch the Radix leaves off does not belong here.
const char* const SnapshotRows[] = {
    rkQuoteHeader, rkTicker, "TickerOpenList", rkMarket, rkCosmogramPriceMultiplier,
    rkCosmogramToday, rkCosmogramDateValue, "IncreaseCosmogramDateValue",
    "CosmogramDatePeriodOpenList", rkCosmogramNow, rkCosmogramTimeValue, rkSunProjection,
    rkErisProjection, rkSun, rkAverage, rkShortTermHeader, "SummaryOptions"};

// Fills the Radix and the Transit with different values, so the text of a row tells which snapshot
// it was copied from. The tests write chart fields directly or flip a row, then compare the row
// texts and states, the chart field behind the row, and calls_, the ordered list of recomputations
// the edit asked for. Mode chooses the snapshot that the rows show and edit; it has to run after a
// direct write to a snapshot, because that is when the new values reach the rows.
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
    // Day zero of the TDateTime scale, so the value holds a time of day and no date.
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
    // The chart fields above were written directly, so the two switch rows are brought in line by
    // hand before the conditions run. A later Flip of either row then starts from on and turns it
    // off.
    Row(rkShowCosmogram)->SetValue(true);
    Row(rkShowMoonPhases)->SetValue(true);
    ApplySidebarConditions(sidebar(), chart());
  }
  // Stores the choice in the global TransitActive first, so it is in place when the change handler
  // runs. Calling it with the choice already active still runs the handler, which the tests use to
  // refresh the rows after changing chart fields.
  void Mode(bool transit) {
    TransitActive = transit;
    form_->SidebarValueChange(nullptr, Row(rkCosmogramMode));
  }
};

TEST_F(SidebarCosmogram, TheSnapshotSwitchCopiesTheActiveSnapshotIntoTheRows) {
  Mode(true);
  // The Transit's values as row text. Sun stands for the planets the fixture left off, while Mars
  // and Summary were switched on there.
  const std::pair<const char*, const char*> expected[] = {
      {rkTicker, "None"},
      {rkMarket, "None"},
      {rkCosmogramPriceValue, "12.5"},
      {rkCosmogramPriceMultiplier, "2"},
      {rkCosmogramPriceDivisor, "0.25"},
      {rkCosmogramToday, "True"},
      {rkCosmogramDateValue, "07.06.2021"},
      {rkCosmogramDateIncrement, "-3"},
      {rkCosmogramDatePeriod, "Month"},
      {rkCosmogramNow, "False"},
      {rkCosmogramTimeValue, "14:05"},
      {rkCosmogramTimeIncrement, "15"},
      {rkCosmogramTimePeriod, "Minute"},
      {rkMars, "True"},
      {rkSummary, "True"},
      {rkSun, "False"},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(Row(key)->ValueText(), L(value)) << key;
  // Ticker "None" swaps the market rows for a typed price; the named ticker of the Radix swaps
  // them back further down.
  EXPECT_FALSE(Visible(rkMarket));
  EXPECT_FALSE(Visible("MarketOpenList"));
  EXPECT_TRUE(Visible(rkCosmogramPriceValue));
  // Today on: the date rows are greyed, the time rows are not (Now is off).
  EXPECT_FALSE(Enabled(rkCosmogramDateValue));
  EXPECT_FALSE(Enabled("CosmogramDatePeriodOpenList"));
  EXPECT_TRUE(Enabled(rkCosmogramTimeValue));

  Mode(false);
  EXPECT_EQ(Row(rkTicker)->ValueText(), L("AAPL"));
  EXPECT_EQ(Row(rkMarket)->ValueText(), L(QuotePriceNames[4]));
  EXPECT_EQ(Row(rkCosmogramPriceValue)->ValueText(), L("7"));
  // Switching back has to overwrite a row that the Transit had set to True, not just add the
  // Radix's own planets.
  EXPECT_EQ(Row(rkMars)->ValueText(), L("False"));
  EXPECT_TRUE(Visible(rkMarket));
  EXPECT_TRUE(Visible("MarketOpenList"));
  EXPECT_FALSE(Visible(rkCosmogramPriceValue));
  EXPECT_TRUE(Enabled(rkCosmogramDateValue));
  // Copying a snapshot into the rows is not an edit, so neither switch may start a calculation or
  // a download.
  EXPECT_TRUE(calls_.empty());
}

// Small and long numbers of either snapshot come into the rows in plain digits, with the
// system's separator.
TEST_F(SidebarCosmogram, TheSnapshotSwitchShowsNumbersInPlainDigits) {
  // Values that a general number format would turn into exponents. The long one is also rounded to
  // 15 significant digits: 123456789012345678 becomes 123456789012346 followed by three zeros.
  chart().FRadix.Multiplier = 0.00002L;
  chart().FRadix.Divisor = 123456789012345678.0L;
  chart().FTransit.PriceValue = 0.000025L;
  for (const QLocale& locale : {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)}) {
    // Lives for one pass of the loop, so both switches and the reading of the texts happen under
    // the same locale.
    const TScopedFormatSettings numbers(locale);
    // German gives a comma, so 0.00002 is expected as 0,00002. The long divisor has no fraction
    // and must read the same in both locales, without group separators.
    const QChar separator = locale.decimalPoint()[0];
    Mode(false);
    EXPECT_EQ(Row(rkCosmogramPriceMultiplier)->ValueText(), L("0.00002").replace(u'.', separator));
    EXPECT_EQ(Row(rkCosmogramPriceDivisor)->ValueText(), L("123456789012346000"));
    Mode(true);
    EXPECT_EQ(Row(rkCosmogramPriceValue)->ValueText(), L("0.000025").replace(u'.', separator));
  }
}

TEST_F(SidebarCosmogram, AHiddenSnapshotGreysItsRowsOnly) {
  chart().FTransit.Visible = false;
  Mode(true);
  for (const char* key : SnapshotRows) EXPECT_FALSE(Enabled(key)) << key;
  // The moon, cycle and place rows belong to the section, not to a snapshot. The aspects stay
  // enabled because the Radix is still visible.
  for (const char* key : {rkShowMoonPhases, rkShowEclipses, rkMoonPhasesToday, rkShowCycles,
                          "CityOpenList", rkTimeZone, rkHideAspects})
    EXPECT_TRUE(Enabled(key)) << key;
  // The Radix is visible with Today and Now off, so nothing else holds the listed rows grey.
  Mode(false);
  for (const char* key : SnapshotRows) EXPECT_TRUE(Enabled(key)) << key;
}

TEST_F(SidebarCosmogram, AspectsGreyWithBothSnapshotsHidden) {
  // Written before Mode, whose handler works out the row states; the conjunction's orb is enabled
  // by this switch.
  chart().FShowConjunction = true;
  Mode(false);
  EXPECT_TRUE(Enabled(rkHideAspects));
  EXPECT_TRUE(Enabled(rkConjunctionOrb));
  EXPECT_FALSE(Enabled(rkTrineOrb));  // its switch is off
  EXPECT_TRUE(Enabled(rkTrine));

  chart().FRadix.Visible = false;
  chart().FTransit.Visible = false;
  // The Radix is already active; the call is there to work out the row states again after both
  // snapshots were hidden.
  Mode(false);
  // With no snapshot visible, even the conjunction's rows go grey although its own switch is still
  // on.
  for (const char* key : {rkHideAspects, rkConjunctionTitle, rkConjunction, "ConjunctionOptions",
                          rkConjunctionOrb, rkConjunctionStyle, "ConjunctionStyleOpenList",
                          rkOppositionTitle})
    EXPECT_FALSE(Enabled(key)) << key;
}

// An aspect's detail rows need two things: its own switch on and the common hide switch off. The
// switch row itself needs just the second.
TEST_F(SidebarCosmogram, AspectSwitches) {
  Mode(false);
  Flip(rkTrine);
  EXPECT_TRUE(chart().ShowTrine());
  for (const char* key : {"TrineOptions", rkTrineOrb, rkTrineStyle, "TrineStyleOpenList"})
    EXPECT_TRUE(Enabled(key)) << key;
  Flip(rkHideAspects);
  EXPECT_TRUE(chart().HideAspects());
  for (const char* key : {rkTrineTitle, rkTrine, rkTrineOrb, rkConjunctionTitle})
    EXPECT_FALSE(Enabled(key)) << key;
  // Hiding leaves the aspect's own setting alone. That is why showing the aspects again brings
  // back the trine's orb, but not the conjunction's, which was never switched on.
  EXPECT_TRUE(chart().ShowTrine());
  Flip(rkHideAspects);
  EXPECT_TRUE(Enabled(rkTrineOrb));
  EXPECT_FALSE(Enabled(rkConjunctionOrb));
  EXPECT_TRUE(Enabled(rkConjunction));
}

// Flipping Today or Now costs a recalculation just when the stored date or time differs from the
// clock, in either direction of the flip. A changed date also fetches quotes first if the snapshot
// has a ticker.
TEST_F(SidebarCosmogram, TodayAndNowRecomputeOnlyWhatChanged) {
  struct TCase {
    const char* Key;
    bool Transit;
    const char* Ticker;
    TDateTime Date;  // of the snapshot
    TCalls Calls;
  };
  // Eight o'clock, while the clock used below stands at 10:37: days are compared without their
  // hours, so this date counts as unchanged.
  const TDateTime today = MakeDateTime(2024, 3, 15, 8, 0);
  const TDateTime past = MakeDateTime(2020, 1, 2);
  const TCase cases[] = {
      // Radix: Today off, flipped on.
      {rkCosmogramToday, false, "None", today, {}},
      {rkCosmogramToday, false, "None", past, {"CalculatePlanets"}},
      {rkCosmogramToday, false, "AAPL", past, {"DownloadQuotes AAPL", "CalculatePlanets"}},
      {rkCosmogramToday, false, "AAPL", today, {}},
      // Transit: Today on, flipped off.
      {rkCosmogramToday, true, "None", past, {"CalculatePlanets"}},
      {rkCosmogramToday, true, "None", today, {}},
  };
  for (const TCase& c : cases) {
    // Starts the case from fresh fixture values, so the flip made by the previous case does not
    // carry over.
    SetUp();
    TCosmogram& a = c.Transit ? chart().FTransit : chart().FRadix;
    a.Ticker = L(c.Ticker);
    a.Date = c.Date;
    // Has to follow the writes above, so that the rows hold this case's values before the flip.
    // The calls are cleared afterwards to count those of the flip alone.
    Mode(c.Transit);
    calls_.clear();
    const bool before = a.Today;
    Flip(c.Key);
    EXPECT_EQ(a.Today, !before);
    EXPECT_EQ(Enabled(rkCosmogramDateValue), !a.Today);
    EXPECT_EQ(Enabled("DecreaseCosmogramDateValue"), !a.Today);
    EXPECT_EQ(calls_, c.Calls) << c.Ticker << " " << c.Transit;
  }

  SetUp();
  Mode(false);
  chart().FRadix.Time = MakeDateTime(1899, 12, 30, 10, 37);  // the clock's minute
  Flip(rkCosmogramNow);
  EXPECT_TRUE(chart().FRadix.Now);
  EXPECT_FALSE(Enabled(rkCosmogramTimeValue));
  EXPECT_FALSE(Enabled("CosmogramTimePeriodOpenList"));
  EXPECT_TRUE(calls_.empty());
  // One minute off the clock is enough: switching Now off recalculates here, while switching it on
  // at 10:37 did not.
  chart().FRadix.Time = MakeDateTime(1899, 12, 30, 10, 38);
  Flip(rkCosmogramNow);
  EXPECT_TRUE(Enabled(rkCosmogramTimeValue));
  EXPECT_EQ(calls_, (TCalls{"CalculatePlanets"}));
}

TEST_F(SidebarCosmogram, MoonPanelAndCyclesOnTheirDay) {
  // Late on the clock's own day, so flipping Today on and off again must not recalculate the moon
  // phases.
  chart().FMoonPhasesDate = MakeDateTime(2024, 3, 15, 23, 0);
  chart().FShowCycles = true;
  Row(rkShowCycles)->SetValue(true);
  chart().FPentagram.Date = MakeDateTime(2024, 3, 15);
  // The same day and month a year earlier; the year has to count as a difference.
  chart().FHexagram.Date = MakeDateTime(2023, 3, 15);
  ApplySidebarConditions(sidebar(), chart());

  Flip(rkMoonPhasesToday);
  EXPECT_TRUE(chart().FMoonPhasesToday);
  EXPECT_FALSE(Enabled(rkMoonPhasesDate));
  EXPECT_FALSE(Enabled("MoonPhasesDateOpenCalendar"));
  Flip(rkMoonPhasesToday);
  EXPECT_TRUE(Enabled(rkMoonPhasesDate));
  EXPECT_TRUE(calls_.empty());
  chart().FMoonPhasesDate = MakeDateTime(2024, 3, 14);
  Flip(rkMoonPhasesToday);
  EXPECT_EQ(calls_, (TCalls{"CalculateMoonPhases"}));

  calls_.clear();
  // The Pentagram already stands on the clock's day. The list checked after both flips names the
  // Hexagram alone, which shows that this flip asked for nothing.
  Flip(rkPentagramToday);
  EXPECT_TRUE(chart().FPentagram.Today);
  EXPECT_FALSE(Enabled(rkPentagramDate));
  EXPECT_TRUE(Enabled(rkHexagramDate));
  Flip(rkHexagramToday);
  EXPECT_FALSE(Enabled("HexagramDateOpenCalendar"));
  EXPECT_EQ(calls_, (TCalls{"CalculateHexagram"}));
  calls_.clear();
  // Reversing has no date to compare with, so it recalculates at once.
  Flip(rkTetragramReverse);
  EXPECT_TRUE(chart().FTetragram.Reverse);
  EXPECT_EQ(calls_, (TCalls{"CalculateTetragram"}));

  calls_.clear();
  // Switching the cycles off also recalculates the three of them, in this order.
  Flip(rkShowCycles);
  EXPECT_FALSE(chart().ShowCycles());
  for (const char* key : {rkTetragramRuler, "TetragramRulerOpenList", rkPentagramReverse,
                          rkHexagramToday, rkTetragramDate})
    EXPECT_FALSE(Enabled(key)) << key;
  EXPECT_EQ(calls_, (TCalls{"CalculateTetragram", "CalculatePentagram", "CalculateHexagram"}));
  Flip(rkShowCycles);
  EXPECT_TRUE(Enabled(rkTetragramDate));
  // The Pentagram's Today outlived the switch, so its date stays grey while the Tetragram's comes
  // back.
  EXPECT_FALSE(Enabled(rkPentagramDate));
}

TEST_F(SidebarCosmogram, TheSectionSwitch) {
  Flip(rkShowCosmogram);
  EXPECT_FALSE(chart().ShowCosmogram());
  for (const char* key : {rkCosmogramAngle, "CityOpenList", rkShowMoonPhases, rkShowEclipses,
                          rkShowCycles, rkTetragramReverse, rkQuoteHeader, rkSun, rkHideAspects,
                          rkConjunctionTitle})
    EXPECT_FALSE(Enabled(key)) << key;
  // Switching the section off refreshes the moon cells and the three cycles, but asks for no
  // planet calculation.
  EXPECT_EQ(calls_, (TCalls{"CalculateCellsMoonPhases", "CalculateTetragram",
                            "CalculatePentagram", "CalculateHexagram"}));
  Flip(rkShowCosmogram);
  for (const char* key : {rkCosmogramAngle, rkShowEclipses, rkMoonPhasesDate, rkShowCycles,
                          rkQuoteHeader, rkHideAspects, rkConjunctionTitle})
    EXPECT_TRUE(Enabled(key)) << key;
  // Switching the section on does not override the switches below it: the cycles and the
  // conjunction are still off, so their detail rows stay grey.
  for (const char* key : {rkTetragramReverse, rkConjunctionOrb}) EXPECT_FALSE(Enabled(key)) << key;

  calls_.clear();
  Flip(rkShowMoonPhases);
  EXPECT_FALSE(Enabled(rkShowEclipses));
  EXPECT_FALSE(Enabled(rkMoonPhasesDate));
  EXPECT_EQ(calls_, (TCalls{"CalculateCellsMoonPhases"}));
}

TEST_F(SidebarCosmogram, PlanetRowsChangeTheActiveSnapshotOnly) {
  Mode(true);
  // Kept before the flip, so the check holds whatever value the Radix starts with.
  const bool radixMars = chart().FRadix.Planets[6].Visible;
  Flip(rkMars);
  EXPECT_FALSE(chart().FTransit.Planets[6].Visible);
  EXPECT_EQ(chart().FRadix.Planets[6].Visible, radixMars);
  Flip(rkAverage);
  EXPECT_TRUE(chart().FTransit.Planets[15].Visible);
  EXPECT_FALSE(chart().FRadix.Planets[15].Visible);
  // Showing or hiding a planet changes no position, so nothing is recalculated.
  EXPECT_TRUE(calls_.empty());
}

}  // namespace
