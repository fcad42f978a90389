// modGlobals: the designer's state, read and written directly by every
// window and module, on the user-interface thread only.
#ifndef QUILTMARK_DESIGNER_STATE_MODGLOBALS_H
#define QUILTMARK_DESIGNER_STATE_MODGLOBALS_H

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

#include "palettes/palettes.h"
#include "patterns/pattern_record.h"
#include "platform/core/declared_function.h"
#include "platform/core/types.h"
#include "platform/gdi/gdi.h"

namespace modGlobals {

constexpr int kImageLength = patterns::kImageLength;
constexpr int16_t kPaletteCount = palettes::kPaletteCount;
constexpr int16_t kColourCount = palettes::kColourCount;

// One pattern (patterns/pattern_record.h).
using PatternRecord = patterns::PatternRecord;

// The swatch colours of one palette, as a record of palettes.dat.
struct PaletteRecord {
    std::array<uint8_t, 2> Spare{};                  // never read
    core::Array<COLORREF, 1, kColourCount> Colours;  // Colours(k): colour number k
    core::Array<core::FixedString<15>, 1, 16> Texts; // never read
};

// The pattern on show.
extern PatternRecord CurPattern;

// The swatch table from palettes.dat: Palettes(p).Colours(k) is the swatch of
// colour k (1 to 15) of palette p (1 to 16). An index outside its bounds
// raises the subscript-out-of-range error (9). Set once at start-up.
extern core::Array<PaletteRecord, 1, kPaletteCount> Palettes;

// The screen's twips per pixel, rounded ties to even (15 at 96 dpi). Set
// once at start-up.
extern int16_t TwipsPerPixelX;
extern int16_t TwipsPerPixelY;

// palettes.dat as it lies on disk: 16 records of 302 bytes, palette 1 first.
constexpr int kPaletteRecordBytes = 302;
constexpr int kPalettesFileBytes = kPaletteCount * kPaletteRecordBytes;

// The blank pattern of start-up and of a new pattern: every cell colour 15,
// palette 1, no name, no extras.
PatternRecord BlankPattern();

// Start-up, up to the first drawing: the screen's twips per pixel, the
// swatch table from palettes.dat in the program's folder, and the blank
// pattern (every cell colour 15, palette 1). frmMain's Load calls it, then
// shows palette 1.
void StartUp();

// Start-up's reading of the swatch table from the file at `path`: a missing
// file is created there, empty; Palettes is cleared to zero and filled from
// the file's first bytes, a short file filling only what its bytes reach and
// bytes after the first 4832 not read. A file that can be neither read nor
// created raises the path/file access error (75).
void ReadPalettes(const QString& path);

// The swatch table decoded from the first bytes of a palettes.dat image; the
// part beyond `bytes` is zero.
core::Array<PaletteRecord, 1, kPaletteCount> DecodePalettes(const QByteArray& bytes);

// ---- The rendering library, bound by name at the first call -------------

// DrawImage(codes, palette, dc): draws a pattern code string (8-bit,
// zero-terminated, only read) with a palette of the library's table into
// the pixels (0, 0) to (31, 31) of dc; 100 when drawn, 101 when refused.
using DrawImageProc = int32_t(const char* codes, int16_t palette, HDC dc);
// Hearthify(dc, palette, &totalError): the 32 x 32 picture at (0, 0) of dc
// as colour codes of a palette, a new BSTR the caller frees; the summed
// colour distance in totalError.
using HearthifyProc = BSTR(HDC dc, int16_t palette, int32_t* totalError);

extern core::DeclaredFunction<DrawImageProc> DrawImage;
extern core::DeclaredFunction<HearthifyProc> Hearthify;

} // namespace modGlobals

#endif
