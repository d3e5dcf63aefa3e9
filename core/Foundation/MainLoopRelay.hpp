#pragma once

#include <functional>
#include <mutex>
#include <utility>

#include "Foundation/MainLoop.hpp"

namespace grubin {

/// Hands work from other threads to a main loop while its owner lives. The owner closes it when
/// it goes, so work still finishing on a worker afterwards never reaches a main loop that may be
/// gone with it. Shared by the owner and its workers' closures.
class MainLoopRelay {
public:
    explicit MainLoopRelay(MainLoop& mainLoop) : mainLoop_(&mainLoop) {}

    /// Posts `task` to the main loop, unless the relay is closed. Callable from any thread.
    void post(std::function<void()> task) {
        const std::lock_guard lock(mutex_);
        if (mainLoop_ != nullptr) mainLoop_->post(std::move(task));
    }

    void close() {
        const std::lock_guard lock(mutex_);
        mainLoop_ = nullptr;
    }

private:
    std::mutex mutex_;
    MainLoop* mainLoop_;
};

} // namespace grubin
