#pragma once

#include <functional>
#include <memory>
#include <span>

#include "Platform/Display/DisplayScreen.hpp"
#include "Rendering/Canvas/Bitmap.hpp"
#include "Rendering/Layers/PixelRect.hpp"

namespace grubin {

/// The window of one display's stage: it covers the whole display, lets every click through to
/// the windows below, never takes the focus, and shows the stage's picture. Main thread only.
class OverlayWindow {
public:
    virtual ~OverlayWindow() = default;

    /// Whether the window is on screen (mapped).
    virtual bool isVisible() const = 0;
    /// Puts the window on screen above the other windows, even when it already is.
    virtual void show() = 0;
    virtual void hide() = 0;
    /// False while the window cannot be seen: another program's full-screen window is active on
    /// its display and the overlay is not to show over full-screen programs.
    virtual bool isUnobscured() const = 0;

    /// Shows these rectangles of `picture`, the stage's drawing of the whole display in device
    /// pixels. The window may keep a reference to `picture` to repaint from it until the next
    /// call; the stage keeps it alive longer than the window.
    virtual void present(const Bitmap& picture, std::span<const PixelRect> damage) = 0;
    /// Lets go of the picture of the last `present`, which is about to go.
    virtual void forgetPicture() = 0;
    /// Shows nothing until the next `present`, staying on screen.
    virtual void clear() = 0;

    /// Follows the display to a new place or scale.
    virtual void setScreen(const DisplayScreen& screen) = 0;
    /// Applies the overlay's window options, each only when it differs.
    virtual void configure(bool showsOverFullScreenApps, bool hiddenFromCapture) = 0;
    /// Whether the window can be kept out of screenshots and recordings; when not, the
    /// `hiddenFromCapture` option is kept but does nothing.
    virtual bool supportsCaptureExclusion() const = 0;
    /// Takes the window off screen for good; nothing shows it again.
    virtual void close() = 0;
    /// Whether it shows translucent pixels as such. When not, only the mostly opaque ones show,
    /// so the guests' faint shadows need not be drawn at all.
    virtual bool showsTranslucency() const { return true; }
};

/// Makes the window for one display, hidden.
using OverlayWindowFactory = std::function<std::unique_ptr<OverlayWindow>(const DisplayScreen& screen)>;

} // namespace grubin
