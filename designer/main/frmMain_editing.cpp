// The editing grid: strokes, fills and the picker on picEdit, the Tools
// area with its marks' toggles, undo and redo, and a new pattern. Every
// change ends in DrawGrid (or ChangePalette), so the preview and the grid
// never disagree but for the marks the grid alone draws.
#include <QString>

#include <algorithm>

#include "designer/art/frame.h"
#include "designer/files/save_command.h"
#include "designer/main/frmMain.h"
#include "designer/state/document.h"
#include "designer/state/edit_state.h"
#include "designer/state/modGlobals.h"
#include "palettes/palettes.h"
#include "platform/gdi/gdi.h"

using modGlobals::CurPattern;
using modGlobals::Tool;

namespace {

// The Tools area, in pixels: the tools and their frames lie within it.
constexpr int kToolsLeft = 6, kToolsTop = 214, kToolsRight = 98, kToolsBottom = 380;
constexpr int kTile = 58;

// The cell under a point of picEdit in twips, or none outside the grid.
std::optional<modEdit::Cell> CellUnder(float X, float Y) {
    return modEdit::CellAt(static_cast<int>(X / static_cast<float>(modGlobals::TwipsPerPixelX)),
                           static_cast<int>(Y / static_cast<float>(modGlobals::TwipsPerPixelY)));
}

QChar DrawCode() {
    return QChar::fromLatin1(palettes::ColourCode(modGlobals::DrawColour));
}

} // namespace

void frmMain::DrawTools() {
    using namespace modGlobals;

    // The background under the area, as Resize tiles it.
    for (int y = kToolsTop; y < kToolsBottom; y += kTile - y % kTile)
        for (int x = kToolsLeft; x < kToolsRight; x += kTile - x % kTile)
            BitBlt(hDC(), x, y, std::min(kTile - x % kTile, kToolsRight - x),
                   std::min(kTile - y % kTile, kToolsBottom - y), picBG.hDC(), x % kTile, y % kTile,
                   SRCCOPY);

    // What is chosen, framed as the views are.
    SetDrawWidth(3);
    const forms::Image* chosen = CurTool == Tool::Pencil ? &imgPencil
                                 : CurTool == Tool::Fill ? &imgFill
                                                         : &imgPicker;
    art::DrawLightGreenFrame(*this, *chosen);
    if (Mirrors & modEdit::kMirrorAcross) art::DrawLightGreenFrame(*this, imgMirrorAcross);
    if (Mirrors & modEdit::kMirrorDown) art::DrawLightGreenFrame(*this, imgMirrorDown);
    if (ShowCodes) art::DrawLightGreenFrame(*this, imgCodes);
    if (Highlight) art::DrawLightGreenFrame(*this, imgHighlight);
    Refresh();
}

void frmMain::ChooseTool(Tool i_Tool) {
    using namespace modGlobals;
    if (i_Tool == Tool::Picker && CurTool != Tool::Picker) ToolBeforePicker = CurTool;
    CurTool = i_Tool;
    DrawTools();
}

void frmMain::ChooseColour(int16_t i_Colour) {
    using namespace modGlobals;
    DrawColour = i_Colour;
    if (palettes::IsPaletteNumber(CurPattern.Palette))
        shpColour.SetFillColor(Palettes(CurPattern.Palette).Colours(DrawColour));
    // The highlight follows the drawing colour.
    if (Highlight) DrawGrid();
}

void frmMain::ToggleMirror(unsigned i_Mirror) {
    modGlobals::Mirrors ^= i_Mirror;
    DrawTools();
}

void frmMain::ToggleCodes() {
    modGlobals::ShowCodes = !modGlobals::ShowCodes;
    DrawTools();
    DrawGrid();
}

void frmMain::ToggleHighlight() {
    modGlobals::Highlight = !modGlobals::Highlight;
    DrawTools();
    DrawGrid();
}

void frmMain::imgPencil_Click() {
    ChooseTool(Tool::Pencil);
}

void frmMain::imgFill_Click() {
    ChooseTool(Tool::Fill);
}

void frmMain::imgPicker_Click() {
    ChooseTool(Tool::Picker);
}

void frmMain::imgMirrorAcross_Click() {
    ToggleMirror(modEdit::kMirrorAcross);
}

void frmMain::imgMirrorDown_Click() {
    ToggleMirror(modEdit::kMirrorDown);
}

void frmMain::imgCodes_Click() {
    ToggleCodes();
}

void frmMain::imgHighlight_Click() {
    ToggleHighlight();
}

void frmMain::shpPalette_Click(int16_t Index) {
    ChooseColour(static_cast<int16_t>(Index + 1));
    picEdit.SetFocus();
}

void frmMain::picEdit_MouseDown(int16_t Button, int16_t, float X, float Y) {
    using namespace modGlobals;
    const std::optional<modEdit::Cell> cell = CellUnder(X, Y);

    // A right click picks the cell's colour, whatever the tool.
    if (Button == 2 || (Button == 1 && CurTool == Tool::Picker)) {
        if (!cell) return;
        const int colour =
            palettes::ColourOf(modEdit::CodeAt(CurPattern.Image.Value(), *cell).toLatin1());
        if (colour != 0) ChooseColour(static_cast<int16_t>(colour));
        if (Button == 1) ChooseTool(ToolBeforePicker);
        return;
    }
    if (Button != 1) return;

    if (CurTool == Tool::Fill) {
        if (!cell) return;
        const modEdit::PatternState before = PatternNow();
        QString image = before.Image;
        if (modEdit::Fill(image, *cell, DrawCode(), Mirrors)) {
            CurPattern.Image = image;
            DrawGrid();
        }
        EndStep(before);
        return;
    }

    // The pencil: a stroke begins (one whose release never came ends first).
    EndStroke();
    m_strokeBefore = PatternNow();
    m_strokeCell = cell;
    if (!cell) return;
    QString image = m_strokeBefore->Image;
    if (modEdit::PaintCell(image, *cell, DrawCode(), Mirrors)) {
        CurPattern.Image = image;
        DrawGrid();
    }
}

void frmMain::picEdit_MouseMove(int16_t Button, int16_t, float X, float Y) {
    if (!(Button & 1) || !m_strokeBefore) return;
    const std::optional<modEdit::Cell> cell = CellUnder(X, Y);
    // Outside the grid nothing is painted; coming back, the stroke goes on
    // from where the pointer enters.
    if (!cell || cell == m_strokeCell) {
        m_strokeCell = cell;
        return;
    }
    QString image = CurPattern.Image.Value();
    const bool changed =
        m_strokeCell
            ? modEdit::PaintLine(image, *m_strokeCell, *cell, DrawCode(), modGlobals::Mirrors)
            : modEdit::PaintCell(image, *cell, DrawCode(), modGlobals::Mirrors);
    m_strokeCell = cell;
    if (!changed) return;
    CurPattern.Image = image;
    DrawGrid();
}

void frmMain::picEdit_MouseUp(int16_t Button, int16_t, float, float) {
    // The stroke, press to release, is one step.
    if (Button == 1) EndStroke();
}

void frmMain::EndStroke() {
    if (!m_strokeBefore) return;
    modGlobals::EndStep(*m_strokeBefore);
    m_strokeBefore.reset();
    m_strokeCell.reset();
}

QString frmMain::picEdit_ToolTip(float X, float Y) {
    const std::optional<modEdit::Cell> cell = CellUnder(X, Y);
    if (!cell) return {};
    const QChar code = modEdit::CodeAt(CurPattern.Image.Value(), *cell);
    const QString colour = palettes::ColourOf(code.toLatin1()) != 0
                               ? QStringLiteral("colour %1").arg(code)
                               : QStringLiteral("no colour");
    return QStringLiteral("Column %1, row %2: %3")
        .arg(cell->Col + 1)
        .arg(cell->Row + 1)
        .arg(colour);
}

void frmMain::Undo() {
    // Amid a drag, the stroke so far is the step undone; the drag paints no more.
    EndStroke();
    if (const auto step = modGlobals::PatternHistory.Undo(modGlobals::DocumentNow()))
        modGlobals::ShowStep(*step);
}

void frmMain::Redo() {
    EndStroke();
    if (const auto step = modGlobals::PatternHistory.Redo(modGlobals::DocumentNow()))
        modGlobals::ShowStep(*step);
}

void frmMain::NewPattern() {
    using namespace modGlobals;
    EndStroke();
    if (!AskToSaveChanges()) return;
    // As at start-up: of no file, and unchanged.
    ReplacePattern({BlankPattern(), QString(), QString(), patterns::PatternForm::Binary, false},
                   false);
}
