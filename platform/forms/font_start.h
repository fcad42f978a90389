// The system's font service started early, on a thread of its own, while
// the QApplication connects to the display: the main window's first font
// then costs nothing more.
#ifndef QUILTMARK_PLATFORM_FORMS_FONT_START_H
#define QUILTMARK_PLATFORM_FORMS_FONT_START_H

#include <thread>

namespace forms {

// Starts it; join the thread (or let it go out of scope) before the first
// font is asked for. Where fonts need no start-up the thread has nothing to
// do.
std::jthread StartFonts();

} // namespace forms

#endif
