// The path/file access error of the runtime's file reads, naming the file.
// Internal to platform/core.
#ifndef QUILTMARK_PLATFORM_CORE_FILE_ACCESS_H
#define QUILTMARK_PLATFORM_CORE_FILE_ACCESS_H

#include <QString>

namespace core {

// Raises kErrPathFileAccess (75) about the file's name, with why after it.
[[noreturn]] void RaiseAccess(const QString& path, const QString& why);

// The system's reason, in brackets after the file's name.
QString Reason(const QString& text);

} // namespace core

#endif
