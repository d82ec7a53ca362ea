// The main window's share of the pickers: their host, their creation, and the holiday
// editor's round trip.
#include <QObject>
#include <QPushButton>

#include "app/Main.h"
#include "app/sidebar/SidebarCatalogue.h"
#include "astro/Cycles.h"
#include "astro/Locations.h"
#include "astro/MoonAndPlanets.h"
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
  void PopupClosed() override { FForm.FPopupOpen = false; }

  void CalculateCellsMoonPhases() override {
    WithCity([this](const TLocation& city) { ::CalculateCellsMoonPhases(Chart(), city); });
  }
  void CalculateMoonPhases() override {
    WithCity([this](const TLocation& city) { ::CalculateMoonPhases(Chart(), city); });
  }
  void CalculateTetragram() override {
    WithCity([this](const TLocation& city) { ::CalculateTetragram(Chart(), city); });
  }
  void CalculatePentagram() override {
    WithCity([this](const TLocation& city) { ::CalculatePentagram(Chart(), city); });
  }
  void CalculateHexagram() override {
    WithCity([this](const TLocation& city) { ::CalculateHexagram(Chart(), city); });
  }
  void CalculatePlanets() override {
    WithCity([this](const TLocation& city) { ::CalculatePlanets(Chart(), city); });
  }
  void StartQuotesDownload(TCosmogram& cosmogram) override {
    if (FForm.FStartQuotesDownload) FForm.FStartQuotesDownload(cosmogram);
  }
  void SetWorkareaColor(TColor color) override {
    if (FForm.WorkareaContainer) FForm.WorkareaContainer->SetColor(color);
  }
  QString ColorToLocalName(TColor color) const override { return FForm.ColorToLocalName(color); }

 private:
  template <typename F>
  void WithCity(F compute) {
    if (TLocation* city = CurrentLocation()) compute(*city);
    Chart().Invalidate();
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

bool TMainForm::EditHolidays() {
  if (!HolidaysForm || !GannChart || !FSidebar) return false;
  HolidaysForm->Holidays = GannChart->FHolidays;
  CenterForm(HolidaysForm);
  if (HolidaysForm->exec() != QDialog::Accepted) return false;
  if (TPropItem* row = FSidebar->Items(QStringLiteral("Holidays"))) row->Select();
  const TFlaggedStrings old = GannChart->FHolidays;
  for (auto h = old.rbegin(); h != old.rend(); ++h) {
    FSidebar->DeleteItem(QStringLiteral("HolidayValue") + h->Text);
    FSidebar->DeleteItem(QStringLiteral("DeleteHoliday") + h->Text);
  }
  GannChart->FHolidays = HolidaysForm->Holidays;
  for (const TFlaggedString& h : GannChart->FHolidays) AddHolidayRows(*FSidebar, h.Text, h.Flag);
  const TDataType type = GannChart->DataType();
  if (type == asDate || type == asPriceAndDate) {
    GannChart->RebuildKeepDateMarks();
    if (TLocation* city = CurrentLocation()) ::CalculateCellsMoonPhases(*GannChart, *city);
  } else if (type == asTime || type == asPriceAndTime) {
    GannChart->RebuildKeepTimeMarks();
  }
  FSidebar->UpdateLayout();
  return true;
}
