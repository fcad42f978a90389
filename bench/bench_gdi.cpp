// The device-context layer: StretchBlt's area-averaging reduction of a photo
// beside one plain pass over the same pixels, and the per-pixel calls beside
// plain memory reads.
#include "platform/gdi/gdi.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

// A 4000 x 3000 photo-sized surface of varied pixels, made once.
HDC photo() {
    // Shared by the reduction and both plain passes, so they all read the same pixels; a benchmark
    // that borrows this DC must neither delete it nor draw on it.
    static HDC dc = [] {
        HDC made = CreateMemoryDC(4000, 3000);
        int stride = 0;
        uint32_t* bits = GetMemoryDCBits(made, nullptr, nullptr, &stride);
        // The fixed seed gives the same picture in every run, which keeps figures comparable.
        uint32_t seed = 1;
        for (int y = 0; y < 3000; ++y)
            for (int x = 0; x < 4000; ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The stride counts pixels, not bytes. The shift leaves a 24-bit colour with a
                // zero top byte: the first seed, 1015568748, gives 3967065.
                bits[std::size_t(y) * std::size_t(stride) + std::size_t(x)] = seed >> 8;
            }
        return made;
    }();
    return dc;
}

void BM_StretchBltReduce4000x3000To32x32(benchmark::State& state) {
    HDC src = photo();
    HDC dst = CreateMemoryDC(32, 32);
    for (auto _ : state) {
        // Each target pixel covers 125 x 93.75 source pixels, so row boundaries fall inside source
        // pixels.
        benchmark::DoNotOptimize(StretchBlt(dst, 0, 0, 32, 32, src, 0, 0, 4000, 3000, SRCCOPY));
        benchmark::ClobberMemory();
    }
    // Counts source bytes, 48,000,000 per iteration, as both plain passes do, so the three
    // throughputs compare directly. Widening comes first because an int product would overflow at
    // 45 iterations.
    state.SetBytesProcessed(int64_t(state.iterations()) * 4000 * 3000 * 4);
    DeleteMemoryDC(dst);
}
BENCHMARK(BM_StretchBltReduce4000x3000To32x32)->Unit(benchmark::kMillisecond);

// The floor for any reduction: read every source pixel once and sum its
// three channels.
void BM_PlainChannelSum4000x3000(benchmark::State& state) {
    int width = 0, height = 0, stride = 0;
    const uint32_t* bits = GetMemoryDCBits(photo(), &width, &height, &stride);
    for (auto _ : state) {
        // One channel's sum stays within 3,060,000,000, but the three added together can reach
        // 9,180,000,000, past 32 bits.
        uint64_t r = 0, g = 0, b = 0;
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = bits + std::size_t(y) * std::size_t(stride);
            for (int x = 0; x < width; ++x) {
                const uint32_t p = row[x];
                r += (p >> 16) & 0xFF;
                g += (p >> 8) & 0xFF;
                b += p & 0xFF;
            }
        }
        // Using the result keeps the compiler from dropping the loops.
        benchmark::DoNotOptimize(r + g + b);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4000 * 3000 * 4);
}
BENCHMARK(BM_PlainChannelSum4000x3000)->Unit(benchmark::kMillisecond);

// The cheapest pass of all: every 32-bit word summed as it is.
void BM_PlainWordSum4000x3000(benchmark::State& state) {
    int width = 0, height = 0, stride = 0;
    const uint32_t* bits = GetMemoryDCBits(photo(), &width, &height, &stride);
    for (auto _ : state) {
        uint64_t sum = 0;
        for (int y = 0; y < height; ++y) {
            const uint32_t* row = bits + std::size_t(y) * std::size_t(stride);
            for (int x = 0; x < width; ++x) sum += row[x];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 4000 * 3000 * 4);
}
BENCHMARK(BM_PlainWordSum4000x3000)->Unit(benchmark::kMillisecond);

// Exactly ten to one on each side: 1024 source pixels become 102,400 target pixels per iteration.
void BM_StretchBltEnlarge32x32To320x320(benchmark::State& state) {
    HDC src = CreateMemoryDC(32, 32);
    HDC dst = CreateMemoryDC(320, 320);
    for (auto _ : state) {
        benchmark::DoNotOptimize(StretchBlt(dst, 0, 0, 320, 320, src, 0, 0, 32, 32, SRCCOPY));
        benchmark::ClobberMemory();
    }
    DeleteMemoryDC(src);
    DeleteMemoryDC(dst);
}
BENCHMARK(BM_StretchBltEnlarge32x32To320x320)->Unit(benchmark::kMicrosecond);

// 1024 GetPixel calls over a 32 x 32 surface, as the library reads a
// picture, beside the same reads and colour swaps straight from memory.
void BM_GetPixel32x32(benchmark::State& state) {
    HDC dc = CreateMemoryDC(32, 32);
    for (auto _ : state) {
        // May wrap around, which is harmless: the sum only gives the reads a use.
        uint32_t sum = 0;
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y) sum += GetPixel(dc, x, y);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
    DeleteMemoryDC(dc);
}
BENCHMARK(BM_GetPixel32x32);

void BM_PlainRead32x32(benchmark::State& state) {
    HDC dc = CreateMemoryDC(32, 32);
    const uint32_t* bits = GetMemoryDCBits(dc, nullptr, nullptr, nullptr);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (int x = 0; x < 32; ++x)
            for (int y = 0; y < 32; ++y) {
                // Makes the compiler treat the pointer as changed before each read, so it can't
                // merge or vectorise the reads and they stay one by one, like the calls.
                benchmark::DoNotOptimize(bits);
                // The stride isn't asked for, so this index relies on rows of exactly 32 words.
                const uint32_t p = bits[y * 32 + x];
                // Swaps red and blue into COLORREF order: 0x00112233 becomes 0x00332211.
                sum += ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
    DeleteMemoryDC(dc);
}
BENCHMARK(BM_PlainRead32x32);

void BM_SetPixel32x32(benchmark::State& state) {
    HDC dc = CreateMemoryDC(32, 32);
    for (auto _ : state) {
        // Goes row by row: i = 300 sets x 12, y 9 to red 44, green 1.
        for (int i = 0; i < 1024; ++i) SetPixel(dc, i % 32, i / 32, COLORREF(i));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
    DeleteMemoryDC(dc);
}
BENCHMARK(BM_SetPixel32x32);

} // namespace
