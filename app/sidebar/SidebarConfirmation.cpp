// Typed values of the sidebar: the character filter while typing, and on commit the
// check, the effect on the chart, the city or the active snapshot, and the
// recomputations, per row key.
#include <QPointer>
#include <QTimer>
#include <functional>
#include <limits>

#include "app/Main.h"
#include "app/sidebar/SidebarEditing.h"
#include "astro/Locations.h"
#include "chart/DateUtils.h"
#include "chart/GannChart.h"
#include "documents/ChartValues.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

namespace {

enum class TCheck {
  Number,        // any number
  NonZero,       // a number other than 0
  Whole,         // a number from Min to Max, rounded
  WholeNonZero,  // the same, and not 0 once rounded
  Date,
  Time,          // the text with ":00" added reads as a date-time
  SessionStart,  // a time of day before the session's end (Min 0: layout, 1: chronometer)
  SessionEnd,    // a time of day after the session's start
  TimeZone,
};

// Beside the recomputations (TRecomputation): the sidebar's layout, after them.
constexpr unsigned afUpdateSidebar = 1u << 16;

// Check fills only the field that goes with the rule's kind: Number (and Text) for the number
// kinds, Whole for the whole kinds, DateTime for dates, times and sessions, Text for the time
// zone. The others keep their zero or empty start, so an Apply must read the field that matches
// its rule's Check.
struct TValue {
  Extended Number = 0;
  int64_t Whole = 0;
  TDateTime DateTime = 0;
  QString Text;
};

using TApply = std::function<void(TMainForm&, const TValue&)>;

// Min and Max bound the whole-number kinds. The session kinds use Min as a selector instead, and
// the other kinds ignore both, which is why their rows pass 0, 0.
struct TRule {
  QString Key;
  TCheck Check = TCheck::Number;
  int64_t Min = 0;
  int64_t Max = 0;
  TApply Apply;
  unsigned After = 0;  // TRecomputation flags, afUpdateSidebar
};

// Bounds of the increment rows. Their Apply narrows Whole to int32_t, and the range check against
// these limits keeps that cast from losing digits.
constexpr int64_t Int32Min = std::numeric_limits<int32_t>::min();
constexpr int64_t Int32Max = std::numeric_limits<int32_t>::max();

// Chart and Active dereference without a test, so a rule may be applied only while the form has a
// chart and, for the snapshot rows, an active snapshot.
TGannChart& Chart(TMainForm& form) { return *form.GannChart; }
TCosmogram& Active(TMainForm& form) { return *form.GannChart->ActiveCosmogram(); }

void SetRowValue(TMainForm& form, const char* key, const QString& text) {
  if (TPropItem* row = form.FSidebar->Items(QLatin1String(key))) row->SetValue(text);
}

// The entry named UserLocationName, or the first entry when there is none by that name; null only
// for an empty list.
TLocation* UserLocation() {
  if (TLocation* user = Locations.Find(UserLocationName)) return user;
  return Locations.Count() > 0 ? Locations.Object(0) : nullptr;
}

// Wraps a setter of one location field into a TApply on the current city. The coordinate rules
// allow at most 180, so the cast to int16_t cannot overflow. Without a current city nothing is
// set, though the rule's recomputations still run.
template <typename TSet>
TApply OnCity(TSet set) {
  return [set](TMainForm&, const TValue& v) {
    if (TLocation* city = CurrentLocation()) set(*city, int16_t(v.Whole));
  };
}

std::vector<TRule> BuildRules() {
  using C = TCheck;
  const unsigned cityAfter = rcCycles | rcPlanets;
  std::vector<TRule> r;
  auto add = [&r](const char* key, C check, int64_t min, int64_t max, TApply apply,
                  unsigned after = 0) {
    r.push_back({QLatin1String(key), check, min, max, std::move(apply), after});
  };
  // For the search rows: the text is checked like any other value, but confirming it leaves the
  // chart alone.
  auto nothing = [](TMainForm&, const TValue&) {};

  add(rkSize, C::Whole, LayoutSizeMin, LayoutSizeMax, [](TMainForm& f, const TValue& v) { Chart(f).SetSize(uint8_t(v.Whole)); },
      rcCellsMoonPhases);
  // The committed price also becomes the price to search for, written in the same form that Check
  // gives the row itself. The date and time values below fill their search rows in the same way.
  add(rkPriceValue, C::Number, 0, 0, [](TMainForm& f, const TValue& v) {
    Chart(f).SetPriceValue(v.Number);
    SetRowValue(f, rkFindPrice, SidebarNumberText(v.Number, f.SidebarDecimalSeparator()));
  });
  add(rkFindPrice, C::Number, 0, 0, nothing);
  add(rkPriceIncrement, C::NonZero, 0, 0,
      [](TMainForm& f, const TValue& v) { Chart(f).SetPriceIncrement(v.Number); });
  add(rkDateValue, C::Date, 0, 0,
      [](TMainForm& f, const TValue& v) {
        Chart(f).SetDateValue(v.DateTime);
        SetRowValue(f, rkFindDate, DocDate(v.DateTime));
      },
      rcCellsMoonPhases);
  add(rkFindDate, C::Date, 0, 0, nothing);
  // Increments may be negative but not 0; the sign is kept through the cast.
  add(rkDateIncrement, C::WholeNonZero, Int32Min, Int32Max,
      [](TMainForm& f, const TValue& v) { Chart(f).SetDateIncrement(int32_t(v.Whole)); },
      rcCellsMoonPhases);
  add(rkTimeValue, C::Time, 0, 0, [](TMainForm& f, const TValue& v) {
    Chart(f).SetTimeValue(v.DateTime);
    SetRowValue(f, rkFindTime, DocDateTime(v.DateTime));
  });
  add(rkFindTime, C::Time, 0, 0, nothing);
  add(rkTimeIncrement, C::WholeNonZero, Int32Min, Int32Max,
      [](TMainForm& f, const TValue& v) { Chart(f).SetTimeIncrement(int32_t(v.Whole)); });
  add(rkSessionStartTime, C::SessionStart, 0, 0,
      [](TMainForm& f, const TValue& v) { Chart(f).SetSessionStartTime(v.DateTime); });
  add(rkSessionEndTime, C::SessionEnd, 0, 0,
      [](TMainForm& f, const TValue& v) { Chart(f).SetSessionEndTime(v.DateTime); });
  // Min 1 makes Check compare with the chronometer's session times; the two rows above pass 0 for
  // the layout's.
  add(rkChronometerSessionStartTime, C::SessionStart, 1, 0,
      [](TMainForm& f, const TValue& v) { Chart(f).SetChronometerSessionStartTime(v.DateTime); });
  add(rkChronometerSessionEndTime, C::SessionEnd, 1, 0,
      [](TMainForm& f, const TValue& v) { Chart(f).SetChronometerSessionEndTime(v.DateTime); });
  // The zone goes to the user's own location, whichever city is current, unlike the coordinate
  // rows below, which change the current city.
  add(rkTimeZone, C::TimeZone, 0, 0,
      [](TMainForm&, const TValue& v) {
        if (TLocation* user = UserLocation()) user->SetTimeZone(v.Text);
      },
      rcAll);
  add(rkLatitudeDegrees, C::Whole, 0, 90,
      OnCity([](TLocation& c, int16_t v) { c.LatitudeDegrees = v; }), cityAfter);
  add(rkLatitudeMinutes, C::Whole, 0, 60,
      OnCity([](TLocation& c, int16_t v) { c.LatitudeMinutes = v; }), cityAfter);
  add(rkLongitudeDegrees, C::Whole, 0, 180,
      OnCity([](TLocation& c, int16_t v) { c.LongitudeDegrees = v; }), cityAfter);
  add(rkLongitudeMinutes, C::Whole, 0, 60,
      OnCity([](TLocation& c, int16_t v) { c.LongitudeMinutes = v; }), cityAfter);
  add(rkMoonPhasesDate, C::Date, 0, 0,
      [](TMainForm& f, const TValue& v) { Chart(f).FMoonPhasesDate = v.DateTime; },
      rcMoonPhases);
  add(rkTetragramDate, C::Date, 0, 0,
      [](TMainForm& f, const TValue& v) { Chart(f).FTetragram.Date = v.DateTime; }, rcTetragram);
  add(rkPentagramDate, C::Date, 0, 0,
      [](TMainForm& f, const TValue& v) { Chart(f).FPentagram.Date = v.DateTime; }, rcPentagram);
  add(rkHexagramDate, C::Date, 0, 0,
      [](TMainForm& f, const TValue& v) { Chart(f).FHexagram.Date = v.DateTime; }, rcHexagram);
  add(rkCosmogramPriceValue, C::Number, 0, 0,
      [](TMainForm& f, const TValue& v) { Active(f).PriceValue = v.Number; }, rcPlanets);
  add(rkCosmogramPriceMultiplier, C::NonZero, 0, 0,
      [](TMainForm& f, const TValue& v) { Active(f).Multiplier = v.Number; }, rcPlanets);
  add(rkCosmogramPriceDivisor, C::NonZero, 0, 0,
      [](TMainForm& f, const TValue& v) { Active(f).Divisor = v.Number; }, rcPlanets);
  // No After flags here: SnapshotDateChanged starts the recomputations itself, and flags would run
  // them a second time.
  add(rkCosmogramDateValue, C::Date, 0, 0,
      [](TMainForm& f, const TValue& v) {
        // The row keeps the text as typed.
        Active(f).Date = v.DateTime;
        f.SnapshotDateChanged(Active(f), TMainForm::TSnapshotDateRow::AsIs);
      });
  add(rkCosmogramDateIncrement, C::WholeNonZero, Int32Min, Int32Max,
      [](TMainForm& f, const TValue& v) { Active(f).DateIncrement = int32_t(v.Whole); });
  add(rkCosmogramTimeValue, C::Time, 0, 0,
      [](TMainForm& f, const TValue& v) { Active(f).Time = v.DateTime; }, rcPlanets);
  add(rkCosmogramTimeIncrement, C::WholeNonZero, Int32Min, Int32Max,
      [](TMainForm& f, const TValue& v) { Active(f).TimeIncrement = int32_t(v.Whole); });
  add(rkVortexPrice, C::Number, 0, 0,
      [](TMainForm& f, const TValue& v) { Chart(f).SetVortexPrice(v.Number); });
  add(rkVortexDate, C::Date, 0, 0,
      [](TMainForm& f, const TValue& v) { Chart(f).SetVortexDate(v.DateTime); });
  add(rkVortexTime, C::Time, 0, 0,
      [](TMainForm& f, const TValue& v) { Chart(f).SetVortexTime(v.DateTime); });
  add(rkVortexRadius, C::NonZero, 0, 0,
      [](TMainForm& f, const TValue& v) { Chart(f).SetVortexRadius(v.Number); });

  // Every angle row sets the chart's angle property of its own name.
#define ANGLE_RULE(Type, Name, Default, Effect) ANGLE_RULE_##Effect(Name)
// ANGLE_RULE pastes the property's Effect onto this prefix. Angle and Angle360 expand to a rule
// whose key is the property's name, from 0 to 360; the other effects expand to nothing. A new
// effect needs a definition here as well, or the property list no longer compiles.
#define ANGLE_RULE_Angle(Name)                                                             \
  add(#Name, C::Whole, 0, 360,                                                             \
      [](TMainForm& f, const TValue& v) { Chart(f).Set##Name(int16_t(v.Whole)); });
#define ANGLE_RULE_Angle360(Name) ANGLE_RULE_Angle(Name)
#define ANGLE_RULE_Paint(Name)
#define ANGLE_RULE_Layout(Name)
#define ANGLE_RULE_PriceMarks(Name)
#define ANGLE_RULE_DateMarks(Name)
#define ANGLE_RULE_TimeMarks(Name)
#define ANGLE_RULE_Ring(Name)
#define ANGLE_RULE_Special(Name)
  GANN_VALUE_PROPERTIES(ANGLE_RULE)
#undef ANGLE_RULE
  // Every orb row sets the chart's orb of its aspect.
#define ORB_RULE(A)                                                                        \
  add(rk##A##Orb, C::Whole, 0, 10,                                                         \
      [](TMainForm& f, const TValue& v) { Chart(f).Set##A##Orb(uint8_t(v.Whole)); },       \
      afUpdateSidebar);
  GANN_ASPECTS(ORB_RULE)
#undef ORB_RULE
  return r;
}

// A key the chart has no property for but that contains "Angle" or "Orb" is a new row of
// those families: it is checked like its family and changes nothing.
const TRule* RuleOf(const QString& key) {
  // Built at the first call and not changed afterwards, so the pointers handed out stay valid. The
  // rules hold no form; each Apply gets it as an argument.
  static const std::vector<TRule> rules = BuildRules();
  static const TRule angle{QStringLiteral("Angle"), TCheck::Whole, 0, 360,
                           [](TMainForm&, const TValue&) {}, {}};
  static const TRule orb{QStringLiteral("Orb"), TCheck::Whole, 0, 10,
                         [](TMainForm&, const TValue&) {}, {}};
  // Exact keys come first. The family rules below match by part of the name, so testing them
  // earlier would take the known angle and orb rows away from the rules that set the chart.
  for (const TRule& rule : rules)
    if (rule.Key == key) return &rule;
  if (key.contains(QLatin1String("Angle"))) return &angle;
  if (key.contains(QLatin1String("Orb"))) return &orb;
  return nullptr;
}

// Leaves the date out, so that two times compare by the clock alone whatever day they carry.
int64_t TimeOfDay(TDateTime t) { return DateTimeToTimeStamp(t).Time; }

// Reads text into value by the rule's kind and returns false when it must be refused. It changes
// nothing on the chart. A refused value may still be partly filled, as when a session time reads
// but lies on the wrong side, so the caller must drop it.
bool Check(TMainForm& form, const TRule& rule, const QString& text, TValue& value) {
  const QChar separator = form.SidebarDecimalSeparator();
  TGannChart& chart = *form.GannChart;
  switch (rule.Check) {
    case TCheck::Number:
    case TCheck::NonZero: {
      const std::optional<Extended> n = ReadSidebarNumber(text, separator);
      if (!n || (rule.Check == TCheck::NonZero && *n == 0)) return false;
      value.Number = *n;
      value.Text = SidebarNumberText(*n, separator);  // as held, as a restart shows it
      return true;
    }
    case TCheck::Whole:
    case TCheck::WholeNonZero: {
      const std::optional<int64_t> n = ReadSidebarWholeNumber(text, separator, rule.Min, rule.Max);
      // Zero is tested on the rounded number: 0.4 is not 0 as typed, but rounds to 0 and is
      // refused.
      if (!n || (rule.Check == TCheck::WholeNonZero && *n == 0)) return false;
      value.Whole = *n;
      return true;
    }
    case TCheck::Date:
      return TryParseDateTime(text, value.DateTime);
    case TCheck::Time:
      // The row holds hours and minutes: "09:30" is read as "09:30:00".
      return TryParseDateTime(text + QStringLiteral(":00"), value.DateTime);
    case TCheck::SessionStart:
    case TCheck::SessionEnd: {
      if (!TryParseDateTime(text + QStringLiteral(":00"), value.DateTime)) return false;
      const bool chronometer = rule.Min == 1;
      const int64_t t = TimeOfDay(value.DateTime);
      // Both comparisons are strict. With an end of 16:00 a start of 15:59 passes and 16:00 is
      // refused, so a session keeps some length and cannot run past midnight.
      if (rule.Check == TCheck::SessionStart)
        return t < TimeOfDay(chronometer ? chart.FChronometerSessionEndTime : chart.FSessionEndTime);
      return t > TimeOfDay(chronometer ? chart.FChronometerSessionStartTime : chart.FSessionStartTime);
    }
    case TCheck::TimeZone: {
      const std::optional<QString> zone = ReadSidebarTimeZone(text);
      if (!zone) return false;
      value.Text = *zone;
      return true;
    }
  }
  return false;
}

// The layout comes last so that it sees the rows as the recomputations leave them. With no flags
// set neither step runs.
void Recalculate(TMainForm& form, unsigned after) {
  if (after & rcAll) form.FRecalculations->Run(after);
  if (after & afUpdateSidebar) form.FSidebar->UpdateLayout();
}

}  // namespace

// Refuses a character by replacing it with the null character. Without a selected row the key
// passes unfiltered.
void TMainForm::SidebarKeyPress(TPropEdit* sender, QChar& key) {
  const TPropItem* row = sender ? sender->Selected() : nullptr;
  if (row == nullptr) return;
  // Escape (27) on these rows is swallowed without a beep, before the character filter sees it; on
  // other rows it goes through the filter like any key.
  if (key.unicode() == 27) {
    const QString& kind = row->Tag();
    if (kind == u"Checkbox" || kind == u"Planet" || kind == u"Aspect") {
      key = QChar();
      return;
    }
  }
  if (!SidebarCharacterAccepted(row->Name(), key, SidebarDecimalSeparator())) {
    key = QChar();
    FBeeper->Beep();
  }
}

// Looks up the row's rule, checks the text, then applies the value and recomputes. A row without a
// rule is accepted as typed. On a refused text cancel is set and the chart stays untouched.
void TMainForm::SidebarConfirmation(TPropEdit* sender, TPropItem* item, QVariant& newValue,
                                    bool& cancel) {
  if (item == nullptr) return;
  const TRule* rule = RuleOf(item->Name());
  if (rule == nullptr) return;
  TValue value;
  if (!Check(*this, *rule, newValue.toString(), value)) {
    cancel = true;
    // The grid puts the old text back into the editor once this returns; it is selected
    // after that.
    if (TPropEdit* grid = sender ? sender : FSidebar) {
      QPointer<TPropEdit> guard(grid);
      // Runs in a later pass of the event loop, when the editor may already be closed, so its
      // visibility is tested then and not here.
      QTimer::singleShot(0, grid, [guard] {
        if (guard && guard->Editor()->isVisible()) guard->SelectEditorText();
      });
    }
    FBeeper->Beep();
    return;
  }
  // Only the number kinds are rewritten in the sidebar's own number form; whole numbers, dates,
  // times and zones keep the text as typed in the row.
  if (rule->Check == TCheck::Number || rule->Check == TCheck::NonZero) newValue = value.Text;
  rule->Apply(*this, value);
  Recalculate(*this, rule->After);
}
