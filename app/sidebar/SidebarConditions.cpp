/*
 * Decides which sidebar rows are enabled and which are visible for the state of a chart. Two
 * tables, each built once on first use, tie a row key to switch names that must all hold, a
 * leading "!" turning a name round. A hash maps each switch name to a function that reads the
 * chart, so a term works only if its spelling matches a name registered there. The Apply functions
 * evaluate the conditions and write the result to the grid, for the whole sidebar or just for
 * conditions that name given switches. Visibility that depends on the data type, the location or
 * the cosmogram system is set directly by functions of its own.
 */
#include "app/sidebar/SidebarConditions.h"

#include <QHash>
#include <functional>
#include <utility>

#include "astro/Locations.h"
#include "chart/Cosmogram.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

namespace {

using R = TSidebarRowSet;

// Each name is used as a stem: BuildEnabled puts "Show" before it, or "Angle" and "Highlight"
// after it, to form both row keys and terms. A name added here also needs its switch from
// GANN_FIGURES, or its dependent rows stay disabled.
const char* const Figures[] = {rkTriangle, rkSquare,  rkPentagon, rkHexagon,    rkSeptagon,
                               rkOctagon,  rkNonagon, rkDecagon,  rkHendecagon, rkDodecagon};
const char* const Aspects[] = {rkConjunction, rkSemisextile,  rkSemisquare,
                               rkSextile,     rkQuadrature,   rkTrine,
                               rkSesquisquare, rkQuincunx,    rkOpposition};
const char* const Cycles[] = {rkTetragram, rkPentagram, rkHexagram};

// Collects conditions in call order. Terms are one string split at spaces, and their order
// matters: put the outer switch first, because SidebarConditionHolds can start in the middle of
// the list.
class TTable {
 public:
  void Row(const QString& key, const char* terms, R set = R::One) {
    // The braces fill the condition by position, so this depends on the member order key, list
    // flag, set, terms.
    FRows.push_back({key, false, set, QString::fromLatin1(terms).split(u' ', Qt::SkipEmptyParts)});
  }
  void Row(const QString& key, const QString& terms) {
    FRows.push_back({key, false, R::One, terms.split(u' ', Qt::SkipEmptyParts)});
  }
  // A list row with its OpenList button.
  void List(const QString& key, const char* terms) {
    Row(key, terms);
    // Row has just appended the condition, so back() is that one. The flag makes the Apply
    // functions treat the row and its OpenList button as a pair.
    FRows.back().List = true;
  }
  void List(const QString& key, const QString& terms) {
    Row(key, terms);
    FRows.back().List = true;
  }
  // Gives several plain rows the same terms. A list row put in here would leave its button
  // untouched, so list rows go through List.
  void Rows(std::initializer_list<QString> keys, const char* terms) {
    for (const QString& key : keys) Row(key, terms);
  }
  // Moves the rows out, so the table is finished after this call.
  std::vector<TSidebarCondition> Take() { return std::move(FRows); }

 private:
  std::vector<TSidebarCondition> FRows;
};

QString L(const char* s) { return QString::fromLatin1(s); }

// Builds the enabled table. Terms run from the section's switch to the innermost one; a row with a
// "!" term is enabled while that switch is off, as the date value is when LayoutToday is off.
std::vector<TSidebarCondition> BuildEnabled() {
  TTable t;
  // Layout
  t.Rows({rkClockwise, rkSize, DecreaseKey(rkSize), IncreaseKey(rkSize)}, rkShowLayout);
  t.List(L(rkView), rkShowLayout);
  t.List(L(rkDataType), rkShowLayout);
  t.Rows({rkPriceValue, DecreaseKey(rkPriceValue), IncreaseKey(rkPriceValue), rkFindPrice, DoKey(rkFindPrice),
          rkPriceIncrement, rkLayoutToday},
         rkShowLayout);
  t.Rows({rkDateValue, OpenCalendarKey(rkDateValue), DecreaseKey(rkDateValue), IncreaseKey(rkDateValue)},
         "ShowLayout !LayoutToday");
  t.Rows({rkFindDate, OpenCalendarKey(rkFindDate), DoKey(rkFindDate), rkDateIncrement}, rkShowLayout);
  t.List(L(rkDatePeriod), rkShowLayout);
  t.Row(L(rkShowDateTradingDays), rkShowLayout);
  t.List(L(rkDateFormat), rkShowLayout);
  t.Row(L(rkLayoutNow), rkShowLayout);
  t.Rows({rkTimeValue, OpenCalendarKey(rkTimeValue), DecreaseKey(rkTimeValue), IncreaseKey(rkTimeValue)},
         "ShowLayout !LayoutNow");
  t.Rows({rkFindTime, OpenCalendarKey(rkFindTime), DoKey(rkFindTime), rkTimeIncrement}, rkShowLayout);
  t.List(L(rkTimePeriod), rkShowLayout);
  t.Row(L(rkShowTimeTradingDays), rkShowLayout);
  t.List(L(rkTimeFormat), rkShowLayout);
  t.Row(L(rkShowSession), rkShowLayout);
  t.Rows({rkSessionStartTime, rkSessionEndTime}, "ShowLayout ShowSession");
  t.Row(L(rkShowHolidays), rkShowLayout);
  t.Row(L(rkAddHolidays), "ShowLayout ShowHolidays");
  // Holiday rows come and go, so there is no fixed key here. SidebarConditionKeys works out the
  // keys from the chart each time the condition is applied.
  t.Row(QString(), "ShowLayout ShowHolidays", R::Holidays);
  t.Row(L(rkShowHighlight), rkShowLayout);
  t.List(L(rkHighlightFill), "ShowLayout ShowHighlight");
  t.Rows({rkShowMarks, rkShowNumbers}, rkShowLayout);

  // Protractor
  t.Rows({rkProtractorClockwise, rkProtractorAngle, rkShowCounter, rkShowSecondaryProtractor,
          rkShowProtractorMarker},
         rkShowProtractor);
  t.Rows({rkCounterStartAngle, rkCounterEndAngle}, "ShowProtractor ShowCounter");
  t.Rows({rkSecondaryProtractorReverse, rkSecondaryProtractorAngle},
         "ShowProtractor ShowSecondaryProtractor");
  t.Row(L(rkProtractorMarkerAngle), "ShowProtractor ShowProtractorMarker");

  // Chronometer
  t.Rows({rkChronometerClockwise, rkChronometerAngle}, rkShowChronometer);
  t.List(L(rkChronometerRange), rkShowChronometer);
  t.Rows({rkShowChronometerSession, rkShowSecondaryChronometer, rkShowChronometerMarker},
         rkShowChronometer);
  t.Rows({rkChronometerSessionStartTime, rkChronometerSessionEndTime},
         "ShowChronometer ShowChronometerSession");
  t.Rows({rkSecondaryChronometerReverse, rkSecondaryChronometerAngle},
         "ShowChronometer ShowSecondaryChronometer");
  t.Row(L(rkChronometerMarkerAngle), "ShowChronometer ShowChronometerMarker");

  // Cosmogram: location, moon phases, cycles.
  t.Rows({rkCosmogramAngle, rkCosmogramClockwise}, rkShowCosmogram);
  t.List(L(rkCosmogramSystem), rkShowCosmogram);
  t.List(L(rkCity), rkShowCosmogram);
  t.Rows({rkTimeZone, rkLatitudeDegrees, rkLatitudeMinutes}, rkShowCosmogram);
  t.List(L(rkLatitudeDirection), rkShowCosmogram);
  t.Rows({rkLongitudeDegrees, rkLongitudeMinutes}, rkShowCosmogram);
  t.List(L(rkLongitudeDirection), rkShowCosmogram);
  t.Row(L(rkShowMoonPhases), rkShowCosmogram);
  t.Rows({rkShowEclipses, rkMoonPhasesToday}, "ShowCosmogram ShowMoonPhases");
  t.Rows({rkMoonPhasesDate, OpenCalendarKey(rkMoonPhasesDate)},
         "ShowCosmogram ShowMoonPhases !MoonPhasesToday");
  t.Row(L(rkShowCycles), rkShowCosmogram);
  for (const char* cycle : Cycles) {
    const QString c = L(cycle);
    t.List(c + QStringLiteral("Ruler"), "ShowCosmogram ShowCycles");
    t.Row(c + QStringLiteral("Reverse"), "ShowCosmogram ShowCycles");
    t.Row(c + QStringLiteral("Today"), "ShowCosmogram ShowCycles");
  }
  // For a cycle key X the last term is !XToday, so the date and its calendar button are enabled
  // only while the cycle does not follow today. XToday must match the name that BuildSwitches
  // registers.
  for (const char* cycle : Cycles) {
    const QString c = L(cycle);
    const QString terms = QStringLiteral("ShowCosmogram ShowCycles !") + c + QStringLiteral("Today");
    t.Row(c + QStringLiteral("Date"), terms);
    t.Row(OpenCalendarKey(c + QStringLiteral("Date")), terms);
  }

  // Cosmogram: the active snapshot.
  t.Row(L(rkQuoteHeader), "ShowCosmogram CosmogramMode");
  t.List(L(rkTicker), "ShowCosmogram CosmogramMode");
  t.List(L(rkMarket), "ShowCosmogram CosmogramMode");
  t.Rows({rkCosmogramPriceValue, rkCosmogramPriceMultiplier, rkCosmogramPriceDivisor,
          rkCosmogramToday},
         "ShowCosmogram CosmogramMode");
  t.Rows({rkCosmogramDateValue, EventKey(rkCosmogramDateValue), OpenCalendarKey(rkCosmogramDateValue),
          DecreaseKey(rkCosmogramDateValue), IncreaseKey(rkCosmogramDateValue), rkCosmogramDateIncrement},
         "ShowCosmogram CosmogramMode !CosmogramToday");
  t.List(L(rkCosmogramDatePeriod), "ShowCosmogram CosmogramMode !CosmogramToday");
  t.Row(L(rkCosmogramNow), "ShowCosmogram CosmogramMode");
  t.Rows({rkCosmogramTimeValue, DecreaseKey(rkCosmogramTimeValue), IncreaseKey(rkCosmogramTimeValue),
          rkCosmogramTimeIncrement},
         "ShowCosmogram CosmogramMode !CosmogramNow");
  t.List(L(rkCosmogramTimePeriod), "ShowCosmogram CosmogramMode !CosmogramNow");
  // Both loops start at index 1 of PlanetNames, so entry 0 gets no condition. Entries 14 and 15
  // have a row but no Projection row.
  for (int planet = 1; planet <= 13; ++planet)
    t.Row(L(PlanetNames[size_t(planet)]) + QStringLiteral("Projection"), "ShowCosmogram CosmogramMode");
  for (int planet = 1; planet <= 15; ++planet)
    t.Row(L(PlanetNames[size_t(planet)]), "ShowCosmogram CosmogramMode");
  t.Rows({rkShortTermHeader, rkMiddleTermHeader, rkLongTermHeader, rkTotalHeader, rkSummaryTitle,
          OptionsKey(rkSummary), rkAverageTitle, OptionsKey(rkAverage)},
         "ShowCosmogram CosmogramMode");

  // Cosmogram: aspects.
  t.Row(L(rkHideAspects), "CosmogramVisible");
  for (const char* aspect : Aspects) {
    const QString x = L(aspect);
    t.Row(x + QStringLiteral("Title"), "CosmogramVisible !HideAspects");
    // The aspect's own key doubles as the switch name in the last term. With HideAspects off and
    // the aspect off, the title and the check row are enabled, but options, orb and style are not.
    t.Row(OptionsKey(x), QStringLiteral("CosmogramVisible !HideAspects ") + x);
    t.Row(x, "CosmogramVisible !HideAspects");
    t.Row(x + QStringLiteral("Orb"), QStringLiteral("CosmogramVisible !HideAspects ") + x);
    t.List(x + QStringLiteral("Style"), QStringLiteral("CosmogramVisible !HideAspects ") + x);
  }

  // Figures
  for (const char* figure : Figures) {
    const QString f = L(figure);
    t.Row(QStringLiteral("Show") + f, "!HideFigures");
    const QString terms = QStringLiteral("!HideFigures Show") + f;
    t.Row(QStringLiteral("Show") + f + QStringLiteral("Highlight"), terms);
    t.Row(f + QStringLiteral("Angle"), terms);
  }
  t.Row(L(rkShowVectors), "!HideFigures");
  t.Rows({rkVectorsClockwise, rkVectorsAngle, rkAddVector}, "!HideFigures ShowVectors");
  // As with the holidays, the keys come from the chart's vector list at the time of applying.
  t.Row(QString(), "!HideFigures ShowVectors", R::Vectors);
  t.Row(L(rkShowLocator), "!HideFigures");
  t.Row(L(rkLocatorAngle), "!HideFigures ShowLocator");
  t.Row(L(rkShowVortex), "!HideFigures");
  t.Row(L(rkVortexAngle), "!HideFigures ShowVortex");
  t.List(L(rkVortexTrend), "!HideFigures ShowVortex");
  t.Rows({rkVortexPrice, rkVortexDate, OpenCalendarKey(rkVortexDate), rkVortexTime,
          OpenCalendarKey(rkVortexTime), rkVortexRadius},
         "!HideFigures ShowVortex");
  return t.Take();
}

// Builds the visible table. The Apply functions read Key directly here and ignore Set, so each row
// needs a fixed key.
std::vector<TSidebarCondition> BuildVisible() {
  TTable t;
  t.Row(L(rkProjections), "ShowLayout DataTypePrice");
  t.Rows({rkVortex, rkVortexColors}, rkShowLayout);
  // The market list and the price value swap places: exactly one of them is visible, depending on
  // whether the active snapshot has a ticker.
  t.List(L(rkMarket), "!TickerNone");
  t.Row(L(rkCosmogramPriceValue), "TickerNone");
  return t.Take();
}

// Dereferences without a check, so the chart must have an active cosmogram whenever CosmogramMode,
// CosmogramToday, CosmogramNow or TickerNone is read. TickerNone is read even when ShowCosmogram
// is off.
const TCosmogram& Active(const TGannChart& chart) { return *chart.ActiveCosmogram(); }

using TSwitchState = std::function<bool(const TGannChart&)>;

QHash<QString, TSwitchState> BuildSwitches() {
  QHash<QString, TSwitchState> s;
// The macro ties the name to the field: SWITCH(ShowLayout) registers "ShowLayout" and reads
// FShowLayout. Renaming a field therefore renames the switch, and the terms in the tables must
// follow.
#define SWITCH(Name) s.insert(QStringLiteral(#Name), [](const TGannChart& c) { return c.F##Name; });
  SWITCH(ShowLayout) SWITCH(LayoutToday) SWITCH(LayoutNow) SWITCH(ShowSession)
  SWITCH(ShowHolidays) SWITCH(ShowHighlight)
  SWITCH(ShowProtractor) SWITCH(ShowCounter) SWITCH(ShowSecondaryProtractor)
  SWITCH(ShowProtractorMarker)
  SWITCH(ShowChronometer) SWITCH(ShowChronometerSession) SWITCH(ShowSecondaryChronometer)
  SWITCH(ShowChronometerMarker)
  SWITCH(ShowCosmogram) SWITCH(ShowMoonPhases) SWITCH(MoonPhasesToday) SWITCH(ShowCycles)
  SWITCH(HideAspects)
  SWITCH(HideFigures) SWITCH(ShowVectors) SWITCH(ShowLocator) SWITCH(ShowVortex)
#undef SWITCH
#define FIGURE_SWITCH(F) s.insert(rkShow##F, [](const TGannChart& c) { return c.FShow##F; });
  GANN_FIGURES(FIGURE_SWITCH)
#undef FIGURE_SWITCH
#define ASPECT_SWITCH(A) s.insert(rk##A, [](const TGannChart& c) { return c.FShow##A; });
  GANN_ASPECTS(ASPECT_SWITCH)
#undef ASPECT_SWITCH
  s.insert(rkTetragramToday, [](const TGannChart& c) { return c.FTetragram.Today; });
  s.insert(rkPentagramToday, [](const TGannChart& c) { return c.FPentagram.Today; });
  s.insert(rkHexagramToday, [](const TGannChart& c) { return c.FHexagram.Today; });
  s.insert(rkCosmogramMode, [](const TGannChart& c) { return Active(c).Visible; });
  s.insert(rkCosmogramToday, [](const TGannChart& c) { return Active(c).Today; });
  s.insert(rkCosmogramNow, [](const TGannChart& c) { return Active(c).Now; });
  // Derived from three fields, so a change of any of them has to be announced under this name too
  // before the aspect rows are refreshed by a partial update.
  s.insert(QStringLiteral("CosmogramVisible"), [](const TGannChart& c) {
    return c.FShowCosmogram && (c.FRadix.Visible || c.FTransit.Visible);
  });
  s.insert(QStringLiteral("DataTypePrice"), [](const TGannChart& c) { return c.FDataType == asPrice; });
  s.insert(QStringLiteral("TickerNone"), [](const TGannChart& c) {
    return !Active(c).HasTicker();
  });
  return s;
}

// The view points into term, so it must not outlive that string.
QStringView SwitchOf(const QString& term) {
  return term.startsWith(u'!') ? QStringView(term).mid(1) : QStringView(term);
}

// True if any term, with or without "!", is about one of the switches. A condition without terms
// is never matched.
bool Names(const TSidebarCondition& condition, const QStringList& switches) {
  for (const QString& term : condition.Terms)
    for (const QString& name : switches)
      if (SwitchOf(term) == name) return true;
  return false;
}

// The switch of switches that the condition names first.
QString FirstNamed(const TSidebarCondition& condition, const QStringList& switches) {
  // The outer loop runs over the terms, so the condition's order decides, not the caller's. For
  // "ShowLayout ShowSession" and switches {ShowSession, ShowLayout} the result is ShowLayout.
  for (const QString& term : condition.Terms)
    for (const QString& name : switches)
      if (SwitchOf(term) == name) return name;
  return QString();
}

void SetEnabled(TPropEdit& sidebar, const TSidebarCondition& condition, const QString& key,
                bool enabled) {
  if (condition.List) {
    SetSidebarItemEnabled(sidebar, key, OpenListKey(key), enabled);
  } else if (TPropItem* row = sidebar.Items(key)) {
    row->SetEnabled(enabled);
  }
}

}  // namespace

const std::vector<TSidebarCondition>& SidebarEnabledConditions() {
  static const std::vector<TSidebarCondition> rows = BuildEnabled();
  return rows;
}

const std::vector<TSidebarCondition>& SidebarVisibleConditions() {
  static const std::vector<TSidebarCondition> rows = BuildVisible();
  return rows;
}

bool SidebarSwitchState(const TGannChart& chart, const QString& name) {
  static const QHash<QString, TSwitchState> switches = BuildSwitches();
  const auto it = switches.constFind(name);
  // An unknown name reads as off: a plain term with it never holds, and a negated one always does.
  return it != switches.constEnd() && (*it)(chart);
}

// All terms from the starting point on must hold. With from set to HideAspects, "CosmogramVisible
// !HideAspects X" skips CosmogramVisible but still checks X. An empty from, or one that no term
// names, checks the whole list.
bool SidebarConditionHolds(const TGannChart& chart, const TSidebarCondition& condition,
                           const QString& from) {
  qsizetype first = 0;
  if (!from.isEmpty()) {
    for (qsizetype i = 0; i < condition.Terms.size(); ++i) {
      if (SwitchOf(condition.Terms[i]) == from) {
        first = i;
        break;
      }
    }
  }
  for (qsizetype i = first; i < condition.Terms.size(); ++i) {
    const QString& term = condition.Terms[i];
    const bool negated = term.startsWith(u'!');
    // A term fails when the state equals its negation flag. For "!LayoutToday" with LayoutToday
    // on, both are true and the condition fails; for a plain term, an off switch gives false on
    // both sides.
    if (SidebarSwitchState(chart, SwitchOf(term).toString()) == negated) return false;
  }
  return true;
}

QStringList SidebarConditionKeys(const TGannChart& chart, const TSidebarCondition& condition) {
  QStringList keys;
  switch (condition.Set) {
    case TSidebarRowSet::One:
      keys.append(condition.Key);
      break;
    case TSidebarRowSet::Holidays:
      for (const TFlaggedString& holiday : chart.FHolidays) {
        keys.append(HolidayValueKey(holiday.Text));
        keys.append(DeleteHolidayKey(holiday.Text));
      }
      break;
    case TSidebarRowSet::Vectors:
      // Starts at 1, so the first vector gets no keys; an empty list or one with a single vector
      // yields none.
      for (size_t i = 1; i < chart.FVectors.size(); ++i) {
        keys.append(VectorValueKey(chart.FVectors[i].Text));
        keys.append(DeleteVectorKey(chart.FVectors[i].Text));
      }
      break;
  }
  return keys;
}

// Updates only the conditions that name one of the switches. Unless full is set, terms before the
// first named switch are not checked, so a row can become enabled although an outer switch is off.
void ApplyEnabledConditions(TPropEdit& sidebar, const TGannChart& chart,
                            const QStringList& switches, bool full) {
  for (const TSidebarCondition& condition : SidebarEnabledConditions()) {
    if (!Names(condition, switches)) continue;
    const bool enabled =
        SidebarConditionHolds(chart, condition, full ? QString() : FirstNamed(condition, switches));
    for (const QString& key : SidebarConditionKeys(chart, condition))
      SetEnabled(sidebar, condition, key, enabled);
  }
}

void ApplyVisibleConditions(TPropEdit& sidebar, const TGannChart& chart,
                            const QStringList& switches) {
  for (const TSidebarCondition& condition : SidebarVisibleConditions()) {
    if (!Names(condition, switches)) continue;
    // Checks all terms, unlike the partial enabled update: a change of DataTypePrice also rereads
    // ShowLayout for the projections.
    const bool visible = SidebarConditionHolds(chart, condition);
    if (condition.List) {
      SetSidebarItemVisible(sidebar, condition.Key, OpenListKey(condition.Key), visible);
    } else if (TPropItem* row = sidebar.Items(condition.Key)) {
      row->SetVisible(visible);
    }
  }
}

void ApplyDataTypeVisibility(TPropEdit& sidebar, const TGannChart& chart) {
  const TDataType type = chart.FDataType;
  // The vortex date and time rows need the exact type asDate or asTime, while the layout's rows
  // follow ShowsDate and ShowsTime.
  const std::pair<QString, bool> rows[] = {
      {rkPrice, ShowsPrice(type)},
      {rkDate, ShowsDate(type)},
      {rkTime, ShowsTime(type)},
      {rkHolidays, type != asPrice},
      {rkVortexPrice, ShowsPrice(type)},
      {rkVortexDate, type == asDate},
      {OpenCalendarKey(rkVortexDate), type == asDate},
      {rkVortexTime, type == asTime},
      {OpenCalendarKey(rkVortexTime), type == asTime},
  };
  for (const auto& [key, visible] : rows)
    if (TPropItem* row = sidebar.Items(key)) row->SetVisible(visible);
  // The projections follow the layout's switch too.
  ApplyVisibleConditions(sidebar, chart, {QStringLiteral("DataTypePrice")});
}

// Evaluates both tables in full, whatever changed. It leaves alone the rows set only by
// ApplyDataTypeVisibility and ApplyCosmogramRowStates, which need their own calls.
void ApplySidebarConditions(TPropEdit& sidebar, const TGannChart& chart) {
  for (const TSidebarCondition& condition : SidebarEnabledConditions()) {
    const bool enabled = SidebarConditionHolds(chart, condition);
    for (const QString& key : SidebarConditionKeys(chart, condition))
      SetEnabled(sidebar, condition, key, enabled);
  }
  for (const TSidebarCondition& condition : SidebarVisibleConditions()) {
    const bool visible = SidebarConditionHolds(chart, condition);
    if (condition.List) {
      SetSidebarItemVisible(sidebar, condition.Key, OpenListKey(condition.Key), visible);
    } else if (TPropItem* row = sidebar.Items(condition.Key)) {
      row->SetVisible(visible);
    }
  }
}

// Works from the global CurrentCity and Locations, not from a chart, so CurrentCity must be set
// first. A city that is not found hides the event button.
void ApplyLocationRowStates(TPropEdit& sidebar) {
  const auto visible = [&sidebar](const QString& key, bool on) {
    if (TPropItem* row = sidebar.Items(key)) row->SetVisible(on);
  };
  visible(rkTimeZone, CurrentCity == UserLocationName);
  const TLocation* city = Locations.Find(CurrentCity);
  visible(EventKey(rkCosmogramDateValue), city != nullptr && city->HasHistory);
}

void ApplySystemRowStates(TPropEdit& sidebar, const TGannChart& chart) {
  const auto visible = [&sidebar](const char* key, bool on) {
    if (TPropItem* row = sidebar.Items(QLatin1String(key))) row->SetVisible(on);
  };
  // When Earth is the body left out, the Sun rows are shown and the Earth rows hidden; for any
  // other system it is the reverse, so one of the two pairs is always on show.
  const bool geocentric = LeftOutBody(chart.FCosmogramSystem) == PlanetEarth;
  visible(rkSunProjection, geocentric);
  visible(rkSun, geocentric);
  visible(rkEarthProjection, !geocentric);
  visible(rkEarth, !geocentric);
}

void ApplyCosmogramRowStates(TPropEdit& sidebar, const TGannChart& chart) {
  ApplyLocationRowStates(sidebar);
  ApplySystemRowStates(sidebar, chart);
}
