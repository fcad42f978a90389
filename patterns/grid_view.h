// The zoomed grid of a pattern: each cell of its true-size picture as a
// 10 x 10 block, with black cell lines over it. The designer's grid and the
// converter's preview are both drawn by this, so they agree pixel for pixel.
#ifndef QUILTMARK_PATTERNS_GRID_VIEW_H
#define QUILTMARK_PATTERNS_GRID_VIEW_H

#include "platform/gdi/gdi.h"

namespace patterns {

constexpr int kGridCellPixels = 10;
// The grid's side: 32 cells and the closing line.
constexpr int kGridPixels = 32 * kGridCellPixels + 1;

// Draws the grid of the 32 x 32 picture at (0, 0) of `preview` into the
// top-left kGridPixels x kGridPixels of `grid`: each pixel a 10 x 10 block
// (StretchBlt), then the 33 lines across and down, line k on pixel 10 k,
// one pixel wide, except the middle one (k = 16), which covers pixels 159 to
// 161. Column and row 320 are line 32's. Returns false, drawing nothing,
// when either handle is dead.
bool DrawGridView(HDC grid, HDC preview);

// The pixels of cell k's inside (k 0 to 31, across or down), between the
// lines DrawGridView draws: first to last, inclusive.
struct CellSpan {
    int first, last;
};
CellSpan GridCellSpan(int k);

} // namespace patterns

#endif
