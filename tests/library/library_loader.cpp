#include "tests/library/library_loader.h"

#include <dlfcn.h>

namespace {

template <class Fn> void Bind(void* handle, const char* name, Fn& fn, std::string& error) {
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        error += std::string("no export ") + name + "; ";
        return;
    }
    fn = reinterpret_cast<Fn>(symbol);
}

QuiltmarkExports Load() {
    QuiltmarkExports exports;
    void* handle = dlopen(QUILTMARK_PROGRAM_DIR "/libquiltmark.so", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        exports.error = dlerror();
        return exports;
    }
    Bind(handle, "DrawImage", exports.DrawImage, exports.error);
    Bind(handle, "Hearthify", exports.Hearthify, exports.error);
    Bind(handle, "BlurImage", exports.BlurImage, exports.error);
    Bind(handle, "StretchBlit", exports.StretchBlit, exports.error);
    return exports;
}

} // namespace

const QuiltmarkExports& Quiltmark() {
    static const QuiltmarkExports exports = Load();
    return exports;
}

MemoryDC::MemoryDC(int width, int height)
    : m_dc(CreateMemoryDC(width, height)), m_width(width), m_height(height) {
    EXPECT_NE(m_dc, nullptr) << "CreateMemoryDC(" << width << ", " << height << ")";
}

MemoryDC::~MemoryDC() {
    if (m_dc) DeleteMemoryDC(m_dc);
}

void MemoryDC::Fill(COLORREF colour) {
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) SetPixel(m_dc, x, y, colour);
}

std::vector<COLORREF> MemoryDC::Pixels() const {
    std::vector<COLORREF> pixels;
    pixels.reserve(static_cast<size_t>(m_width) * m_height);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width; ++x) pixels.push_back(GetPixel(m_dc, x, y));
    return pixels;
}

HDC DeadDC() {
    HDC dc = CreateMemoryDC(32, 32);
    EXPECT_NE(dc, nullptr);
    DeleteMemoryDC(dc);
    return dc;
}

std::string Uniform(char code) {
    return std::string(1024, code);
}

std::string NameOf(int n) {
    return n < 0 ? "m" + std::to_string(-n) : std::to_string(n);
}
