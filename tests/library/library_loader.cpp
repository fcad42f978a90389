// The Linux side of the library's cases: libquiltmark.so opened from the
// program's folder with dlopen, and memory DCs of the device-context layer.
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

#include "tests/library/library_cases.h"

namespace {

// A missing export leaves fn null and adds its name to error instead of stopping, so one load
// reports all that are missing.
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
    // The handle is never closed, which keeps the pointers bound below valid. RTLD_NOW makes an
    // unresolved function fail here rather than in the middle of a case.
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

TestDC::TestDC(int width, int height)
    : m_dc(CreateMemoryDC(width, height)), m_width(width), m_height(height) {
    if (!m_dc) {
        fprintf(stderr, "CreateMemoryDC(%d, %d) failed\n", width, height);
        exit(2);
    }
}

TestDC::~TestDC() {
    DeleteMemoryDC(m_dc);
}

HDC DeadDC() {
    // Only the handle's value outlives this function; what it named is already deleted, so a
    // caller must not delete it again.
    HDC dc = CreateMemoryDC(32, 32);
    DeleteMemoryDC(dc);
    return dc;
}
