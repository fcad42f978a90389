// LoadPicture's JPEG decoding (libjpeg-turbo's warnings, EXIF orientation,
// colour spaces, reduced decodes), files that are not regular files, and
// memory that cannot be had; on files made here.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>
#include <cstdio> // jpeglib.h needs FILE and size_t first
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <jpeglib.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/core/runtime_error.h"
#include "platform/forms/controls.h"
#include "platform/pictures/picture.h"
#include "tests/support/address_space_cap.h"
#include "tests/support/bmp_writer.h"
#include "tests/support/gif_writer.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/little_endian.h"
#include "tests/support/pictures.h"
#include "tests/support/temporary_folder.h"

namespace {

struct Outcome {
    int32_t error = 0;
    QString description;
};

Outcome OutcomeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const core::RuntimeError& error) {
        return {error.Number(), error.Description()};
    }
    return {};
}

class Pictures : public support::TemporaryFolder {};

// The JPEG file of `image`, at quality 90 unless given.
QByteArray Encoded(const QImage& image, bool progressive = false, int quality = 90) {
    return support::Encoded(image, "jpeg", {.quality = quality, .progressive = progressive});
}

// Smooth gradients with some detail, as in a photo.
QImage Photo(int width, int height) {
    QImage photo(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            photo.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y / 7) % 200 + 30));
    return photo;
}

// The offset of the first segment with marker 0xFF `marker`, walking the
// segments from the start of the image; -1 when there is none before the
// first scan's data.
qsizetype Segment(const QByteArray& jpeg, uchar marker) {
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF) {
        if (uchar(jpeg[at + 1]) == marker) return at;
        if (uchar(jpeg[at + 1]) == 0xDA) return -1;
        at += 2 + (uchar(jpeg[at + 2]) << 8 | uchar(jpeg[at + 3]));
    }
    return -1;
}

// A JPEG written by libjpeg itself: in colour spaces Qt's writer does not
// offer, or with a scan script of its own.
struct LibjpegFile {
    int width = 16, height = 16, components = 3;
    J_COLOR_SPACE in = JCS_RGB, stored = JCS_YCbCr;
    bool adobe = true;
    std::vector<uchar> pixels; // width x height x components
    std::vector<jpeg_scan_info> scans;

    QByteArray Encode() const {
        jpeg_compress_struct info{};
        jpeg_error_mgr errors{};
        info.err = jpeg_std_error(&errors);
        jpeg_create_compress(&info);
        unsigned char* out = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&info, &out, &size);
        info.image_width = JDIMENSION(width);
        info.image_height = JDIMENSION(height);
        info.input_components = components;
        info.in_color_space = in;
        jpeg_set_defaults(&info);
        jpeg_set_colorspace(&info, stored);
        jpeg_set_quality(&info, 95, TRUE);
        info.write_Adobe_marker = adobe;
        if (!scans.empty()) {
            info.scan_info = scans.data();
            info.num_scans = int(scans.size());
        }
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            auto* row = const_cast<uchar*>(pixels.data()) +
                        std::size_t(info.next_scanline) * width * components;
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        QByteArray bytes(reinterpret_cast<const char*>(out), qsizetype(size));
        std::free(out);
        return bytes;
    }
};

// What each warning libjpeg gives means for the picture: stray bytes and
// unused header fields leave it whole, and it opens as if they were not
// there; data that ends early or is broken loses pixels, and the file is
// refused, naming what was found.
TEST_F(Pictures, JpegWarningsThatLosePixelsRefuseTheFile) {
    const QByteArray clean = Encoded(Photo(64, 48));
    const QByteArray progressive = Encoded(Photo(64, 48), true);
    const qsizetype frame = Segment(clean, 0xC0);
    const qsizetype data = jpeg::ScanData(clean);
    ASSERT_GT(frame, 0);
    ASSERT_GT(data, 0);

    QByteArray strayBeforeFrame = clean;
    strayBeforeFrame.insert(frame, "\x00\x13\x37", 3);
    QByteArray padBeforeEnd = clean;
    padBeforeEnd.insert(clean.size() - 2, QByteArray(64, '\0'));
    // Some encoders write zeros for a sequential scan's spectral selection.
    QByteArray zerosInScanHeader = clean;
    zerosInScanHeader[data - 3] = 0; // Ss
    zerosInScanHeader[data - 2] = 0; // Se
    zerosInScanHeader[data - 1] = 0; // Ah, Al
    const QByteArray brokenHuffman = jpeg::WithOverlongCode(clean);
    // Large enough that libjpeg-turbo would take its fast path, which
    // decodes the code as 0 without a warning; noise, so that the decoder
    // runs ahead and ends before the data, which is no error of its own.
    const QByteArray brokenHuffmanInNoise =
        jpeg::WithOverlongCode(Encoded(support::Noise(128, 96)));

    const struct {
        const char* name;
        QByteArray bytes;
        const char* why; // empty: opens as the clean file
    } rows[] = {
        {"stray-before-frame.jpg", strayBeforeFrame, ""},
        {"padded-before-end.jpg", padBeforeEnd, ""},
        {"zeros-in-scan-header.jpg", zerosInScanHeader, ""},
        {"cut-in-scan.jpg", clean.left(data + (clean.size() - data) / 2),
         "its data is broken (Corrupt JPEG data: premature end of data segment)"},
        {"cut-between-scans.jpg", progressive.left(progressive.lastIndexOf("\xFF\xDA")),
         "its data is broken (Premature end of JPEG file)"},
        {"no-end-marker.jpg", clean.chopped(2), "its data is broken (Premature end of JPEG file)"},
        {"broken-huffman.jpg", brokenHuffman,
         "its data is broken (Corrupt JPEG data: bad Huffman code)"},
        {"broken-huffman-in-noise.jpg", brokenHuffmanInNoise,
         "its data is broken (Corrupt JPEG data: bad Huffman code)"},
        {"cut-in-scan-header.jpg", clean.left(Segment(clean, 0xDA) + 4),
         "Unable to read image data"},
    };
    const QImage expected = pictures::LoadPicture(Write(QStringLiteral("clean.jpg"), clean));
    for (const auto& row : rows) {
        const QString path = Write(QString::fromLatin1(row.name), row.bytes);
        QImage picture;
        const Outcome outcome = OutcomeOf([&] { picture = pictures::LoadPicture(path); });
        if (*row.why == '\0') {
            EXPECT_EQ(outcome.error, 0) << row.name << ": " << qPrintable(outcome.description);
            EXPECT_EQ(picture, expected) << row.name;
        } else {
            EXPECT_EQ(outcome.error, core::kErrInvalidPicture) << row.name;
            EXPECT_EQ(outcome.description,
                      QStringLiteral("Invalid picture: %1: %2")
                          .arg(QLatin1String(row.name), QLatin1String(row.why)));
        }
    }
}

// Blocks of six colours, three across and two down, each 16 x 16 pixels so
// that JPEG keeps them apart.
QImage Blocks(const QString& layout) {
    const QStringList rows = layout.split(QLatin1Char('/'));
    QImage image(int(rows[0].size()) * 16, int(rows.size()) * 16, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            switch (rows[y / 16][x / 16].toLatin1()) {
            case 'R':
                image.setPixel(x, y, qRgb(255, 0, 0));
                break;
            case 'G':
                image.setPixel(x, y, qRgb(0, 255, 0));
                break;
            case 'B':
                image.setPixel(x, y, qRgb(0, 0, 255));
                break;
            case 'C':
                image.setPixel(x, y, qRgb(0, 255, 255));
                break;
            case 'M':
                image.setPixel(x, y, qRgb(255, 0, 255));
                break;
            default:
                image.setPixel(x, y, qRgb(255, 255, 0));
                break;
            }
        }
    return image;
}

bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// The picture as a picture box shows it after loading the file.
QImage Boxed(const QString& path) {
    QWidget window;
    forms::PictureBox box(&window);
    box.SetAutoSize(true);
    box.SetScaleMode(forms::ScaleMode::Pixels);
    box.LoadPicture(path);
    QImage shown(box.ScalePixelWidth(), box.ScalePixelHeight(), QImage::Format_RGB32);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const COLORREF pixel = GetPixel(box.hDC(), x, y);
            shown.setPixel(x, y, qRgb(GetRValue(pixel), GetGValue(pixel), GetBValue(pixel)));
        }
    return shown;
}

// Each EXIF orientation turns the stored picture upright, in LoadPicture and
// in a picture box, which decodes it straight into its bitmap.
TEST_F(Pictures, ExifOrientationTurnsThePictureUpright) {
    const QByteArray stored = Encoded(Blocks(QStringLiteral("RGB/CMY")), false, 100);
    const char* upright[] = {"RGB/CMY",  "BGR/YMC",  "YMC/BGR",  "CMY/RGB",
                             "RC/GM/BY", "CR/MG/YB", "YB/MG/CR", "BY/GM/RC"};
    for (int orientation = 1; orientation <= 8; ++orientation)
        for (bool bigEndian : {false, true}) {
            const QString path = Write(
                QStringLiteral("turned-%1-%2.jpg").arg(orientation).arg(bigEndian ? "mm" : "ii"),
                stored.left(2) + support::ExifSegment(orientation, bigEndian) + stored.mid(2));
            const QImage expected = Blocks(QString::fromLatin1(upright[orientation - 1]));
            const QImage picture = pictures::LoadPicture(path);
            ASSERT_EQ(picture.size(), expected.size()) << orientation;
            for (int y = 8; y < expected.height(); y += 16)
                for (int x = 8; x < expected.width(); x += 16)
                    EXPECT_TRUE(Near(picture.pixel(x, y), expected.pixel(x, y), 24))
                        << "orientation " << orientation << " at " << x << ", " << y;
            EXPECT_EQ(Boxed(path), picture) << orientation;
        }
}

// Greyscale, CMYK and YCCK files open in colour, and Adobe's inverted CMYK
// is read as such.
TEST_F(Pictures, EveryColourSpaceOpensAsRgb) {
    const auto filled = [](std::initializer_list<uchar> pixel) {
        std::vector<uchar> pixels;
        for (int i = 0; i < 16 * 16; ++i) pixels.insert(pixels.end(), pixel);
        return pixels;
    };
    QImage grey(16, 16, QImage::Format_Grayscale8);
    grey.fill(QColor(90, 90, 90));
    LibjpegFile adobeCmyk;
    adobeCmyk.components = 4;
    adobeCmyk.in = adobeCmyk.stored = JCS_CMYK;
    adobeCmyk.pixels = filled({255, 0, 0, 255}); // red, inks inverted
    LibjpegFile adobeYcck = adobeCmyk;
    adobeYcck.stored = JCS_YCCK;
    LibjpegFile plainCmyk = adobeCmyk;
    plainCmyk.adobe = false;
    plainCmyk.pixels = filled({0, 255, 0, 0}); // magenta ink
    LibjpegFile rgb;                           // stored as RGB, with no colour transform
    rgb.stored = JCS_RGB;
    rgb.pixels = filled({20, 200, 120});

    const struct {
        const char* name;
        QByteArray bytes;
        QRgb colour;
    } rows[] = {
        {"grey.jpg", Encoded(grey), qRgb(90, 90, 90)},
        {"adobe-cmyk.jpg", adobeCmyk.Encode(), qRgb(255, 0, 0)},
        {"adobe-ycck.jpg", adobeYcck.Encode(), qRgb(255, 0, 0)},
        {"plain-cmyk.jpg", plainCmyk.Encode(), qRgb(255, 0, 255)},
        {"rgb.jpg", rgb.Encode(), qRgb(20, 200, 120)},
    };
    for (const auto& row : rows) {
        const QString path = Write(QString::fromLatin1(row.name), row.bytes);
        const QImage picture = pictures::LoadPicture(path);
        ASSERT_EQ(picture.size(), QSize(16, 16)) << row.name;
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        EXPECT_TRUE(Near(picture.pixel(8, 8), row.colour, 6))
            << row.name << ": " << std::hex << picture.pixel(8, 8);
        // Opaque as Format_RGB32 must be: the unused byte is 0xFF.
        EXPECT_EQ(picture.pixel(3, 5) >> 24, 0xFFu) << row.name;
        EXPECT_EQ(Boxed(path), picture) << row.name;
    }
}

// An ordinary photo comes out exactly as Qt's reader gave it before.
TEST_F(Pictures, OrdinaryJpegsDecodeAsQtsReaderDoes) {
    QImage grey = Photo(75, 41).convertToFormat(QImage::Format_Grayscale8);
    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"baseline.jpg", Encoded(Photo(75, 41))},
        {"progressive.jpg", Encoded(Photo(75, 41), true)},
        {"grey.jpg", Encoded(grey)},
    };
    for (const auto& row : rows) {
        const QString path = Write(QString::fromLatin1(row.name), row.bytes);
        EXPECT_EQ(pictures::LoadPicture(path),
                  QImageReader(path).read().convertToFormat(QImage::Format_RGB32))
            << row.name;
    }
}

// A picture d x d times smaller, each pixel the mean of a block.
QImage Reduced(const QImage& whole, int d) {
    QImage reduced((whole.width() + d - 1) / d, (whole.height() + d - 1) / d, QImage::Format_RGB32);
    for (int y = 0; y < reduced.height(); ++y)
        for (int x = 0; x < reduced.width(); ++x) {
            int sum[3] = {}, count = 0;
            for (int v = y * d; v < qMin(whole.height(), (y + 1) * d); ++v)
                for (int u = x * d; u < qMin(whole.width(), (x + 1) * d); ++u, ++count) {
                    const QRgb p = whole.pixel(u, v);
                    sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p);
                }
            reduced.setPixel(x, y, qRgb(sum[0] / count, sum[1] / count, sum[2] / count));
        }
    return reduced;
}

double MeanDifference(const QImage& a, const QImage& b) {
    double total = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                     std::abs(qBlue(p) - qBlue(q));
        }
    return total / (3.0 * a.width() * a.height());
}

// A reduced decode is 1/d of each side, rounded up, upright, and close to
// the whole picture reduced; the callback sees the upright natural size and
// gets no more reduction than 8 nor any that is not a power of two.
TEST_F(Pictures, ReducedJpegDecodeIsTheWholeDecodeReduced) {
    // Odd sizes, so the last block of each side is a part one.
    QImage smooth(203, 157, QImage::Format_RGB32);
    for (int y = 0; y < smooth.height(); ++y)
        for (int x = 0; x < smooth.width(); ++x)
            smooth.setPixel(x, y, qRgb(x, 40 + y, int(128 + 100 * std::sin((x + 2 * y) / 9.0))));
    const QByteArray plain = Encoded(smooth);
    const QString path = Write(QStringLiteral("photo.jpg"), plain);
    const QString turned = Write(QStringLiteral("turned.jpg"),
                                 plain.left(2) + support::ExifSegment(6, true) + plain.mid(2));
    const QImage whole = pictures::LoadPicture(path);
    const struct {
        int asked, taken;
    } rows[] = {{1, 1}, {2, 2}, {3, 2}, {4, 4}, {7, 4}, {8, 8}, {16, 8}, {0, 1}};
    for (const auto& row : rows)
        for (const bool quarterTurn : {false, true}) {
            QSize seen;
            const pictures::ReducedPicture reduced =
                pictures::LoadPictureReduced(quarterTurn ? turned : path, [&](QSize natural) {
                    seen = natural;
                    return row.asked;
                });
            const QSize natural = quarterTurn ? whole.size().transposed() : whole.size();
            EXPECT_EQ(seen, natural);
            EXPECT_EQ(reduced.naturalSize, natural);
            // Blocks of the stored picture, turned as the file says.
            QImage expected = Reduced(whole, row.taken);
            if (quarterTurn) expected = expected.transformed(QTransform().rotate(90));
            ASSERT_EQ(reduced.image.size(), expected.size()) << row.asked;
            EXPECT_EQ(reduced.image.format(), QImage::Format_RGB32);
            EXPECT_LT(MeanDifference(reduced.image, expected), 2.0)
                << row.asked << (quarterTurn ? " turned" : "");
        }
    // Other formats decode whole.
    const pictures::ReducedPicture bmpWhole = pictures::LoadPictureReduced(
        Write(QStringLiteral("photo.bmp"), support::Encoded(Photo(40, 30), "bmp")),
        [](QSize) { return 8; });
    EXPECT_EQ(bmpWhole.image.size(), QSize(40, 30));
    EXPECT_EQ(bmpWhole.naturalSize, QSize(40, 30));
}

// A decode by rows gives the rows of the whole decode, top down, a few at a
// time wherever the caller puts them, each few asked for once the rows
// above it are written; it is refused as the whole decode is, and what the
// caller raises goes through. It takes only pictures whose rows come top
// down.
TEST_F(Pictures, ADecodeByRowsGivesTheWholeDecodesRows) {
    const QByteArray plain = Encoded(Photo(75, 41));
    const auto turned = [&](int orientation) {
        return support::WithOrientation(plain, orientation);
    };
    LibjpegFile cmyk;
    cmyk.components = 4;
    cmyk.in = cmyk.stored = JCS_CMYK;
    for (int i = 0; i < 16 * 16; ++i) cmyk.pixels.insert(cmyk.pixels.end(), {255, 40, 0, 200});
    const struct {
        const char* name;
        QByteArray bytes;
        bool byRows;
    } rows[] = {
        {"baseline.jpg", plain, true},
        {"progressive.jpg", Encoded(Photo(75, 41), true), true},
        {"grey.jpg", Encoded(Photo(33, 20).convertToFormat(QImage::Format_Grayscale8)), true},
        {"cmyk.jpg", cmyk.Encode(), true},
        {"mirrored.jpg", turned(2), true},
        {"turned-over.jpg", turned(4), false},
        {"half-turned.jpg", turned(3), false},
        {"quarter-turned.jpg", turned(6), false},
        {"a.bmp", support::Encoded(Photo(8, 8), "bmp"), false},
    };
    for (const auto& row : rows) {
        const QString path = Write(QString::fromLatin1(row.name), row.bytes);
        const QImage whole = pictures::LoadPicture(path);
        pictures::PictureFile file(path);
        if (!row.byRows) {
            EXPECT_FALSE(file.RowsSize().isValid()) << row.name;
            continue;
        }
        ASSERT_EQ(file.RowsSize(), whole.size()) << row.name;
        // Each few rows into a band of a wider stride, copied out at the
        // next ask, when they must be whole.
        const int width = whole.width();
        std::vector<uint32_t> band(std::size_t(width + 3) * 16);
        QImage got(whole.size(), QImage::Format_RGB32);
        got.fill(Qt::black);
        int next = 0, pending = 0;
        const auto copyPending = [&] {
            for (int i = 0; i < pending; ++i)
                std::memcpy(got.scanLine(next - pending + i), &band[std::size_t(i) * (width + 3)],
                            std::size_t(width) * 4);
        };
        file.DecodeRows([&](int first, int count, qsizetype& stride) {
            EXPECT_EQ(first, next) << row.name;
            EXPECT_TRUE(count >= 1 && count <= 16) << row.name << " " << count;
            copyPending();
            EXPECT_EQ(got.copy(0, 0, width, first), whole.copy(0, 0, width, first))
                << row.name << " above row " << first;
            next = first + count;
            pending = count;
            stride = qsizetype(width + 3) * 4;
            return reinterpret_cast<uchar*>(band.data());
        });
        copyPending();
        EXPECT_EQ(next, whole.height()) << row.name;
        EXPECT_EQ(got, whole) << row.name;
    }

    const QString cut = Write(QStringLiteral("cut.jpg"), plain.left(plain.size() / 2));
    std::vector<uint32_t> band(75 * 16);
    const auto intoBand = [&](int, int, qsizetype& stride) {
        stride = 75 * 4;
        return reinterpret_cast<uchar*>(band.data());
    };
    const Outcome whole = OutcomeOf([&] { pictures::LoadPicture(cut); });
    ASSERT_EQ(whole.error, core::kErrInvalidPicture);
    const Outcome byRows = OutcomeOf([&] { pictures::PictureFile(cut).DecodeRows(intoBand); });
    EXPECT_EQ(byRows.error, whole.error);
    EXPECT_EQ(byRows.description, whole.description);

    int asked = 0;
    const Outcome stopped = OutcomeOf([&] {
        pictures::PictureFile(Write(QStringLiteral("photo.jpg"), plain))
            .DecodeRows([&](int first, int count, qsizetype& stride) {
                if (++asked == 2) core::Raise(core::kErrOutOfMemory);
                return intoBand(first, count, stride);
            });
    });
    EXPECT_EQ(stopped.error, core::kErrOutOfMemory);
    EXPECT_EQ(asked, 2);
}

// More scans than any real file has, or scans that pass over more blocks in
// all than the largest picture taken needs, are refused before those scans
// are decoded, so that no file takes long: a file of 8192 x 8192 pixels and
// 499 scans that hold almost no data took 5 s. Within the bound a file
// opens, a file of 4096 x 4096 pixels (256 Ki blocks) with 96 scans
// included.
TEST_F(Pictures, AJpegOfTooManyScansOrTooMuchWorkIsRefused) {
    LibjpegFile many;
    many.components = 1;
    many.in = many.stored = JCS_GRAYSCALE;
    many.pixels.assign(16 * 16, 128);
    // Valid successive approximation: each AC coefficient in a band of its
    // own, sent one bit at a time.
    many.scans.push_back({1, {0}, 0, 0, 0, 0});
    for (int k = 1; k < 64; ++k) {
        many.scans.push_back({1, {0}, k, k, 0, 9});
        for (int bit = 9; bit > 0; --bit) many.scans.push_back({1, {0}, k, k, bit, bit - 1});
    }
    const char* tooLong = "its scans take too long to decode (more than 24 million blocks)";
    const struct {
        const char* name;
        QByteArray bytes;
        const char* why; // null: opens, mid grey
    } rows[] = {
        {"many.jpg", many.Encode(), "its data is broken (more than 500 scans)"},
        {"499-scans.jpg", jpeg::FlatProgressive(8192, 8192, jpeg::SuccessiveScans(499)), tooLong},
        {"at-the-bound.jpg", jpeg::FlatProgressive(4096, 4096, jpeg::SuccessiveScans(96)), nullptr},
        {"past-the-bound.jpg", jpeg::FlatProgressive(4096, 4096, jpeg::SuccessiveScans(97)),
         tooLong},
    };
    for (const auto& row : rows) {
        const QString path = Write(QString::fromLatin1(row.name), row.bytes);
        QImage picture;
        const Outcome outcome = OutcomeOf([&] { picture = pictures::LoadPicture(path); });
        if (row.why) {
            EXPECT_EQ(outcome.error, core::kErrInvalidPicture) << row.name;
            EXPECT_EQ(outcome.description,
                      QStringLiteral("Invalid picture: %1: %2")
                          .arg(QLatin1String(row.name), QLatin1String(row.why)));
        } else {
            EXPECT_EQ(outcome.error, 0) << row.name << ": " << qPrintable(outcome.description);
            EXPECT_EQ(picture.size(), QSize(4096, 4096));
            EXPECT_EQ(picture.pixel(4000, 17), qRgb(128, 128, 128));
        }
    }
}

// A name that is not a regular file is refused at once, without reading
// anything: a pipe (with no writer, or one that never writes), a socket, a
// link to a device, a folder.
TEST_F(Pictures, AnythingButARegularFileEndsInPathFileAccessError) {
    const QByteArray fifo = QFile::encodeName(m_dir.filePath(QStringLiteral("x.jpg")));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    const QByteArray heldFifo = QFile::encodeName(m_dir.filePath(QStringLiteral("w.jpg")));
    ASSERT_EQ(mkfifo(heldFifo.constData(), 0600), 0);
    const int writer = ::open(heldFifo.constData(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const QByteArray socketPath = QFile::encodeName(m_dir.filePath(QStringLiteral("s.jpg")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(std::size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), std::size_t(socketPath.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), m_dir.filePath(QStringLiteral("z.jpg"))));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("d.jpg")));

    const std::function<void(const QString&)> loads[] = {
        [](const QString& path) { pictures::LoadPicture(path); },
        [](const QString& path) { pictures::LoadPictureReduced(path, [](QSize) { return 8; }); },
        [](const QString& path) {
            QWidget window;
            forms::PictureBox box(&window);
            box.LoadPicture(path);
        },
    };
    for (const char* name : {"x.jpg", "w.jpg", "s.jpg", "z.jpg", "d.jpg"})
        for (const auto& load : loads) {
            const Outcome outcome =
                OutcomeOf([&] { load(m_dir.filePath(QString::fromLatin1(name))); });
            EXPECT_EQ(outcome.error, core::kErrPathFileAccess) << name;
            EXPECT_TRUE(outcome.description.startsWith(QStringLiteral("Path/File access error: ") +
                                                       QLatin1String(name)))
                << qPrintable(outcome.description);
        }
    ::close(writer);
    ::close(listener);
}

// An 8-bit run-length BMP of width x height with the run-length `codes`,
// colour 0 green and colour 1 red. Qt's reader decodes it into an indexed
// picture, a quarter of the opaque one's size.
QByteArray Rle8Bmp(int width, int height, const QByteArray& codes) {
    return bmp::Write(width, height, 8, bmp::kRle8, bmp::Table({qRgb(0, 255, 0), qRgb(255, 0, 0)}),
                      codes);
}

// A picture of green and red pixels given row by row, top first: "RGG/GGG".
QImage GreenAndRed(const char* layout) {
    const QStringList rows = QString::fromLatin1(layout).split(QLatin1Char('/'));
    QImage image(int(rows[0].size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           rows[y][x] == QLatin1Char('R') ? qRgb(255, 0, 0) : qRgb(0, 255, 0));
    return image;
}

// A BMP that holds less pixel data than its header promises is refused, in
// LoadPicture and in a picture box: Qt's reader would give the rows it
// lacks as colour 0, or as whatever the memory held. Run-length codes are
// whole when they reach their end-of-bitmap code or the end of the last
// row; the pixels they skip are colour 0, every time. A last row that lacks
// only its padding is whole.
TEST_F(Pictures, BmpDataCutShortIsRefused) {
    // 5 x 4 at 24 bits: rows of 15 bytes and a byte of padding, after a
    // 54-byte header.
    const QByteArray whole = support::Encoded(Photo(5, 4), "bmp");
    ASSERT_EQ(whole.size(), 54 + 4 * 16);
    QByteArray offsetPastEnd = whole;
    support::Put32At(offsetPastEnd, bmp::kPixelOffsetAt, whole.size() + 1000);
    QByteArray masks;
    for (const int mask : {0xF800, 0x07E0, 0x001F}) support::Put32(masks, mask);
    // 3 x 2 at 16 bits: rows of 6 bytes and 2 of padding.
    const QByteArray bitFields =
        bmp::Write(3, 2, 16, bmp::kBitFields, masks, QByteArray(16, '\x5A'));
    const QByteArray rle4 = bmp::Write(5, 2, 4, bmp::kRle4, bmp::Table({qRgb(0, 255, 0)}),
                                       QByteArray("\x00\x05\x12\x34", 4));

    const QString cut = QStringLiteral("its data is cut short (%1)");
    const struct {
        const char* name;
        QByteArray bytes;
        QString why;            // empty: opens
        const char* opens = {}; // what it opens as, when not as `whole`
    } rows[] = {
        {"header-only.bmp", whole.left(54), QStringLiteral("the file ends before its pixel data")},
        {"offset-past-end.bmp", offsetPastEnd,
         QStringLiteral("the file ends before its pixel data")},
        {"half-the-rows.bmp", whole.left(54 + 2 * 16), cut.arg(u"2 of its 4 rows")},
        {"last-row-cut.bmp", whole.chopped(2), cut.arg(u"3 of its 4 rows")},
        {"last-padding-missing.bmp", whole.chopped(1), {}},
        {"bit-fields-cut.bmp", bitFields.chopped(8), cut.arg(u"1 of its 2 rows")},
        {"rle8-no-codes.bmp", Rle8Bmp(6, 3, {}),
         QStringLiteral("the file ends before its pixel data")},
        // 2 red, then a run of 3 whose colour is missing.
        {"rle8-cut-in-run.bmp", Rle8Bmp(6, 3, QByteArray("\x02\x01\x03", 3)),
         cut.arg(u"its run-length codes end in row 1 of 3")},
        // 2 red, then a move right and down missing one number, or both.
        {"rle8-cut-in-move.bmp", Rle8Bmp(6, 3, QByteArray("\x02\x01\x00\x02\x01", 5)),
         cut.arg(u"its run-length codes end in row 1 of 3")},
        {"rle8-cut-after-move.bmp", Rle8Bmp(6, 3, QByteArray("\x02\x01\x00\x02", 4)),
         cut.arg(u"its run-length codes end in row 1 of 3")},
        // Two whole rows, each ended, of four.
        {"rle8-half-the-rows.bmp", Rle8Bmp(6, 4, QByteArray("\x06\x01\x00\x00\x06\x01\x00\x00", 8)),
         cut.arg(u"its run-length codes end in row 3 of 4")},
        // Five pixels as they are: three bytes and a byte of padding, of
        // which two are there.
        {"rle4-cut-in-pixels.bmp", rle4, cut.arg(u"its run-length codes end in row 1 of 2")},
        // 2 red, a move of one right and one down, the end of the bitmap.
        {"rle8-ends-early.bmp",
         Rle8Bmp(6, 3, QByteArray("\x02\x01\x00\x02\x01\x01\x00\x01", 8)),
         {},
         "GGGGGG/GGGGGG/RRGGGG"},
        // Both rows ended, no end of bitmap.
        {"rle8-last-row-ended.bmp",
         Rle8Bmp(4, 2, QByteArray("\x04\x01\x00\x00\x01\x01\x00\x00", 8)),
         {},
         "RGGG/RRRR"},
    };
    const QImage expected = pictures::LoadPicture(Write(QStringLiteral("whole.bmp"), whole));
    for (const auto& row : rows) {
        const QString path = Write(QString::fromLatin1(row.name), row.bytes);
        for (const auto& load :
             {std::function<QImage()>([&] { return pictures::LoadPicture(path); }),
              std::function<QImage()>([&] { return Boxed(path); })}) {
            QImage picture;
            const Outcome outcome = OutcomeOf([&] { picture = load(); });
            if (row.why.isEmpty()) {
                EXPECT_EQ(outcome.error, 0) << row.name << ": " << qPrintable(outcome.description);
                EXPECT_EQ(picture, row.opens ? GreenAndRed(row.opens) : expected) << row.name;
            } else {
                EXPECT_EQ(outcome.error, core::kErrInvalidPicture) << row.name;
                EXPECT_EQ(outcome.description, QStringLiteral("Invalid picture: %1: %2")
                                                   .arg(QLatin1String(row.name), row.why));
            }
        }
    }
}

// The formats read through Qt's readers besides BMP and GIF, each where Qt
// reads and writes it: read by content whatever the file's name, laid over
// white where transparent, checked against the size limit, and refused when
// cut short.
class QtFormat : public Pictures, public testing::WithParamInterface<const char*> {};

TEST_P(QtFormat, OpensByContentOverWhiteAndCutShortIsRefused) {
    const char* format = GetParam();
    if (!QImageReader::supportedImageFormats().contains(format) ||
        !QImageWriter::supportedImageFormats().contains(format))
        GTEST_SKIP() << "Qt has no " << format << " plugin here";
    // Lossless: at quality 100 Qt writes WebP's lossless form.
    const auto encoded = [&](const QImage& picture) {
        return support::Encoded(picture, format, {.quality = 100});
    };
    const QImage noise = support::Noise(64, 48);
    QImage see(8, 2, QImage::Format_ARGB32);
    see.fill(qRgba(0, 0, 255, 255));
    for (int x = 0; x < 4; ++x) see.setPixel(x, 0, qRgba(255, 0, 0, 0)); // transparent
    for (int x = 0; x < 4; ++x) see.setPixel(x, 1, qRgba(0, 0, 0, 128)); // half black
    QImage overWhite(8, 2, QImage::Format_RGB32);
    overWhite.fill(qRgb(0, 0, 255));
    for (int x = 0; x < 4; ++x) overWhite.setPixel(x, 0, qRgb(255, 255, 255));
    for (int x = 0; x < 4; ++x) overWhite.setPixel(x, 1, qRgb(127, 127, 127));
    const QByteArray whole = encoded(noise);
    const QString name = QString::fromLatin1(format);
    // libpng reads PNG; Qt's plugins the others.
    const QString cut = name == u"png" ? QStringLiteral("its data is cut short")
                                       : QStringLiteral("Unable to read image data");

    const struct {
        QString name; // never the format's own ending
        QByteArray bytes;
        QImage opens; // null: refused
        QString why;
    } rows[] = {
        {name + QStringLiteral("-noise.bmp"), whole, noise, {}},
        {name + QStringLiteral("-see-through.jpg"), encoded(see), overWhite, {}},
        {name + QStringLiteral("-cut.gif"), whole.left(whole.size() / 2), {}, cut},
        {name + QStringLiteral("-header-only.bmp"), whole.left(40), {}, cut},
    };
    for (const auto& row : rows) {
        const QString path = Write(row.name, row.bytes);
        for (const auto& load :
             {std::function<QImage()>([&] { return pictures::LoadPicture(path); }),
              std::function<QImage()>([&] { return Boxed(path); })}) {
            QImage picture;
            const Outcome outcome = OutcomeOf([&] { picture = load(); });
            if (!row.opens.isNull()) {
                EXPECT_EQ(outcome.error, 0)
                    << qPrintable(row.name) << ": " << qPrintable(outcome.description);
                EXPECT_EQ(picture.format(), QImage::Format_RGB32);
                ASSERT_EQ(picture.size(), row.opens.size()) << qPrintable(row.name);
                for (int y = 0; y < picture.height(); ++y)
                    for (int x = 0; x < picture.width(); ++x)
                        EXPECT_TRUE(Near(picture.pixel(x, y), row.opens.pixel(x, y), 1))
                            << qPrintable(row.name) << " at " << x << ", " << y;
            } else {
                // What the decoder says follows in brackets, on the same line.
                EXPECT_EQ(outcome.error, core::kErrInvalidPicture) << qPrintable(row.name);
                EXPECT_TRUE(outcome.description.startsWith(
                    QStringLiteral("Invalid picture: %1: %2").arg(row.name, row.why)))
                    << qPrintable(outcome.description);
                EXPECT_FALSE(outcome.description.contains(QLatin1Char('\n')))
                    << qPrintable(outcome.description);
                // Nor the stand-in name Qt's TIFF plugin gives libtiff.
                EXPECT_FALSE(outcome.description.contains(QLatin1String("foo")))
                    << qPrintable(outcome.description);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, QtFormat, testing::Values("png", "webp", "tiff"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// A PNG claiming more pixels than Quiltmark takes is refused before it is
// decoded; one of 16-bit channels, which Qt decodes at 8 bytes a pixel,
// opens as its 8-bit twin.
TEST_F(Pictures, PngsAreHeldToTheSizeLimit) {
    const QImage noise = support::Noise(64, 48);
    const QString bomb = Write(QStringLiteral("bomb.png"),
                               support::PngClaiming(support::Encoded(noise, "png"), 60000, 60000));
    const Outcome outcome = OutcomeOf([&] { pictures::LoadPicture(bomb); });
    EXPECT_EQ(outcome.error, core::kErrInvalidPicture);
    EXPECT_EQ(outcome.description,
              QStringLiteral("Invalid picture: bomb.png: its size of 60000 x 60000 pixels is more "
                             "than the 64 million pixels Quiltmark takes"));
    const QString deep =
        Write(QStringLiteral("deep.png"),
              support::Encoded(noise.convertToFormat(QImage::Format_RGBA64), "png"));
    EXPECT_EQ(pictures::LoadPicture(deep), noise);
}

// What a decode is charged, per pixel, is what it holds: 4 bytes decoded (a
// PNG of 16-bit channels too, decoded a row at a time) or 8 where Qt's
// reader decodes 16-bit channels (TIFF), and 4 for the opaque copy.
TEST_F(Pictures, DecodeBytesAreWhatTheDecodeHolds) {
    const QImage noise = support::Noise(64, 48);
    const struct {
        const char* format;
        QImage::Format depth;
        qint64 perPixel;
    } rows[] = {
        {"png", QImage::Format_ARGB32, 8},   {"png", QImage::Format_RGBA64, 8},
        {"bmp", QImage::Format_RGB32, 8},    {"tiff", QImage::Format_ARGB32, 8},
        {"tiff", QImage::Format_RGBA64, 12}, {"tiff", QImage::Format_RGBX64, 12},
    };
    for (const auto& row : rows) {
        if (!QImageWriter::supportedImageFormats().contains(row.format)) continue;
        SCOPED_TRACE(testing::Message() << row.format << " " << int(row.depth));
        pictures::PictureFile file(support::Encoded(noise.convertToFormat(row.depth), row.format),
                                   QStringLiteral("p"));
        EXPECT_EQ(file.DecodeBytes(), 64 * 48 * row.perPixel);
    }
}

#if QM_ADDRESS_SPACE_CAP_WORKS
// The error number LoadPicture raises in a process with 160 MiB of address
// space to spare; 0 when it raises none.
int ErrorUnderACap(const QString& path) {
    if (!CapAddressSpace(rlim_t(160) << 20)) return 100;
    return OutcomeOf([&] { pictures::LoadPicture(path); }).error;
}

// The picture's memory, and that of its conversion to an opaque picture,
// raise out of memory when they cannot be had.
TEST_F(Pictures, MemoryThatCannotBeHadRaisesOutOfMemory) {
    // A JPEG whose frame claims 8000 x 8000 pixels: 250 MiB decoded.
    QByteArray jpeg = Encoded(Photo(16, 16));
    const qsizetype frame = Segment(jpeg, 0xC0);
    ASSERT_GT(frame, 0);
    jpeg.replace(frame + 5, 4, "\x1f\x40\x1f\x40", 4);
    const QString bmp =
        Write(QStringLiteral("empty.bmp"), Rle8Bmp(8000, 8000, QByteArray("\x00\x01", 2)));
    // Without the cap the BMP opens (all of colour 0).
    EXPECT_EQ(pictures::LoadPicture(bmp).size(), QSize(8000, 8000));
    EXPECT_EXIT(std::_Exit(ErrorUnderACap(Write(QStringLiteral("large.jpg"), jpeg))),
                testing::ExitedWithCode(core::kErrOutOfMemory), "");
    EXPECT_EXIT(std::_Exit(ErrorUnderACap(bmp)), testing::ExitedWithCode(core::kErrOutOfMemory),
                "");
}
#endif

TEST_F(Pictures, PicturesDecodeAtNaturalSizeOverWhite) {
    QImage red(7, 5, QImage::Format_RGB32);
    red.fill(QColor(255, 0, 0));
    for (const char* format : {"bmp", "jpeg"}) {
        // The name does not decide the format: the content does.
        const QImage picture =
            pictures::LoadPicture(Write(QStringLiteral("pic.gif"), support::Encoded(red, format)));
        EXPECT_EQ(picture.size(), QSize(7, 5)) << format;
        EXPECT_EQ(picture.format(), QImage::Format_RGB32);
        const QColor centre = picture.pixelColor(3, 2);
        EXPECT_GT(centre.red(), 240) << format;
        EXPECT_LT(centre.green(), 16) << format;
    }

    const QImage two = pictures::LoadPicture(Write(QStringLiteral("two.gif"), gif::TwoPixels()));
    ASSERT_EQ(two.size(), QSize(2, 1));
    EXPECT_EQ(two.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(two.pixel(1, 0), qRgb(255, 255, 255)); // transparent over white
}

TEST_F(Pictures, JpegOrientationIsApplied) {
    QImage wide(8, 4, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    const QByteArray rotated =
        support::Encoded(wide, "jpeg", {.turn = QImageIOHandler::TransformationRotate90});
    EXPECT_EQ(pictures::LoadPicture(Write(QStringLiteral("turned.jpg"), rotated)).size(),
              QSize(4, 8));
}

TEST_F(Pictures, BrokenAndHostilePicturesRaiseInvalidPicture) {
    QImage photo(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb(x * 4, y * 5, (x ^ y) * 4));
    const QByteArray jpeg = support::Encoded(photo, "jpeg");
    QByteArray bmp = support::Encoded(photo, "bmp");
    // The BMP's width and height (offsets 18 and 22) claim 60000 x 60000.
    const char huge[4] = {'\x60', '\xea', 0, 0};
    bmp.replace(18, 4, huge, 4).replace(22, 4, huge, 4);
    const QByteArray png = support::Encoded(photo, "png");
    // A format Qt reads that Quiltmark does not take.
    const QByteArray ppm = support::Encoded(photo, "ppm");

    const struct {
        const char* name;
        QByteArray bytes;
    } rows[] = {
        {"truncated.jpg", jpeg.left(jpeg.size() / 2)},      {"lying.bmp", bmp},
        {"broken.bmp", "This is a note, not a picture.\n"}, {"empty.gif", {}},
        {"bomb.gif", gif::TwoPixels(20000, 20000)},         {"other.jpg", ppm},
        {"cut-png.jpg", png.left(png.size() / 2)},
    };
    for (const auto& row : rows) {
        const QString path = Write(QString::fromLatin1(row.name), row.bytes);
        EXPECT_EQ(OutcomeOf([&] { pictures::LoadPicture(path); }).error, core::kErrInvalidPicture)
            << row.name;
    }
    EXPECT_EQ(
        OutcomeOf([&] { pictures::LoadPicture(m_dir.filePath(QStringLiteral("none.bmp"))); }).error,
        core::kErrInvalidPicture);
}

} // namespace
