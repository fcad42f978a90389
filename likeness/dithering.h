// The ditherers of the perceptual matching: Floyd-Steinberg, ordered, and
// the refining pass of the refined dithering. Internal to likeness/;
// perceptual.h says what they give.
#ifndef QUILTMARK_LIKENESS_DITHERING_H
#define QUILTMARK_LIKENESS_DITHERING_H

#include "likeness/matching.h"

namespace likeness {

// The share of a pixel's error that Floyd-Steinberg passes on. All of it
// makes the rendering right at viewing distance at the price of speckles of
// colours far from the picture's, all over a photo; passing on most of it
// keeps nearly all of that likeness and far fewer speckles.
inline constexpr float kDiffusion = 0.8f;

// How much of the plain total (each pixel against the colour chosen for it)
// a Floyd-Steinberg total adds to the blurred one. The blurred total alone
// favours palettes whose far-apart colours average to the picture, which
// close up look like confetti.
inline constexpr double kPlainShare = 0.3;

// The refined dithering starts from Floyd-Steinberg passing on less of the
// error, and chooses its palette by that rendering's totals, the plain one
// counting more: its refining then lowers both, and the palette can be
// chosen before any of it. Chosen on a corpus of photos, logos and text.
inline constexpr float kRefinedDiffusion = 0.6f;
inline constexpr double kRefinedChoiceShare = 0.5;

// Floyd-Steinberg passing on `diffusion` of the error.
// The margins keep `margin`, and no error goes into them: the covered
// cells are dithered as a picture of their own.
void FloydSteinberg(const FittedPicture& picture, const Matcher& matcher, const Colours& colours,
                    float diffusion, int margin, Choices& chosen);

// Ordered dithering by a 4 x 4 Bayer threshold; the margins keep `margin`.
void Ordered(const PictureForms& forms, const Matcher& matcher, const Colours& colours, int margin,
             Choices& chosen);

// The refining pass on a rendering of the refined dithering: each cell's
// distance to every colour, then likeness/refined.h.
void Refined(const PictureForms& forms, const Matcher& matcher, const Colours& colours,
             Metric metric, Choices& chosen);

} // namespace likeness

#endif
