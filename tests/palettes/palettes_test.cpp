// The built-in palettes: the colour codes both ways, the palette numbers and
// a few colours the library is known to draw, with what a bad argument gets.
#include "palettes/palettes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

namespace {

using palettes::ColourCode;
using palettes::ColourOf;

TEST(ColourCodes, EachColourNumberHasItsCode) {
    const struct {
        int colour;
        char code;
    } cases[] = {{1, '1'}, {2, '2'}, {9, '9'}, {10, 'A'}, {11, 'B'}, {15, 'F'}};
    for (const auto& c : cases) {
        EXPECT_EQ(ColourCode(c.colour), c.code) << "colour " << c.colour;
        EXPECT_EQ(ColourOf(c.code), c.colour) << "code " << c.code;
    }
    for (int colour = 1; colour <= palettes::kColourCount; ++colour)
        EXPECT_EQ(ColourOf(ColourCode(colour)), colour) << "colour " << colour;
}

TEST(ColourCodes, AnyOtherCharacterIsNoColour) {
    // Beside both runs, lower case, the end of a string and a byte above 127
    // (negative where char is signed).
    const char others[] = {'0', ':', '@', 'G', 'a', 'f', ' ', '\0', '\x80', '\xC1', '\xFF'};
    for (char code : others) EXPECT_EQ(ColourOf(code), 0) << "byte " << int(code);
}

TEST(ColourCodes, AnyOtherNumberHasNoCode) {
    for (int colour : {0, 16, -1, 17, 48, INT_MIN, INT_MAX})
        EXPECT_EQ(ColourCode(colour), '\0') << "colour " << colour;
}

TEST(PaletteNumbers, AreOneToSixteen) {
    const struct {
        int palette;
        bool valid;
    } cases[] = {{0, false},  {1, true},        {16, true},       {17, false},
                 {-1, false}, {INT_MIN, false}, {INT_MAX, false}, {0xFFFF, false}};
    for (const auto& c : cases)
        EXPECT_EQ(palettes::IsPaletteNumber(c.palette), c.valid) << "palette " << c.palette;
}

TEST(PaletteColours, AreTheLibrarysAsCOLORREFs) {
    // The colours the library's own cases expect it to draw.
    const struct {
        int palette, colour;
        uint32_t expected;
    } cases[] = {
        {1, 1, 0x002222CA},   {1, 9, 0x00C5AD00},  {1, 10, 0x00FF7518},  {1, 14, 0x00000000},
        {1, 15, 0x00FFFFFF},  {15, 1, 0x00FFFFFF}, {15, 15, 0x00000000}, {16, 15, 0x00FFFFFF},
        {12, 15, 0x004D043C}, {16, 1, 0x00736DFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(palettes::PaletteColour(c.palette, c.colour), c.expected)
            << "palette " << c.palette << " colour " << c.colour;
}

TEST(PaletteColours, TopByteIsAlwaysZero) {
    for (int p = 1; p <= palettes::kPaletteCount; ++p)
        for (int v = 1; v <= palettes::kColourCount; ++v)
            EXPECT_EQ(palettes::PaletteColour(p, v) >> 24, 0u)
                << "palette " << p << " colour " << v;
}

TEST(PaletteColours, ABadNumberGetsWhite) {
    const struct {
        int palette, colour;
    } cases[] = {{0, 1}, {17, 1}, {-1, 1}, {1, 0}, {1, 16}, {16, -1}, {0, 0}, {INT_MIN, INT_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(palettes::PaletteColour(c.palette, c.colour), 0x00FFFFFFu)
            << "palette " << c.palette << " colour " << c.colour;
}

} // namespace
