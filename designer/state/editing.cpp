/*
 * Holds the grid's drawing settings, which StartEditing sets back together. A caller keeps
 * PatternNow's result from before an edit, and EndStep compares the pattern with it afterwards, so
 * an edit without effect leaves the history alone.
 */
#include "designer/state/editing.h"

#include "designer/state/modGlobals.h"

namespace modGlobals {

int16_t DrawColour = 1;
Tool CurTool = Tool::Pencil;
Tool ToolBeforePicker = Tool::Pencil;
unsigned Mirrors = modEdit::kMirrorNone;
bool ShowCodes = false;
bool Highlight = false;
modEdit::History PatternHistory;

void StartEditing() {
    DrawColour = 1;
    CurTool = ToolBeforePicker = Tool::Pencil;
    Mirrors = modEdit::kMirrorNone;
    ShowCodes = Highlight = false;
    PatternHistory = {};
}

modEdit::PatternState PatternNow() {
    return {CurPattern.Image.Value(), CurPattern.Palette};
}

void EndStep(const modEdit::PatternState& before) {
    if (PatternNow() != before) PatternHistory.Record(before);
}

} // namespace modGlobals
