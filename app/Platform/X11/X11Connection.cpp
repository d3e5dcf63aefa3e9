/*
 * Opens an xcb connection, finds the screen that xcb picked for the display, and wraps both in a
 * shared X11Connection that leaves the process's connections and disconnects when destroyed. Atom
 * interning sends every request before it waits for any reply, so a batch of names costs one round
 * trip, and a name that fails becomes XCB_ATOM_NONE. sync, screenNumber and hasCompositingManager
 * are built on blocking replies collected through takeReply, which drops errors.
 */
#include "Platform/X11/X11Connection.hpp"

#include "Platform/X11/X11Reply.hpp"

#include <string>

namespace grubin {

std::shared_ptr<X11Connection> X11Connection::open(const std::string& display) {
    int screenNumber = 0;
    // A null display name makes xcb read DISPLAY. A failed connect still returns a connection
    // object, so it is checked and disconnected here too.
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // xcb_connect reports the display's screen number (a display such as ":0.1" gives 1). The
    // iterator moves that many screens on and stops early when the server has fewer.
    for (int skipped = 0; skipped < screenNumber && screens.rem > 0; ++skipped) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return nullptr;
    }
    return std::shared_ptr<X11Connection>(new X11Connection(connection, screens.data));
}

X11Connection::X11Connection(xcb_connection_t* connection, const xcb_screen_t* screen)
    : connection_(connection), screen_(screen) {
    // The destructor drops this membership before xcb_disconnect, so the member leaves while the
    // socket is still open.
    membership_.emplace(xcb_get_file_descriptor(connection_));
    ewmh_ = EwmhAtoms::intern(*this);
}

X11Connection::~X11Connection() {
    membership_.reset();
    xcb_disconnect(connection_);
}

std::vector<xcb_atom_t> X11Connection::internAtoms(std::span<const std::string_view> names) const {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    for (const std::string_view name : names) {
        // With only_if_exists set to 0, the server creates any atom that does not exist yet. No
        // reply is collected in this loop.
        cookies.push_back(xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    }
    std::vector<xcb_atom_t> atoms;
    atoms.reserve(names.size());
    for (const auto cookie : cookies) {
        const auto reply = takeReply(xcb_intern_atom_reply, connection_, cookie);
        atoms.push_back(reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE});
    }
    return atoms;
}

xcb_atom_t X11Connection::internAtom(std::string_view name) const {
    // A one-element span over the local name, so the batch path handles the single case.
    return internAtoms(std::span<const std::string_view>(&name, 1)).front();
}

void X11Connection::sync() const {
    // GetInputFocus has a reply, and the server answers requests in order, so once this reply
    // comes every earlier request has been handled.
    takeReply(xcb_get_input_focus_reply, connection_, xcb_get_input_focus(connection_));
}

int X11Connection::screenNumber() const {
    int number = 0;
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_)); screens.rem > 0;
         xcb_screen_next(&screens), ++number) {
        // The index is found by matching the root; 0 when no screen matches.
        if (screens.data->root == root()) return number;
    }
    return 0;
}

bool X11Connection::hasCompositingManager() const {
    const xcb_atom_t selection = internAtom("_NET_WM_CM_S" + std::to_string(screenNumber()));
    if (selection == XCB_ATOM_NONE) return false;
    const auto owner =
        takeReply(xcb_get_selection_owner_reply, connection_, xcb_get_selection_owner(connection_, selection));
    // A missing reply counts as no compositing manager.
    return owner && owner->owner != XCB_NONE;
}

} // namespace grubin
