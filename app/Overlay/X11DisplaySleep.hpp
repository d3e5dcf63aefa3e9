#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "Foundation/MainLoop.hpp"

namespace grubin {

class X11Connection;
class X11EventReader;

/// Whether the displays sleep, from the X server: DPMS in a power level other than On (DPMS
/// sends no events, so it is asked every five seconds while watched) or the screen saver of
/// the MIT-SCREEN-SAVER extension running. A server without either extension never sleeps.
/// Main thread only; needs the Qt event loop for the screen saver's events.
class X11DisplaySleep {
public:
    static constexpr TimeInterval pollInterval = 5;

    /// On a connection of its own to `display` (DISPLAY when empty); none without an X server.
    /// The loop must outlive it.
    static std::unique_ptr<X11DisplaySleep> open(MainLoop& mainLoop, const std::string& display = {});
    ~X11DisplaySleep();
    X11DisplaySleep(const X11DisplaySleep&) = delete;
    X11DisplaySleep& operator=(const X11DisplaySleep&) = delete;

    /// Told when the displays fall asleep (true) or wake.
    std::function<void(bool asleep)> onChange;
    /// Asks DPMS now: one round trip.
    bool isAsleepNow();
    /// Polls DPMS while on.
    void setWatching(bool watching);
    bool isWatching() const { return isWatching_; }

private:
    X11DisplaySleep(MainLoop& mainLoop, std::shared_ptr<X11Connection> connection);
    void start();
    void poll();
    void update();

    MainLoop& mainLoop_;
    std::shared_ptr<X11Connection> connection_;
    std::unique_ptr<X11EventReader> reader_;
    bool hasDpms_ = false;
    bool hasSaver_ = false;
    std::uint8_t saverFirstEvent_ = 0;
    bool dpmsAsleep_ = false;
    bool saverOn_ = false;
    bool reported_ = false;
    bool isWatching_ = false;
    TimerToken timer_;
};

} // namespace grubin
