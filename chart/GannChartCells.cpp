// The cell array of TGannChart: allocation, numbering with geometry, highlight.
#include <QFont>
#include <QFontMetrics>
#include <algorithm>

#include "chart/CellGeometry.h"
#include "chart/GannChart.h"
#include "chart/Highlight.h"
#include "chart/Numbering.h"

namespace {

TNumberingSettings NumberingSettingsOf(const TGannChart& chart) {
  TNumberingSettings s;
  // One clock reading serves the whole pass, so a layout from today and a layout from now start
  // from the same moment.
  s.Now = NowToMinute();
  s.View = chart.FView;
  s.DataType = chart.FDataType;
  s.ShowNumbers = chart.FShowNumbers;
  s.PriceValue = chart.FPriceValue;
  s.PriceIncrement = chart.FPriceIncrement;
  // FLayoutToday overrides the start date only in this copy; FDateValue keeps the stored date,
  // which applies again once the flag is cleared.
  s.DateValue = chart.FLayoutToday ? s.Now : chart.FDateValue;
  s.DateIncrement = chart.FDateIncrement;
  s.DatePeriod = chart.FDatePeriod;
  s.ShowDateTradingDays = chart.FShowDateTradingDays;
  s.DateFormat = chart.FDateFormat;
  s.TimeValue = chart.FLayoutNow ? s.Now : chart.FTimeValue;
  s.TimeIncrement = chart.FTimeIncrement;
  s.TimePeriod = chart.FTimePeriod;
  s.ShowTimeTradingDays = chart.FShowTimeTradingDays;
  s.TimeFormat = chart.FTimeFormat;
  s.ShowSession = chart.FShowSession;
  s.SessionStartTime = chart.FSessionStartTime;
  s.SessionEndTime = chart.FSessionEndTime;
  s.ShowHolidays = chart.FShowHolidays;
  s.Holidays = chart.FHolidays;
  return s;
}

// Captions are measured in the chart's canvas font, whatever font a paint last used.
int CaptionCharWidth() {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(11);
  return QFontMetrics(font).horizontalAdvance(QLatin1Char('W'));
}

}  // namespace

void TGannChart::AllocateCells() {
  const size_t count = size_t(CellCount(FView, FSize));
  // Marks stay with cell numbers, not with values.
  std::vector<uint8_t> marks;
  marks.reserve(FCells.size());
  for (const TCell& cell : FCells) marks.push_back(cell.Mark);
  FCells.assign(count, TCell{});
  FCellIndex = TCellIndex();
  // Going from 100 cells to 60 drops marks 60 to 99 for good; growing back leaves those cells with
  // the default mark.
  const size_t kept = std::min(marks.size(), count);
  for (size_t i = 0; i < kept; ++i) FCells[i].Mark = marks[i];
}

// A geometry-only pass reuses the captions and FCellSize of the last full pass, so a full one has
// to come first, and again after AllocateCells has blanked the cells. It requests no repaint.
void TGannChart::LayoutCells(int width, int height, uint8_t zoom, bool geometryOnly) {
  if (!geometryOnly) {
    // Numbering comes before sizing because the longest caption decides the cell size: 10
    // characters at 9 pixels each ask for 90 pixels.
    const int widest = NumberCells(FCells, NumberingSettingsOf(*this));
    FCellSize = CellSizeFor(FView, FDataType, FShowNumbers, widest * CaptionCharWidth());
  }
  const TLayoutFrame frame = FrameFor(width, height, FCellSize, FSize, FClockwise, zoom);
  LayoutGeometry(FCells, FView, frame);
  // The index is of the unzoomed geometry: a zoom step keeps it.
  if (!FCellIndex.Built() || !(FCellIndex.Key() == CellIndexKey(FCells, FView, frame)))
    FCellIndex = IndexCells(FCells, FView, frame);
  if (!geometryOnly) Invalidate();
}

// The highlight is stored in the cells, so it must be applied again after AllocateCells, which
// carries over nothing but the marks.
void TGannChart::UpdateHighlight() {
  ApplyHighlight(FCells, FView, FSize, FHighlightFill);
  Invalidate();
}
