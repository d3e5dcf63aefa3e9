#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Foundation/Date.hpp"

namespace grubin {

/// One worker thread that runs tasks one at a time, in the order they were posted.
///
/// Destroying the queue discards the tasks that have not started (delayed ones too), lets the
/// running one finish and joins the thread, or, for a queue made not to wait for it, leaves it to
/// finish alone. A task must not throw; one that does is dropped.
class SerialQueue {
public:
    /// Whether destroying the queue waits for a task still running.
    enum class Ending { joinsRunningTask, leavesRunningTask };

    /// `label` is the queue's reversed-domain name, such as "app.grubin.trash-monitor". A queue
    /// whose tasks may wait on a disk that does not answer leaves its running task behind.
    explicit SerialQueue(std::string label, Ending ending = Ending::joinsRunningTask);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    /// Adds a task. Callable from any thread, the queue's own included.
    void post(std::function<void()> task);

    /// Adds a task that joins the queue `delay` seconds from now, behind the tasks posted before
    /// it fell due; delayed tasks falling due together keep their posting order. A delay that is
    /// negative or not a number counts as 0. Callable from any thread.
    void postAfter(TimeInterval delay, std::function<void()> task);

    /// Blocks until every task has run, the delayed ones included, and the queue is empty. On the
    /// queue's own thread it returns at once, since it would wait for itself.
    void waitUntilIdle();

    /// Whether the caller runs on this queue's thread.
    bool isCurrent() const;

    const std::string& label() const { return label_; }

    /// The worker thread's name: the label's last dotted part, cut to the 15 bytes Linux allows
    /// ("app.grubin.trash-monitor" gives "trash-monitor").
    static std::string threadName(std::string_view label);

private:
    struct State;

    std::string label_;
    Ending ending_;
    std::shared_ptr<State> state_;
};

} // namespace grubin
