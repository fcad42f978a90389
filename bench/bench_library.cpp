// The rendering library's exports on memory DCs, and Hearthify's
// nearest-colour loop over a plain pixel array beside it: the ratio of the
// two is what going through device contexts (and making the BSTR) costs.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>

#include "library/nearest_colour.h"
#include "library/quiltmark.h"
#include "palettes/palettes.h"

namespace {

// A DC that lives for one benchmark.
struct Surface {
    Surface(int w, int h) : dc(CreateMemoryDC(w, h)) {}
    ~Surface() { DeleteMemoryDC(dc); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    HDC dc;
};

// A picture with many distinct colours, so that the nearest colour varies.
COLORREF PicturePixel(int x, int y) {
    return RGB(x * 8 + y, y * 8, (x + y) * 4);
}

void FillPicture(HDC dc, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(dc, x, y, PicturePixel(x % 32, y % 32));
}

std::string AllCodes() {
    static const char kCodes[] = "123456789ABCDEF";
    std::string codes;
    for (int i = 0; i < 1024; ++i) codes += kCodes[(i + i / 32) % 15];
    return codes;
}

void BM_DrawImage(benchmark::State& state) {
    Surface s(32, 32);
    const std::string codes = AllCodes();
    for (auto _ : state) benchmark::DoNotOptimize(DrawImage(codes.c_str(), 1, s.dc));
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_DrawImage);

void BM_Hearthify(benchmark::State& state) {
    Surface s(32, 32);
    FillPicture(s.dc, 32, 32);
    int32_t total = 0;
    for (auto _ : state) {
        BSTR codes = Hearthify(s.dc, 1, &total);
        benchmark::DoNotOptimize(codes);
        SysFreeString(codes);
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_Hearthify);

// What the palette chooser does: one conversion per palette.
void BM_HearthifyAllPalettes(benchmark::State& state) {
    Surface s(32, 32);
    FillPicture(s.dc, 32, 32);
    int32_t total = 0;
    for (auto _ : state) {
        for (int16_t p = 1; p <= palettes::kPaletteCount; ++p) {
            BSTR codes = Hearthify(s.dc, p, &total);
            benchmark::DoNotOptimize(codes);
            SysFreeString(codes);
        }
    }
    state.SetItemsProcessed(state.iterations() * palettes::kPaletteCount * 1024);
}
BENCHMARK(BM_HearthifyAllPalettes);

// Hearthify's loop with the pixels in an array: no GetPixel, no conversion,
// no BSTR.
void BM_NearestColourPlainArray(benchmark::State& state) {
    std::array<COLORREF, 1024> pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) pixels[32 * y + x] = PicturePixel(x, y);
    COLORREF colours[palettes::kColourCount];
    library::GetPaletteColours(1, colours);
    char codes[1024];
    for (auto _ : state) {
        int32_t total = 0;
        for (int x = 0; x < 32; ++x) {
            for (int y = 0; y < 32; ++y) {
                int32_t distance = 0;
                const int slot = library::NearestSlot(pixels[32 * y + x], colours, &distance);
                codes[32 * y + x] = palettes::ColourCode(slot + 1);
                total += distance;
            }
        }
        benchmark::DoNotOptimize(codes);
        benchmark::DoNotOptimize(total);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_NearestColourPlainArray);

void BM_BlurImage(benchmark::State& state) {
    Surface source(320, 320), target(320, 320);
    FillPicture(source.dc, 320, 320);
    for (auto _ : state) BlurImage(source.dc, 320, 320, target.dc);
    state.SetItemsProcessed(state.iterations() * 320 * 320);
}
BENCHMARK(BM_BlurImage)->Unit(benchmark::kMillisecond);

void BM_StretchBlit(benchmark::State& state) {
    Surface source(1000, 1000), target(32, 32);
    FillPicture(source.dc, 1000, 1000);
    for (auto _ : state) StretchBlit(source.dc, 1000, 1000, target.dc, 32, 32);
    state.SetItemsProcessed(state.iterations() * 32 * 32);
}
BENCHMARK(BM_StretchBlit);

} // namespace
