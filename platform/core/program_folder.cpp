/*
 * Asks Qt for the program's folder at each call, unless a non-empty override is set, which then
 * takes its place.
 */
#include "platform/core/program_folder.h"

#include <QCoreApplication>

namespace core {

namespace {
QString g_programFolderOverride;
}

QString ProgramFolder() {
    if (!g_programFolderOverride.isEmpty()) return g_programFolderOverride;
    return QCoreApplication::applicationDirPath();
}

void SetProgramFolderForTesting(const QString& folder) {
    g_programFolderOverride = folder;
}

} // namespace core
