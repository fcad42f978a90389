// Pictures the tests are made of, and their files as Qt writes them.
#ifndef QUILTMARK_TESTS_SUPPORT_PICTURES_H
#define QUILTMARK_TESTS_SUPPORT_PICTURES_H

#include <QByteArray>
#include <QImage>
#include <QImageIOHandler>

#include <cstdint>

namespace support {

// How a file is written; the defaults are Qt's.
struct Encoding {
    int quality = -1;
    bool progressive = false;
    bool optimized = false;
    QImageIOHandler::Transformations turn = {}; // applied to the pixels by Qt's writer
};

// The file of `picture` in a format Qt writes ("bmp", "jpeg", "png"). A
// picture Qt cannot write ends the program with Qt's reason: the set-up
// lacks a writer that every caller needs.
QByteArray Encoded(const QImage& picture, const char* format, const Encoding& encoding = {});

// A PNG file's bytes with its header claiming width x height pixels, its
// checksum made anew, and the rest as it was.
QByteArray PngClaiming(const QByteArray& png, int width, int height);

// An APP1 Exif segment holding only the orientation tag (1 to 8), in
// either byte order, as cameras write it.
QByteArray ExifSegment(int orientation, bool bigEndian);

// A JPEG file with an Exif segment of `orientation` put first.
QByteArray WithOrientation(const QByteArray& jpeg, int orientation);

// A w x h picture of colour stripes, different across and down.
QImage Stripes(int w, int h);

// A w x h picture of noise, the same every time: every 8 x 8 block of a
// JPEG of it takes many bits.
QImage Noise(int w, int h);

} // namespace support

#endif
