#include "platform/forms/window_manager.h"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace forms {

namespace {

// xcb replies are malloc'ed and freed by the caller.
template <class T> using Reply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, std::strlen(name), name),
                              nullptr),
        &std::free);
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

Reply<xcb_get_property_reply_t> Property(xcb_connection_t* connection, xcb_window_t window,
                                         const char* name, xcb_atom_t type) {
    return {xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, window, Atom(connection, name), type, 0, 64),
                nullptr),
            &std::free};
}

// The name that the running window manager gives itself, or nothing.
QByteArray WindowManagerName(xcb_connection_t* connection, xcb_window_t root) {
    const auto check = Property(connection, root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    if (!check || check->format != 32 || xcb_get_property_value_length(check.get()) != 4) return {};
    const xcb_window_t manager = *static_cast<xcb_window_t*>(xcb_get_property_value(check.get()));
    const auto name =
        Property(connection, manager, "_NET_WM_NAME", Atom(connection, "UTF8_STRING"));
    if (!name || name->format != 8) return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(name.get())),
                      xcb_get_property_value_length(name.get()));
}

// Qt's connection to the X server, or null off X11. The offscreen platform
// may answer for X11 too, with no connection or one whose windows are not
// its own.
xcb_connection_t* QtConnection() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The server's answers to AskServerTime: a property of no length appended
// to the window, whose PropertyNotify carries the server's time. Qt hands
// every event from the server to the native filters before it looks at it
// itself, in the server's order.
class ServerTimeReplies : public QAbstractNativeEventFilter {
  public:
    static ServerTimeReplies& Get(xcb_connection_t* connection) {
        static ServerTimeReplies replies;
        // A new application needs the filter again (the tests make several).
        if (replies.m_application != QCoreApplication::instance()) {
            replies.m_application = QCoreApplication::instance();
            replies.m_application->installNativeEventFilter(&replies);
            replies.m_atom = Atom(connection, "_QUILTMARK_SERVER_TIME");
            replies.m_waiting.clear();
        }
        return replies;
    }

    xcb_atom_t PropertyAtom() const noexcept { return m_atom; }

    void Wait(xcb_window_t window, QWidget& widget, std::function<void(unsigned long)> reply) {
        m_waiting.push_back({window, &widget, std::move(reply)});
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        if (type != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        if (notify->atom != m_atom || m_atom == XCB_ATOM_NONE) return false;
        // A reply may ask again.
        std::vector<Waiting> answered;
        for (auto it = m_waiting.begin(); it != m_waiting.end();)
            if (it->window == notify->window) {
                answered.push_back(std::move(*it));
                it = m_waiting.erase(it);
            } else {
                ++it;
            }
        for (Waiting& waiting : answered)
            if (waiting.widget) waiting.reply(notify->time);
        return true;
    }

  private:
    struct Waiting {
        xcb_window_t window;
        QPointer<QWidget> widget;
        std::function<void(unsigned long)> reply;
    };

    QPointer<QCoreApplication> m_application;
    xcb_atom_t m_atom = XCB_ATOM_NONE;
    std::vector<Waiting> m_waiting;
};

} // namespace

bool HasServerTime() {
    return QtConnection() != nullptr;
}

bool AskServerTime(QWidget& window, std::function<void(unsigned long time)> reply) {
    xcb_connection_t* connection = QtConnection();
    if (!connection) return false;
    ServerTimeReplies& replies = ServerTimeReplies::Get(connection);
    if (replies.PropertyAtom() == XCB_ATOM_NONE) return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Qt's windows hear of their property changes; one that did not would
    // wait for ever.
    const Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, id),
                                        nullptr),
        &std::free);
    if (!attributes) return false;
    if (!(attributes->your_event_mask & XCB_EVENT_MASK_PROPERTY_CHANGE)) {
        const uint32_t mask = attributes->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection, id, XCB_CW_EVENT_MASK, &mask);
    }
    replies.Wait(id, window, std::move(reply));
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, replies.PropertyAtom(),
                        XCB_ATOM_CARDINAL, 32, 0, nullptr);
    xcb_flush(connection);
    return true;
}

bool KeepMinimiseBoxOff(QWidget& window) {
    xcb_connection_t* connection = QtConnection();
    if (!connection) return false;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const Reply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, id), nullptr), &std::free);
    if (!tree || WindowManagerName(connection, tree->root) != "Openbox") return false;
    // The manager takes the first type it knows; Qt's own follow.
    const xcb_atom_t toolbar = Atom(connection, "_NET_WM_WINDOW_TYPE_TOOLBAR");
    xcb_change_property(connection, XCB_PROP_MODE_PREPEND, id,
                        Atom(connection, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &toolbar);
    return true;
}

} // namespace forms
