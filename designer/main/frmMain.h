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

  protected:
    void Form_Load() override; // start-up
    void Form_Resize() override;
    // Files dropped anywhere on the window, the name box included: opened as
    // handed in (designer/files/open_command.h).
    void Form_OLEDragDrop(const QList<QUrl>& Urls) override;
    // The window's keys, wherever the focus is: Ctrl+O Open, Ctrl+S Save,
    // Ctrl+Shift+S Save Pattern. Outside the name box: Ctrl+C and Ctrl+V
    // (designer/files/clipboard_commands.h). In the name box every other key
    // is its own, but Enter and Escape, which give the grid the focus.
    void Form_KeyDown(int16_t& KeyCode, int16_t Shift) override;
    void SystemClose() override;
};

// The main window, loaded (start-up run) at the first call.
inline frmMain& MainForm() {
    return forms::Instance<frmMain>();
}

#endif
