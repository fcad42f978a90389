// DrawImage: the length rule, where each cell lands, the palette table, and
// what a bad argument gets.
#include <stdint.h>

#include <string>

#include "palettes/palettes.h"
#include "tests/library/library_cases.h"

namespace {

// A DC larger than the pattern, so that a pixel drawn outside the 32 x 32
// square would show.
void DrawsTheSquareOnly(Check& check) {
    TestDC dc(40, 40);
    // The fill marks each pixel DrawImage has not written: columns and rows 32 to 39 must keep it,
    // while (31, 31) must turn black.
    dc.Fill(kUntouched);
    // A wrong result ends the case here, so the pixels are compared only after a call that claims
    // to have drawn.
    if (!check.Equal(Quiltmark().DrawImage(Uniform('E').c_str(), 1, dc.get()), 100, "result")) {
        return;
    }
    check.EqualImage(
        dc, Image(40, 40, [](int x, int y) { return x < 32 && y < 32 ? kBlack : kUntouched; }),
        "pixels");
}

struct RefusedText {
    const char* name;
    std::string text; // may hold a zero byte before its end
};

// DrawImage gets a bare pointer and no length, so it must find the end by the first zero byte. The
// unchanged fill shows that the refusal comes before any cell is drawn.
void Refused(Check& check, const RefusedText& r) {
    TestDC dc(32, 32);
    dc.Fill(kUntouched);
    check.Equal(Quiltmark().DrawImage(r.text.c_str(), 1, dc.get()), 101, "result");
    check.EqualImage(dc, std::vector<COLORREF>(32 * 32, kUntouched), "pixels");
}

// The string keeps its full size, but a reader of its c_str() stops at `index`: WithZeroAt(500)
// reads as 500 characters. `index` must lie inside the text.
std::string WithZeroAt(size_t index) {
    std::string text = Uniform('1');
    text[index] = '\0';
    return text;
}

// x and y are written out, not computed, so the table checks the row-by-row rule index = 32 * y +
// x by itself: 69 = 32 * 2 + 5 lands at (5, 2).
struct Placement {
    int index;
    char code;
    int16_t palette;
    int x, y;
    COLORREF colour;
};

// One odd cell in a white pattern: it must land at its own pixel and nowhere
// else.
void CellLandsAtItsPixel(Check& check, const Placement& p) {
    // White is 'F' on palette 1 but '1' on palette 15, where 'F' is black. A placement on a
    // further palette needs this choice looked at again, since the other 1023 pixels are expected
    // white.
    std::string codes = Uniform(p.palette == 15 ? '1' : 'F');
    codes[p.index] = p.code;
    TestDC dc(32, 32);
    dc.Fill(kUntouched);
    if (!check.Equal(Quiltmark().DrawImage(codes.c_str(), p.palette, dc.get()), 100, "result")) {
        return;
    }
    check.EqualImage(
        dc, Image(32, 32, [&](int x, int y) { return x == p.x && y == p.y ? p.colour : kWhite; }),
        "pixels");
}

struct UniformCase {
    char code;
    int16_t palette;
    COLORREF colour;
};

void FillsTheSquare(Check& check, const UniformCase& u) {
    TestDC dc(32, 32);
    dc.Fill(kUntouched);
    if (!check.Equal(Quiltmark().DrawImage(Uniform(u.code).c_str(), u.palette, dc.get()), 100,
                     "result")) {
        return;
    }
    check.EqualImage(dc, std::vector<COLORREF>(32 * 32, u.colour), "pixels");
}

// Every code on every palette against the table, which catches a wrong
// offset, a code decoded one off, or "A" to "F" mixed up with "1" to "9".
void EachCodeGivesItsTableColour(Check& check, int16_t palette) {
    static const char kCodes[] = "123456789ABCDEF";
    std::string codes;
    // 1024 is 68 * 15 + 4, so each code comes up at least 68 times. As 32 is no multiple of 15,
    // each row starts two codes further on: row 1 starts with '3'.
    for (int i = 0; i < 1024; ++i) codes += kCodes[i % 15];
    TestDC dc(32, 32);
    if (!check.Equal(Quiltmark().DrawImage(codes.c_str(), palette, dc.get()), 100, "result")) {
        return;
    }
    check.EqualImage(dc,
                     Image(32, 32,
                           [&](int x, int y) {
                               // Turns the pixel back into the code's value, 1 to 15: (5, 2) is
                               // cell 69, 69 % 15 + 1 = 10, which is 'A'.
                               const int v = (32 * y + x) % 15 + 1;
                               return palettes::PaletteColour(palette, v);
                           }),
                     "pixels");
}

// A character that is no colour code leaves its cell alone; the rest is
// drawn.
void BadCodeCellIsLeftAlone(Check& check, char code) {
    std::string codes = Uniform('E');
    // Cell 100 is the pixel (4, 3). The text is still 1024 characters long, so the length rule
    // passes and the result stays 100.
    codes[100] = code;
    TestDC dc(32, 32);
    dc.Fill(kUntouched);
    if (!check.Equal(Quiltmark().DrawImage(codes.c_str(), 1, dc.get()), 100, "result")) return;
    std::vector<COLORREF> expected(32 * 32, kBlack);
    expected[100] = kUntouched;
    check.EqualImage(dc, expected, "pixels");
}

// The text is a good one, so the 101 can only come from the palette number.
void BadPalette(Check& check, int16_t palette) {
    TestDC dc(32, 32);
    dc.Fill(kUntouched);
    check.Equal(Quiltmark().DrawImage(Uniform('1').c_str(), palette, dc.get()), 101, "result");
    check.EqualImage(dc, std::vector<COLORREF>(32 * 32, kUntouched), "pixels");
}

void NullTextGives101(Check& check) {
    TestDC dc(32, 32);
    dc.Fill(kUntouched);
    check.Equal(Quiltmark().DrawImage(nullptr, 1, dc.get()), 101, "result");
    check.EqualImage(dc, std::vector<COLORREF>(32 * 32, kUntouched), "pixels");
}

// GDI drops what it cannot draw; the call still counts as drawn.
void UnusableDCsAreLeftToGdi(Check& check) {
    const QuiltmarkExports& lib = Quiltmark();
    const std::string codes = Uniform('E');
    check.Equal(lib.DrawImage(codes.c_str(), 1, nullptr), 100, "null DC");
    check.Equal(lib.DrawImage(codes.c_str(), 1, DeadDC()), 100, "dead DC");
    check.Equal(lib.DrawImage(codes.c_str(), 1, reinterpret_cast<HDC>(uintptr_t{0x5A5A5A})), 100,
                "made-up DC");

    // Only the cells with x and y below 8 have a pixel here; the other 960 fall outside, and must
    // neither change the result nor spoil these 64.
    TestDC small(8, 8);
    check.Equal(lib.DrawImage(codes.c_str(), 1, small.get()), 100, "8 x 8 DC");
    check.EqualImage(small, std::vector<COLORREF>(8 * 8, kBlack), "8 x 8 DC's pixels");
}

} // namespace

// Nothing is run here: each check is stored with a name built from its table row, so two rows of
// one table must not give the same name.
void AddDrawImageCases(std::vector<LibraryCase>& cases) {
    cases.push_back({"DrawImage_DrawsTheSquareOnlyAndReturns100", DrawsTheSquareOnly});

    const RefusedText refused[] = {{"codes1023", std::string(1023, '1')},
                                   {"codes1025", std::string(1025, '1')},
                                   {"zeroAt500", WithZeroAt(500)},
                                   {"empty", ""}};
    for (const RefusedText& r : refused) {
        // Captured by value, as in the loops below, because the stored function outlives the local
        // table. The copied std::string keeps its size, so a zero byte inside it survives.
        cases.push_back({std::string("DrawImage_RefusedText_") + r.name,
                         [r](Check& check) { Refused(check, r); }});
    }

    // Both ends of the first row, the start of the second and the last cell catch a wrong row
    // width or swapped axes. Cell 500 is 32 * 15 + 20, so (20, 15).
    const Placement placements[] = {{0, 'A', 1, 0, 0, 0x00FF7518},  {31, 'E', 1, 31, 0, kBlack},
                                    {32, 'E', 1, 0, 1, kBlack},     {33, 'E', 1, 1, 1, kBlack},
                                    {69, '9', 1, 5, 2, 0x00C5AD00}, {1023, 'E', 1, 31, 31, kBlack},
                                    {500, 'F', 15, 20, 15, kBlack}};
    for (const Placement& p : placements) {
        cases.push_back({"DrawImage_Cell_" + NameOf(p.index),
                         [p](Check& check) { CellLandsAtItsPixel(check, p); }});
    }

    const UniformCase uniforms[] = {
        {'1', 15, kWhite}, {'F', 15, kBlack}, {'F', 1, kWhite}, {'E', 1, kBlack}};
    for (const UniformCase& u : uniforms) {
        cases.push_back(
            {std::string("DrawImage_Uniform_code") + u.code + "OnPalette" + NameOf(u.palette),
             [u](Check& check) { FillsTheSquare(check, u); }});
    }

    for (int16_t palette = 1; palette <= 16; ++palette) {
        cases.push_back({"DrawImage_EveryCodeOnPalette_" + NameOf(palette),
                         [palette](Check& check) { EachCodeGivesItsTableColour(check, palette); }});
    }

    // '0', ':', '@' and 'G' are the ASCII neighbours of the two code ranges, and the last three
    // are negative where char is signed. A zero byte cannot be listed: it would shorten the text
    // and be refused.
    const char badCodes[] = {'0', 'G', 'a', 'f', ':', '@', ' ', '\x01', '\x80', '\xB9', '\xFF'};
    for (char code : badCodes) {
        // Without the cast a signed char would name '\xB9' by -71 instead of 185.
        cases.push_back({"DrawImage_BadCode_" + NameOf(static_cast<unsigned char>(code)),
                         [code](Check& check) { BadCodeCellIsLeftAlone(check, code); }});
    }

    // 0 and 17 lie just outside the accepted 1 to 16; the extremes would index far outside the
    // table if they were used unchecked.
    const int16_t badPalettes[] = {0, 17, -1, INT16_MIN, INT16_MAX};
    for (int16_t palette : badPalettes) {
        cases.push_back({"DrawImage_BadPalette_" + NameOf(palette),
                         [palette](Check& check) { BadPalette(check, palette); }});
    }

    cases.push_back({"DrawImage_NullTextGives101", NullTextGives101});
    cases.push_back({"DrawImage_UnusableDCsAreLeftToGdi", UnusableDCsAreLeftToGdi});
}
