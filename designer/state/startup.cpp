// Start-up: the Load event of the start-up window frmMain.
#include <QString>

#include "designer/main/frmMain.h"
#include "designer/state/modGlobals.h"
#include "platform/forms/runtime.h"
#include "platform/core/types.h"

void frmMain::Form_Load() {
    using namespace modGlobals;

    // 1. and 2.
    TwipsPerPixelX = forms::CInt(forms::TwipsPerPixelX());
    TwipsPerPixelY = forms::CInt(forms::TwipsPerPixelY());

    // 3. to 6.
    ReadPalettes(forms::ProgramFolder() + QStringLiteral("/palettes.dat"));

    // 7. and 8. The blank pattern: every cell colour 15, palette 1.
    CurPattern.Image = QString(kImageLength, QLatin1Char('F'));
    CurPattern.Palette = 1;

    // 9. Swatches, number and arrows, and the first drawing, which binds the
    //    library.
    ChangePalette(1);
}
