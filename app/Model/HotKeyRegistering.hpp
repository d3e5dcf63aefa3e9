#pragma once

#include <functional>
#include <optional>

#include "Models/HotKey.hpp"

namespace grubin {

/// What the application model uses of the program's one global hot key. Main thread only.
class HotKeyRegistering {
public:
    virtual ~HotKeyRegistering() = default;

    /// Replaces the registered key: true when `hotKey` is none or now registered, false when the
    /// system refused it.
    virtual bool registerHotKey(const std::optional<HotKey>& hotKey) = 0;
    /// Replaces the callback told on the main thread at each press of the registered key.
    virtual void setOnPress(std::function<void()> onPress) = 0;
};

} // namespace grubin
