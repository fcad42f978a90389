// The Open command: what a click on the main window's imgLoad does
// (frmMain::imgLoad_Click). It asks for a file with the main window's
// dlgMain and hands the chosen path to the loader of modAPIs that the
// file's ending picks. It is the designer's one error trap: whatever a
// loader, or anything it calls, raises ends in its one message, and a
// cancelled dialog ends it without a word.
#ifndef QUILTMARK_DESIGNER_FILES_OPEN_COMMAND_H
#define QUILTMARK_DESIGNER_FILES_OPEN_COMMAND_H

void OpenCommand();

#endif
