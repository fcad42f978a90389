// The built-in palettes and the colour codes of a pattern: the one place
// that knows how many palettes, colours and cells there are, which colour
// each palette number and colour number stand for, and how a colour number
// is written in a pattern code string. Plain C++, no Qt and no Windows
// types, so the rendering library (the Windows DLL too) links it in as
// well as the programs and tools.
#ifndef QUILTMARK_PALETTES_PALETTES_H
#define QUILTMARK_PALETTES_PALETTES_H

#include <cstdint>

namespace palettes {

constexpr int kPaletteCount = 16; // palettes, numbered 1 to 16
constexpr int kColourCount = 15;  // colours of each palette, numbered 1 to 15
constexpr int kCellCount = 1024;  // cells of a pattern, 32 x 32, one colour code each

// Whether `palette` is a palette number, 1 to 16.
constexpr bool IsPaletteNumber(int palette) {
    return palette >= 1 && palette <= kPaletteCount;
}

// Whether `colour` is a colour number, 1 to 15.
constexpr bool IsColourNumber(int colour) {
    return colour >= 1 && colour <= kColourCount;
}

// Colour `colour` (1 to 15) of palette `palette` (1 to 16) as 0x00BBGGRR,
// red in the low byte and the top byte zero: the layout of a Windows
// COLORREF, which it converts to as it is. Either number out of range gets
// white, 0x00FFFFFF.
uint32_t PaletteColour(int palette, int colour);

// The colour code of colour number `colour`: '1' to '9' for 1 to 9, 'A' to
// 'F' for 10 to 15. Any other number gets '\0'.
constexpr char ColourCode(int colour) {
    if (!IsColourNumber(colour)) return '\0';
    return static_cast<char>(colour < 10 ? '0' + colour : 'A' + (colour - 10));
}

// The colour number (1 to 15) of colour code `code`; 0 for any other
// character, lower case 'a' to 'f' and '0' included.
constexpr int ColourOf(char code) {
    if (code >= '1' && code <= '9') return code - '0';
    if (code >= 'A' && code <= 'F') return code - 'A' + 10;
    return 0;
}

} // namespace palettes

#endif
