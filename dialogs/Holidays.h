// The holiday editor: a modal dialog showing one month of the leap year 1904 at a
// time; a left click marks a day as a holiday, a right click unmarks it. The caller
// hands in a copy of the chart's list and takes Holidays back on OK.
#pragma once

#include <QDialog>

#include "chart/ChartRecords.h"
#include "chart/Format.h"
#include "platform/PropEdit.h"

class QPushButton;
class TLink;

// The order of the holiday list: by month, then day, of the "dd.mm" texts, read day
// first whatever the locale; a text that is no such date comes last. Negative, zero or
// positive.
int CompareHolidays(const TFlaggedString& a, const TFlaggedString& b);
// The list sorted with CompareHolidays, equal entries kept in their order.
void SortHolidays(TFlaggedStrings& list);
// The index of text in list, compared without regard to case; -1 when absent.
int HolidayIndex(const TFlaggedStrings& list, const QString& text);

class THolidaysForm : public QDialog {
 public:
  explicit THolidaysForm(QWidget* parent = nullptr);

  // Entries "dd.mm", Flag set for a day off, kept in calendar order.
  TFlaggedStrings Holidays;
  int Month = 1;
  // The translated "Today" of the link; the settings whose month names it shows.
  QString TodayCaption = QStringLiteral("Today");
  const TFormatSettings* MonthFormat = nullptr;  // the main window's; none: FormatSettings

  void FillMonth();
  // The day row of day d in the shown month; null when the month has no such day.
  TPropItem* DayRow(int d) const;

  QWidget* Container = nullptr;
  TPropEditEx* Calendar = nullptr;
  TLink* lblTodayValue = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void CalendarMouseDown(Qt::MouseButton button, int x, int y);
  void CalendarButtonClick(TPropItem* item);
  void CalendarDraw(TPropItem* item, TPropStamp stamp, QPainter& canvas, QRect rect,
                    TPropDrawState state);
  void CalendarFetchStyle(TPropItem* item, TPropFont& valueFont, TColor& valueBack);
  void lblTodayValueClick();
  void Mark(int day, bool marked);
  bool IsToday(int day) const;
};
