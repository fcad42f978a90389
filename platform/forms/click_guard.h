// What a control asks of the window it lies on before a button going down
// on it starts a click. Form implements it (its click guard, form.h); a
// control on any other top-level widget takes every click.
#ifndef QUILTMARK_PLATFORM_FORMS_CLICK_GUARD_H
#define QUILTMARK_PLATFORM_FORMS_CLICK_GUARD_H

namespace forms {

class ClickGuard {
  public:
    // Whether a button going down on one of the window's controls now
    // starts a click.
    virtual bool TakesClicks() const = 0;

  protected:
    ~ClickGuard() = default;
};

} // namespace forms

#endif
