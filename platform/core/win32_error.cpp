/*
 * Turns Win32 error codes passed in by the caller into message text, or tests them for an absent
 * path.
 */
#include "platform/core/win32_error.h"

#include <windows.h>

namespace core {

QString SystemMessage(unsigned long error) {
    wchar_t* text = nullptr;
    // No arguments are passed, so inserts such as %1 must stay unexpanded.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString message = length ? QString::fromWCharArray(text, length).trimmed()
                             : QStringLiteral("system error 0x%1").arg(error, 0, 16);
    // FormatMessageW allocated this buffer; message already holds its own copy.
    if (text) LocalFree(text);
    return message;
}

bool IsNotFound(unsigned long error) {
    // A malformed name counts as absent too.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
           error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
}

} // namespace core
