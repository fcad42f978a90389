// What a BMP's headers say, and a check of its pixel data that Qt's BMP
// reader does not make: it leaves the rows that a file cut short lacks as
// the image's memory held them, and says nothing.
#ifndef QUILTMARK_PLATFORM_PICTURES_BMP_DATA_H
#define QUILTMARK_PLATFORM_PICTURES_BMP_DATA_H

#include <QIODevice>
#include <QSize>
#include <QString>

namespace pictures {

struct BmpHeader {
    // The width and height, the height's sign (which way up the rows are
    // stored) dropped; invalid when the headers end before them.
    QSize size;
    // Whether the headers hold all of what follows.
    bool complete = false;
    int bits = 0;        // per pixel
    int compression = 0; // 0 none, 1 run-length 8 bits, 2 run-length 4 bits, 3 bit fields
    // Where the pixel data starts: the file header's offset, or the end of
    // the headers and colour table should the offset point before it, as
    // Qt's reader takes it.
    qint64 pixels = 0;
};

// The headers of the BMP on `device`, from its start. Leaves the device
// where it was.
BmpHeader ReadBmpHeader(QIODevice& device);

// Why the BMP on `device` holds less pixel data than its headers promise:
// it ends before its pixel data starts, before its last row (uncompressed or
// bit fields, the last row's padding aside), or before its run-length codes
// reach their end-of-bitmap code or the end of the last row. Empty when
// nothing is lacking, and for a file Qt's reader refuses by its header
// anyway. Leaves the device where it was.
QString BmpShortfall(QIODevice& device);

// Why rows of `bits` per pixel, padded to 32 bits, from `pixels` on in a
// file of `fileSize` bytes, fall short of `size`: the file ends before its
// pixel data, or before its last row (that row's padding aside). Empty when
// nothing is lacking.
QString RowsShortfall(qint64 fileSize, qint64 pixels, QSize size, int bits);

} // namespace pictures

#endif
