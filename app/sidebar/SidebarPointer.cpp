// The sidebar's pointer: hover hints and the hand cursor, clicks on values that open
// drop-downs, marks in the aspect matrix, the two switches of the cosmogram section,
// groups opened and closed by a click, and the rows marked with the selected one.
#include <QCursor>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "app/Main.h"
#include "app/sidebar/SidebarPaint.h"
#include "app/toolbar/Toolbar.h"
#include "chart/Cosmogram.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

namespace {

// Left <= x < right and top <= y < bottom, as QRect::contains has it.
bool Within(const QRect& r, QPoint p) { return !r.isEmpty() && r.contains(p); }

// Index 0 is skipped and an unknown key gives -1, so callers test for a planet above 0 before
// using it as an index.
int PlanetOfKey(const QString& key) {
  for (int planet = 1; planet <= PlanetEris; ++planet)
    if (key == QLatin1String(PlanetNames[size_t(planet)])) return planet;
  return -1;
}

int ProjectionPlanetOfKey(const QString& key) {
  if (!key.endsWith(u"Projection")) return -1;
  // sizeof counts the closing zero of the literal, hence the 1 taken off. What is left of the key
  // must be exactly a planet's name.
  return PlanetOfKey(key.chopped(int(sizeof("Projection") - 1)));
}

// The macro expands to one test per aspect while k counts up, so kind has to follow the order of
// GANN_ASPECTS. The result refers to a string inside the chart and is valid only as long as the
// chart is; a kind out of range gets a static empty string.
const QString& AspectCaption(const TGannChart& chart, int kind) {
  int k = 0;
#define SIDEBAR_ASPECT_CAPTION(A) \
  if (k++ == kind) return chart.F##A##Caption;
  GANN_ASPECTS(SIDEBAR_ASPECT_CAPTION)
#undef SIDEBAR_ASPECT_CAPTION
  static const QString none;
  return none;
}

// What a point in the aspect matrix is over, in the order the matrix is scanned: per
// column planet, its two headings first, then its cells.
struct TMatrixHit {
  bool Heading = false;
  int Column = 0;  // planet
  int Row = 0;     // planet; for a heading the same as Column
};

// The point must be relative to the row's top-left corner. The line of pixels between two cells
// hits nothing and gives nullopt.
std::optional<TMatrixHit> MatrixHitAt(QPoint p, uint8_t system, int divider) {
  for (int a = 1; a <= PlanetEris; ++a) {
    // The body left out has slot -1, which would put its areas over the headings and catch their
    // hits.
    if (InspectorColumnSlot(a, system) < 0) continue;
    if (Within(InspectorRowHeadingArea(a, system, divider), p) ||
        Within(InspectorColumnHeadingArea(a, system, divider), p))
      return TMatrixHit{true, a, a};
    for (int b = 1; b <= PlanetEris; ++b) {
      if (InspectorColumnSlot(b, system) < 0) continue;
      if (Within(InspectorCellArea(a, b, system, divider), p)) return TMatrixHit{false, a, b};
    }
  }
  return std::nullopt;
}

// The selected row's group: when the selected key is one of Keys and the row First
// exists, the rows Marked get the mark; otherwise Cleared loses it.
struct TMarkGroup {
  QString First;
  std::vector<QString> Keys;
  std::vector<QString> Marked;
  QString Cleared;
};

// Built once, on the first call, and then shared. The table holds only keys, no row pointers, so
// rows can come and go without making it stale.
const std::vector<TMarkGroup>& MarkGroups() {
  static const std::vector<TMarkGroup> groups = [] {
    const auto s = [](const char* text) { return QString::fromLatin1(text); };
    std::vector<TMarkGroup> list;
    for (const char* axis : {rkDate, rkTime}) {
      const QString period = s(axis) + s("Period");
      // Selecting either the increment or the period marks the period row and its list button, as
      // the two share one line.
      list.push_back({period, {s(axis) + s("Increment"), period}, {period, OpenListKey(period)}, period});
    }
    for (const char* axis : {"Latitude", "Longitude"}) {
      const QString direction = s(axis) + s("Direction");
      list.push_back({direction,
                      {s(axis) + s("Degrees"), s(axis) + s("Minutes"), direction},
                      {direction, OpenListKey(direction)},
                      direction});
    }
    list.push_back({s(rkQuoteHeader),
                    {s(rkTicker), s(rkMarket), s(rkCosmogramPriceValue), s(rkCosmogramPriceMultiplier),
                     s(rkCosmogramPriceDivisor)},
                    {s(rkQuoteHeader)},
                    s(rkQuoteHeader)});
    list.push_back({s(rkCosmogramDateValue), {s(rkCosmogramDateValue)}, {EventKey(rkCosmogramDateValue)},
                    EventKey(rkCosmogramDateValue)});
    for (const char* axis : {rkCosmogramDate, rkCosmogramTime}) {
      const QString period = s(axis) + s("Period");
      list.push_back({period, {s(axis) + s("Increment"), period}, {period, OpenListKey(period)}, period});
    }
    const std::pair<const char*, std::vector<const char*>> headers[] = {
        {rkShortTermHeader, {rkSun, rkEarth, rkMoon, rkMercury, rkVenus}},
        {rkMiddleTermHeader, {rkMars, rkCeres, rkJupiter, rkSaturn}},
        {rkLongTermHeader, {rkUranus, rkNeptune, rkPluto, rkEris}},
        {rkTotalHeader, {rkSummary, rkAverage}}};
    // Each planet points at the header of its own term, so selecting one marks that header and the
    // other headers are cleared by their own groups.
    for (const auto& [header, planets] : headers) {
      TMarkGroup group{s(header), {}, {s(header)}, s(header)};
      for (const char* planet : planets) group.Keys.push_back(s(planet));
      list.push_back(group);
    }
    for (const char* total : {rkSummary, rkAverage}) {
      const QString options = OptionsKey(s(total));
      list.push_back({s(total), {s(total)}, {options}, options});
    }
    for (const char* aspect : {rkConjunction, rkSemisextile, rkSemisquare, rkSextile, rkQuadrature,
                               rkTrine, rkSesquisquare, rkQuincunx, rkOpposition}) {
      const QString a = s(aspect);
      const QString style = a + s("Style");
      // The aspect, its orb and its style act as one row. Cleared names only the style, because
      // button rows lose their mark earlier, in the sweep of SidebarSelectionChanged.
      list.push_back({style,
                      {a, a + s("Orb"), style},
                      {OptionsKey(a), style, OpenListKey(style)},
                      style});
    }
    return list;
  }();
  return groups;
}

// Openers are known by their name, the other buttons by their tag. A new kind of button has to be
// added here, or its mark stays when the selection moves on.
bool IsButtonRow(const TPropItem& row) {
  static const char* const kinds[] = {"SpinDown", "SpinUp", "Find", "Add", "Delete", "Event", "Options"};
  if (row.Name().contains(u"Open")) return true;
  return std::any_of(std::begin(kinds), std::end(kinds),
                     [&](const char* kind) { return row.Tag() == QLatin1String(kind); });
}

}  // namespace

// The handlers capture this, so the grid must not call them after the form is gone.
void TMainForm::ConnectSidebarPointer() {
  FSidebar->OnMouseMove = [this](TPropEdit* grid, TShiftState shift, int x, int y) {
    SidebarMouseMove(grid, shift, x, y);
  };
  FSidebar->OnMouseDown = [this](TPropEdit* grid, Qt::MouseButton button, TShiftState shift, int x,
                                 int y) { SidebarMouseDown(grid, button, shift, x, y); };
  FSidebar->OnCaptionClick = [this](TPropEdit* grid, TPropItem* item) { SidebarCaptionClick(grid, item); };
  FSidebar->OnValueClick = [this](TPropEdit* grid, TPropItem* item) { SidebarValueClick(grid, item); };
  FSidebar->OnSelectionChanged = [this](TPropEdit* grid) { SidebarSelectionChanged(grid); };
  DropHandCursorOnLeave(FSidebar->viewport());
}

// The tests are not exclusive and a later match replaces an earlier hint. An empty result means no
// hint, and SidebarMouseMove then shows the arrow cursor too.
QString TMainForm::SidebarHintText(const TPropItem& row, QPoint point) const {
  const QString& key = row.Name();
  const QString& kind = row.Tag();
  const TActionTranslate& action = FActionTranslate;
  const TGannChart& chart = *GannChart;
  const QRect rect = FSidebar->ItemRect(row.Index());
  const int d = FSidebar->DividerPosition();
  QString hint;

  if (key == DoKey(rkFindPrice)) hint = action.FindPrice;
  if (key == DoKey(rkFindDate)) hint = action.FindDate;
  if (key == DoKey(rkFindTime)) hint = action.FindTime;
  if (key.contains(OpenCalendarWord)) hint = action.OpenCalendar;
  if (key == rkAddHolidays) hint = action.AddHolidays;
  if (key.contains(rkDeleteHoliday)) hint = action.DeleteHoliday;
  if (kind == u"Event") hint = action.Event;
  if (kind == u"Options") hint = action.Options;
  if (key == rkAddVector) hint = action.AddVector;
  if (key.contains(rkDeleteVector)) hint = action.DeleteVector;
  if (key.contains(OpenPaletteWord)) hint = action.OpenPalette;

  // QRect::right() is the last column inside the row, so this covers its last 16 columns: 184 to
  // 199 in a row 200 wide that starts at 0.
  if (key == rkMoonPhases && chart.ShowCosmogram() && chart.ShowMoonPhases() &&
      Within(QRect(rect.right() - 15, rect.top(), 16, rect.height()), point)) {
    // The phase of the group's icon: that of the start day at midnight.
    const TDateTime day = chart.FMoonPhasesToday ? NowToMinute() : chart.FMoonPhasesDate;
    // Without a phase function the phase counts as 0.
    const Extended phase = FMoonPhaseAt ? FMoonPhaseAt(std::trunc(day)) : 0;
    QString name;
    // The chart gives the phase as a name, so the bins are searched for the one with that name to
    // reach its translated caption.
    chart.MoonPhaseName(double(phase), name);
    for (int bin = 0; bin < MoonPhaseCount; ++bin)
      if (MoonPhaseStem(bin) == name) hint = chart.MoonPhaseCaption(bin);
  }

  if (kind == u"Projection" && Within(rect.adjusted(1, 0, 0, 0), point))
    if (const int planet = ProjectionPlanetOfKey(key); planet > 0) hint = chart.FPlanetNames[size_t(planet)];

  // The sign's strip is 16 pixels wide, from d + 72 to d + 87. The type is tested first because
  // toBool would also convert values of other types, such as numbers.
  if (kind == u"Planet" && !PlanetsModeBottom && row.Value().typeId() == QMetaType::Bool &&
      row.Value().toBool() && point.x() >= d + 72 && point.x() < d + 88)
    if (const int planet = PlanetOfKey(key); planet > 0) {
      // The sign comes from the active snapshot, so the hint follows the Radix/Transit switch.
      const int sign = SignOf(GannChart->ActiveCosmogram()->Planets[size_t(planet)].Longitude);
      if (sign >= 0 && sign < 12) hint = chart.FSignNames[size_t(sign)];
    }

  if (key == rkInspectorGrid && chart.CosmogramVisible()) {
    const uint8_t system = chart.FCosmogramSystem;
    const QPoint p = point - rect.topLeft();
    if (const std::optional<TMatrixHit> hit = MatrixHitAt(p, system, d)) {
      const int a = hit->Column, b = hit->Row;
      if (hit->Heading) {
        hint = chart.FPlanetNames[size_t(a)];
      } else {
        // The state is copied from the chart for each hovered cell, so the hint reflects the chart
        // as it is now, to the minute.
        const TInspectorState state = InspectorStateOf(chart, NowToMinute());
        if (InspectorPairVisible(state, a, b)) {
          const int angle = InspectorAngle(state, a, b);
          const int aspect = InspectorAspect(state, a, b, angle);
          // The smaller planet number is named first, so the cells (3, 5) and (5, 3) name the pair
          // in the same order although one is radix and the other transit. A cell without an
          // aspect gets no hint.
          hint = aspect < 0 ? QString()
                            : Format(QStringLiteral("%s: %d%s\r\n%s-%s"),
                                     {AspectCaption(chart, aspect), angle, QStringLiteral("\u00B0"),
                                      chart.FPlanetNames[size_t(std::min(a, b))],
                                      chart.FPlanetNames[size_t(std::max(a, b))]});
        }
      }
    }
  }
  return hint;
}

void TMainForm::SidebarMouseMove(TPropEdit* sender, TShiftState shift, int x, int y) {
  if (sender == nullptr || FSidebar == nullptr || GannChart == nullptr) return;
  const QPoint point(x, y);
  // While the left button is held, or outside the viewport, the cursor and the current hint stay
  // as they are.
  if ((shift & ssLeft) || !FSidebar->viewport()->rect().contains(point)) return;
  const int index = FSidebar->ItemAtPos(point);
  const TPropItem* row = FSidebar->Items(index);
  const QString hint = row != nullptr ? SidebarHintText(*row, point) : QString();
  if (row != nullptr && row->Enabled() && !hint.isEmpty()) {
    SetScreenCursor(Qt::PointingHandCursor);
    ArmHint(index, hint);
    return;
  }
  // Reached for no row, a disabled row or an empty hint. The armed row is reset with the window,
  // so FHintItem does not keep naming a row the pointer has left.
  FServices->HideHintWindow(*this, true);
  FHintItem = -1;
  SetScreenCursor(Qt::ArrowCursor);
}

void TMainForm::SidebarMouseDown(TPropEdit* sender, Qt::MouseButton button, TShiftState, int x, int y) {
  if (sender == nullptr || FSidebar == nullptr || GannChart == nullptr) return;
  // Comes before the popup test, so a click while a popup is open still brings the focus to the
  // grid but does nothing more.
  if (!FSidebar->GridHasFocus()) FSidebar->FocusEditor();
  if (FPopupOpen) return;
  const QPoint point(x, y);
  TPropItem* row = FSidebar->Items(FSidebar->ItemAtPos(point));
  if (row == nullptr || !row->Enabled()) return;
  const QRect rect = FSidebar->ItemRect(row->Index());
  const int d = FSidebar->DividerPosition();

  if (button == Qt::LeftButton) {
    // A row with a fixed caption width takes the click over its whole width but the first pixel;
    // the others take it only right of the divider.
    const QRect value = row->FixedCaptionWidth() ? rect.adjusted(1, 0, 0, 0)
                                                 : QRect(QPoint(d + 1, rect.top()), rect.bottomRight());
    const bool list = row->Tag() == u"List";
    if ((list || row->Tag() == u"Color") && Within(value, point)) {
      const QString opener = list ? OpenListKey(row->Name()) : OpenPaletteKey(row->Name());
      if (TPropItem* openerRow = FSidebar->Items(opener)) SidebarButtonClick(FSidebar, openerRow);
      // Leaves even when the row has no opener, so a click on a list or colour value never reaches
      // the matrix code below.
      return;
    }
  }

  if (row->Name() == rkInspectorGrid && GannChart->CosmogramVisible()) {
    const std::optional<TMatrixHit> hit =
        MatrixHitAt(point - rect.topLeft(), GannChart->FCosmogramSystem, d);
    // Headings only give hints; a click on one changes no mark.
    if (!hit || hit->Heading) return;
    // Indexed by column and then row, so (a, b) and (b, a) are separate marks. The left button
    // sets and the right one clears, so repeating a click changes nothing.
    if (button == Qt::LeftButton) FAspectPairs[size_t(hit->Column)][size_t(hit->Row)] = true;
    if (button == Qt::RightButton) FAspectPairs[size_t(hit->Column)][size_t(hit->Row)] = false;
    FSidebar->UpdateLayout();
  }
}

// In the cosmogram switch the caption is the Radix half and the value, handled in
// SidebarValueClick, the Transit half.
void TMainForm::SidebarCaptionClick(TPropEdit*, TPropItem* item) {
  if (item == nullptr || FSidebar == nullptr || GannChart == nullptr) return;
  if (item->Name() == rkCosmogramMode) {
    // A click on the active half shows or hides its snapshot; on the other it switches.
    if (GannChart->ShowCosmogram() && !TransitActive) {
      GannChart->FRadix.Visible = !GannChart->FRadix.Visible;
      GannChart->RecalculateCosmograms();
    }
    TransitActive = false;
    SidebarValueChange(FSidebar, item);
    return;
  }
  if (item->Name() == rkPlanetsMode) {
    // The caption event carries no position, so the pointer is read from the screen and mapped
    // into the viewport.
    const QPoint pointer = FSidebar->viewport()->mapFromGlobal(QCursor::pos());
    const int index = FSidebar->ItemAtPos(pointer);
    if (index >= 0) {
      const QRect rect = FSidebar->ItemRect(index);
      // The line 119 pixels below the top belongs to neither half.
      if (Within(rect.adjusted(0, 0, 0, -119), pointer)) PlanetsModeBottom = false;
      else if (Within(rect.adjusted(0, 120, 0, 0), pointer)) PlanetsModeBottom = true;
    }
    FSidebar->UpdateLayout();
  }
}

void TMainForm::SidebarValueClick(TPropEdit*, TPropItem* item) {
  if (item == nullptr || FSidebar == nullptr || GannChart == nullptr) return;
  if (item->Tag() == u"Toggle") {
    item->SetExpanded(!item->Expanded());
    // The rows below the group move: lay them out again at the same scroll position.
    if (FSidebar->VerticalScrollBarShown()) FSidebar->UpdateLayout();
  }
  if (item->Name() == rkCosmogramMode) {
    // The mirror of the Radix half: it reads TransitActive before setting it, so only a click on
    // the half already active changes the visibility.
    if (GannChart->ShowCosmogram() && TransitActive) {
      GannChart->FTransit.Visible = !GannChart->FTransit.Visible;
      GannChart->RecalculateCosmograms();
    }
    TransitActive = true;
    SidebarValueChange(FSidebar, item);
  }
}

// Marks are rebuilt from nothing on each change of selection. Old button marks go first and new
// ones are set after, because the other order would wipe out the marks just made.
void TMainForm::SidebarSelectionChanged(TPropEdit*) {
  if (FSidebar == nullptr) return;
  TPropEdit& grid = *FSidebar;
  const TPropItem* selected = grid.Selected();
  const QString key = selected != nullptr ? selected->Name() : QString();
  // A key without a row is skipped, so callers can pass every key that might exist.
  const auto mark = [&grid](const QString& rowKey) {
    if (TPropItem* row = grid.Items(rowKey)) row->SetNote(QStringLiteral("*"));
  };
  const auto clear = [&grid](const QString& rowKey) {
    if (TPropItem* row = grid.Items(rowKey)) row->SetNote(QString());
  };

  for (int i = grid.ItemCount() - 1; i >= 0; --i) {
    TPropItem* row = grid.Items(i);
    if (!IsButtonRow(*row)) continue;
    row->SetNote(QString());
    // Delete buttons are hidden here and only the one that belongs to the selected row is shown
    // again below.
    if (row->Tag() == u"Delete") row->SetVisible(false);
  }
  if (!key.isEmpty()) {
    // Most rows have just a few of these buttons, or none; the keys that name no row have no
    // effect.
    for (const QString& button : {OpenListKey(key), OpenCalendarKey(key), OpenPaletteKey(key),
                                  DecreaseKey(key), IncreaseKey(key), DoKey(key)})
      mark(button);
  }
  for (const TMarkGroup& group : MarkGroups()) {
    // Without its first row the whole group is skipped, including the clearing.
    if (grid.Items(group.First) == nullptr) continue;
    // Groups run in table order, so a group's Cleared row must not be one that an earlier group
    // marks, or a later miss would take that mark away.
    if (std::find(group.Keys.begin(), group.Keys.end(), key) != group.Keys.end())
      for (const QString& rowKey : group.Marked) mark(rowKey);
    else
      clear(group.Cleared);
  }
  for (const auto& [value, remove] : {std::pair{rkHolidayValue, rkDeleteHoliday}, std::pair{rkVectorValue, rkDeleteVector}}) {
    if (!key.contains(QLatin1String(value))) continue;
    // Swapping the word keeps the rest of the key, which leads from a holiday or vector row to its
    // own delete button.
    QString deleteKey = key;
    deleteKey.replace(QLatin1String(value), QLatin1String(remove));
    if (TPropItem* button = grid.Items(deleteKey)) {
      button->SetNote(QStringLiteral("*"));
      button->SetVisible(true);
    }
  }
  // One layout at the end covers all rows shown or hidden above, and SidebarResize then works on
  // the final arrangement.
  grid.UpdateLayout();
  SidebarResize(&grid);
}
