#include "Trash/VolumeWork.hpp"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace grubin {
namespace {

/// When the line of the volume a worker is on last showed a sign of life, in the clock's ticks.
using LastSign = std::atomic<VolumeWork::Clock::rep>;

/// The calling worker's line's last sign; none off the workers.
thread_local LastSign* workersLastSign = nullptr;

VolumeWork::Clock::rep ticksNow() { return VolumeWork::Clock::now().time_since_epoch().count(); }

} // namespace

/// Each volume's pieces not yet begun, and its last sign of life; a volume is in the map while
/// its worker runs.
struct VolumeWork::Lines {
    struct Line {
        std::deque<std::function<void()>> waiting;
        /// Shared with the line's worker, which outlives the line's entry by a little.
        std::shared_ptr<LastSign> lastSign = std::make_shared<LastSign>(ticksNow());
    };

    std::mutex mutex;
    std::map<std::string, Line> lines;

    void work(const std::string& volume, std::shared_ptr<LastSign> lastSign) {
        pthread_setname_np(pthread_self(), "volume-work");
        workersLastSign = lastSign.get();
        for (;;) {
            std::function<void()> piece;
            {
                const std::lock_guard lock(mutex);
                auto line = lines.find(volume);
                if (line->second.waiting.empty()) {
                    lines.erase(line);
                    return;
                }
                piece = std::move(line->second.waiting.front());
                line->second.waiting.pop_front();
            }
            noteSignOfLife();
            piece();
            noteSignOfLife();
        }
    }
};

VolumeWork& VolumeWork::shared() {
    static auto* const work = new VolumeWork();
    return *work;
}

VolumeWork::VolumeWork() : lines_(std::make_shared<Lines>()) {}

VolumeWork::~VolumeWork() = default;

std::string VolumeWork::volumeOf(const std::filesystem::path& trashFolder) {
    const std::filesystem::path trash = trashFolder.parent_path();
    const std::string trashName = trash.filename().string();
    if (trashName.starts_with(".Trash-")) return trash.parent_path().string();
    if (trash.parent_path().filename() == ".Trash") return trash.parent_path().parent_path().string();
    return trashFolder.string();
}

bool VolumeWork::post(const std::string& volume, std::function<void()> work) {
    const std::lock_guard lock(lines_->mutex);
    const auto [line, isNew] = lines_->lines.try_emplace(volume);
    line->second.waiting.push_back(std::move(work));
    if (!isNew) return true;
    try {
        std::thread([lines = lines_, volume, lastSign = line->second.lastSign] { lines->work(volume, lastSign); })
            .detach();
    } catch (const std::system_error&) {
        lines_->lines.erase(line);
        return false;
    }
    return true;
}

bool VolumeWork::isBusy(const std::string& volume) const {
    const std::lock_guard lock(lines_->mutex);
    return lines_->lines.contains(volume);
}

VolumeWork::Clock::duration VolumeWork::silence(const std::string& volume) const {
    const std::lock_guard lock(lines_->mutex);
    const auto line = lines_->lines.find(volume);
    if (line == lines_->lines.end()) return Clock::duration::zero();
    const Clock::duration since(ticksNow() - line->second.lastSign->load(std::memory_order_relaxed));
    return std::max(since, Clock::duration::zero());
}

void VolumeWork::noteSignOfLife() {
    if (workersLastSign) workersLastSign->store(ticksNow(), std::memory_order_relaxed);
}

} // namespace grubin
