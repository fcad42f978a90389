// The handle table behind HDC values. Internal to libqmgdi.
//
// A handle is (generation << kIndexBits) | slot index. A slot's generation
// changes every time it is reused, so a deleted handle no longer matches its
// slot, and a made-up value either names no slot or the wrong generation.
// Slots live in chunks that are allocated once and never freed or moved, so
// the pixel calls can look a handle up without taking the table's mutex.
#ifndef QUILTMARK_PLATFORM_GDI_DC_TABLE_H
#define QUILTMARK_PLATFORM_GDI_DC_TABLE_H

#include "platform/gdi/gdi.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace gdi {

struct Slot {
    // The generation of the live handle in this slot; 0 while the slot is free.
    std::atomic<uint32_t> generation{0};
    int width = 0;
    int height = 0;
    uint32_t* bits = nullptr; // width * height pixels, 0x00RRGGBB, stride == width
    uint64_t capacity = 0;    // the pixels allocated at bits, at least width * height
    // Last generation handed out here; only touched under the table's mutex.
    uint32_t lastGeneration = 0;
};

constexpr unsigned kIndexBits = 16;
constexpr unsigned kChunkBits = 8;
constexpr std::size_t kSlotCount = std::size_t{1} << kIndexBits;
constexpr std::size_t kChunkSize = std::size_t{1} << kChunkBits;
constexpr std::size_t kChunkCount = kSlotCount / kChunkSize;
constexpr uintptr_t kIndexMask = (uintptr_t{1} << kIndexBits) - 1;
// The generation must fit beside the index in a pointer-sized handle.
constexpr uint32_t kGenerationMax =
    sizeof(uintptr_t) >= 6 ? UINT32_MAX : uint32_t(UINTPTR_MAX >> kIndexBits);

extern std::atomic<Slot*> g_chunks[kChunkCount];

// The slot of a live handle, or null. Lock-free: the caller must not delete
// the DC on another thread meanwhile (a DC belongs to one thread at a time).
inline Slot* findSlot(HDC dc) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(dc);
    const uintptr_t generation = value >> kIndexBits;
    if (generation == 0 || generation > kGenerationMax) return nullptr;
    const std::size_t index = value & kIndexMask;
    Slot* chunk = g_chunks[index >> kChunkBits].load(std::memory_order_acquire);
    if (chunk == nullptr) return nullptr;
    Slot* slot = &chunk[index & (kChunkSize - 1)];
    if (slot->generation.load(std::memory_order_acquire) != generation) return nullptr;
    return slot;
}

// 0x00RRGGBB in memory <-> COLORREF 0x00BBGGRR. The high byte of a stored
// pixel is not part of its colour (Qt writes 0xFF there when it paints).
inline COLORREF pixelToColor(uint32_t p) {
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}
inline uint32_t colorToPixel(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

} // namespace gdi

#endif
