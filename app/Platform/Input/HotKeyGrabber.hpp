#pragma once

#include <cstdint>
#include <functional>

namespace grubin {

/// Takes one key combination for the program alone, wherever the keyboard focus is.
class HotKeyGrabber {
public:
    enum class Grab {
        grabbed,
        /// Another program holds the combination, or the keyboard has no such key.
        taken,
    };

    virtual ~HotKeyGrabber() = default;

    /// Grabs `keysym` with exactly the X11 `modifiers`, in every Caps Lock and Num Lock state,
    /// in place of the combination grabbed before. When any state is refused nothing stays grabbed.
    virtual Grab grab(std::uint32_t keysym, std::uint16_t modifiers) = 0;
    /// Lets the grabbed combination go; nothing when none is grabbed.
    virtual void ungrab() = 0;

    /// Called on the main thread, once per press of the grabbed combination (not per repeat).
    std::function<void()> pressed;
};

} // namespace grubin
