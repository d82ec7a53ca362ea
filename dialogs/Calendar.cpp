/*
 * Shows a month as a property grid of 42 day cells and writes the picked day to a sidebar row and
 * to the chart value behind that row. FillMonth lays out the month of ShownDate and records each
 * cell's date in FCellDates, which selection, drawing and picking then read. Mouse and keyboard
 * picks meet in CalendarValueClick, where the Ready flag lets one press commit once; the Today
 * link goes to ApplyDate directly. Closing by any of these ways runs FormClose, which closes the
 * shadow and tells the host.
 */
#include "dialogs/Calendar.h"

#include <QCloseEvent>
#include <QFrame>
#include <QPainter>
#include <cmath>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "chart/GannChart.h"
#include "dialogs/DialogKit.h"
#include "dialogs/PickerHost.h"
#include "dialogs/PickerKit.h"
#include "dialogs/SmallControls.h"
#include "i18n/SidebarRowKeys.h"
#include "documents/ChartValues.h"

namespace {

// The whole part of a TDateTime is the day and the fraction the time, so 45000.75 (18:00) becomes
// 45000.
TDateTime DateOnly(TDateTime value) { return std::trunc(value); }

// Day 1 of the month of value; false outside years 1 to 9999.
bool FirstOfMonth(TDateTime value, TDateTime& first) {
  int y = 0, m = 0, d = 0;
  DecodeDate(value, y, m, d);
  return TryEncodeDate(y, m, 1, first);
}

}  // namespace

TCalendarForm::TCalendarForm(TPickerHost& host, QWidget* parent)
    : QWidget(parent, PickerWindowFlags),
      FHost(host) {
  Container = SetUpPickerWindow(*this, QStringLiteral("CalendarForm"), QSize(169, 154));
  Calendar = NewPickerGrid(Container, QRect(1, 1, 167, 136), 17);
  ForwardKeysToGrid(*this, *Calendar);
  Calendar->CaptionSelBackColor = clWindow;
  Calendar->DefaultCaptionOffset = 1;
  Calendar->DividerColor = LighterColor(clBtnShadow, 50);
  Calendar->RowDividerColor = Calendar->DividerColor;
  Calendar->SetEditBorderStyle(peNone);

  Calendar->Add("", "PreviousYear", PropStyle::Button, "SpinPrevious")->SetButtonPaint(ppOwner);
  TPropItem* row = Calendar->InsertItem("", "PreviousMonth", PropMode::Inline, PropStyle::Button, "SpinDown");
  row->SetButtonWidth(8);
  row->SetButtonPaint(ppOwner);
  Calendar->InsertItem("", "Caption", PropMode::Inline, PropStyle::Label)->SetValuePaint(ppBackground);
  row = Calendar->InsertItem("", "NextMonth", PropMode::Inline, PropStyle::Button, "SpinUp");
  row->SetButtonWidth(8);
  row->SetButtonPaint(ppOwner);
  Calendar->InsertItem("", "NextYear", PropMode::Inline, PropStyle::Button, "SpinNext")->SetButtonPaint(ppOwner);
  // The first weekday is a Sibling and so starts a new grid line; the other six are Inline and
  // follow it on that line. Seven cells of 23 pixels take 161 of the grid's 167.
  for (int n = 1; n <= 7; ++n) {
    row = Calendar->InsertItem("", QStringLiteral("Day%1").arg(n),
                               n == 1 ? PropMode::Sibling : PropMode::Inline, PropStyle::Label,
                               "DayOfWeek");
    row->SetValueWidth(23);
    row->SetValuePaint(ppBackground);
    if (n > 1) row->SetDividerVisibility(peVisible);
  }
  // Six weeks are needed: a month of 31 days that starts on a Sunday has six cells before it and
  // ends in cell 37, past the 35 cells of five weeks.
  for (int n = 1; n <= 42; ++n) {
    const bool lineStart = (n - 1) % 7 == 0;
    row = Calendar->InsertItem("", QStringLiteral("Date%1").arg(n),
                               lineStart ? PropMode::Sibling : PropMode::Inline, PropStyle::Label,
                               "Date");
    row->SetValueWidth(23);
    row->SetValuePaint(ppBackground);
    if (!lineStart) row->SetDividerVisibility(peVisible);
  }

  Calendar->OnMouseMove = [this](TPropEdit*, TShiftState shift, int x, int y) {
    CalendarMouseMove(shift, x, y);
  };
  Calendar->OnMouseDown = [this](TPropEdit*, Qt::MouseButton button, TShiftState, int x, int y) {
    CalendarMouseDown(button, x, y);
  };
  Calendar->OnMouseUp = [this](TPropEdit*, Qt::MouseButton button, TShiftState, int x, int y) {
    CalendarMouseUp(button, x, y);
  };
  Calendar->OnValueClick = [this](TPropEdit*, TPropItem* item) { CalendarValueClick(item); };
  Calendar->OnButtonClick = [this](TPropEdit*, TPropItem* item) { CalendarButtonClick(item); };
  Calendar->OnKeyDown = [this](TPropEdit*, int& key, TShiftState shift) {
    CalendarKeyDown(key, shift);
  };
  Calendar->OnDraw = [this](TPropEdit*, TPropItem* item, TPropStamp stamp, QPainter& canvas,
                            QRect rect, TPropDrawState state, int, const QString& display) {
    CalendarDraw(item, stamp, canvas, rect, state, display);
  };
  Calendar->OnFetchStyle = [this](TPropEdit*, TPropItem* item, TPropFont&, TColor&,
                                  TPropFont& valueFont, TColor& valueBack, TPropFont&,
                                  TColor&) { CalendarFetchStyle(item, valueFont, valueBack); };

  lblTodayValue = new TLink(Container);
  lblTodayValue->move(5, 138);
  lblTodayValue->OnClick = [this] { lblTodayValueClick(); };

  // A month is laid out already here, so CellDate and the drawing have real dates before the first
  // show.
  ShownDate = DateOnly(NowToMinute());
  InitialDate = ShownDate;
  FillMonth();
}

// Covers a calendar destroyed without a close event; after FormClose the pointer is already null
// and nothing happens.
TCalendarForm::~TCalendarForm() {
  if (Shadow) Shadow->close();
}

void TCalendarForm::SetItem(const TPropItem* item) { FItemKey = item ? item->Name() : QString(); }

// The row is looked up by name on each call, so callers must test for null and should not keep the
// pointer.
TPropItem* TCalendarForm::Item() const {
  return FItemKey.isEmpty() ? nullptr : FHost.Sidebar().Items(FItemKey);
}

void TCalendarForm::Popup(QPoint screenPos) {
  move(screenPos);
  show();
}

// The number follows the four letters of the name: "Date17" gives 17. Null is accepted and gives
// 0, so callers can test an item's number before they touch the item itself.
int TCalendarForm::CellNumber(const TPropItem* item) {
  if (!item || item->Tag() != u"Date") return 0;
  bool ok = false;
  const int n = item->Name().mid(4).toInt(&ok);
  return ok && n >= 1 && n <= 42 ? n : 0;
}

void TCalendarForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

// Starts each showing afresh from InitialDate. Ready begins true, so a button release that reaches
// the grid without a press there first, such as the end of the click that opened the calendar,
// picks nothing.
void TCalendarForm::FormShow() {
  Ready = true;
  ButtonDown = false;
  // The names are stored Sunday first while the columns run from Monday: Day1 takes index 1, and
  // Day7 wraps to index 0.
  for (int n = 1; n <= 7; ++n)
    Calendar->Items(QStringLiteral("Day%1").arg(n))
        ->SetValue(ChartFormatSettings.ShortDayNames[n % 7]);
  lblTodayValue->SetCaption(
      QStringLiteral("%1: %2").arg(TodayCaption, DocDate(NowToMinute())));
  // The order matters: FillMonth reads ShownDate, and SelectDate searches the cell dates that
  // FillMonth has just written.
  ShownDate = DateOnly(InitialDate);
  FillMonth();
  SelectDate();
  Calendar->setFocus(Qt::OtherFocusReason);
  if (TPropItem* selected = Calendar->Selected()) PointAtRow(*Calendar, selected->Index());
}

void TCalendarForm::FillMonth() {
  Calendar->Items("Caption")->SetValue(
      FormatDateTime(QStringLiteral("mmmm yyyy"), ShownDate, ChartFormatSettings));
  TDateTime first = 0;
  if (!FirstOfMonth(ShownDate, first)) return;
  int y = 0, m = 0, d = 0;
  DecodeDate(first, y, m, d);
  // DayOfWeek counts from Sunday as 1. For a month of 30 days that starts on a Wednesday, 4, this
  // gives (4 + 5) % 7 + 1 = 3: cell 3 holds day 1, cell 1 the date two days earlier, and cells 3
  // to 32 are enabled.
  const int c = (DayOfWeek(first) + 5) % 7 + 1;  // Monday 1 .. Sunday 7
  const int days = DaysInAMonth(y, m);
  for (int k = 1; k <= 42; ++k) {
    // Day arithmetic also reaches the days before year 1 and after year 9999 that the
    // first and last months show greyed.
    const TDateTime date = AddDays(first, k - c);
    FCellDates[k] = date;
    int cy = 0, cm = 0, cd = 0;
    DecodeDate(date, cy, cm, cd);
    TPropItem* cell = Calendar->Items(QStringLiteral("Date%1").arg(k));
    // Days of the neighbouring months are disabled, which keeps the mouse handlers from selecting
    // or picking them.
    cell->SetEnabled(k >= c && k <= c + days - 1);
    cell->SetCaption(DocDate(date));
    cell->SetValue(cd);
  }
}

void TCalendarForm::SelectDate() {
  for (int k = 1; k <= 42; ++k) {
    if (SameDay(FCellDates[k], ShownDate)) {
      TPropItem* cell = Calendar->Items(QStringLiteral("Date%1").arg(k));
      if (!cell->Enabled()) continue;
      cell->Select();
      break;
    }
  }
  Calendar->UpdateLayout();
}

// The step counts from the selected day, not from the day last shown, so a day reached by hovering
// or by the arrow keys is carried into the new month. With no day cell selected it counts from
// ShownDate.
void TCalendarForm::CalendarButtonClick(TPropItem* item) {
  if (!Calendar->hasFocus()) Calendar->setFocus(Qt::OtherFocusReason);
  TDateTime from = ShownDate;
  if (const int n = CellNumber(Calendar->Selected())) from = FCellDates[n];
  int months = 0;
  if (item->Name() == u"PreviousYear") months = -12;
  else if (item->Name() == u"PreviousMonth") months = -1;
  else if (item->Name() == u"NextMonth") months = 1;
  else if (item->Name() == u"NextYear") months = 12;
  else return;
  const TDateTime to = IncMonth(from, months);
  int y = 0, m = 0, d = 0;
  DecodeDate(to, y, m, d);
  if (y < 1 || y > 9999) return;  // the dates the program's texts can hold
  ShownDate = to;
  FillMonth();
  SelectDate();
}

void TCalendarForm::CalendarMouseMove(TShiftState shift, int x, int y) {
  const QPoint p(x, y);
  if (!Calendar->viewport()->rect().contains(p)) return;
  // While a spin button is held down, dragging over the days must not move the selection that the
  // button's step counts from.
  if ((shift & ssLeft) && ButtonDown) return;
  TPropItem* item = Calendar->Items(Calendar->ItemAtPos(p));
  // ItemAtPos may find no row; CellNumber then gives 0 and the null item is not dereferenced.
  if (CellNumber(item) && item->Enabled()) item->Select();
  FHost.HideHintWindow(true);
  FHost.HintItem() = -1;
  Calendar->viewport()->unsetCursor();
}

void TCalendarForm::CalendarMouseDown(Qt::MouseButton button, int x, int y) {
  const QPoint p(x, y);
  if (button != Qt::LeftButton || !Calendar->viewport()->rect().contains(p)) return;
  // A press arms the next pick. A press on a spin button also sets ButtonDown, so that its release
  // is not taken for a pick of the day under the pointer.
  Ready = false;
  const TPropItem* item = Calendar->Items(Calendar->ItemAtPos(p));
  if (item && item->Enabled() && item->HasButton()) ButtonDown = true;
}

// The day under the pointer at release is picked, even if the press was on another one. If the
// grid's value click came first, Ready is already true and the call does nothing.
void TCalendarForm::CalendarMouseUp(Qt::MouseButton button, int x, int y) {
  if (button != Qt::LeftButton) return;
  if (!ButtonDown) {
    TPropItem* item = Calendar->Items(Calendar->ItemAtPos({x, y}));
    if (CellNumber(item) && item->Enabled()) {
      CalendarValueClick(item);
      Ready = true;
    }
  }
  ButtonDown = false;
}

void TCalendarForm::CalendarValueClick(TPropItem* item) {
  const int n = CellNumber(item);
  if (Ready || !n) return;
  Ready = true;  // one commit per click, whichever of value click and button-up comes first
  ApplyDate(FCellDates[n]);
  close();
}

// Return, Enter and Alt with Up or Down pick the selected day; Escape and F4 close without a
// change. Setting key to 0 marks it as used, so the grid does not act on it too.
void TCalendarForm::CalendarKeyDown(int& key, TShiftState shift) {
  const bool alt = shift & ssAlt;
  if ((alt && (key == Qt::Key_Up || key == Qt::Key_Down)) || key == Qt::Key_Return ||
      key == Qt::Key_Enter) {
    key = 0;
    if (TPropItem* selected = Calendar->Selected()) {
      // No mouse press has armed the pick here, so it is armed by hand; without this
      // CalendarValueClick would return at once.
      Ready = false;
      CalendarValueClick(selected);
    }
  } else if (key == Qt::Key_Escape || key == Qt::Key_F4) {
    key = 0;
    close();
  }
}

void TCalendarForm::lblTodayValueClick() {
  ApplyDate(DateOnly(NowToMinute()));
  close();
}

// Picking the day the calendar opened with changes nothing, which also leaves a row's time
// untouched. A target row deleted meanwhile ends the call before the chart is touched.
void TCalendarForm::ApplyDate(TDateTime date) {
  date = DateOnly(date);
  if (SameDay(date, InitialDate)) return;
  TPropItem* item = Item();
  if (!item) return;
  const QString key = item->Name();
  TDateTime v = date;
  QString text = DocDate(date);
  // Date-time rows keep the time they show: a row at 09:30 gets the new day at 09:30. If its text
  // holds no readable time, the present time is used, in both the value and the text.
  if (key.contains(QLatin1String(rkTime))) {
    TDateTime time = 0;
    if (!ReadTimeOfDay(item->ValueText(), time)) time = NowToMinute();
    v = ComposeDateTime(date, time);
    text += u' ' + DocTime(time);
  }
  item->SetValue(text);

  TGannChart& chart = FHost.Chart();
  TPropEdit& sidebar = FHost.Sidebar();
  // A row that the sidebar does not currently have is skipped.
  auto setRow = [&](const char* name, const QString& value) {
    if (TPropItem* row = sidebar.Items(QString::fromLatin1(name))) row->SetValue(value);
  };
  // Each key leads to one chart value and to whatever must be recalculated from it. A key not
  // listed here changes only the row's text.
  if (key == rkFindDate) {
    chart.FindDate(v);
  } else if (key == rkDateValue) {
    chart.SetDateValue(v);
    FHost.CalculateCellsMoonPhases();
    // The find row is filled from the value the chart now holds, not from the picked one, so the
    // two agree.
    setRow(rkFindDate, DocDate(chart.DateValue()));
  } else if (key == rkFindTime) {
    chart.FindTime(v);
  } else if (key == rkTimeValue) {
    chart.SetTimeValue(v);
    setRow(rkFindTime, DocDateTime(chart.TimeValue()));
  } else if (key == rkMoonPhasesDate) {
    chart.FMoonPhasesDate = v;
    FHost.CalculateMoonPhases();
  } else if (key == rkTetragramDate) {
    chart.FTetragram.Date = v;
    FHost.CalculateTetragram();
  } else if (key == rkPentagramDate) {
    chart.FPentagram.Date = v;
    FHost.CalculatePentagram();
  } else if (key == rkHexagramDate) {
    chart.FHexagram.Date = v;
    FHost.CalculateHexagram();
  } else if (key == rkCosmogramDateValue) {
    TCosmogram* cosmogram = chart.ActiveCosmogram();
    cosmogram->Date = v;
    FHost.SnapshotDateChanged(*cosmogram);
  } else if (key == rkVortexDate) {
    chart.SetVortexDate(v);
  } else if (key == rkVortexTime) {
    chart.SetVortexTime(v);
  }
}

void TCalendarForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  FormClose();
}

void TCalendarForm::FormClose() {
  if (Shadow) Shadow->close();
  // Cleared so that neither a second close nor the destructor closes the same shadow again.
  Shadow = nullptr;
  FHost.PopupClosed();
}

// Cell 0 means no day cell; it is ruled out first because slot 0 of FCellDates holds no laid-out
// date.
bool TCalendarForm::IsToday(int cell) const {
  return cell && SameDay(FCellDates[cell], NowToMinute());
}

// The tail stamp is a row's button and the body its text. Today's red frame takes precedence over
// the frame of the initial date when both fall on one cell.
void TCalendarForm::CalendarDraw(TPropItem* item, TPropStamp stamp, QPainter& canvas, QRect rect,
                                 TPropDrawState state, const QString& displayValue) {
  if (stamp == peTail) {
    DrawSpinButton(canvas, rect, item->Tag(), state);
    return;
  }
  if (stamp != peBody) return;
  if (const int n = CellNumber(item)) {
    if (IsToday(n)) DrawInsetFrame(canvas, rect, ColorByName(QStringLiteral("Red")));
    else if (SameDay(FCellDates[n], InitialDate)) DrawInsetFrame(canvas, rect, clWindowText);
  } else if (item->Name() == u"Caption") {
    // The pen is put back after the gradient so that the caption is written in the colour the grid
    // had set.
    const QPen pen = canvas.pen();
    FillPickerGradient(canvas, rect);
    canvas.setPen(pen);
  }
  canvas.setBrush(Qt::NoBrush);
  canvas.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, displayValue);
}

// The highlight shows only while the grid has focus. Otherwise today is written in red, matching
// its frame, and disabled days return early and keep the grid's own style.
void TCalendarForm::CalendarFetchStyle(TPropItem* item, TPropFont& valueFont, TColor& valueBack) {
  if (item->Name() == u"Caption") {
    valueFont.Font.setBold(true);
    return;
  }
  const int n = CellNumber(item);
  if (!n || !item->Enabled()) return;
  const bool selectedFocused = item == Calendar->Selected() && Calendar->GridHasFocus();
  if (selectedFocused) {
    valueBack = clHighlight;
    valueFont.Color = clHighlightText;
  } else {
    valueBack = clWindow;
    valueFont.Color = IsToday(n) ? ColorByName(QStringLiteral("Red")) : clWindowText;
  }
}
