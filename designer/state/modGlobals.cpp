#include "designer/state/modGlobals.h"

#include <QFile>
#include <QFileInfo>

#include <type_traits>

#include "library/quiltmark.h"
#include "platform/core/ansi.h"
#include "platform/core/conversions.h"
#include "platform/core/runtime_error.h"
#include "platform/forms/runtime.h"

namespace modGlobals {

// The declarations above must match the library's own.
static_assert(std::is_same_v<DrawImageProc, decltype(::DrawImage)>);
static_assert(std::is_same_v<HearthifyProc, decltype(::Hearthify)>);

PatternRecord CurPattern;
core::Array<PaletteRecord, 1, kPaletteCount> Palettes;
int16_t TwipsPerPixelX = 0;
int16_t TwipsPerPixelY = 0;

core::DeclaredFunction<DrawImageProc> DrawImage{"quiltmark", "DrawImage"};
core::DeclaredFunction<HearthifyProc> Hearthify{"quiltmark", "Hearthify"};

void StartUp() {
    // The screen's twips per pixel, each rounded ties to even.
    TwipsPerPixelX = core::CInt(forms::TwipsPerPixelX());
    TwipsPerPixelY = core::CInt(forms::TwipsPerPixelY());

    // The swatch colours; a missing file is created empty.
    ReadPalettes(core::ProgramFolder() + QStringLiteral("/palettes.dat"));

    // The blank pattern's codes and palette.
    const PatternRecord blank = BlankPattern();
    CurPattern.Image = blank.Image;
    CurPattern.Palette = blank.Palette;
}

PatternRecord BlankPattern() {
    PatternRecord blank;
    blank.Image = QString(kImageLength, QLatin1Char('F'));
    blank.Palette = 1;
    return blank;
}

core::Array<PaletteRecord, 1, kPaletteCount> DecodePalettes(const QByteArray& bytes) {
    // Zero beyond the file's end, so each member reads whatever bytes it has
    // and zero for the rest, exactly as a cleared record read in place.
    QByteArray image = bytes.left(kPalettesFileBytes);
    image.append(QByteArray(kPalettesFileBytes - image.size(), '\0'));
    const auto* data = reinterpret_cast<const uint8_t*>(image.constData());

    core::Array<PaletteRecord, 1, kPaletteCount> palettes;
    for (int p = 1; p <= kPaletteCount; ++p) {
        const uint8_t* record = data + kPaletteRecordBytes * (p - 1);
        PaletteRecord& palette = palettes(p);
        palette.Spare = {record[0], record[1]};
        for (int k = 1; k <= kColourCount; ++k) {
            const uint8_t* colour = record + 2 + 4 * (k - 1);
            palette.Colours(k) = static_cast<COLORREF>(colour[0]) | colour[1] << 8 |
                                 colour[2] << 16 | static_cast<COLORREF>(colour[3]) << 24;
        }
        for (int t = 1; t <= 16; ++t)
            palette.Texts(t) =
                core::FromAnsi(reinterpret_cast<const char*>(record) + 62 + 15 * (t - 1), 15);
    }
    return palettes;
}

void ReadPalettes(const QString& path) {
    QFile file(path);
    const auto refuse = [&] {
        core::RaiseAbout(core::kErrPathFileAccess, QFileInfo(path).fileName(),
                         QLatin1Char('(') + file.errorString() + QLatin1Char(')'));
    };
    // Read-only when the file is there, so a read-only installation starts;
    // a missing file is created, empty, as a binary open creates it.
    const bool exists = QFileInfo::exists(path);
    if (!file.open(exists ? QIODevice::ReadOnly : QIODevice::ReadWrite)) refuse();
    Palettes = {};
    const QByteArray bytes = file.read(kPalettesFileBytes);
    if (file.error() != QFileDevice::NoError) refuse();
    file.close();
    Palettes = DecodePalettes(bytes);
}

} // namespace modGlobals
