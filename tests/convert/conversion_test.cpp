// The conversion of one picture: the chosen palette kept alone, and the
// margins in the totals.

#include <gtest/gtest.h>

#include <string>

#include "convert/conversion.h"
#include "palettes/palettes.h"
#include "patterns/fitting.h"
#include "platform/core/program_folder.h"
#include "platform/pictures/picture.h"
#include "tests/support/pictures.h"

namespace {

using patterns::Fitting;

struct KeptCase {
    const char* title;
    const char* format;
    convert::Settings settings;
    friend void PrintTo(const KeptCase& k, std::ostream* out) { *out << k.title; }
};

convert::Settings With(patterns::Fitting fitting, int16_t palette, convert::Dither dither,
                       convert::Match match = convert::Match::Perceptual) {
    convert::Settings settings;
    settings.fitting = fitting;
    settings.palette = palette;
    settings.dither = dither;
    settings.match = match;
    return settings;
}

class KeptPalettes : public testing::TestWithParam<KeptCase> {};

// What a pattern and its preview are made of, the palette and its codes,
// comes out the same whether the other fifteen palettes are kept or not.
TEST_P(KeptPalettes, TheChosenPaletteAndItsRenderingAreTheSameEitherWay) {
    const KeptCase& k = GetParam();
    const QByteArray bytes = support::Encoded(support::Stripes(90, 70), k.format);
    pictures::PictureFile all(bytes, QStringLiteral("p")), chosen(bytes, QStringLiteral("p"));
    convert::LibraryExports library;
    if (k.settings.match == convert::Match::Library) {
        core::SetProgramFolderForTesting(QStringLiteral(QUILTMARK_PROGRAM_DIR));
        library = convert::BindLibrary();
        core::SetProgramFolderForTesting({});
    }
    convert::KeptSurface surface;
    const convert::Conversion a =
        convert::ConvertPicture(all, k.settings, library, surface, convert::Kept::All);
    const convert::Conversion c =
        convert::ConvertPicture(chosen, k.settings, library, surface, convert::Kept::Chosen);
    ASSERT_EQ(c.palette, a.palette);
    if (k.settings.palette != 0) {
        EXPECT_EQ(c.palette, k.settings.palette);
    }
    EXPECT_EQ(c.naturalSize, a.naturalSize);
    EXPECT_EQ(c.codes[c.palette - 1], a.codes[a.palette - 1]);
    EXPECT_EQ(c.totals[c.palette - 1], a.totals[a.palette - 1]);
    for (int p = 1; p <= 16; ++p) EXPECT_EQ(a.codes[p - 1].size(), 1024) << p;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, KeptPalettes,
    testing::Values(
        KeptCase{"aspect_jpeg", "jpeg", With(Fitting::AspectKept, 0, convert::Dither::None)},
        KeptCase{"stretched_bmp", "bmp", With(Fitting::Stretched, 0, convert::Dither::None)},
        KeptCase{"centred_bmp", "bmp", With(Fitting::Centred, 0, convert::Dither::None)},
        KeptCase{"palette_5", "jpeg", With(Fitting::AspectKept, 5, convert::Dither::None)},
        KeptCase{"floyd_steinberg", "bmp",
                 With(Fitting::Stretched, 0, convert::Dither::FloydSteinberg)},
        KeptCase{"ordered_palette_12", "bmp",
                 With(Fitting::AspectKept, 12, convert::Dither::Ordered)},
        KeptCase{"library", "bmp",
                 With(Fitting::Stretched, 0, convert::Dither::None, convert::Match::Library)}),
    [](const auto& info) { return std::string(info.param.title); });

// A letterboxed picture of one colour of palette 13, which has no white:
// its white margins decide nothing, and the totals a report and a sheet
// show are counted over the picture's own cells, so palette 13's is the
// smallest.
TEST(Margins, LeaveTheChosenPaletteTheSmallestTotalShown) {
    const COLORREF colour = palettes::PaletteColour(13, 6);
    QImage picture(64, 32, QImage::Format_RGB32);
    picture.fill(qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
    const QByteArray bytes = support::Encoded(picture, "bmp");
    for (const convert::Dither dither :
         {convert::Dither::None, convert::Dither::FloydSteinberg, convert::Dither::Ordered}) {
        SCOPED_TRACE(int(dither));
        pictures::PictureFile file(bytes, QStringLiteral("p"));
        convert::KeptSurface surface;
        const convert::Conversion c = convert::ConvertPicture(
            file, With(Fitting::AspectKept, 0, dither), {}, surface, convert::Kept::All);
        EXPECT_EQ(c.palette, 13);
        EXPECT_EQ(c.totals[12], 0);
        EXPECT_EQ(*std::min_element(c.totals.begin(), c.totals.end()), c.totals[12]);
    }
}

} // namespace
