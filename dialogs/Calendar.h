// The calendar drop-down of the sidebar's date and date-time rows: one month of day
// cells, Monday first, spin buttons by month and year, the Today link. It writes the
// chosen day into its own target row and applies it to the chart.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

#include "chart/Types.h"
#include "dialogs/Shadow.h"
#include "platform/PropEdit.h"

class TLink;
class TPickerHost;

class TCalendarForm : public QWidget {
 public:
  explicit TCalendarForm(TPickerHost& host, QWidget* parent = nullptr);
  ~TCalendarForm() override;

  // Set by the opener before showing.
  TDateTime InitialDate = 0;
  QPointer<TShadowForm> Shadow;
  // The sidebar row the calendar writes to; kept by key, so a row deleted meanwhile is
  // no target.
  void SetItem(const TPropItem* item);
  TPropItem* Item() const;

  // Moves to the screen point and shows.
  void Popup(QPoint screenPos);

  void FillMonth();
  void SelectDate();
  void ApplyDate(TDateTime date);

  // The date of day cell n (1 to 42) as the last FillMonth laid it out.
  TDateTime CellDate(int n) const { return FCellDates[n]; }
  // The day cell n of a "Date" row; 0 for any other row.
  static int CellNumber(const TPropItem* item);

  // The translated "Today" of the link.
  QString TodayCaption = QStringLiteral("Today");

  TDateTime ShownDate = 0;
  bool Ready = true;
  bool ButtonDown = false;

  QWidget* Container = nullptr;
  TPropEditEx* Calendar = nullptr;
  TLink* lblTodayValue = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormShow();
  void FormClose();
  void CalendarMouseMove(TShiftState shift, int x, int y);
  void CalendarMouseDown(Qt::MouseButton button, int x, int y);
  void CalendarMouseUp(Qt::MouseButton button, int x, int y);
  void CalendarValueClick(TPropItem* item);
  void CalendarButtonClick(TPropItem* item);
  void CalendarKeyDown(int& key, TShiftState shift);
  void CalendarDraw(TPropItem* item, TPropStamp stamp, QPainter& canvas, QRect rect,
                    TPropDrawState state, const QString& displayValue);
  void CalendarFetchStyle(TPropItem* item, TPropFont& valueFont, TColor& valueBackColor);
  void lblTodayValueClick();
  bool IsToday(int cell) const;

  TPickerHost& FHost;
  QString FItemKey;
  std::array<TDateTime, 43> FCellDates{};  // index 1 to 42
};
