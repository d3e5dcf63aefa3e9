/*
 * Writes EWMH window-state and desktop properties on a widget's X window through Qt's own xcb
 * connection. Each named state atom is interned with a blocking round trip, and any that fail are
 * dropped. _NET_WM_STATE is then replaced with the resulting list and _NET_WM_DESKTOP with every
 * desktop. The connection is flushed last. Without an X11 application nothing happens.
 */
#include "UI/DesktopBin/DesktopBinWindowHints.hpp"

#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace grubin {

namespace {

xcb_atom_t internBinAtom(xcb_connection_t* connection, const char* name) {
    // Passing 0 for only_if_exists creates the atom if the server lacks it; the null error pointer
    // means a failed request just yields no reply.
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    // xcb replies are malloc'ed and owned by the caller.
    std::free(reply);
    return atom;
}

} // namespace

void requestDesktopBinWindowStates(QWidget& window) {
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    xcb_connection_t* connection = x11->connection();
    // winId() creates the native window if there is none yet, so the properties can be set before
    // the window is shown.
    const auto id = static_cast<xcb_window_t>(window.winId());

    std::vector<xcb_atom_t> states;
    for (const char* name : desktopBinWindowStates) {
        if (const xcb_atom_t atom = internBinAtom(connection, name); atom != XCB_ATOM_NONE) states.push_back(atom);
    }
    const xcb_atom_t state = internBinAtom(connection, "_NET_WM_STATE");
    const xcb_atom_t desktop = internBinAtom(connection, "_NET_WM_DESKTOP");
    if (state != XCB_ATOM_NONE) {
        // Written even when every state atom failed, which replaces the property with an empty
        // list.
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(states.size()), states.data());
    }
    if (desktop != XCB_ATOM_NONE) {
        const std::uint32_t everyDesktop = 0xFFFFFFFF;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, desktop, XCB_ATOM_CARDINAL, 32, 1, &everyDesktop);
    }
    xcb_flush(connection);
}

} // namespace grubin
