// Files written safely: whole or not at all, and an existing one kept
// unless asked otherwise.
#ifndef QUILTMARK_CONVERT_OUTPUT_FILE_H
#define QUILTMARK_CONVERT_OUTPUT_FILE_H

#include <QByteArray>
#include <QString>

#include <vector>

#include "platform/core/safe_file.h"

namespace convert {

// The name that stands for standard output (and, for a picture, standard
// input).
inline bool IsStandardStream(const QString& path) {
    return path == QLatin1String("-");
}

// Whether `a` and `b` name the same file (either may not exist yet).
bool SameFile(const QString& a, const QString& b);

// Writes `bytes` to `path` through core::StagedFile (platform/core/safe_file.h):
// complete and fsynced before it is renamed into place, a link at `path`
// replaced and never followed, a device, a pipe or a folder refused, and
// nothing left behind by an error or an interrupt (see interrupt.h). The
// folder is made when missing. An existing file (or link) is kept and
// refused unless `replace`, atomically even against another converter. "-"
// writes to standard output instead. Raises kErrPathFileAccess (75) with a
// description naming the file and the system's reason.
void WriteOutputFile(const QString& path, const QByteArray& bytes, bool replace);

// An exclusive hold on a folder (flock), for as long as it lives, among all
// who take one: converters that look at a picture's outputs and place them
// see another's outputs all placed or none. Nothing is held when the folder
// cannot be opened (it is missing: nothing is in it to see) or the wait is
// interrupted.
class FolderLock {
  public:
    explicit FolderLock(const QString& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int m_fd = -1;
};

// One picture's outputs, all written or none: each is staged complete
// beside its target before the first is put in place.
class OutputSet {
  public:
    // Stages `bytes` for `path`, making its folder. Raises as
    // WriteOutputFile does; what was staged before is dropped with the set.
    void Add(const QString& path, const QByteArray& bytes);

    // Puts every staged file in place, in the order added. Without
    // `replace`, should a name be taken meanwhile (by another converter),
    // the files this set already placed are removed again and it raises 75
    // "it exists". An interrupt before the first is placed raises
    // kErrInterrupted and places nothing.
    void Place(bool replace);

  private:
    std::vector<core::StagedFile> m_staged;
};

} // namespace convert

#endif
