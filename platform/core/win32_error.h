// The system's words for a Win32 error code. Windows only; internal to
// platform/core.
#ifndef QUILTMARK_PLATFORM_CORE_WIN32_ERROR_H
#define QUILTMARK_PLATFORM_CORE_WIN32_ERROR_H

#include <QString>

namespace core {

// "Access is denied." and the like, without the trailing line break; the
// code in hexadecimal where the system has no text for it.
QString SystemMessage(unsigned long error);

// Whether the code says that nothing is at the path.
bool IsNotFound(unsigned long error);

} // namespace core

#endif
