// Hostile pattern files and pictures through the Open command, from the
// click to its one message: the time of each open, and the process's peak
// memory above the idle designer against the file's size. The goals: every
// file of up to 64 MiB ends within a second, in less than 8 times its size
// (a picture that opens may take the memory of its pixels). The dialog and
// the message box are scripted; offscreen, in the build's program folder.
#include <QCoreApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <optional>

#include "bench/end_import.h"
#include "bench/peak_memory.h"
#include "designer/main/frmMain.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/runtime.h"
#include "tests/support/jpeg_writer.h"
#include "tests/support/pattern_files.h"

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

// The slowest document the bounds let through: a document type declaration
// at its longest, with attribute defaults that each element is compared
// with, and elements up to the node bound.
QByteArray LongestDoctype() {
    QByteArray attributes;
    for (int i = 0; i < 520; ++i) attributes += " b" + QByteArray::number(i) + " CDATA \"1\"";
    return "<!DOCTYPE p [<!ATTLIST x" + attributes + ">]><p>" + QByteArray("<a/>").repeated(9990) +
           "</p>";
}

QByteArray Utf16(const QByteArray& utf8) {
    QStringEncoder encoder(QStringConverter::Utf16);
    return QByteArray(encoder(QString::fromUtf8(utf8)));
}

// The file `make` gives, named `name` (which decides the loader), opened.
void OpenHostile(benchmark::State& state, const QString& name,
                 const std::function<QByteArray()>& make) {
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    qint64 size = 0;
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        size = file.write(make());
    }
    QString message;
    forms::SetMessageBoxScript([&](const QString& prompt) { message = prompt; });
    forms::CommonDialog::SetScript([&](const forms::CommonDialog::Use&) {
        return std::optional(forms::CommonDialog::Choice{path});
    });

    long peakAboveIdleKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QCoreApplication::processEvents();
        const long idleKb = StatusKb("VmRSS:");
        ResetPeakMemory();
        state.ResumeTiming();

        MainForm().imgLoad_Click();

        state.PauseTiming();
        peakAboveIdleKb = std::max(peakAboveIdleKb, StatusKb("VmHWM:") - idleKb);
        // A picture that opens leaves its fitting chooser open.
        EndImport();
        state.ResumeTiming();
    }
    forms::CommonDialog::SetScript({});
    forms::SetMessageBoxScript({});
    const double fileMiB = static_cast<double>(size) / kMiB;
    state.counters["file_MiB"] = fileMiB;
    state.counters["peak_above_idle_MiB"] = static_cast<double>(peakAboveIdleKb) / 1024;
    state.counters["peak_per_file_size"] = static_cast<double>(peakAboveIdleKb) / 1024 / fileMiB;
    state.SetLabel(message.isEmpty() ? "opens"
                                     : message.section(QLatin1Char('\n'), -1).toStdString());
}

void BM_OpenHostilePattern(benchmark::State& state, const std::function<QByteArray()>& make) {
    OpenHostile(state, QStringLiteral("hostile.qmp"), make);
}

void BM_OpenHostilePicture(benchmark::State& state, const std::function<QByteArray()>& make) {
    OpenHostile(state, QStringLiteral("hostile.jpg"), make);
}

BENCHMARK_CAPTURE(BM_OpenHostilePattern, attributes_80000, [] {
    return hostile::Attributes(80000);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, sibling_elements_1000000, [] {
    return hostile::Siblings(1000000);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, empty_elements_64MiB, [] {
    return hostile::EmptyElements(64 * kMiB);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, element_name_10MB, [] {
    return hostile::LongName(10 * 1000 * 1000);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, binary_pattern_70MB, [] {
    return hostile::BigBinaryPattern(70 * 1000 * 1000);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, text_64MiB, [] {
    return "<p>" + QByteArray(64 * kMiB - 7, 't') + "</p>";
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, utf16_empty_elements_64MiB, [] {
    return Utf16(QByteArray("<a/>").repeated(8 * kMiB));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, longest_doctype_within_bounds, LongestDoctype)
    ->Unit(benchmark::kMillisecond);

// Progressive JPEGs of the largest size taken whose scans hold almost no
// data, so that all their time is the passes over the picture's blocks:
// the usual scans, and as many as the scan limit lets through, and one more.
BENCHMARK_CAPTURE(BM_OpenHostilePicture, jpeg_8192x8192_usual_scans, [] {
    return jpeg::FlatProgressive(8192, 8192, jpeg::UsualScans());
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePicture, jpeg_8192x8192_499_scans, [] {
    return jpeg::FlatProgressive(8192, 8192, jpeg::SuccessiveScans(499));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePicture, jpeg_8192x8192_501_scans, [] {
    return jpeg::FlatProgressive(8192, 8192, jpeg::SuccessiveScans(501));
})->Unit(benchmark::kMillisecond);

} // namespace
