#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <span>

#include "Platform/Windows/ClientWindow.hpp"

namespace grubin {

class X11Connection;

/// The top-level windows from the X server: the window manager's `_NET_CLIENT_LIST_STACKING`
/// reversed, else (no window manager) the root's viewable children that are not
/// override-redirect, topmost first. Every request of a scan is sent before any reply is read,
/// so a scan costs two round trips however many windows there are. A window that disappears
/// mid-scan is left out. Main thread only.
class X11ClientWindowSource final : public ClientWindowSource {
public:
    /// A missing connection reads nothing.
    explicit X11ClientWindowSource(std::shared_ptr<X11Connection> connection);

    std::optional<ClientWindowList> clientWindows() override;
    std::optional<ClientWindow> clientWindow(std::uint32_t id) override;

    /// The viewable windows among `ids`, in that order, read in one round trip.
    std::vector<ClientWindow> readWindows(std::span<const xcb_window_t> ids) const;

private:
    std::shared_ptr<X11Connection> connection_;
};

} // namespace grubin
