#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/Signal.hpp"

namespace grubin {

/// The pest-control views' shared sense of time: `now` advances once a second while a cooldown
/// or digestion deadline lies ahead and stands still otherwise, so an idle view never wakes the
/// process. Its timer holds it weakly: releasing the clock stops the ticks. Main thread only.
class CooldownClock : public std::enable_shared_from_this<CooldownClock> {
public:
    static constexpr TimeInterval tickInterval = 1;
    static constexpr TimeInterval tickTolerance = 0.2;

    /// `loop` must outlive the clock; `clock` is the system time.
    static std::shared_ptr<CooldownClock> make(MainLoop& loop, Clock clock);
    CooldownClock(const CooldownClock&) = delete;
    CooldownClock& operator=(const CooldownClock&) = delete;

    Date now() const { return now_; }
    /// Every assignment of `now` is announced, whether or not a readout changes.
    const Signal<>& changed() const { return changed_; }
    /// The deadlines watched: the dates of the last list tracked, in order.
    const std::vector<Date>& ends() const { return ends_; }
    bool isRunning() const { return running_; }

    /// Watches `deadlines` (absent entries mean nothing pending), publishes the current time and
    /// runs while one of them lies ahead. A running timer keeps its phase.
    void track(std::span<const std::optional<Date>> deadlines);

private:
    CooldownClock(MainLoop& loop, Clock clock);
    bool anyDeadlineAhead() const;
    void start();
    void stop();
    void tick();
    void publish();

    MainLoop& loop_;
    Clock clock_;
    Date now_;
    std::vector<Date> ends_;
    TimerToken timer_;
    bool running_ = false;
    Signal<> changed_;
};

} // namespace grubin
