// What the editing grid can mark over its colours, for a person following
// the pattern cell by cell: each cell's code, in black or white as the chart
// draws it, and the cells of one colour highlighted, the others made pale.
// Only the grid is marked; the true-size preview shows the pattern as it is.
#ifndef QUILTMARK_DESIGNER_MAIN_GRID_MARKS_H
#define QUILTMARK_DESIGNER_MAIN_GRID_MARKS_H

#include <QString>

#include <cstdint>

#include "platform/gdi/gdi.h"

namespace gridmarks {

struct Marks {
    bool codes = false;     // each colour cell's code
    bool highlight = false; // the cells of colour `colour` as they are, the others pale
    int colour = 0;         // 1 to 15
};

// A cell's colour made pale: a third of it over white.
uint32_t Pale(uint32_t rgb);

// Marks the grid that patterns::DrawGridView drew into `grid` from the
// true-size picture in `preview`, inside the cells only (the lines stay):
// `codes` is the pattern's code string, read as the chart reads it (a cell
// past its end, or not holding a colour code, has no colour). A cell's
// colour is the preview's pixel. The glyphs are drawn once, at the first
// use, and kept. Returns false, marking nothing, when either DC is dead or
// too small.
bool DrawGridMarks(HDC grid, HDC preview, const QString& codes, const Marks& marks);

} // namespace gridmarks

#endif
