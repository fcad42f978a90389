/*
 * Reduces a picture to 32 x 32 cells of linear light, then gives each cell the code of the palette
 * colour nearest to it. FitLinear's result does not depend on the palette, so one fitted picture
 * can serve RenderPerceptual for all 16.
 */
#include "convert/perceptual.h"

// A first stand-in: nearest colour by squared linear-light distance, no
// dithering. Replaced by the perceptual matching.

#include <cmath>
#include <limits>

#include "library/palette_table.h"

namespace convert {

namespace {

float ToLinear(int channel) {
    const float c = channel / 255.0f;
    // The sRGB curve: a straight line near black, a power above it; 0 gives 0 and 255 gives 1.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

Linear LinearOf(COLORREF colour) {
    return {ToLinear(colour & 0xFF), ToLinear((colour >> 8) & 0xFF), ToLinear((colour >> 16) & 0xFF)};
}

} // namespace

LinearPicture FitLinear(const QImage& picture, patterns::Fitting fitting, QSize natural) {
    LinearPicture fitted;
    fitted.fill(Linear{1, 1, 1});
    const patterns::Placement at =
        patterns::Place(fitting, float(natural.width()), float(natural.height()));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            if (x < at.x || y < at.y || x >= at.x + at.width || y >= at.y + at.height) continue;
            // The placement comes from the natural size but the sample from the picture's own, so
            // a reduced picture works too. With at.x -16, at.width 64 and a picture 640 wide, cell
            // 0 reads column 160.
            const int sx = (x - at.x) * picture.width() / qMax(1, at.width);
            const int sy = (y - at.y) * picture.height() / qMax(1, at.height);
            const QRgb rgb = picture.pixel(qBound(0, sx, picture.width() - 1),
                                           qBound(0, sy, picture.height() - 1));
            fitted[32 * y + x] = {ToLinear(qRed(rgb)), ToLinear(qGreen(rgb)), ToLinear(qBlue(rgb))};
        }
    return fitted;
}

Rendering RenderPerceptual(const LinearPicture& picture, int16_t palette, Dither) {
    Rendering rendering;
    rendering.codes.reserve(1024);
    for (const Linear& pixel : picture) {
        int best = 0;
        float bestDistance = std::numeric_limits<float>::max();
        for (int k = 0; k < quiltmark::kColoursPerPalette; ++k) {
            const Linear c =
                LinearOf(quiltmark::PaletteTable[quiltmark::kColoursPerPalette * (palette - 1) + k]);
            const float d = (c.r - pixel.r) * (c.r - pixel.r) + (c.g - pixel.g) * (c.g - pixel.g) +
                            (c.b - pixel.b) * (c.b - pixel.b);
            // Strictly less, so the lower-numbered of two equally near colours wins.
            if (d < bestDistance) {
                bestDistance = d;
                best = k;
            }
        }
        // Index 0 gives '1', 8 gives '9' and 9 gives 'A'.
        rendering.codes.append(QChar(best < 9 ? u'1' + best : u'A' + (best - 9)));
        rendering.total += bestDistance;
    }
    return rendering;
}

} // namespace convert
