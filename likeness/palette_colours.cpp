/*
 * Converts colours once into each form the matching compares, and keeps the library's palettes so
 * converted for the whole run.
 */
#include "likeness/matching.h"

namespace likeness {

Colours Prepared(const Linear* colours, int count) {
    Colours c;
    // Entries from count on hold no colour, so loops must stop at count.
    c.count = std::min(count, kColours);
    for (int k = 0; k < c.count; ++k) {
        c.linear[size_t(k)] = colours[k];
        c.lab[size_t(k)] = WithChroma(CieLab(colours[k]));
        c.ok[size_t(k)] = OkLab(colours[k]);
    }
    return c;
}

const Colours& ColoursOf(int16_t palette) {
    // Built on the first call; threads arriving meanwhile wait, then all read it unlocked.
    static const std::array<Colours, palettes::kPaletteCount> table = [] {
        std::array<Colours, palettes::kPaletteCount> t{};
        for (int p = 1; p <= palettes::kPaletteCount; ++p) {
            Linear linear[kColours];
            for (int k = 0; k < kColours; ++k)
                linear[k] = LinearOfColorref(palettes::PaletteColour(p, k + 1));
            t[size_t(p - 1)] = Prepared(linear, kColours);
        }
        return t;
    }();
    return table[size_t(palette - 1)];
}

} // namespace likeness
