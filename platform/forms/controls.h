// The controls of the forms runtime: picture boxes, images, labels, shapes,
// a one-line text box, option buttons, and indexed sets of them.
//
// A control is made with its window (or another control) as Qt parent and
// lives as long as it; designer windows hold their controls as members. A
// control is visible when made (it shows when its window does).
// Place and size are in twips of the window, turned into pixels by rounding
// to the nearest pixel, ties to even. Colours are COLORREF 0x00BBGGRR.
//
// Labels, images and shapes are drawn on the window's surface, over its
// persistent bitmap, and their transparent parts show it; picture boxes,
// text boxes and option buttons are windows of their own and lie above them
// (Form::Show puts them on top).
//
// Events are public std::function members that the window sets to its
// handlers. The control calls them through forms::Dispatch, so an error a
// handler lets out ends the program with the runtime's report. A hidden or
// disabled control (or one on a disabled window) gets no mouse events.
//   MouseUp(Button, Shift, X, Y): a mouse button pressed on the control is
//     released. Button 1 left, 2 right, 4 middle; Shift 1 Shift, 2 Ctrl,
//     4 Alt, added; X and Y in twips from the control's top-left corner.
//   MouseDown(Button, Shift, X, Y): a mouse button goes down on the control.
//   MouseMove(Button, Shift, X, Y): the pointer moves while a button that
//     went down on the control is held (Button: those held, added), also
//     outside the control, which keeps the pointer until the release; X and
//     Y may then be negative or past the control's size.
//   Click(): after MouseUp, when the left button is released over the
//     control.
// All four come only for a button that went down on the control while its
// window took clicks (see Form::SetClickGuard).
//   ToolTipAt(X, Y): when set, the tooltip shown for the point (X, Y) in
//     twips is the text it gives (none for an empty one) instead of
//     ToolTipText.
//
// The keyboard focus: a text box takes it on a click, and a picture box
// does too (so a click on one takes the focus from a text box); a picture
// box draws no mark for it. Images, labels and shapes never take it.
#ifndef QUILTMARK_PLATFORM_FORMS_CONTROLS_H
#define QUILTMARK_PLATFORM_FORMS_CONTROLS_H

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/runtime_error.h"
#include "platform/forms/surface.h"
#include "platform/pictures/picture.h"

class QLineEdit;
class QRadioButton;

namespace forms {

// The Shift argument of the events: 1 Shift, 2 Ctrl, 4 Alt, added.
int16_t ShiftState(Qt::KeyboardModifiers modifiers);

class Control : public QWidget {
  public:
    using ClickHandler = std::function<void()>;
    using MouseHandler = std::function<void(int16_t Button, int16_t Shift, float X, float Y)>;
    using MouseUpHandler = MouseHandler;

    ClickHandler Click;
    MouseHandler MouseDown;
    MouseHandler MouseMove;
    MouseUpHandler MouseUp;
    std::function<QString(float X, float Y)> ToolTipAt;

    // Place and size in twips. Move sets all four.
    float Left() const noexcept { return m_left; }
    float Top() const noexcept { return m_top; }
    float Width() const noexcept { return m_width; }
    float Height() const noexcept { return m_height; }
    void SetLeft(float left);
    void SetTop(float top);
    void Move(float left, float top, float width, float height);

    // The control's own visibility (its window may still be hidden).
    bool Visible() const { return !isHidden(); }
    void SetVisible(bool visible) { setVisible(visible); }

    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool enabled) { setEnabled(enabled); }

    QString ToolTipText() const { return toolTip(); }
    void SetToolTipText(const QString& text) { setToolTip(text); }

    // Gives the control the keyboard focus: at once when its window is the
    // active one, else when the window next becomes active. Does nothing on
    // a disabled control.
    void SetFocus() { setFocus(Qt::OtherFocusReason); }

    // Windowed controls (picture boxes, text boxes) lie above the others.
    virtual bool IsWindowed() const { return false; }

  protected:
    explicit Control(QWidget* parent);

    // Called after the pixel geometry has changed.
    virtual void GeometryChanged() {}
    // For controls that size themselves: a new size in pixels, kept in
    // twips as the pixel count times the twips per pixel.
    void SetPixelSize(int width, int height);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void ApplyGeometry();

    float m_left = 0, m_top = 0, m_width = 0, m_height = 0;
    Qt::MouseButtons m_takenButtons; // down, and went down while clicks were taken
    unsigned long m_pressTime = 0;   // when the last of them went down (click_guard.h)
};

// A picture box: a child window with its own persistent bitmap (see
// surface.h), shown as it is. White at first; coordinates in twips unless
// SetScaleMode says pixels.
class PictureBox : public Control, public Surface {
  public:
    explicit PictureBox(QWidget* parent);

    // With AutoSize, assigning a picture makes the box the picture's size.
    bool AutoSize() const noexcept { return m_autoSize; }
    void SetAutoSize(bool autoSize) noexcept { m_autoSize = autoSize; }

    // Draws the picture into the bitmap at (0, 0), after resizing the box to
    // the picture's pixel size when AutoSize is on. Transparent parts of the
    // picture show BackColor. A null image leaves box and bitmap as they are.
    void SetPicture(const QImage& picture);

    // SetPicture(pictures::LoadPicture(path)) in one step, with the same
    // result and errors (platform/pictures/picture.h); when it can, the
    // picture is decoded straight into the bitmap, which saves a copy of a
    // large photo and its memory, and the fill of a bitmap made for it. A
    // file that fails there leaves the box at the picture's size, all in
    // BackColor, not as it was.
    void LoadPicture(const QString& path);
    // The same on a picture file's bytes in memory.
    void LoadPicture(const QByteArray& bytes, const QString& name);

    void Refresh() override;
    bool IsWindowed() const override { return true; }

  protected:
    void GeometryChanged() override;
    void SurfaceChanged() override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void LoadPictureFrom(pictures::PictureFile& file);

    bool m_autoSize = false;
    // The size of a picture about to be decoded into the bitmap, until the
    // next change of geometry: a new bitmap of that size needs no fill.
    QSize m_decodedSize;
};

// An image: a picture drawn at the control's top-left corner, unscaled and
// clipped to the control, its transparent parts showing the window beneath.
// Takes Click and MouseUp.
class Image : public Control {
  public:
    explicit Image(QWidget* parent);

    void SetPicture(const QImage& picture);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_picture;
};

enum class Alignment { LeftJustify, RightJustify, Center };
enum class BackStyle { Transparent, Opaque };

// A label: a caption in the label's font and ForeColor. With AutoSize the
// label takes the size of its one-line caption (width and height from the
// font's metrics) whenever caption or font change; otherwise the caption is
// word-wrapped within the label's width. Black text, transparent, left
// aligned at first.
class Label : public Control {
  public:
    explicit Label(QWidget* parent);

    const QString& Caption() const noexcept { return m_caption; }
    void SetCaption(const QString& caption);

    bool AutoSize() const noexcept { return m_autoSize; }
    void SetAutoSize(bool autoSize);

    // QWidget's font; setting it resizes an AutoSize label.
    void SetFont(const QFont& font);

    COLORREF ForeColor() const noexcept { return m_foreColor; }
    void SetForeColor(COLORREF color);
    COLORREF BackColor() const noexcept { return m_backColor; }
    void SetBackColor(COLORREF color);
    forms::BackStyle BackStyle() const noexcept { return m_backStyle; }
    void SetBackStyle(forms::BackStyle style);
    forms::Alignment Alignment() const noexcept { return m_alignment; }
    void SetAlignment(forms::Alignment alignment);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void SizeToCaption();

    QString m_caption;
    bool m_autoSize = false;
    COLORREF m_foreColor = 0x00000000;
    COLORREF m_backColor = 0x00FFFFFF;
    forms::BackStyle m_backStyle = forms::BackStyle::Transparent;
    forms::Alignment m_alignment = forms::Alignment::LeftJustify;
};

enum class ShapeKind { Rectangle, RoundedRectangle };

// A shape: a rectangle or rounded rectangle within the control's bounds,
// with a border of BorderWidth pixels drawn inside them in BorderColor and,
// when FillOpaque, the inside filled with FillColor. Black border and fill,
// border 1 pixel, fill transparent at first. Takes no mouse events (they go
// to what lies beneath) unless SetTakesMouse(true).
class Shape : public Control {
  public:
    explicit Shape(QWidget* parent);

    ShapeKind Kind() const noexcept { return m_kind; }
    void SetKind(ShapeKind kind);
    COLORREF FillColor() const noexcept { return m_fillColor; }
    void SetFillColor(COLORREF color);
    bool FillOpaque() const noexcept { return m_fillOpaque; }
    void SetFillOpaque(bool opaque);
    COLORREF BorderColor() const noexcept { return m_borderColor; }
    void SetBorderColor(COLORREF color);
    int16_t BorderWidth() const noexcept { return m_borderWidth; }
    void SetBorderWidth(int16_t width);
    void SetTakesMouse(bool takes) { setAttribute(Qt::WA_TransparentForMouseEvents, !takes); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ShapeKind m_kind = ShapeKind::Rectangle;
    COLORREF m_fillColor = 0x00000000;
    bool m_fillOpaque = false;
    COLORREF m_borderColor = 0x00000000;
    int16_t m_borderWidth = 1;
};

// A one-line text box in the system's look. Empty at first. The keys it
// knows (typing, and its own Ctrl+Z, Ctrl+C, Ctrl+V, and Ctrl+Y and
// Ctrl+Shift+Z, which redo its typing on every system) are its own while it
// has the focus. It takes no drop of its own: something dragged onto it goes
// to its window (see Form::SetOLEDropMode), and its text is changed only by
// typing, pasting and SetText. Its text has no length limit (a QLineEdit's
// is 32 767 characters): SetText keeps all of it.
//   Change(): the text has changed, by typing or by SetText.
class TextBox : public Control {
  public:
    explicit TextBox(QWidget* parent);
    ~TextBox() override;

    std::function<void()> Change;

    QString Text() const;
    void SetText(const QString& text);

    bool IsWindowed() const override { return true; }

  protected:
    void GeometryChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QLineEdit* m_edit; // a child of the control
};

// An option button: a round button with a caption beside it, in the
// system's look, one of a group of which one at a time is chosen. The option
// buttons with the same parent are a group: choosing one clears the others.
// None is chosen at first.
//
// An "&" in the caption marks the letter after it as the access key, which
// the caption shows underlined ("&&" is a plain "&"). Alt and that letter
// choose the button while its window is the active one, and so does the
// letter alone while the control with the focus takes no text (see
// Form::keyPressEvent). A hidden or disabled button cannot be chosen so.
//   Click(): the user chose the button while another one, or none, was:
//     with the mouse (under the window's click guard, as the other
//     controls), its access key, or the space bar while it has the focus.
//     Choosing the chosen one again gives no Click, and neither does
//     SetValue. There is no MouseUp.
class OptionButton : public Control {
  public:
    explicit OptionButton(QWidget* parent);
    ~OptionButton() override;

    QString Caption() const;
    void SetCaption(const QString& caption);

    // Whether it is the chosen one. Setting it true clears the others.
    bool Value() const;
    void SetValue(bool value);

    // The caption's access key as an upper-case letter or digit; a null
    // QChar without one.
    QChar AccessKey() const;

    // Chooses the button as its access key does, and gives it the focus.
    void Choose();

    // Chooses the option button on `window` whose access key is `key`, as
    // Choose does; false when no shown and enabled one has it.
    static bool ChooseByAccessKey(QWidget& window, QChar key);

    bool IsWindowed() const override { return true; }

  protected:
    void GeometryChanged() override;

  private:
    class Button;
    void Chosen();

    Button* m_button; // a child of the control
};

// An indexed set of like controls, indexes 0 to count - 1, made at once with
// the same parent. The set's events pass the Index of the control they came
// from. An index outside the set raises kErrControlArrayElement (340).
template <class T> class ControlArray {
  public:
    std::function<void(int16_t Index)> Click;
    std::function<void(int16_t Index, int16_t Button, int16_t Shift, float X, float Y)> MouseUp;

    ControlArray(QWidget* parent, int16_t count) {
        for (int16_t index = 0; index < count; ++index) {
            auto& control = m_controls.emplace_back(std::make_unique<T>(parent));
            control->Click = [this, index] {
                if (Click) Click(index);
            };
            control->MouseUp = [this, index](int16_t button, int16_t shift, float x, float y) {
                if (MouseUp) MouseUp(index, button, shift, x, y);
            };
        }
    }

    ControlArray(const ControlArray&) = delete;
    ControlArray& operator=(const ControlArray&) = delete;

    T& operator()(int index) {
        if (index < 0 || index >= Count()) core::Raise(core::kErrControlArrayElement);
        return *m_controls[static_cast<std::size_t>(index)];
    }

    int16_t Count() const noexcept { return static_cast<int16_t>(m_controls.size()); }

  private:
    std::vector<std::unique_ptr<T>> m_controls;
};

} // namespace forms

#endif
