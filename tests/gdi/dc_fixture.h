// Small helpers for the device-context tests: an owning DC and pixel
// snapshots taken through the public calls.
#ifndef QUILTMARK_TESTS_GDI_DC_FIXTURE_H
#define QUILTMARK_TESTS_GDI_DC_FIXTURE_H

#include "platform/gdi/gdi.h"

#include <functional>
#include <vector>

class MemoryDc {
  public:
    MemoryDc(int width, int height)
        : m_dc(CreateMemoryDC(width, height)), m_width(width), m_height(height) {}
    ~MemoryDc() {
        if (m_dc != nullptr) DeleteMemoryDC(m_dc);
    }
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    operator HDC() const { return m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }

    void fill(const std::function<COLORREF(int x, int y)>& colour) const {
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) SetPixel(m_dc, x, y, colour(x, y));
    }
    // Every pixel, row by row, read with GetPixel.
    std::vector<COLORREF> pixels() const {
        std::vector<COLORREF> all;
        for (int y = 0; y < m_height; ++y)
            for (int x = 0; x < m_width; ++x) all.push_back(GetPixel(m_dc, x, y));
        return all;
    }
    COLORREF at(int x, int y) const { return GetPixel(m_dc, x, y); }

  private:
    HDC m_dc;
    int m_width;
    int m_height;
};

// A colour that differs for every pixel of a small surface.
inline COLORREF uniqueColour(int x, int y) {
    return RGB(x * 7 + 1, y * 11 + 2, x + 16 * y);
}

#endif
