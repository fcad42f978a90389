// The two views of the current pattern: the true-size preview, drawn by the
// library, and the zoomed grid, that bitmap enlarged ten times with the cell
// lines over it. Both come from the one bitmap, so they always agree.
#include <QByteArray>

#include "designer/main/frmMain.h"
#include "designer/state/modGlobals.h"
#include "platform/core/ansi.h"
#include "platform/gdi/gdi.h"

void frmMain::DrawGrid() {
    using namespace modGlobals;

    // 1.
    picPreview.Cls();

    // 2. The library gets an 8-bit, zero-terminated copy of Image.
    QByteArray image = forms::ToAnsi(CurPattern.Image);
    DrawImage(image.constData(), CurPattern.Palette, picPreview.hDC());

    // 3. The copy comes back into Image, by the fixed-length rule.
    CurPattern.Image = forms::FromAnsi(image);

    // 4.
    picPreview.Refresh();

    // 5. Each preview pixel becomes a 10 x 10 block; column and row 320 are
    //    left to line 32.
    StretchBlt(picEdit.hDC(), 0, 0, 320, 320, picPreview.hDC(), 0, 0, 32, 32, SRCCOPY);

    // 6. Cell lines at every 10th pixel, the middle one 3 pixels wide.
    const float H = picEdit.Height();
    for (int16_t k = 0; k <= 32; ++k) {
        picEdit.SetDrawWidth(k == 16 ? 3 : 1);
        const float x = static_cast<float>(k * 10 * TwipsPerPixelX);
        const float y = static_cast<float>(k * 10 * TwipsPerPixelY);
        picEdit.Line(x, 0, x, H, 0x00000000);
        picEdit.Line(0, y, H, y, 0x00000000);
    }

    // 7.
    picEdit.SetDrawWidth(1);
}
