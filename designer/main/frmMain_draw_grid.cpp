// The two views of the current pattern: the true-size preview, drawn by the
// library, and the zoomed grid, that bitmap enlarged ten times with the cell
// lines over it. Both come from the one bitmap, so they agree but where the
// grid marks the codes or a highlighted colour over it.
#include <QByteArray>

#include "designer/main/frmMain.h"
#include "designer/main/grid_marks.h"
#include "designer/state/current_file.h"
#include "designer/state/edit_state.h"
#include "designer/state/modGlobals.h"
#include "patterns/grid_view.h"
#include "platform/core/ansi.h"
#include "platform/gdi/gdi.h"

void frmMain::DrawGrid() {
    using namespace modGlobals;

    // The preview cleared, then drawn by the library.
    picPreview.Cls();

    // The library gets an 8-bit, zero-terminated copy of Image.
    QByteArray image = core::ToAnsi(CurPattern.Image);
    DrawImage(image.constData(), CurPattern.Palette, picPreview.hDC());

    // The copy comes back into Image, by the fixed-length rule.
    CurPattern.Image = core::FromAnsi(image);

    // The true-size view on the screen.
    picPreview.Refresh();

    // The zoomed grid: each preview pixel becomes a 10 x 10 block, with the
    // cell lines over them; drawn through the DC, so the box is told.
    patterns::DrawGridView(picEdit.hDC(), picPreview.hDC());
    gridmarks::DrawGridMarks(picEdit.hDC(), picPreview.hDC(), CurPattern.Image.Value(),
                             {ShowCodes, Highlight, DrawColour});
    picEdit.update();

    // The grid's pen back to one pixel.
    picEdit.SetDrawWidth(1);

    // The caption follows the codes: it marks a changed pattern.
    ShowCaption();
}
