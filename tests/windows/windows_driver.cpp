// The Windows side of the library's cases: quiltmark.dll bound as a Windows
// caller binds it, and memory DCs of the real GDI.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>

#include "tests/library/library_cases.h"

namespace {

template <class Fn> void Bind(HMODULE module, const char* name, Fn& fn, std::string& error) {
    FARPROC proc = GetProcAddress(module, name);
    if (!proc) {
        error += std::string("no export ") + name + "; ";
        return;
    }
    // Through the generic function pointer type, which GCC accepts as a
    // cast between unrelated function types.
    fn = reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(proc));
}

QuiltmarkExports Load() {
    QuiltmarkExports exports;
    // By file name only: Windows looks in the program's folder first.
    HMODULE module = LoadLibraryA("quiltmark.dll");
    if (!module) {
        exports.error =
            "LoadLibraryA(\"quiltmark.dll\") failed, error " + std::to_string(GetLastError());
        return exports;
    }
    Bind(module, "DrawImage", exports.DrawImage, exports.error);
    Bind(module, "Hearthify", exports.Hearthify, exports.error);
    Bind(module, "BlurImage", exports.BlurImage, exports.error);
    Bind(module, "StretchBlit", exports.StretchBlit, exports.error);
    return exports;
}

} // namespace

const QuiltmarkExports& Quiltmark() {
    static const QuiltmarkExports exports = Load();
    return exports;
}

// The memory DC of a picture box's persistent bitmap: a DC compatible with
// the screen, with a 32-bit top-down DIB section selected into it.
TestDC::TestDC(int width, int height) : m_width(width), m_height(height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // negative: row 0 is the top row
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_dc = CreateCompatibleDC(nullptr);
    HBITMAP dib = m_dc ? CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    if (!dib) {
        fprintf(stderr, "no memory DC of %d x %d (error %lu)\n", width, height, GetLastError());
        exit(2);
    }
    m_bitmap = dib;
    m_replaced = SelectObject(m_dc, dib);
    // White, as the Linux layer's new surfaces are; a DIB section starts
    // black. Each pixel is blue, green, red, 0.
    uint32_t* pixel = static_cast<uint32_t*>(bits);
    for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) pixel[i] = 0x00FFFFFF;
}

TestDC::~TestDC() {
    SelectObject(m_dc, static_cast<HGDIOBJ>(m_replaced));
    DeleteObject(static_cast<HGDIOBJ>(m_bitmap));
    DeleteDC(m_dc);
}

HDC DeadDC() {
    HDC dc = CreateCompatibleDC(nullptr);
    DeleteDC(dc);
    return dc;
}
