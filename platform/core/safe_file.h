// Files written safely: a new file is complete on the disk before its name
// is given to it, so a reader never sees part of one, and a failed write
// leaves whatever was at the name as it was.
//
// The bytes go into a temporary file in the target's own folder, every
// write checked, then flushed to the disk with fsync; only then is it given
// the target's name. Where the file system has unnamed files (Linux's
// O_TMPFILE), the temporary file has no name at all until it is whole, so a
// program killed at any moment (SIGKILL, the OOM killer) leaves nothing
// behind: the file is linked at the target's name when the name is free, or
// else linked at a short temporary name and at once renamed over the
// target. Elsewhere it is made with a short name (".qm" and six random
// characters) and renamed over the target.
// Whatever is at the target's name is looked at without following links:
// - nothing: the new file gets the permission bits a new file gets
//   (0666 less the umask);
// - a regular file: it is replaced, and its permission bits are kept;
// - a symbolic link (dangling or not): the link itself is replaced by the
//   file, never written through, so nothing outside the target's folder is
//   ever touched;
// - a folder, a device, a pipe or a socket: refused, nothing is written.
//
// Errors raise core::RuntimeError: kErrOutOfMemory (7) when the system has
// no memory for the write, otherwise kErrPathFileAccess (75), whose
// description names the target as given and says why, in the system's words
// where the system refused: "Path/File access error: out/a.qmp (No space
// left on device)", "... out/a.qmp is a folder". The temporary file is gone
// after any error.
//
// On Windows the temporary file is flushed with FlushFileBuffers and moved
// over the target with MoveFileExW (replacing, or not for Keep); permission
// bits are not kept there, the folder's access rules apply to the new file.
// Safe on several threads at once for different targets.
#ifndef QUILTMARK_PLATFORM_CORE_SAFE_FILE_H
#define QUILTMARK_PLATFORM_CORE_SAFE_FILE_H

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

namespace core {

// What Place does when the target's name is taken.
enum class Existing {
    Replace, // rename over it (a file, or a link, as above)
    Keep,    // keep it, atomically: the file is put in place only if the name
             // is free at that moment, even with another writer racing
};

// A complete temporary file beside its target, not yet in place. Move-only;
// destroyed before Place, it removes its temporary file. Several files can
// be staged first and placed together once all are complete.
class StagedFile {
  public:
    // Writes `bytes` to a new temporary file in `target`'s folder and fsyncs
    // it. The folder must exist. Raises as the header says; a target that is
    // a folder, a device, a pipe or a socket is refused before anything is
    // written.
    static StagedFile Stage(const QString& target, QByteArrayView bytes);

    // The same in steps, for bytes that come a piece at a time (a report
    // written as a batch goes): Begin makes the temporary file, each Append
    // writes to it, Complete fsyncs it; only a completed file can be placed.
    // Each raises as Stage does, and the temporary file is gone after an
    // error.
    static StagedFile Begin(const QString& target);
    void Append(QByteArrayView bytes);
    void Complete();

    StagedFile(StagedFile&& other) noexcept;
    StagedFile& operator=(StagedFile&& other) noexcept;
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;
    ~StagedFile();

    // Puts the file at its target's name, then fsyncs the folder. Gives false,
    // with the temporary file removed and the name's owner untouched, when
    // `existing` is Keep and the name is taken (by anything, a dangling link
    // included). Raises 75 when the rename fails (the target became a folder
    // meanwhile, the folder is read-only, ...). After it, the object is empty.
    bool Place(Existing existing);

    // Removes the temporary file; the target is untouched. Never raises.
    void Discard() noexcept;

    const QString& Target() const noexcept { return m_target; }

  private:
    StagedFile(QString target, QByteArray temporary, int fd, mode_t mode);

    bool Unnamed() const noexcept { return m_temporary.isEmpty() && m_fd >= 0; }
    // Gives the unnamed file the name `to`: false when it is taken.
    bool LinkUnnamed(const QByteArray& to) const;
    bool PlaceUnnamed(Existing existing, const QByteArray& native);

    QString m_target;
    QByteArray m_temporary;  // native path; empty once placed or discarded, and for an unnamed file
    int m_fd = -1;           // a named file's open until Complete, an unnamed one's until placed
    mode_t m_mode = 0;       // the permission bits the file gets
    bool m_complete = false; // fsynced
};

// Test seam: false makes every file staged from now on a named one, as on a
// system without unnamed files; true (the default) puts that back.
void SetUnnamedStagingForTesting(bool allowed);

// Stage, then Place: the whole write in one call. Gives Place's result.
bool WriteFileSafely(const QString& target, QByteArrayView bytes,
                     Existing existing = Existing::Replace);

} // namespace core

#endif
