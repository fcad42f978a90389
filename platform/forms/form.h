// Windows of the forms runtime.
//
// A window is a class derived from Form, with its controls as members and its
// events as the virtual methods below. Each window class has one instance,
// reached through forms::Instance<T>(), which loads the window at its first
// use: the instance is made and its Load event runs, to its end, before
// Instance returns. Referring to a control of an unloaded window therefore
// loads it, as in
//     forms::Instance<frmHearthify>().picTemp.SetPicture(...);
//
// The order of events:
//   Form_Load    once, when the window is loaded (before it is ever shown).
//                If Load lets an error out, the window does not stay loaded:
//                the instance is deleted and the error passes to the code
//                that referred to the window.
//   Form_Resize  when the window is first shown (it then gets its size) and
//                whenever its size changes while shown; through Dispatch.
//   Form_Unload  when Unload is called, or when the user closes the window
//                with its close box (see SystemClose).
//   Form_OLEDragDrop  after something is dropped on the window, when it takes
//                drops (see SetOLEDropMode); through Dispatch.
//   Form_KeyDown with KeyPreview on, at every key press in the window,
//                before the control that has the focus sees it; through
//                Dispatch.
// forms::End() ends the program without any Unload event.
//
// A disabled window waits for another one, as the owner of a modal dialog
// does: activating it (through the window manager, a task bar or the
// program) or pressing a mouse button on it brings the window shown last
// that is still loaded, visible and enabled back to the front, restored if
// it was minimised, with the focus. Without such a window nothing happens.
//
// A key that no control takes comes to the window: Escape closes a tool
// window as its close box does (SystemClose), and a letter or digit pressed
// alone chooses the option button whose access key it is (controls.h), as on
// a Windows dialog.
//
// A window is a surface (surface.h): its persistent bitmap has the size of
// its client area, the window paints itself from it, and its drawing
// methods work in twips by default.
#ifndef QUILTMARK_PLATFORM_FORMS_FORM_H
#define QUILTMARK_PLATFORM_FORMS_FORM_H

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "platform/forms/click_guard.h"
#include "platform/forms/surface.h"

namespace forms {

class Control;

// ---- Keys -------------------------------------------------------------------
//
// Form_KeyDown gets a key as its Windows virtual-key code: a letter as its
// capital ('A' to 'Z', 65 to 90), a digit of the main keyboard as itself
// ('0' to '9', 48 to 57), so that a handler can write case 'S':, and the
// others below. Shift says which of Shift (1), Ctrl (2) and Alt (4) are held,
// added, as in MouseUp. Keys without a code here (punctuation, and a digit
// typed with Shift, which is its punctuation) are not previewed.
enum KeyCode : int16_t {
    kKeyBack = 8,
    kKeyTab = 9,
    kKeyReturn = 13, // Return and the keypad's Enter
    kKeyShift = 16,
    kKeyControl = 17,
    kKeyMenu = 18, // Alt
    kKeyEscape = 27,
    kKeySpace = 32,
    kKeyPageUp = 33,
    kKeyPageDown = 34,
    kKeyEnd = 35,
    kKeyHome = 36,
    kKeyLeft = 37,
    kKeyUp = 38,
    kKeyRight = 39,
    kKeyDown = 40,
    kKeyInsert = 45,
    kKeyDelete = 46,
    kKeyNumpad0 = 96, // the keypad's digits, 96 to 105
    kKeyF1 = 112,     // F1 to F12, 112 to 123
};

enum ShiftMask : int16_t {
    kShiftMask = 1,
    kCtrlMask = 2,
    kAltMask = 4,
};

// A key and its Shift state as one number, for one switch over both:
//     case forms::KeyChord('S', forms::kCtrlMask):
constexpr int KeyChord(int keyCode, int shift = 0) {
    return shift << 16 | keyCode;
}

enum class BorderStyle {
    None,            // no title bar, no border, no system buttons
    FixedToolWindow, // a small title bar with a close box only: no minimise or
                     // maximise box, also under X11 window managers
                     // (window_manager.h); not resizable
};

enum class StartUpPosition {
    CenterScreen,   // client area centred on the primary screen when first shown
    WindowsDefault, // where the system places new windows
};

// Whether a window takes what is dragged onto it from other programs.
enum class OLEDropMode {
    None,   // it takes no drop (the default)
    Manual, // it takes URLs (files from a file manager, or any other) and
            // hands them to Form_OLEDragDrop
};

class Form : public QWidget, public Surface, public ClickGuard {
  public:
    ~Form() override;

    // Caption (the title; never shown without a title bar).
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    // The client area's size in twips; the window takes that size in pixels
    // and keeps it (the user cannot resize a window of either border style).
    float Width() const noexcept { return m_width; }
    float Height() const noexcept { return m_height; }
    void SetClientSize(float width, float height);

    // Window styles; set them in the constructor, before the window is
    // shown. Neither style shows the window in the task bar.
    void SetBorderStyle(forms::BorderStyle style);
    void SetStartUpPosition(forms::StartUpPosition position) noexcept { m_startUp = position; }

    // Shows the window, not modal. A window shown for the first time is
    // placed by its StartUpPosition and gets its first Resize event.
    void Show();

    // Runs Form_Unload, then hides the window; it is deleted once control
    // returns to the event loop, and the next Instance<T>() loads a new one.
    // Do not use the window after Unload. Unloading a window that is not
    // loaded does nothing. An error that Form_Unload lets out passes to the
    // caller and the window stays loaded.
    void Unload();
    bool IsLoaded() const noexcept { return m_loaded; }

    // A disabled window takes no input, none of its controls included, and
    // waits for another window (see above).
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

    // With the click guard on, the window's controls take no click whose
    // button goes down before the user can have seen the window, or as the
    // second press of the double click that opened it. Times are the window
    // system's, as it stamped the presses (click_guard.h), so a press that
    // waited in the queue while the program was busy counts from when it was
    // made. A press is turned down
    //   - while Load runs, and until the window, shown and loaded, has been
    //     painted on the screen: on X11 until the X server has done that
    //     painting, and by its clock, so a press made before it is turned
    //     down however late it is handled; elsewhere until the painting has
    //     been handed to the window system;
    //   - when a press opened the window (its click's handler loaded or
    //     showed it; PressInHand), inside the system's double-click interval
    //     (QStyleHints::mouseDoubleClickInterval, read at each press) from
    //     that press.
    // A window opened without a press (by a key, a paste, a drop, the
    // program) has no double click to wait out: it takes a press made once it
    // is on the screen. A press turned down and its release give no
    // MouseDown, MouseUp or Click. Off unless set; set it in the constructor.
    // Guard or none, a window that has been unloaded takes no press: one
    // that the window system sent it before it went (the second press of a
    // double click whose first unloaded it) is dropped.
    void SetClickGuard(bool on) noexcept { m_clickGuard = on; }
    bool TakesClick(unsigned long pressTime) const override;

    // With Manual, a drag that carries at least one URL is taken anywhere on
    // the window, over its controls too (none takes a drop of its own), as a
    // copy, while the window is enabled. A disabled window, a drag with no
    // URL (text alone) and one whose source does not offer a copy are
    // refused: the source sees the drop turned down. The URLs are not
    // looked at; the handler decides about each. Set it in the constructor.
    void SetOLEDropMode(forms::OLEDropMode mode);

    // Runs `handler` through Dispatch, queued, once the window has been
    // painted on the screen for the first time, so what it does (a message
    // box, another window) comes over the painted window; queued at once if
    // the window has been painted already. Handlers run in the order given.
    void AfterFirstPaint(std::function<void()> handler);

    // Makes the window the active one, with the keyboard focus.
    void SetFocus();

    // With KeyPreview on, Form_KeyDown sees every key press in the window
    // (the window's own and its controls') before the control that has the
    // focus does; a handler that sets KeyCode to 0 keeps the key from the
    // control. Off unless set. Keys pressed in another window (a dialog the
    // window owns included) are not seen, nor are keys while the window is
    // disabled: it takes none, whether or not it is the active window.
    bool KeyPreview() const noexcept { return m_keyPreview; }
    void SetKeyPreview(bool on);

    // The control that has the keyboard focus in this window (or would have
    // it when the window is next active), or null when none has it: the
    // window itself, or nothing, has it then.
    Control* ActiveControl() const;

    void Refresh() override;

  protected:
    Form();

    virtual void Form_Load() {}
    virtual void Form_Resize() {}
    virtual void Form_Unload() {}
    // The URLs of an accepted drop, in the source's order, at least one. It
    // runs once the drop has ended, so the source is not kept waiting while
    // the handler shows a message or a window.
    virtual void Form_OLEDragDrop(const QList<QUrl>& /*Urls*/) {}
    // A key pressed, with KeyPreview on: KeyCode and Shift as described at
    // the top. Setting KeyCode to 0 keeps the key from the focused control.
    virtual void Form_KeyDown(int16_t& KeyCode, int16_t Shift);

    // The close box, the system's close key, or Escape in a tool window. By
    // default the window is unloaded; a window may do otherwise (the main
    // window ends the program).
    virtual void SystemClose();

    void SurfaceChanged() override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    friend Form* FindLoadedForm(std::type_index type);
    friend void LoadForm(std::type_index type, Form* form);

    void ApplyWindowFlags();
    // Whether a drag or drop carrying `event`'s data is taken now; marks the
    // event accepted as a copy, or ignored.
    bool TakeDrop(QDropEvent& event);
    void RunAfterFirstPaint();
    // The click guard's mark that the window is on the screen.
    void ReachScreen();

    float m_width = 0, m_height = 0;
    forms::BorderStyle m_borderStyle = forms::BorderStyle::FixedToolWindow;
    forms::StartUpPosition m_startUp = forms::StartUpPosition::WindowsDefault;
    bool m_loaded = false;
    bool m_unloaded = false; // by Unload, for good
    bool m_shownOnce = false;
    bool m_resized = false;
    bool m_clickGuard = false;
    bool m_inLoad = false;
    bool m_painted = false;
    std::vector<std::function<void()>> m_afterFirstPaint;
    bool m_keyPreview = false;
    // The click guard: the press that opened the window, whether the window
    // is on the screen, and since when by the window system's clock where
    // that is known.
    std::optional<unsigned long> m_openingPress;
    bool m_screenAsked = false;
    bool m_onScreen = false;
    std::optional<unsigned long> m_onScreenAt;
    unsigned long long m_shownAt = 0; // the count of Show calls at the last one
    std::type_index m_type = typeid(Form);
};

// The loaded instance of a window class, or null.
Form* FindLoadedForm(std::type_index type);
// Registers a new instance as loaded and runs its Load event (see above).
void LoadForm(std::type_index type, Form* form);

// The one instance of window class T (default constructible), loaded at the
// first call and after every Unload.
template <class T> T& Instance() {
    if (Form* loaded = FindLoadedForm(typeid(T))) return static_cast<T&>(*loaded);
    T* form = new T();
    LoadForm(typeid(T), form);
    return *form;
}

// Whether window class T is loaded now; never loads it.
template <class T> bool IsLoaded() {
    return FindLoadedForm(typeid(T)) != nullptr;
}

} // namespace forms

#endif
