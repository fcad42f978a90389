// Reading the bytes of a pattern file into a pattern, without showing it.
// The designer's LoadPatternFile applies what this returns; the converter,
// tests and fuzzing call it directly.
#ifndef QUILTMARK_PATTERNS_PATTERN_READER_H
#define QUILTMARK_PATTERNS_PATTERN_READER_H

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "patterns/pattern_record.h"

namespace patterns {

struct PatternFileRead {
    enum class Outcome {
        Read,        // Pattern holds the file's pattern
        NotValidQmp, // not XML, and the binary record's palette is outside 1..16
        Error,       // an XML member could not be applied: ErrorNumber, ErrorDescription
    };
    Outcome Result = Outcome::Read;
    // The pattern as reading leaves it. For NotValidQmp it is the pattern
    // passed in; for Error it holds the members applied before the error.
    PatternRecord Pattern;
    int32_t ErrorNumber = 0;
    QString ErrorDescription;
};

// Nesting deeper than this is not taken as XML: no pattern needs more than
// two levels, and the document tree of a deeper one costs time and stack.
constexpr int kMaxXmlDepth = 256;

// Reads `bytes` as a pattern file over `current`: the XML form when the
// bytes are well-formed XML, else the binary form (a PatternRecord back to
// back: 1024 Windows-1252 bytes of Image, then Name and the six Extras each
// as a 16-bit little-endian byte count and its bytes, then the 16-bit
// Palette). A member cut short by the end of the bytes reads as empty, a
// palette cut short as 0.
PatternFileRead ReadPatternFile(const QByteArray& bytes, const PatternRecord& current);

} // namespace patterns

#endif
