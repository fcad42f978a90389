// LoadPicture: BMP, JPEG and GIF files decoded at their natural size.
#ifndef QUILTMARK_PLATFORM_FORMS_PICTURE_H
#define QUILTMARK_PLATFORM_FORMS_PICTURE_H

#include <QByteArray>
#include <QImage>
#include <QString>

namespace forms {

// The largest picture taken, in pixels (256 MiB decoded); anything larger
// is refused before it is decoded, so a small file that claims a huge size
// (a decompression bomb) cannot exhaust memory.
constexpr qint64 kMaxPicturePixels = 64LL * 1024 * 1024;

// Decodes the picture at `path`: a BMP, a JPEG (turned upright by its EXIF
// orientation, as photo viewers do) or the first frame of a GIF, whatever
// the file is named. Transparent pixels are laid over white. The result is
// opaque, QImage::Format_RGB32.
//
// Raises kErrInvalidPicture (481) with a description naming the file and
// the reason when the file cannot be read, is not one of those formats, is
// larger than kMaxPicturePixels, or its data is cut short or broken.
QImage LoadPicture(const QString& path);

// The same on a picture file's bytes in memory, with the same checks and
// results; `name` stands for the file's name in an error's description.
QImage LoadPicture(const QByteArray& bytes, const QString& name);

} // namespace forms

#endif
