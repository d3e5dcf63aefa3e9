#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"
#include "Geometry/Rect.hpp"

class QMenu;

namespace grubin {

class AppModel;
class DesktopBinView;
class ScreenSource;
class X11OverlayDisplay;

/// Owns the desktop bin's window and keeps it in step with the model: shown while the guests
/// gather at the desktop bin, drawn at the Trash's fullness, put back where the user left it
/// (or at the default place when that is less than half visible), its new place saved when the
/// user lets go of it, and the gathering site moved along with it. The window is made the first
/// time the bin shows and then kept, hidden and shown again, for the controller's life. Main
/// thread only.
class DesktopBinController {
public:
    /// The model's change notices are acted on this long after the last of a burst.
    static constexpr TimeInterval syncDelay = 0.15;

    struct Setup {
        /// The model outlives the controller, as do the main loop, the screens and the notice.
        AppModel& model;
        MainLoop& mainLoop;
        const ScreenSource& screens;
        const Signal<>* screensChanged = nullptr;
        /// Tells whether a compositor runs; without one (or without X) the window is cut to the
        /// bin's shape.
        std::shared_ptr<X11OverlayDisplay> display;
    };

    /// Subscribes to the model and the screens, then keeps in step once.
    explicit DesktopBinController(Setup setup);
    ~DesktopBinController();
    DesktopBinController(const DesktopBinController&) = delete;
    DesktopBinController& operator=(const DesktopBinController&) = delete;

    /// The bin window's frame in points while it exists and shows, else none.
    std::optional<Rect> frame() const;
    /// `frame()` for the gathering site: safe to call after the controller is gone (none then).
    std::function<std::optional<Rect>()> frameReader() const;

    /// The context menu as a right click builds it.
    std::unique_ptr<QMenu> makeMenu();
    /// The window, once made.
    DesktopBinView* view() const;

private:
    struct Window;

    void scheduleSync();
    void sync();
    void showIfNeeded();
    void makeWindow();
    void keepOnScreen();
    void moved();
    void applyCompositor();
    bool hasCompositor() const;

    AppModel& model_;
    MainLoop& mainLoop_;
    const ScreenSource& screens_;
    std::shared_ptr<X11OverlayDisplay> display_;
    /// Shared with the frame reader, which holds it weakly.
    std::shared_ptr<Window> window_;
    TimerToken pendingSync_;
    Connection modelChanges_;
    Connection screenChanges_;
    Connection compositorChanges_;
};

} // namespace grubin
