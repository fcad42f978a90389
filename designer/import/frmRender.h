// frmRender: the second step of a picture import. It converts the fitted
// picture in the main window's preview with each of the 16 palettes, shows
// the renderings with the best fit framed, and makes the one clicked the
// current pattern. However it closes, the main window is given back.
#ifndef QUILTMARK_DESIGNER_IMPORT_FRMRENDER_H
#define QUILTMARK_DESIGNER_IMPORT_FRMRENDER_H

#include <cstdint>

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class frmRender : public forms::Form {
  public:
    frmRender();

    forms::Label Label1;
    forms::ControlArray<forms::PictureBox> picPalette; // Index k: palette k + 1
    forms::ControlArray<forms::Label> lblPalette;      // the number under box k

    void picPalette_Click(int16_t Index);
    void lblPalette_Click(int16_t Index);

  protected:
    void Form_Load() override;
    void Form_Unload() override;
};

#endif
