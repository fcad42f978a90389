// A pattern: its record, as the designer holds it and the binary pattern
// file stores it, and the colour codes of its code string.
#ifndef QUILTMARK_PATTERNS_PATTERN_RECORD_H
#define QUILTMARK_PATTERNS_PATTERN_RECORD_H

#include <QChar>
#include <QString>

#include <cstdint>

#include "platform/core/types.h"

namespace patterns {

constexpr int kImageLength = 1024; // cells, row by row from the top left
constexpr int kPatternSide = 32;   // cells across and down
constexpr int16_t kPaletteCount = 16;
constexpr int16_t kColourCount = 15;

// One pattern. Copied as a whole, all members (the texts are values).
struct PatternRecord {
    // The pattern code string: 1024 colour codes, row by row. Assignment
    // follows the fixed-length rule (padded with spaces or cut to 1024).
    core::FixedString<kImageLength> Image;
    QString Name;
    // Extras(1) to Extras(6): carried with the record, never read.
    core::Array<QString, 1, 6> Extras;
    // The palette number; 1 to 16 in a valid pattern.
    int16_t Palette = 0;

    bool operator==(const PatternRecord&) const = default;
};

// The colour code of colour number `colour` (1 to 15): "1" to "9", then "A"
// to "F". Any other number gives a zero character.
constexpr QChar ColourCode(int colour) {
    if (colour < 1 || colour > kColourCount) return QChar(u'\0');
    return QChar(colour < 10 ? u'0' + colour : u'A' + (colour - 10));
}

// The colour number (1 to 15) of a colour code; 0 for any other character
// (lower case included).
constexpr int ColourOf(QChar code) {
    const char16_t c = code.unicode();
    if (c >= u'1' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return 0;
}

// Whether `image` is a whole pattern code string: 1024 colour codes.
bool IsCodeString(const QString& image);

} // namespace patterns

#endif
