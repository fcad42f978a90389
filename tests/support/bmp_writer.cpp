/*
 * Builds BMP files in memory by appending header fields to byte arrays. Write joins file header,
 * 40-byte information header, table and pixels, while WriteWithMasks takes that information header
 * and patches it for other sizes. Nothing checks the pixel bytes against the stated dimensions, so
 * a caller can make a file whose rows run out.
 */
#include "tests/support/bmp_writer.h"

#include "tests/support/little_endian.h"

namespace bmp {

using support::Put16;
using support::Put32;

QByteArray Write(int width, int height, int bits, Compression compression, const QByteArray& table,
                 const QByteArray& pixels) {
    QByteArray header;
    Put32(header, 40);
    Put32(header, width);
    Put32(header, height);
    Put16(header, 1);    // planes
    Put16(header, bits); // bits per pixel
    Put32(header, compression);
    Put32(header, pixels.size());
    Put32(header, 2835); // 72 dots per inch
    Put32(header, 2835);
    // Above 8 bits the table holds masks, which must not count as colours; two palette entries
    // give 8 / 4 = 2.
    Put32(header, bits <= 8 ? table.size() / 4 : 0); // colours used
    Put32(header, 0);
    QByteArray file("BM");
    Put32(file, 14 + header.size() + table.size() + pixels.size());
    Put32(file, 0);
    Put32(file, 14 + header.size() + table.size()); // the offset of the pixels
    return file + header + table + pixels;
}

QByteArray WriteWithMasks(int headerSize, int width, int height, int bits, Compression compression,
                          const std::array<uint32_t, 4>& masks, const QByteArray& pixels) {
    // With no table or pixels Write returns 14 + 40 bytes, so this keeps the information header
    // alone.
    QByteArray header = Write(width, height, bits, compression, {}, {}).mid(14);
    QByteArray after;
    if (headerSize == 40) {
        const int count = compression == kBitFields ? 3 : compression == kAlphaBitFields ? 4 : 0;
        for (int c = 0; c < count; ++c) Put32(after, masks[std::size_t(c)]);
    } else {
        for (int c = 0; c < (headerSize >= 56 ? 4 : 3); ++c) Put32(header, masks[std::size_t(c)]);
        // Four masks bring the header to 56 bytes, so a 108-byte one gets 52 zeros.
        header += QByteArray(headerSize - header.size(), '\0'); // colour space and the rest: 0
    }
    // Write put 40 and a pixel length of 0 here.
    support::Put32At(header, 0, headerSize);
    support::Put32At(header, 20, pixels.size());
    QByteArray file("BM");
    Put32(file, 14 + header.size() + after.size() + pixels.size());
    Put32(file, 0);
    Put32(file, 14 + header.size() + after.size());
    return file + header + after + pixels;
}

QByteArray Table(const std::vector<QRgb>& colours) {
    QByteArray table;
    for (const QRgb colour : colours) {
        table += char(qBlue(colour));
        table += char(qGreen(colour));
        table += char(qRed(colour));
        table += '\0';
    }
    return table;
}

} // namespace bmp
