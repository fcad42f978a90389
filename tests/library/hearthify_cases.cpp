// Hearthify: nearest colours, ties, the total error, the layout of the
// result string and what a bad argument gets.
#include <limits.h>
#include <stdint.h>
#include <string.h>

#include <string>

#include "palettes/palettes.h"
#include "tests/library/library_cases.h"

namespace {

struct Conversion {
    bool ok = false;   // a non-null BSTR of exactly 1024 characters
    std::string codes; // its characters, narrowed
    int32_t totalError = 0;
};

// Converts and frees the result with SysFreeString, checking its length
// with SysStringLen and its bytes: each code followed by a zero byte, and
// the terminator after the last.
Conversion Convert(Check& check, HDC dc, int16_t palette) {
    Conversion c;
    c.totalError = 0x5EED;
    BSTR s = Quiltmark().Hearthify(dc, palette, &c.totalError);
    if (!check.True(s != nullptr, "Hearthify gave null for palette " + std::to_string(palette))) {
        return c;
    }
    if (check.Equal(SysStringLen(s), 1024, "SysStringLen of the result")) {
        unsigned char bytes[2050];
        memcpy(bytes, s, sizeof bytes);
        bool layout = bytes[2048] == 0 && bytes[2049] == 0;
        for (int i = 0; i < 1024; ++i) {
            layout = layout && bytes[2 * i] != 0 && bytes[2 * i + 1] == 0;
            c.codes += static_cast<char>(bytes[2 * i]);
        }
        c.ok = check.True(layout, "data bytes are not code, 0, code, 0, ...");
    }
    SysFreeString(s);
    return c;
}

struct UniformCase {
    const char* name;
    COLORREF colour;
    int16_t palette;
    char code;
    int32_t distance; // of each pixel
};

void EveryCellGetsTheNearestCode(Check& check, const UniformCase& u) {
    TestDC dc(32, 32);
    dc.Fill(u.colour);
    const Conversion c = Convert(check, dc.get(), u.palette);
    if (!c.ok) return;
    check.EqualText(c.codes, Uniform(u.code), "codes");
    check.Equal(c.totalError, 1024 * u.distance, "total error");
}

// The cell of pixel (x, y) is character 32 * y + x: a swapped x and y or a
// column-order layout shows here.
struct CellCase {
    int x, y;
    int index;
};

void PixelGoesToItsCharacter(Check& check, const CellCase& cell) {
    TestDC dc(32, 32);
    dc.Fill(kWhite);
    SetPixel(dc.get(), cell.x, cell.y, kBlack);
    const Conversion c = Convert(check, dc.get(), 1);
    if (!c.ok) return;
    std::string expected = Uniform('F');
    expected[cell.index] = 'E';
    check.EqualText(c.codes, expected, "codes");
    check.Equal(c.totalError, 0, "total error");
}

// Drawing every code and converting back must give the codes again: this
// ties the codes Hearthify writes to those DrawImage reads, on all fifteen.
// A palette that holds one colour twice gives the lower code for both.
void DrawnCodesComeBack(Check& check, int16_t palette) {
    static const char kCodes[] = "123456789ABCDEF";
    const auto colour = [palette](int slot) { return palettes::PaletteColour(palette, slot + 1); };
    std::string drawn, expected;
    for (int i = 0; i < 1024; ++i) {
        const int slot = (i + i / 32) % 15;
        int first = 0;
        while (colour(first) != colour(slot)) ++first;
        drawn += kCodes[slot];
        expected += kCodes[first];
    }
    TestDC dc(32, 32);
    if (!check.Equal(Quiltmark().DrawImage(drawn.c_str(), palette, dc.get()), 100, "DrawImage")) {
        return;
    }
    const Conversion c = Convert(check, dc.get(), palette);
    if (!c.ok) return;
    check.EqualText(c.codes, expected, "codes");
    check.Equal(c.totalError, 0, "total error");
}

// Mixed distances: the total is their sum, not the last one nor a maximum.
void TotalIsTheSumOfTheBestDistances(Check& check) {
    TestDC dc(32, 32);
    dc.Fill(kWhite);
    SetPixel(dc.get(), 3, 4, RGB(246, 246, 246));  // 27 from colour 1
    SetPixel(dc.get(), 30, 1, RGB(0, 0, 10));      // 10 from colour 15
    SetPixel(dc.get(), 0, 31, RGB(130, 127, 128)); // 3 from colour 8
    const Conversion c = Convert(check, dc.get(), 15);
    if (!c.ok) return;
    check.Equal(c.totalError, 27 + 10 + 3, "total error");
    check.Equal(c.codes[32 * 4 + 3], '1', "code of (3, 4)");
    check.Equal(c.codes[32 * 1 + 30], 'F', "code of (30, 1)");
    check.Equal(c.codes[32 * 31 + 0], '8', "code of (0, 31)");
}

void TotalIsResetWhateverItHeld(Check& check) {
    TestDC dc(32, 32);
    for (int32_t before : {12345, -1, INT_MAX, INT_MIN}) {
        int32_t total = before;
        BSTR s = Quiltmark().Hearthify(dc.get(), 1, &total);
        check.True(s != nullptr, "Hearthify gave null");
        check.Equal(total, 0, "total error that held " + std::to_string(before));
        SysFreeString(s);
    }
}

// A pixel GDI cannot supply reads as CLR_INVALID and is matched as white.
void PixelsOutsideTheSurfaceCountAsWhite(Check& check) {
    TestDC dc(16, 20);
    dc.Fill(kBlack);
    const Conversion c = Convert(check, dc.get(), 1);
    if (!c.ok) return;
    std::string expected;
    for (int i = 0; i < 1024; ++i) expected += i % 32 < 16 && i / 32 < 20 ? 'E' : 'F';
    check.EqualText(c.codes, expected, "codes");
    check.Equal(c.totalError, 0, "total error");
}

void DeadOrNullDCReadsAllWhite(Check& check) {
    for (HDC dc : {HDC{}, DeadDC()}) {
        const std::string which = dc ? "dead DC" : "null DC";
        const Conversion c = Convert(check, dc, 15);
        if (!c.ok) continue;
        check.EqualText(c.codes, Uniform('1'), which + ": codes");
        check.Equal(c.totalError, 0, which + ": total error");
    }
}

void BadPaletteGivesNullAndZeroError(Check& check, int16_t palette) {
    TestDC dc(32, 32);
    int32_t total = 777;
    BSTR s = Quiltmark().Hearthify(dc.get(), palette, &total);
    check.True(s == nullptr, "the result is not null");
    SysFreeString(s);
    check.Equal(total, 0, "total error");
}

void NullTotalErrorGivesNull(Check& check) {
    TestDC dc(32, 32);
    for (int16_t palette : {int16_t{1}, int16_t{0}}) {
        BSTR s = Quiltmark().Hearthify(dc.get(), palette, nullptr);
        check.True(s == nullptr, "palette " + std::to_string(palette) + ": the result is not null");
        SysFreeString(s);
    }
}

} // namespace

void AddHearthifyCases(std::vector<LibraryCase>& cases) {
    const UniformCase uniforms[] = {
        {"whiteOn1", kWhite, 1, 'F', 0},
        {"blackOn1", kBlack, 1, 'E', 0},
        {"colour10On1", 0x00FF7518, 1, 'A', 0},
        {"grey128On15", RGB(128, 128, 128), 15, '8', 0},
        // 27 from colour 1 (255) and from colour 2 (237): the lower wins
        {"tieOn15", RGB(246, 246, 246), 15, '1', 27},
        {"nearWhiteOn15", RGB(250, 250, 250), 15, '1', 15},
        // palette 14 has no white; its lightest is colour 1, 0x00D2D1EB
        {"whiteOn14", kWhite, 14, '1', (255 - 0xEB) + (255 - 0xD1) + (255 - 0xD2)}};
    for (const UniformCase& u : uniforms) {
        cases.push_back({std::string("Hearthify_Uniform_") + u.name,
                         [u](Check& check) { EveryCellGetsTheNearestCode(check, u); }});
    }

    const CellCase cells[] = {{5, 2, 69}, {2, 5, 162}, {31, 0, 31}, {0, 31, 992}, {31, 31, 1023}};
    for (const CellCase& cell : cells) {
        cases.push_back({"Hearthify_Cell_x" + NameOf(cell.x) + "y" + NameOf(cell.y),
                         [cell](Check& check) { PixelGoesToItsCharacter(check, cell); }});
    }

    for (int16_t palette = 1; palette <= 16; ++palette) {
        cases.push_back({"Hearthify_RoundTripOnPalette_" + NameOf(palette),
                         [palette](Check& check) { DrawnCodesComeBack(check, palette); }});
    }

    cases.push_back({"Hearthify_TotalIsTheSumOfTheBestDistances", TotalIsTheSumOfTheBestDistances});
    cases.push_back({"Hearthify_TotalIsResetWhateverItHeld", TotalIsResetWhateverItHeld});
    cases.push_back(
        {"Hearthify_PixelsOutsideTheSurfaceCountAsWhite", PixelsOutsideTheSurfaceCountAsWhite});
    cases.push_back({"Hearthify_DeadOrNullDCReadsAllWhite", DeadOrNullDCReadsAllWhite});

    const int16_t badPalettes[] = {0, 17, -1, INT16_MIN, INT16_MAX};
    for (int16_t palette : badPalettes) {
        cases.push_back({"Hearthify_BadPalette_" + NameOf(palette), [palette](Check& check) {
                             BadPaletteGivesNullAndZeroError(check, palette);
                         }});
    }
    cases.push_back({"Hearthify_NullTotalErrorGivesNull", NullTotalErrorGivesNull});
}
