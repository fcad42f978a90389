// LoadPicture: BMP, JPEG, GIF and PNG files (and WebP and TIFF where Qt's
// image plugins for them are installed) decoded at their natural size, with
// the checks that make any file safe to open. Qt Gui only, no widgets: the
// designer's picture boxes and the converter both decode through this.
#ifndef QUILTMARK_PLATFORM_PICTURES_PICTURE_H
#define QUILTMARK_PLATFORM_PICTURES_PICTURE_H

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

namespace pictures {

// The largest picture taken, in pixels (256 MiB decoded); anything larger
// is refused before it is decoded, so a small file that claims a huge size
// (a decompression bomb) cannot exhaust memory.
constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;

// Decodes the picture at `path`: a BMP, a JPEG (turned upright by its EXIF
// orientation, as photo viewers do), the first frame of a GIF, a PNG, or
// the first picture of a WebP or TIFF file where Qt reads those, whatever
// the file is named. JPEG is decoded by libjpeg-turbo, PNG by libpng, a BMP
// of bit fields here (bmp_fields.h), the others by Qt's readers; whatever a
// decoder says goes into the error's description, never to standard error.
// Transparent pixels are laid over white. The result is opaque,
// QImage::Format_RGB32.
//
// Only a regular file is opened, and never in a way that waits: a pipe, a
// socket, a device or a folder, or a link to one, raises
// kErrPathFileAccess (75, "Path/File access error: NAME ...") before
// anything is read. Raises kErrInvalidPicture (481) with a description
// naming the file and the reason when nothing is at `path`, the file is
// not one of those formats, is larger than kMaxPicturePixels, or its data
// is cut short or broken (see jpeg_decoder.h for what a JPEG may carry);
// and kErrOutOfMemory (7) when the picture's memory, or that of its
// conversion to an opaque picture, cannot be had.
QImage LoadPicture(const QString& path);

// The same on a picture file's bytes in memory, with the same checks and
// results; `name` stands for the file's name in an error's description.
QImage LoadPicture(const QByteArray& bytes, const QString& name);

// A picture decoded at a reduced size, and the size it has when whole.
struct ReducedPicture {
    QImage image;      // opaque, QImage::Format_RGB32
    QSize naturalSize; // upright, as LoadPicture would give it
};

// Decodes as LoadPicture does, with the same checks and errors, but may
// decode a JPEG at 1/2, 1/4 or 1/8 of its size in each direction, which
// costs a fraction of a whole decode. `largestDenominator` is given the
// picture's natural (upright) size and returns the largest reduction the
// caller can take: 1 (none), 2, 4 or 8; any other number is taken as the
// largest of those below it. Each side of the result is the natural one
// divided and rounded up. Other formats decode whole, without a call.
ReducedPicture LoadPictureReduced(const QString& path,
                                  const std::function<int(QSize natural)>& largestDenominator);

// The picture with its transparent pixels laid over white, as
// QImage::Format_RGB32. Raises kErrOutOfMemory (7) when the copy cannot be
// made.
QImage Opaque(const QImage& decoded);

class PictureReader;

// Where a decode by rows puts rows first to first + count - 1 (count at
// most 16) of the upright picture: the first one's pixels, each next one
// `stride` bytes on, each the picture's width in pixels of
// QImage::Format_RGB32.
using RowsAt = std::function<uchar*(int first, int count, qsizetype& stride)>;

// A picture file, opened and checked (the same checks and errors as
// LoadPicture) but not yet decoded: for a caller that decodes into memory
// of its own, such as a picture box's bitmap.
class PictureFile {
  public:
    explicit PictureFile(const QString& path);
    PictureFile(const QByteArray& bytes, const QString& name);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    // The size of the decoded picture, when it can be known beforehand and
    // the picture can be decoded into an opaque image of that size as it is
    // (a JPEG, upright); invalid otherwise.
    QSize InPlaceSize();

    // Decodes into `image`, reusing its pixels when it already has the
    // picture's size and format; not yet opaque (see Opaque). Call once.
    // Raises as LoadPicture does.
    void Decode(QImage& image);

    // The size of the decoded picture when DecodeRows can decode it: a
    // JPEG whose upright rows are its stored rows, top down (its EXIF
    // orientation at most mirrors it across); invalid otherwise.
    QSize RowsSize();

    // Decodes as Decode does, but a few rows at a time, top down, each few
    // where `at` says; `at` is asked once every row above them is written,
    // and may raise. Call once, instead of Decode, when RowsSize() is
    // valid. Raises as Decode does, and what `at` raises; a failure may
    // leave some rows written.
    void DecodeRows(const RowsAt& at);

    // The memory, in bytes, that DecodeRows holds at most besides the rows
    // it is given (a progressive JPEG's coefficients).
    qint64 DecodeRowsBytes();

    // Decodes as LoadPictureReduced does; call once, instead of Decode.
    ReducedPicture DecodeReduced(const std::function<int(QSize natural)>& largestDenominator);

    // The memory, in bytes, that decoding holds at most, from what the
    // header claims: the decoded picture and its opaque copy (a JPEG decodes
    // opaque, at 1/denominator, and a progressive one keeps its
    // coefficients too). For a caller that shares memory among decodes.
    qint64 DecodeBytes(int denominator = 1);

  private:
    std::unique_ptr<PictureReader> m_reader;
};

} // namespace pictures

#endif
