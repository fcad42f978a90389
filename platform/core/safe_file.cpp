#include "platform/core/safe_file.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <random>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/core/file_kind.h"
#include "platform/core/native_name.h"
#include "platform/core/runtime_error.h"

namespace core {

namespace {

// A system call's failure inside a step, turned into the runtime's error once
// the temporary file is dealt with.
struct SystemError {
    int number;
};

[[noreturn]] void Refuse(const QString& target, const QString& why) {
    RaiseAbout(kErrPathFileAccess, target, why);
}

// The system's reason for `error`; no memory is an error of its own.
[[noreturn]] void RaiseSystem(const QString& target, int error) {
    if (error == ENOMEM) Raise(kErrOutOfMemory);
    Refuse(target,
           QLatin1Char('(') + QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char(')'));
}

// The umask, read once. /proc tells it without changing it; where it cannot,
// it is set and put back, once, before any file is written by us.
mode_t Umask() {
    static const mode_t mask = [] {
        if (FILE* status = std::fopen("/proc/self/status", "re")) {
            char line[256];
            unsigned value = 0;
            bool found = false;
            while (!found && std::fgets(line, sizeof line, status))
                found = std::sscanf(line, "Umask: %o", &value) == 1;
            std::fclose(status);
            if (found) return static_cast<mode_t>(value);
        }
        const mode_t old = ::umask(022);
        ::umask(old);
        return old;
    }();
    return mask;
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    if (slash == 0) return QByteArrayLiteral("/");
    return path.left(slash);
}

// The permission bits the new file gets: those of the regular file it
// replaces, else a new file's. Refuses anything that is not a file or a link.
mode_t ModeFor(const QString& target, const QByteArray& native) {
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0) {
        if (errno == ENOENT) return 0666 & ~Umask();
        RaiseSystem(target, errno);
    }
    if (S_ISLNK(st.st_mode)) return 0666 & ~Umask();
    if (!S_ISREG(st.st_mode)) Refuse(target, KindOf(st.st_mode));
    return st.st_mode & 07777;
}

void WriteAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            throw SystemError{errno};
        }
        if (written == 0) throw SystemError{ENOSPC};
        data += written;
        left -= written;
    }
}

void SyncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename is done; a file system that cannot sync a folder (EINVAL)
    // has nothing more to do for it.
    ::fsync(fd);
    ::close(fd);
}

// Whether the name is free at this moment, by a hard link: atomic on every
// POSIX file system that has links.
enum class Claim { Placed, Taken, Unsupported };

Claim LinkInPlace(const QByteArray& from, const QByteArray& to) {
    if (::link(from.constData(), to.constData()) == 0) return Claim::Placed;
    if (errno == EEXIST) return Claim::Taken;
    if (errno == EPERM || errno == EOPNOTSUPP || errno == ENOSYS || errno == EMLINK)
        return Claim::Unsupported;
    throw SystemError{errno};
}

Claim RenameNoReplace(const QByteArray& from, const QByteArray& to) {
#ifdef SYS_renameat2
    if (::syscall(SYS_renameat2, AT_FDCWD, from.constData(), AT_FDCWD, to.constData(),
                  1u /* RENAME_NOREPLACE */) == 0)
        return Claim::Placed;
    if (errno == EEXIST) return Claim::Taken;
    if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) return Claim::Unsupported;
    throw SystemError{errno};
#else
    (void)from;
    (void)to;
    return Claim::Unsupported;
#endif
}

// The last resort where a file system has neither links nor renameat2 (vfat,
// some network mounts): an empty placeholder made with O_EXCL claims the
// name, and the file is renamed over it.
Claim ClaimByPlaceholder(const QByteArray& from, const QByteArray& to) {
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (errno == EEXIST) return Claim::Taken;
        throw SystemError{errno};
    }
    ::close(fd);
    if (::rename(from.constData(), to.constData()) != 0) {
        const int error = errno;
        ::unlink(to.constData());
        throw SystemError{error};
    }
    return Claim::Placed;
}

std::atomic<bool> g_unnamedAllowed{true};

// Whether a new temporary file is made unnamed: where the system has
// O_TMPFILE, and /proc gives the open file a path that linkat can name it
// by (AT_EMPTY_PATH alone needs a privilege on most kernels).
bool UnnamedStaging() {
    static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
#ifdef O_TMPFILE
    return procFds && g_unnamedAllowed.load();
#else
    return false;
#endif
}

// Six random characters of the kind mkostemp uses, for a temporary name.
QByteArray RandomSuffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, int(sizeof kLetters) - 2);
    QByteArray suffix(6, Qt::Uninitialized);
    for (char& c : suffix) c = kLetters[pick(random)];
    return suffix;
}

} // namespace

void SetUnnamedStagingForTesting(bool allowed) {
    g_unnamedAllowed.store(allowed);
}

void StagedFile::Discard() noexcept {
    if (m_fd >= 0) ::close(m_fd); // an unnamed file is gone with it
    m_fd = -1;
    m_complete = false;
    if (m_temporary.isEmpty()) return;
    ::unlink(m_temporary.constData());
    m_temporary.clear();
}

StagedFile StagedFile::Begin(const QString& target) {
    const QByteArray native = EncodeNativeName(target);
    if (native.isEmpty() || native.endsWith('/')) Refuse(target, KindOf(S_IFDIR));
    const mode_t mode = ModeFor(target, native);

#ifdef O_TMPFILE
    if (UnnamedStaging()) {
        const int fd = ::open(FolderOf(native).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0) return StagedFile(target, {}, fd, mode);
        // A file system without unnamed files (or a kernel without them,
        // which takes the flag for O_DIRECTORY) gets a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) RaiseSystem(target, errno);
    }
#endif
    QByteArray temporary = FolderOf(native) + "/.qmXXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) RaiseSystem(target, errno);
    return StagedFile(target, temporary, fd, mode);
}

void StagedFile::Append(QByteArrayView bytes) {
    if (m_fd < 0 || m_complete) return;
    try {
        WriteAll(m_fd, bytes);
    } catch (const SystemError& error) {
        Discard();
        RaiseSystem(m_target, error.number);
    }
}

void StagedFile::Complete() {
    if (m_fd < 0 || m_complete) return;
    try {
        if (::fchmod(m_fd, m_mode) != 0) throw SystemError{errno};
        if (::fsync(m_fd) != 0) throw SystemError{errno};
    } catch (const SystemError& error) {
        Discard();
        RaiseSystem(m_target, error.number);
    }
    m_complete = true;
    if (Unnamed()) return; // its descriptor is all there is of it until it is linked
    // Some file systems (NFS) report a failed write only here.
    const int closed = ::close(std::exchange(m_fd, -1));
    if (closed != 0 && errno != EINTR) {
        const int error = errno;
        Discard();
        RaiseSystem(m_target, error);
    }
}

bool StagedFile::LinkUnnamed(const QByteArray& to) const {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", m_fd);
    if (::linkat(AT_FDCWD, path, AT_FDCWD, to.constData(), AT_SYMLINK_FOLLOW) == 0) return true;
    int error = errno;
    if (error == ENOENT && ::access("/proc/self/fd", X_OK) != 0) {
        if (::linkat(m_fd, "", AT_FDCWD, to.constData(), AT_EMPTY_PATH) == 0) return true;
        error = errno;
    }
    if (error == EEXIST) return false;
    throw SystemError{error};
}

bool StagedFile::PlaceUnnamed(Existing existing, const QByteArray& native) {
    if (LinkUnnamed(native)) {
        Discard(); // the descriptor; the file keeps its name
        return true;
    }
    if (existing == Existing::Keep) {
        Discard();
        return false;
    }
    // A link never replaces a name: the whole file takes a temporary one for
    // as long as the rename over the target takes.
    const QByteArray folder = FolderOf(native);
    for (int attempt = 0; m_temporary.isEmpty(); ++attempt) {
        const QByteArray temporary = folder + "/.qm" + RandomSuffix();
        if (LinkUnnamed(temporary))
            m_temporary = temporary;
        else if (attempt == 100)
            throw SystemError{EEXIST};
    }
    if (::rename(m_temporary.constData(), native.constData()) != 0) throw SystemError{errno};
    m_temporary.clear();
    Discard();
    return true;
}

bool StagedFile::Place(Existing existing) {
    if (m_temporary.isEmpty() && m_fd < 0) return false;
    Complete();
    const QByteArray native = EncodeNativeName(m_target);
    bool placed = true;
    try {
        if (existing == Existing::Replace) {
            // The name may have become something else since Stage looked.
            struct stat st {};
            if (::lstat(native.constData(), &st) == 0 && !S_ISREG(st.st_mode) &&
                !S_ISLNK(st.st_mode))
                Refuse(m_target, KindOf(st.st_mode));
        }
        if (Unnamed()) {
            placed = PlaceUnnamed(existing, native);
        } else if (existing == Existing::Replace) {
            if (::rename(m_temporary.constData(), native.constData()) != 0)
                throw SystemError{errno};
            m_temporary.clear();
        } else {
            Claim claim = LinkInPlace(m_temporary, native);
            if (claim == Claim::Unsupported) {
                claim = RenameNoReplace(m_temporary, native);
                if (claim == Claim::Unsupported) claim = ClaimByPlaceholder(m_temporary, native);
                if (claim == Claim::Placed) m_temporary.clear(); // renamed: no name left
            }
            placed = claim == Claim::Placed;
            Discard(); // after a link, the temporary name is a second name of the file
        }
    } catch (const SystemError& error) {
        Discard();
        RaiseSystem(m_target, error.number);
    } catch (...) {
        Discard();
        throw;
    }
    if (placed) SyncFolder(FolderOf(native));
    return placed;
}

} // namespace core
