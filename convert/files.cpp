/*
 * Answers questions about paths, walks folders, makes them, and moves bytes through standard input
 * and output. Paths travel as QString and become native bytes at the system call, through Native.
 * The functions that look at a path give failure as an ordinary answer (Nothing, false or an empty
 * optional), Search hands it to a callback, and MakeFolders and WriteStandardOutput raise it with
 * SystemReason's words. No state is kept between calls.
 */
#include "convert/files.h"

#include <QStringList>

#include <cerrno>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/native_name.h"
#include "platform/core/runtime_error.h"

namespace convert {

namespace {

QByteArray Native(const QString& path) {
    return core::EncodeNativeName(path);
}

// Lets a unique_ptr own the folder, so it is closed on every way out of Search, a callback that
// throws included.
struct CloseFolder {
    void operator()(DIR* folder) const { ::closedir(folder); }
};

void Search(const QString& folder, bool recursive, const std::function<void(const QString&)>& file,
            const std::function<void(const QString&, const QString&)>& unreadable) {
    const std::unique_ptr<DIR, CloseFolder> entries(::opendir(Native(folder).constData()));
    if (!entries) {
        unreadable(folder, SystemReason(errno));
        return;
    }
    QStringList below;
    for (;;) {
        // readdir returns null both at the end and on failure, and errno alone tells them apart.
        // It is cleared on each turn because the callback or KindAt may have left a value in it.
        errno = 0;
        const dirent* entry = ::readdir(entries.get());
        if (!entry) {
            if (errno != 0) unreadable(folder, SystemReason(errno));
            break;
        }
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        const QString path = Joined(folder, core::DecodeNativeName(name));
        bool isFile = entry->d_type == DT_REG;
        bool isFolder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK) {
            // A link counts as the file it leads to, never as a folder.
            isFile = KindAt(path) == Kind::File;
        } else if (entry->d_type == DT_UNKNOWN) {
            // Some file systems do not give the type with the entry. lstat keeps a link to a
            // folder from counting as a folder, which could send the search round in a circle. An
            // entry that cannot be looked at is passed over.
            struct stat st {};
            if (::lstat(Native(path).constData(), &st) == 0) {
                isFile = S_ISREG(st.st_mode) || (S_ISLNK(st.st_mode) && KindAt(path) == Kind::File);
                isFolder = S_ISDIR(st.st_mode);
            }
        }
        if (isFile)
            file(path);
        else if (isFolder && recursive)
            below << path;
    }
    // Sub-folders wait until the folder has been read through, so its own files are reported
    // before theirs. The folder stays open meanwhile: one descriptor for each level of depth.
    for (const QString& sub : below) Search(sub, recursive, file, unreadable);
}

} // namespace

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

std::optional<FileId> IdOf(const QString& path) {
    struct stat st {};
    if (::stat(Native(path).constData(), &st) != 0) return {};
    // Inode numbers repeat from one file system to another, so the device is needed too. Hard
    // links to one file give equal ids.
    return FileId{st.st_dev, st.st_ino};
}

std::optional<FileId> PictureId(const QString& path) {
    // A file really named "-" can still be given as "./-".
    if (path != QLatin1String("-")) return IdOf(path);
    struct stat st {};
    if (::fstat(STDIN_FILENO, &st) != 0) return {};
    return FileId{st.st_dev, st.st_ino};
}

Kind KindAt(const QString& path) {
    struct stat st {};
    // Any failure of stat counts as nothing there, such as a dangling link or a folder above that
    // may not be searched.
    if (::stat(Native(path).constData(), &st) != 0) return Kind::Nothing;
    if (S_ISREG(st.st_mode)) return Kind::File;
    if (S_ISDIR(st.st_mode)) return Kind::Folder;
    return Kind::Other;
}

bool NameTaken(const QString& path) {
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0;
}

bool FileNameTaken(const QString& path) {
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) == 0 &&
           (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode));
}

QString Joined(const QString& path, const QString& name) {
    if (path.isEmpty() || path == QLatin1String(".")) return name;
    // Keeps the root from getting a second slash: "/" and "a.jpg" give "/a.jpg".
    if (path.endsWith(QLatin1Char('/'))) return path + name;
    return path + QLatin1Char('/') + name;
}

QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return QStringLiteral(".");
    // "/a.jpg" lies in "/", where cutting at the slash would leave an empty path.
    if (slash == 0) return QStringLiteral("/");
    return path.left(slash);
}

QString NameOf(const QString& path) {
    // Without a slash lastIndexOf gives -1, so the whole path is the name.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString BaseName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

void MakeFolders(const QString& folder) {
    const QByteArray native = Native(folder);
    struct stat st {};
    // An empty path is tested first and returns with nothing made, so st is read only after a stat
    // that succeeded.
    if (native.isEmpty() || ::stat(native.constData(), &st) == 0) {
        if (!native.isEmpty() && !S_ISDIR(st.st_mode))
            core::RaiseAbout(core::kErrPathFileAccess, folder, QStringLiteral("is not a folder"));
        return;
    }
    const QString above = FolderOf(folder);
    // The recursion makes the upper folders first, and stops at one that exists, at "." or at "/".
    if (above != folder && above != QLatin1String(".") && above != QLatin1String("/"))
        MakeFolders(above);
    // EEXIST is accepted because another process may have made the folder since the stat, and
    // because "out/new/" has "out/new" as its folder above, which the recursion has just made.
    if (::mkdir(native.constData(), 0777) != 0 && errno != EEXIST)
        core::RaiseAbout(core::kErrPathFileAccess, folder,
                         QLatin1Char('(') + SystemReason(errno) + QLatin1Char(')'));
}

void SearchFolder(
    const QString& folder, bool recursive, const std::function<void(const QString& path)>& file,
    const std::function<void(const QString& folder, const QString& why)>& unreadable) {
    Search(folder, recursive, file, unreadable);
}

std::optional<QByteArray> ReadStandardInput(qint64 limit, QString& why) {
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            why = SystemReason(errno);
            return {};
        }
        if (got == 0) return bytes;
        // Tested before appending, so the result stays within the limit; input of exactly `limit`
        // bytes passes.
        if (bytes.size() + got > limit) {
            why = QStringLiteral("it holds more than the %1 MiB a picture may take")
                      .arg(limit / (1024 * 1024));
            return {};
        }
        bytes.append(buffer, got);
    }
}

void WriteStandardOutput(const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            core::RaiseAbout(core::kErrPathFileAccess, QStringLiteral("standard output"),
                             QLatin1Char('(') + SystemReason(errno) + QLatin1Char(')'));
        }
        // A write may take just a part: if a pipe accepts 65536 of 100000 bytes, the loop goes on
        // with the remaining 34464.
        data += written;
        left -= written;
    }
    // A file redirected to: its blocks are only sure to be there after this.
    struct stat st {};
    // A full disk may show up only here. Pipes and terminals are left out, and EINVAL means that
    // the file does not support syncing, so neither counts as a failure.
    if (::fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode) && ::fsync(STDOUT_FILENO) != 0 &&
        errno != EINVAL)
        core::RaiseAbout(core::kErrPathFileAccess, QStringLiteral("standard output"),
                         QLatin1Char('(') + SystemReason(errno) + QLatin1Char(')'));
}

} // namespace convert
