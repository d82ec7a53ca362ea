/*
 * Works out where a drop-down opens, in two stages. OpenerGeometry and FlipTop give its position
 * below or above the row in the anchor's coordinates; PlaceDropDown takes positions already mapped
 * to the screen and fits them to the monitor. Nothing is kept between calls, so the caller does
 * the mapping in between.
 */
#include "app/DropDownPlacement.h"

namespace {
// Edges as the opener table counts them: right and bottom lie just outside the row.
int RightOf(const QRect& r) { return r.left() + r.width(); }
int BottomOf(const QRect& r) { return r.top() + r.height(); }
}  // namespace

TOpenerGeometry OpenerGeometry(TDropDownAnchor anchor, const TOpenerRow& row, int ownWidth) {
  const QRect& r = row.R;
  TOpenerGeometry g;
  switch (anchor) {
    case TDropDownAnchor::ToolbarList:
      g.Left = row.DividerShown ? r.left() + 1 : r.left();
      g.Top = BottomOf(r) + 1;
      g.Width = RightOf(r) - g.Left + 18;
      break;
    case TDropDownAnchor::ToolbarPicker:
      g.Left = r.left() + 1;
      g.Top = BottomOf(r) + 1;
      g.Width = 29;
      break;
    case TDropDownAnchor::SidebarList:
      g.Left = r.left() - 1;
      if (!row.AtParentEdge) g.Left += row.FixedCaption ? 1 : row.DividerPosition + 1;
      g.Top = BottomOf(r) - 1;
      // The right end stays fixed however Left was chosen: the row's end plus the button, and one
      // pixel more without a scroll bar.
      g.Width = RightOf(r) + row.ButtonWidth - g.Left + (row.ScrollBarShown ? 0 : 1);
      break;
    case TDropDownAnchor::SidebarEvent:
      g.Left = r.left() - 1;
      g.Top = BottomOf(r) - 1;
      g.Width = row.GridClientWidth + 1 + (row.ScrollBarShown ? 0 : 1);
      break;
    case TDropDownAnchor::SidebarCentred:
      g.Left = row.DividerPosition - ownWidth / 2;
      g.Top = BottomOf(r) - 1;
      g.Width = -1;
      break;
  }
  return g;
}

int FlipTop(TDropDownAnchor anchor, const QRect& r, int height) {
  const bool toolbar = anchor == TDropDownAnchor::ToolbarList || anchor == TDropDownAnchor::ToolbarPicker;
  // A sidebar drop-down ends exactly at the row's top; a toolbar one ends 23 pixels lower, so top
  // 0 and height 200 give -177.
  return r.top() - height + (toolbar ? 23 : 0);
}

TDropDownPlace PlaceDropDown(QPoint anchorTopLeft, int flipY, QSize size, const QRect& monitor) {
  TDropDownPlace place{anchorTopLeft, false};
  const int right = monitor.left() + monitor.width();
  const int bottom = monitor.top() + monitor.height();
  if (place.Pos.x() < monitor.left()) place.Pos.setX(monitor.left());
  // Applied second, so a drop-down wider than the monitor ends at its right edge.
  if (place.Pos.x() + size.width() > right) place.Pos.setX(right - size.width());
  // Touching the bottom still fits: with bottom 1080 and height 200, y 875 stays and 876 flips.
  if (place.Pos.y() + size.height() + 5 > bottom) {
    place.Pos.setY(flipY);
    place.Flipped = true;
  }
  return place;
}
