// DrawGrid: the true-size preview and the zoomed grid with its cell lines.
#include <gtest/gtest.h>

#include "designer/state/modGlobals.h"
#include "palettes/palettes.h"
#include "tests/support/main_window_fixture.h"

namespace {

using modGlobals::CurPattern;

constexpr COLORREF kWhite = 0x00FFFFFF;
constexpr COLORREF kBlack = 0x00000000;

// A pattern in which each row runs through the 15 codes from another start.
QString Stripes() {
    // Cell i sits in column i % 32 of row i / 32. Codes step by one along a row and by two from
    // row to row, so cell 32 takes codes[2], '3', and a picture shifted or turned on its side
    // would not match.
    static const char codes[] = "123456789ABCDEF";
    QString image;
    for (int i = 0; i < 1024; ++i) image += QLatin1Char(codes[(i % 32 + 2 * (i / 32)) % 15]);
    return image;
}

// The middle line at 160 is widened by its two neighbours. The same test serves rows and columns,
// since the grid is square.
bool OnALine(int x) {
    return x % 10 == 0 || x == 159 || x == 161;
}

class Grid : public MainWindow, public testing::WithParamInterface<int16_t> {
  protected:
    // The record is filled before ChangePalette, which brings both views up to date; callers grab
    // the window with no further draw call.
    frmMain& ShowPattern(const QString& image, int16_t palette) {
        frmMain& form = StartUp();
        CurPattern.Image = image;
        CurPattern.Palette = palette;
        form.ChangePalette(palette);
        return form;
    }
};

TEST_P(Grid, EveryCellShowsItsColourInBothViews) {
    const int16_t palette = GetParam();
    ShowPattern(Stripes(), palette);
    const QImage shown = Grab();
    const QString image = Stripes();
    for (int i = 0; i < 1024; ++i) {
        const int c = i % 32, r = i / 32;
        const COLORREF colour =
            palettes::PaletteColour(palette, palettes::ColourOf(image[i].toLatin1()));
        ASSERT_EQ(At(shown, kPreviewAt.x() + c, kPreviewAt.y() + r), colour) << "cell " << i;
        // A cell's middle clears the lines, also beside the widened ones: cell 15 is sampled at
        // 155 and cell 16 at 165, while the lines cover 159 to 161.
        ASSERT_EQ(At(shown, kGridAt.x() + 10 * c + 5, kGridAt.y() + 10 * r + 5), colour)
            << "cell " << i;
    }
    EXPECT_EQ(CurPattern.Image.Value(), image); // came back unchanged
}

INSTANTIATE_TEST_SUITE_P(Palettes, Grid, testing::Values(1, 7, 12, 16));

TEST_F(Grid, LinesLieOnEveryTenthPixelAndTheMiddleOnesAreThreeWide) {
    ShowPattern(Stripes(), 3);
    const QImage shown = Grab();
    for (int y = 0; y <= 320; ++y)
        for (int x = 0; x <= 320; ++x) {
            const COLORREF pixel = At(shown, kGridAt.x() + x, kGridAt.y() + y);
            // A pixel off the lines belongs to cell x / 10, y / 10, so 158 falls to column 15 and
            // 162 to column 16. The last line, at 320, never reaches the preview lookup, whose
            // columns end at 31.
            if (OnALine(x) || OnALine(y))
                ASSERT_EQ(pixel, kBlack) << x << ", " << y;
            else
                ASSERT_EQ(pixel, At(shown, kPreviewAt.x() + x / 10, kPreviewAt.y() + y / 10))
                    << x << ", " << y;
        }
}

TEST_F(Grid, AllColourFifteenOfPaletteFifteenIsWhollyBlack) {
    // The case rests on this colour being black: only then do cells and lines merge.
    ASSERT_EQ(palettes::PaletteColour(15, 15), kBlack);
    ShowPattern(QString(1024, QLatin1Char('F')), 15);
    const QImage shown = Grab();
    for (int y = 0; y <= 320; ++y)
        for (int x = 0; x <= 320; ++x) {
            ASSERT_EQ(At(shown, kGridAt.x() + x, kGridAt.y() + y), kBlack) << x << ", " << y;
            if (x < 32 && y < 32) {
                ASSERT_EQ(At(shown, kPreviewAt.x() + x, kPreviewAt.y() + y), kBlack);
            }
        }
}

TEST_F(Grid, DrawingAgainRewritesEveryPixelOfBothViews) {
    frmMain& form = ShowPattern(Stripes(), 5);
    const QImage first = Grab();
    // Scribble over both bitmaps, the grid's last column and row included.
    form.picPreview.FilledBox(0, 0, 480, 480, RGB(255, 0, 0));
    // The boxes are measured in fifteenths of a pixel: 480 covers the preview's 32 pixels and 4815
    // the grid's 321.
    form.picEdit.FilledBox(0, 0, 4815, 4815, RGB(255, 0, 0));
    form.DrawGrid();
    EXPECT_EQ(Grab(), first);
}

TEST_F(Grid, RefusedPatternLeavesWhiteBlocksUnderBlackLines) {
    QString image = Stripes();
    image[100] = QChar(u'\0'); // the library sees a text of 100 bytes
    ShowPattern(image, 1);
    const QImage shown = Grab();
    for (int y = 0; y <= 320; ++y)
        for (int x = 0; x <= 320; ++x) {
            // The conditional binds more loosely than ||, so either coordinate on a line gives
            // black.
            const COLORREF expected = OnALine(x) || OnALine(y) ? kBlack : kWhite;
            ASSERT_EQ(At(shown, kGridAt.x() + x, kGridAt.y() + y), expected) << x << ", " << y;
            if (x < 32 && y < 32) {
                ASSERT_EQ(At(shown, kPreviewAt.x() + x, kPreviewAt.y() + y), kWhite);
            }
        }
    EXPECT_EQ(CurPattern.Image.Value(), image); // the zero character is kept
}

} // namespace
