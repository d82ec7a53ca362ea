// The update lock, the full rebuild, the chart timer and the chart's cursors.
#include <QCoreApplication>
#include <QCursor>
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <map>

#include "chart/ChartHelpers.h"
#include "chart/Clock.h"
#include "chart/GannChart.h"
#include "resources/Icons.h"

void TGannChart::BeginUpdate() {
  FUpdating = true;
  FScrollX = 0;
  FScrollY = 0;
}

void TGannChart::EndUpdate() {
  FUpdating = false;
  UpdateScrollBars(true);
}

void TGannChart::Rebuild() {
  LayoutCells(FLayoutWidth, FLayoutHeight, FZoom, false);
  UpdateScrollBars(true);
}

// ---- Timer -----------------------------------------------------------------------------

namespace {

// Minutes since 30 December 1899 00:00 on a straight time line (before that day the
// fraction of a date still counts forward from its midnight).
int64_t MinuteNumber(TDateTime t) {
  if (!std::isfinite(t)) return 0;
  t = std::clamp(t, -1e10, 1e10);
  const double day = std::trunc(t);
  const auto ms = RoundClamped<int64_t>(std::fabs(t - day) * 86400000.0);
  return TruncClamped<int64_t>(day) * 1440 + ms / 60000;
}

int64_t DayNumber(TDateTime t) {
  const int64_t m = MinuteNumber(t);
  return m >= 0 ? m / 1440 : -((-m + 1439) / 1440);
}

}  // namespace

// The day and the minute are compared with the previous tick, not looked for at 00:00:
// a tick missed over midnight (a sleeping machine, a busy loop) must still move a layout
// that starts today, and with ticks every second a layout that starts now is renumbered
// once a minute, when its first time changes.
TGannChart::TTickActions TGannChart::TickActions(TDateTime now) const {
  TTickActions actions;
  const bool newDay = DayNumber(now) != DayNumber(FLastTick);
  const bool newMinute = MinuteNumber(now) != MinuteNumber(FLastTick);
  if (FShowLayout) {
    if (ShowsDate(FDataType) && FLayoutToday && newDay)
      actions.RenumberDates = true;
    if (ShowsTime(FDataType) && FLayoutNow && newMinute)
      actions.RenumberTimes = true;
  }
  if (FShowChronometer) {
    if (FChronometerRange == asAnnual && newDay) actions.Repaint = true;
    if (FChronometerRange == asDaily) actions.Repaint = true;
  }
  return actions;
}

void TGannChart::TimerTick() {
  const TDateTime now = Now();
  const TTickActions actions = TickActions(now);
  FLastTick = now;
  if (actions.RenumberDates) RebuildKeepDateMarks();
  if (actions.RenumberTimes) RebuildKeepTimeMarks();
  if (actions.Repaint) Invalidate();
}

// ---- Cursors ---------------------------------------------------------------------------

namespace {

struct TCursorResource {
  int Id;
  const char* Name;
};

constexpr TCursorResource CursorResources[] = {
    {TGannChart::crHandPoint, "Hand_Cursor"},
    {TGannChart::crChartDrag, "Drag_Cursor"},
    {TGannChart::crChartDraw, "Draw_Cursor"},
    {TGannChart::crChartSize, "Size_Cursor"},
    {TGannChart::crChartSizeVertical, "Size_Vertical_Cursor"},
    {TGannChart::crChartSizeHorizontal, "Size_Horizontal_Cursor"},
};

// Cursors hold pixmaps, which must go before the application does.
std::map<int, QCursor>* RegisteredCursors = nullptr;

void ReleaseCursors() {
  delete RegisteredCursors;
  RegisteredCursors = nullptr;
}

}  // namespace

void TGannChart::RegisterCursors() {
  if (RegisteredCursors || !QCoreApplication::instance()) return;
  RegisteredCursors = new std::map<int, QCursor>;
  for (const TCursorResource& resource : CursorResources)
    (*RegisteredCursors)[resource.Id] = LoadChartCursor(QString::fromLatin1(resource.Name));
  qAddPostRoutine(ReleaseCursors);
}

QCursor TGannChart::ChartCursor(int id) {
  RegisterCursors();
  if (RegisteredCursors) {
    const auto it = RegisteredCursors->find(id);
    if (it != RegisteredCursors->end()) return it->second;
  }
  return id == crHandPoint ? QCursor(Qt::PointingHandCursor) : QCursor(Qt::ArrowCursor);
}
