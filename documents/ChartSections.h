// The parts of a chart document that are lists, tables or objects rather than single
// values: the holiday, mark, vector and aspect-pair lists, the planet sets of the
// Include elements, the 37 colour elements and the user drawings. Each has a writer into
// the element of a document made from the template and a reader that gives plain data
// for the loader to apply.
//
// List writers first remove the element's children (its attributes stay), then append
// one child per entry. List readers take every child whatever its name (drawings
// excepted) and use the reader defaults for what a child lacks.
#pragma once

#include <QString>
#include <array>
#include <vector>

#include "chart/ChartRecords.h"
#include "chart/GannChart.h"
#include "platform/Xml.h"

// ---- Include: planets 1 to 13 by name ----------------------------------------------

using TPlanetSet = std::array<bool, 14>;  // indices 1 to 13 used
void WriteInclude(TXmlNode include, const TPlanetSet& planets);
// Missing or empty attributes read "Yes"; a Boolean of another text throws EXmlError.
TPlanetSet ReadInclude(const TXmlNode& include);

// ---- Holidays: Layout/Holidays/Values --------------------------------------------------

void WriteHolidays(TXmlNode values, const TFlaggedStrings& holidays);
// Value (default "01.01") taken as written; a text already read (without regard to
// case) is skipped. Flag = Visible (default "Yes").
TFlaggedStrings ReadHolidays(const TXmlNode& values);

// ---- Vectors: Figures/Vectors/Values --------------------------------------------------

// Every entry but the first, which the chart makes itself.
void WriteVectors(TXmlNode values, const TFlaggedStrings& vectors);
// The entries to append after the chart's own first one: Value (default "0") read as a
// number and written again as the general number text; Flag = Visible (default "Yes").
// A value whose text was already read is skipped.
TFlaggedStrings ReadVectors(const TXmlNode& values);

// ---- Marks: Layout/Marks ---------------------------------------------------------------

// Every cell whose mark is not MarkNone, in cell order, Index counted from 1.
void WriteMarks(TXmlNode marks, const TCells& cells);
struct TCellMark {
  size_t Cell = 0;  // from 0
  uint8_t Mark = MarkNone;
  friend bool operator==(const TCellMark&, const TCellMark&) = default;
};
// The marks for a chart of cellCount cells; entries whose Index (default 1) lies outside
// 1..cellCount are skipped. Mark (default "Empty") goes through MarkKindNames, MarkNone
// for a text outside it.
std::vector<TCellMark> ReadMarks(const TXmlNode& marks, size_t cellCount);

// ---- Aspect pairs: Cosmogram/Inspector -------------------------------------------------

// [Transit planet][Radix planet], planets 1 to 13.
using TAspectPairGrid = std::array<std::array<bool, 14>, 14>;
void WriteInspector(TXmlNode inspector, const TAspectPairGrid& pairs);
// Radix and Transit (default "Sun") by PlanetNames; a child naming a planet outside 1..13
// is skipped.
TAspectPairGrid ReadInspector(const TXmlNode& inspector);

// ---- Colours: Chart/Colors -------------------------------------------------------------

struct TChartColorElement {
  const char* Path;     // below Colors, groups first: "Layout/Marks/High"
  const char* Default;  // the template's palette name
  const char* Property; // the chart property, also the sidebar row's key
  TColor TGannChart::*Field;
  void (TGannChart::*Setter)(TColor);
};
extern const std::array<TChartColorElement, 37> ChartColorElements;

// The colour groups below Colors and the sidebar rows their Expanded attributes hold.
struct TChartColorGroup {
  const char* Path;
  const char* RowKey;
};
extern const std::array<TChartColorGroup, 9> ChartColorGroups;

// The element of a colour or group path below colors; throws EXmlError when a group on
// the way is missing. For a colour path the colour element itself may be null.
TXmlNode ColorGroupNode(const TXmlNode& colors, const QString& path);
// Writes the text of every colour element from the chart's fields.
void WriteColors(TXmlNode colors, const TGannChart& chart);
// One colour: a missing element gives its default name, an empty one or a name outside
// the palette the colour 0. A missing group throws EXmlError.
TColor ReadColor(const TXmlNode& colors, const TChartColorElement& element);

// ---- Drawings: Chart/Drawings ----------------------------------------------------------

// "Line", "Arrow", "DoubleArrow", "Triangle", "Rectangle", "Ellipse" or "Label".
QString DrawingElementName(const TSegment& drawing);
// Points are written negated: x = -From.X, y = -From.Y.
void WriteDrawings(TXmlNode drawings, const TDrawings& list);
// Children by exact name; other names are skipped. Shapes are completed and not selected,
// labels not selected. A missing From, To or Position throws EXmlError.
TDrawings ReadDrawings(const TXmlNode& drawings);
