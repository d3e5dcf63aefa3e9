/*
 * Watches a mount table on a reader thread and calls the handler on the main loop, after a
 * debounce, once a mount or unmount is seen. The thread polls the table for POLLPRI and an eventfd
 * for stop. A change is posted to the main loop, which schedules the handler after debounce_. The
 * posted closures hold only a weak pointer to self_, so they skip a watcher that is already
 * destroyed.
 */
#include "Trash/VolumeMountWatcher.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace grubin {

VolumeMountWatcher::VolumeMountWatcher(MainLoop& mainLoop, std::function<void()> handler, TimeInterval debounce,
                                       std::filesystem::path mountTable)
    : mainLoop_(mainLoop),
      handler_(std::move(handler)),
      debounce_(debounce),
      mountTable_(std::move(mountTable)),
      self_(std::make_shared<VolumeMountWatcher*>(this)) {}

VolumeMountWatcher::~VolumeMountWatcher() { stop(); }

bool VolumeMountWatcher::start() {
    // Calling start again while running does nothing and reports success.
    if (running_.load()) return true;
    tableFd_ = ::open(mountTable_.c_str(), O_RDONLY | O_CLOEXEC);
    if (tableFd_ < 0) return false;
    // The eventfd exists only to wake poll when stop is called.
    stopFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (stopFd_ < 0) {
        ::close(tableFd_);
        tableFd_ = -1;
        return false;
    }
    running_.store(true);
    reader_ = std::thread([this] { readChanges(); });
    return true;
}

void VolumeMountWatcher::stop() {
    pendingRebuild_.cancel();
    // The exchange lets only the first stop signal, join and close; the pending rebuild is
    // cancelled on every call.
    if (!running_.exchange(false)) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(stopFd_, &one, sizeof one);
    if (reader_.joinable()) reader_.join();
    ::close(tableFd_);
    ::close(stopFd_);
    tableFd_ = stopFd_ = -1;
}

void VolumeMountWatcher::noteChange() {
    // Runs on the main loop, and stores the handle so that stop can cancel it.
    pendingRebuild_ = mainLoop_.postAfter(debounce_, [this] { handler_(); });
}

void VolumeMountWatcher::readChanges() {
    std::weak_ptr<VolumeMountWatcher*> weakSelf = self_;
    for (;;) {
        // The kernel marks the mount table with POLLPRI|POLLERR after every mount or unmount.
        std::array<pollfd, 2> fds{pollfd{tableFd_, POLLPRI, 0}, pollfd{stopFd_, POLLIN, 0}};
        const int ready = ::poll(fds.data(), fds.size(), -1);
        // EINTR polls again; any other poll error ends the thread while running_ stays true.
        if (ready < 0 && errno != EINTR) return;
        // Stop is checked before the table, so it wins when both are ready.
        if (fds[1].revents & POLLIN) return;
        if (fds[0].revents & (POLLPRI | POLLERR)) {
            // Reading the table to its end acknowledges the change.
            std::array<char, 4096> buffer;
            ::lseek(tableFd_, 0, SEEK_SET);
            while (::read(tableFd_, buffer.data(), buffer.size()) > 0) {
            }
            // The lock fails once the watcher is gone, so noteChange never reaches a destroyed
            // object.
            mainLoop_.post([weakSelf] {
                if (auto self = weakSelf.lock()) (*self)->noteChange();
            });
        }
    }
}

} // namespace grubin
