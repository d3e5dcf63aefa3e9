#pragma once

#include <atomic>
#include <cstdint>

namespace grubin {

/// What a removal under way has freed so far, told by the removing thread as it goes and read
/// from any other; the reader may also ask it to stop before its next removal.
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

private:
    std::atomic<std::int64_t> items_{0};
    std::atomic<std::int64_t> bytes_{0};
    std::atomic<bool> isStopped_{false};
};

} // namespace grubin
