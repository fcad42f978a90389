// The persistent bitmap of a window or picture box, and the runtime's drawing
// on it.
//
// The bitmap is a memory device context of the owner's pixel size (hDC). All
// drawing goes into it, through the DC (GDI, the rendering library) or
// through the methods below, and the owner paints itself from it; so what is
// drawn survives every repaint, and a hidden owner keeps its pixels.
// Drawing marks the owner for a repaint at the next chance; Refresh repaints
// it at once.
//
// Coordinates of the drawing methods are in the surface's ScaleMode: twips
// (the default) or pixels, from the top-left corner. A position is turned
// into a pixel by rounding to the nearest pixel, ties to even. Colours are
// COLORREF 0x00BBGGRR.
#ifndef QUILTMARK_PLATFORM_FORMS_SURFACE_H
#define QUILTMARK_PLATFORM_FORMS_SURFACE_H

#include <QImage>

#include <cstdint>

#include "platform/gdi/gdi.h"

namespace forms {

enum class ScaleMode { Twips, Pixels };

class Surface {
  public:
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // The bitmap's device context, live as long as the owner. Its size
    // follows the owner's: a new size keeps the pixels that still fit and
    // fills the rest with BackColor (the handle then changes).
    HDC hDC() const noexcept { return m_dc; }
    int ScalePixelWidth() const noexcept { return m_width; }
    int ScalePixelHeight() const noexcept { return m_height; }

    // The colour that Cls fills with. Setting it clears the bitmap to it.
    COLORREF BackColor() const noexcept { return m_backColor; }
    void SetBackColor(COLORREF color);

    // Pen width in pixels, 1 or more (1 at first); below 1 raises
    // kErrInvalidPropertyValue (380).
    int16_t DrawWidth() const noexcept { return m_drawWidth; }
    void SetDrawWidth(int16_t width);

    forms::ScaleMode ScaleMode() const noexcept { return m_scaleMode; }
    void SetScaleMode(forms::ScaleMode mode) noexcept { m_scaleMode = mode; }

    // Fills the whole bitmap with BackColor.
    void Cls();

    // The three shapes of the Line method, drawn with a pen of DrawWidth
    // pixels centred on the path: for a width w the pen covers w / 2 pixels
    // before the path's pixel and w - 1 - w / 2 after it (a 3-pixel pen on
    // pixel 1 covers pixels 0 to 2). Horizontal and vertical lines and all
    // boxes are exact filled pixel rectangles; pixels outside the bitmap are
    // dropped.
    //
    // Line: from (x1, y1) up to, not including, (x2, y2), as GDI draws a line
    // (a line of length zero draws nothing); the pen has flat ends. A slanted
    // line is drawn without antialiasing.
    void Line(double x1, double y1, double x2, double y2, COLORREF color);
    // Box outline: the four sides between the corners, both corners included,
    // each side a band of the pen's width centred on it.
    void Box(double x1, double y1, double x2, double y2, COLORREF color);
    // Filled box: the outline above and everything inside it, in one colour.
    void FilledBox(double x1, double y1, double x2, double y2, COLORREF color);

    // Shows the bitmap on the screen at once.
    virtual void Refresh() = 0;

  protected:
    Surface();
    virtual ~Surface();

    // What a new bitmap holds: the old pixels that still fit and BackColor
    // elsewhere, or nothing defined, for a caller that writes every pixel
    // next (a picture decoded into it).
    enum class NewPixels { Kept, Overwritten };

    // Makes the bitmap width x height pixels (at least 1 x 1); raises
    // kErrOutOfMemory (7) when the bitmap cannot be made.
    void ResizeSurface(int width, int height, NewPixels pixels = NewPixels::Kept);

    // The bitmap as an image that shares its pixels (valid until the next
    // ResizeSurface); null before the first ResizeSurface.
    QImage View() const;

    // Called after every change of the pixels through this class, for the
    // owner to schedule a repaint.
    virtual void SurfaceChanged() = 0;

  private:
    // A box's corners in pixels, and how far the pen reaches before and
    // after a path's pixel.
    struct PixelBox {
        int left, top, right, bottom, before, after;
    };
    PixelBox ToPixelBox(double x1, double y1, double x2, double y2) const;
    void FillPixels(int left, int top, int right, int bottom, COLORREF color); // inclusive
    int ToPixelX(double x) const;
    int ToPixelY(double y) const;

    HDC m_dc = nullptr;
    int m_width = 0;
    int m_height = 0;
    COLORREF m_backColor = 0x00FFFFFF;
    int16_t m_drawWidth = 1;
    forms::ScaleMode m_scaleMode = forms::ScaleMode::Twips;
};

} // namespace forms

#endif
