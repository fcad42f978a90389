// PNG files written byte by byte, for tests and fuzzing seeds: the forms
// Qt's writer never makes (16-bit colour with a transparent colour, grey of
// 1, 2 or 4 bits, interlaced rows), extra chunks, and broken checksums.
#ifndef QUILTMARK_TESTS_SUPPORT_PNG_WRITER_H
#define QUILTMARK_TESTS_SUPPORT_PNG_WRITER_H

#include <QByteArray>

#include <cstdint>
#include <vector>

namespace png {

// CRC-32 as PNG's chunks carry it.
uint32_t Crc32(const char* data, qsizetype size);

// A chunk: its length, its type, `data` and its CRC over type and data.
QByteArray Chunk(const char* type, const QByteArray& data);

// A 16-bit number, high byte first, as PNG stores it.
QByteArray Big16(int value);

enum ColourType { kGrey = 0, kRgb = 2, kIndexed = 3, kGreyAlpha = 4, kRgba = 6 };

struct Picture {
    int width = 0, height = 0;
    int depth = 8; // bits per sample: 1, 2, 4, 8 or 16
    ColourType colour = kRgb;
    // Row by row, pixel by pixel, the samples of each pixel (1 to 4, as the
    // colour type has them).
    std::vector<uint16_t> samples;
    bool interlaced = false; // Adam7
    QByteArray palette;      // PLTE's data, when not empty
    QByteArray transparency; // tRNS's data, when not empty
    QByteArray before;       // whole chunks put before the first IDAT
};

// The file: signature, IHDR, the chunks, one IDAT (each scanline with no
// filter), IEND.
QByteArray Write(const Picture& picture);

// `file` with the checksum of its first chunk of `type` broken.
QByteArray WithBrokenChecksum(const QByteArray& file, const char* type);

// `file` with its header's bit depth set to `depth` (3: one no PNG has),
// the header's checksum made anew.
QByteArray WithBitDepth(const QByteArray& file, int depth);

} // namespace png

#endif
