// The fitting in linear light and its perceptual matching:
// where the picture lands, what area averaging in linear light gives, that
// a palette's own colours come back unchanged, that error diffusion keeps
// the light of the picture, and that the totals choose a sensible palette.
#include "likeness/measures.h"
#include "likeness/perceptual.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPainter>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "palettes/palettes.h"

namespace {

using likeness::Dither;
using likeness::Linear;
using likeness::LinearPicture;
using patterns::Fitting;

constexpr Linear kWhite{1, 1, 1};
constexpr Linear kBlack{0, 0, 0};

const Dither kDithers[] = {Dither::None, Dither::FloydSteinberg, Dither::Ordered, Dither::Refined};

QImage Filled(int w, int h, QRgb colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

Linear At(const LinearPicture& picture, int x, int y) {
    return picture[size_t(32 * y + x)];
}

bool Same(const Linear& a, const Linear& b, float tolerance = 1e-6f) {
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

// ---- Fitting ---------------------------------------------------------------

struct Halves {
    int width; // of a picture width x 32, black left of `split`, white from it
    int split;
    int column;     // the column of the 32 that straddles the split
    float coverage; // how much of that column the white covers
};

// Stretched onto 32 columns, each column is the mean in linear light of the
// source it covers, partly covered pixels by the part they cover.
const Halves kHalves[] = {
    {64, 33, 16, 0.5f},           // 2 to 1, a whole pixel of each
    {96, 49, 16, 2.0f / 3},       // 3 to 1
    {40, 21, 16, 0.2f},           // 1.25 to 1: a quarter of pixel 21
    {20, 11, 17, 0.25f / 0.625f}, // enlarged 1.6 times: pixel 10 covers 0.375, 11 0.25
};

class HalvesTest : public testing::TestWithParam<Halves> {};

TEST_P(HalvesTest, StretchedAveragesInLinearLight) {
    const Halves& c = GetParam();
    QImage image = Filled(c.width, 64, qRgb(255, 255, 255));
    QPainter(&image).fillRect(0, 0, c.split, 64, Qt::black);
    const LinearPicture fitted = likeness::FitLinear(image, Fitting::Stretched, image.size());
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            const float expected = x < c.column ? 0 : x > c.column ? 1 : c.coverage;
            ASSERT_TRUE(Same(At(fitted, x, y), {expected, expected, expected}, 1e-5f))
                << x << ", " << y << ": " << At(fitted, x, y).r;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fitting, HalvesTest, testing::ValuesIn(kHalves));

struct Placed {
    int w, h;
    Fitting fitting;
    int x, y, width, height; // where the picture lands
};

// One colour all over: inside the placement that colour, white outside.
const Placed kPlaced[] = {
    {64, 32, Fitting::AspectKept, 0, 8, 32, 16},
    {20, 10, Fitting::AspectKept, 0, 8, 32, 16},
    {10, 20, Fitting::AspectKept, 8, 0, 16, 32},
    {33, 10, Fitting::AspectKept, 0, 11, 32, 10}, // offset from the unrounded height
    {300, 200, Fitting::Stretched, 0, 0, 32, 32},
    {10, 6, Fitting::Centred, 11, 13, 10, 6},
    {40, 20, Fitting::Centred, -4, 6, 40, 20},
    {1000, 1, Fitting::AspectKept, 0, 16, 32, 0}, // rounds to nothing: all white
    {1, 1000, Fitting::AspectKept, 16, 0, 0, 32},
};

class PlacedTest : public testing::TestWithParam<Placed> {};

TEST_P(PlacedTest, FillsThePlacementAndLeavesTheRestWhite) {
    const Placed& c = GetParam();
    const Linear orange = likeness::LinearOfBytes(240, 120, 10);
    const LinearPicture fitted =
        likeness::FitLinear(Filled(c.w, c.h, qRgb(240, 120, 10)), c.fitting, QSize(c.w, c.h));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
            ASSERT_TRUE(Same(At(fitted, x, y), inside ? orange : kWhite, 1e-5f)) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Fitting, PlacedTest, testing::ValuesIn(kPlaced));

TEST(FitLinear, CentredCopiesPixelsOneToOne) {
    QImage image(40, 36, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(6 * x, 7 * y, 100));
    const LinearPicture fitted = likeness::FitLinear(image, Fitting::Centred, image.size());
    // At -4, -2: pixel (x, y) of the square is (x + 4, y + 2) of the picture.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_TRUE(
                Same(At(fitted, x, y), likeness::LinearOfBytes(6 * (x + 4), 7 * (y + 2), 100)))
                << x << ", " << y;
}

// A photo-like picture: smooth colour gradients with fine detail.
QImage Photo(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / w, v = double(y) / h;
            const int detail = ((x / 3 + y / 3) % 2) * 40;
            image.setPixel(x, y,
                           qRgb(int(200 * u) + detail / 2, int(180 * v) + detail,
                                int(120 + 100 * std::sin(6 * u + 4 * v))));
        }
    return image;
}

// What a decoder's reduced decode gives: blocks averaged in sRGB.
QImage ReducedBy(const QImage& image, int factor) {
    QImage reduced(image.width() / factor, image.height() / factor, QImage::Format_RGB32);
    for (int y = 0; y < reduced.height(); ++y)
        for (int x = 0; x < reduced.width(); ++x) {
            int r = 0, g = 0, b = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) {
                    const QRgb p = image.pixel(factor * x + i, factor * y + j);
                    r += qRed(p), g += qGreen(p), b += qBlue(p);
                }
            const int n = factor * factor;
            reduced.setPixel(x, y, qRgb((r + n / 2) / n, (g + n / 2) / n, (b + n / 2) / n));
        }
    return reduced;
}

// Filled reduces the picture's middle square as the stretched fitting
// reduces that square alone, and so leaves no white.
TEST(FitLinear, FilledIsTheStretchedMiddleSquare) {
    for (const QSize size : {QSize(100, 75), QSize(75, 100), QSize(41, 40), QSize(20, 10)}) {
        const QImage photo = Photo(size.width(), size.height());
        const patterns::Placement from =
            patterns::SourceRectangle(Fitting::Filled, size.width(), size.height());
        const QImage square = photo.copy(from.x, from.y, from.width, from.height);
        const LinearPicture filled = likeness::FitLinear(photo, Fitting::Filled, size);
        const LinearPicture stretched =
            likeness::FitLinear(square, Fitting::Stretched, square.size());
        EXPECT_EQ(std::memcmp(filled.data(), stretched.data(), sizeof filled), 0) << size.width();
    }
}

TEST(FitLinear, AReducedDecodeMapsLikeTheWholePicture) {
    for (const Fitting fitting : {Fitting::Stretched, Fitting::AspectKept}) {
        for (const QSize size : {QSize(640, 480), QSize(700, 500), QSize(480, 656)}) {
            const QImage photo = Photo(size.width(), size.height());
            const LinearPicture whole = likeness::FitLinear(photo, fitting, size);
            const LinearPicture reduced = likeness::FitLinear(ReducedBy(photo, 4), fitting, size);
            // The reduced picture is 4 pixels short where the size is not a
            // multiple of 4, and averaged in sRGB: close, not the same.
            EXPECT_LT(likeness::MeanCiede2000(whole, reduced), 1.0) << size.width();
        }
    }
}

TEST(FitLinear, ThreadsShareALargePictureWithTheSameResultToTheBit) {
    // Over a megapixel, in bands of rows; the rows cut by a band's edge are
    // summed by both bands.
    const QImage photo = Photo(1300, 977);
    for (const Fitting fitting : {Fitting::Stretched, Fitting::AspectKept, Fitting::Filled}) {
        const LinearPicture one = likeness::FitLinear(photo, fitting, photo.size());
        for (const int threads : {2, 5, 64}) {
            const LinearPicture shared = likeness::FitLinear(photo, fitting, photo.size(), threads);
            EXPECT_EQ(std::memcmp(shared.data(), one.data(), sizeof one), 0) << threads;
        }
    }
}

// ---- Matching ----------------------------------------------------------------

std::vector<Linear> PaletteColours(int16_t palette) {
    std::vector<Linear> colours;
    for (int k = 1; k <= palettes::kColourCount; ++k)
        colours.push_back(likeness::LinearOfColorref(palettes::PaletteColour(palette, k)));
    return colours;
}

// Stripes and scattered cells of every colour of the palette.
QString Scattered() {
    QString codes;
    for (int i = 0; i < 1024; ++i)
        codes.append(
            QLatin1Char(palettes::ColourCode(1 + (i % 7 == 0 ? (i / 7) % 15 : (i / 32) % 15))));
    return codes;
}

class OwnColoursTest : public testing::TestWithParam<int> {};

TEST_P(OwnColoursTest, ComeBackUnchangedInEveryDither) {
    const int16_t palette = int16_t(GetParam());
    const QString codes = Scattered();
    const LinearPicture picture = likeness::Drawn(codes, palette);
    for (const Dither dither : kDithers) {
        for (const likeness::Metric metric :
             {likeness::Metric::Ciede2000, likeness::Metric::OkLab}) {
            const likeness::Rendering r =
                likeness::RenderPerceptual(picture, palette, dither, metric);
            EXPECT_EQ(r.codes, codes) << int(dither);
            EXPECT_NEAR(r.total, 0, 1e-3) << int(dither);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Palettes, OwnColoursTest, testing::Range(1, 17));

TEST(RenderPalettes, IsEachPalettesRenderingOnAnyNumberOfThreads) {
    LinearPicture picture = likeness::FitLinear(Photo(64, 48), Fitting::Stretched, {64, 48});
    for (const Dither dither : kDithers)
        for (const int threads : {1, 3, 16, 40}) {
            const likeness::Renderings renderings =
                likeness::RenderPalettes(picture, dither, threads);
            for (int16_t p = 1; p <= 16; ++p) {
                const likeness::Rendering one = likeness::RenderPerceptual(picture, p, dither);
                ASSERT_EQ(renderings[p - 1].codes, one.codes) << threads << " " << p;
                ASSERT_EQ(renderings[p - 1].total, one.total) << threads << " " << p;
            }
        }
}

TEST(RenderPerceptual, TiesGoToTheLowestColourAndBadPalettesGiveNothing) {
    LinearPicture black;
    black.fill(kBlack);
    for (const Dither dither : kDithers) {
        EXPECT_EQ(likeness::RenderColours(black, {kWhite, kBlack, kBlack}, dither).codes,
                  QString(1024, QChar(u'2')));
        EXPECT_TRUE(likeness::RenderPerceptual(black, 0, dither).codes.isEmpty());
        EXPECT_TRUE(likeness::RenderPerceptual(black, 17, dither).codes.isEmpty());
        EXPECT_TRUE(likeness::RenderColours(black, {}, dither).codes.isEmpty());
    }
}

// The refined dithering moves cells among the colours it is given, whatever
// the picture: noise, colours far outside the gamut, colours that are no
// numbers, and palettes of one colour to more than fifteen.
TEST(Refined, GivesOnlyTheColoursItIsGiven) {
    LinearPicture noise, wild;
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1 << 24);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Linear odd[] = {{nan, 0.5f, 0.5f}, {inf, 0, 0}, {-inf, 1, 1}, {7, -3, 0.5f}};
    for (size_t i = 0; i < 1024; ++i) {
        noise[i] = {next(), next(), next()};
        wild[i] = i % 5 == 0 ? odd[(i / 5) % 4] : noise[i];
    }
    std::vector<Linear> colours;
    for (int k = 0; k < 20; ++k) colours.push_back({next(), next(), next()});
    for (const LinearPicture& picture : {noise, wild}) {
        for (const size_t count : {size_t(1), size_t(2), size_t(3), size_t(15), size_t(20)}) {
            const QString codes =
                likeness::RenderColours(picture, {colours.begin(), colours.begin() + count},
                                        Dither::Refined)
                    .codes;
            ASSERT_EQ(codes.size(), 1024);
            for (const QChar c : codes) {
                const int colour = palettes::ColourOf(c.toLatin1());
                ASSERT_GE(colour, 1) << count;
                ASSERT_LE(colour, int(std::min<size_t>(count, 15))) << count;
            }
        }
        for (int16_t p = 1; p <= 16; ++p)
            for (const QChar c : likeness::RenderPerceptual(picture, p, Dither::Refined).codes)
                ASSERT_TRUE(palettes::IsColourNumber(palettes::ColourOf(c.toLatin1()))) << p;
    }
}

struct FlatGrey {
    Dither dither;
    float light;      // linear
    double white;     // the share of white expected
    double tolerance; // of that share
};

// Black and white only. Ordered dithering gives a flat grey as much white as
// the grey has light, so it works in linear light: in sRGB, the 50 % linear
// grey (sRGB 74 %) would come out about 74 % white, and sRGB 50 % (linear
// 21.6 %) about 50 %; the Bayer thresholds come in 16ths. Floyd-Steinberg
// passes on only part of each error, so a grey between two colours this far
// apart leans towards the nearer one (white above about 18 % linear), yet
// 50 % and 21.6 % stay far from what an sRGB dither gives.
const FlatGrey kFlatGreys[] = {
    {Dither::FloydSteinberg, 0.5f, 0.578, 0.01},
    {Dither::FloydSteinberg, 0.2158605f, 0.25, 0.01},
    {Dither::FloydSteinberg, 0.1f, 0.1, 0.025},
    {Dither::FloydSteinberg, 0.8f, 0.939, 0.01},
    {Dither::Ordered, 0.5f, 0.5, 1e-9},
    {Dither::Ordered, 0.25f, 0.25, 1e-9},
    {Dither::Ordered, 0.125f, 0.125, 1e-9},
    {Dither::Ordered, 0.75f, 0.75, 1e-9},
    {Dither::Ordered, 0.2158605f, 0.2158605, 1.0 / 32},
};

class FlatGreyTest : public testing::TestWithParam<FlatGrey> {};

TEST_P(FlatGreyTest, KeepsItsLight) {
    const FlatGrey& c = GetParam();
    LinearPicture grey;
    grey.fill({c.light, c.light, c.light});
    const QString codes = likeness::RenderColours(grey, {kWhite, kBlack}, c.dither).codes;
    EXPECT_NEAR(double(codes.count(QChar(u'1'))) / codes.size(), c.white, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Dithers, FlatGreyTest, testing::ValuesIn(kFlatGreys));

// A pair of dark greys on black: each alone stays black, but the error of
// the first one decided makes the second one white. Which one turns white
// shows the direction the row was run in.
TEST(FloydSteinberg, RunsEvenRowsRightwardAndOddRowsLeftward) {
    struct Row {
        int y, whiteX;
    };
    for (const Row row : {Row{4, 11}, Row{9, 10}}) {
        LinearPicture picture;
        picture.fill(kBlack);
        picture[size_t(32 * row.y + 10)] = picture[size_t(32 * row.y + 11)] = {0.15f, 0.15f, 0.15f};
        const QString codes =
            likeness::RenderColours(picture, {kWhite, kBlack}, Dither::FloydSteinberg).codes;
        QString expected(1024, QChar(u'2'));
        expected[32 * row.y + row.whiteX] = QChar(u'1');
        EXPECT_EQ(codes, expected) << row.y;
    }
}

TEST(FloydSteinberg, AValuePushedOutOfTheGamutDoesNotRunAway) {
    // White above black with a palette that has neither: the white area
    // leaves error it can never work off, which flows down. It is capped,
    // so it spills into a row of the black area at most, not into the
    // black area as a whole.
    LinearPicture picture;
    for (int i = 0; i < 1024; ++i) picture[size_t(i)] = i < 24 * 32 ? kWhite : kBlack;
    const Linear light{0.8f, 0.8f, 0.8f}, dark{0.05f, 0.05f, 0.05f};
    const QString codes =
        likeness::RenderColours(picture, {light, dark}, Dither::FloydSteinberg).codes;
    EXPECT_EQ(codes.left(24 * 32), QString(24 * 32, QChar(u'1')));
    EXPECT_EQ(codes.mid(26 * 32), QString(6 * 32, QChar(u'2')));
}

int BestPalette(const LinearPicture& picture, Dither dither) {
    int best = 1;
    double bestTotal = 0;
    for (int16_t p = 1; p <= 16; ++p) {
        const double total = likeness::RenderPerceptual(picture, p, dither).total;
        if (p == 1 || total < bestTotal) {
            best = p;
            bestTotal = total;
        }
    }
    return best;
}

TEST(Totals, ChooseASensiblePalette) {
    // A grey ramp is best drawn in the greys, and a picture in one
    // palette's colours in that palette, whatever the dither.
    LinearPicture ramp;
    for (int i = 0; i < 1024; ++i) {
        const float v = float(likeness::SrgbToLinear((i % 32) / 31.0));
        ramp[size_t(i)] = {v, v, v};
    }
    for (const Dither dither : kDithers) {
        EXPECT_EQ(BestPalette(ramp, dither), 15) << int(dither);
        for (const int16_t palette : {1, 7, 12})
            EXPECT_EQ(BestPalette(likeness::Drawn(Scattered(), palette), dither), palette)
                << int(dither);
    }
}

TEST(Totals, DitheredTotalsCompareAtViewingDistance) {
    // A flat grey halfway in light between two of the greys' colours: the
    // dithered mix of the two is right at viewing distance, and the total
    // says so, far below the error of the nearest grey alone.
    // Floyd-Steinberg's adds a share of its plain total (each pixel against
    // the grey chosen for it, as large as the nearest grey's), which keeps
    // it well below that error all the same.
    const std::vector<Linear> greys = PaletteColours(15);
    const Linear a = greys[7], b = greys[8];
    LinearPicture picture;
    picture.fill({(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2});
    const double plain = likeness::RenderPerceptual(picture, 15, Dither::None).total;
    EXPECT_LT(likeness::RenderPerceptual(picture, 15, Dither::FloydSteinberg).total, plain / 2);
    EXPECT_LT(likeness::RenderPerceptual(picture, 15, Dither::Ordered).total, plain / 4);
}

TEST(Totals, FloydSteinbergPrefersColoursNearThePictureToFarOnesThatAverageToIt) {
    // A flat grey: black and white dither to it, and at viewing distance
    // come closer to it than a plainly darker grey does; close up they are
    // speckle, and the darker grey is the picture, only darker.
    LinearPicture picture;
    picture.fill({0.5f, 0.5f, 0.5f});
    const Linear darker{0.35f, 0.35f, 0.35f};
    const double blackAndWhite =
        likeness::RenderColours(picture, {kBlack, kWhite}, Dither::FloydSteinberg).total;
    const double near = likeness::RenderColours(picture, {darker}, Dither::FloydSteinberg).total;
    EXPECT_LT(near, blackAndWhite);
}

// ---- The best palette alone --------------------------------------------------

struct BestCase {
    const char* name;
    likeness::FittedPicture picture;
    int16_t lowestOfTied = 0; // where palettes tie for the best: the one expected
    friend void PrintTo(const BestCase& c, std::ostream* out) { *out << c.name; }
};

LinearPicture Flat(const Linear& colour) {
    LinearPicture picture;
    picture.fill(colour);
    return picture;
}

std::vector<BestCase> BestCases() {
    std::vector<BestCase> cases;
    cases.push_back({"photo", likeness::FitLinear(Photo(64, 48), Fitting::Stretched, {64, 48})});
    // Margins: the covered cells alone are counted.
    cases.push_back(
        {"letterboxed_photo", likeness::FitLinear(Photo(64, 30), Fitting::AspectKept, {64, 30})});
    cases.push_back(
        {"small_centred_photo", likeness::FitLinear(Photo(20, 13), Fitting::Centred, {20, 13})});
    LinearPicture sweep, ramp, sky, beyond, broken;
    for (int i = 0; i < 1024; ++i) {
        sweep[size_t(i)] = likeness::LinearOfBytes(uint8_t(i % 16 * 17), uint8_t(i / 16 % 8 * 36),
                                                   uint8_t(i / 128 * 36));
        const float v = float(likeness::SrgbToLinear((i % 32) / 31.0));
        ramp[size_t(i)] = {v, v, v};
        const float u = float(i % 32) / 31, w = float(i / 32) / 31;
        sky[size_t(i)] = {0.02f + 0.2f * u * w, 0.05f + 0.3f * w, 0.3f + 0.6f * u};
        // Past white and below black: no bin holds these.
        beyond[size_t(i)] = i % 3 == 0   ? Linear{1.4f, 1.3f, 1.5f}
                            : i % 3 == 1 ? Linear{-0.2f, 0.1f, 0.05f}
                                         : sweep[size_t(i)];
        broken[size_t(i)] = i == 500 ? Linear{NAN, 0.5f, 0.5f} : ramp[size_t(i)];
    }
    cases.push_back({"sweep", sweep});
    cases.push_back({"grey_ramp", ramp});
    cases.push_back({"sky", sky});
    cases.push_back({"beyond_the_gamut", beyond});
    cases.push_back({"not_a_number", broken});
    cases.push_back({"own_colours", likeness::Drawn(Scattered(), 9)});
    // A colour that two palettes share: both draw it exactly, and of the
    // two the lower palette wins.
    const auto [lowest, shared] = []() -> std::pair<int16_t, uint32_t> {
        for (int16_t p = 1; p <= 16; ++p)
            for (int k = 1; k <= 15; ++k)
                for (int q = p + 1; q <= 16; ++q)
                    for (int j = 1; j <= 15; ++j)
                        if (palettes::PaletteColour(p, k) == palettes::PaletteColour(q, j))
                            return {p, palettes::PaletteColour(p, k)};
        return {0, 0};
    }();
    if (lowest != 0)
        cases.push_back({"shared_colour", Flat(likeness::LinearOfColorref(shared)), lowest});
    return cases;
}

class RenderBestPaletteTest : public testing::TestWithParam<BestCase> {};

TEST_P(RenderBestPaletteTest, IsWhatBestPaletteTakesFromAllSixteenToTheBit) {
    const BestCase& c = GetParam();
    for (const Dither dither : kDithers) {
        const likeness::Renderings all = likeness::RenderPalettes(c.picture, dither);
        std::array<double, 16> totals;
        for (int p = 0; p < 16; ++p) totals[size_t(p)] = all[size_t(p)].total;
        const int16_t expected = likeness::BestPalette(totals);
        if (c.lowestOfTied != 0 && dither == Dither::None) {
            ASSERT_EQ(expected, c.lowestOfTied);
        }
        // Twice: the second time, the bins are there already.
        for (int round = 0; round < 2; ++round) {
            const likeness::BestRendering best = likeness::RenderBestPalette(c.picture, dither);
            ASSERT_EQ(best.palette, expected) << int(dither);
            EXPECT_EQ(best.rendering.codes, all[size_t(expected - 1)].codes) << int(dither);
            const double total = all[size_t(expected - 1)].total;
            EXPECT_EQ(std::memcmp(&best.rendering.total, &total, sizeof total), 0)
                << int(dither) << " " << best.rendering.total << " " << total;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Pictures, RenderBestPaletteTest, testing::ValuesIn(BestCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Margins ----------------------------------------------------------------

// Of the picture's colour, the lowest palette that has it exactly.
int16_t LowestPaletteWith(COLORREF colour) {
    for (int16_t p = 1; p <= 16; ++p)
        for (int k = 1; k <= 15; ++k)
            if (palettes::PaletteColour(p, k) == colour) return p;
    return 0;
}

// A letterboxed picture of one colour of a palette gets a palette that has
// that colour, whether the palette has white for the margins or not; before,
// the white margins took palettes without white (12, 13, 14) away from
// their own colours.
TEST(Margins, DecideNoPalette) {
    for (int16_t palette : {12, 13, 14, 1, 8}) {
        for (int k = 1; k <= 15; ++k) {
            const COLORREF colour = palettes::PaletteColour(palette, k);
            const QImage picture =
                Filled(64, 32, qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
            const likeness::FittedPicture fitted =
                likeness::FitLinear(picture, Fitting::AspectKept, picture.size());
            ASSERT_EQ(fitted.covered, (likeness::Covered{0, 8, 32, 24}));
            for (const Dither dither : kDithers) {
                SCOPED_TRACE(testing::Message() << "palette " << palette << " colour " << k
                                                << " dither " << int(dither));
                const likeness::BestRendering best = likeness::RenderBestPalette(fitted, dither);
                EXPECT_EQ(best.palette, LowestPaletteWith(colour));
                EXPECT_EQ(best.rendering.total, 0);
            }
        }
    }
}

// What lies in the margins changes nothing: neither the totals, nor the
// covered cells' codes (no error enters or leaves them); the margins are
// drawn in the palette's colour nearest to white.
TEST(Margins, NeitherGiveNorTakeError) {
    likeness::FittedPicture white =
        likeness::FitLinear(Photo(40, 20), Fitting::AspectKept, {40, 20});
    const likeness::Covered covered = white.covered;
    ASSERT_EQ(covered, (likeness::Covered{0, 8, 32, 24}));
    likeness::FittedPicture black = white;
    for (int i = 0; i < 1024; ++i)
        if (!covered.Has(i % 32, i / 32)) black[size_t(i)] = kBlack;
    for (const Dither dither : kDithers) {
        for (int16_t p = 1; p <= 16; ++p) {
            SCOPED_TRACE(testing::Message() << "palette " << p << " dither " << int(dither));
            const likeness::Rendering a = likeness::RenderPerceptual(white, p, dither);
            const likeness::Rendering b = likeness::RenderPerceptual(black, p, dither);
            EXPECT_EQ(a.codes, b.codes);
            EXPECT_EQ(a.total, b.total);
            // Nearest to white: the code a white picture of its own gets.
            const QChar margin = likeness::RenderPerceptual(Flat(kWhite), p, Dither::None).codes[0];
            for (int i = 0; i < 1024; ++i) {
                if (!covered.Has(i % 32, i / 32)) {
                    ASSERT_EQ(a.codes[i], margin) << i;
                }
            }
        }
    }
}

TEST(Margins, AreTheCellsTheFittingLeavesUncovered) {
    using likeness::Covered;
    EXPECT_EQ(likeness::CoveredCells(Fitting::AspectKept, {20, 10}), (Covered{0, 8, 32, 24}));
    EXPECT_EQ(likeness::CoveredCells(Fitting::Centred, {10, 6}), (Covered{11, 13, 21, 19}));
    EXPECT_EQ(likeness::CoveredCells(Fitting::Centred, {40, 20}), (Covered{0, 6, 32, 26}));
    EXPECT_TRUE(likeness::CoveredCells(Fitting::Stretched, {300, 20}).All());
    EXPECT_TRUE(likeness::CoveredCells(Fitting::Filled, {300, 20}).All());
    // Nothing covered: the white square is all the picture there is.
    EXPECT_TRUE(likeness::CoveredCells(Fitting::AspectKept, {1000, 1}).All());
}

TEST(Blurred, KeepsAFlatPictureAndTheMeanOfAnEdge) {
    LinearPicture flat;
    flat.fill({0.3f, 0.6f, 0.9f});
    const LinearPicture blurredFlat = likeness::Blurred(flat);
    for (const Linear& c : blurredFlat) ASSERT_TRUE(Same(c, {0.3f, 0.6f, 0.9f}, 1e-5f));

    // A black and white edge: symmetric about it, edges repeated (the
    // columns at the border stay as they are).
    LinearPicture edge;
    for (int i = 0; i < 1024; ++i) edge[size_t(i)] = i % 32 < 16 ? kBlack : kWhite;
    const LinearPicture blurred = likeness::Blurred(edge);
    for (int x = 0; x < 16; ++x)
        EXPECT_NEAR(At(blurred, x, 5).r + At(blurred, 31 - x, 5).r, 1, 1e-5);
    EXPECT_NEAR(At(blurred, 0, 0).r, 0, 1e-6);
    // Next to the edge: the kernel's weights beyond it, 0.6065 + 0.1353 +
    // 0.0111 of 2.5059.
    EXPECT_NEAR(At(blurred, 15, 0).r, 0.3005, 1e-3);
}

} // namespace
