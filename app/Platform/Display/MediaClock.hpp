#pragma once

#include <chrono>
#include <functional>

#include "Foundation/Date.hpp"

namespace grubin {

/// Monotonic seconds for frame timing (CLOCK_MONOTONIC, which stands still while the machine
/// sleeps). Injected so tests drive time; the system one may be called from any thread.
using MediaClock = std::function<TimeInterval()>;

inline MediaClock systemMediaClock() {
    return [] {
        return std::chrono::duration<TimeInterval>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

} // namespace grubin
