// LoadPicture on PNGs of 4000 x 3000 made from photos, 8-bit and 16-bit RGB
// (bench/png_decode.sh makes them): the whole decode, to the opaque picture
// a caller gets. The folder is QUILTMARK_PNG_FOLDER (build-bench/png-decode).
#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "platform/pictures/picture.h"

namespace {

// The position starts at 0 in each run and wraps: with 3 files, the iterations read 0, 1, 2, 0.
// The list must not be empty, since the remainder divides by its size; main registers only kinds
// that have files.
void Decode(benchmark::State& state, const QStringList& files) {
    qsizetype next = 0;
    for (auto _ : state) {
        const QImage picture = pictures::LoadPicture(files[next++ % files.size()]);
        benchmark::DoNotOptimize(picture.constBits());
    }
    // One item is one picture, so the item rate reads as pictures per second.
    state.SetItemsProcessed(state.iterations());
}

} // namespace

int main(int argc, char** argv) {
    // Set before the application is constructed, which is when Qt picks its platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const char* folder = std::getenv("QUILTMARK_PNG_FOLDER");
    const QDir dir(QString::fromLocal8Bit(folder ? folder : "build-bench/png-decode"));
    int kinds = 0;
    for (const char* kind : {"rgb8", "rgb16"}) {
        // The hyphen and suffix keep the kinds apart: "a-rgb16.png" does not match "*-rgb8.png".
        const QStringList names = dir.entryList({QStringLiteral("*-%1.png").arg(kind)});
        if (names.isEmpty()) continue;
        QStringList files;
        for (const QString& name : names) files << dir.filePath(name);
        // The benchmark keeps its own copy of the list, which is gone by the time it runs.
        benchmark::RegisterBenchmark((std::string("LoadPicture/png_") + kind).c_str(), Decode,
                                     files)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        ++kinds;
    }
    // One kind is enough to go on; with neither, the exit status is still 0.
    if (kinds == 0) {
        std::fprintf(stderr, "bench_png_decode: no PNGs in %s (bench/png_decode.sh makes them)\n",
                     qPrintable(dir.path()));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
