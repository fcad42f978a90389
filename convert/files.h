// The converter's look at the file system. Every path is text that keeps
// the bytes of the name it came from (core::DecodeNativeName): from the
// command line or a folder, to the system call and the outputs' names.
#ifndef QUILTMARK_CONVERT_FILES_H
#define QUILTMARK_CONVERT_FILES_H

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include <sys/types.h>

namespace convert {

// Which file a path leads to, links followed.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileId&, const FileId&) = default;
};

// The file `path` leads to; nothing when nothing is there (or the path
// cannot be looked at).
std::optional<FileId> IdOf(const QString& path);

// The same for a picture of the batch: for "-", the file standard input
// reads (a redirected file is known as well as one given by name).
std::optional<FileId> PictureId(const QString& path);

// What is at `path`, links followed.
enum class Kind { Nothing, File, Folder, Other };
Kind KindAt(const QString& path);

// Whether the name is taken by anything, a dangling link included.
bool NameTaken(const QString& path);

// Whether the name is taken by a file or a link (dangling or not): by what
// an output may be, not by a folder, a device, a pipe or a socket.
bool FileNameTaken(const QString& path);

// `path` with `name` after a slash ("." and an empty path give `name`).
QString Joined(const QString& path, const QString& name);

// The folder part of a path ("." for a bare name) and the name part.
QString FolderOf(const QString& path);
QString NameOf(const QString& path);

// A file name without its last ending: "a.b.jpg" gives "a.b", ".bmp" gives
// "", "photo" stays "photo". Never cleaned as a path: "..bmp" gives ".".
QString BaseName(const QString& name);

// Makes `folder` and the folders above it that are missing. Raises
// kErrPathFileAccess (75) naming the folder with the system's reason.
void MakeFolders(const QString& folder);

// Calls `file` for every regular file (or link to one) in `folder` and,
// with `recursive`, in its sub-folders (links to folders are not followed),
// hidden ones included; and `unreadable` for each folder that cannot be
// read, with the system's reason. In no set order.
void SearchFolder(const QString& folder, bool recursive,
                  const std::function<void(const QString& path)>& file,
                  const std::function<void(const QString& folder, const QString& why)>& unreadable);

// Standard input's bytes, up to `limit`; nothing when there are more, and
// `why` says so, or why it cannot be read.
std::optional<QByteArray> ReadStandardInput(qint64 limit, QString& why);

// Writes all of `bytes` to standard output. Raises kErrPathFileAccess (75)
// for "standard output" with the system's reason ("No space left on
// device", "Broken pipe").
void WriteStandardOutput(const QByteArray& bytes);

// The system's words for an errno value.
QString SystemReason(int error);

} // namespace convert

#endif
