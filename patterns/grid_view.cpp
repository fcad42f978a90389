#include "patterns/grid_view.h"

#include <algorithm>
#include <cstddef>

namespace patterns {

namespace {

// Fills the inclusive pixel rectangle, clipped to the surface.
void Fill(uint32_t* bits, int width, int height, int stride, int left, int top, int right,
          int bottom) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, width - 1);
    bottom = std::min(bottom, height - 1);
    for (int y = top; y <= bottom; ++y)
        std::fill(bits + std::ptrdiff_t(y) * stride + left,
                  bits + std::ptrdiff_t(y) * stride + right + 1, 0x00000000u);
}

// Line k's pixels: a pen of w pixels covers w / 2 pixels before its path
// and the rest after.
CellSpan LinePixels(int k) {
    const int w = k == 16 ? 3 : 1;
    const int from = kGridCellPixels * k - w / 2;
    return {from, from + w - 1};
}

} // namespace

CellSpan GridCellSpan(int k) {
    return {LinePixels(k).last + 1, LinePixels(k + 1).first - 1};
}

bool DrawGridView(HDC grid, HDC preview) {
    int width = 0, height = 0, stride = 0;
    uint32_t* bits = GetMemoryDCBits(grid, &width, &height, &stride);
    if (bits == nullptr || GetMemoryDCBits(preview, nullptr, nullptr, nullptr) == nullptr)
        return false;
    StretchBlt(grid, 0, 0, 32 * kGridCellPixels, 32 * kGridCellPixels, preview, 0, 0, 32, 32,
               SRCCOPY);
    const int end = kGridPixels - 1;
    for (int k = 0; k <= 32; ++k) {
        const auto [from, to] = LinePixels(k);
        Fill(bits, width, height, stride, from, 0, to, end);
        Fill(bits, width, height, stride, 0, from, end, to);
    }
    return true;
}

} // namespace patterns
