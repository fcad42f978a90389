// What a control asks of the window it lies on before a button going down
// on it starts a click, and what a window learns of the click that opened
// it. Form implements the guard (its click guard, form.h); a control on any
// other top-level widget takes every click.
//
// Times are the window system's, in milliseconds, as QInputEvent::timestamp()
// gives them: the moment the user pressed, however late the program gets to
// the event.
#ifndef QUILTMARK_PLATFORM_FORMS_CLICK_GUARD_H
#define QUILTMARK_PLATFORM_FORMS_CLICK_GUARD_H

#include <optional>

namespace forms {

class ClickGuard {
  public:
    // Whether a button that went down on one of the window's controls at
    // `pressTime` starts a click.
    virtual bool TakesClick(unsigned long pressTime) const = 0;

  protected:
    ~ClickGuard() = default;
};

// While a control hands on the events of a button it took (MouseDown,
// MouseUp, Click), the time that button went down; otherwise nothing. A
// window loaded or shown by such a handler was opened by that press.
std::optional<unsigned long> PressInHand();

// Whether window-system time `a` comes before `b`. The clock is 32 bits wide
// on X11 and wraps after 49 days; times less than 24 days apart compare
// right across the wrap.
constexpr bool EarlierThan(unsigned long a, unsigned long b) {
    return static_cast<int>(static_cast<unsigned int>(a) - static_cast<unsigned int>(b)) < 0;
}

} // namespace forms

#endif
