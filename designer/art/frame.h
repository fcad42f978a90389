// The mark drawn around a chosen picture box, on the main window and the
// palette chooser alike.
#ifndef QUILTMARK_DESIGNER_ART_FRAME_H
#define QUILTMARK_DESIGNER_ART_FRAME_H

#include "platform/forms/controls.h"
#include "platform/forms/form.h"

namespace art {

// Marks a picture box on a window: a filled box in light green,
// RGB(128, 255, 128), from 30 twips above and left of the control to 15
// twips below and right of it, drawn with the window's pen (3 pixels wide
// where it is used), so a band about 3 pixels wide shows around it. The
// main window marks its two views so, the palette chooser its best fit.
void DrawLightGreenFrame(forms::Form& window, const forms::Control& control);

} // namespace art

#endif
