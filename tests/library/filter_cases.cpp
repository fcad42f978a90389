// BlurImage and StretchBlit: the worked examples, in-place order, sizes that
// draw nothing, sizes at the 16-bit limit, and unreadable pixels.
#include <stdint.h>

#include <string>
#include <vector>

#include "tests/library/library_cases.h"

namespace {

COLORREF Grey(int level) {
    return RGB(level, level, level);
}

// ---- BlurImage -------------------------------------------------------------

void WhiteCentreOnBlack(Check& check) {
    // The white pixel lies in the window of all nine pixels, so each sum is 255 and the result
    // depends on the number of neighbours alone: 4 at a corner, 6 at an edge, 9 in the centre.
    // Quotients are cut, not rounded: 63.75 becomes 63.
    TestDC source(3, 3), target(3, 3);
    source.Fill(kBlack);
    SetPixel(source.get(), 1, 1, kWhite);
    Quiltmark().BlurImage(source.get(), 3, 3, target.get());
    const COLORREF c = Grey(63), e = Grey(42), m = Grey(28); // 255/4, 255/6, 255/9
    check.EqualImage(target, {c, e, c, e, m, e, c, e, c}, "target");
}

// `colour` has red in its lowest byte, so 0x00336699 is red 0x99, green 0x66, blue 0x33. Three
// different channels show a swap that a grey would hide.
struct UniformPicture {
    int16_t width, height;
    COLORREF colour;
};

// With one colour each sum is `count` times the channel, so the division is exact whatever the
// count: 0x99 with 4 neighbours gives 612 / 4 = 153 again. A fixed divisor of 9 would darken the
// borders. The target is filled first so that a pixel left out shows.
void OneColourComesOutUnchanged(Check& check, const UniformPicture& u) {
    TestDC source(u.width, u.height), target(u.width, u.height);
    source.Fill(u.colour);
    target.Fill(kUntouched);
    Quiltmark().BlurImage(source.get(), u.width, u.height, target.get());
    check.EqualImage(target, std::vector<COLORREF>(u.width * u.height, u.colour), "target");
}

// The blur over a plain array, visiting column by column and writing each
// result at once into `target`, which may be `source` itself.
void ReferenceBlur(const std::vector<COLORREF>& source, std::vector<COLORREF>& target, int width,
                   int height) {
    // The loop order matters when both arguments are the same vector. Pixel (x, y) then sees new
    // values in column x - 1 and at (x, y - 1), and old ones at itself, below and to the right.
    // Swapping the loops would change the in-place result.
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            int sum[3] = {0, 0, 0}, count = 0;
            for (int nx = x - 1; nx <= x + 1; ++nx) {
                for (int ny = y - 1; ny <= y + 1; ++ny) {
                    // Neighbours outside the picture are left out of both sum and count. The pixel
                    // itself passes this test, so `count` is at least 1 and the division below
                    // never divides by zero.
                    if (nx < 0 || nx >= width || ny < 0 || ny >= height) continue;
                    const COLORREF p = source[ny * width + nx];
                    for (int ch = 0; ch < 3; ++ch) sum[ch] += (p >> (8 * ch)) & 0xFF;
                    ++count;
                }
            }
            target[y * width + x] = RGB(sum[0] / count, sum[1] / count, sum[2] / count);
        }
    }
}

// With one DC as source and target, the neighbours to the left and above
// are already blurred when a pixel is computed.
void MatchesColumnOrderReference(Check& check, bool inPlace) {
    const int w = 5, h = 4;
    std::vector<COLORREF> picture(w * h);
    // Uneven values in all three channels make a wrong neighbour or a swapped channel change the
    // averages. For i = 7 the products 371, 714 and 203 wrap to RGB(115, 202, 203), placed at
    // column 2, row 1.
    for (int i = 0; i < w * h; ++i)
        picture[i] = RGB((i * 53) % 256, (i * 101 + 7) % 256, (i * 29) % 256);
    TestDC source(w, h), separate(w, h);
    for (int i = 0; i < w * h; ++i) SetPixel(source.get(), i % w, i / w, picture[i]);

    // A copy, so that `picture` stays as the record of the unblurred source. The in-place branch
    // blurs this copy; the other overwrites all of it and needs just its size.
    std::vector<COLORREF> expected = picture;
    if (inPlace) {
        ReferenceBlur(expected, expected, w, h);
        Quiltmark().BlurImage(source.get(), w, h, source.get());
        check.EqualImage(source, expected, "blurred in place");
    } else {
        ReferenceBlur(picture, expected, w, h);
        Quiltmark().BlurImage(source.get(), w, h, separate.get());
        check.EqualImage(separate, expected, "target");
        check.EqualImage(source, picture, "the source was written");
    }
}

// The in-place result must differ from the separate one, or the case above
// could not tell the two orders apart.
void InPlaceAndSeparateReferencesDiffer(Check& check) {
    // Traced by hand: (0, 0) is 255 / 4 = 63 in both runs. At (0, 1) the separate run gives 255 /
    // 6 = 42, but in place the 63 just written above joins the sum: (63 + 255) / 6 = 53.
    const int w = 3, h = 3;
    std::vector<COLORREF> picture(w * h, kBlack), separate(w * h);
    picture[4] = kWhite;
    std::vector<COLORREF> inPlace = picture;
    ReferenceBlur(picture, separate, w, h);
    ReferenceBlur(inPlace, inPlace, w, h);
    check.True(separate != inPlace, "the two references are the same");
}

void WritesOnlyThePicture(Check& check) {
    // The margin to the right and below catches writes past the picture, and the unequal 3 x 2
    // makes swapped axes visible.
    TestDC source(6, 6), target(6, 6);
    source.Fill(kBlack);
    target.Fill(kUntouched);
    Quiltmark().BlurImage(source.get(), 3, 2, target.get());
    check.EqualImage(target,
                     Image(6, 6, [](int x, int y) { return x < 3 && y < 2 ? kBlack : kUntouched; }),
                     "target");
}

// The source holds only (0, 0); the other three of a 2 x 2 picture read as
// CLR_INVALID, which counts as white, with no high byte in the result.
void UnreadablePixelsCountAsWhite(Check& check) {
    // In a 2 x 2 picture each window covers all four pixels, so the results are equal: (0 + 3 *
    // 255) / 4 = 191.
    TestDC source(1, 1), target(2, 2);
    source.Fill(kBlack);
    Quiltmark().BlurImage(source.get(), 2, 2, target.get());
    check.EqualImage(target, std::vector<COLORREF>(4, Grey(255 * 3 / 4)), "from a 1 x 1 source");

    // The target still holds the grey 191 from the first call, so a call that drew nothing would
    // fail here without a new fill.
    Quiltmark().BlurImage(DeadDC(), 2, 2, target.get());
    check.EqualImage(target, std::vector<COLORREF>(4, kWhite), "from a dead DC");
}

// Nothing to see but that the calls come back.
void BlurDeadOrNullTargetIsHarmless(Check&) {
    TestDC source(4, 4);
    Quiltmark().BlurImage(source.get(), 4, 4, DeadDC());
    Quiltmark().BlurImage(source.get(), 4, 4, nullptr);
    Quiltmark().BlurImage(nullptr, 4, 4, nullptr);
}

struct Size {
    int16_t width, height;
};

// Sizes such as 0 x 3 pair an empty side with one that fits the 4 x 4 DCs, so one bad side alone
// must be enough to stop the drawing.
void BlurNoSizeDrawsNothing(Check& check, const Size& size) {
    TestDC source(4, 4), target(4, 4);
    source.Fill(kBlack);
    target.Fill(kUntouched);
    Quiltmark().BlurImage(source.get(), size.width, size.height, target.get());
    check.EqualImage(target, std::vector<COLORREF>(16, kUntouched), "target");
}

// ---- StretchBlit -----------------------------------------------------------

// Pixel (x, y) of the source says where it is.
COLORREF At(int x, int y) {
    // Column in red and row in green, so a mismatch tells which source pixel was taken.
    // Coordinates must stay below 256 to fit a byte; the largest used here is 99. The blue of 7
    // keeps (0, 0) apart from black.
    return RGB(x, y, 7);
}

void FillWithPositions(const TestDC& dc) {
    for (int y = 0; y < dc.height(); ++y)
        for (int x = 0; x < dc.width(); ++x) SetPixel(dc.get(), x, y, At(x, y));
}

// The step is 100 / 32 = 3.125 and fractions are cut: column 7 is at 21.875 and takes 21, column 8
// is at 25 and takes 25, the first gap of four. Column 31 is at 96.875, so source columns 97 to 99
// are not used.
void From100To32TakesEveryThirdOrFourth(Check& check) {
    TestDC source(100, 100), target(40, 40);
    FillWithPositions(source);
    target.Fill(kUntouched);
    Quiltmark().StretchBlit(source.get(), 100, 100, target.get(), 32, 32);

    const int firstColumns[] = {0, 3, 6, 9, 12, 15, 18, 21, 25, 28, 31};
    for (int tx = 0; tx < 11; ++tx) {
        check.EqualColour(GetPixel(target.get(), tx, 0), At(firstColumns[tx], 0),
                          "column " + std::to_string(tx));
    }
    check.EqualColour(GetPixel(target.get(), 30, 30), At(93, 93), "(30, 30)");
    check.EqualColour(GetPixel(target.get(), 31, 31), At(96, 96), "(31, 31)");
    check.EqualImage(target,
                     Image(40, 40,
                           [](int tx, int ty) {
                               // the step 3.125 is 25/8
                               return tx < 32 && ty < 32 ? At(tx * 25 / 8, ty * 25 / 8)
                                                         : kUntouched;
                           }),
                     "target");
}

void From32To64MakesTwoByTwoBlocks(Check& check) {
    TestDC source(32, 32), target(66, 66);
    FillWithPositions(source);
    target.Fill(kUntouched);
    // The step is 0.5, so target columns 62 and 63 both take source column 31, the last one. A
    // 65th column would land in the two spare ones.
    Quiltmark().StretchBlit(source.get(), 32, 32, target.get(), 64, 64);
    check.EqualImage(
        target,
        Image(66, 66,
              [](int tx, int ty) { return tx < 64 && ty < 64 ? At(tx / 2, ty / 2) : kUntouched; }),
        "target");
}

void EqualSizesCopy(Check& check) {
    TestDC source(17, 9), target(17, 9);
    FillWithPositions(source);
    Quiltmark().StretchBlit(source.get(), 17, 9, target.get(), 17, 9);
    check.EqualImage(target, source.Pixels(), "target");
}

struct Stretch {
    int16_t sourceWidth, sourceHeight, targetWidth, targetHeight;
};

std::string StretchName(const Stretch& s) {
    return NameOf(s.sourceWidth) + "x" + NameOf(s.sourceHeight) + "to" + NameOf(s.targetWidth) +
           "x" + NameOf(s.targetHeight);
}

// Steps such as 1/6, 3/7 or 60/13 fall just short of the source size after
// the last target column or row; exactly the target size must still be
// written.
void WritesExactlyTheTargetSize(Check& check, const Stretch& s) {
    // The two spare columns and rows catch an overshoot. Six added steps of 1/6 can end just under
    // 1, and a loop that ran until the coordinate reached the source size would then draw a
    // seventh column. The source is all black, so which pixel is taken does not matter, but a read
    // beyond it would come out white and fail.
    TestDC source(s.sourceWidth, s.sourceHeight), target(s.targetWidth + 2, s.targetHeight + 2);
    source.Fill(kBlack);
    target.Fill(kUntouched);
    Quiltmark().StretchBlit(source.get(), s.sourceWidth, s.sourceHeight, target.get(),
                            s.targetWidth, s.targetHeight);
    check.EqualImage(target,
                     Image(target.width(), target.height(),
                           [&](int tx, int ty) {
                               return tx < s.targetWidth && ty < s.targetHeight ? kBlack
                                                                                : kUntouched;
                           }),
                     "target");
}

// A target size of 0 gives no usable step, and a source size of 0 gives a step of 0 that never
// moves the coordinate. The call must return in both cases.
void StretchNoSizeEndsAndDrawsNothing(Check& check, const Stretch& s) {
    TestDC source(8, 8), target(8, 8);
    source.Fill(kBlack);
    target.Fill(kUntouched);
    Quiltmark().StretchBlit(source.get(), s.sourceWidth, s.sourceHeight, target.get(),
                            s.targetWidth, s.targetHeight);
    check.EqualImage(target, std::vector<COLORREF>(64, kUntouched), "target");
}

// The largest 16-bit sizes: a step of 1/32767 must still move the
// coordinate, and one of 32767 reads one pixel.
void LargestSizesEnd(Check& check) {
    // `wide` has one pixel more than INT16_MAX, so index 32767 lies just past the target and must
    // keep its fill. The last column drawn is at 32766/32767, still inside source column 0.
    TestDC one(1, 1), wide(32768, 1);
    one.Fill(kBlack);
    wide.Fill(kUntouched);
    Quiltmark().StretchBlit(one.get(), 1, 1, wide.get(), INT16_MAX, 1);
    std::vector<COLORREF> expected(32768, kBlack);
    expected[32767] = kUntouched;
    check.EqualImage(wide, expected, "1 x 1 to 32767 x 1");

    TestDC target(2, 2);
    target.Fill(kUntouched);
    // The DC holds a single pixel whatever size the call states. A read anywhere but (0, 0) would
    // give white, so black shows where the coordinate starts.
    Quiltmark().StretchBlit(one.get(), INT16_MAX, INT16_MAX, target.get(), 1, 1);
    check.EqualImage(target, {kBlack, kUntouched, kUntouched, kUntouched},
                     "32767 x 32767 to 1 x 1");
}

void UnreadableSourceGivesWhite(Check& check) {
    TestDC target(4, 4);
    target.Fill(kUntouched);
    Quiltmark().StretchBlit(DeadDC(), 2, 2, target.get(), 4, 4);
    check.EqualImage(target, std::vector<COLORREF>(16, kWhite), "from a dead DC");

    TestDC small(1, 1);
    small.Fill(kBlack);
    // Filled again because the first call left white everywhere. Without this, a call that skipped
    // (1, 0) would still find the white expected there.
    target.Fill(kUntouched);
    Quiltmark().StretchBlit(small.get(), 2, 1, target.get(), 2, 1);
    check.EqualColour(GetPixel(target.get(), 0, 0), kBlack, "(0, 0) from a 1 x 1 source");
    check.EqualColour(GetPixel(target.get(), 1, 0), kWhite, "(1, 0) from a 1 x 1 source");
}

// Nothing to see but that the calls come back.
void StretchDeadOrNullTargetIsHarmless(Check&) {
    // The sizes are valid in all three calls, so an early return for an empty size cannot stand in
    // for handling the DC.
    TestDC source(4, 4);
    Quiltmark().StretchBlit(source.get(), 4, 4, DeadDC(), 8, 8);
    Quiltmark().StretchBlit(source.get(), 4, 4, nullptr, 8, 8);
    Quiltmark().StretchBlit(nullptr, 4, 4, nullptr, 8, 8);
}

} // namespace

// Appends to `cases` and keeps what is already there. Checks with a parameter are wrapped in a
// lambda, one case per table row, with the sizes in the name to tell rows apart.
void AddFilterCases(std::vector<LibraryCase>& cases) {
    cases.push_back({"BlurImage_WhiteCentreOnBlack", WhiteCentreOnBlack});

    // White gives the largest sums (9 x 255), which must not overflow 16 bits.
    const UniformPicture uniforms[] = {{1, 1, 0x00336699}, {1, 5, 0x00336699}, {5, 1, 0x00336699},
                                       {2, 2, 0x00010203}, {7, 4, kWhite},     {32, 32, kWhite}};
    for (const UniformPicture& u : uniforms) {
        // `u` refers to a local array, while the lambda lives on in the caller's vector. It is
        // therefore captured by value; a reference would dangle once this function returns. The
        // same goes for `size` and `s` below.
        cases.push_back({"BlurImage_Uniform_" + NameOf(u.width) + "x" + NameOf(u.height) +
                             (u.colour == kWhite ? "White" : "Colour"),
                         [u](Check& check) { OneColourComesOutUnchanged(check, u); }});
    }

    cases.push_back({"BlurImage_Order_separate",
                     [](Check& check) { MatchesColumnOrderReference(check, false); }});
    cases.push_back({"BlurImage_Order_inPlace",
                     [](Check& check) { MatchesColumnOrderReference(check, true); }});
    cases.push_back(
        {"BlurImage_InPlaceAndSeparateReferencesDiffer", InPlaceAndSeparateReferencesDiffer});
    cases.push_back({"BlurImage_WritesOnlyThePicture", WritesOnlyThePicture});
    cases.push_back({"BlurImage_UnreadablePixelsCountAsWhite", UnreadablePixelsCountAsWhite});
    cases.push_back({"BlurImage_DeadOrNullTargetIsHarmless", BlurDeadOrNullTargetIsHarmless});

    const Size noSizes[] = {{0, 3}, {3, 0}, {-1, 3}, {3, -1}, {INT16_MIN, INT16_MIN}};
    for (const Size& size : noSizes) {
        cases.push_back({"BlurImage_NoSize_" + NameOf(size.width) + "x" + NameOf(size.height),
                         [size](Check& check) { BlurNoSizeDrawsNothing(check, size); }});
    }

    cases.push_back(
        {"StretchBlit_From100To32TakesEveryThirdOrFourth", From100To32TakesEveryThirdOrFourth});
    cases.push_back({"StretchBlit_From32To64MakesTwoByTwoBlocks", From32To64MakesTwoByTwoBlocks});
    cases.push_back({"StretchBlit_EqualSizesCopy", EqualSizesCopy});

    // Column and row steps are 1/6 and 5/49, 1/3 and 1/10, 3/7 and 60/11, 60/13 and 3/10. None is
    // exact in binary, so adding them up gathers a rounding error.
    const Stretch inexact[] = {{1, 5, 6, 49}, {32, 1, 96, 10}, {3, 60, 7, 11}, {60, 3, 13, 10}};
    for (const Stretch& s : inexact) {
        cases.push_back({"StretchBlit_InexactStep_" + StretchName(s),
                         [s](Check& check) { WritesExactlyTheTargetSize(check, s); }});
    }

    // The first four rows have a bad target size and the last four a bad source size, with the
    // other end valid each time.
    const Stretch stretchNoSizes[] = {
        {8, 8, 0, 8}, {8, 8, 8, 0}, {8, 8, -1, -1}, {8, 8, INT16_MIN, 3},
        {0, 8, 8, 8}, {8, 0, 8, 8}, {-5, 8, 8, 8},  {INT16_MIN, INT16_MIN, 8, 8}};
    for (const Stretch& s : stretchNoSizes) {
        cases.push_back({"StretchBlit_NoSize_" + StretchName(s),
                         [s](Check& check) { StretchNoSizeEndsAndDrawsNothing(check, s); }});
    }

    cases.push_back({"StretchBlit_LargestSizesEnd", LargestSizesEnd});
    cases.push_back({"StretchBlit_UnreadableSourceGivesWhite", UnreadableSourceGivesWhite});
    cases.push_back({"StretchBlit_DeadOrNullTargetIsHarmless", StretchDeadOrNullTargetIsHarmless});
}
