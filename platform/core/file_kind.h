// How the runtime's file errors name what is at a path that is not a
// regular file. Internal to platform/core.
#ifndef QUILTMARK_PLATFORM_CORE_FILE_KIND_H
#define QUILTMARK_PLATFORM_CORE_FILE_KIND_H

#include <QString>

#include <sys/types.h>

namespace core {

// "is a folder", "is a pipe, not a file", "is a socket, not a file",
// "is a device, not a file", else "is not a regular file"; `mode` is a
// stat st_mode.
QString KindOf(mode_t mode);

} // namespace core

#endif
