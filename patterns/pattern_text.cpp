/*
 * Turns a pattern into plain text and back; the reader checks the shape first, then the colour
 * codes, then the palette line, and gives nothing at the first check that fails.
 */
#include "patterns/pattern_text.h"

#include <QStringList>

#include "palettes/palettes.h"
#include "patterns/pattern_record.h"

namespace patterns {

QString PatternText(const QString& image, int16_t palette) {
    QString text;
    // Room for the codes, one line end per row and the last line: "palette 16\n" takes 11 of the
    // 12.
    text.reserve(kImageLength + kPatternSide + 12);
    for (int row = 0; row < kPatternSide; ++row)
        text += image.mid(row * kPatternSide, kPatternSide) + QLatin1Char('\n');
    return text + QStringLiteral("palette %1\n").arg(palette);
}

std::optional<TextPattern> ReadPatternText(const QString& text) {
    // Trimming takes off the final line end, which split would otherwise turn into a 34th, empty
    // line.
    QStringList lines = text.trimmed().split(QLatin1Char('\n'));
    if (lines.size() != kPatternSide + 1) return std::nullopt;
    QString image;
    image.reserve(kImageLength);
    for (int row = 0; row < kPatternSide; ++row) {
        const QString line = lines[row].trimmed();
        if (line.size() != kPatternSide) return std::nullopt;
        image += line;
    }
    if (!IsCodeString(image)) return std::nullopt;

    const QStringList words = lines.last().simplified().split(QLatin1Char(' '));
    if (words.size() != 2 || words[0].compare(QLatin1String("palette"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    bool number = false;
    const int palette = words[1].toInt(&number);
    if (!number || !palettes::IsPaletteNumber(palette)) return std::nullopt;
    return TextPattern{image, static_cast<int16_t>(palette)};
}

} // namespace patterns
