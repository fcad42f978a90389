// Memory device contexts on Windows: each is a CreateCompatibleDC with a
// 32-bit top-down DIB section selected into it, so the handle is a real HDC
// that gdi32 (and the rendering library through it) draws on, and the
// section's bits are what the forms layer paints from.
#include <windows.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/stretch.h"

#include <cstring>
#include <mutex>
#include <unordered_set>

namespace {

constexpr long long kMaxPixels = 1LL << 28;

// The DCs made here: only these are ever deleted, reshaped or read through
// this layer, so a made-up or foreign handle is refused, never freed.
std::mutex g_mutex;
std::unordered_set<HDC>& LiveDCs() {
    static std::unordered_set<HDC> dcs;
    return dcs;
}

bool IsLive(HDC dc) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    return LiveDCs().count(dc) != 0;
}

// A top-down 32-bit DIB section of the size, or null; *bits gets its pixels.
HBITMAP MakeSection(int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // negative: the first row is the top one
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

HDC Make(int width, int height, bool fill) {
    if (width < 1 || height < 1 || static_cast<long long>(width) * height > kMaxPixels)
        return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return nullptr;
    void* bits = nullptr;
    HBITMAP section = MakeSection(width, height, &bits);
    if (!section) {
        DeleteDC(dc);
        return nullptr;
    }
    SelectObject(dc, section);
    // gdi32's own StretchBlt, which the rendering library calls, then
    // enlarges by exact blocks too.
    SetStretchBltMode(dc, COLORONCOLOR);
    if (fill) std::memset(bits, 0xFF, static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    const std::lock_guard<std::mutex> lock(g_mutex);
    LiveDCs().insert(dc);
    return dc;
}

// The DIB section selected into a DC of ours.
bool Section(HDC dc, DIBSECTION* section) {
    HGDIOBJ bitmap = GetCurrentObject(dc, OBJ_BITMAP);
    return bitmap && GetObjectW(bitmap, sizeof(*section), section) == sizeof(*section);
}

// A DC of ours as the stretching code's surface; stride == width, as in
// every 32-bit DIB section.
bool AsSlot(HDC dc, gdi::Slot& slot) {
    DIBSECTION section{};
    if (!Section(dc, &section) || !section.dsBm.bmBits ||
        section.dsBm.bmWidthBytes != section.dsBm.bmWidth * 4)
        return false;
    slot.width = section.dsBm.bmWidth;
    slot.height = section.dsBm.bmHeight;
    slot.bits = static_cast<uint32_t*>(section.dsBm.bmBits);
    return true;
}

} // namespace

extern "C" {

BOOL WINAPI QmgdiStretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc,
                            int ySrc, int wSrc, int hSrc, DWORD rop) {
    if (!IsLive(dst) || !IsLive(src))
        return (StretchBlt)(dst, x, y, width, height, src, xSrc, ySrc, wSrc, hSrc, rop);
    if (rop != SRCCOPY || width < 0 || height < 0 || wSrc < 0 || hSrc < 0) return 0;
    if (width == 0 || height == 0 || wSrc == 0 || hSrc == 0) return 1;
    gdi::Slot to, from;
    if (!AsSlot(dst, to) || (src != dst && !AsSlot(src, from))) return 0;
    GdiFlush(); // what gdi32 still holds in its batch goes into the bits first
    return gdi::Stretch(to, x, y, width, height, src == dst ? to : from, xSrc, ySrc, wSrc, hSrc)
               ? 1
               : 0;
}

HDC CreateMemoryDC(int width, int height) {
    return Make(width, height, true);
}

HDC CreateUnfilledMemoryDC(int width, int height) {
    return Make(width, height, false);
}

BOOL ReshapeMemoryDC(HDC dc, int width, int height) {
    // A DIB section's size is fixed; the DC takes a new one, and the bits
    // move (callers ask GetMemoryDCBits again after a reshape).
    if (!IsLive(dc) || width < 1 || height < 1) return 0;
    DIBSECTION old{};
    if (!Section(dc, &old)) return 0;
    if (static_cast<long long>(width) * height >
        static_cast<long long>(old.dsBm.bmWidth) * old.dsBm.bmHeight)
        return 0;
    void* bits = nullptr;
    HBITMAP section = MakeSection(width, height, &bits);
    if (!section) return 0;
    DeleteObject(SelectObject(dc, section));
    return 1;
}

BOOL DeleteMemoryDC(HDC dc) {
    {
        const std::lock_guard<std::mutex> lock(g_mutex);
        if (LiveDCs().erase(dc) == 0) return 0;
    }
    HGDIOBJ section = GetCurrentObject(dc, OBJ_BITMAP);
    DeleteDC(dc); // deselects the section, which is then free to delete
    if (section) DeleteObject(section);
    return 1;
}

uint32_t* GetMemoryDCBits(HDC dc, int* width, int* height, int* stride) {
    if (!IsLive(dc)) return nullptr;
    DIBSECTION section{};
    if (!Section(dc, &section) || !section.dsBm.bmBits) return nullptr;
    // GDI may still hold drawing calls in its batch; the bits must show them.
    GdiFlush();
    if (width) *width = section.dsBm.bmWidth;
    if (height) *height = section.dsBm.bmHeight;
    if (stride) *stride = section.dsBm.bmWidthBytes / 4;
    return static_cast<uint32_t*>(section.dsBm.bmBits);
}

} // extern "C"
