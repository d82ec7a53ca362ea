// What the sidebar's drawing handler paints with, and the numbers it paints that need no
// widget: the cell canvas (which can also keep a log of what it drew), the quote parts and
// price projections of the planet table, and the aspect matrix's slots, geometry and cells.
#pragma once

#include <QFont>
#include <QPointF>
#include <QRect>
#include <QString>
#include <array>
#include <optional>
#include <vector>

#include "chart/ChartRecords.h"
#include "chart/Types.h"
#include "platform/SystemColors.h"

class QPainter;
class TGannChart;
class TPropEdit;

// ---- The cell canvas --------------------------------------------------------------------

// How an image is recoloured before it is drawn.
enum class TImageLook { Plain, Disabled, Tinted, Brightened };

// One thing a drawing call drew, in the cell's coordinates (x from the cell's left edge,
// y from its top).
struct TSidebarPaintRecord {
  enum TKind { Image, Text, Fill, Gradient, Line, Frame, Focus };
  TKind Kind = Text;
  QString Name{};  // the image's name or the text
  TImageLook Look = TImageLook::Plain;
  TColor Color = 0;  // tint, text, fill or line colour; a gradient's first colour
  TColor Color2 = 0;  // a gradient's last colour
  QRectF Rect{};  // image: top-left and size; text: top-left; fills and lines: their box
  QString Face{};  // text: the font family
  bool Bold = false;
  qreal Width = 0;  // line: the pen width
  std::vector<qreal> Dashes{};  // line: the dash pattern in pen widths, empty when solid
  QString Cell{};  // the row's key and the cell ("Sun/body"), filled by the drawing handler
};
using TSidebarPaintLog = std::vector<TSidebarPaintRecord>;

// The height of a sidebar line: a row's, and each of a taller row's lines.
inline constexpr int SidebarLineHeight = 17;

// A painter set to one cell: every position is relative to the cell's top-left. Text is
// drawn at its top-left point in Font and TextColor; images come from the program's icons
// by name, one fresh copy per draw.
class TSidebarCanvas {
 public:
  TSidebarCanvas(QPainter& painter, QRect cell, TSidebarPaintLog* log, const QString& cellName);

  QPainter& Painter() { return FPainter; }
  int Width() const { return FCell.width(); }
  int Height() const { return FCell.height(); }
  QPointF Origin() const { return FCell.topLeft(); }
  // The same with whole coordinates on pixel centres, for shapes placed that way.
  QPointF CentredOrigin() const { return Origin() + QPointF(0.5, 0.5); }

  QFont Font;
  TColor TextColor = clWindowText;

  int TextWidth(const QString& text) const;
  // A text of the row's line at its left x; at.y is 1 on the first line (and 18 on the
  // second). It stands where the grid puts its own captions and values.
  void Text(QPointF at, const QString& text);
  // A text with its top-left at the point, for texts placed by their own geometry.
  void PlacedText(QPointF topLeft, const QString& text);
  // Centred horizontally and vertically in box, on one line.
  void TextCentred(const QRectF& box, const QString& text);
  // tint is used by TImageLook::Tinted only (as opaque).
  void Image(const QString& name, QPointF at, TImageLook look = TImageLook::Plain, TColor tint = 0);
  void Fill(const QRectF& box, TColor color, bool antialiased = false);
  // Linear, from the left edge to the right one, or from the top to the bottom.
  void Gradient(const QRectF& box, TColor from, TColor to, bool vertical);
  // Anti-aliased lines have their ends on pixel centres (a whole coordinate is the middle
  // of a pixel); the others run along pixel rows and columns.
  void Line(QPointF from, QPointF to, TColor color, qreal width,
            const std::vector<qreal>& dashes = {}, bool antialiased = true);
  // A logged note of a frame drawn by other means (button looks, edges).
  void Note(TSidebarPaintRecord::TKind kind, const QString& name, const QRectF& box);
  // The dotted focus frame round the whole cell.
  void Focus();
  // Text rotated by -90 degrees (reading upwards), centred on centre: Tahoma 11 px in
  // TextColor, smaller when a length is given that it would not fit (down to 7 px); a text
  // of odd rounded width is moved up by one pixel. The log's size is its advance and font size.
  void VerticalText(const QString& text, QPointF centre, qreal length = 0);

 private:
  void Log(TSidebarPaintRecord record);

  QPainter& FPainter;
  QRect FCell;
  TSidebarPaintLog* FLog;
  QString FCellName;
};

// A row of a group that shares one line or one label (an increment and its period, the
// parts of a coordinate, an aspect's row) whose group is marked with the selected row:
// it has the look of a selected row.
bool SidebarRowMarked(const TPropEdit& grid, const QString& key);

// ---- Planet table -----------------------------------------------------------------------

// The digits of a quote text that feed the price in integer-part (0) and fractional-part
// (1) mode: the text before and after the first decimal separator. A text without one has
// an empty part before it and all of itself after it.
struct TQuoteParts {
  QString Before;
  QString Separator;  // empty when the text has none
  QString After;
};
TQuoteParts SplitQuote(const QString& quote, QChar decimalSeparator);

// The price P of the active snapshot: PriceValue without a ticker, else the quote text q
// read by price mode (0 the part before the separator as a whole number, 1 the part after
// it, 2 the whole text by ParseFloat), group separators dropped first. A part that is
// empty or no whole number reads as 0.
Extended ProjectionPrice(const TCosmogram& cosmogram, const QString& quote, QChar decimalSeparator,
                         QChar groupSeparator);

// The price at which a longitude falls in the same turn as P: Y = (N + L / 360) x 360 x
// Divisor / Multiplier with N = Trunc(P x Multiplier / Divisor / 360), in long double.
// Nothing (the row shows "0" and no arrow) when P is not above 0, the multiplier or the
// divisor is 0, or Y is not finite.
std::optional<Extended> ProjectedPrice(Extended price, Extended multiplier, Extended divisor,
                                       Extended longitude);

// The text of Y in the planet table: without a ticker with as many decimals as
// FloatToStr shows for PriceValue (rounded to a whole number when it shows none); with
// one, FormatQuote in price mode 2 and a whole number in modes 0 and 1.
QString ProjectedPriceText(const TCosmogram& cosmogram, Extended y);

// The degrees within the sign of a longitude, right-aligned in two places with every
// blank doubled, and its sign 0 (Aries) to 11.
QString DegreesInSignText(Extended longitude);
int SignOf(Extended longitude);

// ---- Aspect matrix ----------------------------------------------------------------------

// Column slot of a planet 1..13, -1 for the body the system leaves out (Earth geocentric,
// Sun heliocentric); the row slot is one more.
int InspectorColumnSlot(int planet, uint8_t cosmogramSystem);

// The 21 x 21 cell of column planet a and row planet b, for the divider position d, in
// the row's coordinates; the filled area is one pixel higher.
QRect InspectorCell(int a, int b, uint8_t cosmogramSystem, int divider);
QRect InspectorFilledArea(int a, int b, uint8_t cosmogramSystem, int divider);
// The top-left of planet p's glyph heading its row (left of the matrix) and its column
// (above it).
QPoint InspectorRowHeading(int p, uint8_t cosmogramSystem, int divider);
QPoint InspectorColumnHeading(int p, uint8_t cosmogramSystem, int divider);
// What the pointer hits: 18 x 18 round a heading glyph, 20 x 20 of a cell from the top-left
// of its filled area.
QRect InspectorRowHeadingArea(int p, uint8_t cosmogramSystem, int divider);
QRect InspectorColumnHeadingArea(int p, uint8_t cosmogramSystem, int divider);
QRect InspectorCellArea(int a, int b, uint8_t cosmogramSystem, int divider);

// The nine aspects as the matrix tries them.
struct TInspectorAspect {
  int Kind;  // 0 Conjunction .. 8 Opposition, the chart's order
  int Angle;
  const char* Name;
};
extern const std::array<TInspectorAspect, 9> InspectorAspectOrder;  // Opposition first

// What the matrix reads of the chart, so that its rules are plain functions.
struct TInspectorState {
  std::array<Extended, PlanetCount> Radix{};    // longitudes
  std::array<Extended, PlanetCount> Transit{};
  std::array<bool, PlanetCount> RadixShown{};   // placed: visible with data
  std::array<bool, PlanetCount> TransitShown{};
  long double RadixMoment = 0;  // SnapshotMoment
  long double TransitMoment = 0;
  std::array<bool, 9> Show{};  // by kind
  std::array<int, 9> Orb{};
  std::array<std::array<bool, 14>, 9> Planets{};  // the aspect's planet list, by kind
};
TInspectorState InspectorStateOf(const TGannChart& chart, TDateTime now);

// The whole-degree angle of the cell (column a, row b).
int InspectorAngle(const TInspectorState& s, int a, int b);
// The kind of the cell's aspect, -1 for none.
int InspectorAspect(const TInspectorState& s, int a, int b, int angle);
bool InspectorPairVisible(const TInspectorState& s, int a, int b);
