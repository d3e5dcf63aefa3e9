#pragma once

#include <memory>
#include <optional>

#include "Foundation/MainLoop.hpp"

namespace grubin {

/// The core's main loop on Qt's event loop: posted tasks are queued events, timers are QTimers.
/// Make it on the main thread once the Qt application exists; tasks posted from other threads
/// after it is gone are dropped.
///
/// Qt counts timer delays in 32-bit milliseconds, so a far delay is reached in steps of at most
/// `longestStep`, each checked against the monotonic clock.
class QtMainLoop final : public MainLoop {
public:
    static constexpr TimeInterval longestStep = 86400;

    QtMainLoop();
    ~QtMainLoop() override;
    QtMainLoop(const QtMainLoop&) = delete;
    QtMainLoop& operator=(const QtMainLoop&) = delete;

    void post(std::function<void()> task) override;
    [[nodiscard]] TimerToken postAfter(TimeInterval delay, std::function<void()> task) override;
    [[nodiscard]] TimerToken repeating(TimeInterval interval, TimeInterval tolerance,
                                       std::function<void()> task) override;
    TimeInterval now() const override;

    /// Runs the tasks posted so far without the event loop, its timers or its windows: for an end
    /// that comes when the loop can no longer run. Main thread only.
    void runPostedTasks();

private:
    struct State;
    struct Timer;

    TimerToken schedule(TimeInterval delay, std::optional<TimeInterval> interval, TimeInterval tolerance,
                        std::function<void()> task);

    std::shared_ptr<State> state_;
};

} // namespace grubin
