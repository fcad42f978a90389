#include "convert/pattern_commands.h"

#include <cstdio>

#include "convert/drawing.h"
#include "convert/files.h"
#include "convert/interrupt.h"
#include "convert/output_file.h"
#include "palettes/palettes.h"
#include "patterns/pattern_reader.h"
#include "platform/core/native_name.h"
#include "platform/core/runtime_error.h"

namespace convert {

namespace {

// The endings --render writes, and the format of each.
struct RenderEnding {
    const char* ending;
    const char* format;
};
constexpr RenderEnding kRenderEndings[] = {
    {".png", "png"},
    {".jpg", "jpeg"},
    {".jpeg", "jpeg"},
    {".bmp", "bmp"},
};

void Complain(const QString& message) {
    std::fprintf(stderr, "quiltmark-convert: %s\n", core::ShownName(message).toUtf8().constData());
}

int WritePatternPicture(const QString& pattern, const QString& output, int scale, bool replace,
                        const QByteArray& format) {
    try {
        QString why;
        const std::optional<patterns::PatternRecord> record = ReadValidPattern(pattern, why);
        if (!record) {
            Complain(pattern + QStringLiteral(": ") + why);
            return 1;
        }
        if (!IsStandardStream(output) && SameFile(pattern, output)) {
            Complain(output + QStringLiteral(": the output would be the input"));
            return 1;
        }
        const QImage image = PatternImage(record->Image.Value(), record->Palette, scale);
        const QByteArray bytes = EncodedBytes(image, format);
        WriteOutputFile(output, bytes, replace);
        return 0;
    } catch (const core::RuntimeError& error) {
        if (const int signal = InterruptSignal(); signal != 0) return 128 + signal;
        Complain(error.Description());
        return 1;
    }
}

} // namespace

std::optional<patterns::PatternRecord> ReadValidPattern(const QString& path, QString& why) {
    if (!NameTaken(path)) {
        why = core::DefaultDescription(core::kErrFileNotFound);
        return {};
    }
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

QByteArray RenderFormat(const QString& output) {
    if (IsStandardStream(output)) return QByteArrayLiteral("png");
    for (const RenderEnding& row : kRenderEndings)
        if (output.endsWith(QLatin1String(row.ending), Qt::CaseInsensitive)) return row.format;
    return {};
}

QString RenderEndingNames() {
    QStringList endings;
    for (const RenderEnding& row : kRenderEndings) endings << QLatin1String(row.ending);
    const QString last = endings.takeLast();
    return QStringLiteral("%1 or %2").arg(endings.join(QStringLiteral(", ")), last);
}

int RenderCommand(const QString& pattern, const QString& output, int scale, bool replace) {
    return WritePatternPicture(pattern, output, scale, replace, RenderFormat(output));
}

int ThumbnailCommand(int size, const QString& pattern, const QString& output) {
    return WritePatternPicture(pattern, output, qMin(size / 32, kMaxRenderScale), true,
                               QByteArrayLiteral("png"));
}

} // namespace convert
