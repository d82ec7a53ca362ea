// Which sidebar rows are enabled (and for a few, shown) from the chart's state, as one
// table of rows and their conditions. The value-change handler re-evaluates the rows that
// depend on the switch it changed; the chart loader applies the whole table.
//
// A condition is a conjunction of switches, written as text: "ShowLayout !LayoutToday".
// A switch is named by the key of the sidebar row that changes it where there is one
// ("ShowLayout", "TetragramToday", "Conjunction" for ShowConjunction, "CosmogramMode" for
// the active snapshot's Visible flag); "CosmogramVisible", "DataTypePrice" and
// "TickerNone" name derived states.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TGannChart;
class TPropEdit;

// Rows that come and go with the chart's lists stand for one pair of rows per entry.
enum class TSidebarRowSet {
  One,       // the row Key
  Holidays,  // HolidayValue<dd.mm> and DeleteHoliday<dd.mm> for every holiday entry
  Vectors,   // VectorValue<v> and DeleteVector<v> for the vector entries 1 to last
};

struct TSidebarCondition {
  QString Key;
  bool List = false;  // the row and its <Key>OpenList button together
  TSidebarRowSet Set = TSidebarRowSet::One;
  QStringList Terms;  // "Switch" or "!Switch", all must hold
};

// Enabled states, in the order the branches visit them.
const std::vector<TSidebarCondition>& SidebarEnabledConditions();
// Visible states.
const std::vector<TSidebarCondition>& SidebarVisibleConditions();

// The state of one switch; false for a name that is none.
bool SidebarSwitchState(const TGannChart& chart, const QString& name);

// Whether the condition holds from the term naming `from` on (the terms before it belong
// to switches above the changed one); from empty or not named: every term.
bool SidebarConditionHolds(const TGannChart& chart, const TSidebarCondition& condition,
                           const QString& from = QString());

// The row keys a condition row stands for with the chart's current lists.
QStringList SidebarConditionKeys(const TGannChart& chart, const TSidebarCondition& condition);

// Enabled of every row whose condition names one of the switches; full: the whole
// condition, else from that switch on.
void ApplyEnabledConditions(TPropEdit& sidebar, const TGannChart& chart,
                            const QStringList& switches, bool full);
// Visible of every row whose condition names one of the switches, with its whole condition.
void ApplyVisibleConditions(TPropEdit& sidebar, const TGannChart& chart,
                            const QStringList& switches);

// Visible of every row that follows the data type: the price, date and time groups, the
// holidays, the projections and the vortex's start.
void ApplyDataTypeVisibility(TPropEdit& sidebar, const TGannChart& chart);

// Both tables whole, for a sidebar filled from a chart.
void ApplySidebarConditions(TPropEdit& sidebar, const TGannChart& chart);

// The cosmogram's rows that are shown by state no switch holds. The location's: the time
// zone for the built-in "User" location only, the events button for a city with events.
void ApplyLocationRowStates(TPropEdit& sidebar);
// The system's: the Sun's rows in the geocentric system, the Earth's in the heliocentric.
void ApplySystemRowStates(TPropEdit& sidebar, const TGannChart& chart);
// Both, as a loaded chart shows them.
void ApplyCosmogramRowStates(TPropEdit& sidebar, const TGannChart& chart);
