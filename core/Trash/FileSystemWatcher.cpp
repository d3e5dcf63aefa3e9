/*
 * Watches folders through inotify on a detached thread and posts the owner's handler through
 * `dispatch`. `start` makes an inotify descriptor and an eventfd, hands them with the settings to
 * a shared Reader, arms the watches there or on the thread, and launches the thread into `run`.
 * `run` polls both descriptors, lets `handleEvents` drain inotify and re-arm moved watches, and
 * calls `deliver` at most once per latency window. `stop` sets `stopped` under the delivery mutex,
 * clears `running`, writes the eventfd and drops its reference, while the thread's own reference
 * keeps the Reader alive.
 */
#include "Trash/FileSystemWatcher.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

#include "Foundation/FileDescriptor.hpp"

namespace grubin {
namespace {

// Both masks carry IN_ONLYDIR, so a path that is not a folder fails to be added; the folder's own
// deletion or move is included so the watch knows when to re-arm.
constexpr std::uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                       IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// While a folder is missing its nearest ancestor is watched for the folder (or a parent) to appear.
constexpr std::uint32_t ancestorEvents = IN_CREATE | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

using SteadyClock = std::chrono::steady_clock;

// watches[i] belongs to paths[i]; a descriptor of -1 means neither the folder nor any ancestor
// could be watched.
struct Watch {
    int descriptor = -1;
    /// True when the descriptor watches an ancestor that stands in for the missing folder.
    bool isAncestor = false;
};

} // namespace

/// Everything the watcher's thread uses, shared with the watcher: the thread may be held in a
/// system call on a volume that does not answer long after the watcher is gone.
struct FileSystemWatcher::Reader {
    Reader(std::vector<std::filesystem::path> paths, TimeInterval latency, Dispatch dispatch,
           std::function<void()> handler, AddWatch addWatch, Lookups lookups, FileDescriptor inotify,
           FileDescriptor stop)
        : paths(std::move(paths)),
          latency(std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(latency))),
          dispatch(std::move(dispatch)),
          handler(std::move(handler)),
          addWatch(std::move(addWatch)),
          lookups(std::move(lookups)),
          inotify(std::move(inotify)),
          stopSignal(std::move(stop)) {}

    const std::vector<std::filesystem::path> paths;
    const SteadyClock::duration latency;
    const Dispatch dispatch;
    const std::function<void()> handler;
    const AddWatch addWatch;
    const Lookups lookups;
    const FileDescriptor inotify;
    const FileDescriptor stopSignal;
    // Atomic because isRunning reads it from other threads; it is cleared by stop, by a setUp that
    // watched nothing, or by a failing poll.
    std::atomic<bool> running{true};
    std::atomic<bool> watching{false};
    /// Held while delivering, so that once `stopped` is set nothing more is delivered.
    std::mutex deliveryMutex;
    bool stopped = false;
    // Set up before the thread reads events, then the thread's own.
    std::vector<Watch> watches;

    /// Whether any path or an ancestor of one is watched.
    bool setUp();
    void run();
    void arm(std::size_t pathIndex);
    void handleEvents(bool& changed);
    void deliver();
    // Runs the work through the owner's Lookups when given, else right here; either way it has run
    // on return.
    void lookUp(const std::function<void()>& work) const {
        if (lookups) {
            lookups(work);
        } else {
            work();
        }
    }
    int add(const std::filesystem::path& path, std::uint32_t mask) const {
        return addWatch ? addWatch(inotify.get(), path.c_str(), mask) : inotify_add_watch(inotify.get(), path.c_str(), mask);
    }
};

// A latency that is not finite or not positive becomes 0, so every change is delivered at once.
FileSystemWatcher::FileSystemWatcher(std::vector<std::filesystem::path> paths, TimeInterval latency,
                                     Dispatch dispatch, std::function<void()> handler, Setup setup, AddWatch addWatch,
                                     Lookups lookups)
    : paths_(std::move(paths)),
      latency_(std::isfinite(latency) && latency > 0 ? latency : 0.0),
      dispatch_(std::move(dispatch)),
      handler_(std::move(handler)),
      setup_(setup),
      addWatch_(std::move(addWatch)),
      lookups_(std::move(lookups)) {}

FileSystemWatcher::~FileSystemWatcher() { stop(); }

void FileSystemWatcher::start() {
    // Starting again while running does nothing; a watcher whose thread gave up may start afresh,
    // replacing its Reader.
    if (isRunning() || paths_.empty()) return;
    FileDescriptor inotify(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
    FileDescriptor stopSignal(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!inotify.isOpen() || !stopSignal.isOpen()) return;
    auto reader = std::make_shared<Reader>(paths_, latency_, dispatch_, handler_, addWatch_, lookups_,
                                           std::move(inotify), std::move(stopSignal));
    // With atStart a failed setup leaves nothing running and no thread made.
    if (setup_ == Setup::atStart && !reader->setUp()) return;
    const bool setsUpOnItsThread = setup_ == Setup::onOwnThread;
    try {
        // The thread holds its own reference to the Reader, so the Reader outlives the watcher
        // while the thread is stuck.
        std::thread([reader, setsUpOnItsThread] {
            if (setsUpOnItsThread) {
                if (!reader->setUp()) return;
                // Changes made before the watches existed went unseen, so the handler is called
                // once.
                reader->deliver();
            }
            reader->run();
        }).detach();
    } catch (const std::system_error&) {
        // If no thread could be made, the Reader is dropped and the watcher stays stopped.
        return;
    }
    reader_ = std::move(reader);
}

void FileSystemWatcher::stop() {
    if (!reader_) return;
    {
        // Taking the mutex waits out a delivery in progress; after this, deliver posts nothing.
        const std::lock_guard lock(reader_->deliveryMutex);
        reader_->stopped = true;
    }
    reader_->running.store(false);
    const std::uint64_t one = 1;
    // Wakes the thread from poll even when it waits with no timeout.
    [[maybe_unused]] const auto written = write(reader_->stopSignal.get(), &one, sizeof one);
    reader_.reset();
}

bool FileSystemWatcher::isRunning() const { return reader_ && reader_->running.load(); }

bool FileSystemWatcher::isWatching() const { return isRunning() && reader_->watching.load(); }

// Tries the folder itself, then each parent upward with the ancestor mask until one succeeds; at
// the root, or when the parents run out, the watch stays empty.
void FileSystemWatcher::Reader::arm(std::size_t pathIndex) {
    const std::filesystem::path& path = paths[pathIndex];
    Watch& watch = watches[pathIndex];
    std::ptrdiff_t lastAncestorDepth = -1;
    for (;;) {
        // inotify hands back the same descriptor for the same inode, so re-adding is harmless.
        const int direct = add(path, folderEvents);
        if (direct >= 0) {
            watch = Watch{direct, false};
            return;
        }
        watch = Watch{};
        std::filesystem::path ancestor = path.parent_path();
        for (; !ancestor.empty(); ancestor = ancestor.parent_path()) {
            const int descriptor = add(ancestor, ancestorEvents);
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
        // For /a/b/c watched through /a, checks whether /a/b exists now; if it does the loop tries
        // again, but only while the ancestor gets deeper, so it cannot spin.
        const bool nextExists = !relative.empty() && std::filesystem::is_directory(ancestor / *relative.begin(), error);
        const auto depth = std::distance(ancestor.begin(), ancestor.end());
        if (!nextExists || depth <= lastAncestorDepth) return;
        lastAncestorDepth = depth;
    }
}

void FileSystemWatcher::Reader::handleEvents(bool& changed) {
    // Aligned because events are read in place from the buffer.
    alignas(inotify_event) std::array<char, 16 * 1024> buffer;
    std::vector<bool> rearm(watches.size(), false);
    for (;;) {
        const ssize_t length = read(inotify.get(), buffer.data(), buffer.size());
        // The descriptor is non-blocking, so the reads drain everything queued and stop when
        // nothing is left.
        if (length <= 0) break;
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Every watch is checked because inotify gives one descriptor per inode, which several
            // paths may share.
            for (std::size_t index = 0; index < watches.size(); ++index) {
                const Watch& watch = watches[index];
                if (watch.descriptor != event->wd) continue;
                // Any ancestor event may mean the missing folder appeared; the folder's own watch
                // is redone when it was deleted, moved or dropped. Ancestor events are not changes
                // to the watched contents.
                if (watch.isAncestor || (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))) rearm[index] = true;
                if (!watch.isAncestor) changed = true;
            }
            // An overflow lost events, so a change is assumed.
            if (event->mask & IN_Q_OVERFLOW) changed = true;
        }
    }
    if (std::none_of(rearm.begin(), rearm.end(), [](bool moved) { return moved; })) return;
    // Only the folders whose watch moved are set up again, so a volume that stopped answering
    // holds up nothing but its own.
    lookUp([&] {
        for (std::size_t index = 0; index < watches.size(); ++index) {
            if (!rearm[index]) continue;
            const bool wasAncestor = watches[index].isAncestor;
            arm(index);
            // The folder came back (emptied and made anew): its contents changed.
            if (wasAncestor != watches[index].isAncestor) changed = true;
        }
    });
}

bool FileSystemWatcher::Reader::setUp() {
    watches.assign(paths.size(), Watch{});
    lookUp([&] {
        for (std::size_t index = 0; index < paths.size(); ++index) arm(index);
    });
    // With no watch at all the Reader marks itself stopped, and the thread, if any, ends.
    if (std::none_of(watches.begin(), watches.end(), [](const Watch& w) { return w.descriptor >= 0; })) {
        running.store(false);
        return false;
    }
    watching.store(true);
    return true;
}

// lastDelivery starts at the clock's minimum, meaning no delivery yet, so the first change is
// delivered at once.
void FileSystemWatcher::Reader::run() {
    auto lastDelivery = SteadyClock::time_point::min();
    bool pending = false;
    for (;;) {
        int timeoutMs = -1;
        if (pending) {
            const auto due = lastDelivery + latency;
            // With 500 ms latency and the last delivery 200 ms ago, poll waits 300 ms; rounding up
            // avoids waking early, and an overdue time waits 0.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - SteadyClock::now()).count();
            timeoutMs = static_cast<int>(std::max<long long>(0, wait));
        }
        std::array<pollfd, 2> fds{pollfd{inotify.get(), POLLIN, 0}, pollfd{stopSignal.get(), POLLIN, 0}};
        const int ready = poll(fds.data(), fds.size(), timeoutMs);
        if (ready < 0 && errno != EINTR) {
            running.store(false);
            return;
        }
        // A stop signal wins over events that are ready at the same time.
        if (fds[1].revents & POLLIN) return;

        bool changed = false;
        if (fds[0].revents & POLLIN) handleEvents(changed);
        const auto now = SteadyClock::now();
        const bool windowOpen = lastDelivery != SteadyClock::time_point::min() && now - lastDelivery < latency;
        // A change outside the window is delivered now and one inside it waits as pending; a
        // pending change is delivered once the window has passed, even with no new event.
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

void FileSystemWatcher::Reader::deliver() {
    const std::lock_guard lock(deliveryMutex);
    if (!stopped && dispatch) dispatch(handler);
}

} // namespace grubin
