/*
 * Computes all positions once, in the constructor, and answers the later questions from the stored
 * result. The shown rows are walked in order and gathered into groups that share a line; a group
 * is placed when the next one begins, as its widths depend on all its members. Parents must come
 * before their children in the input, because a child's line starts from its parent's finished
 * rectangle. The scroll functions work on line indexes, the rectangle functions on a pixel offset
 * obtained from them.
 */
#include "platform/PropLayout.h"

#include <algorithm>

TPropLayout::TPropLayout(const std::vector<TPropLayoutRow>& items, const TPropLayoutGrid& grid) {
  auto& rows = FRows;
  rows.resize(items.size());
  const int divider = grid.Divider;
  int bottom = 0;
  std::vector<int> group;
  int groupX = 0, groupY = 0;
  std::vector<int> edgeBottom(items.size(), -1);  // below the last parent-edge child

  // Places the gathered group and empties it. It has to run before the next line's start is
  // chosen, since that reads the parent's rectangle, edgeBottom and bottom.
  auto finish = [&] {
    if (group.empty()) return;
    // First pass: fixed widths, with the shared value cells still empty.
    int x = groupX;
    int fixed = 0;
    int flexible = 0;
    for (int i : group) {
      const TPropLayoutRow& it = items[i];
      auto& g = rows[i];
      // Unless fixed, the caption ends at the divider wherever the row starts, so that dividers of
      // indented rows line up: with the divider at 100 and no extra width, a row starting at 16
      // gets 84.
      g.CaptionW = it.FixedCaption ? std::max(0, it.CaptionWidth)
                                   : std::max(0, divider + it.CaptionWidth - x);
      const TPropVisibility vis = it.Divider;
      g.Divider = vis == peVisible || (vis == peAuto && it.HasValue && !it.FixedCaption);
      g.DividerW = g.Divider ? grid.DividerWidth : 0;
      g.ValueW = !it.HasValue ? 0 : std::max(0, it.ValueWidth);
      if (it.HasValue && it.ValueWidth < 0) ++flexible;
      g.ButtonW = it.HasButton ? (it.ButtonWidth >= 0 ? it.ButtonWidth : grid.ButtonWidth) : 0;
      const int w = g.CaptionW + g.DividerW + g.ValueW + g.ButtonW;
      fixed += w;
      x += w;
    }
    // Zero when the fixed cells already overfill the line; the shared cells then vanish and the
    // line runs past the client width.
    const int free = std::max(0, grid.ClientWidth - groupX - fixed);
    int shared = 0;
    for (int i : group) {
      const TPropLayoutRow& it = items[i];
      if (it.HasValue && it.ValueWidth < 0) {
        // With 100 pixels free and three shared cells the widths are 33, 33 and 34.
        ++shared;
        // The last shared cell takes the remainder, so the line ends at the edge.
        rows[i].ValueW = shared == flexible ? free - (free / flexible) * (flexible - 1)
                                            : free / flexible;
      }
    }
    x = groupX;
    for (int i : group) {
      auto& g = rows[i];
      const int w = g.CaptionW + g.DividerW + g.ValueW + g.ButtonW;
      g.Rect = QRect(x, groupY, w, items[i].RowHeight);
      x += w;
      bottom = std::max(bottom, groupY + items[i].RowHeight);
    }
    const TPropLayoutRow& first = items[group.front()];
    // Only the first row of a group decides where it stands, so its parent alone records how far
    // down the edge is used.
    if (first.AtParentEdge && first.ParentIndex >= 0) {
      int& eb = edgeBottom[first.ParentIndex];
      for (int i : group) eb = std::max(eb, groupY + items[i].RowHeight);
    }
    group.clear();
  };

  int previous = -1;
  for (int i = 0; i < int(items.size()); ++i) {
    const TPropLayoutRow& it = items[i];
    if (!it.Shown) continue;
    rows[i].Shown = true;
    // An inline row with no shown row before it has nothing to continue and starts a line of its
    // own.
    if (it.Inline && previous >= 0) {
      group.push_back(i);
      previous = i;
      continue;
    }
    finish();
    const int p = it.ParentIndex;
    const bool parentShown = p >= 0 && rows[p].Shown;
    // Children at the parent's edge stack downwards from the parent's top: two of height 20 beside
    // a parent at y 0 stand at 0 and 20, and the next ordinary line starts at 40. They add no
    // scroll line.
    if (it.AtParentEdge && parentShown) {
      groupX = rows[p].Rect.x() + rows[p].Rect.width();
      groupY = edgeBottom[p] >= 0 ? edgeBottom[p] : rows[p].Rect.y();
    } else {
      groupX = parentShown ? rows[p].Rect.x() : 0;
      groupY = bottom;
      FLines.push_back(groupY);
    }
    group.push_back(i);
    previous = i;
  }
  finish();
  FHeight = bottom;
}

int TPropLayout::EffectiveDivider(int position, int clientWidth, int leftMargin,
                                  int rightMargin) {
  int limit = clientWidth - rightMargin;
  if (limit < leftMargin) limit = leftMargin;
  return std::min(position, limit);
}

const TPropLayout::TCells& TPropLayout::Row(int index) const {
  static const TCells none;
  return index >= 0 && index < int(FRows.size()) ? FRows[index] : none;
}

// With lines at 0, 16, 32 and 48, a height of 64 and a view of 40, the answer is 2, as 64 - 32
// fits. When even the last line is taller than the view, the last line is the maximum.
int TPropLayout::ScrollMaximum(int viewHeight) const {
  if (FHeight <= viewHeight) return 0;
  for (int v = 0; v < int(FLines.size()); ++v)
    if (FHeight - FLines[v] <= viewHeight) return v;
  return int(FLines.size()) - 1;
}

int TPropLayout::PageStep(int top, int viewHeight) const {
  int page = 0;
  for (int v = top; v < int(FLines.size()); ++v) {
    const int lineBottom = v + 1 < int(FLines.size()) ? FLines[v + 1] : FHeight;
    if (lineBottom - FLines[top] > viewHeight) break;
    ++page;
  }
  return std::max(1, page);
}

int TPropLayout::Offset(int position, int maximum, int viewHeight) const {
  // In that example the last position gives 64 - 40 = 24 instead of the line top 32.
  if (position > 0 && position == maximum && FHeight > viewHeight) return FHeight - viewHeight;
  return position >= 0 && position < int(FLines.size()) ? FLines[position] : 0;
}

int TPropLayout::LineAt(int y) const {
  int line = 0;
  for (int v = 0; v < int(FLines.size()); ++v)
    if (FLines[v] <= y) line = v;
  return line;
}

QRect TPropLayout::ItemRect(int index, int offset) const {
  const TCells& g = Row(index);
  // At the last position the first line shown may begin above the view.
  if (!g.Shown || g.Rect.y() + g.Rect.height() <= offset) return QRect();
  return g.Rect.translated(0, -offset);
}

QRect TPropLayout::CaptionRect(int index, int offset) const {
  const QRect r = ItemRect(index, offset);
  if (r.isEmpty()) return QRect();
  const TCells& g = Row(index);
  return g.CaptionW > 0 ? QRect(r.x(), r.y(), g.CaptionW, r.height()) : QRect();
}

QRect TPropLayout::ValueRect(int index, int offset) const {
  const QRect r = ItemRect(index, offset);
  if (r.isEmpty()) return QRect();
  const TCells& g = Row(index);
  // The cells stand in the order caption, divider, value, button, so each one starts at the sum of
  // the widths before it.
  return g.ValueW > 0 ? QRect(r.x() + g.CaptionW + g.DividerW, r.y(), g.ValueW, r.height())
                      : QRect();
}

QRect TPropLayout::ButtonRect(int index, int offset) const {
  const QRect r = ItemRect(index, offset);
  if (r.isEmpty()) return QRect();
  const TCells& g = Row(index);
  return g.ButtonW > 0
             ? QRect(r.x() + g.CaptionW + g.DividerW + g.ValueW, r.y(), g.ButtonW, r.height())
             : QRect();
}
