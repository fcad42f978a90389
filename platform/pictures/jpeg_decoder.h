// JPEG decoding through libjpeg-turbo, with its own error manager: whether
// a file is broken is decided by libjpeg's error and warning codes, per
// decoder, with nothing installed for the whole process.
#ifndef QUILTMARK_PLATFORM_PICTURES_JPEG_DECODER_H
#define QUILTMARK_PLATFORM_PICTURES_JPEG_DECODER_H

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

#include "platform/pictures/picture.h"

namespace pictures {

// Whether a file that starts with `start` (its first two bytes or more) is
// a JPEG: its start-of-image marker.
bool IsJpeg(const QByteArray& start);

// The EXIF orientation (1 to 8) an APP1 segment's payload gives, from
// "Exif\0\0" on; 1 (as stored) when it holds none or a value out of range.
int ExifOrientation(const QByteArray& app1);

// A JPEG whose header has been read and checked, decoded at its whole size
// or reduced, and turned upright by its EXIF orientation.
//
// A file is refused, with kErrInvalidPicture (481) "Invalid picture: NAME:
// WHY", when libjpeg gives up on it; when its data ends before the file
// does; when libjpeg warns of data that costs pixels: a broken
// entropy-coded segment (a Huffman code no table holds included), a
// restart marker lost, a progression out of order; and, before the scan
// that passes the bound is decoded, when it has more than 500 scans, or
// scans that pass over more than 24 Mi blocks of 8 x 8 pixels in all (each
// scan counts the blocks of the components it holds; the largest picture
// taken, with libjpeg's ten progressive scans, makes about 15 Mi), which
// bounds the time any file takes.
// Warnings that leave every coded pixel in place (stray bytes between
// segments, zeros in a sequential scan's unused header fields, an unknown
// JFIF revision or Adobe transform) let the picture open.
class JpegDecoder {
  public:
    // Reads the header from `device`, from where it stands; the device
    // must outlive the decoder. Raises 481 for a header that cannot be
    // read and for a picture over kMaxPicturePixels (its upright size).
    JpegDecoder(QIODevice& device, const QString& name);
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // The upright size when decoded at 1/denominator (1, 2, 4 or 8) of
    // each side, rounded up.
    QSize Size(int denominator = 1);

    // The memory, in bytes, that Decode at 1/denominator holds at most: the
    // picture, and a progressive file's coefficients, which libjpeg keeps
    // for the whole picture whatever the reduction.
    qint64 DecodeBytes(int denominator = 1);

    // The memory, in bytes, that DecodeRows holds at most besides the rows
    // it is given: a progressive file's coefficients.
    qint64 CoefficientBytes();

    // Decodes at 1/denominator into `image`, upright, as opaque
    // QImage::Format_RGB32: straight into its pixels when it already has
    // that size and format, into a new image otherwise. Greyscale, RGB,
    // YCbCr, CMYK and YCCK files all come out as RGB. Call once. Raises 481
    // as above, and kErrOutOfMemory (7) when the picture's memory cannot
    // be had. A failure may leave part of `image` written.
    void Decode(QImage& image, int denominator = 1);

    // Whether DecodeRows takes the picture: its EXIF orientation neither
    // turns it nor turns it over, so its upright rows come top down.
    bool RowsUpright() const;

    // Decodes at the whole size as Decode does, but a few rows at a time,
    // top down, each few where `at` says (picture.h); `at` is asked once
    // every row above them is written, and may raise. Only when
    // RowsUpright(); call once, instead of Decode. Raises as Decode does,
    // and what `at` raises; a failure may leave some rows written.
    void DecodeRows(const RowsAt& at);

  private:
    struct State;
    [[noreturn]] void Refuse(const QString& why) const;
    [[noreturn]] void RefuseFailed() const;
    // Raises, unless `decoded` and the data was whole.
    void Finish(bool decoded) const;

    std::unique_ptr<State> m_state;
    QString m_name;
};

} // namespace pictures

#endif
