#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "Foundation/Date.hpp"

namespace grubin {

/// Watches folders with inotify and calls a handler, through its owner's executor, when anything
/// directly inside them changes. Only "something changed" is reported. The first event after a
/// quiet spell is delivered at once; later ones are coalesced into one delivery per latency window.
///
/// A watched folder that is missing, or that is removed (emptying the Trash does that), is waited
/// for through its nearest existing ancestor and watched again when it reappears.
class FileSystemWatcher {
public:
    /// Runs the handler where the owner wants it (the monitor's serial queue).
    using Dispatch = std::function<void(std::function<void()>)>;

    FileSystemWatcher(std::vector<std::filesystem::path> paths, TimeInterval latency, Dispatch dispatch,
                      std::function<void()> handler);
    ~FileSystemWatcher();
    FileSystemWatcher(const FileSystemWatcher&) = delete;
    FileSystemWatcher& operator=(const FileSystemWatcher&) = delete;

    /// Starts watching when not running and there is at least one path; only later changes count.
    void start();
    /// Stops watching; returns once the reader thread has ended, so no delivery follows.
    void stop();
    bool isRunning() const { return running_.load(); }

private:
    struct Watch;

    void readEvents();
    void armAll();
    void arm(std::size_t pathIndex);
    void handleEvents(bool& changed);
    void deliver();

    const std::vector<std::filesystem::path> paths_;
    const TimeInterval latency_;
    const Dispatch dispatch_;
    const std::function<void()> handler_;

    int inotifyFd_ = -1;
    int stopFd_ = -1;
    std::thread reader_;
    std::atomic<bool> running_{false};
    // Watch bookkeeping belongs to the reader thread once it runs; start() fills it before.
    std::vector<Watch> watches_;
};

} // namespace grubin
