// modGlobals: the current file, and whether the pattern on show has changed
// since it was last opened or saved.
//
// The current file is the .qmp last opened or saved; at start-up, and after
// an import or a paste, there is none, so the pattern is never saved
// silently over the file that was shown before. The pattern is changed when
// its codes, or the text of the name box, differ from what they were at
// start-up or when the current file was last opened or saved; a palette
// step alone is no change.
//
// Each function below sets the main window's caption, which names the
// current file and marks a changed pattern (see Caption).
#ifndef QUILTMARK_DESIGNER_STATE_CURRENT_FILE_H
#define QUILTMARK_DESIGNER_STATE_CURRENT_FILE_H

#include <QString>

#include "patterns/pattern_record.h"

namespace modGlobals {

// The current file's full path, empty when there is none, and its form.
extern QString CurFile;
extern patterns::PatternForm CurFileForm;

// Start-up: no current file, and CurPattern's codes with an empty name box
// as the pattern unchanged.
void ForgetChanges();

// After a file was read or written whole: it becomes the current file, and
// the pattern as it stands (CurPattern's codes, the name box's text) is the
// unchanged one.
void FileOpenedOrSaved(const QString& s_FileName, patterns::PatternForm form);

// After an import or a paste: no current file; what counts as a change
// stays as it was.
void ForgetCurFile();

// Whether CurPattern's codes or the name box's text differ from what they
// were when last marked unchanged.
bool PatternChanged();

// The main window's caption: "Quiltmark" with no current file and no
// change; otherwise the file's name, or "Untitled", then " - Quiltmark",
// with "*" first for a changed pattern ("*heart.qmp - Quiltmark"). A name
// whose bytes are not UTF-8 shows them read as Windows-1252.
QString Caption();

// Sets the main window's caption to Caption(). The window calls it when
// the name box's text or the pattern's codes may have changed.
void ShowCaption();

} // namespace modGlobals

#endif
