// The designer itself, started as usual, ending at its first paint.
#include <QCoreApplication>

#include "designer/main/program.h"
#include "first_paint.h"

Q_COREAPP_STARTUP_FUNCTION(ReportFirstPaint)

int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
