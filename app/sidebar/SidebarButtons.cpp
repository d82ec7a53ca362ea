// The sidebar's inline buttons: steppers, searches, holidays, vectors, projections and
// the drop-down openers, all by the key of the button row.
#include "app/sidebar/SidebarButtons.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/Main.h"
#include "app/sidebar/SidebarCatalogue.h"
#include "app/sidebar/SidebarEditing.h"
#include "chart/ChartHelpers.h"
#include "chart/Cosmogram.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "dialogs/DialogKit.h"
#include "dialogs/InputForm.h"
#include "dialogs/MessageForm.h"
#include "documents/ChartValues.h"
#include "i18n/Language.h"
#include "platform/PropEdit.h"
#include "i18n/SidebarRowKeys.h"

// ---- Plain arithmetic ---------------------------------------------------------------------

TDateTime StepDate(TDateTime value, int64_t increment, TDatePeriod period) {
  // Weeks are stepped as days and years as months, so 2 weeks add 14 days and -1 year adds -12
  // months. A negative increment steps back.
  switch (period) {
    case asDay: return AddDays(value, increment);
    case asWeek: return AddDays(value, 7 * increment);
    case asMonth: return IncMonth(value, increment);
    case asYear: return IncMonth(value, 12 * increment);
  }
  // Reached only with a period outside the four above; the date then stays as it was.
  return value;
}

TDateTime StepTime(TDateTime value, int64_t increment, TTimePeriod period) {
  // Every period other than asHour is stepped in minutes.
  return period == asHour ? AddHours(value, increment) : AddMinutes(value, increment);
}

TDateTime DatePart(TDateTime value) {
  // A time stamp holds the day and the time apart; a zero time gives midnight of the same day.
  return TimeStampToDateTime({DateTimeToTimeStamp(value).Date, 0});
}

TDateTime TimeOfDayPart(TDateTime value) {
  // DateDelta is the day that a TDateTime counts as zero, so only the time of day is left in the
  // result.
  return TimeStampToDateTime({DateDelta, DateTimeToTimeStamp(value).Time});
}

TDateTime HolidayRowDate(const QString& dayMonth) {
  // 1904 is a leap year, so 29 February is a valid date here as well.
  return ParseDateTime(dayMonth + QStringLiteral(".1904"));
}

std::span<const char* const> StepperRows() {
  // Static, because the returned span only points at the array. SidebarStepperClick recognises a
  // button by the decrease and increase keys built from these rows, so a row added here also needs
  // a branch there.
  static const char* const rows[] = {rkSize,      rkPriceValue,         rkDateValue,
                                     rkTimeValue, rkCosmogramDateValue, rkCosmogramTimeValue};
  return rows;
}

std::vector<int> SystemPlanets(uint8_t system) {
  std::vector<int> planets;
  // The one body that LeftOutBody names for this system is skipped; the others keep their order.
  const int left = LeftOutBody(system);
  for (int planet = PlanetSun; planet <= PlanetEris; ++planet)
    if (planet != left) planets.push_back(planet);
  return planets;
}

QStringList RulerEntryNames(uint8_t system) {
  // "None" takes entry 0, so entry n is the nth body of SystemPlanets.
  QStringList names{QStringLiteral("None")};
  for (int planet : SystemPlanets(system)) names.append(QString::fromLatin1(PlanetNames[size_t(planet)]));
  return names;
}

namespace {

// The position in this table is also the index into the chart's FAspectPlanets, so the order must
// match that array.
const char* const AspectKeys[] = {rkConjunction, rkSemisextile,  rkSemisquare,
                                  rkSextile,     rkQuadrature,   rkTrine,
                                  rkSesquisquare, rkQuincunx,    rkOpposition};

int AspectIndex(const QString& name) {
  for (int i = 0; i < 9; ++i)
    if (name == QLatin1String(AspectKeys[i])) return i;
  return -1;
}

int ProjectionPlanet(const QString& key) {
  // Planet 0 is not tried, so a match is at least 1 and the caller can test for a result above
  // zero.
  for (int planet = 1; planet <= 13; ++planet)
    if (key == QLatin1String(PlanetNames[size_t(planet)]) + QStringLiteral("Projection")) return planet;
  return -1;
}

// A stepper's direction comes from its button alone, so the sign of a stored increment is dropped.
int64_t Magnitude(int64_t increment) { return increment < 0 ? -increment : increment; }

// The key less every occurrence of word.
QString Without(const QString& key, const QString& word) {
  // QString::remove changes the string in place, so it works on a copy.
  QString target = key;
  return target.remove(word);
}

}  // namespace

std::vector<std::pair<int, bool>> PlanetOptionStates(TGannChart& chart, const QString& target) {
  std::vector<std::pair<int, bool>> states;
  // Stays null for a target that is neither the summary, the average nor an aspect, and the result
  // is then empty. Summary and average belong to the active snapshot, the aspects to the whole
  // chart.
  const std::array<bool, 14>* include = nullptr;
  const TCosmogram& snapshot = *chart.ActiveCosmogram();
  if (target == rkSummary) include = &snapshot.SummaryInclude;
  if (target == rkAverage) include = &snapshot.AverageInclude;
  const int aspect = AspectIndex(target);
  if (aspect >= 0) include = &chart.FAspectPlanets[size_t(aspect)];
  if (include == nullptr) return states;
  // Walks the bodies of the current system, so the one it leaves out gets no entry although the
  // array has a place for it.
  for (int planet : SystemPlanets(chart.FCosmogramSystem)) states.emplace_back(planet, (*include)[size_t(planet)]);
  return states;
}

// ---- The handler ----------------------------------------------------------------------------

void TMainForm::ConnectSidebarButtons() {
  FSidebar->OnButtonClick = [this](TPropEdit* grid, TPropItem* item) { SidebarButtonClick(grid, item); };
  FSidebar->OnKeyDown = [this](TPropEdit* grid, int& key, TShiftState shift) { SidebarKeyDown(grid, key, shift); };
}

void TMainForm::ClickSidebarButton(const QString& key) {
  // Takes the same path as a click with the mouse; a key without a row does nothing.
  if (TPropItem* item = FSidebar->Items(key)) SidebarButtonClick(FSidebar, item);
}

void TMainForm::SelectSidebarRow(const QString& key) {
  TPropItem* row = FSidebar->Items(key);
  if (row == nullptr) return;
  row->Select();
  // The text is marked only if the row really became the selected one and is edited as text.
  if (FSidebar->Selected() == row && row->IsText()) FSidebar->SelectEditorText();
}

void TMainForm::RefuseSidebarRow(const QString& key) {
  SelectSidebarRow(key);
  FBeeper->Beep();
}

void TMainForm::SidebarButtonClick(QObject*, TPropItem* item) {
  if (item == nullptr || FSidebar == nullptr) return;
  // The button's own hover state goes.
  FSidebar->MouseMoveAt(QPoint(FSidebar->width(), 0));

  const QString key = item->Name();
  // The order of the tests matters: steppers and searches compare whole keys, while the later
  // tests look for a word anywhere in the key.
  if (SidebarStepperClick(key) || SidebarSearchClick(key)) return;
  if (key == rkAddHolidays) {
    AddHolidaysClick();
    return;
  }
  // What is left of the key without the button's word is the holiday's day and month.
  if (key.contains(rkDeleteHoliday)) return DeleteHolidayClick(Without(key, rkDeleteHoliday));
  if (key == rkAddVector) return AddVectorClick();
  if (key.contains(rkDeleteVector)) return DeleteVectorClick(Without(key, rkDeleteVector));
  if (const int planet = ProjectionPlanet(key); planet > 0) {
    // Flips the projection in the active snapshot only, then has the chart mark its duplicate
    // planets again.
    TPlanet& body = GannChart->ActiveCosmogram()->Planets[size_t(planet)];
    body.Projection = !body.Projection;
    GannChart->MarkDuplicatePlanets();
    return;
  }
  // Last, for the keys no test above has taken; a key it does not know is ignored.
  SidebarOpenerClick(item);
}

bool TMainForm::SidebarStepperClick(const QString& key) {
  const auto show = [this](const char* row, const QString& text) {
    if (TPropItem* r = FSidebar->Items(QString::fromLatin1(row))) r->SetValue(text);
  };
  // The result tells whether the key was a stepper's, not whether a value changed: a refused step
  // returns true as well, so that no other handler tries the key.
  QString target;
  bool decrease = false;
  for (const char* row : StepperRows()) {
    // Set anew for each row, so after a match it tells which of the row's two buttons was clicked.
    decrease = key == DecreaseKey(QLatin1String(row));
    if (decrease || key == IncreaseKey(QLatin1String(row))) {
      target = QLatin1String(row);
      break;
    }
  }
  if (target.isEmpty()) return false;
  const int sign = decrease ? -1 : 1;

  if (target == rkSize) {
    // Computed as int, so a step past either bound is seen before the value is narrowed to
    // uint8_t.
    const int size = GannChart->Size() + sign;
    if (size < LayoutSizeMin || size > LayoutSizeMax) {
      RefuseSidebarRow(rkSize);
      return true;
    }
    GannChart->SetSize(uint8_t(size));
    // A decrease recalculates the cells before the row shows the new size, an increase after the
    // row is selected; each does it once.
    if (decrease) FRecalculations->CalculateCellsMoonPhases();
    show(rkSize, QString::number(size));
    SelectSidebarRow(rkSize);
    if (!decrease) FRecalculations->CalculateCellsMoonPhases();
    return true;
  }
  if (target == rkPriceValue) {
    const Extended value = GannChart->PriceValue();
    // An increment of -2.5 steps by 2.5 upwards on the increase button and by 2.5 downwards on the
    // decrease button.
    const Extended step = sign * std::fabs(GannChart->PriceIncrement());
    // No value means the step is refused: the chart keeps its price, the row is selected and the
    // beeper sounds.
    const std::optional<Extended> sum = StepSidebarNumber(value, step);
    if (!sum) {
      RefuseSidebarRow(rkPriceValue);
      return true;
    }
    GannChart->SetPriceValue(*sum);
    // The text is made from the price read back from the chart, and the search row gets it too, so
    // a following search starts from the same price.
    const QString text = SidebarNumberText(GannChart->PriceValue(), SidebarDecimalSeparator());
    show(rkFindPrice, text);
    show(rkPriceValue, text);
    SelectSidebarRow(rkPriceValue);
    return true;
  }
  if (target == rkDateValue) {
    // With an increment of -3 and weeks as the period, the increase button adds 3 weeks, which
    // StepDate turns into 21 days.
    GannChart->SetDateValue(StepDate(GannChart->DateValue(), sign * Magnitude(GannChart->DateIncrement()),
                                     GannChart->DatePeriod()));
    const QString text = DocDate(GannChart->DateValue());
    show(rkFindDate, text);
    show(rkDateValue, text);
    SelectSidebarRow(rkDateValue);
    FRecalculations->CalculateCellsMoonPhases();
    return true;
  }
  if (target == rkTimeValue) {
    GannChart->SetTimeValue(StepTime(GannChart->TimeValue(), sign * Magnitude(GannChart->TimeIncrement()),
                                     GannChart->TimePeriod()));
    const QString text = DocDateTime(GannChart->TimeValue());
    show(rkFindTime, text);
    show(rkTimeValue, text);
    SelectSidebarRow(rkTimeValue);
    return true;
  }
  // The two steppers left act on the active snapshot instead of the chart's own values.
  TCosmogram& snapshot = *GannChart->ActiveCosmogram();
  const auto expand = [this](const char* group) {
    if (TPropItem* row = FSidebar->Items(QString::fromLatin1(group))) row->SetExpanded(true);
  };
  if (target == rkCosmogramDateValue) {
    // A snapshot that follows today has no date to step; the click still counts as handled.
    if (snapshot.Today) return true;
    snapshot.Date = StepDate(snapshot.Date, sign * int64_t(snapshot.DateIncrement), snapshot.DatePeriod);
    expand(rkCosmogramDate);
    SnapshotDateChanged(snapshot, TSnapshotDateRow::Show);
    SelectSidebarRow(rkCosmogramDateValue);
    return true;
  }
  if (target == rkCosmogramTimeValue) {
    if (snapshot.Now) return true;
    // The step is made on a full moment so that it can cross midnight. A snapshot that follows
    // today takes the current day as its base.
    const TDateTime day = snapshot.Today ? DatePart(NowToMinute()) : DatePart(snapshot.Date);
    const TDateTime moment = StepTime(ComposeDateTime(day, TimeOfDayPart(snapshot.Time)),
                                      sign * int64_t(snapshot.TimeIncrement), snapshot.TimePeriod);
    // From 23:50 a step of 20 minutes gives 00:10 on the next day, so the snapshot's date moves
    // along. With Today set the date is left alone and only the time wraps.
    const bool newDay = !snapshot.Today && !SameDay(moment, snapshot.Date);
    if (newDay) snapshot.Date = DatePart(moment);
    snapshot.Time = TimeOfDayPart(moment);
    expand(rkCosmogramTime);
    show(rkCosmogramTimeValue, DocTime(snapshot.Time));
    // On a new day SnapshotDateChanged takes over the refresh; otherwise only the planets are
    // calculated again.
    if (newDay) {
      expand(rkCosmogramDate);
      SnapshotDateChanged(snapshot, TSnapshotDateRow::Show);
    } else if (FRecalculations) {
      FRecalculations->CalculatePlanets();
    }
    SelectSidebarRow(rkCosmogramTimeValue);
    return true;
  }
  return false;
}

bool TMainForm::SidebarSearchClick(const QString& key) {
  // Selects the search row before its text is read, and gives an empty text when the row is
  // absent.
  const auto value = [this](const char* row) -> QString {
    SelectSidebarRow(QString::fromLatin1(row));
    const TPropItem* item = FSidebar->Items(QString::fromLatin1(row));
    return item ? item->ValueText() : QString();
  };
  // Both the row's search button and the row's own key start the search.
  if (key == DoKey(rkFindPrice) || key == rkFindPrice) {
    const QString text = value(rkFindPrice);
    Extended price = 0;
    // The beep means a valid price that the chart did not find; an empty or unreadable text passes
    // silently.
    if (!text.isEmpty() && TryParseFloat(text, price) && !GannChart->FindPrice(price)) FBeeper->Beep();
    return true;
  }
  if (key == DoKey(rkFindDate) || key == rkFindDate) {
    TDateTime date = 0;
    if (TryParseDateTime(value(rkFindDate), date) && !GannChart->FindDate(date)) FBeeper->Beep();
    return true;
  }
  if (key == DoKey(rkFindTime) || key == rkFindTime) {
    TDateTime time = 0;
    // The row's text ends at the minutes, so the seconds are added before parsing.
    if (TryParseDateTime(value(rkFindTime) + QStringLiteral(":00"), time) && !GannChart->FindTime(time))
      FBeeper->Beep();
    return true;
  }
  return false;
}

// ---- Holidays ----------------------------------------------------------------------------------

void TMainForm::RelayHolidays() {
  // Holidays matter only to a chart with a date or time scale. The cells' moon phases are renewed
  // for dates only, and after the rebuild, since they belong to the new cells.
  switch (GannChart->DataType()) {
    case asDate:
    case asPriceAndDate:
      GannChart->RebuildKeepDateMarks();
      FRecalculations->CalculateCellsMoonPhases();
      break;
    case asTime:
    case asPriceAndTime:
      GannChart->RebuildKeepTimeMarks();
      break;
    case asPrice:
      break;
  }
}

bool TMainForm::AddHolidaysClick() {
  // The editor works on a copy, so a cancelled edit leaves the chart and its rows as they were.
  TFlaggedStrings edited = GannChart->FHolidays;
  const THolidaysEditorTexts texts{FActionTranslate.AddHolidays, FActionTranslate.OK,
                                   FActionTranslate.Cancel};
  if (!FServices->EditHolidays(*this, texts, edited)) return false;
  // Moves the selection to the group before the holiday rows below are deleted.
  SelectSidebarRow(rkHolidays);
  const TFlaggedStrings& old = GannChart->FHolidays;
  // The row keys are built from the old texts, so the old rows have to go before the list is
  // replaced; the reference would show the new list afterwards.
  for (auto h = old.rbegin(); h != old.rend(); ++h) {
    FSidebar->DeleteItem(HolidayValueKey(h->Text));
    FSidebar->DeleteItem(DeleteHolidayKey(h->Text));
  }
  GannChart->FHolidays = edited;
  for (const TFlaggedString& h : GannChart->FHolidays) AddHolidayRows(*FSidebar, h.Text, h.Flag);
  RelayHolidays();
  return true;
}

namespace {

// Like the chart's list, holidays are found without regard to case.
int IndexOfHoliday(const TFlaggedStrings& list, const QString& text) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Text.compare(text, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

}  // namespace

void TMainForm::DeleteHolidayClick(const QString& dayMonth) {
  if (!AskMessage(mkDelete, FActionTranslate.DeleteHoliday,
                  FormatMessage(FMessageFormTranslate.DeleteHoliday,
                                FormatDateTime(QStringLiteral("ddddd"), HolidayRowDate(dayMonth),
                                               FFormatSettings))))
    return;
  // The button (and perhaps the selected row) is what goes: the rows are removed once
  // the click or key that led here has been handled.
  QTimer::singleShot(0, this, [this, dayMonth] {
    // This runs later from the event loop, so the sidebar and the list are looked at afresh. The
    // timer's context object drops the call if the window has gone by then.
    if (FSidebar == nullptr) return;
    TFlaggedStrings& list = GannChart->FHolidays;
    const int index = IndexOfHoliday(list, dayMonth);
    if (index < 0) return;
    // Copied before the erase: the row keys use the list's own spelling, which may differ in case
    // from the text searched for.
    const QString text = list[size_t(index)].Text;
    list.erase(list.begin() + index);
    RelayHolidays();
    // The selection goes to the entry before the deleted one, or to the new first entry: deleting
    // index 3 selects index 2, deleting index 0 selects index 0. The group is selected when none
    // is left.
    if (list.empty())
      SelectSidebarRow(rkHolidays);
    else
      SelectSidebarRow(HolidayValueKey(list[size_t(index == 0 ? 0 : index - 1)].Text));
    // Deleted last, once the selection has moved elsewhere.
    FSidebar->DeleteItem(HolidayValueKey(text));
    FSidebar->DeleteItem(DeleteHolidayKey(text));
  });
}

// ---- Vectors -----------------------------------------------------------------------------------

void TMainForm::AddVectorClick() {
  TInputForm& form =
      SetUpInputForm(imAdd, ivNumber, FActionTranslate.AddVector, FInputFormTranslate.Value);
  form.Beeper = FBeeper.get();
  // The form gets its own copy of the list, taken back only when it is accepted.
  form.Values = GannChart->FVectors;
  if (!RunInputForm(form)) return;
  SelectSidebarRow(rkVectorsValues);
  const TFlaggedStrings& old = GannChart->FVectors;
  // Runs from the last entry down to index 1: with 3 entries it handles 2 and 1. Entry 0 has no
  // rows of its own and is skipped, here and in the loop that adds the rows.
  for (size_t i = old.size(); i-- > 1;) {
    FSidebar->DeleteItem(VectorValueKey(old[i].Text));
    FSidebar->DeleteItem(DeleteVectorKey(old[i].Text));
  }
  GannChart->FVectors = form.Values;
  const TFlaggedStrings& vectors = GannChart->FVectors;
  for (size_t i = 1; i < vectors.size(); ++i) AddVectorRows(*FSidebar, vectors[i].Text, vectors[i].Flag);
  GannChart->update();
}

void TMainForm::DeleteVectorClick(const QString& angle) {
  if (!AskMessage(mkDelete, FActionTranslate.DeleteVector,
                  FormatMessage(FMessageFormTranslate.DeleteVector, angle)))
    return;
  // Put off for the same reason as a holiday's removal: the clicked button is among the rows that
  // go.
  QTimer::singleShot(0, this, [this, angle] {
    if (FSidebar == nullptr) return;
    TFlaggedStrings& list = GannChart->FVectors;
    int index = -1;
    // Starts after entry 0, so that entry can never be deleted from here.
    for (size_t i = 1; i < list.size(); ++i)
      if (list[i].Text == angle) index = int(i);
    if (index < 0) return;
    list.erase(list.begin() + index);
    // One remaining entry is entry 0, so no vector row is left to select. Otherwise deleting index
    // 3 selects index 2, and deleting index 1 selects the new index 1.
    if (list.size() < 2)
      SelectSidebarRow(rkVectorsValues);
    else
      SelectSidebarRow(VectorValueKey(list[size_t(index == 1 ? 1 : index - 1)].Text));
    FSidebar->DeleteItem(VectorValueKey(angle));
    FSidebar->DeleteItem(DeleteVectorKey(angle));
    GannChart->update();
  });
}

// ---- Drop-down openers -------------------------------------------------------------------------

bool TMainForm::SidebarOpenerClick(TPropItem* item) {
  // Each branch takes its own word out of the button's key to get the row it opens for. A missing
  // row still returns true, as the key was recognised.
  const QString key = item->Name();
  const auto finish = [this](const QString& target) { SelectSidebarRow(target); };
  if (key.contains(OpenListWord)) {
    const QString targetKey = Without(key, OpenListWord);
    TPropItem* target = FSidebar->Items(targetKey);
    if (target == nullptr) return true;
    // The bodies on offer depend on the current system, so a ruler's entries are built again at
    // each opening.
    if (key.contains(u"Ruler")) {
      target->ClearEntries();
      for (const QString& name : RulerEntryNames(GannChart->FCosmogramSystem)) target->AddEntry(name);
    }
    FServices->OpenList(*this, target);
    // The row is selected only after the service call has returned.
    finish(targetKey);
    return true;
  }
  // Recognised by the tag rather than the key, and the service is handed the button's item, not
  // the target row.
  if (item->Tag() == u"Event") {
    const QString targetKey = Without(key, EventWord);
    if (FSidebar->Items(targetKey) == nullptr) return true;
    FServices->OpenEventList(*this, item);
    finish(targetKey);
    return true;
  }
  if (key.contains(OpenCalendarWord)) {
    const QString targetKey = Without(key, OpenCalendarWord);
    TPropItem* target = FSidebar->Items(targetKey);
    if (target == nullptr) return true;
    // A typed but unconfirmed date is dropped: the calendar starts from the stored one.
    if (FSidebar->Selected() != nullptr && FSidebar->Selected()->IsText()) FSidebar->CommitEdit(false);
    // The calendar gets midnight of the stored day; a time in the row's text is dropped.
    FServices->OpenCalendar(*this, target, DatePart(ParseDateTime(target->ValueText())));
    finish(targetKey);
    return true;
  }
  if (item->Tag() == u"Options") {
    const QString targetKey = Without(key, OptionsWord);
    TPropItem* target = FSidebar->Items(targetKey);
    if (target == nullptr) return true;
    // The request carries a copy of the current choices, one pair for each body of the chart's
    // system.
    TPlanetsOptionsRequest request{targetKey, PlanetOptionStates(*GannChart, targetKey)};
    FServices->OpenPlanetsOptions(*this, target, request);
    finish(targetKey);
    return true;
  }
  if (key.contains(OpenPaletteWord)) {
    const QString targetKey = Without(key, OpenPaletteWord);
    TPropItem* target = FSidebar->Items(targetKey);
    if (target == nullptr) return true;
    // The palette starts from the colour the row names at present.
    FServices->OpenPalette(*this, target, ColorByName(target->ValueText()));
    finish(targetKey);
    return true;
  }
  return false;
}
