#include "platform/core/binary_file.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <QDir>

#include "platform/core/file_access.h"
#include "platform/core/win32_error.h"

namespace core {

bool OpenRegularFile(const QString& path, QFile& file) {
    // Wide characters, so that every character of the name is kept. Others
    // may go on reading, writing or renaming the file meanwhile, as on the
    // other systems.
    const QString native = QDir::toNativeSeparators(path);
    HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t*>(native.utf16()), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (IsNotFound(error)) return false;
        RaiseAccess(path, Reason(SystemMessage(error)));
    }
    // Only a file on a disk: a folder (opened by the flag above, to be told
    // apart), a pipe, a console or a device is refused.
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD type = GetFileType(handle);
    const bool folder = GetFileInformationByHandle(handle, &info) &&
                        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    if (type != FILE_TYPE_DISK || folder) {
        CloseHandle(handle);
        RaiseAccess(path, folder                   ? QStringLiteral("is a folder")
                          : type == FILE_TYPE_PIPE ? QStringLiteral("is a pipe, not a file")
                                                   : QStringLiteral("is a device, not a file"));
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        RaiseAccess(path, Reason(QStringLiteral("no file descriptor left")));
    }
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        RaiseAccess(path, Reason(file.errorString()));
    }
    return true;
}

} // namespace core
