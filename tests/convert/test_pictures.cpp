/*
 * Builds small pictures in memory and encodes them through a buffer, so tests need no picture
 * files; the colours repeat only after 256 pixels each way.
 */
#include "test_pictures.h"

#include <QBuffer>
#include <QImageWriter>

#include <gtest/gtest.h>

QByteArray Encoded(const QImage& picture, const char* format) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImageWriter(&buffer, format).write(picture));
    return buffer.data();
}

QImage Stripes(int w, int h) {
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.setPixel(x, y, qRgb(x * 3 % 256, y * 5 % 256, 90));
    return picture;
}
