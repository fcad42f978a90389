// The commands that turn a pattern file into a picture: --render and
// --thumbnail.
#ifndef QUILTMARK_CONVERT_PATTERN_COMMANDS_H
#define QUILTMARK_CONVERT_PATTERN_COMMANDS_H

#include <QString>

#include <optional>

#include "patterns/pattern_record.h"

namespace convert {

// The pattern of the file at `path` when it is a valid pattern: read as the
// designer reads it (over a new pattern), with a palette from 1 to 16 and an
// image of 1024 colour codes. Otherwise nothing, and `why` says what is
// wrong.
std::optional<patterns::PatternRecord> ReadValidPattern(const QString& path, QString& why);

// Writes the pattern file at `pattern` as a PNG of `scale` pixels per cell.
// Returns the exit status (0, or 1 with a message on standard error).
int RenderCommand(const QString& pattern, const QString& output, int scale, bool replace);

// A thumbnail: the pattern at the largest whole multiple of 32 pixels that
// fits `size`, always replacing `output`. Returns the exit status; nothing is
// written for a file that is not a valid pattern.
int ThumbnailCommand(int size, const QString& pattern, const QString& output);

} // namespace convert

#endif
