// The sidebar's keys: groups fold and unfold, the selected row reaches its inline
// buttons, and the Radix/Transit switch follows Left and Right.
#include <algorithm>

#include "app/Main.h"
#include "app/sidebar/SidebarButtons.h"
#include "chart/GannChart.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

namespace {

bool IsStepperRow(const QString& key) {
  const std::span<const char* const> rows = StepperRows();
  return std::any_of(rows.begin(), rows.end(), [&](const char* row) { return key == QLatin1String(row); });
}

bool IsCalendarRow(const QString& key) {
  return key == rkFindDate || key.contains(rkDateValue) || key == rkFindTime || key == rkTimeValue ||
         key == rkVortexDate || key == rkVortexTime;
}

// The key comes by value, so the caller's string stays as it is; every occurrence of the word is
// replaced.
QString Replaced(QString key, const char* from, const char* to) {
  return key.replace(QLatin1String(from), QLatin1String(to));
}

}  // namespace

// The tests run one after another and are not exclusive, so one key press can pass several of
// them. They use the copied name and tag, and key itself is left unchanged.
void TMainForm::SidebarKeyDown(TPropEdit*, int& key, TShiftState shift) {
  TPropItem* selected = FSidebar->Selected();
  if (selected == nullptr) return;
  // Copies: a click below may delete the selected row.
  const QString name = selected->Name();
  const QString tag = selected->Tag();
  const bool alt = shift & ssAlt;

  if (tag == u"Toggle") {
    if (key == Qt::Key_Left && selected->Expanded()) selected->SetExpanded(false);
    else if (key == Qt::Key_Right && !selected->Expanded()) selected->SetExpanded(true);
    // The rows below the group move: lay them out again at the same scroll position.
    if (FSidebar->VerticalScrollBarShown()) FSidebar->UpdateLayout();
  }
  // Only the word is swapped. Whatever else the key holds is kept, so the button found is the one
  // of this same row.
  if (key == Qt::Key_Delete && name.contains(rkHolidayValue))
    ClickSidebarButton(Replaced(name, rkHolidayValue, rkDeleteHoliday));
  if (key == Qt::Key_Delete && name.contains(rkVectorValue))
    ClickSidebarButton(Replaced(name, rkVectorValue, rkDeleteVector));
  if (name == rkCosmogramMode) {
    // Looked up again by name, since a click above may have removed the row behind the selected
    // pointer.
    TPropItem* row = FSidebar->Items(name);
    // Left counts only while Transit is active and Right only while Radix is, so a press towards
    // the active side raises no value change. At most one of the two is true, which lets right
    // alone give the new state.
    const bool left = key == Qt::Key_Left && TransitActive;
    const bool right = key == Qt::Key_Right && !TransitActive;
    if ((left || right) && row != nullptr) {
      TransitActive = right;
      if (FSidebar->OnValueChange) FSidebar->OnValueChange(FSidebar, row);
    }
  }
  if (alt && IsStepperRow(name)) {
    if (key == Qt::Key_Left) ClickSidebarButton(DecreaseKey(name));
    if (key == Qt::Key_Right) ClickSidebarButton(IncreaseKey(name));
  }
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
      (name == rkFindPrice || name == rkFindDate || name == rkFindTime)) {
    if (TPropItem* row = FSidebar->Items(name)) SidebarButtonClick(FSidebar, row);
  }
  // Opening takes F4, or Alt with Up or Down. The calendar is chosen by the row's key, the other
  // three openers by its tag.
  const bool opens = key == Qt::Key_F4 || (alt && (key == Qt::Key_Down || key == Qt::Key_Up));
  if (!opens) return;
  if (IsCalendarRow(name)) ClickSidebarButton(OpenCalendarKey(name));
  if (tag == u"List") ClickSidebarButton(OpenListKey(name));
  // A key made of an aspect and "Orb" becomes that aspect followed by OptionsWord, so the orb row
  // opens the aspect's options.
  if (tag == u"Orb") ClickSidebarButton(Replaced(name, "Orb", OptionsWord));
  if (tag == u"Color") ClickSidebarButton(OpenPaletteKey(name));
}
