#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "Foundation/MainLoop.hpp"

namespace grubin {

/// A main loop for tests: a fake monotonic clock that only moves when told, and tasks that run
/// only inside `advance` and `runPending`, on the thread that calls them. `post` may be called
/// from any thread; everything else belongs to the test's thread.
class ManualMainLoop final : public MainLoop {
public:
    explicit ManualMainLoop(TimeInterval start = 0);
    ~ManualMainLoop() override;
    ManualMainLoop(const ManualMainLoop&) = delete;
    ManualMainLoop& operator=(const ManualMainLoop&) = delete;

    void post(std::function<void()> task) override;
    [[nodiscard]] TimerToken postAfter(TimeInterval delay, std::function<void()> task) override;
    [[nodiscard]] TimerToken repeating(TimeInterval interval, TimeInterval tolerance,
                                       std::function<void()> task) override;
    TimeInterval now() const override;

    /// Moves the clock forward by `seconds`, running every task that falls due on the way in the
    /// order of their due times (ties in the order they were scheduled), with the clock set to
    /// each task's due time while it runs. Tasks scheduled by those tasks run too if they fall due
    /// in time. A negative or non-finite step only runs what is already due.
    void advance(TimeInterval seconds);

    /// Runs what is due now, including what those tasks post, without moving the clock; returns
    /// how many tasks ran. A task that always posts another keeps this from returning.
    std::size_t runPending();

    /// Tasks and timers still scheduled (not run, not cancelled).
    std::size_t pendingCount() const;
    /// When the next scheduled task falls due.
    std::optional<TimeInterval> nextDueTime() const;

private:
    struct State;
    std::size_t runDueUntil(TimeInterval target);
    TimerToken tokenFor(std::uint64_t id) const;

    std::shared_ptr<State> state_;
};

} // namespace grubin
