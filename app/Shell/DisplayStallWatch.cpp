/*
 * Detects an X server that has stopped draining its connections, and then drops them. A background
 * thread waits until begin or destruction, then every 50 ms feeds the unread byte counts per
 * socket into ServerProgress. ServerProgress keeps, for each socket, when its waiting bytes last
 * shrank. The destructor sets the stop flag under the mutex, wakes the thread and joins it.
 */
#include "Shell/DisplayStallWatch.hpp"

#include <algorithm>
#include <chrono>

#include "Platform/X11/DisplayConnections.hpp"

namespace grubin {

namespace {

/// How often the connections are sampled while watching.
constexpr std::chrono::milliseconds sampleInterval(50);

TimeInterval steadyNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

void ServerProgress::note(const std::map<int, std::size_t>& unread, TimeInterval now) {
    std::map<int, Waiting> waiting;
    for (const auto& [socket, bytes] : unread) {
        // Sockets with nothing waiting are forgotten, so their clock restarts when bytes reappear.
        if (bytes == 0) continue;
        const auto before = waiting_.find(socket);
        // Fewer bytes waiting than before: the server took some.
        const bool tookNothing = before != waiting_.end() && bytes >= before->second.bytes;
        // Growing or equal counts keep the old time. For example, 100 bytes at t 0, 100 at t 1 and
        // 60 at t 2 keep since at 0, then reset it to 2.
        waiting[socket] = Waiting{bytes, tookNothing ? before->second.since : now};
    }
    waiting_ = std::move(waiting);
}

bool ServerProgress::hasStoppedAnswering(TimeInterval now) const {
    return std::any_of(waiting_.begin(), waiting_.end(),
                       [&](const auto& entry) { return now - entry.second.since >= patience_; });
}

DisplayStallWatch::DisplayStallWatch(TimeInterval patience) : patience_(patience), thread_([this] { watch(); }) {}

DisplayStallWatch::~DisplayStallWatch() {
    {
        const std::lock_guard lock(mutex_);
        isStopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void DisplayStallWatch::begin() {
    {
        const std::lock_guard lock(mutex_);
        hasBegun_ = true;
    }
    changed_.notify_all();
}

void DisplayStallWatch::watch() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return hasBegun_ || isStopping_; });
    ServerProgress progress(patience_);
    while (!isStopping_) {
        // The mutex is released while sampling, so begin and the destructor never wait on the X
        // calls.
        lock.unlock();
        progress.note(DisplayConnections::unreadBytes(), steadyNow());
        if (progress.hasStoppedAnswering(steadyNow())) {
            DisplayConnections::dropAll();
            // After dropping the connections the thread ends; the destructor still joins it.
            return;
        }
        lock.lock();
        changed_.wait_for(lock, sampleInterval, [this] { return isStopping_; });
    }
}

} // namespace grubin
