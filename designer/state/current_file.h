// modGlobals: the current file, and whether the pattern on show has changed
// since it was last opened or saved.
//
// The current file is the .qmp last opened or saved; at start-up, and after
// an import, a paste or a new pattern, there is none, so the pattern is never
// saved silently over the file that was shown before. Each file opened or
// saved in this run has one reference, the pattern as it stood then (its
// codes and the name box's text), and no file has that of start-up (the
// blank pattern, no name). The pattern is changed when its codes, or the
// text of the name box, differ from the current file's reference, or when it
// is marked changed whatever it holds (after an import, a paste or a load
// that failed part way, until it is saved); a palette step alone is no
// change. Undo and redo bring a document's file and mark back, and its
// reference, kept apart, still holds what was last saved there.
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
// Whether the pattern is changed whatever it holds.
extern bool MarkedChanged;

// Start-up: no current file, no reference but that of no file, which is
// CurPattern's codes with an empty name box.
void ForgetChanges();

// After a file was read or written whole: it becomes the current file, and
// the pattern as it stands (CurPattern's codes, the name box's text) is its
// reference, unchanged.
void FileOpenedOrSaved(const QString& s_FileName, patterns::PatternForm form);

// The current file s_FileName (empty for none) in its form, and the mark,
// as a document brings them back; the file's reference stays as it is.
void SetCurFile(const QString& s_FileName, patterns::PatternForm form, bool b_MarkedChanged);

// Whether the pattern is marked changed, or CurPattern's codes or the name
// box's text differ from the current file's reference.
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
