#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace grubin {

/// What a removal under way has freed so far, told by the removing thread as it goes and read
/// from any other; the reader may also ask it to stop before its next removal, and wait until it
/// has stopped.
class RemovalProgress {
public:
    struct Freed {
        /// Top-level Trash entries gone whole.
        std::int64_t items = 0;
        /// The space of every file unlinked, entries cut short included, in 512-byte blocks as a
        /// scan counts it (folders' own blocks left out).
        std::int64_t bytes = 0;
        friend bool operator==(const Freed&, const Freed&) = default;
    };

    void addItem() { items_.fetch_add(1, std::memory_order_relaxed); }
    void addBytes(std::int64_t bytes) { bytes_.fetch_add(bytes, std::memory_order_relaxed); }
    Freed freed() const { return {items_.load(std::memory_order_relaxed), bytes_.load(std::memory_order_relaxed)}; }

    void stop() { isStopped_.store(true, std::memory_order_relaxed); }
    bool isStopped() const { return isStopped_.load(std::memory_order_relaxed); }

    /// The remover's side: it begins before it looks whether it is stopped for the first time, and
    /// ends once it removes nothing more, stopped or not.
    void begin() {
        const std::lock_guard lock(mutex_);
        hasBegun_ = true;
    }
    void end() {
        {
            const std::lock_guard lock(mutex_);
            hasEnded_ = true;
        }
        ended_.notify_all();
    }

    /// After `stop`: waits until the remover removes nothing more, so that the removal it was in
    /// the middle of is told too. A remover that has not begun yet never will remove anything, so
    /// there is nothing to wait for. Whether it stopped before `deadline`: without, `freed` may
    /// still grow.
    bool waitUntilStopped(std::chrono::steady_clock::time_point deadline) const {
        std::unique_lock lock(mutex_);
        return ended_.wait_until(lock, deadline, [this] { return !hasBegun_ || hasEnded_; });
    }

private:
    std::atomic<std::int64_t> items_{0};
    std::atomic<std::int64_t> bytes_{0};
    std::atomic<bool> isStopped_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable ended_;
    bool hasBegun_ = false;
    bool hasEnded_ = false;
};

} // namespace grubin
