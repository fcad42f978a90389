// The commands that turn a pattern file into a picture: --render,
// --thumbnail and --chart.
#ifndef QUILTMARK_CONVERT_PATTERN_COMMANDS_H
#define QUILTMARK_CONVERT_PATTERN_COMMANDS_H

#include <QByteArray>
#include <QString>

#include <optional>

#include "chart/chart.h"
#include "patterns/pattern_record.h"
#include "platform/pictures/picture.h"

namespace convert {

// The most pixels a cell may take in a picture of a pattern: 8192 x 8192,
// the largest picture the decoders take (pictures::kMaxPicturePixels), and
// what one held whole may take, 256 MiB.
constexpr int kMaxRenderScale = 256;
static_assert(qint64(kMaxRenderScale) * 32 * kMaxRenderScale * 32 == pictures::kMaxPicturePixels);

// What a pattern's image must hold to be taken.
enum class ImageCheck {
    AllCodes, // 1024 colour codes
    Any,      // anything, as the designer shows it: a chart leaves other cells white
};

// The pattern of the file at `path` when it is a valid pattern: read as the
// designer reads it (over a new pattern), with a palette from 1 to 16 and an
// image that passes `check`. Otherwise nothing, and `why` says what is
// wrong ("File not found: x.qmp" when nothing is there). A file that cannot
// be read raises its error (75).
std::optional<patterns::PatternRecord> ReadValidPattern(const QString& path, QString& why,
                                                        ImageCheck check = ImageCheck::AllCodes);

// The chart of `pattern`, read from the file at `path`: headed with its name,
// or the file's base name when it has none.
chart::Chart ChartOf(const patterns::PatternRecord& pattern, const QString& path, bool plain);

// The bytes of `chart` as a file of `form`; a PNG is marked as the
// converter's own (IsConverterPng). Raises kErrOutOfMemory (7) when it cannot
// be drawn.
QByteArray ChartFileBytes(const chart::Chart& chart, chart::Form form, chart::Page page);

// The format --render writes to `output`, by its ending: "png", "jpeg" or
// "bmp" (in any case), "png" for "-" (standard output); empty for any other.
QByteArray RenderFormat(const QString& output);

// The endings RenderFormat takes: ".png, .jpg, .jpeg or .bmp".
QString RenderEndingNames();

// Writes the pattern file at `pattern` as a picture of `scale` pixels per
// cell, in the format of `output`'s ending, to `output` ("-": standard
// output). Returns the exit status: 0, 1 with a message on standard error,
// or 128 plus the signal's number when interrupted, which stops the drawing
// and the encoding at once.
int RenderCommand(const QString& pattern, const QString& output, int scale, bool replace);

// A thumbnail: the pattern at the largest whole multiple of 32 pixels that
// fits `size` (and at most kMaxRenderScale pixels a cell), as a PNG, always replacing `output`
// ("-": standard output). Returns the exit status as RenderCommand does; nothing is written for a
// file that is not a valid pattern.
int ThumbnailCommand(int size, const QString& pattern, const QString& output);

// Writes the chart of the pattern file at `pattern` to `output` ("-": a PNG
// on standard output), its form by the ending (chart::FormOf). Returns the
// exit status as RenderCommand does.
int ChartCommand(const QString& pattern, const QString& output, bool plain, chart::Page page,
                 bool replace);

} // namespace convert

#endif
