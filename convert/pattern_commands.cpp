#include "convert/pattern_commands.h"

#include <cstdio>

#include "convert/drawing.h"
#include "convert/output_file.h"
#include "palettes/palettes.h"
#include "patterns/pattern_reader.h"
#include "platform/core/runtime_error.h"

namespace convert {

namespace {

void Complain(const QString& message) {
    std::fprintf(stderr, "quiltmark-convert: %s\n", qPrintable(message));
}

int WritePatternPicture(const QString& pattern, const QString& output, int scale, bool replace) {
    try {
        QString why;
        const std::optional<patterns::PatternRecord> record = ReadValidPattern(pattern, why);
        if (!record) {
            Complain(pattern + QStringLiteral(": ") + why);
            return 1;
        }
        if (SameFile(pattern, output)) {
            Complain(output + QStringLiteral(": the output would be the input"));
            return 1;
        }
        WriteOutputFile(
            output, PngBytes(PatternImage(record->Image.Value(), record->Palette, scale)), replace);
        return 0;
    } catch (const core::RuntimeError& error) {
        Complain(error.Description());
        return 1;
    }
}

} // namespace

std::optional<patterns::PatternRecord> ReadValidPattern(const QString& path, QString& why) {
    const patterns::PatternFileRead read =
        patterns::ReadPatternFileAt(path, patterns::PatternRecord{});
    switch (read.Result) {
    case patterns::PatternFileRead::Outcome::NotValidQmp:
        why = QStringLiteral("This is not a valid QMP file!");
        return {};
    case patterns::PatternFileRead::Outcome::Error:
        why = QStringLiteral("%1: %2").arg(read.Error->Number()).arg(read.Error->Description());
        return {};
    case patterns::PatternFileRead::Outcome::Read:
        break;
    }
    if (!palettes::IsPaletteNumber(read.Pattern.Palette)) {
        why = QStringLiteral("its palette %1 is not 1 to 16").arg(read.Pattern.Palette);
        return {};
    }
    if (!patterns::IsCodeString(read.Pattern.Image)) {
        why = QStringLiteral("its image is not 1024 colour codes");
        return {};
    }
    return read.Pattern;
}

int RenderCommand(const QString& pattern, const QString& output, int scale, bool replace) {
    return WritePatternPicture(pattern, output, scale, replace);
}

int ThumbnailCommand(int size, const QString& pattern, const QString& output) {
    return WritePatternPicture(pattern, output, size / 32, true);
}

} // namespace convert
