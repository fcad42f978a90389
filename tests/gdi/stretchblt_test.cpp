// StretchBlt: replication when enlarging, area averaging when reducing,
// clipping, overlap on one surface and refusals.
#include "dc_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Stretches pixels between memory surfaces with StretchBlt and compares the outcome with figures
// worked out by hand or by a brute-force model. The usual path is to fill the source, prepare the
// destination, make the call, check its return value of 1 and then read the pixels back.
// Parameterised tests feed tables of rectangles through cellsOf and modelStretch, or through a
// check that nothing changed. Expected pixels that depend on the old destination must be taken
// before the call, which overwrites it. kMarker is the colour put down beforehand to show which
// pixels were left alone; its green and blue keep it apart from red-only sources.
constexpr COLORREF kMarker = RGB(1, 2, 3);

// Builds an expected pixel list from red values alone. Compared with a whole surface's pixels(),
// it also demands that green and blue are 0 and that the number of pixels matches.
std::vector<COLORREF> reds(std::initializer_list<int> values) {
    std::vector<COLORREF> out;
    for (int v : values) out.push_back(RGB(v, 0, 0));
    return out;
}

// ---- Enlarging -------------------------------------------------------------

TEST(StretchBltEnlarge, TenTimesGivesExactTenByTenBlocks) {
    MemoryDc src(32, 32), dst(320, 320);
    src.fill(uniqueColour);
    ASSERT_EQ(StretchBlt(dst, 0, 0, 320, 320, src, 0, 0, 32, 32, SRCCOPY), 1);
    for (int y = 0; y < 320; ++y)
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(dst.at(x, y), src.at(x / 10, y / 10)) << "at " << x << ", " << y;
}

// The destination is one pixel larger than the rectangle each way, so a block drawn one pixel too
// wide or too tall would overwrite the marker in column 320 or row 320.
TEST(StretchBltEnlarge, TenTimesLeavesTheColumnAndRowBeyondAlone) {
    MemoryDc src(32, 32), dst(321, 321);
    src.fill(uniqueColour);
    dst.fill([](int, int) { return kMarker; });
    ASSERT_EQ(StretchBlt(dst, 0, 0, 320, 320, src, 0, 0, 32, 32, SRCCOPY), 1);
    // Running i to 320 in both checks covers the shared corner (320, 320) as well.
    for (int i = 0; i < 321; ++i) {
        EXPECT_EQ(dst.at(320, i), kMarker);
        EXPECT_EQ(dst.at(i, 320), kMarker);
    }
}

TEST(StretchBltEnlarge, UnevenFactorTakesThePixelUnderTheLeftEdge) {
    // Destination pixel d takes source floor(d * 3 / 7).
    MemoryDc src(3, 1), dst(7, 1);
    src.fill([](int x, int) { return RGB(10 * (x + 1), 0, 0); });
    ASSERT_EQ(StretchBlt(dst, 0, 0, 7, 1, src, 0, 0, 3, 1, SRCCOPY), 1);
    EXPECT_EQ(dst.pixels(), reds({10, 10, 10, 20, 20, 30, 30}));
}

// Equal sizes sit on the border between enlarging and reducing; either rule must give source pixel
// d for destination pixel d, with no averaging across neighbours.
TEST(StretchBltEnlarge, SameSizeIsAPlainCopy) {
    MemoryDc src(9, 7), dst(9, 7);
    src.fill(uniqueColour);
    ASSERT_EQ(StretchBlt(dst, 0, 0, 9, 7, src, 0, 0, 9, 7, SRCCOPY), 1);
    EXPECT_EQ(dst.pixels(), src.pixels());
}

// Each 10 x 10 block holds a single colour, so its mean is that colour exactly. A block boundary
// off by one pixel in either direction would mix neighbouring colours and break the round trip.
TEST(StretchBltEnlarge, ThenReducingGivesTheOriginalBack) {
    MemoryDc src(32, 32), big(320, 320), back(32, 32);
    src.fill(uniqueColour);
    ASSERT_EQ(StretchBlt(big, 0, 0, 320, 320, src, 0, 0, 32, 32, SRCCOPY), 1);
    ASSERT_EQ(StretchBlt(back, 0, 0, 32, 32, big, 0, 0, 320, 320, SRCCOPY), 1);
    EXPECT_EQ(back.pixels(), src.pixels());
}

// ---- Reducing ----------------------------------------------------------------

TEST(StretchBltReduce, FourByFourToTwoByTwoAveragesEachBlock) {
    // Red channel; green is 255 - red, blue a constant 77.
    const int red[4][4] = {
        {0, 10, 100, 101}, {20, 31, 102, 103}, {200, 200, 7, 8}, {201, 200, 9, 10}};
    MemoryDc src(4, 4), dst(2, 2);
    // Green runs opposite to red and blue stays constant, so the three channels round differently
    // in one pixel: the first block gives 15.25 down to 15 but 239.75 up to 240. A mix-up between
    // channels would show.
    src.fill([&](int x, int y) { return RGB(red[y][x], 255 - red[y][x], 77); });
    ASSERT_EQ(StretchBlt(dst, 0, 0, 2, 2, src, 0, 0, 4, 4, SRCCOPY), 1);
    // Means of red: 61/4 = 15.25, 406/4 = 101.5, 801/4 = 200.25, 34/4 = 8.5;
    // of green: 239.75, 153.5, 54.75, 246.5. Halves round up.
    EXPECT_EQ(dst.at(0, 0), RGB(15, 240, 77));
    EXPECT_EQ(dst.at(1, 0), RGB(102, 154, 77));
    EXPECT_EQ(dst.at(0, 1), RGB(200, 55, 77));
    EXPECT_EQ(dst.at(1, 1), RGB(9, 247, 77));
}

TEST(StretchBltReduce, ThreeToTwoWeighsTheSplitPixelByHalf) {
    // Destination 0 covers source [0, 1.5): pixel 0 whole, pixel 1 half, so
    // its mean is (2 c0 + c1) / 3; destination 1 is (c1 + 2 c2) / 3.
    MemoryDc src(3, 1), dst(2, 1);
    const int r[3] = {30, 60, 201}, g[3] = {0, 1, 0}, b[3] = {3, 3, 4};
    // The channels are chosen for their remainders: red divides exactly, green's 1/3 rounds down
    // to 0, and blue's 11/3 rounds up to 4.
    src.fill([&](int x, int) { return RGB(r[x], g[x], b[x]); });
    ASSERT_EQ(StretchBlt(dst, 0, 0, 2, 1, src, 0, 0, 3, 1, SRCCOPY), 1);
    // red 120/3 = 40 and 462/3 = 154; green 1/3 and 1/3; blue 9/3 = 3 and 11/3.
    EXPECT_EQ(dst.at(0, 0), RGB(40, 0, 3));
    EXPECT_EQ(dst.at(1, 0), RGB(154, 0, 4));
}

TEST(StretchBltReduce, ThreeByThreeToTwoByTwoWeighsCornersAndEdges) {
    // Weights per axis 2, 1 (and 1, 2), so a corner pixel counts 4/9, an
    // edge pixel 2/9 and the centre 1/9.
    const int red[3][3] = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
    MemoryDc src(3, 3), dst(2, 2);
    src.fill([&](int x, int y) { return RGB(red[y][x], 0, 0); });
    // Top left, for example: (4 * 10 + 2 * 20 + 2 * 40 + 1 * 50) / 9 = 210 / 9, which rounds to
    // 23.
    ASSERT_EQ(StretchBlt(dst, 0, 0, 2, 2, src, 0, 0, 3, 3, SRCCOPY), 1);
    // 210/9 = 23.3, 330/9 = 36.7, 570/9 = 63.3, 690/9 = 76.7
    EXPECT_EQ(dst.pixels(), reds({23, 37, 63, 77}));
}

// Neither 401 nor 299 is a multiple of 32, so pixels are split on both axes. The weights must
// still add up to exactly the divisor; a small shortfall would turn 201 into 200 somewhere.
TEST(StretchBltReduce, AUniformColourStaysExact) {
    MemoryDc src(401, 299), dst(32, 32);
    src.fill([](int, int) { return RGB(37, 201, 128); });
    ASSERT_EQ(StretchBlt(dst, 0, 0, 32, 32, src, 0, 0, 401, 299, SRCCOPY), 1);
    for (COLORREF c : dst.pixels()) ASSERT_EQ(c, RGB(37, 201, 128));
}

TEST(StretchBltReduce, IgnoresTheHighByteOfStoredPixels) {
    MemoryDc src(2, 1), dst(1, 1);
    // The words are written directly because RGB() leaves the high byte 0. In storage blue is the
    // lowest byte, whereas in a COLORREF red is, so 0x10 and 0x20 here are blues.
    uint32_t* bits = GetMemoryDCBits(src, nullptr, nullptr, nullptr);
    bits[0] = 0xFF000010u;
    bits[1] = 0xFF000020u;
    ASSERT_EQ(StretchBlt(dst, 0, 0, 1, 1, src, 0, 0, 2, 1, SRCCOPY), 1);
    // The mean of 0x10 and 0x20 is 0x18, that is (16 + 32) / 2 = 24.
    EXPECT_EQ(dst.at(0, 0), RGB(0, 0, 0x18));
    // Compares the raw word, so a high byte averaged in or carried over from the source's 0xFF
    // would fail here.
    EXPECT_EQ(GetMemoryDCBits(dst, nullptr, nullptr, nullptr)[0], 0x00000018u);
}

// ---- One axis enlarged, the other reduced -------------------------------------

TEST(StretchBltMixed, WiderAndShorter) {
    // 2 x 4 onto 4 x 2: columns doubled, row pairs averaged.
    const int red[4][2] = {{10, 100}, {20, 200}, {30, 0}, {41, 255}};
    MemoryDc src(2, 4), dst(4, 2);
    src.fill([&](int x, int y) { return RGB(red[y][x], 0, 0); });
    // Each axis follows its own rule: across, destination columns 0 and 1 both take source column
    // 0; down, destination row 0 averages source rows 0 and 1, as in (10 + 20) / 2 = 15.
    ASSERT_EQ(StretchBlt(dst, 0, 0, 4, 2, src, 0, 0, 2, 4, SRCCOPY), 1);
    // (30 + 41) / 2 = 35.5 and 255 / 2 = 127.5 round up.
    EXPECT_EQ(dst.pixels(), reds({15, 15, 150, 150, 36, 36, 128, 128}));
}

TEST(StretchBltMixed, NarrowerAndTaller) {
    MemoryDc src(4, 1), dst(2, 3);
    src.fill([](int x, int) { return RGB(0, 10 * x + 1, 0); });
    ASSERT_EQ(StretchBlt(dst, 0, 0, 2, 3, src, 0, 0, 4, 1, SRCCOPY), 1);
    // Greens 1, 11, 21, 31: pairs give 6 and 26 in every row.
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(dst.at(0, y), RGB(0, 6, 0));
        EXPECT_EQ(dst.at(1, y), RGB(0, 26, 0));
    }
}

// ---- Against a brute-force model ----------------------------------------------

// Per axis, the source positions a destination pixel is made of. A reduced
// axis from n to m pixels is cut into n * m equal cells; destination pixel d
// owns cells d*n .. d*n + n - 1 and cell k lies in source pixel k / m. An
// enlarged axis gives one position, d * n / m.
std::vector<int64_t> cellsOf(int64_t d, int64_t n, int64_t m) {
    std::vector<int64_t> cells;
    // Equal sizes take this branch too, where d * n / m is simply d.
    if (m >= n) {
        cells.push_back(d * n / m);
    } else {
        for (int64_t k = d * n; k < (d + 1) * n; ++k) cells.push_back(k / m);
    }
    return cells;
}

// One StretchBlt call: the destination rectangle, then the source rectangle, in the order of the
// function's own arguments. The cases are brace-initialised by position, so reordering the fields
// would silently change their meaning.
struct Stretch {
    const char* name;
    int x, y, width, height, xSrc, ySrc, wSrc, hSrc;
};
// GoogleTest finds this by argument-dependent lookup and uses it when it prints a parameter;
// without it the struct would appear as raw bytes.
void PrintTo(const Stretch& s, std::ostream* os) {
    *os << s.name;
}

// Works out what dst should hold after the stretch, without changing either surface. It starts
// from dst's present pixels, so whatever the stretch does not reach keeps its colour, and then
// averages, for each destination pixel on the surface, the source cells that exist. It must run
// before the call under test, and src must still hold the original pixels.
std::vector<COLORREF> modelStretch(const MemoryDc& dst, const MemoryDc& src, const Stretch& s) {
    std::vector<COLORREF> out = dst.pixels();
    for (int e = 0; e < s.height; ++e) {
        for (int d = 0; d < s.width; ++d) {
            const int64_t dx = int64_t(s.x) + d, dy = int64_t(s.y) + e;
            if (dx < 0 || dx >= dst.width() || dy < 0 || dy >= dst.height()) continue;
            uint64_t sum[3] = {0, 0, 0}, n = 0;
            // Pairing the two lists multiplies the weights of the axes: from 3 x 3 to 2 x 2, a
            // corner pixel appears 2 * 2 = 4 times among 9 pairs.
            for (int64_t cy : cellsOf(e, s.hSrc, s.height)) {
                for (int64_t cx : cellsOf(d, s.wSrc, s.width)) {
                    const int64_t sx = s.xSrc + cx, sy = s.ySrc + cy;
                    // A cell off the source adds neither to the sums nor to n, so the mean is
                    // taken over existing pixels instead of being darkened by missing ones.
                    if (sx < 0 || sx >= src.width() || sy < 0 || sy >= src.height()) continue;
                    const COLORREF c = src.at(int(sx), int(sy));
                    sum[0] += GetRValue(c);
                    sum[1] += GetGValue(c);
                    sum[2] += GetBValue(c);
                    ++n;
                }
            }
            // With no source pixel on the surface the destination keeps its old colour; this also
            // keeps the division below from having a zero divisor.
            if (n == 0) continue;
            // Rounds to the nearest whole number, halves up, in integers: a sum of 406 over 4
            // gives (812 + 4) / 8 = 102, and 61 over 4 gives (122 + 4) / 8 = 15.
            auto mean = [n](uint64_t v) { return int((2 * v + n) / (2 * n)); };
            out[dy * dst.width() + dx] = RGB(mean(sum[0]), mean(sum[1]), mean(sum[2]));
        }
    }
    return out;
}

// Names the suite that the table of rectangles below is attached to; it needs no set-up of its
// own.
class StretchBltModel : public testing::TestWithParam<Stretch> {};

TEST_P(StretchBltModel, MatchesTheCellModel) {
    const Stretch s = GetParam();
    MemoryDc src(13, 11), dst(12, 10);
    uint32_t seed = 12345;
    src.fill([&](int, int) {
        // Unsigned arithmetic wraps by definition, so the fixed seed gives the same picture on
        // each run and a failure can be repeated.
        seed = seed * 1103515245u + 12345u;
        // The lowest bits of a generator of this kind repeat after few steps, so they are shifted
        // out before the 24 colour bits are taken.
        return COLORREF(seed >> 8) & 0x00FFFFFFu;
    });
    dst.fill([](int, int) { return kMarker; });
    // Taken before the call, while dst still holds only the marker.
    const auto expected = modelStretch(dst, src, s);
    ASSERT_EQ(
        StretchBlt(dst, s.x, s.y, s.width, s.height, src, s.xSrc, s.ySrc, s.wSrc, s.hSrc, SRCCOPY),
        1);
    EXPECT_EQ(dst.pixels(), expected);
}

// Rectangles are judged against a 13 x 11 source and a 12 x 10 destination. SourceWhollyOutside
// starts at x = 13 and DestWhollyOutside at x = 12, each the first column past its surface, where
// an off-by-one in the clipping would draw something. The last argument turns each name into part
// of the test's name, so names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, StretchBltModel,
                         testing::Values(Stretch{"SevenByFiveToThreeByTwo", 0, 0, 3, 2, 0, 0, 7, 5},
                                         Stretch{"ThirteenByElevenToFourBySix", 1, 2, 4, 6, 0, 0,
                                                 13, 11},
                                         Stretch{"ReduceXEnlargeY", 0, 0, 2, 9, 3, 3, 5, 4},
                                         Stretch{"EnlargeXReduceY", 0, 0, 11, 3, 2, 1, 4, 8},
                                         Stretch{"EnlargeBoth", 0, 0, 12, 10, 1, 1, 5, 3},
                                         Stretch{"ReduceToOnePixel", 5, 5, 1, 1, 0, 0, 13, 11},
                                         Stretch{"SourcePartlyOutside", 0, 0, 4, 3, -3, -2, 9, 7},
                                         Stretch{"SourceBeyondFarEdge", 0, 0, 5, 5, 8, 6, 11, 9},
                                         Stretch{"DestPartlyOutside", -2, -3, 6, 7, 0, 0, 13, 11},
                                         Stretch{"DestBeyondFarEdge", 9, 8, 5, 4, 0, 0, 13, 11},
                                         Stretch{"BothPartlyOutside", -1, 7, 5, 5, -4, 5, 12, 9},
                                         Stretch{"SourceWhollyOutside", 0, 0, 4, 4, 13, 0, 8, 8},
                                         Stretch{"DestWhollyOutside", 12, 0, 4, 4, 0, 0, 8, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Clipping by hand -------------------------------------------------------------

TEST(StretchBltClipping, SourcePixelsOutsideTakeNoPartInAMean) {
    MemoryDc src(2, 1), dst(2, 1), one(1, 1);
    src.fill([](int x, int) { return RGB(100 * (x + 1), 0, 0); });
    dst.fill([](int, int) { return kMarker; });
    // Source x from -2, 4 wide: destination 0 sees only x = -2, -1 (none on
    // the surface) and is left alone; destination 1 averages 100 and 200.
    ASSERT_EQ(StretchBlt(dst, 0, 0, 2, 1, src, -2, 0, 4, 1, SRCCOPY), 1);
    EXPECT_EQ(dst.at(0, 0), kMarker);
    EXPECT_EQ(dst.at(1, 0), RGB(150, 0, 0));
    // Source x from -1, 3 wide onto one pixel: the mean of the two that exist.
    ASSERT_EQ(StretchBlt(one, 0, 0, 1, 1, src, -1, 0, 3, 1, SRCCOPY), 1);
    // Counting the missing pixel as black would give (0 + 100 + 200) / 3 = 100 instead.
    EXPECT_EQ(one.at(0, 0), RGB(150, 0, 0));
}

// The scale comes from the whole rectangle, not from its visible part. Rectangle pixel 0 lands at
// x = -1 and is dropped; pixel 1 lands at x = 0 and averages source pixels 2 and 3, (20 + 30) / 2
// = 25. Column 1 lies past the rectangle and keeps the marker.
TEST(StretchBltClipping, DestinationPixelsOutsideAreDropped) {
    MemoryDc src(4, 1), dst(2, 1);
    src.fill([](int x, int) { return RGB(10 * x, 0, 0); });
    dst.fill([](int, int) { return kMarker; });
    ASSERT_EQ(StretchBlt(dst, -1, 0, 2, 1, src, 0, 0, 4, 1, SRCCOPY), 1);
    EXPECT_EQ(dst.at(0, 0), RGB(25, 0, 0));
    EXPECT_EQ(dst.at(1, 0), kMarker);
}

// Destination d takes position d * 2 / 4, giving 0, 0, 1, 1, which from x = -1 are source columns
// -1, -1, 0, 0. The first two do not exist, so their destinations stay as they were instead of
// repeating the nearest edge pixel.
TEST(StretchBltClipping, EnlargingFromPartlyOutsideLeavesThoseAlone) {
    MemoryDc src(2, 1), dst(4, 1);
    src.fill([](int x, int) { return RGB(50 + x, 0, 0); });
    dst.fill([](int, int) { return kMarker; });
    ASSERT_EQ(StretchBlt(dst, 0, 0, 4, 1, src, -1, 0, 2, 1, SRCCOPY), 1);
    EXPECT_EQ(dst.pixels(),
              (std::vector<COLORREF>{kMarker, kMarker, RGB(50, 0, 0), RGB(50, 0, 0)}));
}

// ---- Coordinates near the ends of int -----------------------------------------------

TEST(StretchBltExtremes, HugeRectanglesShrunkByOnePixelKeepTheSource) {
    // INT_MAX onto INT_MAX - 1: each destination pixel is almost exactly one
    // source pixel, and the weights are near 2^31 on both axes.
    MemoryDc src(4, 4), dst(4, 4);
    src.fill(uniqueColour);
    // Two weights near 2^31 multiply to about 2^62, and a channel of up to 255 takes that past 64
    // bits, so plain 64-bit sums would overflow here. The cell model is no use at this size, as it
    // would list about 2^31 cells per axis.
    ASSERT_EQ(StretchBlt(dst, 0, 0, INT_MAX - 1, INT_MAX - 1, src, 0, 0, INT_MAX, INT_MAX, SRCCOPY),
              1);
    EXPECT_EQ(dst.pixels(), src.pixels());
}

TEST(StretchBltExtremes, ASourceMostlyOutsideAveragesWhatExists) {
    // Source x from -1073741823, INT_MAX wide, onto 2 pixels: source pixel 0
    // straddles the two destination pixels, and is all either of them sees.
    MemoryDc src(1, 1), dst(2, 1);
    src.fill([](int, int) { return RGB(9, 99, 199); });
    // In half-pixel cells, destination 0 owns cells 0 to 2147483646 and destination 1 starts at
    // cell 2147483647. Both of those middle cells lie in position 1073741823, which is x = 0. Each
    // mean therefore rests on one cell out of INT_MAX, and must be divided by that one.
    ASSERT_EQ(StretchBlt(dst, 0, 0, 2, 1, src, -1073741823, 0, INT_MAX, 1, SRCCOPY), 1);
    EXPECT_EQ(dst.pixels(), (std::vector<COLORREF>{RGB(9, 99, 199), RGB(9, 99, 199)}));
}

TEST(StretchBltExtremes, HugeEnlargementFromFarLeft) {
    // Destination x from -2147483646, INT_MAX wide, from 2 source pixels:
    // destination 0 is rectangle pixel 2147483646, which takes source
    // 2147483646 * 2 / 2147483647 = 1.
    MemoryDc src(2, 1), dst(4, 1);
    src.fill([](int x, int) { return RGB(70 + x, 0, 0); });
    dst.fill([](int, int) { return kMarker; });
    ASSERT_EQ(StretchBlt(dst, -2147483646, 0, INT_MAX, 1, src, 0, 0, 2, 1, SRCCOPY), 1);
    // Destination 1 would be rectangle pixel 2147483647, one past the last, so the marker stays
    // from there on.
    EXPECT_EQ(dst.pixels(), (std::vector<COLORREF>{RGB(71, 0, 0), kMarker, kMarker, kMarker}));
    // The same stretch seen from its other end: rectangle pixels 0 to 3 all fall in source pixel
    // 0.
    ASSERT_EQ(StretchBlt(dst, 0, 0, INT_MAX, 1, src, 0, 0, 2, 1, SRCCOPY), 1);
    EXPECT_EQ(dst.pixels(), reds({70, 70, 70, 70}));
}

// Nothing to draw still counts as success, so each call returns 1. The far edge of a rectangle
// starting at INT_MIN is INT_MIN + INT_MAX = -1, just short of the surface, while INT_MAX +
// INT_MAX does not fit an int, so edges have to be worked out in a wider type.
TEST(StretchBltExtremes, RectanglesOffEverySurfaceDrawNothing) {
    MemoryDc src(3, 3), dst(3, 3);
    src.fill(uniqueColour);
    const auto before = dst.pixels();
    EXPECT_EQ(StretchBlt(dst, INT_MIN, INT_MIN, INT_MAX, INT_MAX, src, 0, 0, 3, 3, SRCCOPY), 1);
    EXPECT_EQ(StretchBlt(dst, INT_MAX, INT_MAX, INT_MAX, INT_MAX, src, 0, 0, 3, 3, SRCCOPY), 1);
    EXPECT_EQ(StretchBlt(dst, 0, 0, 3, 3, src, INT_MIN, INT_MIN, INT_MAX, INT_MAX, SRCCOPY), 1);
    EXPECT_EQ(StretchBlt(dst, 0, 0, 3, 3, src, INT_MAX, INT_MAX, INT_MAX, INT_MAX, SRCCOPY), 1);
    EXPECT_EQ(StretchBlt(dst, 0, 0, 3, 3, src, INT_MIN, 0, 3, 3, SRCCOPY), 1);
    EXPECT_EQ(dst.pixels(), before);
}

// ---- Wide destinations (drawn in tiles) ----------------------------------------------

TEST(StretchBltWide, EnlargingAcrossFiveThousandColumns) {
    MemoryDc src(2500, 1), dst(5000, 2);
    // Red and green together give each of the 2500 columns its own colour, so a tile that starts
    // reading at the wrong column cannot match by chance.
    src.fill([](int x, int) { return RGB(x % 251, x / 251, 9); });
    ASSERT_EQ(StretchBlt(dst, 0, 0, 5000, 2, src, 0, 0, 2500, 1, SRCCOPY), 1);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5000; ++x) ASSERT_EQ(dst.at(x, y), src.at(x / 2, 0)) << x;
}

TEST(StretchBltWide, ReducingAcrossFourThousandColumns) {
    MemoryDc src(8200, 2), dst(4100, 1);
    auto red = [](int x, int y) { return (x * 7 + y * 3) % 256; };
    src.fill([&](int x, int y) { return RGB(red(x, y), 0, 0); });
    ASSERT_EQ(StretchBlt(dst, 0, 0, 4100, 1, src, 0, 0, 8200, 2, SRCCOPY), 1);
    for (int d = 0; d < 4100; ++d) {
        // Each destination pixel covers a 2 x 2 block. For d = 0 the reds are 0, 7, 3 and 10,
        // their sum is 20, and the expected mean is (2 * 20 + 4) / 8 = 5.
        const int sum = red(2 * d, 0) + red(2 * d + 1, 0) + red(2 * d, 1) + red(2 * d + 1, 1);
        ASSERT_EQ(dst.at(d, 0), RGB((2 * sum + 4) / 8, 0, 0)) << d;
    }
}

// ---- Refusals and empty rectangles ----------------------------------------------------

struct Sizes {
    const char* name;
    int width, height, wSrc, hSrc;
    DWORD rop;
    BOOL result;
};
void PrintTo(const Sizes& s, std::ostream* os) {
    *os << s.name;
}

class StretchBltSizes : public testing::TestWithParam<Sizes> {};

// Refusals and empty rectangles differ only in the return value; in both the destination must come
// through unchanged, so a call may not draw first and refuse afterwards.
TEST_P(StretchBltSizes, DrawNothing) {
    const Sizes s = GetParam();
    MemoryDc src(4, 4), dst(4, 4);
    src.fill(uniqueColour);
    const auto before = dst.pixels();
    EXPECT_EQ(StretchBlt(dst, 0, 0, s.width, s.height, src, 0, 0, s.wSrc, s.hSrc, s.rop), s.result);
    EXPECT_EQ(dst.pixels(), before);
}

// Negative sizes are refused, not taken as a request to mirror, even when all four are negative.
// INT_MIN has its own cases because negating it overflows an int. OtherRop has sizes that would
// draw, so only the raster operation can be the reason for its 0. A size of zero on either
// rectangle succeeds, which also means that a zero source size must not reach a division.
INSTANTIATE_TEST_SUITE_P(Cases, StretchBltSizes,
                         testing::Values(Sizes{"NegativeWidth", -4, 4, 4, 4, SRCCOPY, 0},
                                         Sizes{"NegativeHeight", 4, -4, 4, 4, SRCCOPY, 0},
                                         Sizes{"NegativeSourceWidth", 4, 4, -4, 4, SRCCOPY, 0},
                                         Sizes{"NegativeSourceHeight", 4, 4, 4, -4, SRCCOPY, 0},
                                         Sizes{"AllNegative", -4, -4, -4, -4, SRCCOPY, 0},
                                         Sizes{"MinWidth", INT_MIN, 4, 4, 4, SRCCOPY, 0},
                                         Sizes{"MinSourceHeight", 4, 4, 4, INT_MIN, SRCCOPY, 0},
                                         Sizes{"OtherRop", 4, 4, 2, 2, 0x00EE0086, 0},
                                         Sizes{"ZeroWidth", 0, 4, 4, 4, SRCCOPY, 1},
                                         Sizes{"ZeroHeight", 4, 0, 4, 4, SRCCOPY, 1},
                                         Sizes{"ZeroSourceWidth", 4, 4, 0, 4, SRCCOPY, 1},
                                         Sizes{"ZeroSourceHeight", 4, 4, 4, 0, SRCCOPY, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- One surface ------------------------------------------------------------------------

TEST(StretchBltOverlap, EnlargingInPlaceReadsTheOriginal) {
    MemoryDc dc(4, 1);
    dc.fill([](int x, int) { return RGB(10 * (x + 1), 0, 0); });
    // Written left to right without a copy, pixel 2 would take the new pixel 1.
    ASSERT_EQ(StretchBlt(dc, 0, 0, 4, 1, dc, 0, 0, 2, 1, SRCCOPY), 1);
    EXPECT_EQ(dc.pixels(), reds({10, 10, 20, 20}));

    // The first stretch has changed the surface, so it is filled again.
    dc.fill([](int x, int) { return RGB(10 * (x + 1), 0, 0); });
    // Here the opposite order would fail: written right to left, pixel 2 becomes 40 before pixel 1
    // reads it. No single direction suits both calls, so the source has to be read before it is
    // overwritten.
    ASSERT_EQ(StretchBlt(dc, 0, 0, 4, 1, dc, 2, 0, 2, 1, SRCCOPY), 1);
    EXPECT_EQ(dc.pixels(), reds({30, 30, 40, 40}));
}

TEST(StretchBltOverlap, ReducingInPlaceReadsTheOriginal) {
    // Rows 0-3 averaged in pairs into rows 2-3: row 3 must average the old
    // rows 2 and 3, not the freshly written row 2.
    MemoryDc dc(2, 4);
    const int red[4] = {10, 30, 100, 201};
    // Green holds the column number, which shows that the two columns are not mixed while the rows
    // are averaged.
    dc.fill([&](int x, int y) { return RGB(red[y], x, 0); });
    // Row 3 is (100 + 201) / 2 = 150.5, rounded up to 151; reading the new row 2 would give (20 +
    // 201) / 2 = 110.5 and so 111.
    ASSERT_EQ(StretchBlt(dc, 0, 2, 2, 2, dc, 0, 0, 2, 4, SRCCOPY), 1);
    EXPECT_EQ(dc.pixels(), (std::vector<COLORREF>{RGB(10, 0, 0), RGB(10, 1, 0), RGB(30, 0, 0),
                                                  RGB(30, 1, 0), RGB(20, 0, 0), RGB(20, 1, 0),
                                                  RGB(151, 0, 0), RGB(151, 1, 0)}));
}

TEST(StretchBltOverlap, OverlappingReductionMatchesTheModel) {
    MemoryDc dc(12, 10);
    dc.fill(uniqueColour);
    // The model reads a separate copy of the original.
    MemoryDc copy(12, 10);
    ASSERT_EQ(BitBlt(copy, 0, 0, 12, 10, dc, 0, 0, SRCCOPY), 1);
    const Stretch s{"", 2, 3, 7, 6, 0, 0, 12, 10};
    // The surface itself is passed as the destination, for the pixels outside the rectangle, and
    // the copy as the source.
    const auto expected = modelStretch(dc, copy, s);
    ASSERT_EQ(StretchBlt(dc, s.x, s.y, s.width, s.height, dc, 0, 0, 12, 10, SRCCOPY), 1);
    EXPECT_EQ(dc.pixels(), expected);
}

} // namespace
