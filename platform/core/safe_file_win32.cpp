// Safe writes on Windows: the temporary file is made beside the target with
// CreateFileW (wide characters: every character of the name is kept),
// written, flushed to the disk with FlushFileBuffers, closed, then moved over
// the target with MoveFileExW, which NTFS does in one step. A target that is
// taken is kept by a move that does not replace.
#include "platform/core/safe_file.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <QDir>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

#include "platform/core/runtime_error.h"
#include "platform/core/win32_error.h"

namespace core {

namespace {

[[noreturn]] void Refuse(const QString& target, const QString& why) {
    RaiseAbout(kErrPathFileAccess, target, why);
}

[[noreturn]] void RaiseSystem(const QString& target, DWORD error) {
    if (error == ERROR_NOT_ENOUGH_MEMORY || error == ERROR_OUTOFMEMORY) Raise(kErrOutOfMemory);
    Refuse(target, QLatin1Char('(') + SystemMessage(error) + QLatin1Char(')'));
}

// A wide path kept in the staged file's byte array, two bytes a character.
QByteArray Keep(const QString& path) {
    return QByteArray(reinterpret_cast<const char*>(path.utf16()), path.size() * 2);
}

const wchar_t* Wide(const QByteArray& kept) {
    return reinterpret_cast<const wchar_t*>(kept.constData());
}

const wchar_t* Wide(const QString& path) {
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

HANDLE HandleOf(int fd) {
    return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

QString FolderOf(const QString& native) {
    const qsizetype slash = native.lastIndexOf(QLatin1Char('\\'));
    if (slash < 0) return QStringLiteral(".");
    if (slash == 0 || (slash == 2 && native.at(1) == QLatin1Char(':')))
        return native.left(slash + 1);
    return native.left(slash);
}

bool IsFolder(const QString& native) {
    const DWORD attributes = GetFileAttributesW(Wide(native));
    // A link to a folder is itself replaced, as on the other systems.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) &&
           !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

} // namespace

void StagedFile::Discard() noexcept {
    if (m_fd >= 0) _close(m_fd);
    m_fd = -1;
    if (m_temporary.isEmpty()) return;
    DeleteFileW(Wide(m_temporary));
    m_temporary.clear();
}

StagedFile StagedFile::Begin(const QString& target) {
    const QString native = QDir::toNativeSeparators(target);
    if (native.isEmpty() || native.endsWith(QLatin1Char('\\')) || IsFolder(native))
        Refuse(target, QStringLiteral("is a folder"));

    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const QString folder = FolderOf(native);
    const QString lead = folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\');
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString name = lead + QStringLiteral(".qm");
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(36)]);
        name += QChar(u'\0'); // kept with its terminator, for the wide calls
        HANDLE handle = CreateFileW(Wide(name), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) continue;
            RaiseSystem(target, error);
        }
        const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            CloseHandle(handle);
            DeleteFileW(Wide(name));
            RaiseSystem(target, ERROR_TOO_MANY_OPEN_FILES);
        }
        return StagedFile(target, Keep(name), fd, 0);
    }
    RaiseSystem(target, ERROR_FILE_EXISTS);
}

void StagedFile::Append(QByteArrayView bytes) {
    if (m_fd < 0) return;
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<qsizetype>(left, 1 << 30));
        DWORD written = 0;
        if (!WriteFile(HandleOf(m_fd), data, chunk, &written, nullptr) || written == 0) {
            const DWORD error =
                written == 0 && GetLastError() == 0 ? ERROR_DISK_FULL : GetLastError();
            Discard();
            RaiseSystem(m_target, error);
        }
        data += written;
        left -= written;
    }
}

void StagedFile::Complete() {
    if (m_fd < 0) return;
    if (!FlushFileBuffers(HandleOf(m_fd))) {
        const DWORD error = GetLastError();
        Discard();
        RaiseSystem(m_target, error);
    }
    _close(std::exchange(m_fd, -1));
}

bool StagedFile::Place(Existing existing) {
    if (m_temporary.isEmpty()) return false;
    Complete();
    const QString native = QDir::toNativeSeparators(m_target);
    // The name may have become a folder since Begin looked.
    if (existing == Existing::Replace && IsFolder(native)) {
        Discard();
        Refuse(m_target, QStringLiteral("is a folder"));
    }
    const DWORD flags =
        MOVEFILE_WRITE_THROUGH | (existing == Existing::Replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (MoveFileExW(Wide(m_temporary), Wide(native), flags)) {
        m_temporary.clear();
        return true;
    }
    const DWORD error = GetLastError();
    Discard();
    if (existing == Existing::Keep && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS))
        return false;
    RaiseSystem(m_target, error);
}

} // namespace core
