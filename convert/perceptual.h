// The converter's own matching: a fitted picture in linear light, matched to
// a palette's colours by a perceptual distance, with or without dithering.
#ifndef QUILTMARK_CONVERT_PERCEPTUAL_H
#define QUILTMARK_CONVERT_PERCEPTUAL_H

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

#include "patterns/fitting.h"

namespace convert {

enum class Dither { None, FloydSteinberg, Ordered };

// Linear-light RGB, each channel 0 to 1.
struct Linear {
    float r = 0, g = 0, b = 0;
};

// A 32 x 32 picture in linear light, row by row from the top left.
using LinearPicture = std::array<Linear, 1024>;

// The picture fitted into 32 x 32 as `fitting` places a picture of
// `natural` pixels (patterns::Place), reduced by area averaging in linear
// light; white where the picture does not cover the square. `picture` is the
// decoded picture, opaque (QImage::Format_RGB32), either at its natural size
// or reduced (then only the stretching fittings are meaningful).
LinearPicture FitLinear(const QImage& picture, patterns::Fitting fitting, QSize natural);

// One palette's rendering of a fitted picture.
struct Rendering {
    QString codes;     // the pattern code string, 1024 colour codes
    double total = 0;  // how far the rendering is from the picture; smaller is closer
};

// The picture as colour codes of palette `palette` (1 to 16) of the
// library's table, by the perceptual distance, dithered as asked. The total
// is comparable between the 16 palettes of one picture and one dither.
Rendering RenderPerceptual(const LinearPicture& picture, int16_t palette, Dither dither);

} // namespace convert

#endif
