#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Display/DisplayScreen.hpp"

namespace grubin {

/// The window kinds the program tells apart, from `_NET_WM_WINDOW_TYPE`.
enum class WindowType { normal, dialog, dock, desktop, other };

/// The room a window keeps for itself along each edge of the root window, in device pixels, as
/// its `_NET_WM_STRUT_PARTIAL` (else `_NET_WM_STRUT`) asks of the window manager; none without.
struct WindowStrut {
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t top = 0;
    std::uint32_t bottom = 0;

    bool reservesAny() const { return left > 0 || right > 0 || top > 0 || bottom > 0; }

    friend bool operator==(const WindowStrut&, const WindowStrut&) = default;
};

/// One viewable top-level window as the X server and the window manager describe it. Other
/// programs set these properties as they like, so each is optional.
struct ClientWindow {
    std::uint32_t id = 0;
    /// On the root window in device pixels, the window manager's frame included.
    DesktopRect bounds;
    /// Normal when the window names no type the program knows.
    WindowType type = WindowType::normal;
    bool isAbove = false;
    bool isHidden = false;
    bool skipsTaskbar = false;
    /// `_NET_WM_DESKTOP`; 0xFFFFFFFF is every desktop.
    std::optional<std::uint32_t> desktop;
    std::optional<std::uint32_t> processID;
    /// From 0 (clear) to 1 (opaque).
    std::optional<double> opacity;
    /// The class part of `WM_CLASS`: which application the window belongs to.
    std::optional<std::string> windowClass;
    WindowStrut strut;

    static constexpr std::uint32_t allDesktops = 0xFFFFFFFF;

    /// Whether the window shows on the current desktop; one that does not say, or a desktop
    /// that is not known, counts as showing.
    bool isOnDesktop(std::optional<std::uint32_t> current) const {
        if (!desktop || !current || *desktop == allDesktops) return true;
        return *desktop == *current;
    }

    friend bool operator==(const ClientWindow&, const ClientWindow&) = default;
};

/// The viewable top-level windows, frontmost first, and the desktop shown.
struct ClientWindowList {
    std::vector<ClientWindow> frontToBack;
    std::optional<std::uint32_t> currentDesktop;
};

/// Reads the top-level windows. The X server in the program, a fixed list in tests.
class ClientWindowSource {
public:
    virtual ~ClientWindowSource() = default;
    /// None when there is no window system to ask.
    virtual std::optional<ClientWindowList> clientWindows() = 0;
    /// One window afresh; none when it is gone or no longer viewable.
    virtual std::optional<ClientWindow> clientWindow(std::uint32_t id) = 0;
};

} // namespace grubin
