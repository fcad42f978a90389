#include "tests/support/pictures.h"

#include <QBuffer>
#include <QImageWriter>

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

// CRC-32 as PNG's chunks carry it.
uint32_t Crc32(const char* data, qsizetype size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) {
        crc ^= uint8_t(data[i]);
        for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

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
    Put32BigEndian(claiming, 29, Crc32(claiming.constData() + 12, 4 + 13));
    return claiming;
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
            state = state * 1103515245u + 12345u;
            picture.setPixel(x, y, 0xFF000000u | state >> 8);
        }
    return picture;
}

} // namespace support
