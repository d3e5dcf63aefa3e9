#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "Foundation/Date.hpp"

namespace grubin {

/// Watches folders with inotify and calls a handler, through its owner's executor, when anything
/// directly inside them changes. Only "something changed" is reported. The first event after a
/// quiet spell is delivered at once; later ones are coalesced into one delivery per latency window.
///
/// A watched folder that is missing, or that is removed (emptying the Trash does that), is waited
/// for through its nearest existing ancestor and watched again when it reappears.
///
/// Setting up a watch asks the folder's volume, which may not answer (a network share whose
/// server has gone): for folders on other volumes that is done on the watcher's own thread, through
/// the owner's `Lookups`. That thread holds only what it shares with the watcher, so stopping never
/// waits for it.
class FileSystemWatcher {
public:
    /// Where the watches are set up.
    enum class Setup {
        /// In `start()`, on the caller's thread: every change after `start()` is reported.
        atStart,
        /// On the watcher's own thread, which may wait there for a volume that does not answer;
        /// the handler is called once when they are set up, as anything may have changed before.
        onOwnThread,
    };

    /// Runs the handler where the owner wants it (the monitor's serial queue).
    using Dispatch = std::function<void(std::function<void()>)>;
    /// Adds an inotify watch, as `inotify_add_watch` does.
    using AddWatch = std::function<int(int inotifyFd, const char* path, std::uint32_t mask)>;
    /// Runs `lookups`, which set up or move the watches and so ask the folders' volume, and
    /// returns once they ran: in the volume's own line, say, where they never meet another lookup
    /// of the program. Without it they run on the calling thread.
    using Lookups = std::function<void(const std::function<void()>& lookups)>;

    FileSystemWatcher(std::vector<std::filesystem::path> paths, TimeInterval latency, Dispatch dispatch,
                      std::function<void()> handler, Setup setup = Setup::atStart, AddWatch addWatch = {},
                      Lookups lookups = {});
    ~FileSystemWatcher();
    FileSystemWatcher(const FileSystemWatcher&) = delete;
    FileSystemWatcher& operator=(const FileSystemWatcher&) = delete;

    /// Starts watching when not running and there is at least one path.
    void start();
    /// Stops watching without waiting for the watcher's thread; no delivery follows.
    void stop();
    /// From `start()` until `stop()`, or until no path nor any ancestor of one could be watched.
    bool isRunning() const;
    /// Every path is watched, or waited for through an ancestor: later changes are reported.
    bool isWatching() const;
    const std::vector<std::filesystem::path>& paths() const { return paths_; }

private:
    struct Reader;

    std::shared_ptr<Reader> reader_;
    const std::vector<std::filesystem::path> paths_;
    const TimeInterval latency_;
    const Dispatch dispatch_;
    const std::function<void()> handler_;
    const Setup setup_;
    const AddWatch addWatch_;
    const Lookups lookups_;
};

} // namespace grubin
