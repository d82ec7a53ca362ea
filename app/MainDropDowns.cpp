// The drop-downs around the main window: opening and placing them under their rows, and
// the application filter that makes them close like a combo box's list.
#include <QApplication>
#include <QWindow>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>

#include "app/DropDownPlacement.h"
#include "app/Main.h"
#include "app/sidebar/SidebarButtons.h"
#include "app/toolbar/Toolbar.h"

#include "dialogs/Calendar.h"
#include "dialogs/Holidays.h"
#include "dialogs/Palette.h"
#include "dialogs/PickerKit.h"
#include "dialogs/PlanetsOptions.h"
#include "chart/GannChart.h"
#include "dialogs/CursorMover.h"
#include "dialogs/List.h"
#include "dialogs/Shadow.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"
#include "i18n/ToolbarKeys.h"

namespace {

// Opens the drop-downs of the toolbar and sidebar and closes them again on a press elsewhere. A
// click goes through OpenDropDownFor, which picks the kind from the button's tag and key and calls
// an opener. That opener fills its form from the row, works out its place, and PlaceAndShow puts
// it on screen with a shadow. FPopupOpen is set before a form is shown and refuses a second
// opening while it holds. Meanwhile the application filter ends in AppEventsMessage, which
// swallows outside moves, closes the open form on an outside press, and may set FSkipMouseUp so
// that the matching release is dropped too.
class TMainListHost : public TListFormHost {
 public:
  explicit TMainListHost(TMainForm& form) : FForm(form) {}
  void ListApply(TListForm& list, int index, const QString& key) override { FForm.ListApply(list, index, key); }
  // Undoes what OpenListFor did to a picker: the toolbar row is found again by name and collapsed.
  // PickerClosed runs after every list, even one without an item.
  void ListClosed(TListForm& list) override {
    TPropItem* item = list.Item();
    if (item && item->Tag() == QLatin1String("Picker") && FForm.FToolbar)
      if (TPropItem* row = FForm.FToolbar->Items(item->Name())) row->SetExpanded(false);
    FForm.PickerClosed();
  }
  // The first entry with the name wins; an unlisted language gives a null image.
  QImage LanguageFlag(const QString& language) const override {
    for (const TLanguageEntry& entry : FForm.FLanguages)
      if (entry.Name == language) return entry.Image;
    return QImage();
  }
  const TCosmogram* Cosmogram() const override {
    return FForm.GannChart ? FForm.GannChart->ActiveCosmogram() : nullptr;
  }
  // The chart's own names serve only for 0 to PlanetCount - 1, which keeps the array index in
  // range. Any other body, or no chart, falls back to the base class.
  QString PlanetName(int body) const override {
    if (FForm.GannChart && body >= 0 && body < PlanetCount) return FForm.GannChart->FPlanetNames[size_t(body)];
    return TListFormHost::PlanetName(body);
  }

 private:
  TMainForm& FForm;
};

// The object that is installed on the application, so it sees events before their receivers do. It
// holds no state: the form decides, and a true result stops the event there.
class TAppEvents : public QObject {
 public:
  TAppEvents(TMainForm& form) : QObject(&form), FForm(form) {}
  bool eventFilter(QObject* watched, QEvent* event) override { return FForm.AppEventsMessage(watched, event); }

 private:
  TMainForm& FForm;
};

// Gives the address of the form's own shadow pointer, so that PlaceAndShow can store a new shadow
// in it whatever the form's type. Null means a widget of another type, which gets no shadow.
QPointer<TShadowForm>* ShadowField(QWidget* dropDown) {
  if (auto* list = dynamic_cast<TListForm*>(dropDown)) return &list->Shadow;
  if (auto* calendar = dynamic_cast<TCalendarForm*>(dropDown)) return &calendar->Shadow;
  if (auto* options = dynamic_cast<TPlanetsOptionsForm*>(dropDown)) return &options->Shadow;
  if (auto* palette = dynamic_cast<TPaletteForm*>(dropDown)) return &palette->Shadow;
  return nullptr;
}

bool EndsWith(const QString& key, const char* suffix) { return key.endsWith(QLatin1String(suffix)); }

// Removes only the first occurrence, wherever it stands in the key: "xWordy" without "Word" is
// "xy". A key that lacks the word comes back unchanged, so callers test for the word first.
QString WithoutFirst(QString key, const char* suffix) {
  const qsizetype at = key.indexOf(QLatin1String(suffix));
  if (at >= 0) key.remove(at, qsizetype(qstrlen(suffix)));
  return key;
}

// The row under a screen point in grid, or null when the point is not over the grid.
TPropItem* RowUnder(const TPropEdit* grid, QPoint global, bool* over = nullptr) {
  if (over) *over = false;
  if (!grid || !grid->isVisible()) return nullptr;
  const QPoint local = grid->viewport()->mapFromGlobal(global);
  if (!grid->viewport()->rect().contains(local)) return nullptr;
  // Set before the row is looked up, so a caller can tell a point on an empty part of the grid
  // (null, but over) from a point outside it.
  if (over) *over = true;
  return grid->Items(grid->ItemAtPos(local));
}

// Takes the whole screen, not just the area left free by panels. Without a screen under the cursor
// it is the primary one, and with no screen at all a square of 16384 pixels, so placement has a
// rectangle to work with.
QRect MonitorAtCursor() {
  QScreen* screen = QGuiApplication::screenAt(CursorMover().Pos());
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->geometry() : QRect(0, 0, 1 << 14, 1 << 14);
}

// The frame geometry of a top-level window is already in screen coordinates, so the point needs no
// mapping.
bool PointerOutside(const QWidget* dropDown, QPoint global) {
  return !dropDown->frameGeometry().contains(global);
}

}  // namespace

void TMainFormServices::CloseDropDowns(TMainForm& form) { form.CloseDropDowns(); }

void TMainFormServices::OpenList(TMainForm& form, TPropItem* target) { form.OpenListFor(form.FSidebar, target); }

void TMainFormServices::OpenEventList(TMainForm& form, TPropItem* button) {
  form.OpenListFor(form.FSidebar, button);
}

void TMainFormServices::OpenCalendar(TMainForm& form, TPropItem* target, TDateTime initialDate) {
  form.OpenCalendarFor(target, initialDate);
}

void TMainFormServices::OpenPlanetsOptions(TMainForm& form, TPropItem* target,
                                           const TPlanetsOptionsRequest& request) {
  form.OpenPlanetsOptionsFor(target, request.Target);
}

// OpenPaletteFor reads the current colour from the row's text, so the colour passed here plays no
// part.
void TMainFormServices::OpenPalette(TMainForm& form, TPropItem* target, TColor) {
  form.OpenPaletteFor(target);
}

bool TMainFormServices::EditHolidays(TMainForm& form, const THolidaysEditorTexts& texts,
                                     TFlaggedStrings& holidays) {
  return form.RunHolidaysEditor(texts, holidays);
}

void TMainForm::CreateDropDowns() {
  // The host comes before the list, which is given a bare pointer to it. The grids must exist by
  // now as well, since their click handlers are attached below and a missing grid is passed over.
  FListHost = std::make_unique<TMainListHost>(*this);
  ListForm = new TListForm(FListHost.get());
  // The pointer over the list withdraws the window's hint, whatever row it names.
  ListForm->List().OnHideHint = [this] {
    Services().HideHintWindow(*this, true);
    FHintItem = -1;
  };
  CreatePickers();
  FAppEvents = new TAppEvents(*this);
  qApp->installEventFilter(FAppEvents);
  // The grids' buttons open drop-downs unless their own handlers are installed.
  for (TPropEdit* grid : {static_cast<TPropEdit*>(FToolbar), static_cast<TPropEdit*>(FSidebar)}) {
    if (!grid) continue;
    if (!grid->OnButtonClick) grid->OnButtonClick = [this](TPropEdit* g, TPropItem* item) { OpenDropDownFor(g, item); };
    if (!grid->OnMouseDown)
      grid->OnMouseDown = [this](TPropEdit* g, Qt::MouseButton button, TShiftState, int x, int y) {
        if (button == Qt::LeftButton) OpenDropDownAtValue(g, QPoint(x, y));
      };
  }
}

// Lets a press on the value of a row do the same as a press on its button. Only enabled rows
// tagged List qualify, and in the sidebar also those tagged Color. The result is true when the
// press was taken.
bool TMainForm::OpenDropDownAtValue(TPropEdit* grid, QPoint point) {
  if (!grid || FPopupOpen) return false;
  TPropItem* row = grid->Items(grid->ItemAtPos(point));
  if (!row || !row->Enabled()) return false;
  const bool list = row->Tag() == QLatin1String("List");
  const bool color = grid == FSidebar && row->Tag() == QLatin1String("Color");
  if (!list && !color) return false;
  const QRect r = grid->ItemRect(row->Index());
  // The value's left edge. A toolbar row has it at the row's own left, one pixel further in with a
  // visible divider. In the sidebar it starts one pixel right of the divider, so a divider at 120
  // gives 121, unless the caption width is fixed.
  int left = r.left();
  if (grid == FToolbar) {
    if (row->DividerVisibility() == peVisible) left += 1;
  } else {
    left = row->FixedCaptionWidth() ? r.left() + 1 : grid->EffectiveDividerPosition() + 1;
  }
  // The right and bottom edges are exclusive: in a row starting at 0 and 200 wide, x 199 counts
  // and x 200 does not.
  if (point.x() < left || point.x() >= r.left() + r.width() || point.y() < r.top() || point.y() >= r.top() + r.height())
    return false;
  // The drop-down is opened through the button row, whose key is made from this row's name.
  // Without such a button nothing opens.
  TPropItem* button = grid->Items(list ? OpenListKey(row->Name()) : OpenPaletteKey(row->Name()));
  return button && OpenDropDownFor(grid, button);
}

// The filter goes first, so no event can reach the forms while they are being deleted. Open forms
// are then closed while all the objects they report to still exist.
void TMainForm::DestroyDropDowns() {
  if (FAppEvents) qApp->removeEventFilter(FAppEvents);
  delete FAppEvents;
  FAppEvents = nullptr;
  CloseDropDowns();
  delete ListForm;
  ListForm = nullptr;
  delete CalendarForm;
  CalendarForm = nullptr;
  delete HolidaysForm;
  HolidaysForm = nullptr;
  delete PlanetsOptionsForm;
  PlanetsOptionsForm = nullptr;
  delete PaletteForm;
  PaletteForm = nullptr;
  // Last, because the list form was given a bare pointer to this host and closing it may call
  // back.
  FListHost.reset();
}

// A shadow counts as part of a drop-down, whichever form it belongs to. The holidays editor does
// not count.
bool TMainForm::IsDropDown(const QWidget* window) const {
  return window && (window == ListForm || window == CalendarForm || window == PlanetsOptionsForm ||
                    window == PaletteForm || qobject_cast<const TShadowForm*>(window));
}

void TMainForm::CloseDropDowns() {
  for (QWidget* w : {static_cast<QWidget*>(ListForm), static_cast<QWidget*>(CalendarForm),
                     static_cast<QWidget*>(PlanetsOptionsForm), static_cast<QWidget*>(PaletteForm)})
    if (w && w->isVisible()) w->close();
}

// True means that the button was recognised, not that something opened: its row may be missing, or
// the opener may refuse. The list word is tested before the sidebar check because both grids have
// list buttons; every later case belongs to the sidebar alone.
bool TMainForm::OpenDropDownFor(TPropEdit* grid, TPropItem* button) {
  if (!grid || !button || FPopupOpen || !ListForm) return false;
  const QString key = button->Name();
  // A picker row is its own button, so the list edits that very row and no word is taken out of
  // the key.
  if (grid == FToolbar && button->Tag() == QLatin1String("Picker")) {
    OpenListFor(grid, button);
    return true;
  }
  if (key.contains(QLatin1String(OpenListWord))) {
    if (TPropItem* row = grid->Items(WithoutFirst(key, OpenListWord))) OpenListFor(grid, row);
    return true;
  }
  if (grid != FSidebar) return false;
  // The button itself is passed on, not the date row: ListBranch files the events list under the
  // button's key.
  if (button->Tag() == QLatin1String("Event") || EndsWith(key, EventWord)) {
    OpenListFor(grid, button);
    return true;
  }
  if (key.contains(QLatin1String(OpenCalendarWord))) {
    if (TPropItem* row = grid->Items(WithoutFirst(key, OpenCalendarWord))) OpenCalendarFor(row);
    return true;
  }
  if (key.contains(QLatin1String(OpenPaletteWord))) {
    if (TPropItem* row = grid->Items(WithoutFirst(key, OpenPaletteWord))) OpenPaletteFor(row);
    return true;
  }
  if (EndsWith(key, OptionsWord)) {
    // The shortened key serves twice, to find the row and to tell the form whose options it edits.
    const QString target = WithoutFirst(key, OptionsWord);
    if (TPropItem* row = grid->Items(target)) OpenPlanetsOptionsFor(row, target);
    return true;
  }
  return false;
}

namespace {

// Gives the drop-down the opener's width, places it at the opener's point on the monitor
// (above the row when it does not fit below), then shows its shadow and itself.
void PlaceAndShow(QWidget* anchorWidget, QWidget* dropDown, const TOpenerGeometry& g,
                  TDropDownAnchor anchor, const QRect& r, const QRect& monitor) {
  // A negative width leaves the form as wide as it is. The list inside is 2 pixels narrower than
  // the opener, 178 for 180, and never below zero.
  if (g.Width >= 0) dropDown->resize(g.Width, dropDown->height());
  if (auto* list = dynamic_cast<TListForm*>(dropDown)) list->List().resize(qMax(g.Width - 2, 0), list->List().height());
  const QPoint topLeft = anchorWidget->mapToGlobal(QPoint(g.Left, g.Top));
  // Where the top would go if the form had to stand above the row. It depends on the form's
  // height, so any sizing must be finished before this call. Both points are turned into screen
  // coordinates because the monitor rectangle is in them.
  const int flipY = anchorWidget->mapToGlobal(QPoint(0, FlipTop(anchor, r, dropDown->height()))).y();
  const TDropDownPlace place = PlaceDropDown(topLeft, flipY, dropDown->size(), monitor);
  dropDown->move(place.Pos);
  // The shadow first, so that it lies underneath.
  if (QPointer<TShadowForm>* field = ShadowField(dropDown)) {
    // Each opening makes a new shadow. The field is a QPointer, so it becomes null by itself once
    // the shadow is deleted.
    auto* shadow = new TShadowForm();
    *field = shadow;
    shadow->ShowFor(dropDown, place.Flipped);
  }
  dropDown->show();
}

// Copies what the placement needs out of the grid, so that OpenerGeometry can work on plain
// values. The facts hold for the current layout only and are gathered anew at each opening.
TOpenerRow RowFacts(TPropEdit* grid, TPropItem* row) {
  TOpenerRow facts;
  facts.R = grid->ItemRect(row->Index());
  facts.DividerShown = row->DividerVisibility() == peVisible;
  facts.FixedCaption = row->FixedCaptionWidth();
  facts.AtParentEdge = row->AtParentEdge();
  facts.DividerPosition = grid->EffectiveDividerPosition();
  facts.ButtonWidth = grid->ButtonWidth();
  facts.ScrollBarShown = grid->VerticalScrollBarShown();
  facts.GridClientWidth = grid->viewport()->width();
  return facts;
}

}  // namespace

// The row is what the list edits, while target is the row it is placed under. The two differ only
// for the events button, whose list hangs under the date row.
void TMainForm::OpenListFor(TPropEdit* grid, TPropItem* row) {
  if (!grid || !row || FPopupOpen || !ListForm) return;
  // An x equal to the width is one past the last column, so the grid is told that the pointer lies
  // beyond its rows.
  grid->MouseMoveAt(QPoint(grid->width(), 0));
  const QRect monitor = MonitorAtCursor();
  const bool toolbar = grid == FToolbar;
  const bool picker = toolbar && row->Tag() == QLatin1String("Picker");
  const bool event = !toolbar && row->Tag() == QLatin1String("Event");
  // Set before anything is filled or shown, so that no step below can lead to a second opening.
  FPopupOpen = true;
  // A hint pending for the chart or a row would show over the drop-down.
  if (HintShow != nullptr) Services().HideHintWindow(*this, true);
  TPropItem* target = row;
  // The date row's key is the button's key without the event word. If there is no such row, the
  // list is placed under the button itself.
  if (event) target = grid->Items(WithoutFirst(row->Name(), EventWord));
  if (!target) target = row;
  const QString key = row->Name();
  if (!toolbar && ListHoldsRulers(key)) {
    // The rulers on offer depend on the chart's current system, so the entries are rebuilt at each
    // opening. Without the clearing they would pile up.
    row->ClearEntries();
    for (const QString& name : RulerEntryNames(GannChart ? GannChart->FCosmogramSystem : 0))
      row->AddEntry(name);
  }
  // The row stays expanded until ListClosed collapses it. Its value is brought in line with the
  // chart's drawing tool before the form receives the row; without a chart that tool is dtNone.
  if (picker) {
    row->SetExpanded(true);
    row->SetValue(PickerToolValue(key, GannChart ? GannChart->FDrawingTool : dtNone));
  }
  // The English words stand in until a language has supplied the None and User texts. The other
  // two are passed on even when empty.
  ListForm->Texts = {FNoneText.isEmpty() ? QStringLiteral("None") : FNoneText,
                     FUserText.isEmpty() ? QStringLiteral("User") : FUserText, FHomeText, FLoadingText};
  ListForm->SetItem(grid, row);
  const TDropDownAnchor anchor = picker    ? TDropDownAnchor::ToolbarPicker
                                 : toolbar ? TDropDownAnchor::ToolbarList
                                 : event   ? TDropDownAnchor::SidebarEvent
                                           : TDropDownAnchor::SidebarList;
  // Measured on target, so an events list takes its place from the date row and not from the
  // narrow button.
  TOpenerRow facts = RowFacts(grid, target);
  const TOpenerGeometry g = OpenerGeometry(anchor, facts, ListForm->width());
  ListForm->resize(g.Width, ListForm->height());
  // Pickers and ordinary lists pass their own entry count. The chart, ticker and event lists pass
  // a fixed 14 and the city list 7, however many entries they have.
  if (picker)
    ListForm->Setup(row->EntryCount(), 22);
  else if (event || (toolbar && key == tkChart) || (!toolbar && key == rkTicker))
    ListForm->Setup(14, 17);
  else if (!toolbar && key == rkCity)
    ListForm->Setup(7, 34);
  else
    ListForm->Setup(row->EntryCount(), 17);
  // The opener table counts in the main window's client area for toolbar rows and in the
  // sidebar's container for sidebar rows.
  QWidget* anchorWidget = toolbar ? (ToolbarContainer ? ToolbarContainer->parentWidget() : nullptr)
                                  : static_cast<QWidget*>(SidebarContainer);
  // Without a container the grid's own viewport becomes the origin of the coordinates.
  if (!anchorWidget) anchorWidget = grid->viewport();
  PlaceAndShow(anchorWidget, ListForm, g, anchor, facts.R, monitor);
  // A picker leaves the toolbar's selection where it was.
  if (!picker) row->Select();
}

// Callers must have checked FSidebar, since it is used here when there is no container.
QWidget* TMainForm::SidebarAnchor() const {
  return SidebarContainer ? static_cast<QWidget*>(SidebarContainer) : FSidebar->viewport();
}

void TMainForm::OpenCalendarFor(TPropItem* row, std::optional<TDateTime> initialDate) {
  if (!FSidebar || !row || FPopupOpen || !CalendarForm) return;
  FSidebar->MouseMoveAt(QPoint(FSidebar->width(), 0));
  const QRect monitor = MonitorAtCursor();
  FPopupOpen = true;
  if (HintShow != nullptr) Services().HideHintWindow(*this, true);
  // A text still being edited is committed before the row's text is read below for the starting
  // date.
  if (TPropItem* selected = FSidebar->Selected(); selected && selected->ValueKind() == TPropKind::Text) FSidebar->CommitEdit(false);
  const TOpenerRow facts = RowFacts(FSidebar, row);
  CalendarForm->SetItem(row);
  TDateTime initial = 0;
  // A date given by the caller wins, then the date written in the row. If that text cannot be
  // read, the calendar starts at the current minute.
  if (initialDate)
    CalendarForm->InitialDate = *initialDate;
  else
    CalendarForm->InitialDate = ReadDayMonthYear(row->ValueText(), initial) ? initial : NowToMinute();
  const TOpenerGeometry g = OpenerGeometry(TDropDownAnchor::SidebarCentred, facts, CalendarForm->width());
  PlaceAndShow(SidebarAnchor(), CalendarForm, g, TDropDownAnchor::SidebarCentred, facts.R, monitor);
  row->Select();
}

void TMainForm::OpenPlanetsOptionsFor(TPropItem* row, const QString& target) {
  if (!FSidebar || !row || FPopupOpen || !PlanetsOptionsForm) return;
  FSidebar->MouseMoveAt(QPoint(FSidebar->width(), 0));
  const QRect monitor = MonitorAtCursor();
  FPopupOpen = true;
  if (HintShow != nullptr) Services().HideHintWindow(*this, true);
  const TOpenerRow facts = RowFacts(FSidebar, row);
  // One form serves all rows with options, so the target is set first and the planets and their
  // states are loaded again for it at each opening.
  PlanetsOptionsForm->Target = target;
  PlanetsOptionsForm->FillPlanets();
  PlanetsOptionsForm->LoadStates();
  const TOpenerGeometry g = OpenerGeometry(TDropDownAnchor::SidebarCentred, facts, PlanetsOptionsForm->width());
  PlaceAndShow(SidebarAnchor(), PlanetsOptionsForm, g, TDropDownAnchor::SidebarCentred, facts.R,
               monitor);
  row->Select();
}

void TMainForm::OpenPaletteFor(TPropItem* row) {
  if (!FSidebar || !row || FPopupOpen || !PaletteForm) return;
  FSidebar->MouseMoveAt(QPoint(FSidebar->width(), 0));
  const QRect monitor = MonitorAtCursor();
  FPopupOpen = true;
  if (HintShow != nullptr) Services().HideHintWindow(*this, true);
  const TOpenerRow facts = RowFacts(FSidebar, row);
  PaletteForm->SetItem(row);
  // The row holds the colour by name. The form's current colour has to be set before it is asked
  // to select it.
  PaletteForm->CurrentColor = ColorByName(row->ValueText());
  PaletteForm->SelectCurrentColor();
  const TOpenerGeometry g = OpenerGeometry(TDropDownAnchor::SidebarCentred, facts, PaletteForm->width());
  PlaceAndShow(SidebarAnchor(), PaletteForm, g, TDropDownAnchor::SidebarCentred, facts.R, monitor);
  row->Select();
}

// Returning true stops the event for good; false lets it go on to its receiver. The order of the
// checks in each case decides which of several matching rules applies.
bool TMainForm::AppEventsMessage(QObject* watched, QEvent* event) {
  switch (event->type()) {
    // Swallowed for the whole application, so no widget shows its standard context menu.
    case QEvent::ContextMenu:
      return true;
    case QEvent::WindowBlocked:
      // A modal dialog opened: a pending hint would show over it.
      if (HintShow != nullptr) Services().HideHintWindow(*this, true);
      return false;
    case QEvent::MouseMove: {
      // Qt delivers a mouse event to the native window first and then to the widget, and the
      // filter sees both. Handling only the window's copy avoids acting twice, and stopping it
      // there keeps it from the widget altogether.
      if (!watched->isWindowType()) return false;
      const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      if (TPropItem* row = RowUnder(FSidebar, global); row && !row->Enabled() && row->PassSelection()) return true;
      // While a drop-down is open, moves outside it are dropped, so the rows and the chart below
      // do not react to the pointer.
      for (QWidget* w : {static_cast<QWidget*>(ListForm), static_cast<QWidget*>(CalendarForm),
                         static_cast<QWidget*>(PlanetsOptionsForm), static_cast<QWidget*>(PaletteForm)})
        if (w && w->isVisible() && PointerOutside(w, global)) return true;
      return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      if (!watched->isWindowType()) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint global = mouse->globalPosition().toPoint();
      // The skipped release belongs to its own click: a later press ends the wait.
      FSkipMouseUp = false;
      Services().HideHintWindow(*this, false);
      QWidget* under = QApplication::widgetAt(global);
      // This check and the next come before any closing, so a right press in an edit field, or a
      // press on a disabled row that passes selection, leaves an open drop-down as it is.
      if (mouse->button() == Qt::RightButton && qobject_cast<QLineEdit*>(under)) return true;
      if (TPropItem* row = RowUnder(FSidebar, global); row && !row->Enabled() && row->PassSelection()) return true;
      if (ListForm && ListForm->isVisible() && PointerOutside(ListForm, global)) {
        ListForm->close();
        bool overToolbar = false, overSidebar = false;
        TPropItem* toolbarRow = RowUnder(FToolbar, global, &overToolbar);
        if (overToolbar) {
          const TPropItem* selected = FToolbar->Selected();
          // The press landed on something that opens a list. The release is dropped as well, or
          // the same click could open again what it has just closed.
          if (toolbarRow &&
              ((selected && toolbarRow == FToolbar->Items(OpenListKey(selected->Name()))) ||
               toolbarRow->Tag() == QLatin1String("List") || toolbarRow->Tag() == QLatin1String("Picker")))
            FSkipMouseUp = true;
          // A text row in the middle of editing gets its editor back; otherwise the grid takes the
          // focus.
          if (FToolbar->Editor() && selected && selected->IsText()) FToolbar->FocusEditor();
          else FToolbar->setFocus();
        }
        TPropItem* sidebarRow = RowUnder(FSidebar, global, &overSidebar);
        if (overSidebar) {
          const TPropItem* selected = FSidebar->Selected();
          if (sidebarRow &&
              ((selected && sidebarRow == FSidebar->Items(OpenListKey(selected->Name()))) ||
               sidebarRow->Tag() == QLatin1String("List") || sidebarRow->Tag() == QLatin1String("Event")))
            FSkipMouseUp = true;
          FSidebar->setFocus();
        }
        return true;
      }
      // Shared by the three sidebar forms. The button is recognised as the selected row's name
      // followed by the suffix. Kind adds a tag whose rows open by their value too, as "Color"
      // does for the palette; null means there is none.
      auto closeSidebarDropDown = [&](QWidget* w, const char* suffix, const char* kind) {
        TPropItem* row = RowUnder(FSidebar, global);
        const TPropItem* selected = FSidebar ? FSidebar->Selected() : nullptr;
        if (row && ((selected && row == FSidebar->Items(selected->Name() + QLatin1String(suffix))) ||
                    (kind && row->Tag() == QLatin1String(kind))))
          FSkipMouseUp = true;
        w->close();
        if (FSidebar) FSidebar->setFocus();
      };
      if (CalendarForm && CalendarForm->isVisible() && PointerOutside(CalendarForm, global)) {
        if (auto* editor = qobject_cast<TPropText*>(under)) {
          // The press closes the calendar and still reaches the in-place editor.
          CalendarForm->close();
          if (FSidebar) FSidebar->setFocus();
          editor->setFocus(Qt::MouseFocusReason);
          // The original event is addressed to the window, so a copy is made with the position
          // mapped into the editor.
          QMouseEvent press(mouse->type(), editor->mapFromGlobal(mouse->globalPosition()), mouse->globalPosition(),
                            mouse->button(), mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
          // The copy passes through this filter as well, but the editor is a widget and not a
          // window, so the first check lets it through.
          QApplication::sendEvent(editor, &press);
          return true;
        }
        closeSidebarDropDown(CalendarForm, OpenCalendarWord, nullptr);
        if (FSidebar) FSidebar->SelectEditorText();
        return true;
      }
      if (PlanetsOptionsForm && PlanetsOptionsForm->isVisible() && PointerOutside(PlanetsOptionsForm, global)) {
        closeSidebarDropDown(PlanetsOptionsForm, OptionsWord, nullptr);
        return true;
      }
      if (PaletteForm && PaletteForm->isVisible() && PointerOutside(PaletteForm, global)) {
        closeSidebarDropDown(PaletteForm, OpenPaletteWord, "Color");
        return true;
      }
      return false;
    }
    case QEvent::MouseButtonRelease: {
      if (!watched->isWindowType()) return false;
      if (FSkipMouseUp) {
        FSkipMouseUp = false;
        // The widget holding the mouse will not see this release, so its grab is ended here.
        if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
        return true;
      }
      // With a drop-down open the grids should not follow the pointer.
      if (FPopupOpen) return false;
      const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      bool over = false;
      for (TPropEdit* grid : {static_cast<TPropEdit*>(FToolbar), static_cast<TPropEdit*>(FSidebar)}) {
        // RowUnder resets over at each call, so a hit on the toolbar does not carry over to the
        // sidebar. A grid that is null or hidden leaves it false, which makes the use of grid
        // below valid.
        RowUnder(grid, global, &over);
        if (over) grid->MouseMoveAt(grid->viewport()->mapFromGlobal(global));
      }
      return false;
    }
    default:
      return false;
  }
}
