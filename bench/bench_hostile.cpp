// Hostile pattern files through the Open command, from the click to its one
// message: the time of each open, and the process's peak memory above the
// idle designer against the file's size. The goals: every file of up to
// 64 MiB ends within a second, in less than 8 times its size. The dialog
// and the message box are scripted; offscreen, in the build's program
// folder.
#include <QApplication>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <string>

#include "designer/main/frmMain.h"
#include "platform/forms/common_dialog.h"
#include "platform/forms/runtime.h"

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

QByteArray Attributes(int count) {
    QByteArray xml = "<p";
    for (int i = 0; i < count; ++i) xml += " a" + QByteArray::number(i) + "=\"\"";
    return xml + "><palette>4</palette></p>";
}

QByteArray Siblings(qsizetype count) {
    return "<p><palette>4</palette>" + QByteArray("<a/>").repeated(count) + "</p>";
}

// A binary record with palette 7, and then anything.
QByteArray BigBinary(qsizetype size) {
    QByteArray bytes(1024, '9');
    bytes += QByteArray("\x03\x00"
                        "Big",
                        5) +
             QByteArray(12, '\0') + QByteArray("\x07\x00", 2);
    bytes.resize(size, 'x');
    return bytes;
}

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

// Kilobytes of a line of /proc/self/status ("VmRSS:", "VmHWM:").
long StatusKb(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == key) {
            long kb = 0;
            status >> kb;
            return kb;
        }
    return 0;
}

void ResetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_OpenHostilePattern(benchmark::State& state, const std::function<QByteArray()>& make) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("hostile.qmp"));
    qint64 size = 0;
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        size = file.write(make());
    }
    QString message;
    forms::SetMessageBoxScript([&](const QString& prompt) { message = prompt; });
    forms::CommonDialog::SetScript([&](const auto&, const QString&) { return path; });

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

BENCHMARK_CAPTURE(BM_OpenHostilePattern, attributes_80000, [] {
    return Attributes(80000);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, sibling_elements_1000000, [] {
    return Siblings(1000000);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, empty_elements_64MiB, [] {
    return QByteArray("<a/>").repeated(16 * kMiB);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, element_name_10MB, [] {
    return "<" + QByteArray(10 * 1000 * 1000, 'n') + "/>";
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, binary_pattern_70MB, [] {
    return BigBinary(70 * 1000 * 1000);
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, text_64MiB, [] {
    return "<p>" + QByteArray(64 * kMiB - 7, 't') + "</p>";
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, utf16_empty_elements_64MiB, [] {
    return Utf16(QByteArray("<a/>").repeated(8 * kMiB));
})->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenHostilePattern, longest_doctype_within_bounds, LongestDoctype)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    forms::SetProgramFolderForTesting(QStringLiteral(QUILTMARK_PROGRAM_DIR));
    forms::Dispatch([] { MainForm().Show(); });
    QCoreApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
