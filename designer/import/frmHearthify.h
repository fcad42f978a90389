// frmHearthify: the first step of a picture import. It shows the picture
// fitted into 32 x 32 in three ways; a click on one copies it into the main
// window's preview, reduces the same fitting in linear light for the palette
// chooser (frmRender::FittedPicture) and goes on to it.
//
// Loading it (referring to it through forms::Instance) takes the picture
// pasted (modGlobals::PastedPicture) or else decodes the one named by the
// main window's dlgMain.FileName, and disables the main window until the
// import ends.
#ifndef QUILTMARK_DESIGNER_IMPORT_FRMHEARTHIFY_H
#define QUILTMARK_DESIGNER_IMPORT_FRMHEARTHIFY_H

#include <QByteArray>

#include <optional>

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

    // The bytes of the file that Load decoded into picTemp, when it read
    // them whole (a file of at most 64 MiB), for the import to tell whether
    // the file has changed since; nothing for a pasted picture. Nothing but
    // a load ever draws into picTemp.
    std::optional<QByteArray> LoadedBytes;

    void picCentered_Click();
    void picStretch_Click();
    void picScaled_Click();

  protected:
    void Form_Load() override;
    void SystemClose() override;

  private:
    void ChooseFitting(forms::PictureBox& box, patterns::Fitting fitting);
};

#endif
