// modGlobals: the picture import under way, one value from the Open command
// or the paste that begins it, through the fitting chooser, to the palette
// chooser that ends it.
#ifndef QUILTMARK_DESIGNER_IMPORT_IMPORT_SESSION_H
#define QUILTMARK_DESIGNER_IMPORT_IMPORT_SESSION_H

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

#include "likeness/perceptual.h"
#include "patterns/fitting.h"

namespace modGlobals {

struct ImportSession {
    // Where the picture comes from: a picture file's full path, or, for a
    // paste (FileName empty), the clipboard's bytes of a picture file, which
    // the fitting chooser decodes as it decodes a file and then lets go.
    QString FileName;
    QByteArray PastedBytes;

    // The decoded picture at its natural size, opaque: the fitting
    // chooser's hidden picTemp holds it, decoded once, and this shares its
    // pixels while that chooser is loaded; null before and after.
    QImage Picture;

    // The fitting clicked, the 32 x 32 pixels it gave (what the main
    // window's preview was given to convert), and the same fitting reduced
    // in linear light from the decoded picture with the cells it covers,
    // which the palette chooser's closer likenesses match (its margins
    // decide nothing). Unset until a fitting is clicked. What else a
    // fitting tells about the picture belongs here too, set with the
    // fitting.
    std::optional<patterns::Fitting> Fitting;
    QImage Fitted;
    likeness::FittedPicture Linear{};

    bool Pasted() const { return FileName.isEmpty(); }
};

// How messages name a pasted picture, as they name a file.
inline constexpr char kPastedPictureName[] = "the pasted picture";

// The import under way, from the command that begins it until a chooser
// closes; nothing otherwise.
extern std::optional<ImportSession> CurImport;

} // namespace modGlobals

#endif
