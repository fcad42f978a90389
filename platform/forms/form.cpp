#include "platform/forms/form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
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
        form->m_inLoad = true;
        form->Form_Load();
        form->m_inLoad = false;
        form->m_settling.start();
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
        m_settling.start();
    }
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
    hide();
    deleteLater();
}

bool Form::TakesClicks() const {
    if (!m_clickGuard) return true;
    return !m_inLoad && m_settling.isValid() &&
           m_settling.elapsed() >= QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

void Form::SetFocus() {
    raise();
    activateWindow();
    setFocus();
}

void Form::Refresh() {
    repaint();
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
    painter.drawImage(event->rect(), view, event->rect());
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

} // namespace forms
