#pragma once

#include <chrono>
#include <functional>
#include <thread>

#include "Foundation/ManualMainLoop.hpp"
#include "Support/Eventually.hpp"

namespace grubin::testing {

/// Runs what other threads post to `loop` until `condition` holds, or a generous deadline passes;
/// answers the condition. The loop's clock does not move.
inline bool runUntil(ManualMainLoop& loop, const std::function<bool()>& condition,
                     std::chrono::seconds deadline = generousDeadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (true) {
        loop.runPending();
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace grubin::testing
