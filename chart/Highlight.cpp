/*
 * Turns each cell index into a ring and position, or into grid coordinates, and tests those
 * against the fill. Each visited flag is overwritten with true or false, so an earlier pattern
 * needs no clearing. The permanent square's test uses coordinates alone and keeps no state.
 */
#include "chart/Highlight.h"

#include <algorithm>
#include <cstdlib>

#include "chart/CellGeometry.h"

bool PermanentSquareHighlighted(int x, int y, int size, THighlightFill fill) {
  const int s = size;
  if (fill == asLevels) {
    // Square rings counted outwards from the middle cell or block of four.
    const int k = std::max(std::abs(2 * x - (s - 1)), std::abs(2 * y - (s - 1)));
    return (k / 2) % 2 == 1;
  }
  // The two diagonals and the diamond through the middles of the sides.
  const int m = (s + 1) / 2;
  const int p = s % 2;
  // For size 5, m is 3 and p is 1, so the diamond's sides are y = 2 - x, x - 2, x + 2 and 6 - x.
  return y == x || y == s - 1 - x || y == m - 1 - x || y == x - m + p || y == x + m - p ||
         y == 2 * s - m - 1 - x;
}

void ApplyHighlight(TCells& cells, TView view, int size, THighlightFill fill) {
  const size_t n = cells.size();
  auto set = [&](int i, bool on) {
    // A negative i becomes a huge size_t, so this one test guards both ends.
    if (size_t(i) < n) cells[i].Highlighted = on;
  };

  switch (view) {
    case asCircleOf12:
    case asCircleOf24:
    case asCircleOf36: {
      // By the place in the ring: the cells' angles are not laid out yet.
      const int perRing = CircleRingCells(view);
      const int count = perRing * size;
      for (int i = 0; i < count; ++i) {
        const int ring = i / perRing + 1;
        const int position = i % perRing;
        set(i, fill == asLevels ? ring % 2 == 1 : position % 2 == 1);
      }
      break;
    }
    case asSquareOf4:
      ForEachSquareOf4Cell(size, [&](int i, int x, int y, int ring) {
        if (fill == asLevels)
          set(i, ring % 2 == 0);
        else
          set(i, (x == -ring || x == ring - 1) && (y == -ring || y == ring - 1));
      });
      break;
    case asSquareOf9:
      ForEachSquareOf9Cell(size, [&](int i, int x, int y, int ring) {
        // The middle cell has x and y 0 and would otherwise pass the diagonal test.
        if (ring == 0)
          set(i, false);
        else if (fill == asLevels)
          set(i, ring % 2 == 1);
        else
          set(i, std::abs(x) == std::abs(y) || x == 0 || y == 0);
      });
      break;
    case asPermanentSquare: {
      const int count = size * size;
      // Both patterns are symmetric in x and y, so the index order doesn't matter.
      for (int i = 0; i < count; ++i) set(i, PermanentSquareHighlighted(i / size, i % size, size, fill));
      break;
    }
    case asTetragon:
    case asPentagon:
    case asHexagon:
    case asSeptagon:
    case asOctagon: break;
  }
}
