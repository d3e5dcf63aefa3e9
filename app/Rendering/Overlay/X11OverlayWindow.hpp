#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Foundation/Signal.hpp"
#include "Rendering/Overlay/OverlayWindow.hpp"

namespace grubin {

class X11OverlayDisplay;

/// The overlay window of one display on X11: an override-redirect window over the whole
/// display (so on every desktop, above managed windows, never in the window list and never
/// focused), with an empty input shape, so every click goes to the window below.
///
/// With a compositing manager it has an alpha channel and shows the picture as drawn. Without
/// one an alpha channel would paint black, so it takes the default visual and a bounding shape
/// of the pixels whose alpha is at least one half, shown opaque: soft shadows and thin mist
/// drop out, but the desktop is never blacked out. The shape follows the damaged rectangles
/// only. When the compositor comes or goes the window is made again in the other kind.
///
/// `hiddenFromCapture` cannot be honoured on X11 (any client may read the screen): it is kept
/// and reported unsupported. Main thread only.
class X11OverlayWindow final : public OverlayWindow {
public:
    X11OverlayWindow(std::shared_ptr<X11OverlayDisplay> display, const DisplayScreen& screen);
    ~X11OverlayWindow() override;
    X11OverlayWindow(const X11OverlayWindow&) = delete;
    X11OverlayWindow& operator=(const X11OverlayWindow&) = delete;

    bool isVisible() const override { return isMapped_; }
    void orderFront() override;
    void orderOut() override;
    bool isUnobscured() const override;
    void present(const Bitmap& picture, std::span<const PixelRect> damage) override;
    void forgetPicture() override { picture_ = nullptr; }
    void clear() override;
    void setScreen(const DisplayScreen& screen) override;
    void configure(bool showsOverFullScreenApps, bool hiddenFromCapture) override;
    bool supportsCaptureExclusion() const override { return false; }
    void close() override;

    xcb_window_t id() const { return window_; }
    /// Whether the window has an alpha channel (made while a compositor ran).
    bool isComposited() const { return isComposited_; }
    bool showsOverFullScreenApps() const { return showsOverFullScreenApps_; }
    bool hiddenFromCapture() const { return hiddenFromCapture_; }

private:
    friend class X11OverlayDisplay;

    void create();
    void destroy();
    void remake();
    void expose(const PixelRect& rect);
    void put(const Bitmap& picture, const PixelRect& rect);
    /// Cuts the areas out of the bounding shape and adds back their opaque pixels.
    void reshape(const Bitmap& picture, std::span<const PixelRect> areas);
    void sendShape(std::uint8_t operation, const std::vector<xcb_rectangle_t>& rectangles);
    void addOpaqueRuns(const Bitmap& picture, const PixelRect& rect, std::vector<xcb_rectangle_t>& rectangles);
    PixelRect clipped(const PixelRect& rect) const;

    std::shared_ptr<X11OverlayDisplay> display_;
    DesktopRect rootRect_;
    xcb_window_t window_ = XCB_NONE;
    xcb_gcontext_t gc_ = XCB_NONE;
    std::uint8_t depth_ = 0;
    bool isComposited_ = false;
    bool isMapped_ = false;
    bool isClosed_ = false;
    bool isCleared_ = false;
    bool showsOverFullScreenApps_ = false;
    bool hiddenFromCapture_ = false;
    const Bitmap* picture_ = nullptr;
    std::vector<std::uint8_t> scratch_;
    // Kept between frames so a frame allocates nothing.
    std::vector<PixelRect> areas_;
    std::vector<xcb_rectangle_t> shapeRectangles_;
    std::vector<std::size_t> previousRuns_;
    std::vector<std::size_t> currentRuns_;
    Connection compositorChanged_;
};

} // namespace grubin
