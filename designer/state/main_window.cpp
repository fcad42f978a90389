#include "designer/state/main_window.h"

namespace modGlobals {

namespace {

MainWindow* g_main = nullptr;

} // namespace

MainWindow::MainWindow() {
    g_main = this;
}

MainWindow::~MainWindow() {
    // An unloaded window goes after its successor may have been made.
    if (g_main == this) g_main = nullptr;
}

MainWindow& Main() {
    return *g_main;
}

} // namespace modGlobals
