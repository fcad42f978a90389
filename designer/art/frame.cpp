/*
 * Draws one filled box that overhangs a control: one at left 200, 100 wide, gets 170 to 315.
 */
#include "designer/art/frame.h"

namespace art {

namespace {

constexpr COLORREF kLightGreen = 0x0080FF80;

} // namespace

void DrawLightGreenFrame(forms::Form& window, const forms::Control& control) {
    const float L = control.Left(), T = control.Top(), w = control.Width(), h = control.Height();
    window.FilledBox(L - 30, T - 30, L + w + 15, T + h + 15, kLightGreen);
}

} // namespace art
