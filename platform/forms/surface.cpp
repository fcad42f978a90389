/*
 * Draws in a 32-bit bitmap held by a memory DC, which the surface owns and replaces when its size
 * changes. Lines and boxes are turned from the current scale into whole pixels, then written by
 * FillPixels, except slanted lines, which QPainter draws through View. While there is no DC, fills
 * do nothing and View is null, so ResizeSurface has to come before drawing. Changes to the pixels
 * made here end in a SurfaceChanged call, which derived classes such as Form override.
 */
#include "platform/forms/surface.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "platform/core/runtime_error.h"
#include "platform/forms/runtime.h"

namespace forms {

namespace {

// A COLORREF (0x00BBGGRR) as a pixel of the bitmap (0x00RRGGBB).
uint32_t ToPixel(COLORREF color) {
    // Red and blue swap places, green stays and the top byte is dropped: 0x00FF8000 becomes
    // 0x000080FF.
    return ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
}

int RoundToInt(double value) {
    // Far beyond any surface, so clamping keeps the arithmetic below defined.
    const double limited = std::clamp(value, -1.0e9, 1.0e9);
    return static_cast<int>(std::nearbyint(limited));
}

} // namespace

Surface::Surface() = default;

Surface::~Surface() {
    if (m_dc) DeleteMemoryDC(m_dc);
}

// At least one pixel each way is kept, and asking for the present size does nothing, not even a
// SurfaceChanged. With Kept, the old picture stays at the top left and any added area shows the
// back colour; otherwise the caller has to fill the new pixels itself.
void Surface::ResizeSurface(int width, int height, NewPixels pixels) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (m_dc && width == m_width && height == m_height) return;
    const bool kept = pixels == NewPixels::Kept;
    HDC dc = kept ? CreateMemoryDC(width, height) : CreateUnfilledMemoryDC(width, height);
    // Raised before any member changes, so a failed allocation leaves the old bitmap in use.
    if (!dc) core::Raise(core::kErrOutOfMemory);
    HDC old = m_dc;
    // The members must be switched before the fill below, because FillPixels writes to m_dc.
    m_dc = dc;
    m_width = width;
    m_height = height;
    // A new DC is white; only another back colour needs a fill.
    if (kept && m_backColor != 0x00FFFFFF) FillPixels(0, 0, width - 1, height - 1, m_backColor);
    if (old) {
        if (kept) BitBlt(dc, 0, 0, width, height, old, 0, 0, SRCCOPY);
        DeleteMemoryDC(old);
    }
    SurfaceChanged();
}

// The image wraps the DC's own memory without copying, so painting on it changes the surface. It
// must not be used after ResizeSurface has replaced the DC or the surface is gone. The stride is
// in pixels, hence the factor 4 for bytes.
QImage Surface::View() const {
    int width = 0, height = 0, stride = 0;
    uint32_t* bits = m_dc ? GetMemoryDCBits(m_dc, &width, &height, &stride) : nullptr;
    if (!bits) return {};
    return QImage(reinterpret_cast<uchar*>(bits), width, height, static_cast<qsizetype>(stride) * 4,
                  QImage::Format_RGB32);
}

// Erases everything drawn so far. Without a DC the colour is still remembered, for the fill in
// ResizeSurface.
void Surface::SetBackColor(COLORREF color) {
    m_backColor = color & 0x00FFFFFFu;
    Cls();
}

void Surface::SetDrawWidth(int16_t width) {
    if (width < 1) core::Raise(core::kErrInvalidPropertyValue);
    m_drawWidth = width;
}

void Surface::Cls() {
    FillPixels(0, 0, m_width - 1, m_height - 1, m_backColor);
    SurfaceChanged();
}

// All four edges are inclusive, so left 0 and right 9 write ten pixels a row. It does not call
// SurfaceChanged; callers do so once after their last fill.
void Surface::FillPixels(int left, int top, int right, int bottom, COLORREF color) {
    int width = 0, height = 0, stride = 0;
    uint32_t* bits = m_dc ? GetMemoryDCBits(m_dc, &width, &height, &stride) : nullptr;
    if (!bits) return;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width - 1);
    bottom = std::min(bottom, height - 1);
    const uint32_t pixel = ToPixel(color);
    for (int y = top; y <= bottom; ++y)
        std::fill(bits + static_cast<std::ptrdiff_t>(y) * stride + left,
                  bits + static_cast<std::ptrdiff_t>(y) * stride + right + 1, pixel);
}

int Surface::ToPixelX(double x) const {
    return RoundToInt(m_scaleMode == forms::ScaleMode::Twips ? x / TwipsPerPixelX() : x);
}

int Surface::ToPixelY(double y) const {
    return RoundToInt(m_scaleMode == forms::ScaleMode::Twips ? y / TwipsPerPixelY() : y);
}

// On level and upright lines the end point is left out, in either direction: x from 0 to 5 fills 0
// to 4, and from 5 to 0 fills 5 down to 1. A line of no length therefore draws nothing.
void Surface::Line(double x1, double y1, double x2, double y2, COLORREF color) {
    const int ax = ToPixelX(x1), ay = ToPixelY(y1), bx = ToPixelX(x2), by = ToPixelY(y2);
    // An even width puts the extra pixel before the line: width 4 gives 2 before and 1 after,
    // width 3 gives 1 and 1.
    const int before = m_drawWidth / 2, after = m_drawWidth - 1 - before;
    if (ax == bx && ay == by) return;
    if (ay == by) {
        const int left = ax < bx ? ax : bx + 1, right = ax < bx ? bx - 1 : ax;
        FillPixels(left, ay - before, right, ay + after, color);
    } else if (ax == bx) {
        const int top = ay < by ? ay : by + 1, bottom = ay < by ? by - 1 : ay;
        FillPixels(ax - before, top, ax + after, bottom, color);
    } else {
        QImage view = View();
        if (view.isNull()) return;
        QPainter painter(&view);
        painter.setPen(QPen(QColor(QRgb(ToPixel(color))), m_drawWidth, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(ax, ay, bx, by);
    }
    SurfaceChanged();
}

// Sorts the corners, so callers may give any two opposite ones. Unlike in Line, both ends belong
// to the box.
Surface::PixelBox Surface::ToPixelBox(double x1, double y1, double x2, double y2) const {
    const int before = m_drawWidth / 2;
    return {std::min(ToPixelX(x1), ToPixelX(x2)),
            std::min(ToPixelY(y1), ToPixelY(y2)),
            std::max(ToPixelX(x1), ToPixelX(x2)),
            std::max(ToPixelY(y1), ToPixelY(y2)),
            before,
            m_drawWidth - 1 - before};
}

void Surface::Box(double x1, double y1, double x2, double y2, COLORREF color) {
    const PixelBox b = ToPixelBox(x1, y1, x2, y2);
    // Top, bottom, left and right edge in turn, each run out to the outer corners so that thick
    // lines leave no notch. With width 3, a box from 2,2 to 8,6 covers columns 1 to 9 and rows 1
    // to 7.
    FillPixels(b.left - b.before, b.top - b.before, b.right + b.after, b.top + b.after, color);
    FillPixels(b.left - b.before, b.bottom - b.before, b.right + b.after, b.bottom + b.after,
               color);
    FillPixels(b.left - b.before, b.top - b.before, b.left + b.after, b.bottom + b.after, color);
    FillPixels(b.right - b.before, b.top - b.before, b.right + b.after, b.bottom + b.after, color);
    SurfaceChanged();
}

void Surface::FilledBox(double x1, double y1, double x2, double y2, COLORREF color) {
    const PixelBox b = ToPixelBox(x1, y1, x2, y2);
    // The same outer extent as Box, so both cover the same area for the same corners and draw
    // width.
    FillPixels(b.left - b.before, b.top - b.before, b.right + b.after, b.bottom + b.after, color);
    SurfaceChanged();
}

} // namespace forms
