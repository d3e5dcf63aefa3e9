#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

namespace grubin {

/// What a removal under way has freed so far, told by the removing thread as it goes and read
/// from any other; the reader may also ask it to stop before its next removal, and wait until it
/// has stopped.
class RemovalProgress {
public:
    RemovalProgress() = default;
    /// A part of `whole` (when given) removed by another thread: what it frees counts for the
    /// whole too, and it stops with the whole, or when `goOn`, asked before each removal, says no.
    RemovalProgress(std::shared_ptr<RemovalProgress> whole, std::function<bool()> goOn)
        : whole_(std::move(whole)), goOn_(std::move(goOn)) {}
    RemovalProgress(const RemovalProgress&) = delete;
    RemovalProgress& operator=(const RemovalProgress&) = delete;

    struct Freed {
        /// Top-level Trash entries gone whole.
        std::int64_t items = 0;
        /// The space of every file unlinked, entries cut short included, in 512-byte blocks as a
        /// scan counts it (folders' own blocks left out).
        std::int64_t bytes = 0;
        friend bool operator==(const Freed&, const Freed&) = default;
    };

    void addItem() {
        items_.fetch_add(1, std::memory_order_relaxed);
        if (whole_) whole_->addItem();
    }
    void addBytes(std::int64_t bytes) {
        bytes_.fetch_add(bytes, std::memory_order_relaxed);
        if (whole_) whole_->addBytes(bytes);
    }
    Freed freed() const { return {items_.load(std::memory_order_relaxed), bytes_.load(std::memory_order_relaxed)}; }

    void stop() { isStopped_.store(true, std::memory_order_relaxed); }
    /// The remover asks before each removal.
    bool isStopped() const {
        if (isStopped_.load(std::memory_order_relaxed) || (whole_ && whole_->isStopped())) return true;
        return goOn_ && !goOn_();
    }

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
    const std::shared_ptr<RemovalProgress> whole_;
    const std::function<bool()> goOn_;
    std::atomic<std::int64_t> items_{0};
    std::atomic<std::int64_t> bytes_{0};
    std::atomic<bool> isStopped_{false};
    mutable std::mutex mutex_;
    mutable std::condition_variable ended_;
    bool hasBegun_ = false;
    bool hasEnded_ = false;
};

} // namespace grubin
