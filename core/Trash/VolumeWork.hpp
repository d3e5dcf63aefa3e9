#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Foundation/Date.hpp"
#include "Models/TrashSnapshot.hpp"

namespace grubin {

/// Runs the program's work on the other volumes: one worker per volume, its pieces one after the
/// other, never two at a time on one volume anywhere in the program.
///
/// A system call on a volume whose server has gone may never return and cannot be interrupted;
/// a second one on the same path would wait behind the first, uninterruptibly too, even past the
/// process's end. So a volume holds at most the one thread that met it: later pieces wait in its
/// line, and whoever asked waits for them only as long as it chooses. The worker threads hold only
/// what they share with the line, so nothing ever waits for them. Any thread.
class VolumeWork {
public:
    /// The one line per volume of the whole program. Never destroyed: a worker left on a volume
    /// may still come back to it while the process ends.
    static VolumeWork& shared();

    VolumeWork();
    ~VolumeWork();
    VolumeWork(const VolumeWork&) = delete;
    VolumeWork& operator=(const VolumeWork&) = delete;

    /// The volume a Trash folder of another volume lies on, its top folder, read from the
    /// folder's path alone (`$topdir/.Trash-$uid/files` or `$topdir/.Trash/$uid/files`); a path of
    /// neither shape stands for itself.
    static std::string volumeOf(const std::filesystem::path& trashFolder);

    /// Queues `work` behind the volume's earlier pieces; it runs on the volume's worker, however
    /// late. False when no thread can be had: the work is dropped.
    bool post(const std::string& volume, std::function<void()> work);

    /// Queues `work` as `post` does and waits at most `limit` seconds for its result. None when
    /// it has not finished by then: a piece that has not begun is dropped, one under way finishes
    /// alone and its result goes nowhere. `work` must hold only what it shares.
    template <typename Result>
    std::optional<Result> ask(const std::string& volume, TimeInterval limit, std::function<Result()> work);

    /// Whether a piece of work on `volume` has begun and not finished, or waits in its line.
    bool isBusy(const std::string& volume) const;

private:
    /// Shared with the workers.
    struct Lines;

    const std::shared_ptr<Lines> lines_;
};

template <typename Result>
std::optional<Result> VolumeWork::ask(const std::string& volume, TimeInterval limit, std::function<Result()> work) {
    struct Answer {
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<Result> result;
        bool isAbandoned = false;
    };
    const auto answer = std::make_shared<Answer>();
    const bool queued = post(volume, [answer, work = std::move(work)] {
        {
            const std::lock_guard lock(answer->mutex);
            if (answer->isAbandoned) return;
        }
        Result result = work();
        const std::lock_guard lock(answer->mutex);
        answer->result = std::move(result);
        answer->answered.notify_all();
    });
    if (!queued) return std::nullopt;
    std::unique_lock lock(answer->mutex);
    const auto wait = std::chrono::duration<double>(limit > 0 ? limit : 0);
    if (!answer->answered.wait_for(lock, wait, [&] { return answer->result.has_value(); })) {
        answer->isAbandoned = true;
        return std::nullopt;
    }
    return std::move(answer->result);
}

} // namespace grubin
