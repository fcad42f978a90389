// frmMain: the designer's main window. A fixed, borderless window with a
// painted wooden background, the true-size preview and the zoomed editing
// grid in light green frames, the palette bar at the right, the pattern name
// box at the top and a column of picture buttons at the left.
//
// Its one instance is forms::Instance<frmMain>() (MainForm() below). The
// windows and modules of the folders below this one reach its controls and
// its two public operations, DrawGrid and ChangePalette, through the
// interface it implements, modGlobals::MainWindow (designer/state).
#ifndef QUILTMARK_DESIGNER_MAIN_FRMMAIN_H
#define QUILTMARK_DESIGNER_MAIN_FRMMAIN_H

#include <cstdint>
#include <optional>

#include "designer/state/edit_state.h"
#include "designer/state/main_window.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class frmMain : public modGlobals::MainWindow {
  public:
    frmMain();

    // ---- Controls, in the order they lie on the window (later on top) ----
    forms::CommonDialog dlgMain;
    forms::Image Image3; // the "Pattern Name" caption
    forms::TextBox txtName;
    forms::Image imgClose;
    forms::Label Label1; // "File"
    forms::Image imgLoad;
    forms::Image imgSave;
    forms::Label Label2; // "Tools"
    forms::Image Image2; // the title banner, partly under picEdit
    forms::PictureBox picPreview;
    forms::PictureBox picEdit;
    forms::Image imlPalDec;
    forms::Label lblPal;
    forms::Image imlPalInc;
    forms::ControlArray<forms::Shape> shpPalette; // indexes 0 to 14
    forms::PictureBox picBG;                      // the background tile; never visible
    // The Tools area, made after the controls above, which keep their order.
    forms::Image imgPencil;
    forms::Image imgFill;
    forms::Image imgPicker;
    forms::Shape shpColour; // the drawing colour
    forms::Image imgMirrorAcross;
    forms::Image imgMirrorDown;
    forms::Image imgCodes; // the row below the tools: what the grid marks
    forms::Image imgHighlight;

    // The two public operations (main_window.h says what they do).
    void DrawGrid() override;
    void ChangePalette(int16_t i_Palette) override;

    forms::CommonDialog& OpenDialog() override { return dlgMain; }
    forms::TextBox& NameBox() override { return txtName; }
    forms::PictureBox& Preview() override { return picPreview; }

    // ---- Event handlers ----
    void imgClose_Click(); // asks first about a changed pattern
    void imgLoad_Click();  // the Open command (designer/files/open_command.h)
    void imgSave_Click();  // Save Pattern (designer/files/save_command.h)
    void txtName_Change();
    void imlPalDec_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void imlPalInc_MouseUp(int16_t Button, int16_t Shift, float X, float Y);

    // The editing grid and the Tools area (frmMain_editing.cpp).
    void picEdit_MouseDown(int16_t Button, int16_t Shift, float X, float Y);
    void picEdit_MouseMove(int16_t Button, int16_t Shift, float X, float Y);
    void picEdit_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    QString picEdit_ToolTip(float X, float Y); // the cell under the pointer
    void shpPalette_Click(int16_t Index);      // its colour becomes the drawing colour
    void imgPencil_Click();
    void imgFill_Click();
    void imgPicker_Click();
    void imgMirrorAcross_Click();
    void imgMirrorDown_Click();
    void imgCodes_Click();
    void imgHighlight_Click();

    // ---- Operations of the editing grid (frmMain_editing.cpp) ----
    // Paints the Tools area: the tiles under it, a light green frame around
    // the chosen tool and each mirror or mark that is on; the controls lie
    // over it.
    void DrawTools();
    void ChooseTool(modGlobals::Tool i_Tool);
    void ChooseColour(int16_t i_Colour); // 1 to 15
    void ToggleMirror(unsigned i_Mirror);
    // The grid's marks on or off: each cell's code, the drawing colour
    // highlighted (designer/main/grid_marks.h).
    void ToggleCodes();
    void ToggleHighlight();
    // One palette step, i_Step -1 or +1, within 1 to 16: a step of the
    // history, as the arrows' clicks are.
    void StepPalette(int i_Step);
    void Undo();
    void Redo();
    // A new pattern, as at start-up: every cell colour 15, palette 1, an
    // empty name, no current file; a step of the history. A changed pattern
    // is asked about first.
    void NewPattern();

  protected:
    void Form_Load() override; // start-up
    void Form_Resize() override;
    // Files dropped anywhere on the window, the name box included: opened as
    // handed in (designer/files/open_command.h).
    void Form_OLEDragDrop(const QList<QUrl>& Urls) override;
    // The window's keys, wherever the focus is: F1 the list of keys
    // (frmKeys.h), Ctrl+O Open, Ctrl+S Save, Ctrl+Shift+S Save Pattern,
    // Ctrl+N a new pattern, Ctrl+E Export Chart, Ctrl+P Print
    // (designer/files/chart_commands.h). Outside the name box:
    // Ctrl+C and Ctrl+V (designer/files/clipboard_commands.h), Ctrl+Z undo,
    // Ctrl+Y and Ctrl+Shift+Z redo, and without Ctrl or Alt the colour codes
    // 1 to 9 and A to F (the drawing colour), P pencil, G fill, I picker, M
    // and N the mirrors, T the codes, H the highlight, Left and Page Up, Right and Page Down the
    // palette. In the name box every other key is its own, but Enter and Escape, which give the
    // grid the focus.
    void Form_KeyDown(int16_t& KeyCode, int16_t Shift) override;
    void SystemClose() override;

  private:
    // Ends the stroke under way, if any: a step when it changed the pattern.
    void EndStroke();

    // The stroke under way: the pattern before it, and the cell the pointer
    // was last in (none while it is outside the grid).
    std::optional<modEdit::PatternState> m_strokeBefore;
    std::optional<modEdit::Cell> m_strokeCell;
};

// The main window, loaded (start-up run) at the first call.
inline frmMain& MainForm() {
    return forms::Instance<frmMain>();
}

#endif
