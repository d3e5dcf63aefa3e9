#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <mutex>
#include <thread>

#include "Foundation/Date.hpp"

namespace grubin {

/// Whether the X server still takes what the program sends, judged from the bytes its
/// connections hold unread, sampled now and then: a server that has taken nothing from a
/// connection with bytes waiting for `patience` seconds has stopped answering (it is stopped, or
/// hangs). One thread.
class ServerProgress {
public:
    explicit ServerProgress(TimeInterval patience) : patience_(patience) {}

    /// The unread bytes by socket at `now` (seconds on a steady clock).
    void note(const std::map<int, std::size_t>& unread, TimeInterval now);
    bool hasStoppedAnswering(TimeInterval now) const;

private:
    struct Waiting {
        std::size_t bytes = 0;
        /// Since when nothing has been taken.
        TimeInterval since = 0;
    };

    TimeInterval patience_;
    std::map<int, Waiting> waiting_;
};

/// Keeps the end of the program from waiting on an X server that does not answer: once begun, a
/// thread of its own samples the process's X connections and, when the server has stopped
/// answering, drops them all, so that whatever waits on it returns and the program ends as when
/// the display is lost.
class DisplayStallWatch {
public:
    explicit DisplayStallWatch(TimeInterval patience);
    /// Stops the watch.
    ~DisplayStallWatch();
    DisplayStallWatch(const DisplayStallWatch&) = delete;
    DisplayStallWatch& operator=(const DisplayStallWatch&) = delete;

    /// Starts watching; later calls change nothing. Any thread.
    void begin();

private:
    void watch();

    TimeInterval patience_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool hasBegun_ = false;
    bool isStopping_ = false;
    std::thread thread_;
};

} // namespace grubin
