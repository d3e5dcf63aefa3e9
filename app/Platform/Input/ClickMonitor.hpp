#pragma once

#include <functional>

namespace grubin {

/// Tells of mouse-button presses anywhere on the desktop, whichever window gets them, without
/// taking them from it. Wheel steps are not presses. Main thread only.
class ClickMonitor {
public:
    virtual ~ClickMonitor() = default;
    /// Starts calling `onMouseDown` on the main thread for each press; false when presses
    /// cannot be seen here, and nothing is called.
    virtual bool start(std::function<void()> onMouseDown) = 0;
    /// Stops at once; safe when not started.
    virtual void stop() = 0;
};

} // namespace grubin
