/*
 * Makes test pictures and turns them into file bytes, then alters those bytes for cases Qt's
 * writer does not produce directly. Encoded writes through Qt into memory; PngClaiming patches a
 * finished PNG's header in place, and WithOrientation inserts the segment built by ExifSegment
 * into a finished JPEG. Stripes and Noise compute their pixels from position or a fixed seed, so
 * they repeat exactly.
 */
#include "tests/support/pictures.h"

#include <QBuffer>
#include <QImageWriter>

#include "tests/support/png_writer.h"

namespace support {

QByteArray Encoded(const QImage& picture, const char* format, const Encoding& encoding) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(encoding.quality);
    writer.setProgressiveScanWrite(encoding.progressive);
    writer.setOptimizedWrite(encoding.optimized);
    writer.setTransformation(encoding.turn);
    if (!writer.write(picture))
        qFatal("cannot write a %s picture: %s", format, qPrintable(writer.errorString()));
    return buffer.data();
}

namespace {

void Put32BigEndian(QByteArray& out, qsizetype at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = char(value >> (24 - 8 * i));
}

} // namespace

QByteArray PngClaiming(const QByteArray& png, int width, int height) {
    // The signature (8 bytes), then IHDR: its length, "IHDR", the width and
    // height, five one-byte fields, its CRC over type and data.
    QByteArray claiming = png;
    Put32BigEndian(claiming, 16, uint32_t(width));
    Put32BigEndian(claiming, 20, uint32_t(height));
    // The checksum comes last, as it covers the new width and height: it starts at the type, byte
    // 12, and takes in 4 type bytes and 13 of data.
    Put32BigEndian(claiming, 29, png::Crc32(claiming.constData() + 12, 4 + 13));
    return claiming;
}

QByteArray ExifSegment(int orientation, bool bigEndian) {
    const auto u16 = [bigEndian](int v) {
        QByteArray bytes(2, '\0');
        bytes[bigEndian ? 0 : 1] = char(v >> 8);
        bytes[bigEndian ? 1 : 0] = char(v & 0xFF);
        return bytes;
    };
    // Holds values below 65536: the other half is zero, and goes first in big-endian order.
    const auto u32 = [&](int v) { return bigEndian ? u16(0) + u16(v) : u16(v) + u16(0); };
    QByteArray tiff = QByteArray(bigEndian ? "MM" : "II") + u16(42) + u32(8);
    tiff += u16(1);                                                    // one entry
    // A SHORT fills the first two bytes of the four-byte value field in either byte order, so the
    // padding follows it.
    tiff += u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0); // SHORT
    tiff += u32(0);                                                    // no next IFD
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    // The length counts its own two bytes but not the marker: 6 + 26 bytes of payload give 34. It
    // is high byte first whatever order the TIFF part uses.
    const int length = int(payload.size()) + 2;
    return QByteArray("\xFF\xE1", 2) + char(length >> 8) + char(length & 0xFF) + payload;
}

QByteArray WithOrientation(const QByteArray& jpeg, int orientation) {
    // The first two bytes are the start-of-image marker, which must stay in front.
    return jpeg.left(2) + ExifSegment(orientation, false) + jpeg.mid(2);
}

QImage Stripes(int w, int h) {
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.setPixel(x, y, qRgb(x * 3 % 256, y * 5 % 256, 90));
    return picture;
}

QImage Noise(int w, int h) {
    QImage picture(w, h, QImage::Format_RGB32);
    uint32_t state = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The unsigned product wraps at 32 bits. The pixel takes the upper 24, since the low
            // bits of such a generator repeat after short periods.
            state = state * 1103515245u + 12345u;
            picture.setPixel(x, y, 0xFF000000u | state >> 8);
        }
    return picture;
}

} // namespace support
