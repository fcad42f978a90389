// PNG through libpng: 16-bit channels rounded to 8 bits, transparent
// colours (tRNS) in every colour type, interlaced rows, the other chunks
// passed over, and broken files refused with libpng's words. On files
// written byte by byte, and Qt's, whose 8-bit forms decode as Qt's reader
// decodes them.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/runtime_error.h"
#include "platform/pictures/picture.h"
#include "tests/support/address_space_cap.h"
#include "tests/support/pictures.h"
#include "tests/support/png_writer.h"

namespace {

// The decoded picture, before the white behind it.
QImage Decoded(const QByteArray& file) {
    QImage image;
    pictures::PictureFile(file, QStringLiteral("t.png")).Decode(image);
    return image;
}

// The picture's rows in pixels of `channels` samples, made from x and y.
std::vector<uint16_t> Samples(int width, int height, int channels,
                              const std::function<uint16_t(int x, int y, int c)>& sample) {
    std::vector<uint16_t> samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) samples.push_back(sample(x, y, c));
    return samples;
}

// 16-bit RGB whose transparent colour is (0x1234, 0x5678, 0x9ABC): that
// colour alone is transparent, and every channel is rounded, where
// truncation (v >> 8) would give 0x12FF as 18 and 0x0081 as 0.
TEST(Png, SixteenBitColourWithATransparentColourRounds) {
    png::Picture p;
    p.width = 5;
    p.height = 1;
    p.depth = 16;
    p.colour = png::kRgb;
    p.samples = {0x1234, 0x5678, 0x9ABC, 0x12FF, 0x5680, 0x9ABD, 0xFFFF, 0xFFFF,
                 0xFFFF, 0x0080, 0x0081, 0x7F7F, 0x1234, 0x5678, 0x9ABD};
    p.transparency = png::Big16(0x1234) + png::Big16(0x5678) + png::Big16(0x9ABC);
    const QByteArray file = png::Write(p);
    const QImage decoded = Decoded(file);
    ASSERT_EQ(decoded.format(), QImage::Format_ARGB32);
    const QRgb want[] = {qRgba(0x12, 0x56, 0x9A, 0), qRgb(19, 86, 154), qRgb(255, 255, 255),
                         qRgb(0, 1, 127), qRgb(18, 86, 154)};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(decoded.pixel(x, 0), want[x]) << x << ": " << std::hex << decoded.pixel(x, 0);
    const QImage shown = pictures::LoadPicture(file, QStringLiteral("t.png"));
    EXPECT_EQ(shown.pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(1, 0), qRgb(19, 86, 154));
}

// A transparent colour or grey in each colour type that takes one, and
// alpha channels; each interlaced and not, which must decode alike.
TEST(Png, TransparencyInEveryColourTypeAndInterlacedRowsAlike) {
    struct Form {
        const char* name;
        int depth;
        png::ColourType colour;
        QByteArray transparency;
        int channels;
        std::function<uint16_t(int x, int y, int c)> sample;
        // The pixel at (x, y) as decoded.
        std::function<QRgb(int x, int y)> want;
    };
    const auto ramp2 = [](int x, int y) { return (x + y) % 4; };
    const Form forms[] = {
        {"grey 2-bit, grey 1 transparent", 2, png::kGrey, png::Big16(1), 1,
         [&](int x, int y, int) { return uint16_t(ramp2(x, y)); },
         [&](int x, int y) {
             const int v = ramp2(x, y) * 85;
             return qRgba(v, v, v, ramp2(x, y) == 1 ? 0 : 255);
         }},
        {"grey 16-bit, grey 0x8000 transparent", 16, png::kGrey, png::Big16(0x8000), 1,
         [](int x, int y, int) { return uint16_t((x + y) % 2 ? 0x8000 : 0x80FF); },
         [](int x, int y) { return (x + y) % 2 ? qRgba(128, 128, 128, 0) : qRgb(128, 128, 128); }},
        {"indexed, entry 1 half transparent", 8, png::kIndexed, QByteArray("\xFF\x80", 2), 1,
         [](int x, int, int) { return uint16_t(x % 3); },
         [](int x, int) {
             return x % 3 == 0   ? qRgb(255, 0, 0)
                    : x % 3 == 1 ? qRgba(0, 255, 0, 128)
                                 : qRgb(0, 0, 255);
         }},
        {"RGBA 16-bit",
         16,
         png::kRgba,
         {},
         4,
         [](int x, int y, int c) { return uint16_t(c == 3 ? x * 0x1000 + 0x0FFF : y * 0x1111); },
         [](int x, int y) {
             const int v = (y * 0x1111 + 128) / 257 * 257 == y * 0x1111 ? y * 0x11 : -1;
             return qRgba(v, v, v, ((x * 0x1000 + 0x0FFF) * 255 + 32767) / 65535);
         }},
        {"grey and alpha 8-bit",
         8,
         png::kGreyAlpha,
         {},
         2,
         [](int x, int y, int c) { return uint16_t(c ? x * 20 : y * 20); },
         [](int x, int y) { return qRgba(y * 20, y * 20, y * 20, x * 20); }},
    };
    for (const Form& form : forms) {
        png::Picture p;
        p.width = 11; // every pass of Adam7 holds pixels, some rows hold few
        p.height = 9;
        p.depth = form.depth;
        p.colour = form.colour;
        p.transparency = form.transparency;
        if (form.colour == png::kIndexed) p.palette = QByteArray("\xFF\0\0\0\xFF\0\0\0\xFF", 9);
        p.samples = Samples(p.width, p.height, form.channels, form.sample);
        const QImage plain = Decoded(png::Write(p));
        p.interlaced = true;
        const QImage interlaced = Decoded(png::Write(p));
        ASSERT_EQ(plain.size(), QSize(11, 9)) << form.name;
        EXPECT_EQ(plain.format(), QImage::Format_ARGB32) << form.name;
        for (int y = 0; y < 9; ++y)
            for (int x = 0; x < 11; ++x)
                ASSERT_EQ(plain.pixel(x, y), form.want(x, y))
                    << form.name << " at " << x << ", " << y << ": " << std::hex
                    << plain.pixel(x, y);
        EXPECT_EQ(interlaced, plain) << form.name;
    }
}

// The 8-bit forms Qt writes decode as Qt's reader decodes them, to the bit.
TEST(Png, EightBitFormsDecodeAsQtsReaderDoes) {
    QImage seeThrough = support::Stripes(12, 6).convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 12; ++x) seeThrough.setPixel(x, 2, qRgba(x * 20, 0, 0, x * 20));
    const QImage forms[] = {
        support::Stripes(40, 30),
        support::Noise(33, 17).convertToFormat(QImage::Format_Indexed8),
        support::Noise(16, 16).convertToFormat(QImage::Format_Grayscale8),
        support::Noise(13, 3).convertToFormat(QImage::Format_Mono),
        seeThrough,
    };
    for (const QImage& form : forms) {
        const QByteArray file = support::Encoded(form, "png");
        const QImage qt = pictures::Opaque(QImage::fromData(file, "png"));
        EXPECT_EQ(pictures::LoadPicture(file, QStringLiteral("t.png")), qt) << form.format();
    }
}

// Broken and cut files (a whole file has its end chunk) are refused with
// what is wrong, libpng's words in brackets. Text and unknown chunks are passed over unread,
// whatever their size, and a colour profile that inflates past 8 MiB is passed over: the picture
// opens.
TEST(Png, BrokenFilesAreRefusedWithTheReason) {
    png::Picture p;
    p.width = 64;
    p.height = 48;
    p.samples = Samples(64, 48, 3, [](int x, int y, int c) { return uint16_t(x * y * c % 256); });
    const QByteArray good = png::Write(p);
    const qsizetype idat = good.indexOf("IDAT");
    QByteArray badData = good; // the compressed data's first block header
    badData[idat + 6] = char(badData[idat + 6] ^ 0x55);
    const auto with = [&](const QByteArray& chunks) {
        png::Picture q = p;
        q.before = chunks;
        return png::Write(q);
    };
    QByteArray manyTexts;
    for (int i = 0; i < 1001; ++i) manyTexts += png::Chunk("tEXt", QByteArray("Comment\0x", 9));
    const QByteArray nineMiB(9 << 20, 'x');

    const struct {
        const char* name;
        QByteArray bytes;
        const char* why; // empty: opens
    } rows[] = {
        {"cut-in-pixels.png", good.left(idat + 40), "its data is cut short"},
        {"cut-in-header.png", good.left(20), "its data is cut short"},
        {"no-end-chunk.png", good.chopped(12), "its data is cut short"},
        {"idat-crc.png", png::WithBrokenChecksum(good, "IDAT"),
         "its data is broken (IDAT: CRC error)"},
        {"idat-data.png", badData, "its data is broken (IDAT: "},
        {"bit-depth-3.png", png::WithBitDepth(good, 3), "its data is broken (Invalid IHDR data)"},
        {"9-mib-of-text.png", with(png::Chunk("tEXt", QByteArray("Comment\0", 8) + nineMiB)), ""},
        {"1001-texts.png", with(manyTexts), ""},
        {"text-bomb.png",
         with(png::Chunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress(nineMiB).mid(4))), ""},
        {"9-mib-unknown.png", with(png::Chunk("quIt", nineMiB)), ""},
        {"profile-bomb.png",
         with(png::Chunk("iCCP", QByteArray("icc\0\0", 5) + qCompress(nineMiB).mid(4))), ""},
    };
    const QImage expected = Decoded(good);
    for (const auto& row : rows) {
        const QString name = QString::fromLatin1(row.name);
        try {
            const QImage picture = Decoded(row.bytes);
            EXPECT_EQ(*row.why, '\0') << row.name << " opens";
            EXPECT_EQ(picture, expected) << row.name;
        } catch (const core::RuntimeError& error) {
            EXPECT_NE(*row.why, '\0') << row.name << ": " << qPrintable(error.Description());
            EXPECT_EQ(error.Number(), core::kErrInvalidPicture) << row.name;
            EXPECT_TRUE(error.Description().startsWith(
                QStringLiteral("Invalid picture: t.png: %1").arg(QLatin1String(row.why))))
                << row.name << ": " << qPrintable(error.Description());
        }
    }
}

#if QM_ADDRESS_SPACE_CAP_WORKS
// A PNG of 64 x 48 pixels with 64 MiB of text, as much again compressed
// into 64 KB, and 64 MiB of an unknown chunk opens in a process with
// 48 MiB to spare: those chunks are passed over unread.
TEST(Png, TextChunksTakeNoMemory) {
    png::Picture p;
    p.width = 64;
    p.height = 48;
    p.samples = Samples(64, 48, 3, [](int x, int y, int c) { return uint16_t(x * y * c % 256); });
    {
        const QByteArray text(64 << 20, 'x');
        p.before = png::Chunk("tEXt", QByteArray("Comment\0", 8) + text) +
                   png::Chunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress(text, 1).mid(4)) +
                   png::Chunk("quIt", text);
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wordy.png"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(png::Write(p));
        p.before.clear();
    }
    EXPECT_EXIT(
        {
            if (!CapAddressSpace(rlim_t(48) << 20)) std::_Exit(100);
            std::_Exit(pictures::LoadPicture(path).size() == QSize(64, 48) ? 0 : 101);
        },
        testing::ExitedWithCode(0), "");
}
#endif

} // namespace
