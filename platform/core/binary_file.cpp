#include "platform/core/binary_file.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/file_kind.h"
#include "platform/core/native_name.h"
#include "platform/core/runtime_error.h"

namespace core {

namespace {

[[noreturn]] void RaiseAccess(const QString& path, const QString& why) {
    RaiseAbout(kErrPathFileAccess, QFileInfo(path).fileName(), why);
}

// The system's reason, in brackets after the file's name.
QString Reason(const QString& text) {
    return QLatin1Char('(') + text + QLatin1Char(')');
}

QString Reason(int error) {
    return Reason(QString::fromUtf8(std::strerror(error)));
}

} // namespace

bool OpenRegularFile(const QString& path, QFile& file) {
    const QByteArray native = EncodeNativeName(path);
    // A first look, following links, so that nothing but a regular file is
    // ever opened: opening some devices has effects of its own.
    struct stat before {};
    if (::stat(native.constData(), &before) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        RaiseAccess(path, Reason(errno));
    }
    if (!S_ISREG(before.st_mode)) RaiseAccess(path, KindOf(before.st_mode));

    // Should the name have been replaced by a pipe meanwhile, the open must
    // still not wait for a writer; what was opened is checked once more.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        RaiseAccess(path, Reason(errno));
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        const mode_t mode = opened.st_mode;
        ::close(fd);
        RaiseAccess(path, KindOf(mode));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        RaiseAccess(path, Reason(file.errorString()));
    }
    return true;
}

FileStart ReadFileStart(const QString& path, qint64 limit, qint64 prefix) {
    QFile file;
    if (!OpenRegularFile(path, file)) return {};
    FileStart start;
    start.Whole = file.size() <= limit;
    // One byte past the limit tells a file that grew meanwhile.
    start.Bytes = file.read(start.Whole ? limit + 1 : prefix);
    if (file.error() != QFileDevice::NoError) RaiseAccess(path, Reason(file.errorString()));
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
