// The sidebar's rows: every key, its parent, its row pattern and what it gets at
// creation, as one table. The rows are created once, in table order, and never
// recreated; only the holiday and vector rows come and go later. Rows get no values
// and no captions here: values come with the chart document, captions and the shown
// texts of list entries with the language (SidebarTranslation.h).
//
// The keys are the contract with every handler, the chart loader and the documents.
#pragma once

#include <QString>
#include <QStringList>
#include <climits>
#include <vector>

#include "documents/DisplayNames.h"

class TPropEdit;
class TPropItem;

// The row patterns. Inline patterns continue the line of the row before them and have
// the same parent as that row; a parent-edge pattern starts a line at its parent's
// right edge. Own rows take placement, style and tag from their table row alone.
enum class TSidebarPattern {
  Section,
  Group,
  Check,
  Text,
  Angle,
  Date,
  DateTime,
  Time,
  List,        // followed by its OpenList button
  InlineList,  // followed by its OpenList button
  OpenList,
  Colour,  // followed by its OpenPalette button
  Button,
  Spin,
  PrefixLabel,
  SuffixLabel,
  // The Cosmogram section's own.
  Header,
  EdgeHeader,
  EdgeList,  // followed by its OpenList button
  EdgeText,
  PlanetCell,
  Own,
};

inline constexpr int SidebarUnset = INT_MIN;

// Settings given at creation; unset members are left as the grid makes them.
struct TSidebarSettings {
  int CaptionOffset = SidebarUnset;
  int CaptionWidth = SidebarUnset;
  int CaptionWidthBelowDivider = SidebarUnset;  // CaptionWidth = DividerPosition - this
  int ValueWidth = SidebarUnset;
  int ValueWidthBelowDivider = SidebarUnset;  // ValueWidth = DividerPosition - this
  int ButtonWidth = SidebarUnset;
  int ValueIndent = SidebarUnset;
  int RowHeight = SidebarUnset;
  int CaptionPaint = SidebarUnset;
  int ValuePaint = SidebarUnset;
  int ButtonPaint = SidebarUnset;
  int DividerVisibility = SidebarUnset;  // a TPropVisibility
  const char* EditMask = nullptr;
};

// Where a list row's entries come from.
enum class TSidebarEntrySource { None, Tables, Cities, Tickers };

struct TSidebarRow {
  QString Key;
  QString Parent;  // empty: top level
  TSidebarPattern Pattern = TSidebarPattern::Own;
  int Mode = -1;        // Own rows: the placement mode
  unsigned Style = 0;   // nonzero: in place of the pattern's style
  const char* Tag = nullptr;  // Button, EdgeText and Own rows; nullptr: the pattern's
  TSidebarSettings Settings;  // applied over the pattern's
  TSidebarEntrySource Source = TSidebarEntrySource::None;
  TNameTable Entries;      // Tables: these names, then MoreEntries
  TNameTable MoreEntries;
  int CaptionOffset = 0;  // the grid's DefaultCaptionOffset while the row is added
  int ItemHeight = 17;    // the grid's DefaultItemHeight while the row is added
};

// What a pattern gives its rows.
struct TSidebarPatternInfo {
  int Mode;
  unsigned Style;
  const char* Tag;  // nullptr: none
  TSidebarSettings Settings;
};
const TSidebarPatternInfo& SidebarPatternInfo(TSidebarPattern pattern);

// The whole catalogue in creation order, the buttons that lists and colours bring
// (<Key>OpenList, <Key>OpenPalette) included as rows of their own.
const std::vector<TSidebarRow>& SidebarCatalogue();

// An element of the ticker list: a Symbol with its name, or any other element.
struct TTickerListEntry {
  QString Name;
  bool IsSymbol = true;
};

// The sidebar's own settings of the grid (divider, heights, keys, selection, colours).
void ApplySidebarSettings(TPropEdit& sidebar);

// Creates every row of the catalogue. cityNames: the names of the locations in list
// order ("User" first); tickers: the elements of the ticker list in document order.
// Leaves the grid's DefaultCaptionOffset at 42 and DefaultItemHeight at 17, the values
// the holiday and vector rows are added with.
void CreateSidebarRows(TPropEdit& sidebar, const QStringList& cityNames,
                       const std::vector<TTickerListEntry>& tickers);

// The holiday row HolidayValue<dd.mm> under HolidaysValues with its hidden button
// DeleteHoliday<dd.mm>; value: the day is a day off. A holiday that already has its
// rows gets the value and no second pair. Null when HolidaysValues does not exist.
TPropItem* AddHolidayRows(TPropEdit& sidebar, const QString& dayMonth, bool dayOff);

// The vector row VectorValue<angle> under VectorsValues with its hidden button
// DeleteVector<angle>; angleText is the angle as the vector list writes it.
TPropItem* AddVectorRows(TPropEdit& sidebar, const QString& angleText, bool shown);
