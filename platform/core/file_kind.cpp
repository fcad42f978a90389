/*
 * Picks a phrase by the file type bits of a mode, worded to follow a file's name as the reason in
 * an error description.
 */
#include "platform/core/file_kind.h"

#include <sys/stat.h>

namespace core {

QString KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return QStringLiteral("is a folder");
    if (S_ISFIFO(mode)) return QStringLiteral("is a pipe, not a file");
    if (S_ISSOCK(mode)) return QStringLiteral("is a socket, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode)) return QStringLiteral("is a device, not a file");
    return QStringLiteral("is not a regular file");
}

} // namespace core
