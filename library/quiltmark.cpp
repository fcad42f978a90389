// The four exports. Each works pixel by pixel through GetPixel and SetPixel
// on the caller's device contexts and keeps nothing between calls. Only the
// Windows names are used, so this file builds unchanged against windows.h.
#include "library/quiltmark.h"

#include <stdlib.h>

#include "library/nearest_colour.h"
#include "palettes/palettes.h"

using palettes::IsPaletteNumber;

namespace {

constexpr int32_t kSide = 32;
constexpr int32_t kCells = palettes::kCellCount;

COLORREF BlurPixel(HDC source, int32_t x, int32_t y, int16_t width, int16_t height) {
    // Sums stay within 9 x 255, so 16 bits are enough.
    int16_t sumRed = 0;
    int16_t sumGreen = 0;
    int16_t sumBlue = 0;
    int16_t count = 0;
    for (int32_t dx = -1; dx <= 1; ++dx) {
        for (int32_t dy = -1; dy <= 1; ++dy) {
            const int32_t nx = x + dx;
            const int32_t ny = y + dy;
            if (nx < 0 || nx > width - 1 || ny < 0 || ny > height - 1) continue;
            const COLORREF c = GetPixel(source, nx, ny);
            sumRed = static_cast<int16_t>(sumRed + GetRValue(c));
            sumGreen = static_cast<int16_t>(sumGreen + GetGValue(c));
            sumBlue = static_cast<int16_t>(sumBlue + GetBValue(c));
            ++count;
        }
    }
    return RGB(sumRed / count, sumGreen / count, sumBlue / count);
}

} // namespace

QUILTMARK_API int32_t QUILTMARK_CALL DrawImage(const char* codes, int16_t palette, HDC dc) {
    if (!codes || !IsPaletteNumber(palette)) return QUILTMARK_REFUSED;
    // Count no further than one byte past a full pattern: that already
    // decides, and a caller's unterminated text is never read on.
    int32_t length = 0;
    while (length <= kCells && codes[length] != 0) ++length;
    if (length != kCells) return QUILTMARK_REFUSED;

    COLORREF colours[palettes::kColourCount];
    library::GetPaletteColours(palette, colours);
    for (int32_t i = 0; i < kCells; ++i) {
        const int v = palettes::ColourOf(codes[i]);
        if (v == 0) continue; // not a colour code: the cell is left as it is
        SetPixel(dc, i % kSide, i / kSide, colours[v - 1]);
    }
    return QUILTMARK_DRAWN;
}

QUILTMARK_API BSTR QUILTMARK_CALL Hearthify(HDC dc, int16_t palette, int32_t* totalError) {
    if (!totalError) return nullptr;
    *totalError = 0;
    if (!IsPaletteNumber(palette)) return nullptr;

    COLORREF colours[palettes::kColourCount];
    library::GetPaletteColours(palette, colours);
    char codes[kCells];
    for (int32_t x = 0; x < kSide; ++x) {
        for (int32_t y = 0; y < kSide; ++y) {
            int32_t distance = 0;
            const int slot = library::NearestSlot(GetPixel(dc, x, y), colours, &distance);
            codes[kSide * y + x] = palettes::ColourCode(slot + 1);
            *totalError += distance;
        }
    }

    WCHAR* wide = static_cast<WCHAR*>(malloc((kCells + 1) * sizeof(WCHAR)));
    if (!wide) return nullptr;
    BSTR result = nullptr;
    if (MultiByteToWideChar(CP_ACP, 0, codes, kCells, wide, kCells) == kCells) {
        wide[kCells] = 0; // the codes hold no zero, so the string is all 1024 of them
        result = SysAllocString(wide);
    }
    free(wide);
    return result;
}

QUILTMARK_API void QUILTMARK_CALL BlurImage(HDC source, int16_t width, int16_t height, HDC target) {
    for (int32_t x = 0; x < width; ++x) {
        for (int32_t y = 0; y < height; ++y) {
            SetPixel(target, x, y, BlurPixel(source, x, y, width, height));
        }
    }
}

QUILTMARK_API void QUILTMARK_CALL StretchBlit(HDC source, int16_t sourceWidth, int16_t sourceHeight,
                                              HDC target, int16_t targetWidth,
                                              int16_t targetHeight) {
    if (sourceWidth < 1 || sourceHeight < 1 || targetWidth < 1 || targetHeight < 1) return;
    const double stepX = static_cast<double>(sourceWidth) / targetWidth;
    const double stepY = static_cast<double>(sourceHeight) / targetHeight;
    // A step that is not exact in binary (1/6, 100/3, ...) can leave the
    // coordinate just below the source size after the last target column or
    // row; the bound on tx and ty keeps that extra one off the caller's
    // pixels beyond the target size.
    int32_t tx = 0;
    for (double sx = 0.0; sx < sourceWidth && tx < targetWidth; sx += stepX, ++tx) {
        int32_t ty = 0;
        for (double sy = 0.0; sy < sourceHeight && ty < targetHeight; sy += stepY, ++ty) {
            const COLORREF c = GetPixel(source, static_cast<int32_t>(sx), static_cast<int32_t>(sy));
            // An unreadable pixel (CLR_INVALID) is written as plain white.
            SetPixel(target, tx, ty, c & 0x00FFFFFF);
        }
    }
}
