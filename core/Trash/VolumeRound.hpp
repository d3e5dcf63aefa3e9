#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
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
    /// Notes that the volume answered one more step, and tells whether to go on: false once the
    /// asker has given up, and the piece is to stop.
    bool mayGoOn() {
        VolumeWork::noteSignOfLife();
        return !isGivenUp();
    }
    bool isGivenUp() const { return isGivenUp_.load(std::memory_order_relaxed); }
    void giveUp() { isGivenUp_.store(true, std::memory_order_relaxed); }

private:
    std::atomic<bool> isGivenUp_{false};
};

/// One question to several volumes at once, each asked in its line of `VolumeWork`, and the wait
/// for their answers: for as long as a volume keeps answering, however long its work takes, but
/// no longer than `silenceLimit` after its line's last sign of life. So a piece waiting behind
/// other work that answers is waited for too, and one whose line was held silent that long
/// already is given up at once. A piece given up before it begins is dropped; one under way
/// stops at its next step, or finishes alone, its result going nowhere. The pieces hold only what
/// they share with the round. One thread.
template <typename Result>
class VolumeRound {
    using Clock = VolumeWork::Clock;

public:
    using Piece = std::function<Result(VolumeTask&)>;

    VolumeRound(VolumeWork& work, TimeInterval silenceLimit)
        : work_(work),
          silenceLimit_(std::chrono::duration_cast<Clock::duration>(
              std::chrono::duration<double>(silenceLimit > 0 ? silenceLimit : 0))) {}

    /// Queues `piece` in the volume's line at once.
    void ask(const std::string& volume, Piece piece) {
        const auto task = std::make_shared<VolumeTask>();
        const std::size_t index = [&] {
            const std::lock_guard lock(shared_->mutex);
            shared_->tasks.push_back(task);
            shared_->answers.emplace_back();
            return shared_->tasks.size() - 1;
        }();
        volumes_.push_back(volume);
        const bool queued = work_.post(volume, [shared = shared_, task, index, piece = std::move(piece)] {
            if (task->isGivenUp()) return;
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
        for (;;) {
            const auto now = Clock::now();
            auto nextLook = Clock::time_point::max();
            for (std::size_t index = 0; index < count; ++index) {
                VolumeTask& task = *shared_->tasks[index];
                if (shared_->answers[index] || task.isGivenUp()) continue;
                const auto silence = work_.silence(volumes_[index]);
                if (silence >= silenceLimit_) {
                    task.giveUp();
                    continue;
                }
                nextLook = std::min(nextLook, now + (silenceLimit_ - silence));
            }
            if (nextLook == Clock::time_point::max()) break;
            // Signs of life wake nobody: each volume is looked at again when its silence could
            // have reached the limit.
            shared_->changed.wait_until(lock, nextLook);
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
    /// Shared with the pieces.
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::vector<std::shared_ptr<VolumeTask>> tasks;
        std::vector<std::optional<Result>> answers;
    };

    VolumeWork& work_;
    const Clock::duration silenceLimit_;
    /// The volume each piece was asked of, in the order asked.
    std::vector<std::string> volumes_;
    const std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

} // namespace grubin
