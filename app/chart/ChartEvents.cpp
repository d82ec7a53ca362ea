// Pushes and drags on the chart shown in the sidebar, and the chart's hover hint.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QTimer>

#include "app/Main.h"
#include "app/sidebar/SidebarConditions.h"
#include "chart/GannChart.h"
#include "documents/DisplayNames.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

namespace {

// Ties a figure button to its sidebar group, its switch row and the chart flag that says whether
// the figure is shown. Shown is a pointer to member, so one branch can serve all the figures by
// reading chart.*Shown.
struct TFigureButton {
  const char* Group;
  const char* Switch;
  bool TGannChart::*Shown;
};

// The figure buttons 11 to 21 in order.
const TFigureButton FigureButtons[] = {
    {rkTriangle, rkShowTriangle, &TGannChart::FShowTriangle},
    {rkSquare, rkShowSquare, &TGannChart::FShowSquare},
    {rkPentagon, rkShowPentagon, &TGannChart::FShowPentagon},
    {rkHexagon, rkShowHexagon, &TGannChart::FShowHexagon},
    {rkSeptagon, rkShowSeptagon, &TGannChart::FShowSeptagon},
    {rkOctagon, rkShowOctagon, &TGannChart::FShowOctagon},
    {rkNonagon, rkShowNonagon, &TGannChart::FShowNonagon},
    {rkDecagon, rkShowDecagon, &TGannChart::FShowDecagon},
    {rkVectors, rkShowVectors, &TGannChart::FShowVectors},
    {rkLocator, rkShowLocator, &TGannChart::FShowLocator},
    {rkVortex, rkShowVortex, &TGannChart::FShowVortex},
};

// A key the grid does not hold is passed over, so callers need not test for the row first.
void Expand(TPropEdit* grid, const QString& key, bool expanded) {
  if (TPropItem* item = grid->Items(key)) item->SetExpanded(expanded);
}

}  // namespace

// The chart has already changed when this runs, so rows take their values from the chart and not
// the other way round. Any other index, or 0 to 10 with a button other than the left, only lays
// the grid out again.
void TMainForm::GannChartToolPushed(TGannChart* /*sender*/, TMouseButton button, int index) {
  TPropEditEx* grid = FSidebar;
  if (grid == nullptr || GannChart == nullptr) return;
  const TGannChart& chart = *GannChart;
  if (index >= 0 && index <= 10 && button == mbLeft) {
    Expand(grid, rkLayout, true);
    grid->ScrollItemIntoView(rkLayout);
    if (TPropItem* layout = grid->Items(rkLayout)) layout->Select();
    if (TPropItem* row = grid->Items(rkSize)) row->SetValue(QString::number(chart.Size()));
    if (TPropItem* row = grid->Items(rkView))
      row->SetValue(IndexToName(ViewNames, int(chart.View()), QStringLiteral("None")));
    ApplyDataTypeVisibility(*grid, chart);
    if (TPropItem* row = grid->Items(rkHighlightFill))
      row->SetValue(IndexToName(HighlightFillNames, int(chart.HighlightFill()), QStringLiteral("None")));
    CalculateCellsMoonPhases();
    grid->UpdateLayout();
  } else if (index >= 11 && index <= 21) {
    // The range test above keeps the subtraction inside the table: 11 takes entry 0, 19 the
    // vectors at entry 8 and 21 the last entry, 10. A reordered table would open the wrong group.
    const TFigureButton& figure = FigureButtons[index - 11];
    const QString group = QString::fromLatin1(figure.Group);
    TPropItem* switchRow = grid->Items(QString::fromLatin1(figure.Switch));
    bool reveal = false;
    if (button == mbLeft) {
      const TPropItem* selected = grid->Selected();
      const TPropItem* groupRow = grid->Items(group);
      const bool inGroup = selected != nullptr && selected->Name().contains(group, Qt::CaseSensitive);
      // A left push leaves the sidebar where it is when the user is already inside the expanded
      // group, so the selection does not jump from the row in use.
      reveal = !(inGroup && groupRow != nullptr && groupRow->Expanded());
    } else if (button == mbRight) {
      // The switch row still holds its value from before this push, as it is written only further
      // down. A right push therefore moves the sidebar only if the row said the figure was shown,
      // and then collapses the group.
      reveal = switchRow != nullptr && switchRow->Value().toBool();
    }
    if (reveal) {
      Expand(grid, rkFigures, true);
      Expand(grid, group, button == mbLeft);
      if (index == 19) Expand(grid, rkVectorsValues, button == mbLeft);
      grid->ScrollItemIntoView(group);
      if (TPropItem* groupRow = grid->Items(group)) groupRow->Select();
    }
    if (switchRow != nullptr) {
      // The row must hold the chart's flag before SidebarValueChange is handed that row.
      switchRow->SetValue(chart.*figure.Shown);
      SidebarValueChange(grid, switchRow);
    }
  }
  // The grid lays its rows out again for the groups just expanded or collapsed.
  grid->UpdateLayout();
}

// Does nothing while the chart is in FUpdating. The row is looked up before anything expands, so
// an unknown key leaves the sidebar as it was; the groups open before the scroll, from the outer
// to the inner.
void TMainForm::GannChartChangeAngle(const QString& group, const QString& subGroup,
                                     const QString& key, int angle) {
  if (GannChart == nullptr || GannChart->FUpdating || FSidebar == nullptr) return;
  TPropItem* row = FSidebar->Items(key);
  if (row == nullptr) return;
  Expand(FSidebar, group, true);
  if (!subGroup.isEmpty()) Expand(FSidebar, subGroup, true);
  row->SetValue(QString::number(angle));
  FSidebar->ScrollItemIntoView(key);
  row->Select();
}

// Name is pasted into the handler, the row key and the chart's getter, so a list entry needs all
// three. An entry named ProtractorAngle would use rkProtractorAngle and
// GannChart->ProtractorAngle().
#define MORVALITH_ANGLE_HANDLER(Name, Group, SubGroup)                                   \
  void TMainForm::GannChartChange##Name(TGannChart* /*sender*/) {                        \
    if (GannChart == nullptr) return;                                                    \
    GannChartChangeAngle(QString::fromLatin1(Group), QString::fromLatin1(SubGroup),      \
                         QString::fromLatin1(rk##Name), GannChart->Name());              \
  }
MORVALITH_CHART_ANGLE_ROWS(MORVALITH_ANGLE_HANDLER)
#undef MORVALITH_ANGLE_HANDLER

void TMainForm::ConnectChartEvents() {
  // The handlers capture this form, so they must be emptied before the form goes.
  GannChart->OnToolPushed = [this](TGannChart* c, TMouseButton b, int i) { GannChartToolPushed(c, b, i); };
#define MORVALITH_ANGLE_CONNECT(Name, Group, SubGroup) \
  GannChart->OnChange##Name = [this](TGannChart* chart) { GannChartChange##Name(chart); };
  MORVALITH_CHART_ANGLE_ROWS(MORVALITH_ANGLE_CONNECT)
#undef MORVALITH_ANGLE_CONNECT
  GannChart->OnMouseMove = [this](TGannChart* c, Qt::KeyboardModifiers s, int x, int y) {
    GannChartMouseMove(c, s, x, y);
  };
  GannChart->OnMouseLeave = [this](TGannChart* c) { GannChartMouseLeave(c); };
  GannChart->OnMouseDown = [this](TGannChart* c, TMouseButton b, Qt::KeyboardModifiers s, int x, int y) {
    GannChartMouseDown(c, b, s, x, y);
  };
  GannChart->OnKeyDown = [this](TGannChart* c, int& key, Qt::KeyboardModifiers s) { GannChartKeyDown(c, key, s); };
}

// Has to clear each handler that ConnectChartEvents sets; one added there belongs here too. Unlike
// connecting, this accepts a null chart.
void TMainForm::DisconnectChartEvents() {
  if (GannChart == nullptr) return;
  GannChart->OnToolPushed = nullptr;
#define MORVALITH_ANGLE_DISCONNECT(Name, Group, SubGroup) GannChart->OnChange##Name = nullptr;
  MORVALITH_CHART_ANGLE_ROWS(MORVALITH_ANGLE_DISCONNECT)
#undef MORVALITH_ANGLE_DISCONNECT
  GannChart->OnMouseMove = nullptr;
  GannChart->OnMouseLeave = nullptr;
  GannChart->OnMouseDown = nullptr;
  GannChart->OnKeyDown = nullptr;
}

void TMainForm::GannChartMouseMove(TGannChart* /*sender*/, Qt::KeyboardModifiers /*shift*/, int, int) {
  // Nothing while the window is hidden or being taken down.
  if (GannChart == nullptr || WorkareaContainer == nullptr || HintShow == nullptr || !isVisible() ||
      !GannChart->isVisible())
    return;
  // The cursor's present place is used, not the event's, and is mapped to the container because
  // geometry() is given in the parent's coordinates.
  const QPoint point = WorkareaContainer->mapFromGlobal(QCursor::pos());
  // Holding the left button is a drag, never a hover.
  if (!GannChart->geometry().contains(point) || (QGuiApplication::mouseButtons() & Qt::LeftButton))
    return;
  if (GannChart->FLeftButtonDown) return;
  // Nothing of the chart shows over a modal dialog or a drop-down.
  if (FPopupOpen || QApplication::activeModalWidget() != nullptr) return;
  const QString hint = GannChart->Hint();
  if (hint.isEmpty()) {
    HideHintWindow(true);
    return;
  }
  // The chart is one target: only its text tells spots apart.
  if (hint != FHintText) HideHintWindow(true);
  if (FHintShown) return;
  FHintItem = -1;
  FHintText = hint;
  // A running timer is left alone: starting it again would put the hint off for as long as the
  // pointer moves.
  if (!HintShow->isActive()) HintShow->start();
}

void TMainForm::GannChartMouseLeave(TGannChart* /*sender*/) { HideHintWindow(true); }
