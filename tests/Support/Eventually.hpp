#pragma once

#include <chrono>
#include <thread>

namespace grubin::testing {

/// Polls `condition` until it holds or a generous deadline passes; whether it came to hold. For
/// work that finishes on another thread at its own pace.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace grubin::testing
