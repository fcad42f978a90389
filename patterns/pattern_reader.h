// Reading the bytes of a pattern file into a pattern, without showing it.
// The designer's LoadPatternFile applies what this returns; the converter,
// tests and fuzzing call it directly.
#ifndef QUILTMARK_PATTERNS_PATTERN_READER_H
#define QUILTMARK_PATTERNS_PATTERN_READER_H

#include <QByteArray>
#include <QString>

#include <optional>

#include "patterns/pattern_record.h"
#include "platform/core/runtime_error.h"

namespace patterns {

// What reading a pattern file gave: one result whichever way it ended, the
// file unreadable, its contents refused, or its pattern read.
struct PatternFileRead {
    enum class Outcome {
        Read,        // Pattern holds the file's pattern
        NotValidQmp, // not XML, and the binary record's palette is outside 1..16
        Error,       // an XML member could not be applied: Error says why
        Unreadable,  // the file could not be opened or read: Error says why
    };
    Outcome Result = Outcome::Read;
    // The pattern as reading leaves it. For NotValidQmp and Unreadable it is
    // the pattern passed in; for Error it holds the members applied before
    // the error.
    PatternRecord Pattern;
    // For Error, the error that applying a member raised; for Unreadable,
    // the one that opening or reading the file raised (75 with the file's
    // name). Empty otherwise.
    std::optional<core::RuntimeError> Error;
    // The form the bytes were taken as.
    PatternForm Form = PatternForm::Binary;
};

// The most bytes a binary record spans: the image, the name and the six
// extras each at their longest, and the palette.
constexpr qsizetype kMaxBinaryRecordBytes = kImageLength + 7 * (2 + 0xFFFF) + 2;

// Reads `bytes` as a pattern file over `current`: the XML form when the
// bytes are well-formed XML within the bounds of xml_prescan.h, else the
// binary form (a PatternRecord back to back: 1024 Windows-1252 bytes of
// Image, then Name and the six Extras each as a 16-bit little-endian byte
// count and its bytes, then the 16-bit Palette). A member cut short by the end of the
// bytes reads as empty, a palette cut short as 0.
PatternFileRead ReadPatternFile(const QByteArray& bytes, const PatternRecord& current);

// Reads the pattern file at `path` over `current`, as ReadPatternFile reads
// its bytes. A file larger than core::kMaxBinaryFileBytes is not XML: only
// the bytes its binary record can span are read. A path that names no file
// reads as an empty file; anything but a regular file, or a file that cannot
// be opened or read, is Unreadable, its error core::kErrPathFileAccess (75).
PatternFileRead ReadPatternFileAt(const QString& path, const PatternRecord& current);

} // namespace patterns

#endif
