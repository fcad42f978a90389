// The nearest-colour search of Hearthify, on its own so that the benchmark
// can run exactly the same loop over a plain pixel array and show what the
// device contexts cost. Internal to the library.
#ifndef QUILTMARK_LIBRARY_NEAREST_COLOUR_H
#define QUILTMARK_LIBRARY_NEAREST_COLOUR_H

#include <stdint.h>

#include "library/winapi.h"
#include "palettes/palettes.h"

namespace library {

// Distance between two colours: the sum of the absolute channel differences,
// 0 to 765. Bits 24-31 of either value are ignored.
inline int32_t ColourDistance(COLORREF a, COLORREF b) {
    int32_t dr = static_cast<int32_t>(a & 0xFF) - static_cast<int32_t>(b & 0xFF);
    int32_t dg = static_cast<int32_t>((a >> 8) & 0xFF) - static_cast<int32_t>((b >> 8) & 0xFF);
    int32_t db = static_cast<int32_t>((a >> 16) & 0xFF) - static_cast<int32_t>((b >> 16) & 0xFF);
    return (dr < 0 ? -dr : dr) + (dg < 0 ? -dg : dg) + (db < 0 ? -db : db);
}

// The 15 colours of `palette` (1 to 16) into colours[0] to colours[14],
// colour 1 first: the form NearestSlot searches and DrawImage draws from.
inline void GetPaletteColours(int palette, COLORREF* colours) {
    for (int k = 0; k < palettes::kColourCount; ++k)
        colours[k] = palettes::PaletteColour(palette, k + 1);
}

// The slot (0 to 14) of the colour of `palette` (its 15 entries) nearest to
// `pixel`, and that distance. Slots are tried from 0 up and only a strictly
// smaller distance displaces the best so far, so ties go to the lowest slot.
inline int NearestSlot(COLORREF pixel, const COLORREF* palette, int32_t* distance) {
    int best = 0;
    int32_t bestDistance = 0;
    for (int k = 0; k < palettes::kColourCount; ++k) {
        int32_t d = ColourDistance(pixel, palette[k]);
        if (k == 0 || d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    *distance = bestDistance;
    return best;
}

} // namespace library

#endif
