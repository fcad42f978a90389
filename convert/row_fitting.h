// A picture fitted into 32 x 32 as the designer's import fits it, drawn as
// the picture is decoded a few rows at a time, so that a large photo is
// never held whole.
#ifndef QUILTMARK_CONVERT_ROW_FITTING_H
#define QUILTMARK_CONVERT_ROW_FITTING_H

#include <QSize>

#include "patterns/fitting.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/picture.h"

namespace convert {

// The band of the picture's rows that DrawFittingByRows draws from: the
// picture's width, and rows enough for the most that one row of the
// fitting is made of, and for the decode to go on meanwhile (at most the
// picture's height).
QSize RowBandSize(patterns::Fitting fitting, QSize picture);

// Draws into `target` what patterns::DrawFitting(fitting, target, source,
// w, h) draws from a `source` that holds the whole picture of w x h pixels,
// the same to the bit: each row of the fitting is drawn with the same call
// as soon as the rows it is made of are decoded, from `band`, a memory DC
// of RowBandSize(fitting, file.RowsSize()) pixels, whose pixels need not be
// set. `file` must be decodable by rows (PictureFile::RowsSize). Raises the
// decode's errors (then some rows may have been drawn) and kErrOutOfMemory
// (7).
void DrawFittingByRows(patterns::Fitting fitting, HDC target, pictures::PictureFile& file,
                       HDC band);

} // namespace convert

#endif
