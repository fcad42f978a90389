// The folder of the running program, where it finds its library and data
// files. Qt Core only: both programs use it.
#ifndef QUILTMARK_PLATFORM_CORE_PROGRAM_FOLDER_H
#define QUILTMARK_PLATFORM_CORE_PROGRAM_FOLDER_H

#include <QString>

namespace core {

// The folder that holds the running program file, without a trailing
// separator. Declared functions look for their library here first, and the
// programs read their data files from here. Needs the QCoreApplication.
QString ProgramFolder();

// Test seam: makes ProgramFolder() return `folder` from now on; an empty
// text goes back to the program's real folder.
void SetProgramFolderForTesting(const QString& folder);

} // namespace core

#endif
