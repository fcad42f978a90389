// A pattern: its record, as the designer holds it and the binary pattern
// file stores it. Its colour codes and palette numbers are those of
// palettes/palettes.h.
#ifndef QUILTMARK_PATTERNS_PATTERN_RECORD_H
#define QUILTMARK_PATTERNS_PATTERN_RECORD_H

#include <QString>

#include <cstdint>

#include "palettes/palettes.h"
#include "platform/core/types.h"

namespace patterns {

constexpr int kImageLength = palettes::kCellCount; // cells, row by row from the top left
constexpr int kPatternSide = 32;                   // cells across and down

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

// The two forms of a pattern file (pattern_reader.h, pattern_writer.h).
enum class PatternForm { Binary, Xml };

// Whether `image` is a whole pattern code string: 1024 colour codes.
bool IsCodeString(const QString& image);

} // namespace patterns

#endif
