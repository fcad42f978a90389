// The refining pass of the refined dithering: a rendering already dithered
// is improved one cell at a time, each cell changed to the colour that most
// lowers how far the rendering is from the picture at viewing distance and
// close up. Internal to likeness/; perceptual.h says what it gives.
#ifndef QUILTMARK_LIKENESS_REFINED_H
#define QUILTMARK_LIKENESS_REFINED_H

#include <array>

#include "likeness/colour.h"
#include "palettes/palettes.h"

namespace likeness {

// The cells a pass works on, a rectangle of the 32 x 32 square: the columns
// from `left` to before `right`, the rows from `top` to before `bottom`.
// Cells outside it are left as they are and neither count nor blur into it.
struct RefinedArea {
    int left = 0, top = 0, right = 32, bottom = 32;
};

// What refining needs of one palette: its colours in linear light, and the
// distance from each cell's own colour to each of them (`plain[i][k]` for
// cell i, colour slot k), by the matching's metric. Only the cell's
// kRefinedTried nearest colours and its colour before refining are looked
// at; any other may hold a number above those, such as FLT_MAX.
struct RefinedPalette {
    int count = 0; // 1 to 15
    std::array<Linear, palettes::kColourCount> linear;
    const std::array<std::array<float, palettes::kColourCount>, palettes::kCellCount>* plain =
        nullptr;
};

// How far a colour is from another by the matching's metric, for the
// refinement's local model of it.
using RefinedDistance = double (*)(const Linear& first, const Linear& second);

// Refines `chosen` (a colour slot below palette.count per cell) in place
// within `area`. The search lowers
//   sum over the cells of distance(blurred picture, blurred rendering)
//   + kRefinedPlainShare * sum of plain[i][chosen[i]]
//   + kRefinedIsolatedCost * the number of cells that differ from all their
//     neighbours in the area and are not in their own nearest colour,
// trying for each cell the kRefinedTried colours nearest to its own,
// the blur a Gaussian of sigma 1 cell cut at 3 sigma with the area's edge
// cells repeated beyond its edges, the distance of the blurred colours taken
// by a local quadratic model of `distance` around the blurred picture's
// colour of each cell (the same model for every palette of one picture).
// Each sweep visits the cells that a change near them may have made worth
// another look; it stops after kRefinedSweeps sweeps or one without a
// change. Every slot it gives is one of the palette's; the result depends
// on its arguments alone.
inline constexpr double kRefinedPlainShare = 1.5;
inline constexpr double kRefinedIsolatedCost = 2.0;
inline constexpr int kRefinedSweeps = 8;
inline constexpr int kRefinedTried = 4;
void Refine(const std::array<Linear, palettes::kCellCount>& picture, const RefinedPalette& palette,
            RefinedDistance distance, const RefinedArea& area,
            std::array<int, palettes::kCellCount>& chosen);

} // namespace likeness

#endif
