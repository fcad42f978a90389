// Writes the seed corpora of the fuzz targets into fuzz/corpus: the pattern
// fixtures of the tests and binary records like the reader tests' ones,
// pictures like those of the picture tests in the kinds each reader takes
// (written by Qt where Qt writes them, byte by byte below where it does
// not) and the pictures the hostile-file tests refuse, and nothing for the
// library: its seeds are the fewest inputs of a
// long fuzzing run that reach every edge that run reached. Run by hand when
// a seed is added:
//   build-fuzz/fuzz/make_corpus fuzz/corpus
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>

#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

#include "tests/support/bmp_writer.h"
#include "tests/support/gif_writer.h"
#include "tests/support/hostile_pictures.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/little_endian.h"
#include "tests/support/pattern_files.h"
#include "tests/support/pictures.h"
#include "tests/support/png_writer.h"

namespace {

using support::BinaryPattern;
using support::Encoded;
using support::EntityExpansion;
using support::NestedElements;
using support::Put16;
using support::Put32;

QDir g_out;

void Put(const QString& target, const QString& name, const QByteArray& bytes) {
    g_out.mkpath(target);
    QFile file(g_out.filePath(target + QLatin1Char('/') + name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        std::fprintf(stderr, "make_corpus: cannot write %s\n", qPrintable(file.fileName()));
}

// ---- Pattern files ----------------------------------------------------

void Patterns(const QString& fixtures) {
    const QString target = QStringLiteral("pattern_file");
    for (const QFileInfo& info : QDir(fixtures).entryInfoList({QStringLiteral("*.qmp")})) {
        QFile file(info.filePath());
        if (file.open(QIODevice::ReadOnly)) Put(target, info.fileName(), file.readAll());
    }
    QByteArray codes;
    for (int i = 0; i < 1024; ++i) codes += "123456789ABCDEF"[i % 15];
    Put(target, QStringLiteral("binary-smallest.qmp"), BinaryPattern(codes, {}, 3));
    Put(target, QStringLiteral("binary-named.qmp"),
        BinaryPattern(codes, "Ros\xe9s", 16, {"a", {}, "\x80", {}, {}, "last"}));
    Put(target, QStringLiteral("binary-palette-17.qmp"), BinaryPattern(codes, "Tulip", 17));
    Put(target, QStringLiteral("binary-cut.qmp"), BinaryPattern(codes, {}, 3).left(1038));
    Put(target, QStringLiteral("xml-pi-and-cdata.qmp"),
        "<p><?name x?><name><![CDATA[<Roses>]]></name><palette> &amp;H10 </palette></p>");
    Put(target, QStringLiteral("xml-namespaced.qmp"),
        "<p:q xmlns:p=\"urn:x\"><p:name>N</p:name><name>M</name><palette>1e1</palette></p:q>");
    Put(target, QStringLiteral("xml-entities.qmp"), EntityExpansion('e'));
    Put(target, QStringLiteral("xml-deep.qmp"), NestedElements(257));
}

// ---- Pictures ---------------------------------------------------------

QImage Photo(int w, int h) {
    QImage photo(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            photo.setPixel(x, y, qRgb(x * 6 % 256, y * 8 % 256, (x ^ y) * 4 % 256));
    return photo;
}

// A colour table of `colours` made-up colours.
QByteArray Table(int colours) {
    std::vector<QRgb> table;
    for (int i = 0; i < colours; ++i)
        table.push_back(qRgb(i * 90 % 256, 255 - i * 16 % 256, i * 40 % 256));
    return bmp::Table(table);
}

// Pictures as Qt writes them in `format`, by name.
void PutEncoded(const QString& target, const char* format,
                const std::vector<std::pair<const char*, QImage>>& pictures) {
    for (const auto& [name, picture] : pictures)
        Put(target, QString::fromLatin1(name), Encoded(picture, format));
}

void Bitmaps() {
    const QString target = QStringLiteral("picture_bmp");
    PutEncoded(target, "bmp",
               {{"red-7x5.bmp", Photo(7, 5)},
                {"photo-40x30.bmp", Photo(40, 30)},
                {"indexed-9x4.bmp", Photo(9, 4).convertToFormat(QImage::Format_Indexed8)},
                {"mono-13x3.bmp", Photo(13, 3).convertToFormat(QImage::Format_Mono)}});

    // 4 bits: 5 x 2, two pixels a byte, rows padded to 4 bytes.
    Put(target, QStringLiteral("4bit-5x2.bmp"),
        bmp::Write(5, 2, 4, bmp::kNone, Table(16),
                   QByteArray("\x01\x23\x40\x00\x56\x78\x90\x00", 8)));
    // RLE8: a run of 3 of colour 1, 2 literal pixels (2, 3), end of line;
    // a delta of (1, 0), a run of 4 of colour 2, end of bitmap.
    Put(target, QStringLiteral("rle8-5x2.bmp"),
        bmp::Write(
            5, 2, 8, bmp::kRle8, Table(4),
            QByteArray("\x03\x01\x00\x02\x02\x03\x00\x00\x00\x02\x01\x00\x04\x02\x00\x01", 16)));
    // RLE4: a run of 5 alternating 1, 2; end of line; literal 3 pixels
    // 3, 4, 5 (padded to a word); end of bitmap.
    Put(target, QStringLiteral("rle4-5x2.bmp"),
        bmp::Write(5, 2, 4, bmp::kRle4, Table(8),
                   QByteArray("\x05\x12\x00\x00\x00\x03\x34\x50\x00\x01", 10)));
    // 16 bits with 5-6-5 masks, top down (negative height).
    {
        QByteArray masks;
        Put32(masks, 0xF800);
        Put32(masks, 0x07E0);
        Put32(masks, 0x001F);
        QByteArray pixels;
        for (int i = 0; i < 6; ++i) Put16(pixels, i * 0x1234);
        Put(target, QStringLiteral("565-3x-2.bmp"),
            bmp::Write(3, -2, 16, bmp::kBitFields, masks, pixels));
    }
    // 32 bits with masks that include alpha.
    {
        QByteArray masks;
        Put32(masks, 0x00FF0000);
        Put32(masks, 0x0000FF00);
        Put32(masks, 0x000000FF);
        QByteArray pixels;
        for (int i = 0; i < 4; ++i) Put32(pixels, 0x11223344LL * (i + 1));
        Put(target, QStringLiteral("fields32-2x2.bmp"),
            bmp::Write(2, 2, 32, bmp::kBitFields, masks, pixels));
    }
    // Bit fields decoded here: narrow and wide channels, alpha, each header
    // that holds masks; 2 x 2 pixels.
    {
        const struct {
            const char* name;
            int header, bits;
            bmp::Compression compression;
            std::array<uint32_t, 4> masks;
        } fields[] = {
            {"555-2x2.bmp", 40, 16, bmp::kNone, {}},
            {"4444-v5-2x2.bmp", 124, 16, bmp::kBitFields, {0x0F00, 0x00F0, 0x000F, 0xF000}},
            {"1555-2x2.bmp", 40, 16, bmp::kAlphaBitFields, {0x7C00, 0x03E0, 0x001F, 0x8000}},
            {"231-v3-2x2.bmp", 56, 16, bmp::kBitFields, {0x30, 0x0E, 0x01, 0}},
            {"10-10-10-2-v4-2x2.bmp",
             108,
             32,
             bmp::kBitFields,
             {0x3FF00000, 0x000FFC00, 0x000003FF, 0xC0000000}},
            {"11-11-10-2x2.bmp", 40, 32, bmp::kBitFields, {0xFFE00000, 0x001FFC00, 0x000003FF, 0}},
        };
        for (const auto& f : fields) {
            QByteArray pixels;
            for (int i = 0; i < 4; ++i)
                (f.bits == 16 ? Put16 : Put32)(pixels, 0x9E3779B9u * (i + 1));
            Put(target, QString::fromLatin1(f.name),
                bmp::WriteWithMasks(f.header, 2, 2, f.bits, f.compression, f.masks, pixels));
        }
    }
    // The 12-byte core header of old bitmaps: 2 x 1 pixels at 24 bits.
    {
        QByteArray file("BM");
        Put32(file, 14 + 12 + 8);
        Put32(file, 0);
        Put32(file, 26);
        Put32(file, 12);
        Put16(file, 2);
        Put16(file, 1);
        Put16(file, 1);
        Put16(file, 24);
        file += QByteArray("\x00\x00\xff\xff\x00\x00\x00\x00", 8);
        Put(target, QStringLiteral("core-2x1.bmp"), file);
    }
}

// The pictures the hostile-file tests refuse, each to its format's seeds,
// but for those that claim more pixels than the fuzz targets take.
void RefusedPictures() {
    for (const support::RefusedPicture& picture : support::RefusedPictures()) {
        QBuffer buffer;
        buffer.setData(picture.bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        if (qint64(size.width()) * size.height() > 1 << 16) continue;
        const QString name = QString::fromLatin1(picture.name);
        // A header that Qt's reader cannot read goes by the file's ending.
        QString format = QString::fromLatin1(reader.format());
        if (format.isEmpty()) format = name.section(QLatin1Char('.'), -1);
        if (format == u"jpg") format = QStringLiteral("jpeg");
        Put(QStringLiteral("picture_") + format, name, picture.bytes);
    }
}

void Jpegs() {
    const QString target = QStringLiteral("picture_jpeg");
    Put(target, QStringLiteral("red-7x5.jpg"), Encoded(Photo(7, 5), "jpeg"));
    Put(target, QStringLiteral("photo-40x30.jpg"), Encoded(Photo(40, 30), "jpeg"));
    Put(target, QStringLiteral("photo-64x48-q10.jpg"),
        Encoded(Photo(64, 48), "jpeg", {.quality = 10}));
    Put(target, QStringLiteral("photo-33x17-q100.jpg"),
        Encoded(Photo(33, 17), "jpeg", {.quality = 100}));
    Put(target, QStringLiteral("progressive-40x30.jpg"),
        Encoded(Photo(40, 30), "jpeg", {.quality = 75, .progressive = true}));
    Put(target, QStringLiteral("optimized-40x30.jpg"),
        Encoded(Photo(40, 30), "jpeg", {.quality = 75, .optimized = true}));
    Put(target, QStringLiteral("grey-16x16.jpg"),
        Encoded(Photo(16, 16).convertToFormat(QImage::Format_Grayscale8), "jpeg"));
    Put(target, QStringLiteral("turned-8x4.jpg"),
        Encoded(Photo(8, 4), "jpeg",
                {.quality = 75, .turn = QImageIOHandler::TransformationRotate90}));
    Put(target, QStringLiteral("one-1x1.jpg"), Encoded(Photo(1, 1), "jpeg"));
    // Scans byte by byte: the usual progression, and one of 40 scans.
    Put(target, QStringLiteral("progressive-flat-64x64.jpg"),
        jpeg::FlatProgressive(64, 64, jpeg::UsualScans()));
    Put(target, QStringLiteral("scans-40-flat-64x64.jpg"),
        jpeg::FlatProgressive(64, 64, jpeg::SuccessiveScans(40)));
}

void Pngs() {
    const QString target = QStringLiteral("picture_png");
    QImage seeThrough = Photo(12, 6).convertToFormat(QImage::Format_ARGB32);
    for (int x = 0; x < 12; ++x) seeThrough.setPixel(x, 2, qRgba(x * 20, 0, 0, x * 20));
    PutEncoded(target, "png",
               {{"photo-40x30.png", Photo(40, 30)},
                {"indexed-9x4.png", Photo(9, 4).convertToFormat(QImage::Format_Indexed8)},
                {"grey-16x16.png", Photo(16, 16).convertToFormat(QImage::Format_Grayscale8)},
                {"deep-8x8.png", Photo(8, 8).convertToFormat(QImage::Format_RGBA64)},
                {"see-through-12x6.png", seeThrough}});
    const QByteArray png = Encoded(Photo(40, 30), "png");
    Put(target, QStringLiteral("cut-40x30.png"), png.left(png.size() / 2));
    // Byte by byte: 16-bit colour with a transparent colour, interlaced; grey
    // of 2 bits with a transparent grey; a compressed text chunk.
    png::Picture deep;
    deep.width = 9;
    deep.height = 7;
    deep.depth = 16;
    deep.colour = png::kRgb;
    for (int i = 0; i < 9 * 7 * 3; ++i) deep.samples.push_back(uint16_t(i * 0x0F0F));
    deep.transparency = png::Big16(0) + png::Big16(0x0F0F) + png::Big16(0x1E1E);
    Put(target, QStringLiteral("deep-trns-9x7.png"), png::Write(deep));
    deep.interlaced = true;
    Put(target, QStringLiteral("deep-trns-interlaced-9x7.png"), png::Write(deep));
    png::Picture grey;
    grey.width = 10;
    grey.height = 3;
    grey.depth = 2;
    grey.colour = png::kGrey;
    for (int i = 0; i < 30; ++i) grey.samples.push_back(uint16_t(i % 4));
    grey.transparency = png::Big16(2);
    grey.before = png::Chunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress("words").mid(4));
    Put(target, QStringLiteral("grey2-trns-10x3.png"), png::Write(grey));
}

gif::Frame MakeFrame(int left, int top, int width, int height, std::vector<uint8_t> pixels) {
    gif::Frame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.pixels = std::move(pixels);
    return frame;
}

void Gifs() {
    const QString target = QStringLiteral("picture_gif");
    // The tests' two-pixel GIF, red then transparent, without its last
    // block's terminator and the trailer.
    Put(target, QStringLiteral("two-2x1.gif"), gif::TwoPixels().left(41));
    std::vector<QRgb> colours;
    for (int i = 0; i < 256; ++i) colours.push_back(qRgb(i, 255 - i, i * 7 % 256));
    auto pixels = [](int w, int h, int modulo) {
        std::vector<uint8_t> p;
        for (int i = 0; i < w * h; ++i) p.push_back(uint8_t((i / 3 + i % 7) % modulo));
        return p;
    };
    gif::Frame plain = MakeFrame(0, 0, 16, 16, pixels(16, 16, 16));
    Put(target, QStringLiteral("plain-16x16.gif"),
        gif::Write(16, 16, {colours.begin(), colours.begin() + 16}, {plain}));
    gif::Frame interlaced = plain;
    interlaced.interlaced = true;
    Put(target, QStringLiteral("interlaced-16x16.gif"),
        gif::Write(16, 16, {colours.begin(), colours.begin() + 16}, {interlaced}));
    gif::Frame local = MakeFrame(2, 3, 5, 4, pixels(5, 4, 4));
    local.localColours = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(9, 9, 9)};
    local.transparent = 2;
    Put(target, QStringLiteral("offset-local-9x8.gif"),
        gif::Write(9, 8, {colours.begin(), colours.begin() + 2}, {local}));
    gif::Frame first = MakeFrame(0, 0, 6, 6, pixels(6, 6, 4));
    first.disposal = 2;
    gif::Frame second = MakeFrame(1, 1, 3, 3, pixels(3, 3, 4));
    second.disposal = 3;
    Put(target, QStringLiteral("animated-6x6.gif"),
        gif::Write(6, 6, {colours.begin(), colours.begin() + 4}, {first, second}));
    // 256 colours of noise: the table grows to 12-bit codes and is cleared.
    gif::Frame noise = MakeFrame(0, 0, 64, 64, {});
    for (int i = 0; i < 64 * 64; ++i) noise.pixels.push_back(uint8_t((i * 2654435761u) >> 24));
    Put(target, QStringLiteral("noise-64x64.gif"), gif::Write(64, 64, colours, {noise}));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus <fuzz/corpus folder>\n");
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1]));
    Patterns(QStringLiteral(QUILTMARK_TEST_DATA "/patterns"));
    Bitmaps();
    Jpegs();
    Gifs();
    Pngs();
    RefusedPictures();
    return 0;
}
