// frmRender: the second step of a picture import. It renders the fitted
// picture with each of the 16 palettes in the likeness chosen below them,
// frames the best fit, and makes the rendering clicked the current pattern.
// However it closes, the import ends and the main window is given back.
//
// The likenesses, optLikeness(Index), and what quiltmark-convert gives for
// each:
//   0 Designer  the picture in the main window's preview through the
//               library's Hearthify (--match library);
//   1 Closer    the import's fitting reduced in linear light
//               (modGlobals::CurImport) matched by CIEDE2000, likeness/perceptual.h
//               (--match perceptual);
//   2 Dithered  the same with Floyd-Steinberg (--dither floyd-steinberg).
// Either choice, by the mouse or by the keys D, C and I (with Alt or alone),
// redraws the renderings and the frame at once.
#ifndef QUILTMARK_DESIGNER_IMPORT_FRMRENDER_H
#define QUILTMARK_DESIGNER_IMPORT_FRMRENDER_H

#include <QString>

#include <array>
#include <cstdint>

#include "palettes/palettes.h"
#include "platform/forms/controls.h"
#include "platform/forms/form.h"

class frmRender : public forms::Form {
  public:
    frmRender();

    forms::Label Label1;
    forms::ControlArray<forms::PictureBox> picPalette;    // Index k: palette k + 1
    forms::ControlArray<forms::Label> lblPalette;         // the number under box k
    forms::ControlArray<forms::OptionButton> optLikeness; // Designer, Closer, Dithered

    // The indexes of optLikeness.
    static constexpr int16_t kDesigner = 0, kCloser = 1, kDithered = 2;

    // The likeness the chooser opens with: Designer at each start of the
    // program, then the one chosen last.
    static int16_t CurLikeness;

    void picPalette_Click(int16_t Index);
    void lblPalette_Click(int16_t Index);
    void optLikeness_Click(int16_t Index);

  protected:
    void Form_Load() override;
    void Form_Unload() override;

  private:
    // Renders the 16 palettes in CurLikeness into the boxes, and frames the
    // one with the smallest total (of equal totals the lowest palette).
    void DrawRenderings();

    // The renderings shown, palette p's at [p - 1].
    std::array<QString, palettes::kPaletteCount> m_codes;
};

#endif
