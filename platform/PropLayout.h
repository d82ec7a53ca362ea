// The grid's rows and cells as plain geometry: from the rows' sizes and the grid's width,
// the rectangle and cells of every shown row, the lines the view scrolls by, and the scroll
// range for a view height. No widget is needed, so the geometry can be checked alone.
//
// Content coordinates count y from the top of the first line; a client rectangle is one
// moved up by the offset of the scroll position.
#pragma once

#include <QRect>
#include <vector>

#include "platform/PropStyle.h"

// What the geometry needs of a row.
struct TPropLayoutRow {
  bool Shown = true;  // visible, and every ancestor visible and expanded
  int ParentIndex = -1;
  bool Inline = false;        // continues the line of the row before it
  bool AtParentEdge = false;  // starts a line at the parent's right edge
  bool HasValue = true;       // a value cell (kind other than none)
  bool FixedCaption = false;
  bool HasButton = false;
  int CaptionWidth = 0;
  int ValueWidth = -1;   // -1: an equal share of what the line leaves free
  int ButtonWidth = -1;  // -1: the grid's
  int RowHeight = 16;
  TPropVisibility Divider = peAuto;
};

// What it needs of the grid.
struct TPropLayoutGrid {
  int ClientWidth = 0;
  int Divider = 0;       // the divider position in force (see EffectiveDivider)
  int DividerWidth = 1;  // of a shown divider line: 2 when lowered
  int ButtonWidth = 16;
};

class TPropLayout {
 public:
  struct TCells {
    bool Shown = false;
    QRect Rect;  // content coordinates
    int CaptionW = 0, DividerW = 0, ValueW = 0, ButtonW = 0;
    bool Divider = false;
  };

  TPropLayout() = default;
  TPropLayout(const std::vector<TPropLayoutRow>& rows, const TPropLayoutGrid& grid);

  // The divider position held between the margins of a client width.
  static int EffectiveDivider(int position, int clientWidth, int leftMargin, int rightMargin);

  int RowCount() const { return int(FRows.size()); }
  // Empty cells for an index out of range.
  const TCells& Row(int index) const;
  // Tops of the lines that start below everything before them; a scroll position is an
  // index into them.
  const std::vector<int>& Lines() const { return FLines; }
  int Height() const { return FHeight; }

  // The last scroll position for a view of that height: the first line from which the
  // rest fits (0 when everything fits).
  int ScrollMaximum(int viewHeight) const;
  // Whole lines that fit from position top on, at least 1.
  int PageStep(int top, int viewHeight) const;
  // The content y at the top of the view. The last position puts the last row at the
  // bottom of the view: scrolled by whole lines, a tall line near the end would leave a
  // blank below the rows.
  int Offset(int position, int maximum, int viewHeight) const;
  // The last line whose top is at or above y (0 when none).
  int LineAt(int y) const;

  // Client rectangles at a scroll offset; empty for a row that is not shown, lies above
  // the view or has no such cell.
  QRect ItemRect(int index, int offset) const;
  QRect CaptionRect(int index, int offset) const;
  QRect ValueRect(int index, int offset) const;
  QRect ButtonRect(int index, int offset) const;

 private:
  std::vector<TCells> FRows;
  std::vector<int> FLines;
  int FHeight = 0;
};
