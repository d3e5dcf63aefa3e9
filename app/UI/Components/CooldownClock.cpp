/*
 * Keeps a published "now" and a list of deadlines, and runs a repeating loop timer only while some
 * deadline lies after that now. `track` replaces the deadlines and republishes; each tick
 * republishes and stops the timer once every deadline has passed.
 */
#include "UI/Components/CooldownClock.hpp"

#include <algorithm>

namespace grubin {

std::shared_ptr<CooldownClock> CooldownClock::make(MainLoop& loop, Clock clock) {
    // `start` relies on `weak_from_this`, which yields nothing unless a shared_ptr owns the clock;
    // `make` is the only way to build one.
    return std::shared_ptr<CooldownClock>(new CooldownClock(loop, std::move(clock)));
}

CooldownClock::CooldownClock(MainLoop& loop, Clock clock) : loop_(loop), clock_(std::move(clock)), now_(clock_()) {}

void CooldownClock::track(std::span<const std::optional<Date>> deadlines) {
    ends_.clear();
    for (const auto& deadline : deadlines) {
        if (deadline) ends_.push_back(*deadline);
    }
    publish();
    if (anyDeadlineAhead()) start();
    else stop();
}

bool CooldownClock::anyDeadlineAhead() const {
    return std::any_of(ends_.begin(), ends_.end(), [this](Date end) { return end > now_; });
}

void CooldownClock::start() {
    // A second start while running leaves the existing timer and its phase alone.
    if (running_) return;
    running_ = true;
    std::weak_ptr<CooldownClock> weakSelf = weak_from_this();
    timer_ = loop_.repeating(tickInterval, tickTolerance, [weakSelf] {
        if (auto self = weakSelf.lock()) self->tick();
    });
}

void CooldownClock::stop() {
    timer_.cancel();
    running_ = false;
}

void CooldownClock::tick() {
    publish();
    // The check uses the now just published, so the tick that reaches the last deadline is still
    // announced before the timer stops.
    if (!anyDeadlineAhead()) stop();
}

void CooldownClock::publish() {
    now_ = clock_();
    changed_.emit();
}

} // namespace grubin
