// The library's built-in palette table, read-only. Internal to the library
// and to the build tool that writes palettes.dat from it.
#ifndef QUILTMARK_LIBRARY_PALETTE_TABLE_H
#define QUILTMARK_LIBRARY_PALETTE_TABLE_H

#include "library/winapi.h"

namespace quiltmark {

constexpr int kPaletteCount = 16;
constexpr int kColoursPerPalette = 15;

// Palette p (1..16) colour v (1..15) is PaletteTable[15 * (p - 1) + (v - 1)].
extern const COLORREF PaletteTable[kPaletteCount * kColoursPerPalette];

} // namespace quiltmark

#endif
