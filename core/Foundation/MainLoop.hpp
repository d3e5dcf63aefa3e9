#pragma once

#include <functional>
#include <utility>

#include "Foundation/Date.hpp"
#include "Foundation/Signal.hpp"

namespace grubin {

/// Keeps a scheduled task or timer alive: cancelling, resetting or destroying the token stops it.
/// Cancelling after the task ran, twice, or after the loop is gone does nothing.
class TimerToken {
public:
    TimerToken() = default;
    explicit TimerToken(std::function<void()> cancel) : cancel_(std::move(cancel)) {}

    void cancel() { cancel_.reset(); }

private:
    Connection cancel_;
};

/// The main thread's executor and timer scheduler. All state lives on the main thread; work that
/// ran elsewhere comes back through `post`.
class MainLoop {
public:
    virtual ~MainLoop() = default;

    /// Runs `task` on the main thread after the tasks already posted. Callable from any thread.
    virtual void post(std::function<void()> task) = 0;

    /// Runs `task` once on the main thread `delay` seconds from now, unless its token is cancelled
    /// or destroyed first. A delay that is negative or not a number counts as 0. Main thread only.
    [[nodiscard]] virtual TimerToken postAfter(TimeInterval delay, std::function<void()> task) = 0;

    /// Runs `task` every `interval` seconds, first one interval from now, until its token is
    /// cancelled or destroyed. `tolerance` is how late a firing may be, to save energy. An
    /// interval that is not positive counts as 0.1 ms. Main thread only.
    [[nodiscard]] virtual TimerToken repeating(TimeInterval interval, TimeInterval tolerance,
                                               std::function<void()> task) = 0;

    /// Monotonic seconds, unrelated to the wall clock.
    virtual TimeInterval now() const = 0;

    /// The shortest interval a repeating timer runs at.
    static constexpr TimeInterval minimumInterval = 0.0001;
};

} // namespace grubin
