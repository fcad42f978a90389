// BMP files written byte by byte, for tests and fuzzing seeds: the layouts
// Qt's writer never makes (run-length codes, 4 bits, bit fields), and files
// cut short anywhere.
#ifndef QUILTMARK_TESTS_SUPPORT_BMP_WRITER_H
#define QUILTMARK_TESTS_SUPPORT_BMP_WRITER_H

#include <QByteArray>
#include <QRgb>

#include <vector>

namespace bmp {

// The header fields that Write takes apart from the pixels.
enum Compression { kNone = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// A BMP with a 40-byte information header: width x height (rows bottom up,
// or top down for a negative height), `bits` per pixel, the compression,
// the colour table or the three masks of bit fields as `table`, and the
// pixel data as given, right after the table.
QByteArray Write(int width, int height, int bits, Compression compression, const QByteArray& table,
                 const QByteArray& pixels);

// A colour table: blue, green, red and 0 for each colour.
QByteArray Table(const std::vector<QRgb>& colours);

// The offset of the pixel data a file's header gives.
constexpr int kPixelOffsetAt = 10;

} // namespace bmp

#endif
