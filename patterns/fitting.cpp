/*
 * Works out where a picture lands in the 32 x 32 square and which part of it is taken, then blits
 * one onto the other. Drawing takes its target from Place and, unless centred, its source from
 * SourceRectangle. No state is kept between calls.
 */
#include "patterns/fitting.h"

#include "platform/core/conversions.h"

namespace patterns {

namespace {

constexpr float kSide = 32;

// Whole pixels: nearest, ties to even, as the runtime rounds.
int32_t Round(float value) {
    return core::CLng(value);
}

// Half of a whole number, rounded to the nearest, ties to even.
int32_t HalfToEven(int32_t n) {
    // The division drops an odd n's half, so an odd quotient goes up: 3 gives 2, 5 stays at 2. n
    // must not be negative.
    const int32_t half = n / 2;
    return n % 2 != 0 && half % 2 != 0 ? half + 1 : half;
}

} // namespace

Placement SourceRectangle(Fitting fitting, int32_t width, int32_t height) {
    if (fitting != Fitting::Filled) return {0, 0, width, height};
    const int32_t side = width < height ? width : height;
    return {HalfToEven(width - side), HalfToEven(height - side), side, side};
}

Placement Place(Fitting fitting, float w, float h) {
    switch (fitting) {
    case Fitting::Centred:
        return {Round((kSide - w) / 2), Round((kSide - h) / 2), Round(w), Round(h)};
    case Fitting::Stretched:
    case Fitting::Filled:
        return {0, 0, 32, 32};
    case Fitting::AspectKept:
        break;
    }
    float x, y;
    if (w > h) {
        // Scaled before w is overwritten, as it needs the old w: 64 x 3 gives h = 1.5 and y =
        // 15.25, so row 15, 2 pixels high.
        h = h / w * kSide;
        w = kSide;
        x = 0;
        y = (kSide - h) / 2;
    } else {
        w = w / h * kSide;
        h = kSide;
        x = (kSide - w) / 2;
        y = 0;
    }
    return {Round(x), Round(y), Round(w), Round(h)};
}

void DrawFitting(Fitting fitting, HDC target, HDC source, float w, float h, int32_t sourceWidth,
                 int32_t sourceHeight) {
    const Placement at = Place(fitting, w, h);
    if (fitting == Fitting::Centred) {
        // A picture 40 wide lands at x = -4, showing its columns 4 to 35.
        BitBlt(target, at.x, at.y, at.width, at.height, source, 0, 0, SRCCOPY);
        return;
    }
    const Placement from = SourceRectangle(fitting, sourceWidth, sourceHeight);
    StretchBlt(target, at.x, at.y, at.width, at.height, source, from.x, from.y, from.width,
               from.height, SRCCOPY);
}

void DrawFitting(Fitting fitting, HDC target, HDC source, float w, float h) {
    DrawFitting(fitting, target, source, w, h, Round(w), Round(h));
}

} // namespace patterns
