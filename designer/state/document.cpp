#include "designer/state/document.h"

#include "designer/state/current_file.h"
#include "designer/state/edit_state.h"
#include "designer/state/main_window.h"
#include "designer/state/modGlobals.h"
#include "palettes/palettes.h"

namespace modGlobals {

namespace {

// The pattern redrawn, on the palette bar too when its palette is one of
// the 16.
void ShowPattern() {
    if (palettes::IsPaletteNumber(CurPattern.Palette))
        Main().ChangePalette(CurPattern.Palette);
    else
        Main().DrawGrid();
}

// A replacement that stopped part way: a pattern it changed is no file's.
void KeepPartWay(ReplacementStep& step) {
    if (PatternNow() == step.Before().State()) return;
    SetCurFile(QString(), patterns::PatternForm::Binary, true);
    step.Commit();
}

} // namespace

ReplacementStep::ReplacementStep() : m_before(DocumentNow()) {}

void ReplacementStep::Commit() {
    if (m_committed) return;
    m_committed = true;
    if (DocumentNow() != m_before) PatternHistory.Record(modEdit::StepKind::Replacement, m_before);
}

void ReplacePattern(const modEdit::PatternDocument& document, bool b_FileRead) {
    ReplacementStep step;
    CurPattern = document.Pattern;
    try {
        Main().DrawGrid();
        Main().ChangePalette(CurPattern.Palette);
    } catch (...) {
        KeepPartWay(step);
        throw;
    }
    // A file read resets the box, discarding its typing; else its own undo
    // of typing stays where its text does.
    if (b_FileRead || Main().NameBox().Text() != document.NameBox)
        Main().NameBox().SetText(document.NameBox);
    if (b_FileRead)
        FileOpenedOrSaved(document.File, document.Form);
    else
        SetCurFile(document.File, document.Form, document.MarkedChanged);
    step.Commit();
}

void KeepFailedLoad(const patterns::PatternRecord& pattern) {
    ReplacementStep step;
    CurPattern = pattern;
    KeepPartWay(step);
}

modEdit::PatternDocument UnsavedDocument(const QString& s_Image, int16_t i_Palette) {
    modEdit::PatternDocument document = DocumentNow();
    document.Pattern.Image = s_Image;
    document.Pattern.Palette = i_Palette;
    document.File.clear();
    document.Form = patterns::PatternForm::Binary;
    document.MarkedChanged = true;
    return document;
}

void ShowStep(const modEdit::Step& step) {
    const modEdit::PatternDocument& document = step.Document;
    if (step.Kind == modEdit::StepKind::Edit) {
        CurPattern.Image = document.Pattern.Image;
        CurPattern.Palette = document.Pattern.Palette;
        ShowPattern();
        return;
    }
    CurPattern = document.Pattern;
    ShowPattern();
    if (Main().NameBox().Text() != document.NameBox) Main().NameBox().SetText(document.NameBox);
    SetCurFile(document.File, document.Form, document.MarkedChanged);
}

} // namespace modGlobals
