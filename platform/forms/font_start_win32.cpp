#include "platform/forms/font_start.h"

namespace forms {

// The system's fonts are ready for every program.
std::jthread StartFonts() {
    return {};
}

} // namespace forms
