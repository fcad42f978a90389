// The perceptual matching of one fitted picture, all 16 palettes, in each
// dither and metric: what choosing the best palette costs per picture, on
// one thread (the converter with a report or a sheet) and shared among eight
// (the palette chooser); and the best palette alone (the converter without a
// report or a sheet).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "likeness/measures.h"
#include "likeness/perceptual.h"
#include "palettes/palettes.h"

namespace {

// A photo-like picture: smooth gradients of many hues with fine detail.
likeness::LinearPicture Photo() {
    likeness::LinearPicture picture;
    for (int i = 0; i < 1024; ++i) {
        const double u = (i % 32) / 31.0, v = (i / 32) / 31.0;
        const double detail = ((i % 32 + i / 32) % 2) * 0.1;
        picture[size_t(i)] = {float(0.8 * u + detail), float(0.7 * v * v + detail / 2),
                              float(0.5 + 0.45 * std::sin(6 * u + 4 * v))};
    }
    return picture;
}

void AllPalettes(benchmark::State& state, likeness::Dither dither, likeness::Metric metric) {
    const likeness::LinearPicture picture = Photo();
    for (auto _ : state) {
        double total = 0;
        for (int16_t p = 1; p <= palettes::kPaletteCount; ++p)
            total += likeness::RenderPerceptual(picture, p, dither, metric).total;
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK_CAPTURE(AllPalettes, Ciede2000None, likeness::Dither::None, likeness::Metric::Ciede2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllPalettes, Ciede2000FloydSteinberg, likeness::Dither::FloydSteinberg,
                  likeness::Metric::Ciede2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllPalettes, Ciede2000Ordered, likeness::Dither::Ordered,
                  likeness::Metric::Ciede2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllPalettes, Ciede2000Refined, likeness::Dither::Refined,
                  likeness::Metric::Ciede2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllPalettes, OkLabNone, likeness::Dither::None, likeness::Metric::OkLab)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AllPalettes, OkLabFloydSteinberg, likeness::Dither::FloydSteinberg,
                  likeness::Metric::OkLab)
    ->Unit(benchmark::kMillisecond);

void SharedPalettes(benchmark::State& state, likeness::Dither dither) {
    const likeness::LinearPicture picture = Photo();
    for (auto _ : state) benchmark::DoNotOptimize(likeness::RenderPalettes(picture, dither, 8));
}

BENCHMARK_CAPTURE(SharedPalettes, Ciede2000None, likeness::Dither::None)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(SharedPalettes, Ciede2000FloydSteinberg, likeness::Dither::FloydSteinberg)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// The palette chooser's Dithered likeness: all 16 refined.
BENCHMARK_CAPTURE(SharedPalettes, Ciede2000Refined, likeness::Dither::Refined)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The converter's undithered choice: the best palette alone, the others
// stopped once they cannot win, over photos of 16 tints in turn. The bins
// they need are made in the first round and serve the rest, as they serve
// most of a batch.
void BestPalette(benchmark::State& state, likeness::Dither dither) {
    std::vector<likeness::LinearPicture> pictures;
    for (int t = 0; t < 16; ++t) {
        likeness::LinearPicture picture = Photo();
        for (likeness::Linear& c : picture) {
            c.r *= 0.6f + 0.05f * float(t % 4);
            c.b *= 0.5f + 0.1f * float(t / 4);
        }
        pictures.push_back(picture);
    }
    size_t next = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            likeness::RenderBestPalette(pictures[next++ % pictures.size()], dither));
}

BENCHMARK_CAPTURE(BestPalette, None, likeness::Dither::None)->Unit(benchmark::kMillisecond);
// The converter's refined dithering: every palette diffused, the best one
// refined.
BENCHMARK_CAPTURE(BestPalette, Refined, likeness::Dither::Refined)->Unit(benchmark::kMillisecond);

} // namespace
