#pragma once

#include <atomic>
#include <mutex>

namespace grubin {

/// A picture drawn on its first read, on whichever thread reads first, and kept for the life of
/// the program: a concurrent first reader waits for that one drawing, later reads take no lock.
/// The drawing must not throw and must not read this picture itself.
template <typename Picture>
class DrawnOnce {
public:
    using Draw = Picture (*)();

    constexpr explicit DrawnOnce(Draw draw) : draw_(draw) {}
    DrawnOnce(const DrawnOnce&) = delete;
    DrawnOnce& operator=(const DrawnOnce&) = delete;

    const Picture& get() const {
        std::call_once(once_, [this] {
            picture_ = draw_();
            drawings_.fetch_add(1, std::memory_order_relaxed);
        });
        return picture_;
    }

    /// How many times the drawing ran: 0 before the first read, 1 ever after.
    int drawings() const { return drawings_.load(std::memory_order_relaxed); }

private:
    Draw draw_;
    mutable std::once_flag once_;
    mutable Picture picture_{};
    mutable std::atomic<int> drawings_{0};
};

} // namespace grubin
