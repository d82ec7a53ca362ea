/*
 * Edits a list of yearly holidays on a one-month calendar whose days are rows of a property grid.
 * A day's row, named Date and its number, shows by its value whether the day is in Holidays.
 * Clicks on a day and on the today link go through Mark, which changes row and list together; a
 * change of month goes through FillMonth, which rebuilds the rows from the list. Holidays must be
 * filled before the dialog is shown, since showing reads it. Edits reach the list at once and
 * Cancel does not take them back, so the dialog's result tells whether they were accepted.
 */
#include "dialogs/Holidays.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <algorithm>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/Format.h"
#include "dialogs/DialogKit.h"
#include "dialogs/PickerKit.h"
#include "dialogs/SmallControls.h"
#include "documents/ChartValues.h"

namespace {

constexpr int kYear = 1904;  // a leap year, so 29 February is a holiday too

// Month * 32 + day of a "dd.mm" text; past every date when it is none.
int HolidayKey(const QString& text) {
  // A month takes 32 numbers, more than its days, so keys sort by month first: 29.02 gives 2 * 32
  // + 29 = 93 and 01.03 gives 97. The last date, 31.12, gives 415, one below kNone at 416.
  constexpr int kNone = 13 * 32;
  if (text.size() != 5 || text[2] != u'.') return kNone;
  bool okD = false, okM = false;
  const int d = text.left(2).toInt(&okD), m = text.mid(3).toInt(&okM);
  // The month is checked before DaysInAMonth is asked about it. 29.02 passes and 30.02 does not.
  if (!okD || !okM || m < 1 || m > 12 || d < 1 || d > DaysInAMonth(kYear, m)) return kNone;
  return m * 32 + d;
}

void CurrentMonthDay(int& month, int& day) {
  int y = 0;
  DecodeDate(NowToMinute(), y, month, day);
}

}  // namespace

int CompareHolidays(const TFlaggedString& a, const TFlaggedString& b) {
  return HolidayKey(a.Text) - HolidayKey(b.Text);
}

void SortHolidays(TFlaggedStrings& list) {
  // Stable, because texts that are no date all share one key: they gather at the end in the order
  // they had.
  std::stable_sort(list.begin(), list.end(), [](const TFlaggedString& a, const TFlaggedString& b) {
    return CompareHolidays(a, b) < 0;
  });
}

int HolidayIndex(const TFlaggedStrings& list, const QString& text) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Text.compare(text, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

THolidaysForm::THolidaysForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("HolidaysForm"));
  setFont(DialogFont());
  setFixedSize(185, 166);
  setWindowTitle(QStringLiteral("Add holidays"));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, ToQColor(clBtnFace));
  setPalette(pal);
  setAutoFillBackground(true);

  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Box | QFrame::Plain);
  frame->setLineWidth(1);
  QPalette framePal = frame->palette();
  framePal.setColor(QPalette::WindowText, ToQColor(clBtnShadow));
  frame->setPalette(framePal);
  frame->setGeometry(8, 8, 169, 120);
  Container = frame;

  Calendar = NewPickerGrid(Container, QRect(1, 1, 167, 102), 17);
  Calendar->CaptionSelBackColor = clWindow;
  Calendar->DefaultCaptionOffset = 1;
  Calendar->DividerColor = LighterColor(clBtnShadow, 50);
  Calendar->RowDividerColor = Calendar->DividerColor;
  Calendar->SetEditBorderStyle(peNone);

  Calendar->Add("", "PreviousMonth", PropStyle::Button, "SpinLeft")->SetButtonPaint(ppOwner);
  Calendar->InsertItem("", "Month", PropMode::Inline, PropStyle::Label)->SetValuePaint(ppBackground);
  Calendar->InsertItem("", "NextMonth", PropMode::Inline, PropStyle::Button, "SpinRight")
      ->SetButtonPaint(ppOwner);

  Calendar->OnMouseDown = [this](TPropEdit*, Qt::MouseButton button, TShiftState, int x, int y) {
    CalendarMouseDown(button, x, y);
  };
  Calendar->OnButtonClick = [this](TPropEdit*, TPropItem* item) { CalendarButtonClick(item); };
  Calendar->OnDraw = [this](TPropEdit*, TPropItem* item, TPropStamp stamp, QPainter& canvas,
                            QRect rect, TPropDrawState state, int, const QString&) {
    CalendarDraw(item, stamp, canvas, rect, state);
  };
  Calendar->OnFetchStyle = [this](TPropEdit*, TPropItem* item, TPropFont&, TColor&,
                                  TPropFont& valueFont, TColor& valueBack, TPropFont&,
                                  TColor&) { CalendarFetchStyle(item, valueFont, valueBack); };

  lblTodayValue = new TLink(Container);
  lblTodayValue->move(5, 104);
  lblTodayValue->OnClick = [this] { lblTodayValueClick(); };

  btnOK = new QPushButton(QStringLiteral("OK"), this);
  btnOK->setGeometry(61, 136, 56, 22);
  btnOK->setDefault(true);
  connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
  btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
  btnCancel->setGeometry(121, 136, 56, 22);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  int day = 0;
  CurrentMonthDay(Month, day);
  FillMonth();
}

void THolidaysForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system, such as restoring a minimised window; skipping
  // them keeps the month being looked at.
  if (!event->spontaneous()) FormShow();
}

void THolidaysForm::FormShow() {
  lblTodayValue->SetCaption(
      QStringLiteral("%1: %2").arg(TodayCaption, DocDate(NowToMinute())));
  int day = 0;
  // The constructor has done this already, but a form shown again needs the present month and the
  // marks of the list as it now is.
  CurrentMonthDay(Month, day);
  FillMonth();
  // A focused push button in a QDialog becomes its default, so right after showing Enter presses
  // Cancel, not OK.
  btnCancel->setFocus(Qt::OtherFocusReason);
  CursorMoverSetPos(btnCancel, CellCentre(btnCancel->rect()));
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}

TPropItem* THolidaysForm::DayRow(int d) const {
  return Calendar->Items(QStringLiteral("Date%1").arg(d));
}

void THolidaysForm::FillMonth() {
  TDateTime first = 0;
  TryEncodeDate(kYear, Month, 1, first);
  const TFormatSettings& fs = MonthFormat ? *MonthFormat : FormatSettings;
  Calendar->Items("Month")->SetCaption(FormatDateTime(QStringLiteral("mmmm"), first, fs));
  // Backwards, since deleting a row shifts the ones after it. The three header items stay.
  for (int i = Calendar->ItemCount() - 1; i >= 0; --i) {
    const TPropItem* row = Calendar->Items(i);
    if (row->Tag() == u"Date" || row->Name() == u"Separator") Calendar->DeleteItem(row->Name());
  }
  const int days = DaysInAMonth(kYear, Month);
  for (int d = 1; d <= days; ++d) {
    // Lines break every seven days, at 1, 8, 15, 22 and 29. The columns are not weekdays, as a
    // holiday has no year.
    const bool lineStart = (d - 1) % 7 == 0;
    TPropItem* row = Calendar->InsertItem(QString::number(d), QStringLiteral("Date%1").arg(d),
                                          lineStart ? PropMode::Sibling : PropMode::Inline,
                                          PropStyle::LabelToggle, "Date");
    row->SetValue(false);
    row->SetValueWidth(23);
    row->SetValuePaint(ppBackground);
    if (!lineStart) row->SetDividerVisibility(peVisible);
  }
  TPropItem* separator =
      Calendar->InsertItem("", "Separator", PropMode::Inline, PropStyle::Label);
  separator->SetDividerVisibility(peVisible);
  separator->SetValueWidth(0);
  // Texts in the list that match no day of this month are left alone; only the rows are changed
  // here.
  for (int d = 1; d <= days; ++d)
    if (HolidayIndex(Holidays, DayMonthText(d, Month)) >= 0) DayRow(d)->SetValue(true);
  Calendar->UpdateLayout();
}

// Works only within the month shown: a day without a row changes nothing, not even the list.
// Marking a listed day or clearing an unlisted one leaves the list as it is.
void THolidaysForm::Mark(int day, bool marked) {
  TPropItem* row = DayRow(day);
  if (!row) return;
  row->SetValue(marked);
  const QString text = DayMonthText(day, Month);
  const int listed = HolidayIndex(Holidays, text);
  if (marked) {
    if (listed < 0) {
      Holidays.push_back({text, true});
      SortHolidays(Holidays);
    }
  } else if (listed >= 0) {
    Holidays.erase(Holidays.begin() + listed);
  }
}

void THolidaysForm::CalendarMouseDown(Qt::MouseButton button, int x, int y) {
  const QPoint p(x, y);
  if (!Calendar->viewport()->rect().contains(p)) return;
  const TPropItem* row = Calendar->Items(Calendar->ItemAtPos(p));
  if (!row || row->Tag() != u"Date") return;
  // Date17 without its first four characters is 17.
  const int day = row->Name().mid(4).toInt();
  if (button == Qt::LeftButton) Mark(day, true);
  else if (button == Qt::RightButton) Mark(day, false);
}

void THolidaysForm::CalendarButtonClick(TPropItem* item) {
  if (item->Name() == u"PreviousMonth") Month = Month == 1 ? 12 : Month - 1;
  else if (item->Name() == u"NextMonth") Month = Month == 12 ? 1 : Month + 1;
  else return;
  FillMonth();
}

void THolidaysForm::lblTodayValueClick() {
  int month = 0, day = 0;
  CurrentMonthDay(month, day);
  // The month must change first, as Mark finds only rows of the month shown.
  if (Month != month) {
    Month = month;
    FillMonth();
  }
  Mark(day, true);
}

bool THolidaysForm::IsToday(int day) const {
  int month = 0, today = 0;
  CurrentMonthDay(month, today);
  return Month == month && day == today;
}

void THolidaysForm::CalendarDraw(TPropItem* item, TPropStamp stamp, QPainter& canvas, QRect rect,
                                 TPropDrawState state) {
  if (stamp == peTail) {
    DrawSpinButton(canvas, rect, item->Tag(), state);
    return;
  }
  if (stamp != peBody) return;
  if (item->Tag() == u"Date") {
    if (IsToday(item->Name().mid(4).toInt()))
      DrawInsetFrame(canvas, rect, ColorByName(QStringLiteral("Red")));
  } else if (item->Name() == u"Month") {
    // The pen is kept across the gradient because the caption below is drawn with it.
    const QPen pen = canvas.pen();
    FillPickerGradient(canvas, rect);
    canvas.setPen(pen);
  } else {
    return;
  }
  canvas.setBrush(Qt::NoBrush);
  canvas.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, item->Caption());
}

void THolidaysForm::CalendarFetchStyle(TPropItem* item, TPropFont& valueFont, TColor& valueBack) {
  if (item->Name() == u"Month") {
    valueFont.Font.setBold(true);
    return;
  }
  if (item->Tag() != u"Date") return;
  // A marked day takes the highlight colours even when it is today; the red frame from
  // CalendarDraw still shows which day that is.
  if (item->Value().toBool()) {
    valueBack = clHighlight;
    valueFont.Color = clHighlightText;
  } else {
    valueBack = clWindow;
    valueFont.Color = IsToday(item->Name().mid(4).toInt()) ? ColorByName(QStringLiteral("Red"))
                                                           : clWindowText;
  }
}
