#include "platform/core/binary_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/file_access.h"
#include "platform/core/file_kind.h"
#include "platform/core/native_name.h"

namespace core {

namespace {

QString ErrnoReason(int error) {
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
        RaiseAccess(path, ErrnoReason(errno));
    }
    if (!S_ISREG(before.st_mode)) RaiseAccess(path, KindOf(before.st_mode));

    // Should the name have been replaced by a pipe meanwhile, the open must
    // still not wait for a writer; what was opened is checked once more.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return false;
        RaiseAccess(path, ErrnoReason(errno));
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

} // namespace core
