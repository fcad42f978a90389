#include "platform/forms/window_manager.h"

namespace forms {

// Windows follows the window's flags: a title bar and a close box only give
// no minimise box.
bool KeepMinimiseBoxOff(QWidget&) {
    return false;
}

} // namespace forms
