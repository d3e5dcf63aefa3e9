#pragma once

#include <chrono>
#include <thread>

namespace grubin::testing {

/// How long a test waits for what it expects before it gives up. Generous, so that a machine
/// whose cores are busy with other work never fails a test by chance: the waits poll, so a
/// passing test never waits this long.
inline constexpr std::chrono::seconds generousDeadline{60};

/// Polls `condition` until it holds or a generous deadline passes; whether it came to hold. For
/// work that finishes on another thread at its own pace.
template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds deadline = generousDeadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

} // namespace grubin::testing
