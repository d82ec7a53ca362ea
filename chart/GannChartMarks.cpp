// Cell marks and found flags: testing and clearing them, re-numbering the cells while
// the marks follow the cells' values, the three searches that mark the cell they find
// and scroll it into view, and the three that only find one.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "chart/ChartHelpers.h"
#include "chart/DateUtils.h"
#include "chart/CellGeometry.h"
#include "chart/GannChart.h"

namespace {

// The keys SameDay and SameMoment compare: the day number, and the day number with
// the millisecond of the day, of the millisecond form. NaN equals nothing.
bool DayKey(TDateTime value, int64_t& key) {
  if (std::isnan(value)) return false;
  key = DateTimeToTimeStamp(value).Date;
  return true;
}

bool MomentKey(TDateTime value, int64_t& key) {
  if (std::isnan(value)) return false;
  key = TimeStampToMSecs(DateTimeToTimeStamp(value));
  return true;
}

// Re-applies saved marks by an exact key. Entries go in in cell order, so a later
// entry with the same key replaces an earlier one: the last one wins, unmarked ones
// included. A cell whose key no saved entry has keeps no mark.
template <typename KeyOf>
void ApplyMarksByKey(TCells& cells, const std::vector<std::pair<TDateTime, uint8_t>>& saved,
                     TDateTime TCell::*field, KeyOf keyOf) {
  std::unordered_map<int64_t, uint8_t> marks;
  marks.reserve(saved.size());
  for (const auto& [value, mark] : saved) {
    int64_t key = 0;
    if (keyOf(value, key)) marks[key] = mark;
  }
  for (TCell& cell : cells) {
    int64_t key = 0;
    if (!keyOf(cell.*field, key)) continue;
    const auto found = marks.find(key);
    if (found != marks.end()) cell.Mark = found->second;
  }
}

// Largest saved cell index over a range of the price-sorted entries.
class RangeMax {
 public:
  explicit RangeMax(const std::vector<int>& values) : n_(values.size()), tree_(2 * n_, -1) {
    std::copy(values.begin(), values.end(), tree_.begin() + n_);
    for (size_t i = n_; i-- > 1;) tree_[i] = std::max(tree_[2 * i], tree_[2 * i + 1]);
  }
  // Over [lo, hi); -1 when empty.
  int Max(size_t lo, size_t hi) const {
    int best = -1;
    for (lo += n_, hi += n_; lo < hi; lo /= 2, hi /= 2) {
      if (lo & 1) best = std::max(best, tree_[lo++]);
      if (hi & 1) best = std::max(best, tree_[--hi]);
    }
    return best;
  }

 private:
  size_t n_;
  std::vector<int> tree_;
};

}  // namespace

bool TGannChart::HasMarks() const {
  return std::any_of(FCells.begin(), FCells.end(),
                     [](const TCell& cell) { return cell.Mark != MarkNone; });
}

void TGannChart::ClearMarks() {
  for (TCell& cell : FCells) cell.Mark = MarkNone;
  Invalidate();
}

void TGannChart::ClearFound() {
  for (TCell& cell : FCells) cell.Found = false;
  Invalidate();
}

// Prices are accumulated sums: retyping a start value on the grid of its increment
// (0.3 to 0.35 by 0.05) gives sums that differ in the last bits, so prices within a
// millionth of the increment count as equal (exactly equal with an increment of 0).
// Of several equal old cells the last one's mark wins, as if each were applied in turn.
void TGannChart::RebuildKeepPriceMarks() {
  ClearFound();

  struct Entry {
    Extended Price;
    int Index;
  };
  std::vector<Entry> saved;
  std::vector<uint8_t> marks(FCells.size());
  saved.reserve(FCells.size());
  for (size_t i = 0; i < FCells.size(); ++i) {
    marks[i] = FCells[i].Mark;
    if (!std::isnan(FCells[i].Price)) saved.push_back({FCells[i].Price, int(i)});
  }

  // The step of the old numbering; a layout of one cell has none.
  Extended oldSpacing = std::fabs(FPriceIncrement);
  if (FCells.size() > 1) oldSpacing = std::fabs(FCells[1].Price - FCells[0].Price);
  if (std::isnan(oldSpacing)) oldSpacing = 0;

  ClearMarks();
  Rebuild();

  std::sort(saved.begin(), saved.end(), [](const Entry& a, const Entry& b) {
    return a.Price < b.Price || (a.Price == b.Price && a.Index < b.Index);
  });
  std::vector<int> indices(saved.size());
  std::transform(saved.begin(), saved.end(), indices.begin(), [](const Entry& e) { return e.Index; });
  const RangeMax lastOf(indices);

  // The finer of the two grids sets the tolerance, so that no two prices of either
  // numbering fall within it of each other.
  Extended spacing = std::fabs(FPriceIncrement);
  if (oldSpacing < spacing) spacing = oldSpacing;
  Extended tolerance = spacing * 1e-6L;
  if (!std::isfinite(tolerance)) tolerance = 0;

  for (TCell& cell : FCells) {
    const Extended p = cell.Price;
    if (std::isnan(p)) continue;
    // The entries equal to p form one run of the sorted list.
    const auto lo = std::partition_point(saved.begin(), saved.end(), [&](const Entry& e) {
      return e.Price < p && !(p - e.Price < tolerance);
    });
    const auto hi = std::partition_point(lo, saved.end(), [&](const Entry& e) {
      return e.Price <= p || e.Price - p < tolerance;
    });
    const int last = lastOf.Max(size_t(lo - saved.begin()), size_t(hi - saved.begin()));
    if (last >= 0) cell.Mark = marks[size_t(last)];
  }
}

void TGannChart::RebuildKeepDateMarks() {
  ClearFound();
  if (!ShowsDate(FDataType)) return;
  std::vector<std::pair<TDateTime, uint8_t>> saved;
  saved.reserve(FCells.size());
  for (const TCell& cell : FCells) saved.emplace_back(cell.Date, cell.Mark);
  ClearMarks();
  Rebuild();
  ApplyMarksByKey(FCells, saved, &TCell::Date, DayKey);
}

void TGannChart::RebuildKeepTimeMarks() {
  ClearFound();
  if (!ShowsTime(FDataType)) return;
  std::vector<std::pair<TDateTime, uint8_t>> saved;
  saved.reserve(FCells.size());
  for (const TCell& cell : FCells) saved.emplace_back(cell.Time, cell.Mark);
  ClearMarks();
  Rebuild();
  ApplyMarksByKey(FCells, saved, &TCell::Time, MomentKey);
}

namespace {

// The offset that brings a point at p (zoomed layout pixels, before scrolling) well
// inside [0, extent) on screen: more than margin from either edge. The point's side is
// taken from where it is on screen. False when it already is well inside. A view too
// narrow for that margin centres the point instead.
bool ScrollTarget(double p, int offset, int extent, int margin, int& target) {
  if (!std::isfinite(p)) return false;
  const double onScreen = p - offset;
  const double low = margin;
  const double high = double(extent) - margin;
  if (onScreen > low && onScreen < high) return false;
  double t;
  if (high - low <= 1)
    t = p - extent / 2;
  else if (onScreen <= low)
    t = std::ceil(p - low) - 1;
  else
    t = std::floor(p - high) + 1;
  target = TruncClamped<int>(std::clamp(t, -1e9, 1e9));
  return true;
}

}  // namespace

bool TGannChart::ScrollIntoView(TCell cell) {
  const bool square = IsSquareView(FView);
  const double px = square ? double(cell.ZoomedRect.X) + cell.ZoomedRect.Width / 2.0
                           : double(cell.ZoomedLabelPoint.X);
  const double py = square ? double(cell.ZoomedRect.Y) + cell.ZoomedRect.Height / 2.0
                           : double(cell.ZoomedLabelPoint.Y);
  const int margin = int(FCellSize);
  bool result = true;
  // The target is reached in one move unless the scroll range stops it; a further
  // pass only confirms that the offsets no longer move.
  for (int pass = 0; pass < 3; ++pass) {
    int x = FScrollX, y = FScrollY;
    const bool moveX = ScrollTarget(px, FScrollX, FLayoutWidth, margin, x);
    const bool moveY = ScrollTarget(py, FScrollY, FLayoutHeight, margin, y);
    if (!moveX && !moveY) break;
    result = false;
    const int oldX = FScrollX, oldY = FScrollY;
    SetScrollOffsets(x, y);
    if (FScrollX == oldX && FScrollY == oldY) break;
    RefreshHover();
  }
  return result;
}

bool TGannChart::FindPrice(Extended v) {
  ClearFound();
  for (size_t i = 0; i + 1 < FCells.size(); ++i) {
    if (!PriceInStep(v, FCells[i].Price, FCells[i + 1].Price, FPriceIncrement)) continue;
    FCells[i].Found = true;
    ScrollIntoView(FCells[i]);
    Invalidate();
    return true;
  }
  return false;
}

bool TGannChart::FindDate(TDateTime v) {
  ClearFound();
  for (size_t i = 0; i + 1 < FCells.size(); ++i) {
    if (!DateInStep(v, FCells[i].Date, FCells[i + 1].Date, FDateIncrement)) continue;
    FCells[i].Found = true;
    ScrollIntoView(FCells[i]);
    Invalidate();
    return true;
  }
  return false;
}

bool TGannChart::FindTime(TDateTime v) {
  ClearFound();
  for (size_t i = 0; i + 1 < FCells.size(); ++i) {
    if (!MomentInStep(v, FCells[i].Time, FCells[i + 1].Time, FTimeIncrement)) continue;
    FCells[i].Found = true;
    ScrollIntoView(FCells[i]);
    Invalidate();
    return true;
  }
  return false;
}

namespace {

template <typename Value, typename InStep, typename Increment>
const TCell* FindCell(const TCells& cells, Value value, Value TCell::*field, InStep inStep,
                      Increment increment) {
  if (cells.empty()) return nullptr;
  for (size_t i = 0; i + 1 < cells.size(); ++i)
    if (inStep(value, cells[i].*field, cells[i + 1].*field, increment)) return &cells[i];
  return &cells.front();
}

}  // namespace

const TCell* TGannChart::FindCellByPrice(Extended value) const {
  return FindCell(FCells, value, &TCell::Price, PriceInStep, FPriceIncrement);
}

const TCell* TGannChart::FindCellByDate(TDate value) const {
  return FindCell(FCells, value, &TCell::Date, DateInStep, FDateIncrement);
}

const TCell* TGannChart::FindCellByTime(TTime value) const {
  return FindCell(FCells, value, &TCell::Time, MomentInStep, FTimeIncrement);
}
