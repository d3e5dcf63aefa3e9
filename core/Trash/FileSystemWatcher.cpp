#include "Trash/FileSystemWatcher.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <iterator>

namespace grubin {
namespace {

constexpr std::uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                       IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// While a folder is missing its nearest ancestor is watched for the folder (or a parent) to appear.
constexpr std::uint32_t ancestorEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

using SteadyClock = std::chrono::steady_clock;

} // namespace

struct FileSystemWatcher::Watch {
    int descriptor = -1;
    /// True when the descriptor watches an ancestor that stands in for the missing folder.
    bool isAncestor = false;
};

FileSystemWatcher::FileSystemWatcher(std::vector<std::filesystem::path> paths, TimeInterval latency,
                                     Dispatch dispatch, std::function<void()> handler)
    : paths_(std::move(paths)),
      latency_(std::isfinite(latency) && latency > 0 ? latency : 0.0),
      dispatch_(std::move(dispatch)),
      handler_(std::move(handler)) {}

FileSystemWatcher::~FileSystemWatcher() { stop(); }

void FileSystemWatcher::start() {
    if (running_.load() || paths_.empty()) return;
    inotifyFd_ = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotifyFd_ < 0) return;
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    watches_.assign(paths_.size(), Watch{});
    armAll();
    const bool anyWatch = std::any_of(watches_.begin(), watches_.end(), [](const Watch& w) { return w.descriptor >= 0; });
    if (stopFd_ < 0 || !anyWatch) {
        if (stopFd_ >= 0) close(stopFd_);
        close(inotifyFd_);
        inotifyFd_ = stopFd_ = -1;
        return;
    }
    running_.store(true);
    reader_ = std::thread([this] { readEvents(); });
}

void FileSystemWatcher::stop() {
    if (!running_.exchange(false)) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(stopFd_, &one, sizeof one);
    if (reader_.joinable()) reader_.join();
    close(inotifyFd_);
    close(stopFd_);
    inotifyFd_ = stopFd_ = -1;
    watches_.clear();
}

void FileSystemWatcher::armAll() {
    for (std::size_t index = 0; index < paths_.size(); ++index) arm(index);
}

void FileSystemWatcher::arm(std::size_t pathIndex) {
    const std::filesystem::path& path = paths_[pathIndex];
    Watch& watch = watches_[pathIndex];
    std::ptrdiff_t lastAncestorDepth = -1;
    for (;;) {
        // inotify hands back the same descriptor for the same inode, so re-adding is harmless.
        const int direct = inotify_add_watch(inotifyFd_, path.c_str(), folderEvents);
        if (direct >= 0) {
            watch = Watch{direct, false};
            return;
        }
        watch = Watch{};
        std::filesystem::path ancestor = path.parent_path();
        for (; !ancestor.empty(); ancestor = ancestor.parent_path()) {
            const int descriptor = inotify_add_watch(inotifyFd_, ancestor.c_str(), ancestorEvents);
            if (descriptor >= 0) {
                watch = Watch{descriptor, true};
                break;
            }
            if (ancestor == ancestor.root_path()) return;
        }
        if (!watch.isAncestor) return;
        // The next folder down may have been made between the two calls, its event sent before the
        // ancestor was watched: look again, as long as each look gets nearer.
        const auto relative = path.lexically_relative(ancestor);
        std::error_code error;
        const bool nextExists = !relative.empty() && std::filesystem::is_directory(ancestor / *relative.begin(), error);
        const auto depth = std::distance(ancestor.begin(), ancestor.end());
        if (!nextExists || depth <= lastAncestorDepth) return;
        lastAncestorDepth = depth;
    }
}

void FileSystemWatcher::handleEvents(bool& changed) {
    alignas(inotify_event) std::array<char, 16 * 1024> buffer;
    bool rearm = false;
    for (;;) {
        const ssize_t length = read(inotifyFd_, buffer.data(), buffer.size());
        if (length <= 0) break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            for (const Watch& watch : watches_) {
                if (watch.descriptor != event->wd) continue;
                if (watch.isAncestor || (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))) rearm = true;
                if (!watch.isAncestor) changed = true;
            }
            if (event->mask & IN_Q_OVERFLOW) changed = true;
        }
    }
    if (!rearm) return;
    for (std::size_t index = 0; index < watches_.size(); ++index) {
        const bool wasAncestor = watches_[index].isAncestor;
        arm(index);
        // The folder came back (emptied and made anew): its contents changed.
        if (wasAncestor && !watches_[index].isAncestor) changed = true;
        if (!wasAncestor && watches_[index].isAncestor) changed = true;
    }
}

void FileSystemWatcher::readEvents() {
    const auto latency = std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(latency_));
    auto lastDelivery = SteadyClock::time_point::min();
    bool pending = false;
    for (;;) {
        int timeoutMs = -1;
        if (pending) {
            const auto due = lastDelivery + latency;
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - SteadyClock::now()).count();
            timeoutMs = static_cast<int>(std::max<long long>(0, wait));
        }
        std::array<pollfd, 2> fds{pollfd{inotifyFd_, POLLIN, 0}, pollfd{stopFd_, POLLIN, 0}};
        const int ready = poll(fds.data(), fds.size(), timeoutMs);
        if (ready < 0 && errno != EINTR) return;
        if (fds[1].revents & POLLIN) return;

        bool changed = false;
        if (fds[0].revents & POLLIN) handleEvents(changed);
        const auto now = SteadyClock::now();
        const bool windowOpen = lastDelivery != SteadyClock::time_point::min() && now - lastDelivery < latency;
        if (changed && !windowOpen) {
            deliver();
            lastDelivery = now;
            pending = false;
        } else if (changed) {
            pending = true;
        } else if (pending && !windowOpen) {
            deliver();
            lastDelivery = now;
            pending = false;
        }
    }
}

void FileSystemWatcher::deliver() {
    if (dispatch_) dispatch_(handler_);
}

} // namespace grubin
