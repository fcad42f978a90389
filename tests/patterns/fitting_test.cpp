// The filled fitting: the part of the picture it draws, and that it draws
// it as the stretched fitting draws that part alone.
#include "patterns/fitting.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"

namespace {

using patterns::Fitting;
using patterns::Placement;

struct Square {
    int w, h;
    Placement expected;
};

const Square kSquares[] = {
    {40, 30, {5, 0, 30, 30}},
    {30, 40, {0, 5, 30, 30}},
    {5, 2, {2, 0, 2, 2}},     // 1.5 rounds to 2
    {7, 2, {2, 0, 2, 2}},     // 2.5 rounds to 2
    {2, 13, {0, 6, 2, 2}},    // 5.5 rounds to 6
    {32, 32, {0, 0, 32, 32}}, // a square is all of itself
    {1, 1, {0, 0, 1, 1}},
    {4000, 3000, {500, 0, 3000, 3000}},
    {1, 67108864, {0, 33554432, 1, 1}}, // exact where a float would not be
};

class FilledSquare : public testing::TestWithParam<Square> {};

TEST_P(FilledSquare, IsTheLargestCentredSquare) {
    const Square& c = GetParam();
    EXPECT_EQ(patterns::SourceRectangle(Fitting::Filled, c.w, c.h), c.expected);
    EXPECT_EQ(patterns::Place(Fitting::Filled, float(c.w), float(c.h)), (Placement{0, 0, 32, 32}));
    for (const Fitting other : {Fitting::Centred, Fitting::Stretched, Fitting::AspectKept})
        EXPECT_EQ(patterns::SourceRectangle(other, c.w, c.h), (Placement{0, 0, c.w, c.h}));
}

INSTANTIATE_TEST_SUITE_P(Pictures, FilledSquare, testing::ValuesIn(kSquares));

// A picture with a colour of its own in every pixel.
HDC Gradient(int w, int h, int dx = 0, int dy = 0) {
    HDC dc = CreateMemoryDC(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            SetPixel(dc, x, y,
                     RGB((x + dx) * 5 % 256, (y + dy) * 7 % 256, (x + y + dx + dy) % 256));
    return dc;
}

TEST(FilledFitting, DrawsItsSquareAsTheStretchedFittingDrawsItAlone) {
    for (const auto& [w, h] : {std::pair{100, 75}, {75, 100}, {41, 40}, {20, 10}, {33, 200}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        const Placement from = patterns::SourceRectangle(Fitting::Filled, w, h);
        HDC picture = Gradient(w, h);
        HDC square = Gradient(from.width, from.height, from.x, from.y);
        HDC filled = CreateMemoryDC(32, 32), stretched = CreateMemoryDC(32, 32);
        patterns::DrawFitting(Fitting::Filled, filled, picture, float(w), float(h));
        patterns::DrawFitting(Fitting::Stretched, stretched, square, float(from.width),
                              float(from.height));
        int wrong = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                wrong += GetPixel(filled, x, y) != GetPixel(stretched, x, y);
        EXPECT_EQ(wrong, 0);
        for (HDC dc : {picture, square, filled, stretched}) DeleteMemoryDC(dc);
    }
}

} // namespace
