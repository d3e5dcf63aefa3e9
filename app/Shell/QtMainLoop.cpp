/*
 * Runs the core's main loop on Qt: posted tasks become queued calls on a hidden context object,
 * and each timer is a single-shot QTimer, a child of that context, that re-arms itself from its
 * own timeout. A shared State, guarded by its mutex, holds the context and the live timers by ID.
 * Timeouts and cancel tokens reach it only through weak pointers, so a token that outlives the
 * loop does nothing. The destructor clears the context first, after which post drops tasks and
 * schedule makes no timers.
 */
#include "Shell/QtMainLoop.hpp"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <map>
#include <mutex>

namespace grubin {

namespace {

TimeInterval monotonicSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Negative, zero, NaN and infinite delays all become 0, so such a task runs at the next pass of
// the event loop.
TimeInterval sanitizedDelay(TimeInterval delay) { return std::isfinite(delay) && delay > 0 ? delay : 0; }

} // namespace

/// What tasks from other threads and timer tokens reach; the loop's end empties it.
struct QtMainLoop::State {
    std::mutex mutex;
    /// The receiver of posted tasks; null once the loop is gone.
    QObject* context = nullptr;
    std::map<std::uint64_t, std::shared_ptr<Timer>> timers;
    std::uint64_t nextTimerID = 1;
};

struct QtMainLoop::Timer {
    QTimer* qtTimer = nullptr;
    TimeInterval due = 0;
    std::optional<TimeInterval> interval;
    std::function<void()> task;
};

namespace {

void arm(QTimer& timer, TimeInterval due) {
    // The wait is clamped to [0, longestStep] and rounded up to whole milliseconds. With 0.0004 s
    // left, the timer is armed for 1 ms; a week's delay is armed for 86400 s and re-armed on each
    // wake.
    const TimeInterval remaining = std::min(std::max(due - monotonicSeconds(), 0.0), QtMainLoop::longestStep);
    timer.start(static_cast<int>(std::ceil(remaining * 1000)));
}

} // namespace

QtMainLoop::QtMainLoop() : state_(std::make_shared<State>()) { state_->context = new QObject(); }

QtMainLoop::~QtMainLoop() {
    QObject* context = nullptr;
    std::map<std::uint64_t, std::shared_ptr<Timer>> timers;
    {
        std::lock_guard lock(state_->mutex);
        // Once the context is null, post drops tasks and schedule returns an empty token from any
        // thread.
        context = std::exchange(state_->context, nullptr);
        timers.swap(state_->timers);
    }
    // The timers are the context's children and go with it; the tasks go after.
    delete context;
}

void QtMainLoop::post(std::function<void()> task) {
    std::lock_guard lock(state_->mutex);
    if (!state_->context) return;
    QMetaObject::invokeMethod(state_->context, std::move(task), Qt::QueuedConnection);
}

TimerToken QtMainLoop::postAfter(TimeInterval delay, std::function<void()> task) {
    return schedule(sanitizedDelay(delay), std::nullopt, 0, std::move(task));
}

TimerToken QtMainLoop::repeating(TimeInterval interval, TimeInterval tolerance, std::function<void()> task) {
    // A non-positive or non-finite interval repeats at minimumInterval instead.
    const TimeInterval period = std::isfinite(interval) && interval > 0 ? interval : minimumInterval;
    return schedule(period, period, tolerance, std::move(task));
}

TimeInterval QtMainLoop::now() const { return monotonicSeconds(); }

void QtMainLoop::runPostedTasks() {
    QObject* context = nullptr;
    {
        std::lock_guard lock(state_->mutex);
        context = state_->context;
    }
    // Posted tasks are queued calls on the context; nothing else is delivered.
    if (context) QCoreApplication::sendPostedEvents(context, QEvent::MetaCall);
}

TimerToken QtMainLoop::schedule(TimeInterval delay, std::optional<TimeInterval> interval, TimeInterval tolerance,
                                std::function<void()> task) {
    auto timer = std::make_shared<Timer>();
    timer->due = monotonicSeconds() + delay;
    timer->interval = interval;
    timer->task = std::move(task);
    std::uint64_t id = 0;
    {
        std::lock_guard lock(state_->mutex);
        // The loop is gone, so no QTimer is made and an empty token comes back.
        if (!state_->context) return {};
        id = state_->nextTimerID++;
        timer->qtTimer = new QTimer(state_->context);
        state_->timers.emplace(id, timer);
    }
    QTimer& qtTimer = *timer->qtTimer;
    qtTimer.setSingleShot(true);
    qtTimer.setTimerType(tolerance > 0 ? Qt::CoarseTimer : Qt::PreciseTimer);
    std::weak_ptr<State> weakState = state_;
    std::weak_ptr<Timer> weakTimer = timer;
    QObject::connect(&qtTimer, &QTimer::timeout, &qtTimer, [weakState, weakTimer, id] {
        auto state = weakState.lock();
        auto fired = weakTimer.lock();
        if (!state || !fired) return;
        // A far deadline is reached in steps; a step that ends early only arms the next one.
        if (monotonicSeconds() < fired->due - 0.0005) {
            arm(*fired->qtTimer, fired->due);
            return;
        }
        // The timer is re-armed or dropped before its task runs, so a task that cancels its own
        // token finds it already settled.
        const auto task = fired->task;
        if (fired->interval) {
            // The next deadline follows the last one, so it does not drift, and a late wake counts
            // from now rather than firing in a burst. With due 10, interval 5 and a wake at 17,
            // the next deadline is 17, not 15.
            fired->due = std::max(fired->due + *fired->interval, monotonicSeconds());
            arm(*fired->qtTimer, fired->due);
        } else {
            std::lock_guard lock(state->mutex);
            state->timers.erase(id);
            fired->qtTimer->deleteLater();
        }
        task();
    });
    arm(qtTimer, timer->due);
    // The token finds its timer by ID. After a one-shot has fired or the token was already used,
    // the ID is gone and cancelling does nothing.
    return TimerToken([weakState, id] {
        auto state = weakState.lock();
        if (!state) return;
        std::shared_ptr<Timer> cancelled;
        {
            std::lock_guard lock(state->mutex);
            const auto found = state->timers.find(id);
            if (found == state->timers.end()) return;
            cancelled = found->second;
            state->timers.erase(found);
        }
        cancelled->qtTimer->stop();
        // Possibly inside its own timeout: Qt deletes it once the signal is done.
        cancelled->qtTimer->deleteLater();
    });
}

} // namespace grubin
