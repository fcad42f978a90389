/*
 * Draws a window's controls as Qt widgets and turns the mouse, key and button events they get into
 * calls of the handlers set on them. Positions and sizes are kept in twips; ApplyGeometry turns
 * them into pixels and then calls GeometryChanged, where a derived control fits its bitmap or
 * inner Qt widget. A button going down is first put to the window's ClickGuard, and a refused one
 * leads to no MouseDown, MouseUp or Click. While a taken press is handed on, g_pressInHand holds
 * its time for PressInHand. Setters that change the look store the value and call update(), and
 * the paint methods draw from what is stored.
 */
#include "platform/forms/controls.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadioButton>
#include <QShortcutEvent>
#include <QToolTip>

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/forms/click_guard.h"
#include "platform/forms/runtime.h"

namespace forms {

namespace {

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

// Each code is a bit of its own, so ButtonsCode can join several; a button other than these three
// gives 0 and adds nothing.
int16_t ButtonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

} // namespace

// The keys are added up as bits: Shift and Ctrl held together give 1 | 2 = 3, and all three give
// 7.
int16_t ShiftState(Qt::KeyboardModifiers modifiers) {
    int16_t shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= 1;
    if (modifiers & Qt::ControlModifier) shift |= 2;
    if (modifiers & Qt::AltModifier) shift |= 4;
    return shift;
}

namespace {

// Joins the codes of the buttons held: left and middle together give 1 | 4 = 5.
int16_t ButtonsCode(Qt::MouseButtons buttons) {
    int16_t code = 0;
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (buttons & button) code |= ButtonCode(button);
    return code;
}

// The fraction of a pixel is kept: at 15 twips a pixel, 10.5 pixels give 157.5.
float ToTwipsX(double pixels) {
    return static_cast<float>(pixels) * TwipsPerPixelX();
}

float ToTwipsY(double pixels) {
    return static_cast<float>(pixels) * TwipsPerPixelY();
}

// Written by HoldingPress alone. It has no lock and relies on widget events running on one thread,
// as Qt's do.
std::optional<unsigned long> g_pressInHand;

// The press whose events a control hands on, for as long as it does.
class HoldingPress {
  public:
    // The time found is kept and put back by the destructor, so holders can nest. If a handler for
    // a press at 1000 runs an event loop in which a press at 2000 is handed on, PressInHand gives
    // 2000 inside and 1000 again afterwards, also when a handler leaves by an exception.
    explicit HoldingPress(unsigned long pressTime) : m_outer(g_pressInHand) {
        g_pressInHand = pressTime;
    }
    ~HoldingPress() { g_pressInHand = m_outer; }
    HoldingPress(const HoldingPress&) = delete;
    HoldingPress& operator=(const HoldingPress&) = delete;

  private:
    std::optional<unsigned long> m_outer;
};

// Whether the window under `control` takes a button going down at `pressTime`.
bool WindowTakesClick(const QWidget& control, unsigned long pressTime) {
    // The cast gives null for a top-level widget that does not implement the guard, and such a
    // window takes the click.
    const auto* guard = dynamic_cast<const ClickGuard*>(control.window());
    return !guard || guard->TakesClick(pressTime);
}

} // namespace

std::optional<unsigned long> PressInHand() {
    return g_pressInHand;
}
// ---- Control ----------------------------------------------------------------

Control::Control(QWidget* parent) : QWidget(parent) {
    // Visible unless hidden, also when made on a window that is already shown.
    if (parent) show();
}

void Control::SetLeft(float left) {
    m_left = left;
    ApplyGeometry();
}

void Control::SetTop(float top) {
    m_top = top;
    ApplyGeometry();
}

// A negative width or height becomes 0. The four values are stored before the one ApplyGeometry,
// so GeometryChanged runs once for the whole move and not at each step.
void Control::Move(float left, float top, float width, float height) {
    m_left = left;
    m_top = top;
    m_width = std::max(width, 0.0f);
    m_height = std::max(height, 0.0f);
    ApplyGeometry();
}

// The size is stored in twips like any other and comes back to pixels through ApplyGeometry.
void Control::SetPixelSize(int width, int height) {
    m_width = static_cast<float>(width) * TwipsPerPixelX();
    m_height = static_cast<float>(height) * TwipsPerPixelY();
    ApplyGeometry();
}

void Control::ApplyGeometry() {
    setGeometry(TwipsToPixelsX(m_left), TwipsToPixelsY(m_top), TwipsToPixelsX(m_width),
                TwipsToPixelsY(m_height));
    // Must come after setGeometry: the overrides read width(), height() or rect() and need the new
    // size.
    GeometryChanged();
}

// Accepting the event keeps Qt from passing the press on to the parent widget, also when the
// window refuses it.
void Control::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (WindowTakesClick(*this, event->timestamp())) {
        m_takenButtons |= event->button();
        m_pressTime = event->timestamp();
    } else {
        // Clears a mark left by an earlier press of this button whose release never arrived;
        // otherwise the refused press's moves and release would still reach the handlers.
        m_takenButtons &= ~event->button();
    }
    if (MouseDown && (m_takenButtons & event->button())) {
        const HoldingPress holding(m_pressTime);
        const int16_t button = ButtonCode(event->button());
        const int16_t shift = ShiftState(event->modifiers());
        const QPointF at = event->position();
        Dispatch([&] { MouseDown(button, shift, ToTwipsX(at.x()), ToTwipsY(at.y())); });
    }
}

void Control::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // Buttons whose press was refused are masked out, and with none left MouseMove is not called,
    // so merely passing over the control reports nothing.
    const Qt::MouseButtons held = event->buttons() & m_takenButtons;
    if (!MouseMove || !held) return;
    const int16_t buttons = ButtonsCode(held);
    const int16_t shift = ShiftState(event->modifiers());
    const QPointF at = event->position();
    Dispatch([&] { MouseMove(buttons, shift, ToTwipsX(at.x()), ToTwipsY(at.y())); });
}

// The tip's text is asked for at the moment it is wanted, with the pointer's place in twips, so
// one control can give different tips for its parts. Returning true keeps QWidget from showing a
// tip of its own.
bool Control::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && ToolTipAt) {
        const auto* help = static_cast<QHelpEvent*>(event);
        QString text;
        Dispatch([&] { text = ToolTipAt(ToTwipsX(help->pos().x()), ToTwipsY(help->pos().y())); });
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void Control::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // A release without a taken press is dropped, so a refused press stays without effect to its
    // end.
    if (!(m_takenButtons & event->button())) return;
    m_takenButtons &= ~event->button();
    const int16_t button = ButtonCode(event->button());
    const int16_t shift = ShiftState(event->modifiers());
    const QPointF at = event->position();
    // Worked out before MouseUp runs, since that handler may move or resize the control and so
    // change rect().
    const bool over = rect().contains(at.toPoint());
    const HoldingPress holding(m_pressTime);
    if (MouseUp) Dispatch([&] { MouseUp(button, shift, ToTwipsX(at.x()), ToTwipsY(at.y())); });
    // Click follows MouseUp and is for the left button (code 1) let go over the control; dragging
    // off before letting go gives MouseUp alone. Both run under the same HoldingPress.
    if (Click && button == 1 && over) Dispatch([&] { Click(); });
}

// ---- PictureBox -------------------------------------------------------------

PictureBox::PictureBox(QWidget* parent) : Control(parent) {
    // paintEvent fills its whole area from the bitmap, so Qt need not clear the background first,
    // which saves work and flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Gives the box a bitmap before any size has been set.
    ResizeSurface(1, 1);
}

void PictureBox::GeometryChanged() {
    // The exchange empties m_decodedSize, so the hint serves one resize. If LoadPictureFrom
    // announced 640 x 480 and the box is now just that, the old pixels need not be kept, as the
    // decoder will write over them. With no announcement the stored size is invalid (-1 x -1),
    // equals no widget's size, and the pixels are kept.
    const bool decodedOver = std::exchange(m_decodedSize, QSize()) == size();
    ResizeSurface(width(), height(), decodedOver ? NewPixels::Overwritten : NewPixels::Kept);
}

void PictureBox::SurfaceChanged() {
    update();
}

// A null picture changes nothing. View() is taken after SetPixelSize because the resize goes
// through GeometryChanged to ResizeSurface; a view taken earlier would belong to the old size.
// Without autosize a larger picture is cut off at the box's edges, and a smaller one leaves the
// rest of the bitmap as it was.
void PictureBox::SetPicture(const QImage& picture) {
    if (picture.isNull()) return;
    if (m_autoSize) SetPixelSize(picture.width(), picture.height());
    QImage view = View();
    QPainter painter(&view);
    // An opaque picture is copied as it is; only transparent parts need the
    // back colour beneath them.
    if (picture.hasAlphaChannel())
        painter.fillRect(QRect(QPoint(0, 0), picture.size()), ToQColor(BackColor()));
    else
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, picture);
    painter.end();
    SurfaceChanged();
}

void PictureBox::LoadPicture(const QString& path) {
    pictures::PictureFile file(path);
    LoadPictureFrom(file);
}

void PictureBox::LoadPicture(const QByteArray& bytes, const QString& name) {
    pictures::PictureFile file(bytes, name);
    LoadPictureFrom(file);
}

// Decodes straight into the box's bitmap when the file gives a valid size and the bitmap has just
// that size, which avoids a second image in memory. Otherwise the file is decoded into an image of
// its own and goes through SetPicture.
void PictureBox::LoadPictureFrom(pictures::PictureFile& file) {
    const QSize size = file.InPlaceSize();
    if (size.isValid()) {
        if (m_autoSize) {
            // Must be set before SetPixelSize, whose call of GeometryChanged reads and empties it.
            m_decodedSize = size;
            SetPixelSize(size.width(), size.height());
        }
        QImage view = View();
        if (view.size() == size) {
            // Kept to tell afterwards whether Decode wrote here or put another image into `view`.
            // constBits() is used because bits() could detach a shared image, and the decoding
            // would then go into a copy.
            const uchar* bits = view.constBits();
            try {
                file.Decode(view);
            } catch (...) {
                // What was decoded lies over what a new bitmap held, which
                // may be anything.
                Cls();
                throw;
            }
            // Decoded into the bitmap itself; should the decoder have made
            // an image of its own instead, that is copied.
            if (view.constBits() == bits && view.format() == QImage::Format_RGB32) {
                SurfaceChanged();
                return;
            }
            SetPicture(pictures::Opaque(view));
            return;
        }
    }
    // Reached without an in-place size or when the bitmap's size differs from it. The bitmap is
    // not drawn on until Decode has succeeded.
    QImage decoded;
    file.Decode(decoded);
    SetPicture(pictures::Opaque(decoded));
}

void PictureBox::Refresh() {
    // Paints before returning, where update() would wait for the event loop; a handler in a long
    // loop can thus show its progress.
    repaint();
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QImage view = View();
    painter.drawImage(event->rect(), view, event->rect());
}

// ---- Image ------------------------------------------------------------------

Image::Image(QWidget* parent) : Control(parent) {}

// A null image is stored too and empties the control, unlike PictureBox::SetPicture, which ignores
// it.
void Image::SetPicture(const QImage& picture) {
    m_picture = picture;
    update();
}

void Image::paintEvent(QPaintEvent*) {
    if (m_picture.isNull()) return;
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

// ---- Label ------------------------------------------------------------------

Label::Label(QWidget* parent) : Control(parent) {}

void Label::SetCaption(const QString& caption) {
    m_caption = caption;
    SizeToCaption();
    update();
}

void Label::SetAutoSize(bool autoSize) {
    m_autoSize = autoSize;
    SizeToCaption();
}

void Label::SetFont(const QFont& font) {
    setFont(font);
    SizeToCaption();
    update();
}

void Label::SetForeColor(COLORREF color) {
    m_foreColor = color;
    update();
}

void Label::SetBackColor(COLORREF color) {
    m_backColor = color;
    update();
}

void Label::SetBackStyle(forms::BackStyle style) {
    m_backStyle = style;
    update();
}

void Label::SetAlignment(forms::Alignment alignment) {
    m_alignment = alignment;
    update();
}

// Measures the caption as a single line in the present font, so both SetCaption and SetFont have
// to call it. With autosize off the size set by the window stands.
void Label::SizeToCaption() {
    if (!m_autoSize) return;
    const QFontMetrics metrics(font());
    SetPixelSize(metrics.horizontalAdvance(m_caption), metrics.height());
}

void Label::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (m_backStyle == forms::BackStyle::Opaque) painter.fillRect(rect(), ToQColor(m_backColor));
    painter.setPen(ToQColor(m_foreColor));
    int flags = Qt::AlignTop;
    switch (m_alignment) {
    case forms::Alignment::LeftJustify:
        flags |= Qt::AlignLeft;
        break;
    case forms::Alignment::RightJustify:
        flags |= Qt::AlignRight;
        break;
    case forms::Alignment::Center:
        flags |= Qt::AlignHCenter;
        break;
    }
    // An autosized label is just as wide as its text, where wrapping could push the last word out
    // of sight; a label of fixed size breaks its lines to fit.
    if (!m_autoSize) flags |= Qt::TextWordWrap;
    painter.drawText(rect(), flags, m_caption);
}

// ---- Shape ------------------------------------------------------------------

Shape::Shape(QWidget* parent) : Control(parent) {
    // The mouse goes through to what lies beneath, so the mouse handlers of a Shape are not
    // reached by the pointer.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Shape::SetKind(ShapeKind kind) {
    m_kind = kind;
    update();
}

void Shape::SetFillColor(COLORREF color) {
    m_fillColor = color;
    update();
}

void Shape::SetFillOpaque(bool opaque) {
    m_fillOpaque = opaque;
    update();
}

void Shape::SetBorderColor(COLORREF color) {
    m_borderColor = color;
    update();
}

void Shape::SetBorderWidth(int16_t width) {
    // Raised before anything is stored, so the old width stands. A width of 0 is allowed and means
    // no border.
    if (width < 0) core::Raise(core::kErrInvalidPropertyValue);
    m_borderWidth = width;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, m_kind == ShapeKind::RoundedRectangle);
    // The border lies inside the bounds: its centre line is half a pen in.
    const qreal inset = m_borderWidth / 2.0;
    // With a border of 2 on a 100 x 40 shape the inset is 1 and the path 98 x 38, so the pen's
    // outer edge meets the bounds.
    const QRectF path = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // A quarter of the shorter side: 100 x 40 gives 10. A radius of 0 makes drawRoundedRect draw
    // square corners.
    const qreal radius =
        m_kind == ShapeKind::RoundedRectangle ? std::min(width(), height()) / 4.0 : 0.0;
    painter.setBrush(m_fillOpaque ? QBrush(ToQColor(m_fillColor)) : QBrush(Qt::NoBrush));
    // A width of 0 needs NoPen, as Qt draws a pen of width 0 as a line one pixel wide.
    if (m_borderWidth > 0)
        painter.setPen(QPen(ToQColor(m_borderColor), m_borderWidth, Qt::SolidLine, Qt::SquareCap,
                            Qt::MiterJoin));
    else
        painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(path, radius, radius);
}

// ---- TextBox ----------------------------------------------------------------

TextBox::TextBox(QWidget* parent) : Control(parent), m_edit(new QLineEdit(this)) {
    // A line edit types a dropped file's path in as text.
    m_edit->setAcceptDrops(false);
    // It holds whatever it is given, not the first 32 767 characters.
    m_edit->setMaxLength(std::numeric_limits<int>::max());
    // Focus given to the control goes on to the line edit, where the typing happens.
    setFocusProxy(m_edit);
    m_edit->installEventFilter(this);
    // textChanged comes for typing and for SetText alike, so Change also runs when the program
    // sets a different text.
    QObject::connect(m_edit, &QLineEdit::textChanged, this, [this] {
        if (Change) Dispatch([this] { Change(); });
    });
}

TextBox::~TextBox() = default;

QString TextBox::Text() const {
    return m_edit->text();
}

void TextBox::SetText(const QString& text) {
    m_edit->setText(text);
}

void TextBox::GeometryChanged() {
    m_edit->setGeometry(rect());
}

bool TextBox::eventFilter(QObject* watched, QEvent* event) {
    // Qt's line edit redoes on Ctrl+Y only where the system's key scheme
    // says so (not on X11), though the windows' own redo key is Ctrl+Y.
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // The modifiers must be Ctrl alone; Ctrl+Shift+Y goes on to the line edit. Returning true
        // keeps the edit from handling the key a second time.
        if (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier) {
            m_edit->redo();
            return true;
        }
    }
    return Control::eventFilter(watched, event);
}

// ---- OptionButton -----------------------------------------------------------

// The system's radio button, under the window's click guard, choosing at
// once on its access key (Qt's own button waits a tenth of a second),
// staying chosen when clicked again, and taking a click anywhere on the
// control, as a Windows option button does.
class OptionButton::Button : public QRadioButton {
  public:
    explicit Button(OptionButton& owner) : QRadioButton(&owner), m_owner(owner) {
        // The group is the option buttons of one parent, which are not
        // siblings of one another's buttons.
        setAutoExclusive(false);
        // Qt calls nextCheckState before it emits clicked, so m_becameChosen already tells whether
        // this click changed anything; a click on a chosen button ends here without a Click.
        connect(this, &QAbstractButton::clicked, this, [this] {
            if (!m_becameChosen) return;
            m_becameChosen = false;
            m_owner.Chosen();
        });
    }

  protected:
    bool hitButton(const QPoint& at) const override { return rect().contains(at); }

    // Replaces Qt's toggling, which would switch a chosen button off at a second click, since
    // autoExclusive is off. The old state must be read before setChecked.
    void nextCheckState() override {
        m_becameChosen = !isChecked();
        setChecked(true);
    }

    void mousePressEvent(QMouseEvent* event) override {
        // Remembered until the release, so that the moves and the release of a refused press are
        // swallowed too and QRadioButton never sees half a click.
        m_refused = !WindowTakesClick(*this, event->timestamp());
        m_pressTime = event->timestamp();
        if (m_refused)
            event->accept();
        else
            QRadioButton::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (m_refused)
            event->accept();
        else
            QRadioButton::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (m_refused) {
            m_refused = false;
            event->accept();
        } else {
            // Qt emits clicked from within its release handler, so the Click handler runs while
            // this object lives and PressInHand gives the press's time.
            const HoldingPress holding(m_pressTime);
            QRadioButton::mouseReleaseEvent(event);
        }
    }

    bool event(QEvent* event) override {
        // The one shortcut a button takes is its access key.
        if (event->type() == QEvent::Shortcut &&
            !static_cast<QShortcutEvent*>(event)->isAmbiguous()) {
            // No press is put in hand here, since the choice comes from the keyboard. An ambiguous
            // shortcut, one that several widgets share, is left to QRadioButton.
            m_owner.Choose();
            return true;
        }
        return QRadioButton::event(event);
    }

  private:
    OptionButton& m_owner;
    bool m_becameChosen = false;
    unsigned long m_pressTime = 0;
    bool m_refused = false; // the press came while the window took no clicks
};

OptionButton::OptionButton(QWidget* parent) : Control(parent), m_button(new Button(*this)) {
    m_button->show(); // also on a window that is shown already
}

OptionButton::~OptionButton() = default;

QString OptionButton::Caption() const {
    return m_button->text();
}

void OptionButton::SetCaption(const QString& caption) {
    m_button->setText(caption);
}

bool OptionButton::Value() const {
    return m_button->isChecked();
}

// Choosing one clears the other option buttons that are direct children of the same parent;
// setting false touches no other, so a group may have none chosen. setChecked does not emit
// clicked, so no Click comes of it.
void OptionButton::SetValue(bool value) {
    m_button->setChecked(value);
    if (!value || !parentWidget()) return;
    for (QObject* sibling : parentWidget()->children())
        if (auto* other = dynamic_cast<OptionButton*>(sibling); other && other != this)
            other->m_button->setChecked(false);
}

// Gives the character after the first single "&", in upper case, or a null QChar if there is none.
// In "A && &B" the pair is stepped over as a whole and the result is B; without the extra step its
// second "&" would yield the space after it. An "&" at the very end counts for nothing.
QChar OptionButton::AccessKey() const {
    const QString caption = Caption();
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (caption[i + 1] != u'&') return caption[i + 1].toUpper();
        ++i; // "&&"
    }
    return {};
}

// click() goes through nextCheckState and clicked to Chosen, the same way as the mouse. A button
// already chosen gets the focus but raises no Click.
void OptionButton::Choose() {
    if (!isVisibleTo(window()) || !isEnabled()) return;
    m_button->setFocus(Qt::ShortcutFocusReason);
    m_button->click();
}

bool OptionButton::ChooseByAccessKey(QWidget& window, QChar key) {
    // A button without an access key gives a null QChar as well, so a null key would otherwise
    // match it.
    if (key.isNull()) return false;
    // Controls have no meta-object of their own, so they are told apart by
    // their C++ type.
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        auto* button = dynamic_cast<OptionButton*>(widget);
        // Both sides are in upper case, so "b" finds "&B". Hidden and disabled buttons are passed
        // over, leaving the key to a later button with the same one; the first that fits wins.
        if (!button || button->AccessKey() != key.toUpper() || !button->isVisibleTo(&window) ||
            !button->isEnabled())
            continue;
        button->Choose();
        return true;
    }
    return false;
}

void OptionButton::Chosen() {
    // The others are cleared before Click runs, so its handler finds just this one of the group
    // chosen.
    SetValue(true);
    if (Click) Dispatch([this] { Click(); });
}

void OptionButton::GeometryChanged() {
    m_button->setGeometry(rect());
}

} // namespace forms
