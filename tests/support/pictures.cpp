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
