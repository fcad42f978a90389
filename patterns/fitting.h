// The four ways of fitting a picture into a pattern's 32 x 32 pixels, as
// the fitting chooser shows them and the converter takes them: centred at
// its natural size, stretched over the whole square, scaled with its aspect
// ratio kept, and filled (scaled with its aspect kept to cover the square,
// its middle cropped). Both programs draw through this, so for one picture
// they put the same 32 x 32 pixels into the preview.
#ifndef QUILTMARK_PATTERNS_FITTING_H
#define QUILTMARK_PATTERNS_FITTING_H

#include <cstdint>

#include "platform/gdi/gdi.h"

namespace patterns {

enum class Fitting { Centred, Stretched, AspectKept, Filled };

// A rectangle in the 32 x 32 box, in pixels; x and y may be negative and
// the size larger than the box (a large centred picture), or 0 (an
// aspect-kept side that rounds to nothing).
struct Placement {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const Placement&) const = default;
};

// Where `fitting` puts a picture of w x h pixels. The arithmetic is single
// precision and every whole pixel is rounded to the nearest, ties to even:
//   centred:     x = round((32 - w) / 2), size round(w) x round(h);
//   stretched and filled: 0, 0, 32, 32;
//   aspect kept: the longer side (the height when w = h) becomes 32 and the
//                other is scaled with it; the offset comes from the unrounded
//                size, y = round((32 - h') / 2), not (32 - round(h')) / 2.
// A 20 x 10 picture: centred at 6, 11, 20 x 10; aspect kept at 0, 8, 32 x 16.
Placement Place(Fitting fitting, float w, float h);

// The part of a picture of width x height pixels that `fitting` draws, in
// the picture's pixels: the whole picture; for the filled fitting the
// largest centred square, side min(width, height), offset by half the rest
// rounded to the nearest, ties to even (a 5 x 2 picture gives 2, 0, 2 x 2).
Placement SourceRectangle(Fitting fitting, int32_t width, int32_t height);

// Draws the picture at (0, 0) of `source`, sourceWidth x sourceHeight
// pixels, into `target` where `fitting` places a picture of w x h pixels:
// centred with BitBlt (clipped to the target; the source size is ignored),
// the others with StretchBlt from SourceRectangle of the source, in the
// target's default stretching mode (area averaging when reducing). What the
// picture does not cover is left as the target held it. The source may be a
// reduced copy of the w x h picture, for the three stretching ways.
void DrawFitting(Fitting fitting, HDC target, HDC source, float w, float h, int32_t sourceWidth,
                 int32_t sourceHeight);

// The same with the source at its natural size, round(w) x round(h).
void DrawFitting(Fitting fitting, HDC target, HDC source, float w, float h);

} // namespace patterns

#endif
