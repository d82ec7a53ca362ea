#include "chart/render/WideOutlines.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPen>
#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <vector>

#include "chart/ChartHelpers.h"
#include "chart/render/Blend.h"

namespace {

// The rasteriser's subpixels: 1/256 of a device pixel. Its input is in 1/64.
constexpr int kBits = 8;
constexpr int64_t kOne = int64_t(1) << kBits;

// A solid span is a run of wmemset's wide characters, a pixel each.
static_assert(sizeof(wchar_t) == sizeof(uint));

// One cell's share of the outline: the coverage the edges leave in it and the winding
// they carry on to the cells to its right.
struct TCoverageCell {
  int X = 0;
  int Y = 0;
  int64_t Area = 0;
  int64_t Cover = 0;
};

// The cells of one outline over the device's rows, in the raster's own arithmetic: a
// cell left of the device counts at column -1, one right of it is dropped.
class TCells {
 public:
  // The cells and the buffers of the blend are the thread's own, kept from outline to
  // outline: a frame fills hundreds.
  TCells(int width, int height)
      : width_(width), height_(height), cells_(Scratch().Cells) {
    cells_.clear();
  }

  int Width() const { return width_; }
  int Height() const { return height_; }

  // The edge from (x1, y1) to (x2, y2), in subpixels.
  void Edge(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    const int64_t ey1 = y1 >> kBits;
    const int64_t ey2 = y2 >> kBits;
    if ((ey1 >= height_ && ey2 >= height_) || (ey1 < 0 && ey2 < 0)) return;
    const int64_t fy1 = y1 & (kOne - 1);
    const int64_t fy2 = y2 & (kOne - 1);
    if (ey1 == ey2) {
      Reach(ey1, ey1);
      Row(ey1, x1, fy1, x2, fy2);
      return;
    }
    const int64_t dx = x2 - x1;
    int64_t dy = y2 - y1;
    const int incr = dy > 0 ? 1 : -1;
    const int64_t first = dy > 0 ? kOne : 0;
    const int64_t start = dy > 0 ? kOne - fy1 : fy1;
    if (dy < 0) dy = -dy;
    // Where the edge crosses the row boundary after `steps` rows: the raster carries the
    // remainder of each step on, which comes to the floor of the whole quotient.
    auto crossing = [&](int64_t steps) {
      int64_t remainder = 0;
      return x1 + FloorDiv((start + (steps - 1) * kOne) * dx, dy, remainder);
    };
    const int64_t rows = incr > 0 ? ey2 - ey1 : ey1 - ey2;
    // Steps s = 0 .. rows: row ey1 + s * incr, from crossing(s) (x1 for the first) to
    // crossing(s + 1) (x2 for the last); only those of the device's rows.
    int64_t lo = 0, hi = rows;
    if (incr > 0) {
      lo = std::max<int64_t>(lo, -ey1);
      hi = std::min<int64_t>(hi, height_ - 1 - ey1);
    } else {
      lo = std::max<int64_t>(lo, ey1 - (height_ - 1));
      hi = std::min<int64_t>(hi, ey1);
    }
    if (lo > hi) return;
    Reach(ey1 + (incr > 0 ? lo : -hi), ey1 + (incr > 0 ? hi : -lo));
    // The crossings step on by the same quotient and remainder from row to row: one
    // division for the first, and the remainder carried on after it.
    int64_t rem = 0, mod = 0;
    const int64_t lift = FloorDiv(kOne * dx, dy, rem);
    int64_t next = x1 + FloorDiv((start + lo * kOne) * dx, dy, mod);  // crossing(lo + 1)
    int64_t xa = lo == 0 ? x1 : crossing(lo);
    for (int64_t s = lo; s <= hi; ++s) {
      const int64_t ey = ey1 + s * incr;
      const int64_t ya = s == 0 ? fy1 : kOne - first;
      const int64_t xb = s == rows ? x2 : next;
      const int64_t yb = s == rows ? fy2 : first;
      Row(ey, xa, ya, xb, yb);
      xa = next;
      next += lift;
      mod += rem;
      if (mod >= dy) {
        mod -= dy;
        ++next;
      }
    }
  }

  // Blends the outline's spans, filled with the non-zero rule or else the odd-even one, in
  // ink.
  void Blend(QImage& image, uint ink, bool oddEven = false) {
    if (cells_.empty()) return;
    // Only the rows the cells lie in: a small outline costs no walk over the whole image.
    const size_t rows = size_t(maxY_ - minY_ + 1);
    std::vector<size_t>& starts = Scratch().Starts;
    starts.assign(rows + 1, 0);
    for (const TCoverageCell& cell : cells_) ++starts[size_t(cell.Y - minY_) + 1];
    for (size_t y = 0; y < rows; ++y) starts[y + 1] += starts[y];
    std::vector<TCoverageCell>& sorted = Scratch().Sorted;
    sorted.resize(cells_.size());
    {
      std::vector<size_t>& next = Scratch().Next;
      next.assign(starts.begin(), starts.end() - 1);
      for (const TCoverageCell& cell : cells_) sorted[next[size_t(cell.Y - minY_)]++] = cell;
    }
    // Taken once: scanLine() checks for a shared image on every call.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (int y = minY_; y <= maxY_; ++y) {
      const auto begin = sorted.begin() + ptrdiff_t(starts[size_t(y - minY_)]);
      auto end = sorted.begin() + ptrdiff_t(starts[size_t(y - minY_) + 1]);
      // Each row's pixels lie a page or more from the last row's, beyond the reach of the
      // processor's own prefetch: the edge pixels of the row four below are asked for now.
      if (const int ahead = y + 4; ahead <= maxY_) {
        const size_t first = starts[size_t(ahead - minY_)], last = starts[size_t(ahead - minY_) + 1];
        if (first != last) {
          const uint* row = Line(bits, stride, ahead);
          for (const size_t k : {first, last - 1})
            if (sorted[k].X >= 0) __builtin_prefetch(row + sorted[k].X, 1);
        }
      }
      if (begin == end) continue;
      end = Order(begin, end);
      uint* const line = Line(bits, stride, y);
      auto span = [&](int x, int64_t area, int length) {
        int64_t coverage = area >> (kBits * 2 + 1 - 8);
        if (coverage < 0) coverage = -coverage;
        if (oddEven) {
          coverage &= 511;
          if (coverage > 256) coverage = 512 - coverage;
          else if (coverage == 256) coverage = 255;
        } else if (coverage >= 256) {
          coverage = 255;
        }
        if (coverage == 0) return;
        const uint s = coverage == 255 ? ink : ByteMul(ink, uint(coverage));
        const uint keep = 255 - (s >> 24);
        if (keep == 0) wmemset(reinterpret_cast<wchar_t*>(line + x), wchar_t(s), size_t(length));
        else for (int k = x; k < x + length; ++k) line[k] = s + ByteMul(line[k], keep);
      };
      int64_t cover = 0;
      int x = 0;
      for (auto cell = begin; cell != end;) {
        // The shares of one cell, summed.
        const int cx = cell->X;
        int64_t cellArea = 0, cellCover = 0;
        for (; cell != end && cell->X == cx; ++cell) {
          cellArea += cell->Area;
          cellCover += cell->Cover;
        }
        if (cx > x && cover != 0) span(x, cover * (kOne * 2), cx - x);
        cover += cellCover;
        const int64_t area = cover * (kOne * 2) - cellArea;
        if (area != 0 && cx >= 0) span(cx, area, 1);
        x = cx + 1;
      }
      if (width_ > x && cover != 0) span(x, cover * (kOne * 2), width_ - x);
    }
  }

 private:
  // The rows an edge's cells may lie in, those of the device: the blend walks them.
  void Reach(int64_t top, int64_t bottom) {
    minY_ = std::min(minY_, int(std::max<int64_t>(top, 0)));
    maxY_ = std::max(maxY_, int(std::min<int64_t>(bottom, height_ - 1)));
  }

  [[gnu::always_inline]] void Add(int64_t ex, int64_t ey, int64_t area, int64_t cover) {
    if (ex >= width_) return;
    if (ex < 0) ex = -1;
    cells_.push_back({int(ex), int(ey), area, cover});
  }

  // The part of an edge within row ey, from x1 at height y1 to x2 at height y2 in the
  // row's subpixels.
  [[gnu::always_inline]] void Row(int64_t ey, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (ey < 0 || ey >= height_ || y1 == y2) return;
    int64_t ex1 = x1 >> kBits;
    const int64_t ex2 = x2 >> kBits;
    int64_t fx1 = x1 & (kOne - 1);
    const int64_t fx2 = x2 & (kOne - 1);
    if (ex1 != ex2) {
      int64_t dx = x2 - x1;
      const int64_t dy = y2 - y1;
      int64_t p = 0, first = 0;
      int incr = 1;
      if (dx > 0) {
        p = (kOne - fx1) * dy;
        first = kOne;
      } else {
        p = fx1 * dy;
        incr = -1;
        dx = -dx;
      }
      int64_t mod = 0;
      int64_t delta = FloorDiv(p, dx, mod);
      Add(ex1, ey, (fx1 + first) * delta, delta);
      y1 += delta;
      ex1 += incr;
      if (ex1 != ex2) {
        int64_t rem = 0;
        const int64_t lift = FloorDiv(kOne * dy, dx, rem);
        do {
          delta = lift;
          mod += rem;
          if (mod >= dx) {
            mod -= dx;
            ++delta;
          }
          Add(ex1, ey, kOne * delta, delta);
          y1 += delta;
          ex1 += incr;
        } while (ex1 != ex2);
      }
      fx1 = kOne - first;
    }
    const int64_t rest = y2 - y1;
    Add(ex2, ey, (fx1 + fx2) * rest, rest);
  }

  int width_;
  int height_;
  int minY_ = INT_MAX;
  int maxY_ = -1;
  using TIterator = std::vector<TCoverageCell>::iterator;

  // Puts one row's cells in order of their columns, summed where the row is dense with
  // them (a long flat edge): the shares of a cell are summed, so their order does not
  // count. Returns the new end.
  static TIterator Order(TIterator begin, TIterator end) {
    int left = begin->X, right = begin->X;
    for (auto cell = begin; cell != end; ++cell) {
      left = std::min(left, cell->X);
      right = std::max(right, cell->X);
    }
    const size_t count = size_t(end - begin);
    const size_t columns = size_t(right - left + 1);
    if (count < 32 || columns > 4 * count) {
      // The cells come in runs, one for each edge that crosses the row, each in its edge's
      // direction: the falling runs are turned round, and what is left to order is little.
      const auto byColumn = [](const TCoverageCell& a, const TCoverageCell& b) { return a.X < b.X; };
      for (auto run = begin; run != end;) {
        auto next = run + 1;
        while (next != end && next->X <= (next - 1)->X) ++next;
        std::reverse(run, next);
        run = next;
      }
      if (!std::is_sorted(begin, end, byColumn)) std::sort(begin, end, byColumn);
      return end;
    }
    std::vector<TCoverageCell>& row = Scratch().Row;
    std::vector<char>& used = Scratch().Used;
    row.assign(columns, TCoverageCell{});
    used.assign(columns, 0);
    const int y = begin->Y;
    for (auto cell = begin; cell != end; ++cell) {
      TCoverageCell& sum = row[size_t(cell->X - left)];
      sum.Area += cell->Area;
      sum.Cover += cell->Cover;
      used[size_t(cell->X - left)] = 1;
    }
    auto out = begin;
    for (size_t k = 0; k < columns; ++k)
      if (used[k]) *out++ = {left + int(k), y, row[k].Area, row[k].Cover};
    return out;
  }

  static uint* Line(uchar* bits, qsizetype stride, int y) {
    return reinterpret_cast<uint*>(bits + y * stride);
  }

  struct TScratch {
    std::vector<TCoverageCell> Cells, Sorted, Row;
    std::vector<size_t> Starts, Next;
    std::vector<char> Used;
  };
  static TScratch& Scratch() {
    thread_local TScratch scratch;
    return scratch;
  }

  std::vector<TCoverageCell>& cells_;
};

// The raster's input: device pixels rounded to 1/64, counted in its subpixels.
int64_t Subpixels(double v) { return FixedRoundedHalfAway(v) * (int64_t(1) << (kBits - 6)); }

// The points that stand for the cubic from p1 to p4 in the outline Qt fills: halved
// until each piece lies within threshold (times its span) of its chord, nine times at
// most, each piece's end in turn.
void Flatten(QPointF p1, QPointF p2, QPointF p3, QPointF p4, double threshold,
             std::vector<QPointF>& out) {
  struct TPiece {
    QPointF A, B, C, D;
  };
  TPiece pieces[10];
  int levels[10];
  pieces[0] = {p1, p2, p3, p4};
  levels[0] = 9;
  int top = 0;
  auto mid = [](QPointF a, QPointF b) { return (a + b) * .5; };
  while (top >= 0) {
    TPiece& b = pieces[top];
    const double dy = b.D.y() - b.A.y();
    const double dx = b.D.x() - b.A.x();
    double l = std::abs(dx) + std::abs(dy);
    double d = 0;
    if (l > 1.) {
      d = std::abs(dx * (b.A.y() - b.B.y()) - dy * (b.A.x() - b.B.x())) +
          std::abs(dx * (b.A.y() - b.C.y()) - dy * (b.A.x() - b.C.x()));
    } else {
      d = std::abs(b.A.x() - b.B.x()) + std::abs(b.A.y() - b.B.y()) +
          std::abs(b.A.x() - b.C.x()) + std::abs(b.A.y() - b.C.y());
      l = 1.;
    }
    if (d < threshold * l || levels[top] == 0) {
      out.push_back(b.D);
      --top;
      continue;
    }
    const QPointF ab = mid(b.A, b.B), bc = mid(b.B, b.C), cd = mid(b.C, b.D);
    const QPointF abc = mid(ab, bc), bcd = mid(bc, cd);
    const QPointF m = mid(abc, bcd);
    const TPiece second{m, bcd, cd, b.D};
    const TPiece first{b.A, ab, abc, m};
    pieces[top] = second;
    pieces[top + 1] = first;
    levels[top + 1] = --levels[top];
    ++top;
  }
}

// The edges of path (world coordinates, lines and curves) mapped by world, a zoom and a
// shift, into cells, as the raster engine takes them: curves flattened in world
// coordinates, every figure closed. False for a curve cut short.
bool WalkOutline(TCells& cells, const QPainterPath& path, const QTransform& world) {
  // Where the raster's pixels lie, with a pixel to spare: an arc must lie wholly outside.
  const QRectF device(-2, -2, cells.Width() + 4, cells.Height() + 4);
  QPointF start, last, lastWorld;
  bool open = false;
  std::vector<QPointF> points;
  const double threshold = 0.25 / world.m11();
  auto edge = [&](QPointF from, QPointF to) {
    cells.Edge(Subpixels(from.x()), Subpixels(from.y()), Subpixels(to.x()), Subpixels(to.y()));
  };
  auto close = [&] {
    if (open && last != start) edge(last, start);
    open = false;
  };
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element e = path.elementAt(i);
    const QPointF p = world.map(QPointF(e.x, e.y));
    switch (e.type) {
      case QPainterPath::MoveToElement:
        close();
        start = last = p;
        lastWorld = QPointF(e.x, e.y);
        open = true;
        break;
      case QPainterPath::LineToElement:
        edge(last, p);
        last = p;
        lastWorld = QPointF(e.x, e.y);
        break;
      case QPainterPath::CurveToElement: {
        if (i + 2 >= path.elementCount()) return false;
        const QPointF c1(e.x, e.y);
        const QPointF c2(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
        const QPointF c3(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
        const QPointF end = world.map(c3);
        const QPointF q2 = world.map(c2);
        const double left = std::min({last.x(), p.x(), q2.x(), end.x()});
        const double right = std::max({last.x(), p.x(), q2.x(), end.x()});
        const double top = std::min({last.y(), p.y(), q2.y(), end.y()});
        const double bottom = std::max({last.y(), p.y(), q2.y(), end.y()});
        if (right < device.left() || left > device.right() || bottom < device.top() ||
            top > device.bottom()) {
          // Beyond the image an arc and its chord leave every pixel that shows alike.
          edge(last, end);
        } else {
          // Flattened in world coordinates, as Qt flattens it before its transform.
          points.clear();
          Flatten(lastWorld, c1, c2, c3, threshold, points);
          QPointF from = last;
          for (const QPointF& q : points) {
            const QPointF to = world.map(q);
            edge(from, to);
            from = to;
          }
        }
        last = end;
        lastWorld = c3;
        i += 2;
        break;
      }
      default:
        break;
    }
  }
  close();
  return true;
}

std::atomic<uint64_t> gStrokes{0};
std::atomic<bool> gWalks{true};

// Qt draws a path of lone segments (each figure a move and one line) with a flat or
// square cap with its line rasteriser, not by filling the stroke's outline.
bool LonelySegments(const QPainterPath& path) {
  for (int i = 0; i < path.elementCount(); ++i)
    if (path.elementAt(i).type != (i % 2 ? QPainterPath::LineToElement : QPainterPath::MoveToElement))
      return false;
  return true;
}

}  // namespace

bool StrokeWideOutline(QPainter& painter, QImage& image, const QPainterPath& path,
                       const QPen& pen) {
  if (!gWalks.load(std::memory_order_relaxed)) return false;
  const std::optional<TWalkablePainter> walkable = WalkablePainter(painter);
  if (!walkable || walkable->Image != &image) return false;
  const QTransform& world = walkable->Device;
  const double scale = walkable->Scale();
  if (!WideWalkablePen(pen, scale) || path.isEmpty() ||
      (pen.capStyle() != Qt::RoundCap && LonelySegments(path)))
    return false;
  const QRectF box = world.mapRect(path.controlPointRect());
  // The stroke reaches a little beyond the path: its half width, and a join's arc.
  const double reach = pen.widthF() * scale * std::max(1.0, pen.miterLimit()) + 2;
  if (!WithinWalkableRange(box, reach)) return false;
  QPainterPathStroker stroker;
  stroker.setWidth(pen.widthF());
  stroker.setCapStyle(pen.capStyle());
  stroker.setJoinStyle(pen.joinStyle());
  stroker.setMiterLimit(pen.miterLimit());
  const QPainterPath outline = stroker.createStroke(path);

  TCells cells(image.width(), image.height());
  if (!WalkOutline(cells, outline, world)) return false;
  cells.Blend(image, PremultipliedInk(pen.color()));
  gStrokes.fetch_add(1, std::memory_order_relaxed);
  return true;
}

void SetWideOutlineWalks(bool on) { gWalks = on; }

bool WideOutlineWalks() { return gWalks.load(std::memory_order_relaxed); }

uint64_t WideOutlineStrokes() { return gStrokes.load(std::memory_order_relaxed); }

void BlendWalkedFill(QImage& image, const QPainterPath& path, const QTransform& world,
                     unsigned ink) {
  TCells cells(image.width(), image.height());
  if (!WalkOutline(cells, path, world)) return;
  cells.Blend(image, ink, path.fillRule() == Qt::OddEvenFill);
}
