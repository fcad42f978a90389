// palettes.dat, written by the build beside the program, must hold the
// built-in palettes the library draws with, so the swatches show what
// patterns are drawn with.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "palettes/palettes.h"

namespace {

TEST(PalettesDat, HoldsTheLibrarysColours) {
    std::ifstream file(QUILTMARK_PROGRAM_DIR "/palettes.dat", std::ios::binary);
    ASSERT_TRUE(file) << "no palettes.dat in " << QUILTMARK_PROGRAM_DIR;
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_EQ(bytes.size(), 16u * 302u);
    for (int p = 1; p <= 16; ++p) {
        for (int k = 1; k <= 15; ++k) {
            const size_t at = 302 * (p - 1) + 2 + 4 * (k - 1);
            const uint32_t stored = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                    static_cast<uint32_t>(bytes[at + 3]) << 24;
            EXPECT_EQ(stored, palettes::PaletteColour(p, k)) << "palette " << p << " colour " << k;
        }
    }
}

} // namespace
