#include "platform/forms/window_manager.h"

namespace forms {

// Windows follows the window's flags: a title bar and a close box only give
// no minimise box.
bool KeepMinimiseBoxOff(QWidget&) {
    return false;
}

// Windows paints a window before it returns from the paint it was asked
// for, so a guarded window counts as on the screen once painted; there is
// no server to ask.
bool HasServerTime() {
    return false;
}

bool AskServerTime(QWidget&, std::function<void(unsigned long)>) {
    return false;
}

} // namespace forms
