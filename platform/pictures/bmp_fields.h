// BMPs of 16- and 32-bit pixels whose channels lie where masks say (bit
// fields), decoded here: each channel of n bits is scaled to 8 bits,
// round(v * 255 / (2^n - 1)), whatever n is (Qt's reader shifts narrow ones
// and drops wide ones). Included by this folder alone.
#ifndef QUILTMARK_PLATFORM_PICTURES_BMP_FIELDS_H
#define QUILTMARK_PLATFORM_PICTURES_BMP_FIELDS_H

#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <optional>

namespace pictures {

struct BmpFields {
    QSize size;
    bool topDown = false;   // rows stored top down (a negative height)
    int bits = 0;           // per pixel: 16 or 32
    uint32_t masks[4] = {}; // red, green, blue, alpha; 0 for a channel the pixels lack
    qint64 pixels = 0;      // where the pixel data starts
};

// The bit fields of the BMP on `device` when it is one decoded here: 16-bit
// pixels uncompressed (5-5-5) or with masks (BI_BITFIELDS, or
// BI_ALPHABITFIELDS with an alpha mask), and 32-bit pixels with masks, under
// an information header of 40, 52, 56, 108 or 124 bytes (the masks after a
// 40-byte header, within a longer one). Nothing for any other BMP, and for
// one whose header is cut short or has no pixels, which are Qt's reader's to
// refuse. Leaves the device where it was.
//
// Raises kErrInvalidPicture (481) "Invalid picture: NAME: WHY" for a mask
// that is not one run of bits, masks that overlap, a mask past the pixel's
// bits, a picture over kMaxPicturePixels, and pixel data cut short (as
// BmpShortfall says it); all before anything is decoded.
std::optional<BmpFields> ReadBmpFields(QIODevice& device, const QString& name);

// Decodes into a new `image`: QImage::Format_ARGB32 when there is an alpha
// mask and some pixel has a bit of it set, QImage::Format_RGB32 otherwise
// (with no alpha bit set anywhere, the picture is opaque). Raises
// kErrInvalidPicture for data that ends early after all, and
// kErrOutOfMemory (7) when the picture's memory cannot be had.
void DecodeBmpFields(QIODevice& device, const BmpFields& fields, const QString& name,
                     QImage& image);

} // namespace pictures

#endif
