// The perceptual likeness of a picture, which the converter and the palette
// chooser share: a fitted picture in linear light, matched to a palette's
// colours by a perceptual distance, with or without dithering.
#ifndef QUILTMARK_LIKENESS_PERCEPTUAL_H
#define QUILTMARK_LIKENESS_PERCEPTUAL_H

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

#include "likeness/colour.h"
#include "palettes/palettes.h"
#include "patterns/fitting.h"

namespace likeness {

enum class Dither { None, FloydSteinberg, Ordered, Refined };

// A 32 x 32 picture in linear light, row by row from the top left.
using LinearPicture = std::array<Linear, 1024>;

// The cells of the square that a fitted picture covers, a rectangle: the
// columns from `left` to before `right`, the rows from `top` to before
// `bottom`. The rest are its margins. All of them by default.
struct Covered {
    int left = 0, top = 0, right = 32, bottom = 32;
    bool All() const { return left == 0 && top == 0 && right == 32 && bottom == 32; }
    bool Has(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    bool operator==(const Covered&) const = default;
};

// The cells that `fitting` covers with a picture of `natural` pixels
// (patterns::Place clipped to the square). A picture that covers none (an
// aspect-kept side rounded to nothing) is taken for its white square: all.
Covered CoveredCells(patterns::Fitting fitting, QSize natural);

// A fitted picture and the cells it covers. The matching below counts the
// covered cells alone, so that white margins never decide the palette: each
// total is summed over them, dithering's error neither enters nor leaves
// the margins, and the margins are drawn in the palette's colour nearest to
// white by the matching's own distance. A whole picture (all covered) is
// matched as it always was, to the bit.
struct FittedPicture : LinearPicture {
    FittedPicture() = default;
    FittedPicture(const LinearPicture& picture, Covered cells = {})
        : LinearPicture(picture), covered(cells) {}
    Covered covered;
};

// The picture fitted into 32 x 32 as `fitting` places a picture of
// `natural` pixels (patterns::Place), reduced by area averaging in linear
// light; white where the picture does not cover the square, and those cells
// its margins. `picture` is the decoded picture, opaque
// (QImage::Format_RGB32), either at its natural size or reduced (then only
// the stretching fittings are meaningful). A picture of a megapixel or more
// is shared out among up to `threads` threads, with the same result as one.
FittedPicture FitLinear(const QImage& picture, patterns::Fitting fitting, QSize natural,
                        int threads = 1);

// One palette's rendering of a fitted picture.
struct Rendering {
    QString codes;    // the pattern code string, 1024 colour codes
    double total = 0; // how far the rendering is from the picture; smaller is closer
};

// The picture as colour codes of palette `palette` (1 to 16) of the
// library's table, by the perceptual distance, dithered as asked, its
// margins as FittedPicture says. The total is comparable between the 16
// palettes of one picture and one dither:
//   - no dithering: the sum over the covered pixels of the distance from the
//     picture's colour to the colour chosen for it;
//   - dithered: the same sum between the picture and the rendering both
//     blurred within the covered cells (Blurred), which is how they compare at viewing distance; a
//     per-pixel sum would count every dithered pixel as an error. For
//     Floyd-Steinberg 0.3 times that per-pixel sum is added, so that of two
//     palettes alike at viewing distance the one whose colours lie nearer
//     the picture's is chosen, not one of speckles of far-apart colours.
// Floyd-Steinberg runs serpentine (even rows left to right, odd rows right
// to left) and spreads 80 % of the error in linear light (all of it would
// scatter colours far from the picture's all over a photo); each colour is
// chosen for the carried value clamped to 0 to 1, and the error is kept up
// to half the range beyond either end. Ordered dithering mixes two colours in
// linear light: the nearest colour and the one that, mixed with it, comes
// closest to the picture's colour; a 4 x 4 Bayer threshold picks the second
// where the threshold is below its share of the mix, so the thresholds
// spread over the whole step between the two. The refined dithering starts
// from Floyd-Steinberg passing on 60 % of the error, whose total (the
// blurred sum plus 0.5 times the per-pixel one) is its total, then changes
// one cell at a time while that lowers the blurred sum plus 1.5 times the
// per-pixel one plus 2 for each cell unlike all its neighbours
// (likeness/refined.h): calmer close up and nearer the picture's colours
// than Floyd-Steinberg, nearly as close at viewing distance. Its total being the diffusion's, the
// best palette is known before any is refined. A colour of the palette itself is kept by every
// dither. A palette number outside 1 to 16 gives an
// empty rendering.
Rendering RenderPerceptual(const FittedPicture& picture, int16_t palette, Dither dither);

// The picture rendered with each of the 16 palettes as RenderPerceptual
// renders it, palette p at [p - 1]; the palettes shared out among up to
// `threads` threads, with the same result as one.
using Renderings = std::array<Rendering, palettes::kPaletteCount>;
Renderings RenderPalettes(const FittedPicture& picture, Dither dither, int threads = 1);

// The best of 16 totals, palette p's at [p - 1]: the smallest, the lowest
// palette of equal ones, as the palette chooser frames it.
int16_t BestPalette(const std::array<double, palettes::kPaletteCount>& totals);

// The palette that BestPalette chooses from the totals of RenderPalettes,
// and its rendering, both the same to the bit. Refined, only the chosen
// palette is refined. Undithered, the other
// palettes are worked out only as far as it takes to show that they lose:
// their totals are bounded from below by bins of colour that the whole
// process shares (so a batch of pictures gets faster as it goes on), the
// likeliest palette is rendered first, and a palette stops once its running
// total plus the bound of the rest passes the best.
struct BestRendering {
    int16_t palette = 0; // 1 to 16
    Rendering rendering;
};
BestRendering RenderBestPalette(const FittedPicture& picture, Dither dither);

// The picture under a Gaussian blur of sigma 1 pixel in linear light, the
// kernel cut at 3 sigma, the edge pixels repeated beyond the edges: those
// of the square, or of the covered cells, outside which the picture is left
// as it was.
LinearPicture Blurred(const LinearPicture& picture, const Covered& covered = {});

} // namespace likeness

#endif
