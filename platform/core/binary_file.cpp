/*
 * Reads files through OpenRegularFile, in two manners. ReadFileStart and ReadBinaryFile let its
 * errors reach the caller and add their own, while ReadWholeFile and FileHolds turn a failure into
 * an empty result or false. The size is checked before reading and again on what was read, since
 * the file may change in between.
 */
#include "platform/core/binary_file.h"

#include <QFileInfo>

#include <cstring>

#include "platform/core/file_access.h"
#include "platform/core/runtime_error.h"

namespace core {

FileStart ReadFileStart(const QString& path, qint64 limit, qint64 prefix) {
    QFile file;
    // A missing file gives the defaults, no bytes and Whole true, so ReadBinaryFile returns it as
    // empty and raises nothing.
    if (!OpenRegularFile(path, file)) return {};
    FileStart start;
    start.Whole = file.size() <= limit;
    // One byte past the limit tells a file that grew meanwhile.
    start.Bytes = file.read(start.Whole ? limit + 1 : prefix);
    if (file.error() != QFileDevice::NoError) RaiseAccess(path, Reason(file.errorString()));
    // With limit 10 and prefix 4, a file that grew from 10 to 12 bytes is read as 11, then cut to
    // 4.
    if (start.Bytes.size() > limit) {
        start.Whole = false;
        start.Bytes.truncate(prefix);
    }
    return start;
}

std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 limit) {
    try {
        QFile file;
        if (!OpenRegularFile(path, file) || file.size() > limit) return std::nullopt;
        // One byte past the limit tells a file that grew meanwhile.
        QByteArray bytes = file.read(limit + 1);
        if (file.error() != QFileDevice::NoError || bytes.size() > limit) return std::nullopt;
        return bytes;
    } catch (...) {
        return std::nullopt;
    }
}

bool FileHolds(const QString& path, const QByteArray& bytes) {
    constexpr qint64 kBlockBytes = 64 * 1024;
    try {
        QFile file;
        if (!OpenRegularFile(path, file) || file.size() != bytes.size()) return false;
        QByteArray block(kBlockBytes, Qt::Uninitialized);
        qint64 at = 0;
        for (;;) {
            const qint64 got = file.read(block.data(), kBlockBytes);
            if (got < 0) return false;
            if (got == 0) return at == bytes.size();
            // The length test comes first, so that memcmp cannot read past the end of bytes.
            if (got > bytes.size() - at ||
                std::memcmp(block.constData(), bytes.constData() + at, std::size_t(got)) != 0)
                return false;
            at += got;
        }
    } catch (...) {
        return false;
    }
}

QByteArray ReadBinaryFile(const QString& path) {
    FileStart start = ReadFileStart(path, kMaxBinaryFileBytes, 0);
    if (!start.Whole)
        RaiseAbout(kErrOutOfMemory, QFileInfo(path).fileName(),
                   QStringLiteral("is too large to read"));
    return std::move(start.Bytes);
}

} // namespace core
