#include "platform/forms/window_manager.h"

namespace forms {

// Windows follows the window's flags: a title bar and a close box only give
// no minimise box.
bool KeepMinimiseBoxOff(QWidget&) {
    return false;
}

// No server to ask on Windows: as off X11, a guarded window counts as on
// the screen once it has painted after its Load (form.h).
bool HasServerTime() {
    return false;
}

bool AskServerTime(QWidget&, std::function<void(unsigned long)>) {
    return false;
}

} // namespace forms
