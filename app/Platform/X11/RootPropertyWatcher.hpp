#pragma once

#include <xcb/xcb.h>

#include <memory>
#include <string_view>
#include <vector>

#include "Foundation/Signal.hpp"
#include "Platform/X11/X11EventReader.hpp"

namespace grubin {

class X11Connection;

/// Tells when some properties of the root window change, such as the window manager's client
/// list or work area: once per batch of changes read together, so a burst of windows opening
/// makes one notice. Main thread only.
class RootPropertyWatcher {
public:
    /// Watches on a connection of its own, since the event mask on the root is per connection;
    /// none when the connection is missing or broken.
    static std::unique_ptr<RootPropertyWatcher> start(std::shared_ptr<X11Connection> connection,
                                                      std::vector<std::string_view> propertyNames);
    RootPropertyWatcher(const RootPropertyWatcher&) = delete;
    RootPropertyWatcher& operator=(const RootPropertyWatcher&) = delete;

    const Signal<>& changed() const { return changed_; }

private:
    RootPropertyWatcher(std::shared_ptr<X11Connection> connection, std::vector<xcb_atom_t> atoms);
    void handle(const xcb_generic_event_t& event);
    void noticeBatch();

    std::vector<xcb_atom_t> atoms_;
    bool isBatchPending_ = false;
    Signal<> changed_;
    X11EventReader reader_;
};

} // namespace grubin
