// Binary file access: a file read whole, from its first byte, and closed.
#ifndef QUILTMARK_PLATFORM_CORE_BINARY_FILE_H
#define QUILTMARK_PLATFORM_CORE_BINARY_FILE_H

#include <QByteArray>
#include <QString>

namespace forms {

// The largest file ReadBinaryFile takes: far above any pattern file, low
// enough that a mistaken choice of a huge file cannot exhaust memory.
constexpr qint64 kMaxBinaryFileBytes = 64 * 1024 * 1024;

// The bytes of the file at `path`. Reading never creates a file: a path that
// names no file reads as an empty file. A file that exists but cannot be
// opened or read raises kErrPathFileAccess (75); one larger than
// kMaxBinaryFileBytes raises kErrOutOfMemory (7). Both descriptions name the
// file.
QByteArray ReadBinaryFile(const QString& path);

} // namespace forms

#endif
