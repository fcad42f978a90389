// frmHearthify: the first step of a picture import. It shows the picture
// fitted into 32 x 32 in three ways; a click on one copies it into the main
// window's preview, keeps the fitting and its reduction in linear light in
// the import (modGlobals::CurImport) for the palette chooser, and goes on to
// it.
//
// Loading it (referring to it through forms::Instance) decodes the picture
// that modGlobals::CurImport names, a file's or a paste's, and disables the
// main window until the import ends. Closed without a choice, it ends the
// import.
#ifndef QUILTMARK_DESIGNER_IMPORT_FRMHEARTHIFY_H
#define QUILTMARK_DESIGNER_IMPORT_FRMHEARTHIFY_H

#include "patterns/fitting.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class frmHearthify : public forms::Form {
  public:
    frmHearthify();

    forms::Label Label3;
    forms::PictureBox picCentered;
    forms::PictureBox picStretch;
    forms::PictureBox picScaled;
    forms::Label Label1;       // "Centered"
    forms::Label Label2;       // "Stretched"
    forms::Label Label4;       // "Keep Aspect Ratio"
    forms::PictureBox picTemp; // the picture at its natural size; never visible

    void picCentered_Click();
    void picStretch_Click();
    void picScaled_Click();

  protected:
    void Form_Load() override;
    void Form_Unload() override;
    void SystemClose() override;

  private:
    void ChooseFitting(forms::PictureBox& box, patterns::Fitting fitting);
};

#endif
