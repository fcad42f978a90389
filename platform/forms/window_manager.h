// What the X11 window manager is told about a window beyond what Qt derives
// from its flags, and what the X server is asked that Qt does not ask. Off
// X11 (the tests' offscreen platform included) nothing here does anything.
#ifndef QUILTMARK_PLATFORM_FORMS_WINDOW_MANAGER_H
#define QUILTMARK_PLATFORM_FORMS_WINDOW_MANAGER_H

#include <functional>

class QWidget;

namespace forms {

// Keeps the minimise box off a top-level window whose flags ask for a title
// bar and a close box only. Qt says so in the window's Motif hints, which
// xfwm4 and mutter follow; openbox ignores them and gives every normal,
// dialog and utility window a minimise box, but none to a toolbar. So under
// openbox, and only there (mutter leaves a toolbar without any frame), the
// window is declared a toolbar before its other types. Call it before the
// window is first shown; it makes the native window. Gives true when it
// declared a toolbar: openbox does not place one as it places a new window
// (it would show at the screen's bottom-left corner), so the caller does.
bool KeepMinimiseBoxOff(QWidget& window);

// Whether AskServerTime can ask: on X11 with Qt's connection to the server.
bool HasServerTime();

// Asks the X server for its time once it has done everything the program
// has asked of it so far (the window's painting included), in the units of
// QInputEvent::timestamp(): every input event stamped earlier happened
// before that. `reply` runs with it from the event loop, a few
// milliseconds later, unless the window is gone by then. Gives false, and
// never runs `reply`, off X11. The window must be shown.
bool AskServerTime(QWidget& window, std::function<void(unsigned long time)> reply);

} // namespace forms

#endif
