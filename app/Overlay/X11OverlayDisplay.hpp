#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "Foundation/Signal.hpp"
#include "Platform/Display/DisplayScreen.hpp"
#include "Overlay/OverlayWindow.hpp"

namespace grubin {

class X11Connection;
class X11EventReader;
class X11OverlayWindow;

/// The overlay's own connection to the X server, shared by the windows of every display: it
/// knows whether a compositing manager runs (the owner of `_NET_WM_CM_S<screen>`) and follows
/// its arrival and departure, knows where another program's active full-screen window lies,
/// and hands the windows the completions of their puts. None of this costs a round trip per
/// frame: all of it comes from events. Main thread only; needs the Qt event loop for its events.
class X11OverlayDisplay : public std::enable_shared_from_this<X11OverlayDisplay> {
public:
    /// Connects to `display` (DISPLAY when empty); none when no X server answers.
    static std::shared_ptr<X11OverlayDisplay> open(const std::string& display = {});
    ~X11OverlayDisplay();
    X11OverlayDisplay(const X11OverlayDisplay&) = delete;
    X11OverlayDisplay& operator=(const X11OverlayDisplay&) = delete;

    /// Makes the hidden window of one display.
    std::unique_ptr<OverlayWindow> makeWindow(const DisplayScreen& screen);
    /// `makeWindow` as a factory; the factory holds the display.
    OverlayWindowFactory windowFactory();

    X11Connection& connection() const { return *connection_; }
    /// Whether a compositing manager runs, so a window with an alpha channel is see-through.
    bool hasCompositor() const { return hasCompositor_; }
    /// The depth-32 visual with an alpha channel, when the server has one.
    std::optional<xcb_visualid_t> argbVisual() const { return argbVisual_; }
    xcb_colormap_t argbColormap() const { return argbColormap_; }
    /// The root-window rectangle (device pixels) of the active window when it is full-screen.
    const std::optional<DesktopRect>& activeFullScreen() const { return activeFullScreen_; }
    /// Told after the compositor came or went.
    const Signal<>& compositorChanged() const { return compositorChanged_; }

    /// Handles the events already read; for callers that waited on a reply.
    void drain();

private:
    friend class X11OverlayWindow;

    explicit X11OverlayDisplay(std::shared_ptr<X11Connection> connection);
    void start();
    void handle(const xcb_generic_event_t& event);
    void readCompositor();
    void readActiveWindow();
    void enroll(xcb_window_t window, X11OverlayWindow* owner) { windows_[window] = owner; }
    void withdraw(xcb_window_t window) { windows_.erase(window); }

    std::shared_ptr<X11Connection> connection_;
    std::unique_ptr<X11EventReader> reader_;
    xcb_atom_t compositorSelection_ = XCB_ATOM_NONE;
    std::uint8_t fixesFirstEvent_ = 0;
    bool hasFixes_ = false;
    bool hasCompositor_ = false;
    std::optional<xcb_visualid_t> argbVisual_;
    xcb_colormap_t argbColormap_ = XCB_NONE;
    xcb_window_t activeWindow_ = XCB_NONE;
    std::optional<DesktopRect> activeFullScreen_;
    std::unordered_map<xcb_window_t, X11OverlayWindow*> windows_;
    Signal<> compositorChanged_;
};

} // namespace grubin
