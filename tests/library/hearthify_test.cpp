// Hearthify: nearest colours, ties, the total error, the layout of the
// result string and what a bad argument gets.
#include <climits>
#include <cstring>
#include <string>

#include "library/palette_table.h"
#include "tests/library/library_loader.h"

namespace {

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

struct Conversion {
    bool ok = false;   // a non-null BSTR of exactly 1024 characters
    std::string codes; // its characters, narrowed
    int32_t totalError = 0;
};

// Converts and frees the result, checking its length and its bytes: each
// code followed by a zero byte, and the terminator after the last.
Conversion Convert(HDC dc, int16_t palette) {
    Conversion c;
    c.totalError = 0x5EED;
    BSTR s = Quiltmark().Hearthify(dc, palette, &c.totalError);
    if (!s) {
        ADD_FAILURE() << "Hearthify gave null for palette " << palette;
        return c;
    }
    EXPECT_EQ(SysStringLen(s), 1024u);
    if (SysStringLen(s) == 1024) {
        unsigned char bytes[2050];
        std::memcpy(bytes, s, sizeof bytes);
        bool layout = bytes[2048] == 0 && bytes[2049] == 0;
        for (int i = 0; i < 1024; ++i) {
            layout = layout && bytes[2 * i] != 0 && bytes[2 * i + 1] == 0;
            c.codes += static_cast<char>(bytes[2 * i]);
        }
        EXPECT_TRUE(layout) << "data bytes are not code, 0, code, 0, ...";
        c.ok = layout;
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

class HearthifyUniform : public WithQuiltmark<::testing::TestWithParam<UniformCase>> {};

TEST_P(HearthifyUniform, EveryCellGetsTheNearestCode) {
    const UniformCase& u = GetParam();
    MemoryDC dc(32, 32);
    dc.Fill(u.colour);
    const Conversion c = Convert(dc.get(), u.palette);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.codes, Uniform(u.code));
    EXPECT_EQ(c.totalError, 1024 * u.distance);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, HearthifyUniform,
    ::testing::Values(UniformCase{"whiteOn1", kWhite, 1, 'F', 0},
                      UniformCase{"blackOn1", kBlack, 1, 'E', 0},
                      UniformCase{"colour10On1", 0x00FF7518, 1, 'A', 0},
                      UniformCase{"grey128On15", RGB(128, 128, 128), 15, '8', 0},
                      // 27 from colour 1 (255) and from colour 2 (237): the lower wins
                      UniformCase{"tieOn15", RGB(246, 246, 246), 15, '1', 27},
                      UniformCase{"nearWhiteOn15", RGB(250, 250, 250), 15, '1', 15},
                      // palette 14 has no white; its lightest is colour 1, 0x00D2D1EB
                      UniformCase{"whiteOn14", kWhite, 14, '1',
                                  (255 - 0xEB) + (255 - 0xD1) + (255 - 0xD2)}),
    [](const auto& info) { return std::string(info.param.name); });

// The cell of pixel (x, y) is character 32 * y + x: a swapped x and y or a
// column-order layout shows here.
struct CellCase {
    int x, y;
    int index;
};

class HearthifyCell : public WithQuiltmark<::testing::TestWithParam<CellCase>> {};

TEST_P(HearthifyCell, PixelGoesToItsCharacter) {
    MemoryDC dc(32, 32);
    dc.Fill(kWhite);
    SetPixel(dc.get(), GetParam().x, GetParam().y, kBlack);
    const Conversion c = Convert(dc.get(), 1);
    ASSERT_TRUE(c.ok);
    std::string expected = Uniform('F');
    expected[GetParam().index] = 'E';
    EXPECT_EQ(c.codes, expected);
    EXPECT_EQ(c.totalError, 0);
}

INSTANTIATE_TEST_SUITE_P(Cells, HearthifyCell,
                         ::testing::Values(CellCase{5, 2, 69}, CellCase{2, 5, 162},
                                           CellCase{31, 0, 31}, CellCase{0, 31, 992},
                                           CellCase{31, 31, 1023}),
                         [](const auto& info) {
                             return "x" + NameOf(info.param.x) + "y" + NameOf(info.param.y);
                         });

// Drawing every code and converting back must give the codes again: this
// ties IndexToCode to CodeToIndex on all fifteen codes. A palette that holds
// one colour twice gives the lower code for both.
class HearthifyRoundTrip : public WithQuiltmark<::testing::TestWithParam<int>> {};

TEST_P(HearthifyRoundTrip, DrawnCodesComeBack) {
    const int16_t palette = static_cast<int16_t>(GetParam());
    static const char kCodes[] = "123456789ABCDEF";
    const COLORREF* colours = &quiltmark::PaletteTable[15 * (palette - 1)];
    std::string drawn, expected;
    for (int i = 0; i < 1024; ++i) {
        const int slot = (i + i / 32) % 15;
        int first = 0;
        while (colours[first] != colours[slot]) ++first;
        drawn += kCodes[slot];
        expected += kCodes[first];
    }
    MemoryDC dc(32, 32);
    ASSERT_EQ(lib.DrawImage(drawn.c_str(), palette, dc.get()), 100);
    const Conversion c = Convert(dc.get(), palette);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.codes, expected);
    EXPECT_EQ(c.totalError, 0);
}

INSTANTIATE_TEST_SUITE_P(Palettes, HearthifyRoundTrip, ::testing::Range(1, 17));

// Mixed distances: the total is their sum, not the last one nor a maximum.
TEST(HearthifyTotal, IsTheSumOfTheBestDistances) {
    ASSERT_EQ(Quiltmark().error, "");
    MemoryDC dc(32, 32);
    dc.Fill(kWhite);
    SetPixel(dc.get(), 3, 4, RGB(246, 246, 246));  // 27 from colour 1
    SetPixel(dc.get(), 30, 1, RGB(0, 0, 10));      // 10 from colour 15
    SetPixel(dc.get(), 0, 31, RGB(130, 127, 128)); // 3 from colour 8
    const Conversion c = Convert(dc.get(), 15);
    ASSERT_TRUE(c.ok);
    EXPECT_EQ(c.totalError, 27 + 10 + 3);
    EXPECT_EQ(c.codes[32 * 4 + 3], '1');
    EXPECT_EQ(c.codes[32 * 1 + 30], 'F');
    EXPECT_EQ(c.codes[32 * 31 + 0], '8');
}

TEST(HearthifyTotal, IsResetWhateverItHeld) {
    ASSERT_EQ(Quiltmark().error, "");
    MemoryDC dc(32, 32);
    for (int32_t before : {12345, -1, INT_MAX, INT_MIN}) {
        int32_t total = before;
        BSTR s = Quiltmark().Hearthify(dc.get(), 1, &total);
        EXPECT_NE(s, nullptr);
        EXPECT_EQ(total, 0) << "held " << before;
        SysFreeString(s);
    }
}

// A pixel GDI cannot supply reads as CLR_INVALID and is matched as white.
TEST(HearthifyUnreadable, PixelsOutsideTheSurfaceCountAsWhite) {
    ASSERT_EQ(Quiltmark().error, "");
    MemoryDC dc(16, 20);
    dc.Fill(kBlack);
    const Conversion c = Convert(dc.get(), 1);
    ASSERT_TRUE(c.ok);
    for (int i = 0; i < 1024; ++i) {
        const bool inside = i % 32 < 16 && i / 32 < 20;
        ASSERT_EQ(c.codes[i], inside ? 'E' : 'F') << "cell " << i;
    }
    EXPECT_EQ(c.totalError, 0);
}

TEST(HearthifyUnreadable, DeadOrNullDCReadsAllWhite) {
    ASSERT_EQ(Quiltmark().error, "");
    for (HDC dc : {HDC{}, DeadDC()}) {
        const Conversion c = Convert(dc, 15);
        ASSERT_TRUE(c.ok);
        EXPECT_EQ(c.codes, Uniform('1'));
        EXPECT_EQ(c.totalError, 0);
    }
}

class HearthifyBadPalette : public WithQuiltmark<::testing::TestWithParam<int16_t>> {};

TEST_P(HearthifyBadPalette, GivesNullAndZeroError) {
    MemoryDC dc(32, 32);
    int32_t total = 777;
    EXPECT_EQ(lib.Hearthify(dc.get(), GetParam(), &total), nullptr);
    EXPECT_EQ(total, 0);
}

INSTANTIATE_TEST_SUITE_P(Numbers, HearthifyBadPalette,
                         ::testing::Values(int16_t{0}, int16_t{17}, int16_t{-1}, INT16_MIN,
                                           INT16_MAX));

TEST(HearthifyArguments, NullTotalErrorGivesNull) {
    ASSERT_EQ(Quiltmark().error, "");
    MemoryDC dc(32, 32);
    EXPECT_EQ(Quiltmark().Hearthify(dc.get(), 1, nullptr), nullptr);
    EXPECT_EQ(Quiltmark().Hearthify(dc.get(), 0, nullptr), nullptr);
}

} // namespace
