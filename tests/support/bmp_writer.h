// BMP files written byte by byte, for tests and fuzzing seeds: the layouts
// Qt's writer never makes (run-length codes, 4 bits, bit fields), and files
// cut short anywhere.
#ifndef QUILTMARK_TESTS_SUPPORT_BMP_WRITER_H
#define QUILTMARK_TESTS_SUPPORT_BMP_WRITER_H

#include <QByteArray>
#include <QRgb>

#include <array>
#include <cstdint>
#include <vector>

namespace bmp {

// The header fields that Write takes apart from the pixels.
enum Compression { kNone = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

// A BMP with a 40-byte information header: width x height (rows bottom up,
// or top down for a negative height), `bits` per pixel, the compression,
// the colour table or the three masks of bit fields as `table`, and the
// pixel data as given, right after the table.
QByteArray Write(int width, int height, int bits, Compression compression, const QByteArray& table,
                 const QByteArray& pixels);

// A BMP of 16- or 32-bit pixels under an information header of
// `headerSize` bytes (40, 52, 56, 108 or 124), with the masks red, green,
// blue and alpha after a 40-byte header (three for kBitFields, four for
// kAlphaBitFields, none uncompressed) or within a longer one (alpha from 56
// bytes on); the pixel data as given, right after.
QByteArray WriteWithMasks(int headerSize, int width, int height, int bits, Compression compression,
                          const std::array<uint32_t, 4>& masks, const QByteArray& pixels);

// A colour table: blue, green, red and 0 for each colour.
QByteArray Table(const std::vector<QRgb>& colours);

// The offset of the pixel data a file's header gives.
constexpr int kPixelOffsetAt = 10;

} // namespace bmp

#endif
