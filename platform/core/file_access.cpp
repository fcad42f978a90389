/*
 * Gives failed file reads one form of message: the file's name without its folders, then the
 * reason.
 */
#include "platform/core/file_access.h"

#include <QFileInfo>

#include "platform/core/runtime_error.h"

namespace core {

void RaiseAccess(const QString& path, const QString& why) {
    RaiseAbout(kErrPathFileAccess, QFileInfo(path).fileName(), why);
}

QString Reason(const QString& text) {
    return QLatin1Char('(') + text + QLatin1Char(')');
}

} // namespace core
