// DrawImage: the length rule, where each cell lands, the palette table, and
// what a bad argument gets.
#include <cstdint>
#include <string>

#include "library/palette_table.h"
#include "tests/library/library_loader.h"

namespace {

// A COLORREF holds red in its lowest byte, then green, then blue. White and black read the same
// either way, but 0x00C5AD00 below is blue C5, green AD and no red.
constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

// A DC larger than the pattern, so that a pixel drawn outside the 32 x 32
// square would show.
class DrawImageTest : public WithQuiltmark<> {
  protected:
    // This override hides the base's SetUp, so it has to call it. GoogleTest builds a new fixture
    // for each test, so each one starts with a freshly filled DC.
    void SetUp() override {
        WithQuiltmark::SetUp();
        dc.Fill(kUntouched);
    }
    MemoryDC dc{40, 40};
};

TEST_F(DrawImageTest, DrawsTheSquareOnlyAndReturns100) {
    ASSERT_EQ(lib.DrawImage(Uniform('E').c_str(), 1, dc.get()), 100);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const COLORREF expected = x < 32 && y < 32 ? kBlack : kUntouched;
            // ASSERT stops at the first wrong pixel and prints its place, where EXPECT could
            // report up to 1600 of them.
            ASSERT_EQ(GetPixel(dc.get(), x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
}

struct RefusedText {
    const char* name;
    std::string text; // may hold a zero byte before its end
};

// The parameter base is handed through WithQuiltmark, which gives the test both `lib` and
// GetParam(). Each table has its own class, because a suite's parameters are tied to its class.
class DrawImageRefusedText : public WithQuiltmark<::testing::TestWithParam<RefusedText>> {};

TEST_P(DrawImageRefusedText, Gives101AndTouchesNothing) {
    MemoryDC dc(32, 32);
    dc.Fill(kUntouched);
    // EXPECT, not ASSERT: the pixels are compared even after a wrong result, which shows whether
    // the refused call drew something.
    EXPECT_EQ(lib.DrawImage(GetParam().text.c_str(), 1, dc.get()), 101);
    EXPECT_EQ(dc.Pixels(), std::vector<COLORREF>(32 * 32, kUntouched));
}

// Leaves the std::string at its full size while its c_str() ends at `index`, so only a length
// counted up to the first zero byte refuses it.
std::string WithZeroAt(size_t index) {
    std::string text = Uniform('1');
    text[index] = '\0';
    return text;
}

// One character too few, one too many, a text cut at 500 and none at all. GoogleTest wants these
// names unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Lengths, DrawImageRefusedText,
                         ::testing::Values(RefusedText{"codes1023", std::string(1023, '1')},
                                           RefusedText{"codes1025", std::string(1025, '1')},
                                           RefusedText{"zeroAt500", WithZeroAt(500)},
                                           RefusedText{"empty", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// `index` counts cells row by row, 32 to a row, and x, y give the same place by hand: 500 = 32 *
// 15 + 20 is (20, 15).
struct Placement {
    int index;
    char code;
    int16_t palette;
    int x, y;
    COLORREF colour;
};

class DrawImagePlacement : public WithQuiltmark<::testing::TestWithParam<Placement>> {};

// One odd cell in a white pattern: it must land at its own pixel and nowhere
// else.
TEST_P(DrawImagePlacement, CellLandsAtItsPixel) {
    const Placement& p = GetParam();
    // The background must come out white on either palette in the table: 'F' does so on palette 1,
    // '1' on palette 15.
    std::string codes = Uniform(p.palette == 15 ? '1' : 'F');
    codes[p.index] = p.code;
    MemoryDC dc(32, 32);
    dc.Fill(kUntouched);
    ASSERT_EQ(lib.DrawImage(codes.c_str(), p.palette, dc.get()), 100);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const COLORREF expected = x == p.x && y == p.y ? p.colour : kWhite;
            ASSERT_EQ(GetPixel(dc.get(), x, y), expected) << "(" << x << ", " << y << ")";
        }
    }
}

// Cells 31 and 32 sit on either side of a row's end, and 0 and 1023 are the pattern's corners. The
// index alone makes the name, so it may appear only once.
INSTANTIATE_TEST_SUITE_P(Cells, DrawImagePlacement,
                         ::testing::Values(Placement{0, 'A', 1, 0, 0, 0x00FF7518},
                                           Placement{31, 'E', 1, 31, 0, kBlack},
                                           Placement{32, 'E', 1, 0, 1, kBlack},
                                           Placement{33, 'E', 1, 1, 1, kBlack},
                                           Placement{69, '9', 1, 5, 2, 0x00C5AD00},
                                           Placement{1023, 'E', 1, 31, 31, kBlack},
                                           Placement{500, 'F', 15, 20, 15, kBlack}),
                         [](const auto& info) { return "cell" + NameOf(info.param.index); });

struct UniformCase {
    char code;
    int16_t palette;
    COLORREF colour;
};

class DrawImageUniform : public WithQuiltmark<::testing::TestWithParam<UniformCase>> {};

TEST_P(DrawImageUniform, FillsTheSquare) {
    MemoryDC dc(32, 32);
    dc.Fill(kUntouched);
    ASSERT_EQ(lib.DrawImage(Uniform(GetParam().code).c_str(), GetParam().palette, dc.get()), 100);
    EXPECT_EQ(dc.Pixels(), std::vector<COLORREF>(32 * 32, GetParam().colour));
}

// 'F' is white on palette 1 and black on palette 15, so a call that ignored the palette number
// would fail one of the two.
INSTANTIATE_TEST_SUITE_P(
    Pictures, DrawImageUniform,
    ::testing::Values(UniformCase{'1', 15, kWhite}, UniformCase{'F', 15, kBlack},
                      UniformCase{'F', 1, kWhite}, UniformCase{'E', 1, kBlack}),
    [](const auto& info) {
        return std::string("code") + info.param.code + "OnPalette" + NameOf(info.param.palette);
    });

// Every code on every palette against the table, which catches a wrong
// offset, a code decoded one off, or "A" to "F" mixed up with "1" to "9".
class DrawImageEveryPalette : public WithQuiltmark<::testing::TestWithParam<int>> {};

TEST_P(DrawImageEveryPalette, EachCodeGivesItsTableColour) {
    const int palette = GetParam();
    static const char kCodes[] = "123456789ABCDEF";
    std::string codes;
    for (int i = 0; i < 1024; ++i) codes += kCodes[i % 15];
    MemoryDC dc(32, 32);
    ASSERT_EQ(lib.DrawImage(codes.c_str(), static_cast<int16_t>(palette), dc.get()), 100);
    for (int i = 0; i < 1024; ++i) {
        // The codes repeat every 15 cells, so the cell number gives the value back: cell 24 has 24
        // % 15 + 1 = 10, the code 'A'.
        const int v = i % 15 + 1;
        // The table is flat, 15 colours to a palette, and both numbers count from 1: palette 2
        // with value 10 is entry 15 + 10 - 1 = 24, and palette 16 with value 15 is the last one
        // used, 239.
        ASSERT_EQ(GetPixel(dc.get(), i % 32, i / 32),
                  quiltmark::PaletteTable[15 * (palette - 1) + v - 1])
            << "palette " << palette << " code " << kCodes[v - 1];
    }
}

// Range leaves out its end, so this runs palettes 1 to 16.
INSTANTIATE_TEST_SUITE_P(Palettes, DrawImageEveryPalette, ::testing::Range(1, 17));

// A character that is no colour code leaves its cell alone; the rest is
// drawn.
class DrawImageBadCode : public WithQuiltmark<::testing::TestWithParam<char>> {};

TEST_P(DrawImageBadCode, CellIsLeftAlone) {
    std::string codes = Uniform('E');
    // Replaces one character and adds none, so the text keeps its 1024 characters. Cell 100 is the
    // pixel (4, 3).
    codes[100] = GetParam();
    MemoryDC dc(32, 32);
    dc.Fill(kUntouched);
    ASSERT_EQ(lib.DrawImage(codes.c_str(), 1, dc.get()), 100);
    std::vector<COLORREF> expected(32 * 32, kBlack);
    expected[100] = kUntouched;
    EXPECT_EQ(dc.Pixels(), expected);
}

// Takes in the characters just outside '1' to '9' and 'A' to 'F', small letters, and bytes above
// 0x7F, which are negative where char is signed and must not become a table index.
INSTANTIATE_TEST_SUITE_P(Characters, DrawImageBadCode,
                         ::testing::Values('0', 'G', 'a', 'f', ':', '@', ' ', '\x01', '\x80',
                                           '\xB9', '\xFF'));

class DrawImageBadPalette : public WithQuiltmark<::testing::TestWithParam<int16_t>> {};

// Text and DC are both good, so the palette number alone must cause the refusal, before the first
// pixel is drawn.
TEST_P(DrawImageBadPalette, Gives101AndTouchesNothing) {
    MemoryDC dc(32, 32);
    dc.Fill(kUntouched);
    EXPECT_EQ(lib.DrawImage(Uniform('1').c_str(), GetParam(), dc.get()), 101);
    EXPECT_EQ(dc.Pixels(), std::vector<COLORREF>(32 * 32, kUntouched));
}

INSTANTIATE_TEST_SUITE_P(Numbers, DrawImageBadPalette,
                         ::testing::Values(int16_t{0}, int16_t{17}, int16_t{-1}, INT16_MIN,
                                           INT16_MAX));

TEST_F(DrawImageTest, NullTextGives101) {
    EXPECT_EQ(lib.DrawImage(nullptr, 1, dc.get()), 101);
    // The fixture's SetUp filled this DC; its first pixel, where cell 0 would land, stands for the
    // rest.
    EXPECT_EQ(GetPixel(dc.get(), 0, 0), kUntouched);
}

// GDI drops what it cannot draw; the call still counts as drawn.
TEST_F(DrawImageTest, UnusableDCsAreLeftToGdi) {
    // The text and palette stay valid throughout, so the result can depend only on the DC.
    const std::string codes = Uniform('E');
    EXPECT_EQ(lib.DrawImage(codes.c_str(), 1, nullptr), 100);
    EXPECT_EQ(lib.DrawImage(codes.c_str(), 1, DeadDC()), 100);
    EXPECT_EQ(lib.DrawImage(codes.c_str(), 1, reinterpret_cast<HDC>(uintptr_t{0x5A5A5A})), 100);

    // Just the 64 cells with x and y below 8 fit; the rest are dropped without changing the 100.
    MemoryDC small(8, 8);
    EXPECT_EQ(lib.DrawImage(codes.c_str(), 1, small.get()), 100);
    EXPECT_EQ(small.Pixels(), std::vector<COLORREF>(8 * 8, kBlack));
}

} // namespace
