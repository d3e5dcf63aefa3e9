#pragma once

#include <xcb/xcb.h>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace grubin {

class X11Connection;

/// Hands the events of one X connection to a handler on the main thread as they arrive, through
/// a socket notifier on the Qt event loop. A connection that breaks stops being read; nothing
/// else happens, since every X service here has a fallback without X.
class X11EventReader {
public:
    using Handler = std::function<void(const xcb_generic_event_t&)>;

    /// Main thread only; the reader keeps the connection open while it lives. `afterBatch`, when
    /// given, runs after each batch of events read together.
    X11EventReader(std::shared_ptr<X11Connection> connection, Handler handler,
                   std::function<void()> afterBatch = {});
    ~X11EventReader();
    X11EventReader(const X11EventReader&) = delete;
    X11EventReader& operator=(const X11EventReader&) = delete;

    /// Handles the events xcb has already read off the socket, as waiting for a reply does; the
    /// socket notifier cannot see those.
    void drain();

    const X11Connection& connection() const { return *connection_; }

private:
    void readAvailable();

    std::shared_ptr<X11Connection> connection_;
    Handler handler_;
    std::function<void()> afterBatch_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace grubin
