#include "Trash/VolumeWork.hpp"

#include <pthread.h>

#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace grubin {

/// Each volume's pieces not yet begun; a volume is in the map while its worker runs.
struct VolumeWork::Lines {
    std::mutex mutex;
    std::map<std::string, std::deque<std::function<void()>>> waiting;

    void work(const std::string& volume) {
        pthread_setname_np(pthread_self(), "volume-work");
        for (;;) {
            std::function<void()> piece;
            {
                const std::lock_guard lock(mutex);
                auto line = waiting.find(volume);
                if (line->second.empty()) {
                    waiting.erase(line);
                    return;
                }
                piece = std::move(line->second.front());
                line->second.pop_front();
            }
            piece();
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
    const auto [line, isNew] = lines_->waiting.try_emplace(volume);
    line->second.push_back(std::move(work));
    if (!isNew) return true;
    try {
        std::thread([lines = lines_, volume] { lines->work(volume); }).detach();
    } catch (const std::system_error&) {
        lines_->waiting.erase(line);
        return false;
    }
    return true;
}

bool VolumeWork::isBusy(const std::string& volume) const {
    const std::lock_guard lock(lines_->mutex);
    return lines_->waiting.contains(volume);
}

} // namespace grubin
