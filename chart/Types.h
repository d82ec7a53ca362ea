// Basic types and enumerations shared by the chart and every subsystem above it.
#pragma once

#include <cstdint>

// 80-bit extended precision on x86-64: prices are summed, compared and searched in it.
using Extended = long double;

// Days since 30 December 1899, the time of day as fraction. Before that day the whole
// part is negative and the fraction still counts forward from midnight (-1.25 is
// 29 December 1899, 06:00).
using TDateTime = double;
using TDate = double;
using TTime = double;

struct TPoint {
  int X = 0;
  int Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TPointF {
  float X = 0;
  float Y = 0;
  friend bool operator==(const TPointF&, const TPointF&) = default;
};

struct TRectF {
  float X = 0;
  float Y = 0;
  float Width = 0;
  float Height = 0;
  friend bool operator==(const TRectF&, const TRectF&) = default;
};

// 32-bit ARGB: alpha in the top byte, then red, green, blue.
using TColor = uint32_t;

enum TView : uint8_t {
  asCircleOf12, asCircleOf24, asCircleOf36,
  asSquareOf4, asSquareOf9, asPermanentSquare,
  asTetragon, asPentagon, asHexagon, asSeptagon, asOctagon
};
inline constexpr int ViewCount = 11;

enum TDataType : uint8_t { asPrice, asDate, asTime, asPriceAndDate, asPriceAndTime };
// Which of a price, a date and a time the cells of a data type show.
constexpr bool ShowsPrice(TDataType type) {
  return type == asPrice || type == asPriceAndDate || type == asPriceAndTime;
}
constexpr bool ShowsDate(TDataType type) { return type == asDate || type == asPriceAndDate; }
constexpr bool ShowsTime(TDataType type) { return type == asTime || type == asPriceAndTime; }
enum TDatePeriod : uint8_t { asDay, asWeek, asMonth, asYear };
enum TTimePeriod : uint8_t { asMinute, asHour };
enum THighlightFill : uint8_t { asLevels, asCross };
enum TChronometerRange : uint8_t { asDaily, asAnnual };
enum TLineStyle : uint8_t { asDash, asLine, asBoldDash, asBoldLine };
enum TVortexTrend : uint8_t { asBullTrend, asBearTrend, asBoth };

// The tool armed for the next press on the chart.
enum TDrawingTool : uint8_t {
  dtNone = 0, dtLine = 1, dtArrow = 2, dtDoubleArrow = 3,
  dtTriangle = 4, dtRectangle = 5, dtEllipse = 6, dtLabel = 7
};

// Mouse buttons as the chart's events report them.
enum TMouseButton : uint8_t { mbLeft, mbRight, mbMiddle };
