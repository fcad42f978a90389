// modGlobals: the editing grid's state (the drawing colour, the tool, the
// mirrors, what the grid marks) and the pattern's history, which undo and redo walk.
//
// A step of the history is each change of the pattern made by one action:
// an edit (a stroke, press to release, a fill, a palette step), which undo
// and redo take back in the codes and palette alone, and a replacement (an
// open, drop, paste, import or new pattern), which they take back in the
// whole document (designer/state/document.h). The name box undoes its own
// typing. Saving and opening keep the history.
#ifndef QUILTMARK_DESIGNER_STATE_EDIT_STATE_H
#define QUILTMARK_DESIGNER_STATE_EDIT_STATE_H

#include <cstdint>

#include "designer/state/modEdit.h"

namespace modGlobals {

enum class Tool { Pencil, Fill, Picker };

// The colour number (1 to 15) that the pencil and the fill paint with.
extern int16_t DrawColour;
// The tool a press on the grid uses, and the one the picker goes back to.
extern Tool CurTool;
extern Tool ToolBeforePicker;
// modEdit::Mirror values, added.
extern unsigned Mirrors;
// What the editing grid marks over the colours (the preview never): each
// cell's code, and the drawing colour's cells with the others made pale.
extern bool ShowCodes;
extern bool Highlight;

extern modEdit::History PatternHistory;

// Start-up's editing state: colour 1, the pencil, no mirror, no marks, no
// history.
void StartEditing();

// CurPattern's codes and palette.
modEdit::PatternState PatternNow();

// The whole document: CurPattern, the name box's text, the current file,
// its form and the mark (designer/state/current_file.h).
modEdit::PatternDocument DocumentNow();

// Ends an edit that began when the pattern was `before`: recorded when the
// pattern now differs from it, so an action that changes nothing is none.
void EndStep(const modEdit::PatternState& before);

} // namespace modGlobals

#endif
