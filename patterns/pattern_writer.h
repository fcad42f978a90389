// Writing a pattern as the bytes of a pattern file, in either form; what it
// writes, ReadPatternFile reads back to the same pattern.
#ifndef QUILTMARK_PATTERNS_PATTERN_WRITER_H
#define QUILTMARK_PATTERNS_PATTERN_WRITER_H

#include <QByteArray>
#include <QString>

#include "patterns/pattern_record.h"

namespace patterns {

struct PatternBytes {
    QByteArray bytes;
    // Empty when the name is written whole; otherwise what was changed.
    QString warning;
};

// The pattern file of `pattern`.
//
// Binary: the record back to back, as ReadPatternFile reads it: the 1024
// characters of Image in Windows-1252, Name and the six Extras each as its
// 16-bit little-endian byte count and its bytes, then the 16-bit palette;
// nothing after it. A character of Name (or Image) that Windows-1252 lacks
// becomes '?', and a Name beyond 65535 bytes is cut there; both with a
// warning.
//
// XML: one `pattern` element holding `name`, `palette` and `image`, in
// UTF-8, with nothing before it (the reader takes the document's first node,
// so a declaration would leave it nothing to read). Extras have no place in
// this form. The name is escaped; one of white space only, or empty, is a
// CDATA section, since the reader would lose it as text. A character XML
// cannot hold (a control character, a lone surrogate) becomes '?' with a
// warning.
PatternBytes WritePattern(const PatternRecord& pattern, PatternForm form);

} // namespace patterns

#endif
