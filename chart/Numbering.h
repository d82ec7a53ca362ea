// The numbers of the cells: how many cells a layout has, the price, date and date-time
// every cell counts from the chart's start values, the stepping over weekends, holidays
// and the trading session, and the cell size the widest caption needs.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "chart/ChartRecords.h"
#include "chart/Types.h"

// Cells of the layout at the given size (0 to 255).
int CellCount(TView view, int size);

// Everything the numbering reads from the chart.
struct TNumberingSettings {
  TView View = asSquareOf9;
  TDataType DataType = asPrice;
  bool ShowNumbers = false;

  Extended PriceValue = 1;
  Extended PriceIncrement = 1;

  TDateTime DateValue = 0;  // the start date (today when the layout follows it); the time of day is dropped
  int32_t DateIncrement = 1;
  TDatePeriod DatePeriod = asDay;
  bool ShowDateTradingDays = false;
  QString DateFormat = QStringLiteral("dd.mm");

  TDateTime TimeValue = 0;  // the start moment (now when the layout follows it)
  int32_t TimeIncrement = 1;
  TTimePeriod TimePeriod = asHour;
  bool ShowTimeTradingDays = false;
  QString TimeFormat = QStringLiteral("dd.mm");

  bool ShowSession = false;
  TDateTime SessionStartTime = 9.0 / 24.0;  // only the time of day counts
  TDateTime SessionEndTime = 18.0 / 24.0;

  bool ShowHolidays = false;
  TFlaggedStrings Holidays;  // "dd.mm"; flag set: a day off, clear: a weekend day that is worked

  TDateTime Now = 0;  // the moment whose date and time texts set the caption widths
};

// The stepping rules of one numbering pass; the holiday list is read once, when it is
// constructed. Every operation ends for any input: a date that would leave the range of
// day numbers (see DateUtils.h) stops at its end, and where no day at all is a trading
// day a step ends on the plain calendar step instead of searching for ever.
class TCellStepper {
 public:
  explicit TCellStepper(const TNumberingSettings& settings);
  ~TCellStepper();
  TCellStepper(const TCellStepper&) = delete;
  TCellStepper& operator=(const TCellStepper&) = delete;

  // The day of d by the date rules (tradingDays: ShowDateTradingDays) or the time rules
  // (ShowTimeTradingDays); the holiday list counts only when ShowHolidays is on.
  bool IsTradingDay(TDateTime d, bool tradingDays) const;

  // A cell date to the next cell's: one increment covers as many trading days as it spans
  // calendar days. d is taken at its day.
  void StepDate(TDateTime& d) const;
  // A cell date-time to the next cell's: the plain step, then as many further minutes or
  // hours, counted on trading days only, as the non-trading days it spans hold.
  void StepTime(TDateTime& t) const;
  // Moves a start date or date-time off Saturday and Sunday (tradingDays) and then once
  // past each day-off entry of the holiday list in turn; direction: the increment's sign.
  void SkipNonTradingDays(bool tradingDays, TDateTime& d, int direction) const;

  struct TImpl;

 private:
  std::unique_ptr<TImpl> FImpl;
};

// Characters of a price caption, its decimal separators not counted.
int PriceCaptionLength(Extended price);
// Characters of the moment's text in pattern, date separators and blanks not counted.
int DateCaptionLength(const QString& pattern, TDateTime moment);

// value + i * increment, the exact sum rounded once (as fused).
Extended SteppedPrice(Extended value, size_t i, Extended increment);

// Numbers every cell of the array in index order: View, Price, Date and Time, whatever
// the data type. Cell i holds PriceValue + i * PriceIncrement as TDecimalSteps sums their
// 15-digit texts, the decimal that the typed start and increment mean; where a term lies
// beyond what TDecimalSteps takes, SteppedPrice rounded at the fifteenth significant digit
// of the larger of |PriceValue| and |i * PriceIncrement| (RoundDecimal). Returns the
// widest caption of the data type in characters (0 for an empty array).
int NumberCells(TCells& cells, const TNumberingSettings& settings);

// The cell size for a caption width in pixels (characters times the width of "W"):
// at least 24 before the margins of the data type, the numbers and the layout, and even.
int CellSizeFor(TView view, TDataType dataType, bool showNumbers, int captionWidth);
