// Memory device contexts, the handle table and the unscaled pixel calls.
#include "platform/gdi/gdi.h"
#include "platform/gdi/dc_table.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace gdi {

std::atomic<Slot*> g_chunks[kChunkCount];

namespace {

constexpr uint64_t kMaxPixels = uint64_t{1} << 28;

std::mutex g_tableMutex;
std::size_t g_slotsUsed = 0; // slots ever handed out; all below are in allocated chunks
// Freed slots, reused oldest first so a stale handle's slot stays free as
// long as possible.
std::deque<uint32_t>* g_freeSlots = nullptr;

// A surface of 4 MiB or more (a photo's: 96 MB for 6000 x 4000) is
// 2 MiB-aligned and, on Linux, marked for transparent huge pages, so that it
// is faulted in 2 MiB at a time rather than 4 KiB: for a photo, 48 faults in
// place of 24 000. Freed with std::free like the rest.
constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
constexpr std::size_t kLargeSurfaceBytes = std::size_t{4} << 20;

uint32_t* allocateBits(std::size_t bytes) {
    if (bytes < kLargeSurfaceBytes) return static_cast<uint32_t*>(std::malloc(bytes));
    const std::size_t rounded = (bytes + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    void* bits = std::aligned_alloc(kHugePageBytes, rounded);
#ifdef __linux__
    // Only advice: without it the pages are small.
    if (bits != nullptr) madvise(bits, rounded, MADV_HUGEPAGE);
#endif
    return static_cast<uint32_t*>(bits);
}

HDC makeHandle(std::size_t index, uint32_t generation) {
    return reinterpret_cast<HDC>((uintptr_t{generation} << kIndexBits) | uintptr_t(index));
}

// Puts a surface into a free slot; null when the table is full or memory
// runs out. Called under g_tableMutex.
HDC registerSurface(uint32_t* bits, int width, int height) {
    std::size_t index;
    if (g_freeSlots != nullptr && !g_freeSlots->empty()) {
        index = g_freeSlots->front();
        g_freeSlots->pop_front();
    } else if (g_slotsUsed < kSlotCount) {
        index = g_slotsUsed;
        std::atomic<Slot*>& chunk = g_chunks[index >> kChunkBits];
        if (chunk.load(std::memory_order_relaxed) == nullptr) {
            Slot* fresh = new (std::nothrow) Slot[kChunkSize];
            if (fresh == nullptr) return nullptr;
            chunk.store(fresh, std::memory_order_release);
        }
        ++g_slotsUsed;
    } else {
        return nullptr;
    }
    Slot& slot =
        g_chunks[index >> kChunkBits].load(std::memory_order_relaxed)[index & (kChunkSize - 1)];
    uint32_t generation = slot.lastGeneration == kGenerationMax ? 1 : slot.lastGeneration + 1;
    slot.lastGeneration = generation;
    slot.width = width;
    slot.height = height;
    slot.bits = bits;
    slot.capacity = uint64_t(width) * uint64_t(height);
    slot.generation.store(generation, std::memory_order_release);
    return makeHandle(index, generation);
}

// Clipped copy of a w x h block; memmove per row, rows in the order that
// never reads a row already overwritten when both blocks share a surface.
void copyBlock(const Slot& dst, int64_t x, int64_t y, const Slot& src, int64_t xSrc, int64_t ySrc,
               int64_t w, int64_t h) {
    const int64_t i0 = std::max({int64_t{0}, -x, -xSrc});
    const int64_t i1 = std::min({w, dst.width - x, src.width - xSrc});
    const int64_t j0 = std::max({int64_t{0}, -y, -ySrc});
    const int64_t j1 = std::min({h, dst.height - y, src.height - ySrc});
    if (i0 >= i1 || j0 >= j1) return;
    const std::size_t bytes = std::size_t(i1 - i0) * sizeof(uint32_t);
    auto copyRow = [&](int64_t j) {
        uint32_t* to = dst.bits + std::size_t(y + j) * std::size_t(dst.width) + std::size_t(x + i0);
        const uint32_t* from =
            src.bits + std::size_t(ySrc + j) * std::size_t(src.width) + std::size_t(xSrc + i0);
        std::memmove(to, from, bytes);
    };
    if (dst.bits == src.bits && y > ySrc) {
        for (int64_t j = j1 - 1; j >= j0; --j) copyRow(j);
    } else {
        for (int64_t j = j0; j < j1; ++j) copyRow(j);
    }
}

} // namespace
} // namespace gdi

using namespace gdi;

extern "C" {

HDC CreateUnfilledMemoryDC(int width, int height) {
    if (width < 1 || height < 1) return nullptr;
    const uint64_t pixels = uint64_t(width) * uint64_t(height);
    if (pixels > kMaxPixels) return nullptr;
    uint32_t* bits = allocateBits(std::size_t(pixels) * sizeof(uint32_t));
    if (bits == nullptr) return nullptr;

    HDC dc = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        dc = registerSurface(bits, width, height);
    }
    if (dc == nullptr) std::free(bits);
    return dc;
}

HDC CreateMemoryDC(int width, int height) {
    HDC dc = CreateUnfilledMemoryDC(width, height);
    if (dc != nullptr)
        std::fill_n(findSlot(dc)->bits, std::size_t(width) * std::size_t(height), 0x00FFFFFFu);
    return dc;
}

BOOL DeleteMemoryDC(HDC dc) {
    uint32_t* bits = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_tableMutex);
        Slot* slot = findSlot(dc);
        if (slot == nullptr) return 0;
        slot->generation.store(0, std::memory_order_release);
        bits = slot->bits;
        slot->bits = nullptr;
        slot->width = 0;
        slot->height = 0;
        slot->capacity = 0;
        const auto index = uint32_t(reinterpret_cast<uintptr_t>(dc) & kIndexMask);
        try {
            if (g_freeSlots == nullptr) g_freeSlots = new std::deque<uint32_t>;
            g_freeSlots->push_back(index);
        } catch (const std::bad_alloc&) {
            // The slot is lost for reuse, nothing else.
        }
    }
    std::free(bits);
    return 1;
}

BOOL ReshapeMemoryDC(HDC dc, int width, int height) {
    Slot* slot = findSlot(dc);
    if (slot == nullptr || width < 1 || height < 1) return 0;
    if (uint64_t(width) * uint64_t(height) > slot->capacity) return 0;
    slot->width = width;
    slot->height = height;
    return 1;
}

uint32_t* GetMemoryDCBits(HDC dc, int* width, int* height, int* stride) {
    const Slot* slot = findSlot(dc);
    if (slot == nullptr) return nullptr;
    if (width != nullptr) *width = slot->width;
    if (height != nullptr) *height = slot->height;
    if (stride != nullptr) *stride = slot->width;
    return slot->bits;
}

namespace {

// The 20 colours of GDI's default palette, which a memory DC has selected.
constexpr COLORREF kDefaultPalette[20] = {
    RGB(0, 0, 0),       RGB(128, 0, 0),     RGB(0, 128, 0),     RGB(128, 128, 0),
    RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(0, 128, 128),   RGB(192, 192, 192),
    RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
    RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),   RGB(255, 255, 255)};

// The colour a COLORREF argument names, as GDI reads it: with bit 24 set it
// is a PALETTEINDEX into the default palette (beyond its 20 entries, and so
// CLR_INVALID too, black); otherwise its low three bytes.
COLORREF colourToSet(COLORREF color) {
    if ((color & 0x01000000u) == 0) return color & 0x00FFFFFFu;
    const COLORREF index = color & 0xFFFFu;
    return index < 20 ? kDefaultPalette[index] : RGB(0, 0, 0);
}

} // namespace

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    const Slot* slot = findSlot(dc);
    if (slot == nullptr) return CLR_INVALID;
    if (unsigned(x) >= unsigned(slot->width) || unsigned(y) >= unsigned(slot->height))
        return CLR_INVALID;
    const COLORREF set = colourToSet(color);
    slot->bits[std::size_t(unsigned(y)) * unsigned(slot->width) + unsigned(x)] = colorToPixel(set);
    return set;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    const Slot* slot = findSlot(dc);
    if (slot == nullptr) return CLR_INVALID;
    if (unsigned(x) >= unsigned(slot->width) || unsigned(y) >= unsigned(slot->height))
        return CLR_INVALID;
    return pixelToColor(slot->bits[std::size_t(unsigned(y)) * unsigned(slot->width) + unsigned(x)]);
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop) {
    const Slot* to = findSlot(dst);
    const Slot* from = findSlot(src);
    if (to == nullptr || from == nullptr || rop != SRCCOPY || width < 0 || height < 0) return 0;
    copyBlock(*to, x, y, *from, xSrc, ySrc, width, height);
    return 1;
}

} // extern "C"
