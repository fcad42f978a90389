// The yardstick: a minimal Qt Widgets program that shows one empty window of
// the main window's size, ending at its first paint.
#include <QApplication>
#include <QWidget>

#include "first_paint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ReportFirstPaint();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(528, 425);
    window.show();
    return QApplication::exec();
}
