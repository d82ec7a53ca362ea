// The highlight pattern: which cells of a layout are tinted. It depends only on the
// layout shape and the fill, never on the cells' values.
#pragma once

#include "chart/ChartRecords.h"
#include "chart/Types.h"

// Writes the Highlighted flag of every cell of the circle and square layouts, true or
// false; polygon cells are left as they are (allocation clears them). Cells beyond the
// layout's count are not touched.
void ApplyHighlight(TCells& cells, TView view, int size, THighlightFill fill);

// The permanent square's pattern for the cell in column x and row y of a size by size
// block.
bool PermanentSquareHighlighted(int x, int y, int size, THighlightFill fill);
