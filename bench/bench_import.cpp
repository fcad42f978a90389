// The picture import of a 6000 x 4000 photo: from LoadImageFile to the
// fitting chooser shown (the picture decoded once), from a click on a fitting to the
// palette chooser complete (the Designer likeness, the fitting reduced in
// linear light for the others), and from the key of the Closer or the
// Dithered likeness to its 16 renderings and frame shown; beside them one
// plain decode of the same file with Qt's reader, and LoadPicture's, whole
// and reduced. The first step also reports the process's peak memory above
// the idle designer; the last times it and the plain decode in turn, pair by
// pair, and gives the medians and the median of the pairs' ratios.
// Offscreen, in the build's
// program folder.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QKeyEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

#include "bench/end_import.h"
#include "bench/pairs.h"
#include "bench/peak_memory.h"
#include "designer/files/modAPIs.h"
#include "designer/import/frmHearthify.h"
#include "designer/import/frmRender.h"
#include "designer/main/frmMain.h"
#include "platform/forms/runtime.h"
#include "platform/pictures/picture.h"

namespace {

constexpr int kWidth = 6000, kHeight = 4000;

// A photo-like picture: smooth gradients, shapes and some grain, so the
// encoder and the decoder work as hard as on a real photo.
QString PhotoFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        QImage photo(kWidth, kHeight, QImage::Format_RGB32);
        QPainter painter(&photo);
        QLinearGradient sky(0, 0, 0, kHeight);
        sky.setColorAt(0, QColor(80, 140, 220));
        sky.setColorAt(0.6, QColor(250, 200, 150));
        sky.setColorAt(1, QColor(40, 90, 30));
        painter.fillRect(photo.rect(), sky);
        QRandomGenerator random(7);
        for (int i = 0; i < 400; ++i) {
            painter.setBrush(QColor::fromHsv(random.bounded(360), 160, 200, 120));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(random.bounded(kWidth), random.bounded(kHeight), 400, 300);
        }
        painter.end();
        for (int y = 0; y < kHeight; y += 3)
            for (int x = 0; x < kWidth; x += 3)
                photo.setPixel(x, y, photo.pixel(x, y) ^ random.bounded(16));
        const QString file = dir.filePath(QStringLiteral("holiday.jpg"));
        QImageWriter writer(file, "jpeg");
        writer.setQuality(90);
        writer.write(photo);
        return file;
    }();
    return path;
}

void StartImport(const QString& path) {
    MainForm().dlgMain.FileName = path;
    modAPIs::LoadImageFile(path);
    QCoreApplication::processEvents();
}

void BM_PlainDecode(benchmark::State& state) {
    const QString path = PhotoFile();
    for (auto _ : state) {
        QImage decoded = QImageReader(path).read();
        benchmark::DoNotOptimize(decoded.constBits());
    }
}
BENCHMARK(BM_PlainDecode)->Unit(benchmark::kMillisecond);

void BM_LoadPicture(benchmark::State& state) {
    const QString path = PhotoFile();
    for (auto _ : state) {
        QImage decoded = pictures::LoadPicture(path);
        benchmark::DoNotOptimize(decoded.constBits());
    }
}
BENCHMARK(BM_LoadPicture)->Unit(benchmark::kMillisecond);

// At 1/8 of each side, as the converter decodes a photo for a fitting that
// shrinks it: almost all of the time is the Huffman decoding.
void BM_LoadPictureReduced(benchmark::State& state) {
    const QString path = PhotoFile();
    for (auto _ : state) {
        const pictures::ReducedPicture reduced =
            pictures::LoadPictureReduced(path, [](QSize) { return 8; });
        benchmark::DoNotOptimize(reduced.image.constBits());
    }
}
BENCHMARK(BM_LoadPictureReduced)->Unit(benchmark::kMillisecond);

void BM_ImportToFittingChooser(benchmark::State& state) {
    const QString path = PhotoFile();
    MainForm().Show();
    QCoreApplication::processEvents();
    long peakAboveIdleKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        EndImport();
        const long idleKb = StatusKb("VmRSS:");
        ResetPeakMemory();
        state.ResumeTiming();

        StartImport(path);

        state.PauseTiming();
        peakAboveIdleKb = std::max(peakAboveIdleKb, StatusKb("VmHWM:") - idleKb);
        state.ResumeTiming();
    }
    EndImport();
    state.counters["peak_above_idle_MiB"] = static_cast<double>(peakAboveIdleKb) / 1024;
    state.counters["decoded_MiB"] = kWidth * kHeight * 4.0 / (1024 * 1024);
}
BENCHMARK(BM_ImportToFittingChooser)->Unit(benchmark::kMillisecond);

void BM_FittingClickToPaletteChooser(benchmark::State& state) {
    const QString path = PhotoFile();
    MainForm().Show();
    for (auto _ : state) {
        state.PauseTiming();
        EndImport();
        StartImport(path);
        frmHearthify& chooser = forms::Instance<frmHearthify>();
        state.ResumeTiming();

        chooser.picStretch_Click();
        QCoreApplication::processEvents();
    }
    EndImport();
}
BENCHMARK(BM_FittingClickToPaletteChooser)->Unit(benchmark::kMillisecond);

// A key pressed alone on a window, as the keyboard sends it.
void PressKey(QWidget& window, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&window, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(&window, &release);
}

// Each key on a palette chooser just opened on the stretched photo, in
// Designer: the likeness is worked out afresh.
void BM_KeyToLikeness(benchmark::State& state, Qt::Key key, const char* text) {
    const QString path = PhotoFile();
    MainForm().Show();
    for (auto _ : state) {
        state.PauseTiming();
        EndImport();
        frmRender::CurLikeness = frmRender::kDesigner;
        StartImport(path);
        forms::Instance<frmHearthify>().picStretch_Click();
        QCoreApplication::processEvents();
        frmRender& chooser = forms::Instance<frmRender>();
        state.ResumeTiming();

        PressKey(chooser, key, QString::fromLatin1(text));
        QCoreApplication::processEvents();
    }
    EndImport();
    frmRender::CurLikeness = frmRender::kDesigner;
}
// A set number of keys: each needs an import of the photo before it.
BENCHMARK_CAPTURE(BM_KeyToLikeness, Closer, Qt::Key_C, "c")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);
BENCHMARK_CAPTURE(BM_KeyToLikeness, Dithered, Qt::Key_I, "i")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

template <typename Step> double SecondsOf(const Step& step) {
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_ImportAgainstPlainDecode(benchmark::State& state) {
    const QString path = PhotoFile();
    MainForm().Show();
    QCoreApplication::processEvents();
    RunPairs(
        state,
        [&] {
            return SecondsOf([&] {
                QImage decoded = QImageReader(path).read();
                benchmark::DoNotOptimize(decoded.constBits());
            });
        },
        [&] {
            EndImport();
            return SecondsOf([&] { StartImport(path); });
        },
        "plain", "import");
    EndImport();
}
BENCHMARK(BM_ImportAgainstPlainDecode)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notice at every shown window is no figure.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    core::SetProgramFolderForTesting(QStringLiteral(QUILTMARK_PROGRAM_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
