// Pictures the converter's tests are made of.
#ifndef QUILTMARK_TESTS_CONVERT_TEST_PICTURES_H
#define QUILTMARK_TESTS_CONVERT_TEST_PICTURES_H

#include <QByteArray>
#include <QImage>

// The file of `picture` in a format Qt writes ("bmp", "jpeg").
QByteArray Encoded(const QImage& picture, const char* format);

// A w x h picture of colour stripes, different across and down.
QImage Stripes(int w, int h);

#endif
