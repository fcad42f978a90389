// modGlobals: the one way the pattern document is replaced, and the undo and
// redo that bring a document back.
//
// A replacement (an open, a drop, a paste, an import, a new pattern) takes a
// whole document (modEdit::PatternDocument): CurPattern, then DrawGrid and
// ChangePalette with its palette, the name box's text, and the current file,
// set or forgotten, with its mark (designer/state/current_file.h). It is one
// step of the history, which a guard records once the replacement is done.
#ifndef QUILTMARK_DESIGNER_STATE_DOCUMENT_H
#define QUILTMARK_DESIGNER_STATE_DOCUMENT_H

#include <QString>

#include <cstdint>

#include "designer/state/modEdit.h"
#include "patterns/pattern_record.h"

namespace modGlobals {

// The step of the history that a replacement is. It holds the document as
// it was when made; Commit records the step when the document has changed
// since. One that goes without Commit (an error part way) records nothing.
class ReplacementStep {
  public:
    ReplacementStep();
    ReplacementStep(const ReplacementStep&) = delete;
    ReplacementStep& operator=(const ReplacementStep&) = delete;
    ~ReplacementStep() = default;

    const modEdit::PatternDocument& Before() const noexcept { return m_before; }
    void Commit();

  private:
    modEdit::PatternDocument m_before;
    bool m_committed = false;
};

// Replaces the document with `document`, as one step. With b_FileRead it is
// document.File as just read whole, which becomes the file's reference
// (unchanged); else the file and mark are the document's. Should
// ChangePalette refuse the palette (9, outside 1 to 16), the pattern stays as
// taken and drawn, the name box as it was, and it is kept as a load that
// failed part way is (KeepFailedLoad); the error goes on to the caller.
void ReplacePattern(const modEdit::PatternDocument& document, bool b_FileRead);

// After a load that failed part way: CurPattern becomes `pattern`, what the
// reader had applied; nothing is drawn and the name box keeps its text. When
// that changed the codes or the palette, there is no current file and the
// pattern is marked changed, as one step that Ctrl+Z takes back; so neither
// Ctrl+S nor the close question writes it over the file shown.
void KeepFailedLoad(const patterns::PatternRecord& pattern);

// The document that a paste or an import makes: the codes s_Image in palette
// i_Palette, the name, extras and name box as they are, no current file, and
// marked changed.
modEdit::PatternDocument UnsavedDocument(const QString& s_Image, int16_t i_Palette);

// Shows a step that Undo or Redo gave back: an edit's codes and palette, or
// a replacement's whole document. A palette that a failed load left outside
// 1 to 16 is drawn as it stands.
void ShowStep(const modEdit::Step& step);

} // namespace modGlobals

#endif
