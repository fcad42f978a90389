// palettes.dat, written by the build beside the program, must hold the
// library's own colours, so the swatches show what patterns are drawn with.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "library/palette_table.h"

namespace {

TEST(PalettesDat, HoldsTheLibrarysColours) {
    std::ifstream file(QUILTMARK_PROGRAM_DIR "/palettes.dat", std::ios::binary);
    ASSERT_TRUE(file) << "no palettes.dat in " << QUILTMARK_PROGRAM_DIR;
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_EQ(bytes.size(), 16u * 302u);
    for (int p = 1; p <= 16; ++p) {
        for (int k = 1; k <= 15; ++k) {
            const size_t at = 302 * (p - 1) + 2 + 4 * (k - 1);
            const COLORREF stored = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    static_cast<COLORREF>(bytes[at + 3]) << 24;
            EXPECT_EQ(stored, quiltmark::PaletteTable[15 * (p - 1) + (k - 1)])
                << "palette " << p << " colour " << k;
        }
    }
}

} // namespace
