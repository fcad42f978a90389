#include "designer/main/program.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "designer/main/frmMain.h"
#include "platform/forms/runtime.h"

int RunProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltmark"));
    // From a decoded PNG: a QIcon made from the file name would load every
    // image reader plugin to guess its format.
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(QImage(QStringLiteral(":/art/quiltmark.png"), "PNG"))));
    // Closing windows never ends the program; only End does.
    QApplication::setQuitOnLastWindowClosed(false);
    forms::Dispatch([] { MainForm().Show(); });
    return QApplication::exec();
}
