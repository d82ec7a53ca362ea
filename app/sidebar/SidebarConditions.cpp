#include "app/sidebar/SidebarConditions.h"

#include <QHash>
#include <functional>

#include "chart/GannChart.h"
#include "platform/PropEdit.h"

namespace {

using R = TSidebarRowSet;

const char* const Figures[] = {"Triangle", "Square",  "Pentagon", "Hexagon",    "Septagon",
                               "Octagon",  "Nonagon", "Decagon",  "Hendecagon", "Dodecagon"};
const char* const Aspects[] = {"Conjunction", "Semisextile",  "Semisquare",
                               "Sextile",     "Quadrature",   "Trine",
                               "Sesquisquare", "Quincunx",    "Opposition"};
const char* const Cycles[] = {"Tetragram", "Pentagram", "Hexagram"};

class TTable {
 public:
  void Row(const QString& key, const char* terms, R set = R::One) {
    FRows.push_back({key, false, set, QString::fromLatin1(terms).split(u' ', Qt::SkipEmptyParts)});
  }
  void Row(const QString& key, const QString& terms) {
    FRows.push_back({key, false, R::One, terms.split(u' ', Qt::SkipEmptyParts)});
  }
  // A list row with its OpenList button.
  void List(const QString& key, const char* terms) {
    Row(key, terms);
    FRows.back().List = true;
  }
  void List(const QString& key, const QString& terms) {
    Row(key, terms);
    FRows.back().List = true;
  }
  void Rows(std::initializer_list<const char*> keys, const char* terms) {
    for (const char* key : keys) Row(QString::fromLatin1(key), terms);
  }
  std::vector<TSidebarCondition> Take() { return std::move(FRows); }

 private:
  std::vector<TSidebarCondition> FRows;
};

QString L(const char* s) { return QString::fromLatin1(s); }

std::vector<TSidebarCondition> BuildEnabled() {
  TTable t;
  // Layout
  t.Rows({"Clockwise", "Size", "DecreaseSize", "IncreaseSize"}, "ShowLayout");
  t.List(L("View"), "ShowLayout");
  t.List(L("DataType"), "ShowLayout");
  t.Rows({"PriceValue", "DecreasePriceValue", "IncreasePriceValue", "FindPrice", "DoFindPrice",
          "PriceIncrement", "LayoutToday"},
         "ShowLayout");
  t.Rows({"DateValue", "DateValueOpenCalendar", "DecreaseDateValue", "IncreaseDateValue"},
         "ShowLayout !LayoutToday");
  t.Rows({"FindDate", "FindDateOpenCalendar", "DoFindDate", "DateIncrement"}, "ShowLayout");
  t.List(L("DatePeriod"), "ShowLayout");
  t.Row(L("ShowDateTradingDays"), "ShowLayout");
  t.List(L("DateFormat"), "ShowLayout");
  t.Row(L("LayoutNow"), "ShowLayout");
  t.Rows({"TimeValue", "TimeValueOpenCalendar", "DecreaseTimeValue", "IncreaseTimeValue"},
         "ShowLayout !LayoutNow");
  t.Rows({"FindTime", "FindTimeOpenCalendar", "DoFindTime", "TimeIncrement"}, "ShowLayout");
  t.List(L("TimePeriod"), "ShowLayout");
  t.Row(L("ShowTimeTradingDays"), "ShowLayout");
  t.List(L("TimeFormat"), "ShowLayout");
  t.Row(L("ShowSession"), "ShowLayout");
  t.Rows({"SessionStartTime", "SessionEndTime"}, "ShowLayout ShowSession");
  t.Row(L("ShowHolidays"), "ShowLayout");
  t.Row(L("AddHolidays"), "ShowLayout ShowHolidays");
  t.Row(QString(), "ShowLayout ShowHolidays", R::Holidays);
  t.Row(L("ShowHighlight"), "ShowLayout");
  t.List(L("HighlightFill"), "ShowLayout ShowHighlight");
  t.Rows({"ShowMarks", "ShowNumbers"}, "ShowLayout");

  // Protractor
  t.Rows({"ProtractorClockwise", "ProtractorAngle", "ShowCounter", "ShowSecondaryProtractor",
          "ShowProtractorMarker"},
         "ShowProtractor");
  t.Rows({"CounterStartAngle", "CounterEndAngle"}, "ShowProtractor ShowCounter");
  t.Rows({"SecondaryProtractorReverse", "SecondaryProtractorAngle"},
         "ShowProtractor ShowSecondaryProtractor");
  t.Row(L("ProtractorMarkerAngle"), "ShowProtractor ShowProtractorMarker");

  // Chronometer
  t.Rows({"ChronometerClockwise", "ChronometerAngle"}, "ShowChronometer");
  t.List(L("ChronometerRange"), "ShowChronometer");
  t.Rows({"ShowChronometerSession", "ShowSecondaryChronometer", "ShowChronometerMarker"},
         "ShowChronometer");
  t.Rows({"ChronometerSessionStartTime", "ChronometerSessionEndTime"},
         "ShowChronometer ShowChronometerSession");
  t.Rows({"SecondaryChronometerReverse", "SecondaryChronometerAngle"},
         "ShowChronometer ShowSecondaryChronometer");
  t.Row(L("ChronometerMarkerAngle"), "ShowChronometer ShowChronometerMarker");

  // Cosmogram: location, moon phases, cycles.
  t.Rows({"CosmogramAngle", "CosmogramClockwise"}, "ShowCosmogram");
  t.List(L("CosmogramSystem"), "ShowCosmogram");
  t.List(L("City"), "ShowCosmogram");
  t.Rows({"TimeZone", "LatitudeDegrees", "LatitudeMinutes"}, "ShowCosmogram");
  t.List(L("LatitudeDirection"), "ShowCosmogram");
  t.Rows({"LongitudeDegrees", "LongitudeMinutes"}, "ShowCosmogram");
  t.List(L("LongitudeDirection"), "ShowCosmogram");
  t.Row(L("ShowMoonPhases"), "ShowCosmogram");
  t.Rows({"ShowEclipses", "MoonPhasesToday"}, "ShowCosmogram ShowMoonPhases");
  t.Rows({"MoonPhasesDate", "MoonPhasesDateOpenCalendar"},
         "ShowCosmogram ShowMoonPhases !MoonPhasesToday");
  t.Row(L("ShowCycles"), "ShowCosmogram");
  for (const char* cycle : Cycles) {
    const QString c = L(cycle);
    t.List(c + QStringLiteral("Ruler"), "ShowCosmogram ShowCycles");
    t.Row(c + QStringLiteral("Reverse"), "ShowCosmogram ShowCycles");
    t.Row(c + QStringLiteral("Today"), "ShowCosmogram ShowCycles");
  }
  for (const char* cycle : Cycles) {
    const QString c = L(cycle);
    const QString terms = QStringLiteral("ShowCosmogram ShowCycles !") + c + QStringLiteral("Today");
    t.Row(c + QStringLiteral("Date"), terms);
    t.Row(c + QStringLiteral("DateOpenCalendar"), terms);
  }

  // Cosmogram: the active snapshot.
  t.Row(L("QuoteHeader"), "ShowCosmogram CosmogramMode");
  t.List(L("Ticker"), "ShowCosmogram CosmogramMode");
  t.List(L("Market"), "ShowCosmogram CosmogramMode");
  t.Rows({"CosmogramPriceValue", "CosmogramPriceMultiplier", "CosmogramPriceDivisor",
          "CosmogramToday"},
         "ShowCosmogram CosmogramMode");
  t.Rows({"CosmogramDateValue", "CosmogramDateValueEvent", "CosmogramDateValueOpenCalendar",
          "DecreaseCosmogramDateValue", "IncreaseCosmogramDateValue", "CosmogramDateIncrement"},
         "ShowCosmogram CosmogramMode !CosmogramToday");
  t.List(L("CosmogramDatePeriod"), "ShowCosmogram CosmogramMode !CosmogramToday");
  t.Row(L("CosmogramNow"), "ShowCosmogram CosmogramMode");
  t.Rows({"CosmogramTimeValue", "DecreaseCosmogramTimeValue", "IncreaseCosmogramTimeValue",
          "CosmogramTimeIncrement"},
         "ShowCosmogram CosmogramMode !CosmogramNow");
  t.List(L("CosmogramTimePeriod"), "ShowCosmogram CosmogramMode !CosmogramNow");
  for (int planet = 1; planet <= 13; ++planet)
    t.Row(L(PlanetNames[size_t(planet)]) + QStringLiteral("Projection"), "ShowCosmogram CosmogramMode");
  for (int planet = 1; planet <= 15; ++planet)
    t.Row(L(PlanetNames[size_t(planet)]), "ShowCosmogram CosmogramMode");
  t.Rows({"ShortTermHeader", "MiddleTermHeader", "LongTermHeader", "TotalHeader", "SummaryTitle",
          "SummaryOptions", "AverageTitle", "AverageOptions"},
         "ShowCosmogram CosmogramMode");

  // Cosmogram: aspects.
  t.Row(L("HideAspects"), "CosmogramVisible");
  for (const char* aspect : Aspects) {
    const QString x = L(aspect);
    t.Row(x + QStringLiteral("Title"), "CosmogramVisible !HideAspects");
    t.Row(x + QStringLiteral("Options"), QStringLiteral("CosmogramVisible !HideAspects ") + x);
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
  t.Row(L("ShowVectors"), "!HideFigures");
  t.Rows({"VectorsClockwise", "VectorsAngle", "AddVector"}, "!HideFigures ShowVectors");
  t.Row(QString(), "!HideFigures ShowVectors", R::Vectors);
  t.Row(L("ShowLocator"), "!HideFigures");
  t.Row(L("LocatorAngle"), "!HideFigures ShowLocator");
  t.Row(L("ShowVortex"), "!HideFigures");
  t.Row(L("VortexAngle"), "!HideFigures ShowVortex");
  t.List(L("VortexTrend"), "!HideFigures ShowVortex");
  t.Rows({"VortexPrice", "VortexDate", "VortexDateOpenCalendar", "VortexTime",
          "VortexTimeOpenCalendar", "VortexRadius"},
         "!HideFigures ShowVortex");
  return t.Take();
}

std::vector<TSidebarCondition> BuildVisible() {
  TTable t;
  t.Row(L("Projections"), "ShowLayout DataTypePrice");
  t.Rows({"Vortex", "VortexColors"}, "ShowLayout");
  t.List(L("Market"), "!TickerNone");
  t.Row(L("CosmogramPriceValue"), "TickerNone");
  return t.Take();
}

const TCosmogram& Active(const TGannChart& chart) {
  return TransitActive ? chart.FTransit : chart.FRadix;
}

using TSwitchState = std::function<bool(const TGannChart&)>;

QHash<QString, TSwitchState> BuildSwitches() {
  QHash<QString, TSwitchState> s;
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
#define FIGURE_SWITCH(F) s.insert(QStringLiteral("Show" #F), [](const TGannChart& c) { return c.FShow##F; });
  GANN_FIGURES(FIGURE_SWITCH)
#undef FIGURE_SWITCH
#define ASPECT_SWITCH(A) s.insert(QStringLiteral(#A), [](const TGannChart& c) { return c.FShow##A; });
  GANN_ASPECTS(ASPECT_SWITCH)
#undef ASPECT_SWITCH
  s.insert(QStringLiteral("TetragramToday"), [](const TGannChart& c) { return c.FTetragram.Today; });
  s.insert(QStringLiteral("PentagramToday"), [](const TGannChart& c) { return c.FPentagram.Today; });
  s.insert(QStringLiteral("HexagramToday"), [](const TGannChart& c) { return c.FHexagram.Today; });
  s.insert(QStringLiteral("CosmogramMode"), [](const TGannChart& c) { return Active(c).Visible; });
  s.insert(QStringLiteral("CosmogramToday"), [](const TGannChart& c) { return Active(c).Today; });
  s.insert(QStringLiteral("CosmogramNow"), [](const TGannChart& c) { return Active(c).Now; });
  s.insert(QStringLiteral("CosmogramVisible"), [](const TGannChart& c) {
    return c.FShowCosmogram && (c.FRadix.Visible || c.FTransit.Visible);
  });
  s.insert(QStringLiteral("DataTypePrice"), [](const TGannChart& c) { return c.FDataType == asPrice; });
  s.insert(QStringLiteral("TickerNone"), [](const TGannChart& c) {
    return Active(c).Ticker == QLatin1String("None");
  });
  return s;
}

QStringView SwitchOf(const QString& term) {
  return term.startsWith(u'!') ? QStringView(term).mid(1) : QStringView(term);
}

bool Names(const TSidebarCondition& condition, const QStringList& switches) {
  for (const QString& term : condition.Terms)
    for (const QString& name : switches)
      if (SwitchOf(term) == name) return true;
  return false;
}

// The switch of switches that the condition names first.
QString FirstNamed(const TSidebarCondition& condition, const QStringList& switches) {
  for (const QString& term : condition.Terms)
    for (const QString& name : switches)
      if (SwitchOf(term) == name) return name;
  return QString();
}

void SetEnabled(TPropEdit& sidebar, const TSidebarCondition& condition, const QString& key,
                bool enabled) {
  if (condition.List) {
    SetSidebarItemEnabled(sidebar, key, enabled);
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
  return it != switches.constEnd() && (*it)(chart);
}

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
        keys.append(QStringLiteral("HolidayValue") + holiday.Text);
        keys.append(QStringLiteral("DeleteHoliday") + holiday.Text);
      }
      break;
    case TSidebarRowSet::Vectors:
      for (size_t i = 1; i < chart.FVectors.size(); ++i) {
        keys.append(QStringLiteral("VectorValue") + chart.FVectors[i].Text);
        keys.append(QStringLiteral("DeleteVector") + chart.FVectors[i].Text);
      }
      break;
  }
  return keys;
}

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
    const bool visible = SidebarConditionHolds(chart, condition);
    if (condition.List) {
      SetSidebarItemVisible(sidebar, condition.Key, visible);
    } else if (TPropItem* row = sidebar.Items(condition.Key)) {
      row->SetVisible(visible);
    }
  }
}

void ApplySidebarConditions(TPropEdit& sidebar, const TGannChart& chart) {
  for (const TSidebarCondition& condition : SidebarEnabledConditions()) {
    const bool enabled = SidebarConditionHolds(chart, condition);
    for (const QString& key : SidebarConditionKeys(chart, condition))
      SetEnabled(sidebar, condition, key, enabled);
  }
  for (const TSidebarCondition& condition : SidebarVisibleConditions()) {
    const bool visible = SidebarConditionHolds(chart, condition);
    if (condition.List) {
      SetSidebarItemVisible(sidebar, condition.Key, visible);
    } else if (TPropItem* row = sidebar.Items(condition.Key)) {
      row->SetVisible(visible);
    }
  }
}
