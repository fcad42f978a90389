// The Open command and the files handed to the designer from outside: a
// name on the command line, a file dropped on the main window.
//
// The Open command (frmMain::imgLoad_Click) asks for a file with the main
// window's dlgMain; a handed-in name keeps every byte (core::DecodeNativeName
// gives it so), and the next Open starts in its folder. Either way the file
// goes to the loader of modAPIs that its ending picks:
// "qmp" a pattern, a picture ending (pictures::HasPictureEnding, no dot
// needed) the picture import, "hvs" nothing, anything else the message
// "This is not a supported file!". The dialog's choice is matched with case,
// a handed-in name without, so "PHOTO.JPG" from a camera opens.
//
// A changed pattern is asked about first (AskToSaveChanges, save_command.h):
// by the Open command before its dialog shows, and for a file dropped once
// it is known to be a pattern or a picture, which would replace it; a file
// refused anyway is not asked about, and the name of the command line,
// taken at start-up, never.
//
// Each runs under the designer's error trap (command_trap.h): whatever a
// loader, or anything it calls, raises or gives back ends in one message,
//   "There was an error loading your file.\r\n<number>: <description>",
// and a cancelled dialog ends the command without a word.
#ifndef QUILTMARK_DESIGNER_FILES_OPEN_COMMAND_H
#define QUILTMARK_DESIGNER_FILES_OPEN_COMMAND_H

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

void OpenCommand();

// Opens the file named s_Name (absolute, or relative to the working folder),
// a name whose bytes need not be UTF-8, with b_AskFirst asking first about
// a changed pattern that it would replace. A name that names nothing gets
// the trap's message with "53: File not found: <s_Name>", the name as given;
// a folder gets "Only files can be opened: <s_Name> is a folder." Neither
// changes where the next Open starts. Messages write a name's bytes that are
// not UTF-8 as \xNN (core::ShownName).
void OpenHandedIn(const QString& s_Name, bool b_AskFirst = false);

// Opens the first of s_Names as OpenHandedIn does, never asking; each other name gets one
// line on standard error, "quiltmark: <name> not opened: ...". Nothing for
// an empty list.
void OpenFirstHandedIn(const QStringList& s_Names);

// The same for dropped URLs, asking first: a file URL by its local path,
// every byte of it kept (core::LocalFileName); a first URL that
// is not a file's gets "Only files can be opened: <URL> is not a local
// file." and the others are reported on standard error all the same.
void OpenDropped(const QList<QUrl>& Urls);

#endif
