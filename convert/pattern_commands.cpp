/*
 * Reads a pattern file, checks it, draws it and writes the result, and turns failures into a
 * message and an exit status. Render and thumbnail share one drawing step that encodes an image,
 * while chart brings its own; both steps run inside WriteFromPattern, which fixes the order of the
 * work and handles the errors. Reading with its checks and the making of a chart's bytes are
 * separate functions that the header offers to other callers too.
 */
#include "convert/pattern_commands.h"

#include <cstdio>

#include "convert/choices.h"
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
// RenderFormat and RenderEndingNames both go by this table, so a new row is accepted and listed at
// once.
constexpr RenderEnding kRenderEndings[] = {
    {".png", "png"},
    {".jpg", "jpeg"},
    {".jpeg", "jpeg"},
    {".bmp", "bmp"},
};

void Complain(const QString& message) {
    std::fprintf(stderr, "quiltmark-convert: %s\n", core::ShownName(message).toUtf8().constData());
}

// Reads the pattern file at `pattern`, and writes to `output` the bytes that
// `draw` makes of it; returns the exit status.
template <typename Draw>
int WriteFromPattern(const QString& pattern, const QString& output, bool replace, ImageCheck check,
                     const Draw& draw) {
    try {
        QString why;
        const std::optional<patterns::PatternRecord> record = ReadValidPattern(pattern, why, check);
        if (!record) {
            Complain(pattern + QStringLiteral(": ") + why);
            return 1;
        }
        // Refused whatever `replace` says, since placing the picture would destroy the pattern it
        // was drawn from.
        if (!IsStandardStream(output) && SameFile(pattern, output)) {
            Complain(output + QStringLiteral(": the output would be the input"));
            return 1;
        }
        // The drawing is finished before WriteOutputFile is entered, so one that raises leaves the
        // output as it was.
        WriteOutputFile(output, draw(*record), replace);
        return 0;
    } catch (const core::RuntimeError& error) {
        // Once a signal has arrived, an error caught here is put down to it: nothing is printed,
        // and the status follows the shell's convention, 128 + 2 = 130 for SIGINT.
        if (const int signal = InterruptSignal(); signal != 0) return 128 + signal;
        Complain(error.Description());
        return 1;
    }
}

int WritePatternPicture(const QString& pattern, const QString& output, int scale, bool replace,
                        const QByteArray& format) {
    return WriteFromPattern(
        pattern, output, replace, ImageCheck::AllCodes, [&](const patterns::PatternRecord& record) {
            return EncodedBytes(PatternImage(record.Image.Value(), record.Palette, scale), format);
        });
}

} // namespace

std::optional<patterns::PatternRecord> ReadValidPattern(const QString& path, QString& why,
                                                        ImageCheck check) {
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
        // The number comes before the description, so with the path the caller puts in front the
        // message reads path, number, description.
        why = QStringLiteral("%1: %2").arg(read.Error->Number()).arg(read.Error->Description());
        return {};
    case patterns::PatternFileRead::Outcome::Unreadable:
        // Reported as the command's other errors of reading and writing are.
        throw *read.Error;
    case patterns::PatternFileRead::Outcome::Read:
        break;
    }
    // The palette is checked under either ImageCheck, so 0 or 17 is refused for a chart too; only
    // the check of the image below depends on what the caller asked for.
    if (!palettes::IsPaletteNumber(read.Pattern.Palette)) {
        why = QStringLiteral("its palette %1 is not 1 to 16").arg(read.Pattern.Palette);
        return {};
    }
    if (check == ImageCheck::AllCodes && !patterns::IsCodeString(read.Pattern.Image)) {
        why = QStringLiteral("its image is not 1024 colour codes");
        return {};
    }
    return read.Pattern;
}

QByteArray RenderFormat(const QString& output) {
    if (IsStandardStream(output)) return QByteArrayLiteral("png");
    // The ending is compared with its dot and without regard to case: "a.JPG" gives "jpeg", while
    // "ajpg" matches no row and gives an empty result.
    for (const RenderEnding& row : kRenderEndings)
        if (output.endsWith(QLatin1String(row.ending), Qt::CaseInsensitive)) return row.format;
    return {};
}

QString RenderEndingNames() {
    QStringList endings;
    for (const RenderEnding& row : kRenderEndings) endings << QLatin1String(row.ending);
    return OrList(endings);
}

int RenderCommand(const QString& pattern, const QString& output, int scale, bool replace) {
    // Expects "-" or an ending from kRenderEndings; for any other, the format handed on is empty.
    return WritePatternPicture(pattern, output, scale, replace, RenderFormat(output));
}

int ThumbnailCommand(int size, const QString& pattern, const QString& output) {
    // The division drops the remainder, which keeps the picture within `size`: 100 / 32 = 3 pixels
    // a cell makes 96 x 96. A size of 10000 would give 312 and is held to 256.
    return WritePatternPicture(pattern, output, qMin(size / 32, kMaxRenderScale), true,
                               QByteArrayLiteral("png"));
}

chart::Chart ChartOf(const patterns::PatternRecord& pattern, const QString& path, bool plain) {
    chart::Chart c;
    c.name = pattern.Name.isEmpty() ? core::ReadableName(BaseName(NameOf(path))) : pattern.Name;
    // Taken as it stands: a record read with ImageCheck::Any may hold something other than 1024
    // colour codes.
    c.codes = pattern.Image.Value();
    c.palette = pattern.Palette;
    c.plain = plain;
    return c;
}

QByteArray ChartFileBytes(const chart::Chart& chart, chart::Form form, chart::Page page) {
    // A PNG is drawn as an image and encoded here with the chart's own compression, while
    // chart::Bytes returns the other forms ready to write. A null image or empty bytes count as a
    // failed drawing and are raised, so that they are not written out as a file.
    if (form == chart::Form::Png) {
        const QImage image = chart::Image(chart);
        if (image.isNull()) core::Raise(core::kErrOutOfMemory);
        return EncodedBytes(image, QByteArrayLiteral("png"), chart::kPngCompression);
    }
    const QByteArray bytes = chart::Bytes(chart, form, page);
    if (bytes.isEmpty()) core::Raise(core::kErrOutOfMemory);
    return bytes;
}

int ChartCommand(const QString& pattern, const QString& output, bool plain, chart::Page page,
                 bool replace) {
    // Standard output has no ending to go by and gets a PNG; a file whose ending FormOf does not
    // know gets a PDF.
    const chart::Form form = IsStandardStream(output)
                                 ? chart::Form::Png
                                 : chart::FormOf(output).value_or(chart::Form::Pdf);
    return WriteFromPattern(pattern, output, replace, ImageCheck::Any,
                            [&](const patterns::PatternRecord& record) {
                                return ChartFileBytes(ChartOf(record, pattern, plain), form, page);
                            });
}

} // namespace convert
