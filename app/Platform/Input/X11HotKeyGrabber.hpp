#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Input/HotKeyGrabber.hpp"
#include "Platform/X11/DisplayConnections.hpp"

class QSocketNotifier;

namespace grubin {

/// Grabs the hot key on the X server's root window over a connection of its own, and reads its
/// presses on the main thread as the connection becomes readable (Qt's event loop watches it).
/// Each grab is checked: the server answers BadAccess when another client holds the combination.
class X11HotKeyGrabber final : public HotKeyGrabber {
public:
    /// None without an X display, or in a Wayland session, where X clients cannot take keys
    /// from the compositor's own windows. `display` defaults to $DISPLAY.
    static std::unique_ptr<X11HotKeyGrabber> open(const std::string& display = {});
    ~X11HotKeyGrabber() override;
    X11HotKeyGrabber(const X11HotKeyGrabber&) = delete;
    X11HotKeyGrabber& operator=(const X11HotKeyGrabber&) = delete;

    Grab grab(std::uint32_t keysym, std::uint16_t modifiers) override;
    void ungrab() override;

    /// Reads what the server sent; called when the connection becomes readable.
    void dispatch();

private:
    struct Grabbed {
        std::uint32_t keysym;
        std::uint16_t modifiers;
        std::uint8_t keycode;
        /// The keyboard's Num Lock modifier, which a press may carry or not, like Caps Lock.
        std::uint16_t numLock;
    };

    X11HotKeyGrabber(xcb_connection_t* connection, std::uint32_t root);

    std::optional<std::uint8_t> keycodeOf(std::uint32_t keysym) const;
    std::uint16_t numLockMask() const;
    /// The modifier masks the combination is grabbed with: with and without Caps Lock and Num Lock.
    static std::vector<std::uint16_t> lockVariants(std::uint16_t modifiers, std::uint16_t numLock);
    void handle(const xcb_generic_event_t& event);
    void ungrabKeycode(std::uint8_t keycode, std::uint16_t modifiers, std::uint16_t numLock);

    xcb_connection_t* connection_;
    /// Counts the connection among the process's, so an end that the server holds up lets it go.
    std::optional<DisplayConnections::Member> membership_;
    std::uint32_t root_;
    std::optional<Grabbed> grabbed_;
    std::uint32_t lastReleaseTime_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace grubin
