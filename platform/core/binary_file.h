// Binary file access: a file read from its first byte, and closed.
#ifndef QUILTMARK_PLATFORM_CORE_BINARY_FILE_H
#define QUILTMARK_PLATFORM_CORE_BINARY_FILE_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include <optional>

namespace core {

// The largest file ReadBinaryFile takes: far above any pattern file, low
// enough that a mistaken choice of a huge file cannot exhaust memory.
constexpr qint64 kMaxBinaryFileBytes = 64 * 1024 * 1024;

// Opens the file at `path` for reading into `file`, never blocking and never
// reading from anything but a regular file: a FIFO, a socket, a device or a
// folder, or a symbolic link to one, is refused with kErrPathFileAccess (75)
// before it is opened for reading, so a pipe with no writer cannot freeze
// the caller. Gives false when nothing is at `path`; raises 75 when the
// file exists but cannot be opened. The description names the file.
bool OpenRegularFile(const QString& path, QFile& file);

// The bytes of the file at `path`. Reading never creates a file: a path that
// names no file reads as an empty file. A file that exists but cannot be
// opened or read raises kErrPathFileAccess (75); one larger than
// kMaxBinaryFileBytes raises kErrOutOfMemory (7). Both descriptions name the
// file.
QByteArray ReadBinaryFile(const QString& path);

// The first bytes of a file, and whether they are all it holds.
struct FileStart {
    QByteArray Bytes;
    bool Whole = true;
};

// The bytes of the file at `path` when it holds at most `limit` bytes; of a
// larger file only its first `prefix` bytes, with Whole false. Opens and
// reads as ReadBinaryFile does, with no error for the size.
FileStart ReadFileStart(const QString& path, qint64 limit, qint64 prefix);

// The bytes of the regular file at `path` when it holds at most `limit`
// bytes, opened as OpenRegularFile opens it. Nothing when there is no such
// file, it is larger, or it cannot be opened or read; never raises, for a
// caller that then reads the file its own way, with its own errors.
std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 limit);

// Whether the regular file at `path` holds exactly `bytes`, read as
// ReadWholeFile reads. False when it differs, and when there is no such file
// or it cannot be opened or read; never raises.
bool FileHolds(const QString& path, const QByteArray& bytes);

} // namespace core

#endif
