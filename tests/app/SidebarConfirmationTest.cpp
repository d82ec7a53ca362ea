// Typed values of the sidebar: filters, checks, effects and recomputations.
#include <QApplication>
#include <functional>

#include "SidebarEditingFixture.h"
#include "app/sidebar/SidebarConditions.h"
#include "chart/Format.h"
#include "tests/PaintCount.h"
#include "tests/ScopedLocations.h"
#include "i18n/SidebarRowKeys.h"

namespace {

QString L(const char* s) { return QString::fromUtf8(s); }
QString N(int64_t n) { return IntToStr(n); }

// The latitude and longitude cases of the first table expect this one list: a change to a part of
// the city's position recomputes these four and leaves the moon phases alone.
const TCalls CityCalls = {"CalculateTetragram", "CalculatePentagram", "CalculateHexagram",
                          "CalculatePlanets"};

// One typed value and what must follow from it. Run() offers Text to the row named Key, then
// compares the outcome, the beep, the stored value and the recorded calls.
struct TConfirmCase {
  const char* Key;
  const char* Text;
  bool Accepted;
  // Takes the fixture by reference instead of a ready value, because it has to read the chart or
  // the user after the text was offered.
  std::function<QString(SidebarEditingTest&)> Result;
  const char* Expected;  // the result afterwards; for a refusal the value before
  // Looked at only for accepted cases; for a refused one Run() compares with an empty list
  // whatever stands here.
  TCalls Calls;
};

class SidebarConfirmation : public SidebarEditingTest {
 protected:
  // Runs each case on a fresh fixture, so the order of a table does not matter and a refusal's
  // Expected is the fixture's starting value. The beeps and calls are compared as totals, which
  // relies on Fresh() leaving both empty.
  void Run(const std::vector<TConfirmCase>& cases) {
    for (const TConfirmCase& c : cases) {
      Fresh();
      // Confirmed before anything is read back: Result looks at the state that this call leaves
      // behind.
      const bool accepted = Confirm(c.Key, L(c.Text));
      const std::string label = std::string(c.Key) + " \"" + c.Text + "\"";
      EXPECT_EQ(accepted, c.Accepted) << label;
      // The beep belongs to the refusal alone. An accepted text must be silent, and a refused one
      // must not beep twice.
      EXPECT_EQ(beeps_, c.Accepted ? 0 : 1) << label;
      EXPECT_EQ(c.Result(*this), L(c.Expected)) << label;
      // A refused text must not start a recomputation, since nothing it could depend on has
      // changed.
      EXPECT_EQ(calls_, c.Accepted ? c.Calls : TCalls{}) << label;
    }
  }
};

TEST_F(SidebarConfirmation, WholeNumbersWithinTheirFields) {
  // These readers format the stored field, not the row's text, so "12.5" coming back as "12" shows
  // the rounding the chart received.
  auto size = [](SidebarEditingTest& t) { return N(t.chart().Size()); };
  auto angle = [](SidebarEditingTest& t) { return N(t.chart().ProtractorAngle()); };
  auto marker = [](SidebarEditingTest& t) { return N(t.chart().ProtractorMarkerAngle()); };
  auto orb = [](SidebarEditingTest& t) { return N(t.chart().ConjunctionOrb()); };
  auto lat = [](SidebarEditingTest& t) { return N(t.user().LatitudeDegrees); };
  auto latMin = [](SidebarEditingTest& t) { return N(t.user().LatitudeMinutes); };
  auto lon = [](SidebarEditingTest& t) { return N(t.user().LongitudeDegrees); };
  auto lonMin = [](SidebarEditingTest& t) { return N(t.user().LongitudeMinutes); };
  auto dateInc = [](SidebarEditingTest& t) { return N(t.chart().DateIncrement()); };
  auto timeInc = [](SidebarEditingTest& t) { return N(t.chart().TimeIncrement()); };
  // Starts at 0, a value the row itself refuses. The refused cases for this row therefore expect
  // "0", where the other two increments expect their starting 1.
  auto cosmoInc = [](SidebarEditingTest& t) { return N(t.chart().FRadix.DateIncrement); };
  // Expected after a new size or date increment. The time increment and the cosmogram's increment
  // trigger no call.
  const TCalls moon = {"CalculateCellsMoonPhases"};
  // The cases sit on both sides of each limit, such as 4 and 5 or 99 and 100 for the size. The
  // range applies before rounding: 359.6 lies within 0 to 360 and is stored as 360, while 360.4 is
  // refused although it would round to 360. The ban on zero applies after rounding, so 0.4 is
  // refused as an increment.
  Run({
      {rkSize, "4", false, size, "10", {}},
      {rkSize, "5", true, size, "5", moon},
      {rkSize, "99", true, size, "99", moon},
      {rkSize, "100", false, size, "10", {}},
      {rkSize, "12.5", true, size, "12", moon},  // half to even
      {rkSize, "13.5", true, size, "14", moon},
      {rkSize, "99.6", false, size, "10", {}},  // the range holds for the number as read
      {rkSize, "-5", false, size, "10", {}},
      {rkSize, "261", false, size, "10", {}},  // would wrap in a byte
      {rkSize, "abc", false, size, "10", {}},
      {rkSize, "", false, size, "10", {}},
      {rkProtractorAngle, "360", true, angle, "360", {}},
      {rkProtractorAngle, "361", false, angle, "0", {}},
      {rkProtractorAngle, "360.4", false, angle, "0", {}},
      {rkProtractorAngle, "359.6", true, angle, "360", {}},
      {rkProtractorAngle, "-40000", false, angle, "0", {}},
      {rkProtractorAngle, "-1", false, angle, "0", {}},
      {rkProtractorMarkerAngle, "90", true, marker, "90", {}},
      {rkConjunctionOrb, "10", true, orb, "10", {}},
      {rkConjunctionOrb, "11", false, orb, "0", {}},
      {rkConjunctionOrb, "-5", false, orb, "0", {}},  // would be 251 in its byte
      {rkLatitudeDegrees, "90", true, lat, "90", CityCalls},
      {rkLatitudeDegrees, "91", false, lat, "10", {}},
      {rkLatitudeDegrees, "-40000", false, lat, "10", {}},
      {rkLatitudeMinutes, "60", true, latMin, "60", CityCalls},
      {rkLatitudeMinutes, "61", false, latMin, "10", {}},
      {rkLongitudeDegrees, "180", true, lon, "180", CityCalls},
      {rkLongitudeDegrees, "181", false, lon, "10", {}},
      {rkLongitudeMinutes, "60", true, lonMin, "60", CityCalls},
      {rkLongitudeMinutes, "61", false, lonMin, "10", {}},
      {rkDateIncrement, "0", false, dateInc, "1", {}},
      {rkDateIncrement, "0.4", false, dateInc, "1", {}},  // 0 once rounded
      {rkDateIncrement, "-3", true, dateInc, "-3", moon},
      {rkDateIncrement, "99999999999", false, dateInc, "1", {}},
      {rkTimeIncrement, "0", false, timeInc, "1", {}},
      {rkTimeIncrement, "-3", true, timeInc, "-3", {}},
      {rkCosmogramDateIncrement, "7", true, cosmoInc, "7", {}},
      {rkCosmogramDateIncrement, "0", false, cosmoInc, "0", {}},
      {rkCosmogramDateIncrement, "99999999999", false, cosmoInc, "0", {}},
  });
}

TEST_F(SidebarConfirmation, NumbersAndDates) {
  // Joins the chart's number with the text of the Find row, so one comparison covers both. After a
  // refusal the result is "1 ": the old value, and a Find row that is still empty.
  auto price = [](SidebarEditingTest& t) {
    return FloatToStr(t.chart().PriceValue()) + u' ' + t.Row(rkFindPrice)->ValueText();
  };
  auto increment = [](SidebarEditingTest& t) { return FloatToStr(t.chart().PriceIncrement()); };
  auto radius = [](SidebarEditingTest& t) { return FloatToStr(t.chart().VortexRadius()); };
  auto multiplier = [](SidebarEditingTest& t) { return FloatToStr(t.chart().FRadix.Multiplier); };
  auto dateValue = [](SidebarEditingTest& t) {
    return FormatDateTime(L("dd.mm.yyyy"), t.chart().DateValue()) + u' ' +
           t.Row(rkFindDate)->ValueText();
  };
  // Parts the two halves with a bar because the date and time already contain a space. A refusal
  // leaves "15.03.2024 10:37|", with nothing after the bar.
  auto timeValue = [](SidebarEditingTest& t) {
    return FormatDateTime(L("dd.mm.yyyy hh:nn"), t.chart().TimeValue()) + u'|' +
           t.Row(rkFindTime)->ValueText();
  };
  auto moonDate = [](SidebarEditingTest& t) {
    return FormatDateTime(L("dd.mm.yyyy"), t.chart().FMoonPhasesDate);
  };
  auto pentagram = [](SidebarEditingTest& t) {
    return FormatDateTime(L("dd.mm.yyyy"), t.chart().FPentagram.Date);
  };
  auto cosmoTime = [](SidebarEditingTest& t) {
    return FormatDateTime(L("hh:nn"), t.chart().FRadix.Time);
  };
  // Refusals cover texts that parse but are no usable number (nan, inf), one too large for the
  // type (1e99999), a day missing from the calendar (31.02.) and an hour past 23. Zero is refused
  // for the price increment, the radius and the multiplier, even though the multiplier starts at
  // 0. A negative price is valid.
  Run({
      {rkPriceValue, "-12.25", true, price, "-12.25 -12.25", {}},
      {rkPriceValue, "1,5", false, price, "1 ", {}},  // not the system's separator
      {rkPriceValue, "nan", false, price, "1 ", {}},
      {rkPriceValue, "inf", false, price, "1 ", {}},
      {rkPriceValue, "1e99999", false, price, "1 ", {}},
      {rkPriceIncrement, "0", false, increment, "1", {}},
      {rkPriceIncrement, "0.25", true, increment, "0.25", {}},
      {rkVortexRadius, "0", false, radius, "1", {}},
      {rkVortexRadius, "2.5", true, radius, "2.5", {}},
      {rkCosmogramPriceMultiplier, "0", false, multiplier, "0", {}},
      {rkCosmogramPriceMultiplier, "3", true, multiplier, "3", {"CalculatePlanets"}},
      {rkDateValue, "01.02.2024", true, dateValue, "01.02.2024 01.02.2024",
       {"CalculateCellsMoonPhases"}},
      {rkDateValue, "31.02.2024", false, dateValue, "15.03.2024 ", {}},
      {rkTimeValue, "01.02.2024 13:45", true, timeValue, "01.02.2024 13:45|01.02.2024 13:45", {}},
      {rkTimeValue, "01.02.2024 25:45", false, timeValue, "15.03.2024 10:37|", {}},
      {rkMoonPhasesDate, "05.05.2020", true, moonDate, "05.05.2020", {"CalculateMoonPhases"}},
      {rkPentagramDate, "05.05.2020", true, pentagram, "05.05.2020", {"CalculatePentagram"}},
      {rkCosmogramTimeValue, "08:15", true, cosmoTime, "08:15", {"CalculatePlanets"}},
  });
}

TEST_F(SidebarConfirmation, SessionTimesStayInOrderToTheMillisecond) {
  // Formats down to the millisecond, so a time stored slightly off the typed minute would fail the
  // comparison. The chronometer's reader below stops at minutes.
  auto session = [](SidebarEditingTest& t) {
    return FormatDateTime(L("hh:nn:ss.zzz"), t.chart().SessionStartTime()) + u'-' +
           FormatDateTime(L("hh:nn:ss.zzz"), t.chart().SessionEndTime());
  };
  auto chronometer = [](SidebarEditingTest& t) {
    return FormatDateTime(L("hh:nn"), t.chart().ChronometerSessionStartTime()) + u'-' +
           FormatDateTime(L("hh:nn"), t.chart().ChronometerSessionEndTime());
  };
  // The start must lie strictly before the end: 18:00 against an end of 18:00 is refused, 17:59 is
  // taken. The chronometer has its own pair of times, checked only against each other, so its end
  // may move to 23:00 although the main session ends at 18:00.
  Run({
      {rkSessionStartTime, "18:00", false, session, "09:00:00.000-18:00:00.000", {}},
      {rkSessionStartTime, "19:00", false, session, "09:00:00.000-18:00:00.000", {}},
      {rkSessionStartTime, "17:59", true, session, "17:59:00.000-18:00:00.000", {}},
      {rkSessionEndTime, "09:00", false, session, "09:00:00.000-18:00:00.000", {}},
      {rkSessionEndTime, "08:00", false, session, "09:00:00.000-18:00:00.000", {}},
      {rkSessionEndTime, "09:01", true, session, "09:00:00.000-09:01:00.000", {}},
      {rkChronometerSessionStartTime, "18:00", false, chronometer, "09:00-18:00", {}},
      {rkChronometerSessionEndTime, "08:59", false, chronometer, "09:00-18:00", {}},
      {rkChronometerSessionEndTime, "23:00", true, chronometer, "09:00-23:00", {}},
  });

  // One millisecond apart is apart: a start at 18:00 before an end at 18:00:00.001.
  chart().SetSessionEndTime(MakeDateTime(1899, 12, 30, 18, 0, 0, 1));
  // The last table case changed only the chronometer, so the session start is still 09:00 here. A
  // comparison by whole minutes would see 18:00 on both sides and refuse.
  EXPECT_TRUE(Confirm(rkSessionStartTime, L("18:00")));
  chart().SetSessionStartTime(MakeDateTime(1899, 12, 30, 9, 0, 0, 1));
  // The same distance the other way round: the typed end falls one millisecond before the start
  // set above, so it is out of order.
  EXPECT_FALSE(Confirm(rkSessionEndTime, L("09:00")));
}

TEST_F(SidebarConfirmation, UserTimeZone) {
  // The user keeps the zone without its "UTC" prefix. The rest stays as typed, so "UTC+5" is
  // stored as "+5" and not padded to "+05:00".
  auto zone = [](SidebarEditingTest& t) { return t.user().TimeZone; };
  // A new zone shifts the moon phases as well as the figures that depend on the city, so this is
  // the list of CityCalls with two moon calculations in front.
  const TCalls calls = {"CalculateCellsMoonPhases", "CalculateMoonPhases", "CalculateTetragram",
                        "CalculatePentagram",       "CalculateHexagram",   "CalculatePlanets"};
  // The accepted range runs from -12:00 to +13:00 with both ends included. The minutes count
  // towards it: +13:30 and -12:30 are already outside. A sign must follow the prefix, so a space
  // in its place is refused, as is the bare prefix.
  Run({
      {rkTimeZone, "UTC+13:00", true, zone, "+13:00", calls},
      {rkTimeZone, "UTC-12:00", true, zone, "-12:00", calls},
      {rkTimeZone, "UTC+5", true, zone, "+5", calls},
      {rkTimeZone, "UTC+13:30", false, zone, "+01:00", {}},
      {rkTimeZone, "UTC-12:30", false, zone, "+01:00", {}},
      {rkTimeZone, "UTC+14:00", false, zone, "+01:00", {}},
      {rkTimeZone, "UTC 03:00", false, zone, "+01:00", {}},
      {rkTimeZone, "UTC+ab:00", false, zone, "+01:00", {}},
      {rkTimeZone, "UTC", false, zone, "+01:00", {}},
  });
}

TEST_F(SidebarConfirmation, SnapshotDateStartsADownloadOnlyForATicker) {
  // "None" is the ticker text that stands for no ticker: the planets are still computed, but no
  // quotes are requested.
  for (const char* ticker : {"None", "AAPL"}) {
    Fresh();
    // With this global set, the cosmogram's date row writes to FTransit. The check below that
    // FRadix.Date is still 0 shows that the other cosmogram was left alone.
    TransitActive = true;
    chart().FTransit.Ticker = L(ticker);
    EXPECT_TRUE(Confirm(rkCosmogramDateValue, L("02.01.2023")));
    EXPECT_EQ(FormatDateTime(L("dd.mm.yyyy"), chart().FTransit.Date), L("02.01.2023"));
    EXPECT_EQ(chart().FRadix.Date, 0.0);
    // Compares the characters; comparing the two const char pointers would only compare addresses.
    if (QLatin1String(ticker) == QLatin1String("None"))
      EXPECT_EQ(calls_, (TCalls{"CalculatePlanets"}));
    else
      EXPECT_EQ(calls_, (TCalls{"DownloadQuotes AAPL", "CalculatePlanets"}));
  }
}

// The price steppers write the value and the Find row in plain digits.
TEST_F(SidebarConfirmation, ThePriceSteppersShowPlainDigits) {
  chart().SetPriceValue(0);
  // Small enough that general number formatting commonly changes to an exponent. Two steps from 0
  // give 0.00002, which both rows must show with its zeros and not as 2E-5.
  chart().SetPriceIncrement(0.00001L);
  // Calls the handler directly and without a sender, so the button row passed in has to tell it
  // which way to step.
  form_->SidebarButtonClick(nullptr, Row("IncreasePriceValue"));
  form_->SidebarButtonClick(nullptr, Row("IncreasePriceValue"));
  EXPECT_EQ(chart().PriceValue(), 0.00002L);
  EXPECT_EQ(Row(rkPriceValue)->ValueText(), L("0.00002"));
  EXPECT_EQ(Row(rkFindPrice)->ValueText(), L("0.00002"));
  // Seventeen digits, more than the row shows. One step down gives 12345678901234566, which
  // rounded to fifteen significant digits and padded with zeros reads 12345678901234600.
  chart().SetPriceValue(12345678901234567.0L);
  chart().SetPriceIncrement(1);
  form_->SidebarButtonClick(nullptr, Row("DecreasePriceValue"));
  EXPECT_EQ(Row(rkPriceValue)->ValueText(), L("12345678901234600"));
}

TEST_F(SidebarConfirmation, TheSystemsDecimalSeparatorAlone) {
  // German writes the decimal separator as a comma, which reverses the outcome of "1,5" in the
  // table above. The guard must live as long as the test, because both the reading and the showing
  // of numbers depend on it.
  const TScopedFormatSettings german(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_TRUE(Confirm(rkPriceValue, L("1,5")));
  EXPECT_EQ(chart().PriceValue(), 1.5L);
  EXPECT_EQ(Row(rkFindPrice)->ValueText(), L("1,5"));
  // The dot groups thousands in German. It must be refused, not skipped, or the price would
  // silently become 25.
  EXPECT_FALSE(Confirm(rkPriceValue, L("2.5")));
  EXPECT_EQ(chart().PriceValue(), 1.5L);
  // Read straight into extended precision, not through double.
  EXPECT_TRUE(Confirm(rkCosmogramPriceValue, L("0,1")));
  // The nearest double to 0.1 and the nearest long double differ where long double is the wider
  // type, so a detour through double would fail here.
  EXPECT_EQ(chart().FRadix.PriceValue, 0.1L);
}

TEST_F(SidebarConfirmation, RowsWithoutChecksTakeAnyText) {
  // Confirm() also succeeds for rows that have no check of their own, down to an empty text, and
  // such a row triggers neither a beep nor a calculation.
  EXPECT_TRUE(Confirm(rkTicker, L("whatever")));
  EXPECT_TRUE(Confirm(rkView, L("")));
  EXPECT_EQ(beeps_, 0);
  EXPECT_TRUE(calls_.empty());
}

// Calls the filter as a plain function with key, character and decimal separator, so no form is
// needed. The filter judges single characters only; whether the whole text makes a valid value is
// left to the check on confirming.
TEST(SidebarCharacterFilter, Table) {
  // Each character of Accepted and Refused is tried by itself. An empty Refused means that the
  // table names no character the row turns away.
  struct TCase {
    const char* Key;
    const char* Accepted;
    const char* Refused;
  };
  // Angles, sizes and orbs take digits only, the two increments add a minus, the radius and the
  // cosmogram's price add the decimal separator, and the remaining prices take both. The last row
  // has "angle" in lower case, which does not count as an angle key and so lets letters through.
  const TCase cases[] = {
      {rkSize, "0123456789", "-.,a "},
      {rkProtractorAngle, "09", "-.a"},
      {rkLatitudeMinutes, "09", "-."},
      {rkCosmogramTimeIncrement, "09", "-."},
      {rkTrineOrb, "09", "-.x"},
      {rkFindPrice, "09-.", ",a+"},
      {rkVortexPrice, "09-.", ",e"},
      {rkCosmogramPriceValue, "09.", "-,"},
      {rkVortexRadius, "09.", "-,"},
      {rkDateIncrement, "09-", ".,"},
      {rkTimeIncrement, "09-", ".,"},
      {rkTicker, "aZ-.,/ ", ""},
      {rkDateValue, "aZ-.,", ""},
      {"angle", "a-", ""},  // parts are case-sensitive
  };
  for (const TCase& c : cases) {
    for (const char* p = c.Accepted; *p; ++p)
      EXPECT_TRUE(SidebarCharacterAccepted(L(c.Key), QChar(*p), u'.')) << c.Key << " " << *p;
    for (const char* p = c.Refused; *p; ++p)
      EXPECT_FALSE(SidebarCharacterAccepted(L(c.Key), QChar(*p), u'.')) << c.Key << " " << *p;
    // Control characters pass in rows of each kind. Codes such as 8 for Backspace, 13 for Return,
    // 22 for Ctrl+V and 27 for Esc arrive as characters too, and filtering them would disable
    // editing in the numeric rows.
    for (const char16_t control : {1, 3, 8, 13, 22, 24, 27})
      EXPECT_TRUE(SidebarCharacterAccepted(L(c.Key), QChar(control), u'.')) << c.Key;
  }
  // The separator is the one passed in, not a fixed dot: with a comma, the comma passes and the
  // dot is refused.
  EXPECT_TRUE(SidebarCharacterAccepted(L(rkPriceValue), u',', u','));
  EXPECT_FALSE(SidebarCharacterAccepted(L(rkPriceValue), u'.', u','));
}

// Keys typed into the real in-place editor.
class SidebarTyping : public SidebarEditingTest {
 protected:
  // The base class has to run first because it provides form_. Focus and key events need a window
  // that is really shown, and a failed assertion here keeps the test body from running.
  void SetUp() override {
    SidebarEditingTest::SetUp();
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  // Puts value into the row, opens the editor on it and selects the whole text, so the first key
  // typed replaces the old value. Selecting a row also leaves the one edited before, which commits
  // that edit.
  QLineEdit* Edit(const char* key, const char* value) {
    TPropItem* item = Row(key);
    item->SetValue(L(value));
    item->Select();
    sidebar().FocusEditor();
    QLineEdit* editor = sidebar().Editor();
    EXPECT_TRUE(editor->isVisible()) << key;
    editor->selectAll();
    return editor;
  }
};

TEST_F(SidebarTyping, RefusedCharactersBeepAndDoNotAppear) {
  QLineEdit* editor = Edit(rkSize, "10");
  // The letter is dropped with one beep and typing goes on, so the text becomes "12", not "1a2" or
  // "1".
  QTest::keyClicks(editor, "1a2");
  EXPECT_EQ(editor->text(), L("12"));
  EXPECT_EQ(beeps_, 1);

  // Leaving the row commits the size.
  editor = Edit(rkCosmogramPriceValue, "1");
  EXPECT_EQ(chart().Size(), 12);
  // Committing the size has recorded a calculation of its own, which would otherwise appear in the
  // comparison at the end of this test.
  calls_.clear();
  // This price row takes no minus, so the sign is dropped and 3.5 remains. The beeps are a running
  // total: one from the size row and one from here.
  QTest::keyClicks(editor, "-3.5");
  EXPECT_EQ(editor->text(), L("3.5"));
  EXPECT_EQ(beeps_, 2);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(chart().FRadix.PriceValue, 3.5L);
  EXPECT_EQ(calls_, (TCalls{"CalculatePlanets"}));
}

TEST_F(SidebarTyping, EscInASwitchRowIsSilent) {
  for (const char* key : {rkShowLayout, rkSun, rkConjunction}) {
    Row(key)->Select();
    QTest::keyClick(&sidebar(), Qt::Key_Escape);
    // After the key event, the handler is also called directly. It takes the character by
    // reference and sets it to null, which marks the key as used up.
    QChar esc(27);
    form_->SidebarKeyPress(&sidebar(), esc);
    EXPECT_TRUE(esc.isNull()) << key;
  }
  EXPECT_EQ(beeps_, 0);
  // In a filtered text row Esc passes on to the editor, which restores the value.
  QLineEdit* editor = Edit(rkSize, "10");
  // Typing over the selection changes only the editor's text; without Return nothing is committed,
  // so Esc can go back to "10".
  QTest::keyClicks(editor, "55");
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(editor->text(), L("10"));
  EXPECT_EQ(beeps_, 0);
}

TEST_F(SidebarTyping, ARefusalShowsAndSelectsTheOldTextWithOneBeep) {
  QLineEdit* editor = Edit(rkSize, "10");
  // "4" is a valid character for the filter but lies below the smallest size of 5, so it is the
  // check on Return that refuses it.
  QTest::keyClicks(editor, "4");
  QTest::keyClick(editor, Qt::Key_Return);
  // Lets work that the refusal may have queued finish before the text and the selection are read.
  QApplication::processEvents();
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(chart().Size(), 10);
  EXPECT_EQ(Row(rkSize)->ValueText(), L("10"));
  EXPECT_EQ(editor->text(), L("10"));
  EXPECT_EQ(editor->selectedText(), L("10"));
  // The refusal keeps the user in the row, with the old text selected and ready to be typed over.
  EXPECT_EQ(sidebar().Selected(), Row(rkSize));

  // A paste passes the filter and meets the check.
  editor->selectAll();
  // insert() changes the text without a key event, so the minus reaches the row although the
  // filter would have stopped it.
  editor->insert(L("-5"));
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(beeps_, 2);
  EXPECT_EQ(editor->text(), L("10"));

  // Two refusals must not leave the row stuck: a valid size now goes through and the beep count
  // stays at 2.
  editor->selectAll();
  QTest::keyClicks(editor, "12");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(chart().Size(), 12);
  EXPECT_EQ(Row(rkSize)->ValueText(), L("12"));
  EXPECT_EQ(beeps_, 2);
}

// The price row stepped in the shown window with Alt+Right and Alt+Left: each step is the
// decimal sum of the row's text and the increment's, in the row, the Find row and the
// chart alike; a step the row cannot hold is refused with the beep.
TEST_F(SidebarTyping, PriceStepsAreTheExactSumsOfTheRowsTexts) {
  const auto type = [&](const char* key, const char* text) {
    QLineEdit* editor = Edit(key, "1");
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
  };
  // Edit() overwrites the row, so the text it holds now is read first and handed back. The string
  // is a named local so that the pointer from c_str() stays valid through the call.
  const auto step = [&](Qt::Key key) {
    const std::string shown = Row(rkPriceValue)->ValueText().toStdString();
    QTest::keyClick(Edit(rkPriceValue, shown.c_str()), key, Qt::AltModifier);
  };
  // Expects the chart to hold exactly the long double read from the shown text, so a rounding
  // residue hidden by the display would fail. The beeps argument is the total since the test
  // began.
  const auto expectHeld = [&](const char* expected, int beeps, const std::string& label) {
    EXPECT_EQ(chart().PriceValue(), std::strtold(expected, nullptr)) << label;
    EXPECT_EQ(Row(rkPriceValue)->ValueText().toStdString(), expected) << label;
    EXPECT_EQ(Row(rkFindPrice)->ValueText().toStdString(), expected) << label;
    EXPECT_EQ(beeps_, beeps) << label;
  };
  type(rkPriceIncrement, "0.333333333333333");
  type(rkPriceValue, "0");
  ASSERT_EQ(chart().PriceIncrement(), 0.333333333333333L);
  // The fourth step up needs a sixteenth digit; the walk down keeps the increment's last.
  const char* const walk[] = {"0.333333333333333", "0.666666666666666",  "0.999999999999999",
                              "1.33333333333333",  "0.999999999999997",  "0.666666666666664",
                              "0.333333333333331", "-0.000000000000002"};
  // Four steps up, then four down. 0.999999999999999 plus 0.333333333333333 is 1.333333333333332,
  // which the row holds in fifteen digits as 1.33333333333333. Going down from that shortened
  // value gives 0.999999999999997 and ends at -0.000000000000002 instead of 0: each step starts
  // from what the row shows.
  for (int i = 0; i < 8; ++i) {
    step(i < 4 ? Qt::Key_Right : Qt::Key_Left);
    expectHeld(walk[i], 0, "step " + std::to_string(i + 1));
  }

  // 10000000000000.01 holds as 10000000000000: no step, but the beep.
  type(rkPriceIncrement, "0.01");
  type(rkPriceValue, "10000000000000");
  // The sum needs sixteen digits and falls back to the starting value, so each of the three
  // attempts beeps and the price stays put.
  for (int i = 0; i < 3; ++i) step(Qt::Key_Right);
  expectHeld("10000000000000", 3, "up from 1E13");
  // 9999999999999.99 has just fifteen digits, so this step is held in full, and the step back up
  // lands exactly on 10000000000000 without a beep.
  step(Qt::Key_Left);
  expectHeld("9999999999999.99", 3, "down from 1E13");
  step(Qt::Key_Right);
  expectHeld("10000000000000", 3, "up again");
}

// After Return the row shows the number it holds, as the Find row and a restart show it.
TEST_F(SidebarTyping, ATypedPriceShowsAsTheRowHoldsIt) {
  struct TCase {
    const char* Key;
    const char* Typed;
    const char* Shown;
  };
  // Trailing and leading zeros go, a missing zero before the point is added, and a small increment
  // keeps its plain digits instead of turning into an exponent.
  const TCase cases[] = {
      {rkPriceValue, "1.0850", "1.085"},
      {rkPriceValue, "-00012.50", "-12.5"},
      {rkPriceValue, ".5", "0.5"},
      {rkPriceIncrement, "0.000012345678901000", "0.000012345678901"},
      {rkVortexPrice, "2.000", "2"},
  };
  for (const TCase& c : cases) {
    QLineEdit* editor = Edit(c.Key, "1");
    QTest::keyClicks(editor, c.Typed);
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(Row(c.Key)->ValueText().toStdString(), c.Shown) << c.Key << " " << c.Typed;
    // Only this row has its number repeated in the Find row. Converting to std::string makes the
    // test compare the key's text, not its address.
    if (std::string(c.Key) == rkPriceValue) {
      EXPECT_EQ(Row(rkFindPrice)->ValueText().toStdString(), c.Shown) << c.Typed;
    }
  }
  EXPECT_EQ(beeps_, 0);
}

// A masked row as the user edits it: a click on its value, Ctrl+A, the keys, Return.
class SidebarMaskTyping : public SidebarTyping {
 protected:
  // Works through mouse and keys only, so the editor's mask takes part as it does for a user. The
  // assertions leave just this helper when they fail; the calling loop goes on and makes its own
  // checks.
  void Type(const char* key, const char* old, const char* keys) {
    TPropItem* item = Row(key);
    ASSERT_NE(item, nullptr);
    // A row inside a hidden or collapsed parent has no place on the screen to click, so the row
    // and all its ancestors are opened first.
    for (TPropItem* p = item; p; p = p->Parent()) {
      p->SetVisible(true);
      p->SetExpanded(true);
      p->SetEnabled(true);
    }
    item->SetValue(L(old));
    // The order matters: the layout must know the opened rows before the sidebar can scroll to
    // one, and the rectangle is valid only once scrolling is done.
    sidebar().UpdateLayout();
    sidebar().ScrollItemIntoView(item->Name());
    const QRect cell = sidebar().ValueRect(item->Index());
    ASSERT_FALSE(cell.isEmpty()) << key;
    // The click goes to what lies there: the editor over the selected row's value.
    QWidget* at = sidebar().viewport()->childAt(cell.center());
    // childAt() returns null where no child widget covers the point; the sidebar's viewport then
    // takes the click itself.
    if (!at) at = sidebar().viewport();
    // The cell is given in the viewport's coordinates, while mouseClick() expects those of the
    // widget it clicks.
    QTest::mouseClick(at, Qt::LeftButton, {}, at->mapFrom(sidebar().viewport(), cell.center()));
    ASSERT_EQ(sidebar().Selected(), item) << key;
    QLineEdit* editor = sidebar().Editor();
    ASSERT_TRUE(editor->hasFocus()) << key;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, keys);
    QTest::keyClick(editor, Qt::Key_Return);
  }
};

TEST_F(SidebarMaskTyping, ValuesTypedAsShownOrAsDigitsReachTheChart) {
  chart().SetDataType(asTime);
  // The lambdas in the table capture these formats by reference, so they must stay alive until the
  // loop has finished.
  const QString dateTime = L("dd.mm.yyyy hh:nn"), date = L("dd.mm.yyyy"), time = L("hh:nn");
  struct {
    const char* Key;
    const char* Old;
    const char* Typed;
    std::function<QString(SidebarMaskTyping&)> Stored;
    const char* Expected;
  } cases[] = {
      {rkTimeValue, "01.01.2000 00:00", "21.12.2026 10:30",
       [&](auto& t) { return FormatDateTime(dateTime, t.chart().TimeValue()); }, "21.12.2026 10:30"},
      {rkTimeValue, "01.01.2000 00:00", "211220261030",
       [&](auto& t) { return FormatDateTime(dateTime, t.chart().TimeValue()); }, "21.12.2026 10:30"},
      {rkTimeValue, "01.01.2000 00:00", "21.12.2026 10:30",
       [](auto& t) { return t.Row(rkFindTime)->ValueText(); }, "21.12.2026 10:30"},
      // Return in the search row also searches: the chart now starts at 09:00 that day.
      {rkTimeValue, "01.01.2000 00:00", "16.12.2026 09:00",
       [&](auto& t) { return FormatDateTime(dateTime, t.chart().TimeValue()); }, "16.12.2026 09:00"},
      {rkFindTime, "01.01.2000 00:00", "16.12.2026 09:30",
       [](auto& t) { return t.Row(rkFindTime)->ValueText(); }, "16.12.2026 09:30"},
      {rkVortexTime, "01.01.2000 00:00", "21.12.2026 10:30",
       [&](auto& t) { return FormatDateTime(dateTime, t.chart().VortexTime()); }, "21.12.2026 10:30"},
      {rkDateValue, "01.01.2000", "21.12.2026",
       [&](auto& t) { return FormatDateTime(date, t.chart().DateValue()); }, "21.12.2026"},
      {rkVortexDate, "01.01.2000", "21122026",
       [&](auto& t) { return FormatDateTime(date, t.chart().VortexDate()); }, "21.12.2026"},
      {rkSessionStartTime, "09:00", "08:15",
       [&](auto& t) { return FormatDateTime(time, t.chart().SessionStartTime()); }, "08:15"},
      {rkChronometerSessionEndTime, "18:00", "17:45",
       [&](auto& t) { return FormatDateTime(time, t.chart().ChronometerSessionEndTime()); },
       "17:45"},
      {rkCosmogramDateValue, "01.01.2000", "21.12.2026",
       [&](auto& t) { return FormatDateTime(date, t.chart().ActiveCosmogram()->Date); },
       "21.12.2026"},
      {rkCosmogramTimeValue, "00:00", "10:30",
       [&](auto& t) { return FormatDateTime(time, t.chart().ActiveCosmogram()->Time); }, "10:30"},
      {rkTimeZone, "UTC+01:00", "UTC-05:30", [](auto& t) { return t.user().TimeZone; },
       "-05:30"},
  };
  // The cases share one fixture with no Fresh() between them, so values from earlier rows remain
  // on the chart and beeps_ is reset by hand. A case such as "211220261030" relies on the mask to
  // step over the dots, the space and the colon.
  for (const auto& c : cases) {
    const std::string label = std::string(c.Key) + " typed \"" + c.Typed + "\"";
    beeps_ = 0;
    Type(c.Key, c.Old, c.Typed);
    EXPECT_EQ(beeps_, 0) << label;
    EXPECT_EQ(c.Stored(*this), L(c.Expected)) << label;
  }
}

// A bad time typed in full is still refused with its beep, and the row keeps its text.
TEST_F(SidebarMaskTyping, BadTimesTypedInFullAreRefused) {
  // Each text fits the mask but fails in one part: minute 93, hour 24 or day 32. The mask alone
  // cannot refuse them; the check on Return does.
  for (const char* typed : {"16.12.2026 09:93", "16.12.2026 24:00", "32.12.2026 09:30"}) {
    beeps_ = 0;
    Type(rkFindTime, "01.01.2000 00:00", typed);
    EXPECT_EQ(beeps_, 1) << typed;
    EXPECT_EQ(Row(rkFindTime)->ValueText(), L("01.01.2000 00:00")) << typed;
    EXPECT_EQ(sidebar().Editor()->displayText(), L("01.01.2000 00:00")) << typed;
  }
  // This row writes to the chart, so the stored time is compared as well. Minute 60 is the first
  // one out of range, and it must not roll over to 11:00.
  const TDateTime before = chart().TimeValue();
  beeps_ = 0;
  Type(rkTimeValue, "15.03.2024 10:37", "21.12.2026 10:60");
  EXPECT_EQ(beeps_, 1);
  EXPECT_EQ(chart().TimeValue(), before);
}

}  // namespace

namespace {

// The program's own wiring: handlers on the sidebar from start-up, the real astronomy.
TEST(SidebarStartUp, TypedValuesReachTheChartAndTheAstronomy) {
  // Fixes the number format for the test, so typed and shown values do not depend on the machine's
  // locale.
  const TScopedFormatSettings numbers(QLocale::c());
  // The form reads the cities at start-up; the run's list as found comes back after it.
  const TScopedLocations cities;
  // A global that another test sets to true. The price typed below is expected in FRadix, so the
  // transit must not be active.
  TransitActive = false;
  {
    // Declared after the two guards and in a block of its own, so the form is gone before they put
    // back what they saved.
    TMainForm form(std::make_unique<TNoDocumentServices>());
    ASSERT_NE(CurrentLocation(), nullptr);
    int beeps = 0;
    form.FBeeper = std::make_unique<TCountingBeeper>(beeps);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_NE(form.FRecalculations, nullptr);

    TPropItem* size = form.FSidebar->Items(rkSize);
    ASSERT_NE(size, nullptr);
    size->SetValue(QStringLiteral("10"));
    size->Select();
    form.FSidebar->FocusEditor();
    QLineEdit* editor = form.FSidebar->Editor();
    editor->selectAll();
    // The "x" accounts for the one beep, and the size still commits as 12, so both the filter and
    // the check are connected without the fixture's help.
    QTest::keyClicks(editor, "x12");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(form.GannChart->Size(), 12);
    EXPECT_EQ(beeps, 1);

    // The snapshot's price goes through the planets' computation.
    TCosmogram& radix = form.GannChart->FRadix;
    radix.Visible = true;
    // -1 lies outside the range of a longitude, so a value from 0 up to but not including 360
    // afterwards proves that the calculation ran.
    radix.Planets[1].Longitude = -1;
    radix.Planets[PlanetSun].Visible = true;
    form.GannChart->SetShowCosmogram(true);
    // The chart was changed from code, so the rows are brought into line with it before the price
    // row is selected.
    ApplySidebarConditions(*form.FSidebar, *form.GannChart);
    TPropItem* price = form.FSidebar->Items(rkCosmogramPriceValue);
    price->Select();
    form.FSidebar->FocusEditor();
    editor->selectAll();
    QTest::keyClicks(editor, "250");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(radix.PriceValue, 250);
    EXPECT_GE(radix.Planets[1].Longitude, 0);
    EXPECT_LT(radix.Planets[1].Longitude, 360);

    // A switch acts on the chart and its rows.
    TPropItem* show = form.FSidebar->Items(rkShowProtractor);
    // Starts from true so that Space switches it off. The key goes to the sidebar itself, and the
    // dependent angle row must be disabled in the same step.
    show->SetValue(true);
    show->Select();
    QTest::keyClick(form.FSidebar, Qt::Key_Space);
    EXPECT_FALSE(form.GannChart->ShowProtractor());
    EXPECT_FALSE(form.FSidebar->Items(rkProtractorAngle)->Enabled());
  }
}

}  // namespace

namespace {

// Growing the layout brings the chart's scroll bars, shrinking it takes them away, and a
// size between keeps them and changes their ranges: each edit paints the chart once.
TEST_F(SidebarTyping, EachSizeEditPaintsTheChartOnce) {
  // A fixed window size makes it certain which layouts need scroll bars, whatever size the form
  // would open with.
  form_->resize(900, 700);
  DeliverPendingEvents();
  TPaintCount paints(form_->GannChart);
  // Starting from 10, the steps bring the bars, keep them with a new range, remove them and bring
  // them back.
  for (const char* size : {"99", "98", "10", "99"}) {
    const QByteArray current = QByteArray::number(chart().Size());
    QLineEdit* editor = Edit(rkSize, current.constData());
    // Sets the text without key events, so only the Return below commits it.
    editor->setText(L(size));
    // Paints caused by selecting the row and changing its text are delivered first, then the
    // counter is cleared, so only the effects of Return are counted.
    DeliverPendingEvents();
    paints.Count = 0;
    QTest::keyClick(editor, Qt::Key_Return);
    // Paint requests wait in the event queue, so without this the counter would be read too early.
    DeliverPendingEvents();
    EXPECT_EQ(chart().Size(), L(size).toInt());
    EXPECT_EQ(paints.Count, 1) << size;
  }
}

}  // namespace
