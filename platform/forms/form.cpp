#include "platform/forms/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleHints>

#include <algorithm>
#include <map>

#include "platform/forms/controls.h"
#include "platform/forms/runtime.h"
#include "platform/forms/window_manager.h"

namespace forms {

namespace {

std::map<std::type_index, Form*>& LoadedForms() {
    static std::map<std::type_index, Form*> forms;
    return forms;
}

unsigned long long g_shows = 0;

// A key's Windows virtual-key code (form.h), or 0 for a key without one.
int16_t VirtualKey(const QKeyEvent& event) {
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<int16_t>(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return static_cast<int16_t>(
            event.modifiers() & Qt::KeypadModifier ? kKeyNumpad0 + (key - Qt::Key_0) : key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return static_cast<int16_t>(kKeyF1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace:
        return kKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return kKeyReturn;
    case Qt::Key_Shift:
        return kKeyShift;
    case Qt::Key_Control:
        return kKeyControl;
    case Qt::Key_Alt:
        return kKeyMenu;
    case Qt::Key_Escape:
        return kKeyEscape;
    case Qt::Key_Space:
        return kKeySpace;
    case Qt::Key_PageUp:
        return kKeyPageUp;
    case Qt::Key_PageDown:
        return kKeyPageDown;
    case Qt::Key_End:
        return kKeyEnd;
    case Qt::Key_Home:
        return kKeyHome;
    case Qt::Key_Left:
        return kKeyLeft;
    case Qt::Key_Up:
        return kKeyUp;
    case Qt::Key_Right:
        return kKeyRight;
    case Qt::Key_Down:
        return kKeyDown;
    case Qt::Key_Insert:
        return kKeyInsert;
    case Qt::Key_Delete:
        return kKeyDelete;
    default:
        return 0;
    }
}

} // namespace

Form* FindLoadedForm(std::type_index type) {
    const auto& forms = LoadedForms();
    const auto found = forms.find(type);
    return found == forms.end() ? nullptr : found->second;
}

void LoadForm(std::type_index type, Form* form) {
    form->m_type = type;
    form->m_loaded = true;
    LoadedForms()[type] = form;
    try {
        form->m_openingPress = PressInHand();
        form->m_inLoad = true;
        form->Form_Load();
        form->m_inLoad = false;
        // What Load painted came before its end; the guard waits for a paint
        // after it, which comes now where the window can be painted already.
        if (form->m_clickGuard && form->isVisible()) form->repaint();
    } catch (...) {
        LoadedForms().erase(type);
        form->m_loaded = false;
        delete form;
        throw;
    }
}

Form::Form() : QWidget(nullptr) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    ApplyWindowFlags();
    ResizeSurface(1, 1);
}

Form::~Form() {
    if (m_keyPreview) qApp->removeEventFilter(this);
    if (m_loaded) {
        auto& forms = LoadedForms();
        if (auto found = forms.find(m_type); found != forms.end() && found->second == this)
            forms.erase(found);
    }
}

void Form::SetClientSize(float width, float height) {
    m_width = width;
    m_height = height;
    const int pixelWidth = std::max(TwipsToPixelsX(width), 1);
    const int pixelHeight = std::max(TwipsToPixelsY(height), 1);
    setFixedSize(pixelWidth, pixelHeight);
    ResizeSurface(pixelWidth, pixelHeight);
}

void Form::SetBorderStyle(forms::BorderStyle style) {
    m_borderStyle = style;
    ApplyWindowFlags();
}

void Form::ApplyWindowFlags() {
    // Qt::Tool keeps the window out of the task bar.
    Qt::WindowFlags flags = Qt::Tool;
    if (m_borderStyle == forms::BorderStyle::None)
        flags |= Qt::FramelessWindowHint;
    else
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    setWindowFlags(flags);
}

// How far in from the work area's corner a tool window goes, in pixels.
constexpr int kCascade = 24;

void Form::Show() {
    if (!m_shownOnce) {
        // Windowed controls lie above the drawn ones, in the order they were made.
        for (QObject* child : children())
            if (auto* control = qobject_cast<QWidget*>(child))
                if (auto* asControl = dynamic_cast<Control*>(control);
                    asControl && asControl->IsWindowed())
                    control->raise();
        if (m_startUp == forms::StartUpPosition::CenterScreen)
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().center() - rect().center());
        // Where the window manager leaves a tool window unplaced, it goes
        // where Windows puts a first new window: near the work area's top
        // left, one title bar in.
        if (m_borderStyle == forms::BorderStyle::FixedToolWindow && KeepMinimiseBoxOff(*this) &&
            m_startUp == forms::StartUpPosition::WindowsDefault)
            if (const QScreen* screen = QGuiApplication::primaryScreen())
                move(screen->availableGeometry().topLeft() + QPoint(kCascade, kCascade));
    }
    if (const std::optional<unsigned long> press = PressInHand()) m_openingPress = press;
    const bool first = !m_shownOnce;
    m_shownOnce = true;
    m_shownAt = ++g_shows;
    show();
    // The first Resize comes with the first show; Qt sends it from show()
    // when the size was set while hidden, and otherwise it is sent here.
    if (first && !m_resized) {
        m_resized = true;
        Dispatch([this] { Form_Resize(); });
    }
}

void Form::Unload() {
    if (!m_loaded) return;
    Form_Unload();
    auto& forms = LoadedForms();
    if (auto found = forms.find(m_type); found != forms.end() && found->second == this)
        forms.erase(found);
    m_loaded = false;
    m_unloaded = true;
    hide();
    deleteLater();
}

bool Form::TakesClick(unsigned long pressTime) const {
    if (m_unloaded) return false;
    if (!m_clickGuard) return true;
    if (m_inLoad || !m_onScreen) return false;
    if (m_onScreenAt && EarlierThan(pressTime, *m_onScreenAt)) return false;
    const auto interval =
        static_cast<unsigned long>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    return !m_openingPress || !EarlierThan(pressTime, *m_openingPress + interval);
}

void Form::ReachScreen() {
    // A server that cannot be asked leaves only the painting to go by.
    if (!AskServerTime(*this, [this](unsigned long time) {
            m_onScreenAt = time;
            m_onScreen = true;
        }))
        m_onScreen = true;
}

void Form::SetOLEDropMode(forms::OLEDropMode mode) {
    setAcceptDrops(mode == forms::OLEDropMode::Manual);
}

void Form::AfterFirstPaint(std::function<void()> handler) {
    m_afterFirstPaint.push_back(std::move(handler));
    if (m_painted && m_afterFirstPaint.size() == 1)
        QMetaObject::invokeMethod(
            this, [this] { RunAfterFirstPaint(); }, Qt::QueuedConnection);
}

void Form::RunAfterFirstPaint() {
    // A handler may add another, or show a window that paints this one again.
    while (!m_afterFirstPaint.empty()) {
        const std::function<void()> handler = std::move(m_afterFirstPaint.front());
        m_afterFirstPaint.erase(m_afterFirstPaint.begin());
        Dispatch(handler);
    }
}

void Form::SetFocus() {
    raise();
    activateWindow();
    setFocus();
}

void Form::Refresh() {
    repaint();
}

void Form::SetKeyPreview(bool on) {
    if (on == m_keyPreview) return;
    m_keyPreview = on;
    // A key goes to the widget with the focus, which may be any control's
    // own child (a text box's editor), so the window watches them all.
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

Control* Form::ActiveControl() const {
    for (QWidget* widget = focusWidget(); widget != nullptr && widget != this;
         widget = widget->parentWidget())
        if (auto* control = dynamic_cast<Control*>(widget)) return control;
    return nullptr;
}

void Form::Form_KeyDown(int16_t&, int16_t) {}

bool Form::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !m_keyPreview) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) return false;
    // The application's filters see a key before Qt turns it away from a
    // disabled window, so the preview must do so itself.
    if (!isEnabled()) return false;
    // A key that a widget leaves goes on to its parents, and through this
    // filter again each time: it is previewed at the first, the focus
    // widget (or the window, when no widget of it has the focus).
    QWidget* first = QApplication::focusWidget();
    if (first == nullptr || first->window() != this) first = this;
    if (widget != first) return false;
    auto& key = static_cast<QKeyEvent&>(*event);
    int16_t keyCode = VirtualKey(key);
    if (keyCode == 0) return false;
    Dispatch([&] { Form_KeyDown(keyCode, ShiftState(key.modifiers())); });
    return keyCode == 0;
}

void Form::SystemClose() {
    Unload();
}

void Form::SurfaceChanged() {
    update();
}

bool Form::event(QEvent* event) {
    // A press on a control of a disabled window comes here too: the control
    // turns it down and it goes on to its window.
    if (!isEnabled() &&
        (event->type() == QEvent::WindowActivate || event->type() == QEvent::MouseButtonPress)) {
        Form* awaited = nullptr;
        for (const auto& loaded : LoadedForms()) {
            Form* form = loaded.second;
            if (form != this && form->isVisible() && form->isEnabled() &&
                (!awaited || form->m_shownAt > awaited->m_shownAt))
                awaited = form;
        }
        if (awaited) {
            if (awaited->isMinimized()) awaited->showNormal();
            awaited->SetFocus();
        }
    }
    return QWidget::event(event);
}

void Form::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QImage view = View();
    // One rectangle of the region at a time: the picture boxes leave holes
    // in it, and over a clip of many rectangles Qt copies span by span (on
    // helper threads it starts for that); over one it copies rows.
    for (const QRect& rect : event->region()) {
        painter.setClipRect(rect);
        painter.drawImage(rect, view, rect);
    }
    // Load's own painting does not count. The X server is asked once this
    // painting has reached it (queued, as below); elsewhere the window is on
    // the screen once it has been painted.
    if (m_clickGuard && !m_inLoad && !m_screenAsked) {
        m_screenAsked = true;
        if (HasServerTime())
            QMetaObject::invokeMethod(
                this, [this] { ReachScreen(); }, Qt::QueuedConnection);
        else
            m_onScreen = true;
    }
    if (!m_painted) {
        m_painted = true;
        // Queued: the painting reaches the screen when this event returns.
        if (!m_afterFirstPaint.empty())
            QMetaObject::invokeMethod(
                this, [this] { RunAfterFirstPaint(); }, Qt::QueuedConnection);
    }
}

void Form::resizeEvent(QResizeEvent*) {
    ResizeSurface(width(), height());
    if (!m_shownOnce) return;
    m_resized = true;
    Dispatch([this] { Form_Resize(); });
}

void Form::closeEvent(QCloseEvent* event) {
    event->ignore();
    Dispatch([this] { SystemClose(); });
}

void Form::keyPressEvent(QKeyEvent* event) {
    // Escape dismisses a tool window as its close box does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        m_borderStyle == forms::BorderStyle::FixedToolWindow) {
        Dispatch([this] { SystemClose(); });
        return;
    }
    // A letter alone that no control took, as on a Windows dialog: the
    // option button whose access key it is.
    if (event->modifiers() == Qt::NoModifier && event->text().size() == 1 &&
        OptionButton::ChooseByAccessKey(*this, event->text()[0]))
        return;
    QWidget::keyPressEvent(event);
}

bool Form::TakeDrop(QDropEvent& event) {
    // Controls lie on the window but take no drop, so Qt hands it here; a
    // disabled window is still offered drags.
    const QMimeData* data = event.mimeData();
    if (!acceptDrops() || !isEnabled() || !data || !data->hasUrls() ||
        !(event.possibleActions() & Qt::CopyAction)) {
        event.ignore();
        return false;
    }
    event.setDropAction(Qt::CopyAction);
    event.accept();
    return true;
}

void Form::dragEnterEvent(QDragEnterEvent* event) {
    TakeDrop(*event);
}

void Form::dragMoveEvent(QDragMoveEvent* event) {
    TakeDrop(*event);
}

void Form::dropEvent(QDropEvent* event) {
    if (!TakeDrop(*event)) return;
    // Only now is the data fetched from the source; it may turn out empty.
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty()) {
        event->ignore();
        return;
    }
    // Handled once the drop has ended, which the source waits for.
    QMetaObject::invokeMethod(
        this, [this, urls] { Dispatch([&] { Form_OLEDragDrop(urls); }); }, Qt::QueuedConnection);
}

} // namespace forms
