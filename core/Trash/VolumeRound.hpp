#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/Date.hpp"
#include "Trash/VolumeWork.hpp"

namespace grubin {

/// A piece of work on a volume as it runs: it tells here each step it gets through, and learns
/// here whether whoever waits for it has given up on the volume.
class VolumeTask {
public:
    /// The volume answered one more step. False once the asker has given up: the piece is to stop.
    bool answered() {
        steps_.fetch_add(1, std::memory_order_relaxed);
        return !isGivenUp_.load(std::memory_order_relaxed);
    }
    bool isGivenUp() const { return isGivenUp_.load(std::memory_order_relaxed); }

    std::int64_t steps() const { return steps_.load(std::memory_order_relaxed); }
    void giveUp() { isGivenUp_.store(true, std::memory_order_relaxed); }

private:
    std::atomic<std::int64_t> steps_{0};
    std::atomic<bool> isGivenUp_{false};
};

/// One question to several volumes at once, each asked in its line of `VolumeWork`, and the wait
/// for their answers: for as long as a volume keeps answering, however long its work takes, but
/// no longer than `silenceLimit` after its last step. A volume is given up when it has not begun
/// by then (its line held by an earlier piece that does not come back) or has gone silent: a
/// piece not begun is dropped, one under way stops at its next step, or finishes alone, its
/// result going nowhere. The pieces hold only what they share with the round. One thread.
template <typename Result>
class VolumeRound {
    using Clock = std::chrono::steady_clock;

public:
    using Piece = std::function<Result(VolumeTask&)>;

    VolumeRound(VolumeWork& work, TimeInterval silenceLimit)
        : work_(work),
          silenceLimit_(std::chrono::duration_cast<Clock::duration>(
              std::chrono::duration<double>(silenceLimit > 0 ? silenceLimit : 0))) {}

    /// Queues `piece` in the volume's line at once.
    void ask(const std::string& volume, Piece piece) {
        const std::size_t index = [&] {
            const std::lock_guard lock(shared_->mutex);
            shared_->tasks.push_back(std::make_shared<VolumeTask>());
            shared_->answers.emplace_back();
            return shared_->tasks.size() - 1;
        }();
        const auto task = shared_->tasks[index];
        const bool queued = work_.post(volume, [shared = shared_, task, index, piece = std::move(piece)] {
            if (task->isGivenUp()) return;
            task->answered();
            Result result = piece(*task);
            const std::lock_guard lock(shared->mutex);
            shared->answers[index] = std::move(result);
            shared->changed.notify_all();
        });
        if (!queued) task->giveUp();
    }

    /// Waits until every volume asked has answered or been given up; the answers in the order
    /// asked, none for a volume given up.
    std::vector<std::optional<Result>> wait() {
        std::unique_lock lock(shared_->mutex);
        const std::size_t count = shared_->tasks.size();
        std::vector<std::int64_t> steps(count, 0);
        std::vector<Clock::time_point> lastSign(count, Clock::now());
        for (;;) {
            const auto now = Clock::now();
            auto nextLook = Clock::time_point::max();
            for (std::size_t index = 0; index < count; ++index) {
                VolumeTask& task = *shared_->tasks[index];
                if (shared_->answers[index] || task.isGivenUp()) continue;
                if (const std::int64_t taken = task.steps(); taken != steps[index]) {
                    steps[index] = taken;
                    lastSign[index] = now;
                }
                const auto silentUntil = lastSign[index] + silenceLimit_;
                if (now >= silentUntil) {
                    task.giveUp();
                    continue;
                }
                nextLook = std::min(nextLook, silentUntil);
            }
            if (nextLook == Clock::time_point::max()) break;
            // Steps wake nobody; they are looked at a few times within each limit.
            shared_->changed.wait_until(lock, std::min(nextLook, now + silenceLimit_ / lookPerLimit));
        }
        std::vector<std::optional<Result>> answers;
        for (std::size_t index = 0; index < count; ++index) {
            if (shared_->tasks[index]->isGivenUp()) {
                answers.emplace_back();
            } else {
                answers.push_back(std::move(shared_->answers[index]));
            }
        }
        return answers;
    }

private:
    static constexpr int lookPerLimit = 4;

    /// Shared with the pieces.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::shared_ptr<VolumeTask>> tasks;
        std::vector<std::optional<Result>> answers;
    };

    VolumeWork& work_;
    const Clock::duration silenceLimit_;
    const std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace grubin
