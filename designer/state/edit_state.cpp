/*
 * Holds the grid's drawing settings and the pattern's history. An action keeps PatternNow's result
 * from before its first change and hands it to EndStep when done, which compares it with the
 * pattern as it then stands and records at most one step.
 */
#include "designer/state/edit_state.h"

#include "designer/state/current_file.h"
#include "designer/state/main_window.h"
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

modEdit::PatternDocument DocumentNow() {
    return {CurPattern, Main().NameBox().Text(), CurFile, CurFileForm, MarkedChanged};
}

void EndStep(const modEdit::PatternState& before) {
    // Only the end result counts: a palette moved from 1 to 2 and back leaves no step, and the
    // redo steps that Record clears stay.
    if (PatternNow() == before) return;
    // Only the codes and palette of an edit's document are ever shown again.
    modEdit::PatternDocument document = DocumentNow();
    document.Pattern.Image = before.Image;
    document.Pattern.Palette = before.Palette;
    PatternHistory.Record(modEdit::StepKind::Edit, document);
}

} // namespace modGlobals
