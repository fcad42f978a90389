// BMPs of bit fields: every channel of n bits scaled to 8, round(v * 255 /
// (2^n - 1)), narrow or wide, colour and alpha, under each header that holds
// masks; masks that cannot be read refused. On files written byte by byte.
#include <gtest/gtest.h>

#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/runtime_error.h"
#include "platform/pictures/picture.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/little_endian.h"

namespace {

using Masks = std::array<uint32_t, 4>; // red, green, blue, alpha

// One row of 16- or 32-bit pixels, little-endian, padded to 4 bytes.
QByteArray Row(int bits, const std::vector<uint32_t>& pixels) {
    QByteArray row;
    for (const uint32_t pixel : pixels) (bits == 16 ? support::Put16 : support::Put32)(row, pixel);
    while (row.size() % 4 != 0) row += '\0';
    return row;
}

struct Case {
    const char* name;
    int header; // bytes of the information header
    int bits;   // per pixel
    bmp::Compression compression;
    Masks masks;
    std::vector<uint32_t> pixels; // one row, as stored
    std::vector<QRgb> decoded;    // as decoded, before the white behind; empty: refused
    const char* why = "";         // after "Invalid picture: NAME: "
};

// n-bit values at their ends and in the middle, where shifting and scaling
// part: 16 of 31 is 132 (shifted: 128), 32 of 63 is 130, 4 of 7 is 146,
// 512 of 1023 and 1024 of 2047 are 128 (dropped: 0), 1 of 3 is 85.
const Case kCases[] = {
    {"555.bmp",
     40,
     16,
     bmp::kNone,
     {},
     {0x7FFF, 0x0000, 0x4210, 0x7C00},
     {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(132, 132, 132), qRgb(255, 0, 0)}},
    {"565.bmp",
     40,
     16,
     bmp::kBitFields,
     {0xF800, 0x07E0, 0x001F},
     {0xFFFF, 0x07E0, 0x8410},
     {qRgb(255, 255, 255), qRgb(0, 255, 0), qRgb(132, 130, 132)}},
    {"565-v5.bmp",
     124,
     16,
     bmp::kBitFields,
     {0xF800, 0x07E0, 0x001F},
     {0xFFFF, 0x001F},
     {qRgb(255, 255, 255), qRgb(0, 0, 255)}},
    {"4444-v5.bmp",
     124,
     16,
     bmp::kBitFields,
     {0x0F00, 0x00F0, 0x000F, 0xF000},
     {0xFFFF, 0xF800, 0x0F00, 0x7F00},
     {qRgba(255, 255, 255, 255), qRgba(136, 0, 0, 255), qRgba(255, 0, 0, 0),
      qRgba(255, 0, 0, 119)}},
    {"1555.bmp",
     40,
     16,
     bmp::kAlphaBitFields,
     {0x7C00, 0x03E0, 0x001F, 0x8000},
     {0xFFFF, 0x7FFF, 0x801F},
     {qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 0), qRgba(0, 0, 255, 255)}},
    {"231.bmp",
     40,
     16,
     bmp::kBitFields,
     {0x30, 0x0E, 0x01},
     {0x3F, 0x20, 0x08, 0x01},
     {qRgb(255, 255, 255), qRgb(170, 0, 0), qRgb(0, 146, 0), qRgb(0, 0, 255)}},
    {"10-10-10-2-v4.bmp",
     108,
     32,
     bmp::kBitFields,
     {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000},
     {0xFFFFFFFF, 0xC0000000 | 512 << 20, 0x40000000 | 1023},
     {qRgba(255, 255, 255, 255), qRgba(128, 0, 0, 255), qRgba(0, 0, 255, 85)}},
    {"11-11-10.bmp",
     40,
     32,
     bmp::kBitFields,
     {0xFFE00000, 0x001FFC00, 0x000003FF},
     {0xFFFFFFFF, 1024 << 10, 0x000003FF},
     {qRgb(255, 255, 255), qRgb(0, 128, 0), qRgb(0, 0, 255)}},
    // Alpha bits that no pixel sets: opaque, as readers take it.
    {"8888-no-alpha-set.bmp",
     56,
     32,
     bmp::kBitFields,
     {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
     {0x00FF8000, 0x00000000},
     {qRgb(255, 128, 0), qRgb(0, 0, 0)}},
    {"gap.bmp",
     40,
     16,
     bmp::kBitFields,
     {0xF0F0, 0x0F00, 0x000F},
     {0},
     {},
     "its red mask 0x0000F0F0 is not one run of bits"},
    {"overlap.bmp",
     40,
     16,
     bmp::kBitFields,
     {0xF800, 0x0FE0, 0x001F},
     {0},
     {},
     "its red and green masks overlap (0x0000F800 and 0x00000FE0)"},
    {"alpha-overlap.bmp",
     40,
     32,
     bmp::kAlphaBitFields,
     {0x00FF0000, 0x0000FF00, 0x000000FF, 0x0000000F},
     {0},
     {},
     "its blue and alpha masks overlap (0x000000FF and 0x0000000F)"},
    {"wide-for-16.bmp",
     40,
     16,
     bmp::kBitFields,
     {0x7C00, 0x03E0, 0x1F0000},
     {0},
     {},
     "its blue mask 0x001F0000 passes its 16-bit pixels"},
};

class BmpFields : public testing::TestWithParam<Case> {};

TEST_P(BmpFields, ScaleEachChannelOrAreRefused) {
    const Case& c = GetParam();
    const QByteArray file = bmp::WriteWithMasks(c.header, int(c.pixels.size()), 1, c.bits,
                                                c.compression, c.masks, Row(c.bits, c.pixels));
    const QString name = QString::fromLatin1(c.name);
    if (c.decoded.empty()) {
        try {
            pictures::LoadPicture(file, name);
            ADD_FAILURE() << c.name << " opens";
        } catch (const core::RuntimeError& error) {
            EXPECT_EQ(error.Number(), core::kErrInvalidPicture);
            EXPECT_EQ(error.Description(),
                      QStringLiteral("Invalid picture: %1: %2").arg(name, QLatin1String(c.why)));
        }
        return;
    }
    QImage decoded;
    pictures::PictureFile(file, name).Decode(decoded);
    ASSERT_EQ(decoded.size(), QSize(int(c.decoded.size()), 1));
    const QImage opaque = pictures::LoadPicture(file, name);
    for (int x = 0; x < decoded.width(); ++x) {
        const QRgb want = c.decoded[std::size_t(x)];
        EXPECT_EQ(decoded.pixel(x, 0), want)
            << c.name << " at " << x << ": " << std::hex << decoded.pixel(x, 0);
        // Laid over white.
        const int a = qAlpha(want);
        const auto over = [a](int v) { return (v * a + 255 * (255 - a) + 127) / 255; };
        const QRgb shown = opaque.pixel(x, 0);
        EXPECT_NEAR(qRed(shown), over(qRed(want)), 1) << c.name << " at " << x;
        EXPECT_NEAR(qGreen(shown), over(qGreen(want)), 1) << c.name << " at " << x;
        EXPECT_NEAR(qBlue(shown), over(qBlue(want)), 1) << c.name << " at " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, BmpFields, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p != '.'; ++p)
                                 name += std::isalnum(uchar(*p)) ? *p : '_';
                             return name;
                         });

// Rows are stored bottom up, or top down under a negative height, each
// padded to 4 bytes.
TEST(BmpFieldRows, ComeUprightEitherWay) {
    const Masks masks{0xF800, 0x07E0, 0x001F, 0};
    const QByteArray rows = Row(16, {0xF800, 0x0000, 0x07E0}) + Row(16, {0x001F, 0xFFFF, 0x0000});
    const QImage up = pictures::LoadPicture(
        bmp::WriteWithMasks(40, 3, 2, 16, bmp::kBitFields, masks, rows), QStringLiteral("up.bmp"));
    const QImage down =
        pictures::LoadPicture(bmp::WriteWithMasks(40, 3, -2, 16, bmp::kBitFields, masks, rows),
                              QStringLiteral("down.bmp"));
    EXPECT_EQ(up.pixel(0, 1), qRgb(255, 0, 0));
    EXPECT_EQ(up.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(down.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(down.pixel(2, 0), qRgb(0, 255, 0));
    EXPECT_EQ(down.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(up.mirrored(false, true), down);
}

} // namespace
