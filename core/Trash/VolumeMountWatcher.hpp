#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

#include "Foundation/MainLoop.hpp"

namespace grubin {

/// Notices volumes being mounted and unmounted (the kernel flags /proc/self/mountinfo) and
/// calls `handler` on the main thread once the changes have been quiet for `debounce` seconds,
/// so the Trash locations are rebuilt once per burst of mounts.
class VolumeMountWatcher {
public:
    static constexpr TimeInterval defaultDebounce = 1.0;

    VolumeMountWatcher(MainLoop& mainLoop, std::function<void()> handler, TimeInterval debounce = defaultDebounce,
                       std::filesystem::path mountTable = "/proc/self/mountinfo");
    ~VolumeMountWatcher();
    VolumeMountWatcher(const VolumeMountWatcher&) = delete;
    VolumeMountWatcher& operator=(const VolumeMountWatcher&) = delete;

    /// Starts watching; false when the mount table cannot be opened.
    bool start();
    void stop();

    /// A change was seen: (re)starts the debounce. Main thread only.
    void noteChange();

private:
    void readChanges();

    MainLoop& mainLoop_;
    const std::function<void()> handler_;
    const TimeInterval debounce_;
    const std::filesystem::path mountTable_;

    int tableFd_ = -1;
    int stopFd_ = -1;
    std::thread reader_;
    std::atomic<bool> running_{false};
    TimerToken pendingRebuild_;
    /// Lets work posted from the reader thread find out that the watcher is gone.
    std::shared_ptr<VolumeMountWatcher*> self_;
};

} // namespace grubin
