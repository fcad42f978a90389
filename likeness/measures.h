// What the benchmarks and tests measure the perceptual matching with: the
// matching by either metric and against any colours, and a rendering drawn
// and compared. The programs use perceptual.h alone.
#ifndef QUILTMARK_LIKENESS_MEASURES_H
#define QUILTMARK_LIKENESS_MEASURES_H

#include <QString>

#include <cstdint>
#include <vector>

#include "likeness/colour.h"
#include "likeness/perceptual.h"

namespace likeness {

// How far one colour is from another, for choosing the nearest: CIEDE2000,
// or the Euclidean distance in OKLab.
enum class Metric { Ciede2000, OkLab };

// The same by either metric (the one above uses CIEDE2000).
Rendering RenderPerceptual(const FittedPicture& picture, int16_t palette, Dither dither,
                           Metric metric);

// The same matching against any 1 to 15 colours, coded as the slots of a
// palette; more than 15 are cut to 15, none gives an empty rendering.
Rendering RenderColours(const FittedPicture& picture, const std::vector<Linear>& colours,
                        Dither dither, Metric metric = Metric::Ciede2000);

// A code string drawn in palette `palette`'s colours, in linear light.
// A character that is no colour code draws white.
LinearPicture Drawn(const QString& codes, int16_t palette);

// The mean CIEDE2000 difference of two pictures, pixel by pixel.
double MeanCiede2000(const LinearPicture& first, const LinearPicture& second);

} // namespace likeness

#endif
