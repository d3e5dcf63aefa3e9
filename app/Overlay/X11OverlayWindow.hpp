#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "Foundation/Signal.hpp"
#include "Platform/X11/X11ImageUpload.hpp"
#include "Overlay/AlphaShape.hpp"
#include "Overlay/OverlayWindow.hpp"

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
/// The picture as shown lives in a pixmap on the server, copied to the window where it changed.
/// A frame puts its damage into the pixmap first, then changes the shape in one request, then
/// copies the damage: at no moment does the window show an empty or half-changed shape. With a
/// compositor the pixmap is also the window's background, so the server repaints exposures by
/// itself. Without one the window has no background (the server would paint it through the shape,
/// a cost that grows with the shape's rectangles times the exposed ones) and the overlay copies
/// each exposed rectangle from the pixmap, except those its own reshape uncovered inside the
/// areas it has just copied.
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
    void show() override;
    void hide() override;
    bool isUnobscured() const override;
    void present(const Bitmap& picture, std::span<const PixelRect> damage) override;
    void forgetPicture() override { picture_ = nullptr; }
    void clear() override;
    void setScreen(const DisplayScreen& screen) override;
    void configure(bool showsOverFullScreenApps, bool hiddenFromCapture) override;
    bool supportsCaptureExclusion() const override { return false; }
    void close() override;
    bool showsTranslucency() const override { return isComposited_; }

    xcb_window_t id() const { return window_; }
    /// The pixmap that holds the picture as shown.
    xcb_pixmap_t pictureId() const { return pixmap_; }
    /// Whether pixels go to the server through shared memory.
    bool sharesMemory() const { return upload_ && upload_->sharesMemory(); }
    /// Whether the window has an alpha channel (made while a compositor ran).
    bool isComposited() const { return isComposited_; }
    bool showsOverFullScreenApps() const { return showsOverFullScreenApps_; }
    bool hiddenFromCapture() const { return hiddenFromCapture_; }

private:
    friend class X11OverlayDisplay;

    void create();
    void destroy();
    void remake();
    /// Makes the pixmap and its upload for the window's size; nothing of it shows.
    void makePicture();
    /// Shows nothing: an empty shape, or a transparent picture.
    void showNothing();
    void handleEvent(const xcb_generic_event_t& event);
    /// Puts the area of `picture` into the pixmap, shown opaque where there is no compositor.
    void put(const Bitmap& picture, const PixelRect& rect);
    /// Copies the area of the pixmap to the window, where the window can be seen.
    void showPicture(const PixelRect& area);
    /// Gives the areas' opaque pixels to the bounding shape and takes the rest of them out.
    void reshape(const Bitmap& picture, std::span<const PixelRect> areas);
    void sendShape(std::uint8_t operation, const std::vector<PixelRect>& runs);
    PixelRect clipped(const PixelRect& rect) const;

    std::shared_ptr<X11OverlayDisplay> display_;
    DesktopRect rootRect_;
    xcb_window_t window_ = XCB_NONE;
    /// An unmapped window on which each frame's shape is drawn up; none with a compositor.
    xcb_window_t shapeDraft_ = XCB_NONE;
    xcb_pixmap_t pixmap_ = XCB_NONE;
    xcb_gcontext_t gc_ = XCB_NONE;
    std::uint16_t pictureWidth_ = 0;
    std::uint16_t pictureHeight_ = 0;
    std::unique_ptr<X11ImageUpload> upload_;
    std::uint8_t depth_ = 0;
    /// The low bits of the last reshape's sequence number, which the exposures it caused carry.
    std::uint16_t reshapeSequence_ = 0;
    bool isComposited_ = false;
    bool isMapped_ = false;
    bool isClosed_ = false;
    bool isCleared_ = false;
    bool showsOverFullScreenApps_ = false;
    bool hiddenFromCapture_ = false;
    const Bitmap* picture_ = nullptr;
    // Kept between frames so a frame allocates nothing.
    std::vector<PixelRect> areas_;
    std::vector<xcb_rectangle_t> shapeRectangles_;
    OpaqueShapeScanner shapeScanner_;
    std::vector<PixelRect> opaqueRuns_;
    std::vector<PixelRect> clearRuns_;
    Connection compositorChanged_;
};

} // namespace grubin
