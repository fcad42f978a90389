// The palette bar: 15 swatches of the current palette, its number between
// the two arrows that step through the 16 palettes.
#include <QString>

#include <algorithm>

#include "designer/main/frmMain.h"
#include "designer/state/edit_state.h"
#include "designer/state/modGlobals.h"

namespace {

// The palette one step from `palette`. A step that would leave 1 to 16 stops
// at the nearest end: normally the arrow leading out is hidden, but after a
// failed load CurPattern can hold a palette outside the range with either
// arrow showing, and a step must then bring it back rather than pass the
// bad number on to ChangePalette, which would end the program.
int16_t SteppedPalette(int16_t palette, int step) {
    return static_cast<int16_t>(std::clamp(palette + step, 1, int{modGlobals::kPaletteCount}));
}

} // namespace

void frmMain::ChangePalette(int16_t i_Palette) {
    using namespace modGlobals;

    // Swatch i shows colour i + 1; the first read checks i_Palette. The
    // Tools area's swatch shows the drawing colour.
    for (int16_t i = 0; i < kColourCount; ++i)
        shpPalette(i).SetFillColor(Palettes(i_Palette).Colours(i + 1));
    shpColour.SetFillColor(Palettes(i_Palette).Colours(DrawColour));

    // The palette number; the label sizes itself to the number.
    lblPal.SetCaption(QString::number(i_Palette));

    // Centred over the swatch column.
    lblPal.SetLeft(shpPalette(1).Left() + (shpPalette(1).Width() - lblPal.Width()) / 2);

    // Only the arrows that lead to another palette.
    imlPalDec.SetVisible(i_Palette >= 2);
    imlPalInc.SetVisible(i_Palette < kPaletteCount);

    // The pattern in the new colours.
    DrawGrid();
}

void frmMain::StepPalette(int i_Step) {
    using namespace modGlobals;
    const modEdit::PatternState before = PatternNow();
    CurPattern.Palette = SteppedPalette(CurPattern.Palette, i_Step);
    ChangePalette(CurPattern.Palette);
    EndStep(before);
}

void frmMain::imlPalDec_MouseUp(int16_t, int16_t, float, float) {
    StepPalette(-1);
}

void frmMain::imlPalInc_MouseUp(int16_t, int16_t, float, float) {
    StepPalette(+1);
}
