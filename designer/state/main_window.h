// modGlobals::MainWindow: what the other windows and modules need of the
// main window: its two public operations, the three controls they read or
// write, and the window itself, which the choosers disable and enable.
// frmMain is the one class to implement it. The Open command and its loaders
// (designer/files) and the image-import choosers (designer/import) reach the
// window through Main(), so that no folder below designer/main includes
// frmMain.h.
#ifndef QUILTMARK_DESIGNER_STATE_MAIN_WINDOW_H
#define QUILTMARK_DESIGNER_STATE_MAIN_WINDOW_H

#include <cstdint>

#include "platform/forms/common_dialog.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace modGlobals {

class MainWindow : public forms::Form {
  public:
    // Repaints the true-size preview and the zoomed grid from CurPattern.
    virtual void DrawGrid() = 0;

    // Shows palette i_Palette (1 to 16) on the palette bar (swatches, number,
    // arrows), then calls DrawGrid. The caller sets CurPattern.Palette to the
    // same number first. Another number raises the subscript-out-of-range
    // error (9) before anything changes.
    virtual void ChangePalette(int16_t i_Palette) = 0;

    // Its controls that others use: dlgMain, the Open dialog, whose FileName
    // is the file being loaded; txtName, the pattern name box; picPreview,
    // the true-size preview, whose bitmap holds the imported picture's
    // chosen fitting between the two choosers.
    virtual forms::CommonDialog& OpenDialog() = 0;
    virtual forms::TextBox& NameBox() = 0;
    virtual forms::PictureBox& Preview() = 0;

  protected:
    MainWindow();
    ~MainWindow() override;
};

// The main window: the MainWindow made last that has not been deleted since
// (frmMain sets itself when made). It is made at start-up, before anything
// else runs; call this only after.
MainWindow& Main();

} // namespace modGlobals

#endif
