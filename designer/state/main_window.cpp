#include "designer/state/main_window.h"

namespace modGlobals {

namespace {

constexpr COLORREF kLightGreen = 0x0080FF80;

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

void DrawLightGreenFrame(forms::Form& window, const forms::Control& control) {
    const float L = control.Left(), T = control.Top(), w = control.Width(), h = control.Height();
    window.FilledBox(L - 30, T - 30, L + w + 15, T + h + 15, kLightGreen);
}

} // namespace modGlobals
