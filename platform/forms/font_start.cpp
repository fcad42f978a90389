#include "platform/forms/font_start.h"

#include <fontconfig/fontconfig.h>

namespace forms {

std::jthread StartFonts() {
    // fontconfig reads its configuration and font caches at the first font,
    // some milliseconds.
    return std::jthread(FcInit);
}

} // namespace forms
