// Files written safely: whole or not at all, and an existing one kept
// unless asked otherwise.
#ifndef QUILTMARK_CONVERT_OUTPUT_FILE_H
#define QUILTMARK_CONVERT_OUTPUT_FILE_H

#include <QByteArray>
#include <QString>

namespace convert {

// Whether `a` and `b` name the same file (either may not exist yet).
bool SameFile(const QString& a, const QString& b);

// Writes `bytes` to `path` through core::StagedFile (platform/core/safe_file.h):
// complete and fsynced before it is renamed into place, a link at `path`
// replaced and never followed, and nothing left behind by an error or an
// interrupt (see interrupt.h). The folder is made when missing. An existing
// file (or link) is kept and refused unless `replace`, atomically even
// against another converter. Raises kErrPathFileAccess (75) with a
// description naming the file.
void WriteOutputFile(const QString& path, const QByteArray& bytes, bool replace);

} // namespace convert

#endif
