// The main window's share of the pickers: their host, their creation, and the holiday
// editor's round trip.
#include <QObject>
#include <QPushButton>

#include "app/Main.h"
#include "app/sidebar/SidebarCatalogue.h"
#include "app/sidebar/SidebarEditing.h"
#include "chart/GannChart.h"
#include "dialogs/Calendar.h"
#include "dialogs/Holidays.h"
#include "dialogs/Palette.h"
#include "dialogs/PickerHost.h"
#include "dialogs/PlanetsOptions.h"
#include "platform/PropEdit.h"

#include <QTimer>

namespace {

// The host lives as a child of the main window, so it goes with it, after the pickers.
class TMainFormPickerHost : public QObject, public TPickerHost {
 public:
  explicit TMainFormPickerHost(TMainForm& form) : FForm(form) {}

  TGannChart& Chart() override { return *FForm.GannChart; }
  TPropEdit& Sidebar() override { return *FForm.FSidebar; }
  void HideHintWindow(bool clearText) override {
    FForm.Services().HideHintWindow(FForm, clearText);
  }
  int& HintItem() override { return FForm.FHintItem; }
  QString& HintText() override { return FForm.FHintText; }
  bool HintShown() const override { return FForm.FHintShown; }
  void StartHintTimer() override {
    if (FForm.HintShow) FForm.HintShow->start();
  }
  void PopupClosed() override { FForm.PickerClosed(); }

  // Through the window's recomputations, so the pickers and the sidebar's own edits
  // repaint and refresh alike.
  void CalculateCellsMoonPhases() override { Recalculations().CalculateCellsMoonPhases(); }
  void CalculateMoonPhases() override { Recalculations().CalculateMoonPhases(); }
  void CalculateTetragram() override { Recalculations().CalculateTetragram(); }
  void CalculatePentagram() override { Recalculations().CalculatePentagram(); }
  void CalculateHexagram() override { Recalculations().CalculateHexagram(); }
  void SnapshotDateChanged(TCosmogram& cosmogram) override {
    Recalculations();  // made when missing, as for the other recomputations
    FForm.SnapshotDateChanged(cosmogram, TMainForm::TSnapshotDateRow::AsIs);
  }
  void SetWorkareaColor(TColor color) override {
    if (FForm.WorkareaContainer) FForm.WorkareaContainer->SetColor(color);
  }
  QString ColorToLocalName(TColor color) const override { return FForm.ColorToLocalName(color); }

 private:
  TSidebarRecalculations& Recalculations() {
    if (!FForm.FRecalculations) FForm.FRecalculations = NewAstronomyRecalculations(FForm);
    return *FForm.FRecalculations;
  }

  TMainForm& FForm;
};

}  // namespace

void TMainForm::CreatePickers() {
  if (CalendarForm) return;
  auto* host = new TMainFormPickerHost(*this);
  CalendarForm = new TCalendarForm(*host, this);
  HolidaysForm = new THolidaysForm(this);
  HolidaysForm->MonthFormat = &FFormatSettings;
  PlanetsOptionsForm = new TPlanetsOptionsForm(*host, this);
  PaletteForm = new TPaletteForm(*host, this);
  // Made a child last, so the pickers go first when the window is destroyed.
  host->setParent(this);
  // Start-up loads the language before the pickers exist.
  TranslatePickers(FActionTranslate.Today, FActionTranslate.AddHolidays, FActionTranslate.OK,
                   FActionTranslate.Cancel);
}

void TMainForm::TranslatePickers(const QString& today, const QString& addHolidays,
                                 const QString& ok, const QString& cancel) {
  if (!CalendarForm) return;
  CalendarForm->TodayCaption = today;
  HolidaysForm->TodayCaption = today;
  HolidaysForm->setWindowTitle(addHolidays);
  HolidaysForm->btnOK->setText(ok);
  HolidaysForm->btnCancel->setText(cancel);
}

void TMainForm::PickerClosed() {
  FPopupOpen = false;
  // The hint of a picker's button would stay over whatever lies below until it expires.
  if (FHintWindow != nullptr || (HintShow != nullptr && HintShow->isActive()))
    Services().HideHintWindow(*this, true);
}

bool TMainForm::EditHolidays() { return AddHolidaysClick(); }

bool TMainForm::RunHolidaysEditor(const THolidaysEditorTexts& texts, TFlaggedStrings& holidays) {
  if (!HolidaysForm) return false;
  HolidaysForm->setWindowTitle(texts.Caption);
  HolidaysForm->btnOK->setText(texts.OK);
  HolidaysForm->btnCancel->setText(texts.Cancel);
  HolidaysForm->Holidays = holidays;
  CenterForm(HolidaysForm);
  const bool accepted = HolidaysForm->exec() == QDialog::Accepted;
  PickerClosed();
  if (!accepted) return false;
  holidays = HolidaysForm->Holidays;
  return true;
}
