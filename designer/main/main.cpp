// The designer program: the forms runtime loads and shows the start-up
// window, frmMain, whose Load event runs the start-up, then waits for the
// user. The program ends only through frmMain's close button.
#include <QApplication>
#include <QIcon>

#include "designer/main/frmMain.h"
#include "platform/forms/runtime.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltmark"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/art/quiltmark.png")));
    QApplication::setQuitOnLastWindowClosed(false);
    forms::Dispatch([] { MainForm().Show(); });
    return QApplication::exec();
}
