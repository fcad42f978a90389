// One picture into a pattern: decoded, fitted into 32 x 32, rendered with
// each of the 16 palettes and the palette chosen.
#ifndef QUILTMARK_CONVERT_CONVERSION_H
#define QUILTMARK_CONVERT_CONVERSION_H

#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

#include "convert/settings.h"
#include "library/quiltmark.h"
#include "likeness/perceptual.h"
#include "palettes/palettes.h"
#include "platform/gdi/gdi.h"
#include "platform/pictures/picture.h"

namespace convert {

// The exports of libquiltmark.so the converter calls, bound by name.
struct LibraryExports {
    decltype(&::Hearthify) Hearthify = nullptr;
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

// The memory DC that library mode decodes a JPEG into (a band of its rows,
// or the whole picture when its EXIF orientation turns it), kept from one
// picture to the next by the thread that converts them: a batch of photos
// is mostly of one size, and a photo decoded into the memory of the one
// before spares an allocation, its page faults and the clearing of its
// pages. Its pixels are whatever the last picture left. Used by one thread
// at a time.
class KeptSurface {
  public:
    KeptSurface() = default;
    ~KeptSurface();
    KeptSurface(const KeptSurface&) = delete;
    KeptSurface& operator=(const KeptSurface&) = delete;

    // The memory it holds, in bytes; 0 when it holds none.
    qint64 Bytes() const { return m_pixels * 4; }

    // A DC of `size` whose pixels are left as they were: this surface
    // reshaped when it has the pixels, otherwise a new one in its place
    // (the old one freed first). Raises kErrOutOfMemory (7).
    HDC Shaped(QSize size);

    // Frees the memory.
    void Release();

  private:
    HDC m_dc = nullptr;
    qint64 m_pixels = 0; // what it was made with
};

// The bytes of the surface that library mode decodes `file` into: that
// ConvertPicture takes from a KeptSurface of at least as many bytes
// without a new one. 0 in perceptual mode and for a picture that is not a
// JPEG.
qint64 SurfaceBytes(pictures::PictureFile& file, const Settings& settings);

// The picture fitted into `fitted`, a white 32 x 32 DC, as the designer's
// import fits it: patterns::DrawFitting from the whole picture, the same to
// the bit, though a JPEG is drawn from as it is decoded by rows, into
// `surface`, unless it is turned. Gives the picture's natural size. Raises
// the picture's errors as LoadPicture does.
QSize DrawFittedPicture(pictures::PictureFile& file, patterns::Fitting fitting, HDC fitted,
                        KeptSurface& surface);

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
// The same for a picture file opened already, in library mode decoding a
// JPEG into `surface` (which keeps the memory afterwards, even when the
// picture is refused). Call once per file.
Conversion ConvertPicture(pictures::PictureFile& file, const Settings& settings,
                          const LibraryExports& library, KeptSurface& surface,
                          Kept kept = Kept::All);

// The most memory, in bytes, that ConvertPicture holds for `file`, from its
// header: what its decode holds, in library mode a JPEG's surface
// (SurfaceBytes) among it, and in library mode the memory DC it is copied
// into when it cannot be decoded straight into one.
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
