// The colours drawings of patterns are made of.

#include <gtest/gtest.h>

#include "convert/drawing.h"
#include "palettes/palettes.h"
#include "platform/core/ansi.h"
#include "platform/core/declared_function.h"
#include "platform/core/program_folder.h"

namespace {

// The converter's own drawing is held against what the bound DrawImage paints into a 32 x 32 DC,
// cell by cell, for palettes 1 to 16.
TEST(Drawing, CellsHaveTheColoursThatDrawImageDraws) {
    core::SetProgramFolderForTesting(QStringLiteral(QUILTMARK_PROGRAM_DIR));
    auto* drawImage = reinterpret_cast<int32_t (*)(const char*, int16_t, HDC)>(
        core::BindDeclaredFunction("quiltmark", "DrawImage"));
    core::SetProgramFolderForTesting({});
    QString codes;
    // 32 cells to a row leave 2 over 15, so each row starts two colours on from the one above:
    // cell 32 has colour 3. Rows taken for columns would show.
    for (int i = 0; i < 1024; ++i) codes += QLatin1Char(palettes::ColourCode(1 + i % 15));
    for (int16_t p = 1; p <= 16; ++p) {
        HDC dc = CreateMemoryDC(32, 32);
        ASSERT_EQ(drawImage(core::ToAnsi(codes).constData(), p, dc), 100);
        const QImage drawn = convert::PatternImage(codes, p, 3);
        for (int i = 0; i < 1024; ++i) {
            const COLORREF c = GetPixel(dc, i % 32, i / 32);
            // At scale 3 a cell is a 3 x 3 block: cell 33 is read at (5, 4).
            ASSERT_EQ(drawn.pixel(3 * (i % 32) + 2, 3 * (i / 32) + 1),
                      qRgb(GetRValue(c), GetGValue(c), GetBValue(c)))
                << "palette " << p << " cell " << i;
        }
        DeleteMemoryDC(dc);
    }
}

TEST(Drawing, TheBestPaletteIsTheLowestOfTheSmallestTotals) {
    std::array<double, 16> totals;
    totals.fill(50);
    EXPECT_EQ(convert::BestPalette(totals), 1);
    // Indices 6 and 11 are palettes 7 and 12.
    totals[6] = 10;
    totals[11] = 10;
    EXPECT_EQ(convert::BestPalette(totals), 7);
}

} // namespace
