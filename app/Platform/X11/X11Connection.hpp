#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/X11/DisplayConnections.hpp"
#include "Platform/X11/EwmhAtoms.hpp"

namespace grubin {

/// One connection to the X server, with the default screen's root and the EWMH atoms interned
/// once. Used from one thread only (the main thread in the program).
class X11Connection {
public:
    /// Connects to `display` (the DISPLAY variable when empty); none when no server answers, so
    /// every caller has a plain "no X" road.
    static std::shared_ptr<X11Connection> open(const std::string& display = {});
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return screen_->root; }
    const xcb_screen_t& screen() const { return *screen_; }
    int fileDescriptor() const { return xcb_get_file_descriptor(connection_); }
    /// True once the server closed the connection or it broke; every reply is absent then.
    bool hasFailed() const { return xcb_connection_has_error(connection_) != 0; }

    /// Interns the atoms in one round trip, in order; XCB_ATOM_NONE for each that failed.
    std::vector<xcb_atom_t> internAtoms(std::span<const std::string_view> names) const;
    xcb_atom_t internAtom(std::string_view name) const;
    const EwmhAtoms& ewmh() const { return ewmh_; }
    /// The number of the connection's screen among the server's.
    int screenNumber() const;
    /// Whether a compositing manager owns the screen's `_NET_WM_CM_S<n>` selection now.
    bool hasCompositingManager() const;

    void flush() const { xcb_flush(connection_); }
    /// One round trip: the server has handled everything sent before.
    void sync() const;

private:
    X11Connection(xcb_connection_t* connection, const xcb_screen_t* screen);

    xcb_connection_t* connection_;
    /// Leaves the process's connections before the socket closes.
    std::optional<DisplayConnections::Member> membership_;
    const xcb_screen_t* screen_;
    EwmhAtoms ewmh_;
};

} // namespace grubin
