#include "platform/forms/window_manager.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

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

} // namespace

bool KeepMinimiseBoxOff(QWidget& window) {
    // The offscreen platform may answer for X11 too, with no connection or
    // one whose windows are not its own.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return false;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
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
