/*
 * Renders a picture against colours the caller supplies, and draws code strings back into linear
 * light so that two pictures can be compared by their mean difference.
 */
#include "likeness/measures.h"

#include <algorithm>

#include "likeness/matching.h"

namespace likeness {

Rendering RenderColours(const FittedPicture& picture, const std::vector<Linear>& colours,
                        Dither dither, Metric metric) {
    return Render(picture, Prepared(colours.data(), int(colours.size())), dither, metric);
}

LinearPicture Drawn(const QString& codes, int16_t palette) {
    LinearPicture drawn;
    drawn.fill(kWhite);
    if (!palettes::IsPaletteNumber(palette)) return drawn;
    const Colours& colours = ColoursOf(palette);
    // A string shorter than kCells leaves the remaining cells white; characters past kCells are
    // ignored.
    for (int i = 0; i < std::min<int>(kCells, codes.size()); ++i) {
        const int colour = palettes::ColourOf(codes[i].toLatin1());
        if (colour != 0) drawn[size_t(i)] = colours.linear[size_t(colour - 1)];
    }
    return drawn;
}

double MeanCiede2000(const LinearPicture& first, const LinearPicture& second) {
    double sum = 0;
    for (int i = 0; i < kCells; ++i)
        sum += Ciede2000(CieLab(first[size_t(i)]), CieLab(second[size_t(i)]));
    // Margin cells count too, so margins alike in both pictures lower the mean.
    return sum / kCells;
}

} // namespace likeness
