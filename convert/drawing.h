// Pictures of patterns: at true size or enlarged, as the designer's grid,
// and the sheet of all 16 renderings. The colours are the library's table,
// the ones DrawImage draws.
#ifndef QUILTMARK_CONVERT_DRAWING_H
#define QUILTMARK_CONVERT_DRAWING_H

#include <QImage>
#include <QRgb>
#include <QString>

#include <cstdint>

#include "convert/conversion.h"

namespace convert {

// The colour DrawImage draws for colour code `code` of palette `palette`
// (1 to 16); white for a character that is not a colour code, which
// DrawImage leaves as the white DC held it.
QRgb CellColour(int16_t palette, QChar code);

// The pattern at `scale` pixels per cell, each cell a square block:
// 32 * scale pixels a side. An interrupt (interrupt.h) stops the drawing:
// it raises kErrPathFileAccess (75) "interrupted".
QImage PatternImage(const QString& codes, int16_t palette, int scale);

// The pattern as the designer's grid shows it: 321 x 321 pixels, 10-pixel
// cells with their lines (patterns::DrawGridView).
QImage GridImage(const QString& codes, int16_t palette);

// The 16 renderings in two rows of eight, each enlarged with its palette's
// number and total beneath it; the chosen one and its number framed in light
// green as the palette chooser frames them.
QImage SheetImage(const Conversion& conversion, Match match);

// The PNG file's bytes of an image, marked as the converter's own (see
// IsConverterPng).
QByteArray PngBytes(const QImage& image);

// The file's bytes of an image in `format` ("png", marked as PngBytes
// marks it, at zlib level `compression` from 0 to 9 when given; "jpeg";
// "bmp"). An interrupt stops the encoding at once: it
// raises kErrPathFileAccess (75) "interrupted", as a failed encoding raises
// kErrOutOfMemory (7).
QByteArray EncodedBytes(const QImage& image, const QByteArray& format, int compression = -1);

// Whether a file that starts with `start` (its first few kilobytes) is a PNG
// that the converter wrote: a preview, a sheet or a rendering, whose text
// chunk "Software" says "quiltmark-convert" before the pixels begin.
bool IsConverterPng(const QByteArray& start);

} // namespace convert

#endif
