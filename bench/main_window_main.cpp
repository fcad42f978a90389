// The main of the benchmarks that run against the designer's main window:
// the window shown on the offscreen platform (unless a display is asked
// for), its files in the program's folder, then every benchmark.
#include <QApplication>

#include <benchmark/benchmark.h>

#include "designer/main/frmMain.h"
#include "platform/forms/runtime.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform's notice at every shown window is no figure.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QApplication app(argc, argv);
    core::SetProgramFolderForTesting(QStringLiteral(QUILTMARK_PROGRAM_DIR));
    forms::Dispatch([] { MainForm().Show(); });
    QCoreApplication::processEvents();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
