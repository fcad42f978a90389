// A pattern as plain text, as the designer puts it on the clipboard: its 32
// rows of colour codes, a line each, then a line "palette N".
#ifndef QUILTMARK_PATTERNS_PATTERN_TEXT_H
#define QUILTMARK_PATTERNS_PATTERN_TEXT_H

#include <QString>

#include <cstdint>
#include <optional>

namespace patterns {

// The text of a pattern: the 1024 characters of `image` as 32 lines of 32,
// then "palette N", each line ended by "\n". `image` is written as it is.
QString PatternText(const QString& image, int16_t palette);

struct TextPattern {
    QString Image;   // 1024 colour codes
    int16_t Palette; // 1 to 16
};

// The pattern of a text PatternText writes: 32 lines of exactly 32 colour
// codes each, then "palette N" with N from 1 to 16. Lines may end in "\r\n",
// white space around a line and blank lines around the text are ignored,
// and the word may have any case. Anything else (another character, a line
// too short or too long, a palette out of range, more text) gives nothing.
std::optional<TextPattern> ReadPatternText(const QString& text);

} // namespace patterns

#endif
