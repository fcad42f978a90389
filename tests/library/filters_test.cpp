// BlurImage and StretchBlit: the worked examples, in-place order, sizes that
// draw nothing, sizes at the 16-bit limit, and unreadable pixels.
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/library/library_loader.h"

namespace {

// The high byte is zero, as in what `RGB` builds. `CLR_INVALID` is 0xFFFFFFFF, so an unreadable
// pixel never compares equal to `kWhite`, although its three colour bytes are the same.
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

COLORREF Grey(int level) {
    return RGB(level, level, level);
}

// ---- BlurImage -------------------------------------------------------------

class BlurTest : public WithQuiltmark<> {};

TEST_F(BlurTest, WhiteCentreOnBlack) {
    // Each window holds the white pixel, so the level is 255 divided by the number of pixels in
    // reach: 4, 6 or 9. The fractions are dropped, as in 255 / 9 = 28.33 giving 28.
    MemoryDC source(3, 3), target(3, 3);
    source.Fill(kBlack);
    SetPixel(source.get(), 1, 1, kWhite);
    lib.BlurImage(source.get(), 3, 3, target.get());
    const COLORREF c = Grey(63), e = Grey(42), m = Grey(28); // 255/4, 255/6, 255/9
    // The extra parentheses keep the commas of the brace list from being read as separate macro
    // arguments.
    EXPECT_EQ(target.Pixels(), (std::vector<COLORREF>{c, e, c, e, m, e, c, e, c}));
}

// The sizes are plain `int` and are narrowed at the call, so entries must fit `int16_t`. The
// colour needs unlike channels to reveal a swap; 0x00010203 is red 3, green 2, blue 1.
struct Uniform {
    int width, height;
    COLORREF colour;
};

class BlurUniform : public WithQuiltmark<::testing::TestWithParam<Uniform>> {};

// A window of n equal pixels sums to n times the colour, so dividing by n gives it back exactly: 9
// * 255 = 2295, and 2295 / 9 = 255. Corners and edges hold to this only if the divisor is their
// own smaller count.
TEST_P(BlurUniform, OneColourComesOutUnchanged) {
    const Uniform& u = GetParam();
    MemoryDC source(u.width, u.height), target(u.width, u.height);
    source.Fill(u.colour);
    target.Fill(kUntouched);
    lib.BlurImage(source.get(), static_cast<int16_t>(u.width), static_cast<int16_t>(u.height),
                  target.get());
    EXPECT_EQ(target.Pixels(), std::vector<COLORREF>(u.width * u.height, u.colour));
}

// White gives the largest sums (9 x 255), which must not overflow 16 bits.
INSTANTIATE_TEST_SUITE_P(Pictures, BlurUniform,
                         ::testing::Values(Uniform{1, 1, 0x00336699}, Uniform{1, 5, 0x00336699},
                                           Uniform{5, 1, 0x00336699}, Uniform{2, 2, 0x00010203},
                                           Uniform{7, 4, kWhite}, Uniform{32, 32, kWhite}),
                         [](const auto& info) {
                             return NameOf(info.param.width) + "x" + NameOf(info.param.height) +
                                    (info.param.colour == kWhite ? "White" : "Colour");
                         });

// The blur over a plain array, visiting column by column and writing each
// result at once into `target`, which may be `source` itself.
void ReferenceBlur(const std::vector<COLORREF>& source, std::vector<COLORREF>& target, int width,
                   int height) {
    // Columns are the outer loop because an in-place blur depends on the visiting order: when (x,
    // y) is computed, column x - 1 and the pixel above are already new, the rest still old. Row by
    // row the averages would differ.
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            int sum[3] = {0, 0, 0}, count = 0;
            for (int nx = x - 1; nx <= x + 1; ++nx) {
                for (int ny = y - 1; ny <= y + 1; ++ny) {
                    // Skipped neighbours do not count, so a corner divides by 4 and, in a picture
                    // of one pixel, the divisor is 1. It is never 0, since (x, y) itself is in
                    // range.
                    if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
                    const COLORREF p = source[ny * width + nx];
                    // Shifts of 0, 8 and 16 pick red, green and blue; the high byte is not read.
                    for (int ch = 0; ch < 3; ++ch) sum[ch] += (p >> (8 * ch)) & 0xFF;
                    ++count;
                }
            }
            target[y * width + x] = RGB(sum[0] / count, sum[1] / count, sum[2] / count);
        }
    }
}

class BlurOrder : public WithQuiltmark<::testing::TestWithParam<bool>> {};

// With one DC as source and target, the neighbours to the left and above
// are already blurred when a pixel is computed.
TEST_P(BlurOrder, MatchesColumnOrderReference) {
    const bool inPlace = GetParam();
    const int w = 5, h = 4;
    std::vector<COLORREF> picture(w * h);
    for (int i = 0; i < w * h; ++i)
        picture[i] = RGB((i * 53) % 256, (i * 101 + 7) % 256, (i * 29) % 256);
    MemoryDC source(w, h), separate(w, h);
    // Turns the index into column and row, the inverse of y * w + x in `ReferenceBlur`: i = 7 is
    // column 2, row 1.
    for (int i = 0; i < w * h; ++i) SetPixel(source.get(), i % w, i / w, picture[i]);

    // `picture` must stay unblurred, since the separate branch uses it as the reference's input
    // and again to show that the source was left alone.
    std::vector<COLORREF> expected = picture;
    if (inPlace) {
        ReferenceBlur(expected, expected, w, h);
        lib.BlurImage(source.get(), w, h, source.get());
        EXPECT_EQ(source.Pixels(), expected);
    } else {
        ReferenceBlur(picture, expected, w, h);
        lib.BlurImage(source.get(), w, h, separate.get());
        EXPECT_EQ(separate.Pixels(), expected);
        EXPECT_EQ(source.Pixels(), picture) << "the source was written";
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, BlurOrder, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "inPlace" : "separate"; });

// The in-place result must differ from the separate one, or the test above
// could not tell the two orders apart.
TEST(BlurOrderFixture, InPlaceAndSeparateDiffer) {
    // A plain `TEST` that needs no library, under a suite name of its own because googletest does
    // not let a suite mix it with `BlurOrder`'s fixture. The runs part at (0, 1): 255 / 6 = 42
    // separately, but (63 + 255) / 6 = 53 in place, where the pixel above is already 63.
    const int w = 3, h = 3;
    std::vector<COLORREF> picture(w * h, kBlack), separate(w * h), inPlace(picture);
    picture[4] = inPlace[4] = kWhite;
    ReferenceBlur(picture, separate, w, h);
    ReferenceBlur(inPlace, inPlace, w, h);
    EXPECT_NE(separate, inPlace);
}

TEST_F(BlurTest, WritesOnlyThePicture) {
    MemoryDC source(6, 6), target(6, 6);
    source.Fill(kBlack);
    target.Fill(kUntouched);
    lib.BlurImage(source.get(), 3, 2, target.get());
    // Visits the margin as well as the picture. `ASSERT_EQ` stops at the first wrong pixel, which
    // avoids up to 36 messages for one fault.
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(GetPixel(target.get(), x, y), x < 3 && y < 2 ? kBlack : kUntouched)
                << "(" << x << ", " << y << ")";
}

// The source holds only (0, 0); the other three of a 2 x 2 picture read as
// CLR_INVALID, which counts as white, with no high byte in the result.
TEST_F(BlurTest, UnreadablePixelsCountAsWhite) {
    // All four windows cover the whole picture, so each result is (0 + 255 + 255 + 255) / 4 = 191.
    // The dead DC below then has to replace these greys with white.
    MemoryDC source(1, 1), target(2, 2);
    source.Fill(kBlack);
    lib.BlurImage(source.get(), 2, 2, target.get());
    EXPECT_EQ(target.Pixels(), std::vector<COLORREF>(4, Grey(255 * 3 / 4)));

    lib.BlurImage(DeadDC(), 2, 2, target.get());
    EXPECT_EQ(target.Pixels(), std::vector<COLORREF>(4, kWhite));
}

TEST_F(BlurTest, DeadOrNullTargetIsHarmless) {
    // No expectations follow: the test passes if the calls return. The sizes are valid, so the DCs
    // are the one thing wrong.
    MemoryDC source(4, 4);
    lib.BlurImage(source.get(), 4, 4, DeadDC());
    lib.BlurImage(source.get(), 4, 4, nullptr);
    lib.BlurImage(nullptr, 4, 4, nullptr);
}

struct Size {
    int16_t width, height;
};

class BlurNoSize : public WithQuiltmark<::testing::TestWithParam<Size>> {};

// A black source over a `kUntouched` target makes even one drawn pixel visible. INT16_MIN is in
// the list because its negation does not fit 16 bits.
TEST_P(BlurNoSize, DrawsNothing) {
    MemoryDC source(4, 4), target(4, 4);
    source.Fill(kBlack);
    target.Fill(kUntouched);
    lib.BlurImage(source.get(), GetParam().width, GetParam().height, target.get());
    EXPECT_EQ(target.Pixels(), std::vector<COLORREF>(16, kUntouched));
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlurNoSize,
                         ::testing::Values(Size{0, 3}, Size{3, 0}, Size{-1, 3}, Size{3, -1},
                                           Size{INT16_MIN, INT16_MIN}),
                         [](const auto& info) {
                             return NameOf(info.param.width) + "x" + NameOf(info.param.height);
                         });

// ---- StretchBlit -----------------------------------------------------------

// Pixel (x, y) of the source says where it is.
COLORREF At(int x, int y) {
    // Red holds the column and green the row, so both must stay below 256. The constant blue means
    // that no marked pixel equals black.
    return RGB(x, y, 7);
}

void FillWithPositions(MemoryDC& dc) {
    for (int y = 0; y < dc.height(); ++y)
        for (int x = 0; x < dc.width(); ++x) SetPixel(dc.get(), x, y, At(x, y));
}

class StretchTest : public WithQuiltmark<> {};

// Target column tx takes source column tx * 3.125 with the fraction cut: 7 gives 21.875 and so 21,
// 8 gives exactly 25. That is why the gaps are mostly 3 and sometimes 4. The 40 x 40 target keeps
// an 8 pixel margin to catch overshoot.
TEST_F(StretchTest, From100To32TakesEveryThirdOrFourth) {
    MemoryDC source(100, 100), target(40, 40);
    FillWithPositions(source);
    target.Fill(kUntouched);
    lib.StretchBlit(source.get(), 100, 100, target.get(), 32, 32);

    // Written out as literals, so they check the result independently of the 25 / 8 formula in the
    // loop below.
    const int firstColumns[] = {0, 3, 6, 9, 12, 15, 18, 21, 25, 28, 31};
    for (int tx = 0; tx < 11; ++tx)
        EXPECT_EQ(GetPixel(target.get(), tx, 0), At(firstColumns[tx], 0));
    EXPECT_EQ(GetPixel(target.get(), 30, 30), At(93, 93));
    EXPECT_EQ(GetPixel(target.get(), 31, 31), At(96, 96));
    for (int ty = 0; ty < 40; ++ty) {
        for (int tx = 0; tx < 40; ++tx) {
            const COLORREF expected =
                tx < 32 && ty < 32 ? At(tx * 25 / 8, ty * 25 / 8) : kUntouched; // 3.125 = 25/8
            ASSERT_EQ(GetPixel(target.get(), tx, ty), expected) << "(" << tx << ", " << ty << ")";
        }
    }
}

// Half steps take each source pixel twice in both directions: target (5, 2) comes from source (2,
// 1). The last pair, 62 and 63, takes column 31.
TEST_F(StretchTest, From32To64MakesTwoByTwoBlocks) {
    MemoryDC source(32, 32), target(66, 66);
    FillWithPositions(source);
    target.Fill(kUntouched);
    lib.StretchBlit(source.get(), 32, 32, target.get(), 64, 64);
    for (int ty = 0; ty < 66; ++ty) {
        for (int tx = 0; tx < 66; ++tx) {
            const COLORREF expected = tx < 64 && ty < 64 ? At(tx / 2, ty / 2) : kUntouched;
            ASSERT_EQ(GetPixel(target.get(), tx, ty), expected) << "(" << tx << ", " << ty << ")";
        }
    }
}

TEST_F(StretchTest, EqualSizesCopy) {
    MemoryDC source(17, 9), target(17, 9);
    FillWithPositions(source);
    lib.StretchBlit(source.get(), 17, 9, target.get(), 17, 9);
    EXPECT_EQ(target.Pixels(), source.Pixels());
}

struct Stretch {
    int16_t sourceWidth, sourceHeight, targetWidth, targetHeight;
};

// All four sizes go into the name because googletest requires unique names within a suite, and
// several entries share the same source size. Names may not contain a minus sign either.
std::string StretchName(const ::testing::TestParamInfo<Stretch>& info) {
    const Stretch& s = info.param;
    return NameOf(s.sourceWidth) + "x" + NameOf(s.sourceHeight) + "to" + NameOf(s.targetWidth) +
           "x" + NameOf(s.targetHeight);
}

// Steps such as 1/6, 3/7 or 60/13 fall just short of the source size after the
// last target column or row; exactly the target size must still be written.
class StretchInexactStep : public WithQuiltmark<::testing::TestWithParam<Stretch>> {};

// Adding 1/6 six times can give slightly less than 1, so a loop that went by the source coordinate
// could draw a seventh column. The two spare columns and rows would show it. A read past the black
// source would show too, as white.
TEST_P(StretchInexactStep, WritesExactlyTheTargetSize) {
    const Stretch& s = GetParam();
    MemoryDC source(s.sourceWidth, s.sourceHeight), target(s.targetWidth + 2, s.targetHeight + 2);
    source.Fill(kBlack);
    target.Fill(kUntouched);
    lib.StretchBlit(source.get(), s.sourceWidth, s.sourceHeight, target.get(), s.targetWidth,
                    s.targetHeight);
    for (int ty = 0; ty < target.height(); ++ty) {
        for (int tx = 0; tx < target.width(); ++tx) {
            const bool inside = tx < s.targetWidth && ty < s.targetHeight;
            ASSERT_EQ(GetPixel(target.get(), tx, ty), inside ? kBlack : kUntouched)
                << "(" << tx << ", " << ty << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StretchInexactStep,
                         ::testing::Values(Stretch{1, 5, 6, 49}, Stretch{32, 1, 96, 10},
                                           Stretch{3, 60, 7, 11}, Stretch{60, 3, 13, 10}),
                         StretchName);

class StretchNoSize : public WithQuiltmark<::testing::TestWithParam<Stretch>> {};

// Zero on the target side leaves the step undefined, and zero on the source side makes it 0, so a
// coordinate would never advance. Returning at all is part of the test.
TEST_P(StretchNoSize, EndsAndDrawsNothing) {
    const Stretch& s = GetParam();
    MemoryDC source(8, 8), target(8, 8);
    source.Fill(kBlack);
    target.Fill(kUntouched);
    lib.StretchBlit(source.get(), s.sourceWidth, s.sourceHeight, target.get(), s.targetWidth,
                    s.targetHeight);
    EXPECT_EQ(target.Pixels(), std::vector<COLORREF>(64, kUntouched));
}

INSTANTIATE_TEST_SUITE_P(Sizes, StretchNoSize,
                         ::testing::Values(Stretch{8, 8, 0, 8}, Stretch{8, 8, 8, 0},
                                           Stretch{8, 8, -1, -1}, Stretch{8, 8, INT16_MIN, 3},
                                           Stretch{0, 8, 8, 8}, Stretch{8, 0, 8, 8},
                                           Stretch{-5, 8, 8, 8},
                                           Stretch{INT16_MIN, INT16_MIN, 8, 8}),
                         StretchName);

// The largest 16-bit sizes: a step of 1/32767 must still move the
// coordinate, and one of 32767 reads one pixel.
TEST_F(StretchTest, LargestSizesEnd) {
    // 32768 pixels are one more than the call may fill, so the last must stay untouched. All 32767
    // others come from the single source pixel, since 32766/32767 is still below 1.
    MemoryDC one(1, 1), wide(32768, 1);
    one.Fill(kBlack);
    wide.Fill(kUntouched);
    lib.StretchBlit(one.get(), 1, 1, wide.get(), INT16_MAX, 1);
    std::vector<COLORREF> expected(32768, kBlack);
    expected[32767] = kUntouched;
    EXPECT_EQ(wide.Pixels(), expected);

    MemoryDC target(2, 2);
    target.Fill(kUntouched);
    // The stated source size is far larger than the one-pixel DC. Only a read at (0, 0) gives
    // black; any other would give white.
    lib.StretchBlit(one.get(), INT16_MAX, INT16_MAX, target.get(), 1, 1);
    EXPECT_EQ(target.Pixels(), (std::vector<COLORREF>{kBlack, kUntouched, kUntouched, kUntouched}));
}

TEST_F(StretchTest, UnreadableSourceGivesWhite) {
    MemoryDC target(4, 4);
    target.Fill(kUntouched);
    lib.StretchBlit(DeadDC(), 2, 2, target.get(), 4, 4);
    EXPECT_EQ(target.Pixels(), std::vector<COLORREF>(16, kWhite));

    MemoryDC small(1, 1);
    small.Fill(kBlack);
    // Removes the white of the first call, which would otherwise satisfy the check of (1, 0)
    // without a write. With a step of 1, that pixel reads source column 1, outside the 1 x 1
    // bitmap.
    target.Fill(kUntouched);
    lib.StretchBlit(small.get(), 2, 1, target.get(), 2, 1);
    EXPECT_EQ(GetPixel(target.get(), 0, 0), kBlack);
    EXPECT_EQ(GetPixel(target.get(), 1, 0), kWhite);
}

TEST_F(StretchTest, DeadOrNullTargetIsHarmless) {
    MemoryDC source(4, 4);
    lib.StretchBlit(source.get(), 4, 4, DeadDC(), 8, 8);
    lib.StretchBlit(source.get(), 4, 4, nullptr, 8, 8);
    lib.StretchBlit(nullptr, 4, 4, nullptr, 8, 8);
}

} // namespace
