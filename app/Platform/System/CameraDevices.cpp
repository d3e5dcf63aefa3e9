/*
 * Decides whether a process other than the program itself holds a "video" node of the device root
 * open, by walking the numeric folders of the proc root and reading their descriptor links.
 * `install` builds a `Listener` with inotify watches on the folder and on each node, plus an
 * eventfd, then starts its reader thread. `removeAll` drops the listener, whose destructor wakes
 * the thread through the eventfd and joins it. The reader folds each batch of inotify events into
 * at most one `devicesChanged` call and one `changed` call.
 */
#include "Platform/System/CameraDevices.hpp"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "Foundation/FileDescriptor.hpp"
#include "Trash/DirectoryEntries.hpp"

namespace grubin {
namespace {

constexpr std::string_view videoPrefix = "video";

bool isVideoNode(std::string_view name) { return name.starts_with(videoPrefix); }

// Only all-digit names are process folders: "1234" passes, while "self" and the empty name do not.
bool isProcessID(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// Whether some descriptor in the process folder `processFd` links to one of `devices`.
/// Processes end mid-scan and others' are closed to us: every failure counts as none.
bool holdsAny(int processFd, const std::vector<std::string>& devices) {
    // A process that has ended or is closed to us fails here and counts as holding nothing.
    const FileDescriptor fds(::openat(processFd, "fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fds.isOpen()) return false;
    bool found = false;
    forEachDirectoryEntry(fds.get(), [&](const char* name, unsigned char) {
        char target[PATH_MAX];
        // `readlinkat` writes no terminator; a length that fills the buffer may be cut short, so
        // that link is skipped rather than compared.
        const ssize_t length = ::readlinkat(fds.get(), name, target, sizeof target);
        if (length <= 0 || length >= static_cast<ssize_t>(sizeof target)) return true;
        const std::string_view link(target, static_cast<std::size_t>(length));
        // The comparison is exact text against paths built from the device root.
        found = std::find(devices.begin(), devices.end(), link) != devices.end();
        // Returning false stops the walk at the first match.
        return !found;
    });
    return found;
}

} // namespace

/// The inotify reader: one watch on the device folder for nodes coming and going, one per node
/// for opens and closes; an eventfd ends the thread.
struct CameraDevices::Listener {
    FileDescriptor inotify;
    FileDescriptor stop;
    std::thread reader;

    ~Listener() {
        // The eventfd write wakes the reader's `poll`; joining before writing would wait forever.
        // After the join no callback runs.
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(stop.get(), &one, sizeof one);
        if (reader.joinable()) reader.join();
    }

    void run(int folderWatch, std::function<void()> changed, std::function<void()> devicesChanged) {
        // Aligned so each record can be read in place as an `inotify_event`.
        alignas(inotify_event) char buffer[4096];
        pollfd fds[2] = {{inotify.get(), POLLIN, 0}, {stop.get(), POLLIN, 0}};
        while (true) {
            // A signal only interrupts the wait; any other failure ends the thread.
            if (::poll(fds, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            // Stop is checked before the inotify events, so it wins even while events are pending.
            if ((fds[1].revents & POLLIN) != 0) return;
            // The inotify descriptor is non-blocking, so a read with nothing ready returns -1 and
            // the loop waits again.
            const ssize_t length = ::read(inotify.get(), buffer, sizeof buffer);
            if (length <= 0) continue;
            bool deviceUse = false;
            bool deviceList = false;
            for (ssize_t offset = 0; offset < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + offset);
                // Each record is the fixed header followed by `len` bytes of name.
                offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                // Folder events count only for "video" names; any other watch is a node watch,
                // where an open or a close means use may have changed.
                if (event->wd == folderWatch) {
                    if (event->len > 0 && isVideoNode(event->name)) deviceList = true;
                } else if ((event->mask & (IN_OPEN | IN_CLOSE)) != 0) {
                    deviceUse = true;
                }
            }
            // A device-list change goes first, so new watches are asked for before the reading
            // that `changed` brings.
            if (deviceList) devicesChanged();
            if (deviceUse) changed();
        }
    }
};

CameraDevices::CameraDevices(std::filesystem::path devRoot, std::filesystem::path procRoot, pid_t ownPid)
    : devRoot_(std::move(devRoot)), procRoot_(std::move(procRoot)), ownPid_(ownPid) {}

// Stops and joins the reader before the roots go.
CameraDevices::~CameraDevices() { removeAll(); }

std::vector<std::string> CameraDevices::devicePaths() const {
    std::vector<std::string> paths;
    // If the device root cannot be opened, there are no nodes and so no use.
    const FileDescriptor folder(::open(devRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.isOpen()) return paths;
    forEachDirectoryEntry(folder.get(), [&](const char* name, unsigned char) {
        if (isVideoNode(name)) paths.push_back((devRoot_ / name).string());
        return true;
    });
    return paths;
}

bool CameraDevices::isAnyRunning() {
    const auto devices = devicePaths();
    // With no nodes, the proc walk is skipped.
    if (devices.empty()) return false;
    const FileDescriptor proc(::open(procRoot_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!proc.isOpen()) return false;
    // Compared as text with the folder names, so the program's own open nodes never count.
    const std::string ownName = std::to_string(ownPid_);
    bool found = false;
    forEachDirectoryEntry(proc.get(), [&](const char* name, unsigned char) {
        if (!isProcessID(name) || name == ownName) return true;
        const FileDescriptor process(::openat(proc.get(), name, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // `found` is overwritten for each process, but the walk stops at the first true, so the
        // last value is the answer.
        found = process.isOpen() && holdsAny(process.get(), devices);
        return !found;
    });
    return found;
}

void CameraDevices::install(std::function<void()> changed, std::function<void()> devicesChanged) {
    // The old reader is stopped and joined first, so only one thread ever calls back.
    removeAll();
    auto listener = std::make_unique<Listener>();
    listener->inotify = FileDescriptor(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    listener->stop = FileDescriptor(::eventfd(0, EFD_CLOEXEC));
    // If either descriptor fails, no listener remains, and changes are then caught only by the
    // detector's poll.
    if (!listener->inotify.isOpen() || !listener->stop.isOpen()) return;
    // If the folder watch fails, `folderWatch` is -1, which no event carries.
    const int folderWatch = ::inotify_add_watch(listener->inotify.get(), devRoot_.c_str(), IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR);
    for (const auto& device : devicePaths()) {
        // A node that cannot be watched is still found by the poll.
        ::inotify_add_watch(listener->inotify.get(), device.c_str(), IN_OPEN | IN_CLOSE);
    }
    // The raw pointer stays valid because the `Listener`'s destructor joins the thread before its
    // members go.
    listener->reader = std::thread([raw = listener.get(), folderWatch, changed = std::move(changed),
                                    devicesChanged = std::move(devicesChanged)] {
        pthread_setname_np(pthread_self(), "camera-watch");
        raw->run(folderWatch, changed, devicesChanged);
    });
    listener_ = std::move(listener);
}

void CameraDevices::removeAll() { listener_.reset(); }

} // namespace grubin
