// Where a drop-down opens: its place in the anchor's coordinates, from the opener's row,
// and then on the screen, kept on the monitor and flipped above the row when it does
// not fit below.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

enum class TDropDownAnchor {
  ToolbarList,    // Chart, Language
  ToolbarPicker,  // Lines, Shapes
  SidebarList,    // <Key>OpenList
  SidebarEvent,   // <Key>Event
  SidebarCentred, // calendar, planet options, palette: centred on the divider
};

// What the opener table reads of the row and its grid. R is the row's rectangle in grid
// client coordinates.
struct TOpenerRow {
  QRect R;
  bool DividerShown = false;   // DividerVisibility is peVisible
  bool FixedCaption = false;   // style bit 8
  bool AtParentEdge = false;   // placement mode bit 5
  int DividerPosition = 0;
  int ButtonWidth = 0;
  bool ScrollBarShown = false;
  int GridClientWidth = 0;
};

// Left, top and width in the anchor's coordinates; Width -1 keeps the drop-down's own.
struct TOpenerGeometry {
  int Left = 0;
  int Top = 0;
  int Width = -1;
};

TOpenerGeometry OpenerGeometry(TDropDownAnchor anchor, const TOpenerRow& row, int ownWidth);
// The top in anchor coordinates used when the drop-down of this height opens above.
int FlipTop(TDropDownAnchor anchor, const QRect& r, int height);

struct TDropDownPlace {
  QPoint Pos;
  bool Flipped = false;
};

// anchorTopLeft: the anchor point (left, top) on the screen; flipY: the screen y of the
// anchor point (0, flip top); monitor: the whole monitor's bounds. 5 pixels of shadow
// below count as part of the drop-down.
TDropDownPlace PlaceDropDown(QPoint anchorTopLeft, int flipY, QSize size, const QRect& monitor);
