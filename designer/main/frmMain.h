// frmMain: the designer's main window. A fixed, borderless window with a
// painted wooden background, the true-size preview and the zoomed editing
// grid in light green frames, the palette bar at the right, the pattern name
// box at the top and a column of picture buttons at the left.
//
// Its one instance is forms::Instance<frmMain>() (MainForm() below);
// other windows and modules reach its controls and its two public
// operations, DrawGrid and ChangePalette, through it.
#ifndef QUILTMARK_DESIGNER_MAIN_FRMMAIN_H
#define QUILTMARK_DESIGNER_MAIN_FRMMAIN_H

#include <cstdint>

#include "platform/forms/common_dialog.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class frmMain : public forms::Form {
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

    // Repaints the true-size preview and the zoomed grid from CurPattern.
    void DrawGrid();

    // Shows palette i_Palette (1 to 16) on the palette bar (swatches, number,
    // arrows), then calls DrawGrid. The caller sets CurPattern.Palette to the
    // same number first. Another number raises the subscript-out-of-range
    // error (9) before anything changes.
    void ChangePalette(int16_t i_Palette);

    // ---- Event handlers ----
    void imgClose_Click();
    void imgLoad_Click(); // the Open command, in open_command.cpp
    void imlPalDec_MouseUp(int16_t Button, int16_t Shift, float X, float Y);
    void imlPalInc_MouseUp(int16_t Button, int16_t Shift, float X, float Y);

  protected:
    void Form_Load() override; // start-up
    void Form_Resize() override;
    void SystemClose() override;
};

// Marks a picture box on a window: a filled box in light green,
// RGB(128, 255, 128), from 30 twips above and left of the control to 15
// twips below and right of it, drawn with the window's pen (3 pixels wide
// where it is used), so a band about 3 pixels wide shows around it.
void DrawLightGreenFrame(forms::Form& window, const forms::Control& control);

// The main window, loaded (start-up run) at the first call.
inline frmMain& MainForm() {
    return forms::Instance<frmMain>();
}

#endif
