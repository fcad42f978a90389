// The Save command: what a click on the main window's imgSave (Save
// Pattern), Ctrl+Shift+S and Ctrl+S do, and the Save of the question on
// close.
//
// Save Pattern always shows the Save dialog, proposing the current file
// (designer/state/current_file.h), so a click and Return save over it; Save
// writes the current file without asking, and with no current file is Save
// Pattern. The dialog's two entries are the two forms, binary first; the
// form proposed is the current file's, else binary. What is written is
// CurPattern with the name box's text as its Name, which goes into
// CurPattern at the save; the file written becomes the current file and the
// pattern is unchanged from then.
//
// Refused with a message, nothing written: a palette outside 1 to 16 (a
// failed load can leave one), which the reader would refuse. Asked first,
// Save or Cancel: a name that the chosen form cannot hold whole. An error
// writing gives one message, "There was an error saving your file." with the
// runtime's number and description (75 for a folder that cannot be written,
// a full disk, a name too long; 7 out of memory); the file that was there is
// then unchanged and the pattern stays changed. Cancel in the dialog or the
// question does nothing.
#ifndef QUILTMARK_DESIGNER_FILES_SAVE_COMMAND_H
#define QUILTMARK_DESIGNER_FILES_SAVE_COMMAND_H

#include <QString>

// Which file the Save command writes: the one chosen in the Save dialog
// (Save Pattern), or the current file (Save), the dialog only where there is
// none.
enum class SaveTo { ChosenFile, CurrentFile };

// Save Pattern or Save, as `to` says. Gives whether the pattern was written.
bool SaveCommand(SaveTo to);

// The question before a changed pattern (modGlobals::PatternChanged) is
// closed or replaced: "Save changes to the pattern?" with Save, Discard and
// Cancel (Escape). Gives whether to go on: at once for an unchanged pattern,
// on Discard, and on Save once Save (SaveCommand(SaveTo::CurrentFile), the Save dialog
// where there is no current file) has written it; not on Cancel, nor when
// the save fails or is cancelled.
bool AskToSaveChanges();

// The file the Save dialog proposes: the current file s_CurFile (a full
// path) when there is one; else the name s_Name with the characters a file
// name cannot hold ('/' and control characters, NUL among them) as '_' and
// the white space around it dropped; else "pattern". ".qmp" is added unless
// it ends in exactly ".qmp".
QString ProposedFileName(const QString& s_CurFile, const QString& s_Name);

#endif
