// One picture into a pattern: decoded, fitted into 32 x 32, rendered with
// each of the 16 palettes and the palette chosen.
#ifndef QUILTMARK_CONVERT_CONVERSION_H
#define QUILTMARK_CONVERT_CONVERSION_H

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

#include "convert/settings.h"
#include "likeness/perceptual.h"
#include "palettes/palettes.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/picture.h"

namespace convert {

// The exports of libquiltmark.so the converter calls, bound by name.
struct LibraryExports {
    BSTR (*Hearthify)(HDC dc, int16_t palette, int32_t* totalError) = nullptr;
};

// Binds libquiltmark.so from the program's folder first, then through the
// system's search, as the designer does. Raises the declared function's
// errors (53, 48, 453). Safe to call from any thread.
LibraryExports BindLibrary();

struct Conversion {
    QSize naturalSize; // the picture's size, upright
    // For each palette, 1 to 16 at [0] to [15]: its code string, and how far
    // it is from the picture (smaller is closer). In perceptual mode with
    // Kept::Chosen, only the chosen palette's: the rest empty and 0.
    std::array<QString, palettes::kPaletteCount> codes;
    std::array<double, palettes::kPaletteCount> totals{};
    int16_t palette = 0; // the one chosen, 1 to 16
};

// Which palettes' renderings a conversion keeps: all 16, which a report or
// a sheet shows, or the chosen one's alone, which in perceptual mode spares
// working out the others beyond what shows that they lose. The chosen
// palette and its rendering are the same either way.
enum class Kept { All, Chosen };

// Converts the picture at `path` as `settings` asks (fitting, palette,
// match, dither). The library mode needs `library` bound. Raises the
// picture's errors (481 "Invalid picture: ...", 7) as LoadPicture does.
Conversion ConvertPicture(const QString& path, const Settings& settings,
                          const LibraryExports& library, Kept kept = Kept::All);
// The same for a picture file opened already. Call once per file.
Conversion ConvertPicture(pictures::PictureFile& file, const Settings& settings,
                          const LibraryExports& library, Kept kept = Kept::All);

// The most memory, in bytes, that ConvertPicture holds for `file`, from its
// header: what its decode holds, and in library mode the memory DC it is
// copied into when it cannot be decoded straight into one.
qint64 ConversionBytes(pictures::PictureFile& file, const Settings& settings);

// The best of 16 totals (likeness/perceptual.h).
using likeness::BestPalette;

// The reduction a JPEG may be decoded at for a fitting: the largest of 1, 2,
// 4 and 8 that leaves at least two decoded pixels per pattern cell across
// and down, so the last step of the reduction still averages in linear
// light. Always 1 for the centred fitting.
int DecodeDenominator(patterns::Fitting fitting, QSize natural);

} // namespace convert

#endif
