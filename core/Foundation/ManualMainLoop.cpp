/*
 * A test clock and task list that run only when the test drives them. Each scheduled task becomes
 * an `Entry` in `State`. `advance` and `runPending` repeatedly ask `takeDue` for the earliest
 * entry due by a target time and run it outside the lock. Tokens cancel by id through a weak
 * pointer to `State`, so a token that outlives the loop does nothing. One mutex guards the clock,
 * the counter and the entries.
 */
#include "Foundation/ManualMainLoop.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

namespace grubin {

struct ManualMainLoop::State {
    struct Entry {
        std::uint64_t id = 0;
        TimeInterval due = 0;
        /// Orders entries with equal due times: the one scheduled first runs first.
        std::uint64_t sequence = 0;
        /// Zero for a one-shot task.
        TimeInterval interval = 0;
        std::shared_ptr<std::function<void()>> task;
    };

    mutable std::mutex mutex;
    TimeInterval now = 0;
    std::uint64_t nextSequence = 0;
    std::vector<Entry> entries;

    std::uint64_t schedule(TimeInterval due, TimeInterval interval, std::function<void()> task) {
        std::lock_guard lock(mutex);
        // Ids and sequences share one counter, so ids are never reused and a new entry sorts after
        // every earlier one with the same due time.
        const std::uint64_t id = nextSequence++;
        entries.push_back({id, due, id, interval, std::make_shared<std::function<void()>>(std::move(task))});
        return id;
    }

    void cancel(std::uint64_t id) {
        // The entry leaves the lock before it is destroyed: its task may own tokens of this loop.
        std::vector<Entry> removed;
        // Declared after `removed`, so the lock is released before `removed`, and the task it
        // holds, is destroyed.
        std::lock_guard lock(mutex);
        const auto found = std::find_if(entries.begin(), entries.end(), [id](const Entry& e) { return e.id == id; });
        if (found == entries.end()) return;
        removed.push_back(std::move(*found));
        entries.erase(found);
    }

    std::vector<Entry>::iterator earliest() {
        return std::min_element(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
        });
    }

    /// Takes the earliest task due by `target` and sets the clock to its due time; a repeating
    /// timer is rescheduled for its next firing first, so that it may cancel itself.
    std::shared_ptr<std::function<void()>> takeDue(TimeInterval target) {
        std::lock_guard lock(mutex);
        const auto next = earliest();
        if (next == entries.end() || !(next->due <= target)) return nullptr;
        // The max keeps the clock from moving backwards.
        now = std::max(now, next->due);
        // A copy of the shared pointer keeps the task alive while it runs, even if it cancels its
        // own entry.
        auto task = next->task;
        if (next->interval > 0) {
            next->due += next->interval;
            // A fresh sequence puts the rescheduled timer behind tasks already scheduled for the
            // same due time.
            next->sequence = nextSequence++;
        } else {
            entries.erase(next);
        }
        return task;
    }
};

// A non-finite start would poison every due time, so it becomes 0.
ManualMainLoop::ManualMainLoop(TimeInterval start) : state_(std::make_shared<State>()) {
    state_->now = std::isfinite(start) ? start : 0;
}

ManualMainLoop::~ManualMainLoop() {
    std::vector<State::Entry> remaining;
    {
        std::lock_guard lock(state_->mutex);
        // The entries are destroyed after the lock is released, because their tasks may own tokens
        // whose cancel takes this mutex.
        remaining.swap(state_->entries);
    }
}

void ManualMainLoop::post(std::function<void()> task) {
    // Due now, so the task runs at the next `runPending` or `advance`, after tasks already due.
    const TimeInterval due = now();
    state_->schedule(due, 0, std::move(task));
}

TimerToken ManualMainLoop::postAfter(TimeInterval delay, std::function<void()> task) {
    const TimeInterval wait = delay > 0 ? delay : 0; // NaN compares false
    const auto id = state_->schedule(now() + wait, 0, std::move(task));
    return tokenFor(id);
}

TimerToken ManualMainLoop::repeating(TimeInterval interval, TimeInterval /*tolerance*/, std::function<void()> task) {
    // The comparison is false for NaN too, which therefore gets the minimum.
    const TimeInterval period = interval > minimumInterval ? interval : minimumInterval;
    const auto id = state_->schedule(now() + period, period, std::move(task));
    return tokenFor(id);
}

TimerToken ManualMainLoop::tokenFor(std::uint64_t id) const {
    std::weak_ptr<State> weakState = state_;
    // Once the loop is gone, the weak pointer no longer locks and cancelling does nothing.
    return TimerToken([weakState, id] {
        if (auto state = weakState.lock()) state->cancel(id);
    });
}

TimeInterval ManualMainLoop::now() const {
    std::lock_guard lock(state_->mutex);
    return state_->now;
}

void ManualMainLoop::advance(TimeInterval seconds) {
    if (!std::isfinite(seconds) || seconds < 0) {
        runPending();
        return;
    }
    // For example, from 0 with a 0.3 s repeating timer and a 0.5 s task, `advance(1)` runs them at
    // 0.3, 0.5, 0.6 and 0.9, leaves the timer due at 1.2, and ends with the clock at 1.0.
    const TimeInterval target = now() + seconds;
    runDueUntil(target);
    std::lock_guard lock(state_->mutex);
    // Sets the clock to the target even when no task fell due on the way.
    state_->now = std::max(state_->now, target);
}

std::size_t ManualMainLoop::runPending() { return runDueUntil(now()); }

std::size_t ManualMainLoop::runDueUntil(TimeInterval target) {
    std::size_t ran = 0;
    while (auto task = state_->takeDue(target)) {
        (*task)();
        ++ran;
    }
    return ran;
}

std::size_t ManualMainLoop::pendingCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries.size();
}

std::optional<TimeInterval> ManualMainLoop::nextDueTime() const {
    std::lock_guard lock(state_->mutex);
    const auto next = state_->earliest();
    if (next == state_->entries.end()) return std::nullopt;
    return next->due;
}

} // namespace grubin
