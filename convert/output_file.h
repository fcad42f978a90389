// Files written safely: whole or not at all, and an existing one kept
// unless asked otherwise.
#ifndef QUILTMARK_CONVERT_OUTPUT_FILE_H
#define QUILTMARK_CONVERT_OUTPUT_FILE_H

#include <QByteArray>
#include <QString>

namespace convert {

// Whether `a` and `b` name the same file (either may not exist yet).
bool SameFile(const QString& a, const QString& b);

// Writes `bytes` to `path` through a temporary file in the same folder,
// renamed over `path` only when it is complete, so no reader ever sees part
// of it and an error or an interrupt (see interrupt.h) leaves no file
// behind. The folder is made when missing. An existing file is kept and
// refused unless `replace`. Raises kErrPathFileAccess (75) with a
// description naming the file.
void WriteOutputFile(const QString& path, const QByteArray& bytes, bool replace);

} // namespace convert

#endif
