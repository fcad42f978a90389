// BitBlt: clipping to both surfaces, overlap on one surface, refusals.
#include "dc_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Compares BitBlt with a slow reference model, expectedBlit, which works out in 64 bits what each
// destination pixel should hold. Tests snapshot the surfaces, compute the expectation, make the
// call and compare the whole surface, so a stray write outside the block fails as surely as a
// wrong pixel inside it. The model reads only snapshots taken before the call, so it also serves
// for copies within one surface. Further tests cover refused arguments and a few results written
// out by hand.
constexpr COLORREF kMarker = RGB(1, 2, 3);

struct Blit {
    const char* name;
    int x, y, width, height, xSrc, ySrc;
};
void PrintTo(const Blit& b, std::ostream* os) {
    *os << b.name;
}

// The destination as it should be: pixel by pixel, in 64 bits, what the
// block puts there.
std::vector<COLORREF> expectedBlit(const MemoryDc& dst, const std::vector<COLORREF>& dstBefore,
                                   const MemoryDc& src, const std::vector<COLORREF>& srcPixels,
                                   const Blit& b) {
    // Pixels the block does not reach, or whose source lies off the source surface, keep this
    // earlier value.
    std::vector<COLORREF> out = dstBefore;
    for (int dy = 0; dy < dst.height(); ++dy) {
        for (int dx = 0; dx < dst.width(); ++dx) {
            // The subtraction is done in 64 bits because b.x may be INT_MIN: dx 0 then gives i =
            // 2147483648, which an int cannot hold.
            const int64_t i = int64_t(dx) - b.x, j = int64_t(dy) - b.y;
            if (i < 0 || i >= b.width || j < 0 || j >= b.height) continue;
            const int64_t sx = b.xSrc + i, sy = b.ySrc + j;
            // A block pixel without a source pixel is skipped, not painted. In the case
            // BothClipped, sx is dx + 2 and sy is dy - 3, so only destination columns 0 to 2 of
            // rows 3 and 4 change.
            if (sx < 0 || sx >= src.width() || sy < 0 || sy >= src.height()) continue;
            // Both indexes follow the row-by-row order of MemoryDc::pixels(), without any stride.
            out[dy * dst.width() + dx] = srcPixels[sy * src.width() + sx];
        }
    }
    return out;
}

class BitBltClipping : public testing::TestWithParam<Blit> {};

// The surfaces differ in width and height, so mixing up the two sets of bounds shows.
TEST_P(BitBltClipping, CopiesOnlyWhatLiesOnBothSurfaces) {
    const Blit b = GetParam();
    MemoryDc src(5, 4), dst(6, 5);
    src.fill(uniqueColour);
    // uniqueColour never gives the marker on a surface this small, so an untouched pixel cannot
    // pass for a copied one.
    dst.fill([](int, int) { return kMarker; });
    const auto expected = expectedBlit(dst, dst.pixels(), src, src.pixels(), b);

    // The result must be 1 even where nothing is left to copy, as with ZeroSize, RightOfDest or
    // MinPositions. An empty intersection is a success, not a refusal.
    EXPECT_EQ(BitBlt(dst, b.x, b.y, b.width, b.height, src, b.xSrc, b.ySrc, SRCCOPY), 1);
    EXPECT_EQ(dst.pixels(), expected);
}

// The INT_MIN and INT_MAX rows are there for sums such as x + width, which overflow an int. In
// FarEndsShifted only i = 2147483646 lands on column 0, and it reads source column 1; rows 0 and 1
// read source rows 1 and 2, so exactly two pixels change.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitBltClipping,
    testing::Values(Blit{"Whole", 0, 0, 5, 4, 0, 0}, Blit{"Inner", 1, 1, 3, 2, 2, 1},
                    Blit{"NegativeDest", -2, -1, 5, 4, 0, 0},
                    Blit{"NegativeSource", 0, 0, 5, 4, -3, -2},
                    Blit{"BeyondDestEdge", 4, 3, 5, 4, 0, 0},
                    Blit{"BeyondSourceEdge", 0, 0, 5, 4, 3, 2},
                    Blit{"BothClipped", -1, 2, 9, 9, 1, -1}, Blit{"LeftOfDest", -5, 0, 5, 4, 0, 0},
                    Blit{"RightOfDest", 6, 0, 5, 4, 0, 0}, Blit{"BelowSource", 0, 0, 5, 4, 0, 4},
                    Blit{"ZeroSize", 0, 0, 0, 0, 0, 0}, Blit{"ZeroWidth", 0, 0, 0, 4, 0, 0},
                    Blit{"HugeSize", 0, 0, INT_MAX, INT_MAX, 0, 0},
                    Blit{"HugeSizeNegativeSource", 1, 1, INT_MAX, INT_MAX, -1, -1},
                    Blit{"MinPositions", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0},
                    Blit{"MaxPositions", INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0, 0},
                    Blit{"MinSource", 0, 0, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
                    Blit{"MaxSource", 0, 0, 5, 4, INT_MAX, INT_MAX},
                    // The block starts far left of both surfaces and reaches
                    // pixel 0 of each only near its far end.
                    Blit{"FarEnds", INT_MIN + 2, 0, INT_MAX, 4, INT_MIN + 2, 0},
                    Blit{"FarEndsShifted", INT_MIN + 2, INT_MIN + 3, INT_MAX, INT_MAX, INT_MIN + 3,
                         INT_MIN + 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitBlt, ClippingAtTheFarEndsLandsWhereExpected) {
    // The model above in one worked case: block pixel 2147483646 is both
    // destination (0, 0) and source (0, 0).
    MemoryDc src(2, 1), dst(2, 1);
    src.fill(uniqueColour);
    dst.fill([](int, int) { return kMarker; });
    EXPECT_EQ(BitBlt(dst, INT_MIN + 2, 0, INT_MAX, 1, src, INT_MIN + 2, 0, SRCCOPY), 1);
    EXPECT_EQ(dst.at(0, 0), src.at(0, 0));
    // Destination x = 1 would need block pixel 2147483647, one past the last of a block INT_MAX
    // wide.
    EXPECT_EQ(dst.at(1, 0), kMarker);
}

struct Refused {
    const char* name;
    int width, height;
    DWORD rop;
};
void PrintTo(const Refused& r, std::ostream* os) {
    *os << r.name;
}

class BitBltRefused : public testing::TestWithParam<Refused> {};

// Negative sizes and every raster operation tried here other than SRCCOPY are refused. A size of 0
// is not: the clipping cases expect 1 for it.
TEST_P(BitBltRefused, ReturnsZeroAndDrawsNothing) {
    const Refused r = GetParam();
    MemoryDc src(4, 4), dst(4, 4);
    src.fill(uniqueColour);
    // The destination is never filled, so it holds the white that a new DC starts with.
    const auto before = dst.pixels();
    EXPECT_EQ(BitBlt(dst, 0, 0, r.width, r.height, src, 0, 0, r.rop), 0);
    EXPECT_EQ(dst.pixels(), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, BitBltRefused,
                         testing::Values(Refused{"NegativeWidth", -1, 4, SRCCOPY},
                                         Refused{"NegativeHeight", 4, -1, SRCCOPY},
                                         Refused{"MinWidth", INT_MIN, 4, SRCCOPY},
                                         Refused{"SrcPaint", 4, 4, 0x00EE0086},
                                         Refused{"Blackness", 4, 4, 0x00000042},
                                         Refused{"ZeroRop", 4, 4, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- One surface, overlapping blocks -----------------------------------------

struct Shift {
    int dx, dy;
};
void PrintTo(const Shift& s, std::ostream* os) {
    *os << "by " << s.dx << ", " << s.dy;
}

class BitBltOverlap : public testing::TestWithParam<Shift> {};

// A copy within one surface must not read pixels it has already overwritten. The model gets the
// same snapshot as source and destination, which is just what a copy put aside first would give.
TEST_P(BitBltOverlap, ActsAsIfTheSourceWereCopiedAsideFirst) {
    const Shift s = GetParam();
    MemoryDc dc(8, 8);
    dc.fill(uniqueColour);
    const auto before = dc.pixels();
    // The source block covers columns and rows 2 to 5. A shift of 3, 3 moves it to 5 to 8, so only
    // pixel (5, 5) is shared, and column and row 8 fall off the 8 x 8 surface.
    const Blit b{"", 2 + s.dx, 2 + s.dy, 4, 4, 2, 2};
    const auto expected = expectedBlit(dc, before, dc, before, b);

    EXPECT_EQ(BitBlt(dc, b.x, b.y, b.width, b.height, dc, b.xSrc, b.ySrc, SRCCOPY), 1);
    EXPECT_EQ(dc.pixels(), expected);
}

INSTANTIATE_TEST_SUITE_P(EveryDirection, BitBltOverlap,
                         testing::Values(Shift{1, 0}, Shift{-1, 0}, Shift{0, 1}, Shift{0, -1},
                                         Shift{2, 2}, Shift{-2, -2}, Shift{2, -1}, Shift{-1, 2},
                                         Shift{3, 3}, Shift{0, 0}));

// The expected rows are written out, so this test does not depend on the model.
TEST(BitBlt, OverlapInOneRowByHand) {
    MemoryDc dc(8, 1);
    dc.fill([](int x, int) { return RGB(x, 0, 0); });
    ASSERT_EQ(BitBlt(dc, 2, 0, 5, 1, dc, 0, 0, SRCCOPY), 1); // rightwards
    std::vector<COLORREF> right;
    // Pixels 2 to 6 take the old 0 to 4. Copying from left to right in place would smear the first
    // two instead: 0, 1, 0, 1, 0, 1, 0, 7.
    for (int v : {0, 1, 0, 1, 2, 3, 4, 7}) right.push_back(RGB(v, 0, 0));
    EXPECT_EQ(dc.pixels(), right);

    // The first blit changed the row, so it is filled afresh for the second.
    dc.fill([](int x, int) { return RGB(x, 0, 0); });
    ASSERT_EQ(BitBlt(dc, 0, 0, 5, 1, dc, 2, 0, SRCCOPY), 1); // leftwards
    std::vector<COLORREF> left;
    // Pixels 0 to 4 take the old 2 to 6. Here copying from right to left is what would go wrong,
    // giving 6, 5, 6, 5, 6, 5, 6, 7.
    for (int v : {2, 3, 4, 5, 6, 5, 6, 7}) left.push_back(RGB(v, 0, 0));
    EXPECT_EQ(dc.pixels(), left);
}

TEST(BitBlt, OverlapClippedAtTheSurfaceEdge) {
    MemoryDc dc(6, 6);
    dc.fill(uniqueColour);
    const auto before = dc.pixels();
    // Only 3 x 3 pixels survive clipping: 0 to 2 are copied to 3 to 5 on both axes. The blocks as
    // passed overlap, the clipped ones do not.
    const Blit b{"", 3, 3, 6, 6, 0, 0};
    const auto expected = expectedBlit(dc, before, dc, before, b);
    EXPECT_EQ(BitBlt(dc, 3, 3, 6, 6, dc, 0, 0, SRCCOPY), 1);
    EXPECT_EQ(dc.pixels(), expected);
}

TEST(BitBlt, CopiesTheHighByteButReadsIgnoreIt) {
    MemoryDc src(1, 1), dst(1, 1);
    uint32_t* bits = GetMemoryDCBits(src, nullptr, nullptr, nullptr);
    // In the bits red is the third byte from the low end, so this is red 0x10, green 0x20, blue
    // 0x30 under a high byte of 0xFF.
    bits[0] = 0xFF102030u;
    ASSERT_EQ(BitBlt(dst, 0, 0, 1, 1, src, 0, 0, SRCCOPY), 1);
    EXPECT_EQ(dst.at(0, 0), RGB(0x10, 0x20, 0x30));
}

} // namespace
