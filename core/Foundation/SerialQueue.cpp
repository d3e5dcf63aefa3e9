#include "Foundation/SerialQueue.hpp"

#include <pthread.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace grubin {

namespace {

/// Linux keeps 16 bytes of a thread's name, the terminating zero included.
constexpr std::size_t threadNameLimit = 15;

/// Longer delays are held at this (about 31 years), so the due time stays within the clock's range.
constexpr TimeInterval longestDelay = 1e9;

using SteadyClock = std::chrono::steady_clock;

} // namespace

// Shared by the queue and its worker, so that a queue destroyed by one of its own tasks leaves
// the worker something valid to finish with.
struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    /// By due time; equal times keep their posting order.
    std::multimap<SteadyClock::time_point, std::function<void()>> delayed;
    bool running = false;
    bool stopping = false;
    std::thread worker;

    void run(const std::string& name) {
        pthread_setname_np(pthread_self(), name.c_str());
        std::unique_lock lock(mutex);
        while (true) {
            promoteDueTasks();
            if (stopping) break;
            if (tasks.empty()) {
                if (delayed.empty()) {
                    wake.wait(lock);
                } else {
                    wake.wait_until(lock, delayed.begin()->first);
                }
                continue;
            }
            std::function<void()> task = std::move(tasks.front());
            tasks.pop_front();
            running = true;
            lock.unlock();
            try {
                task();
            } catch (...) {
                // Tasks report failures as values; a throwing one must not take the program down.
            }
            task = nullptr; // Its captures die outside the lock; they may post again.
            lock.lock();
            running = false;
            if (isEmpty()) idle.notify_all();
        }
        running = false;
        idle.notify_all();
    }

    bool isEmpty() const { return tasks.empty() && delayed.empty(); }

    // Delayed tasks that have fallen due join the back of the queue.
    void promoteDueTasks() {
        const auto now = SteadyClock::now();
        while (!delayed.empty() && delayed.begin()->first <= now) {
            tasks.push_back(std::move(delayed.begin()->second));
            delayed.erase(delayed.begin());
        }
    }
};

SerialQueue::SerialQueue(std::string label, Ending ending)
    : label_(std::move(label)), ending_(ending), state_(std::make_shared<State>()) {
    state_->worker = std::thread([state = state_, name = threadName(label_)] { state->run(name); });
}

SerialQueue::~SerialQueue() {
    std::deque<std::function<void()>> discarded;
    std::multimap<SteadyClock::time_point, std::function<void()>> discardedDelayed;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        discarded.swap(state_->tasks);
        discardedDelayed.swap(state_->delayed);
    }
    state_->wake.notify_all();
    // A task that destroys its own queue cannot join its own thread; the worker stops after it.
    if (isCurrent() || ending_ == Ending::leavesRunningTask) {
        state_->worker.detach();
    } else {
        state_->worker.join();
    }
}

void SerialQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) return;
        state_->tasks.push_back(std::move(task));
    }
    state_->wake.notify_one();
}

void SerialQueue::postAfter(TimeInterval delay, std::function<void()> task) {
    const TimeInterval seconds = std::isnan(delay) || delay < 0 ? 0 : std::fmin(delay, longestDelay);
    const auto due = SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
    {
        std::lock_guard lock(state_->mutex);
        if (state_->stopping) return;
        state_->delayed.emplace(due, std::move(task));
    }
    state_->wake.notify_one();
}

void SerialQueue::waitUntilIdle() {
    if (isCurrent()) return;
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return !state_->running && (state_->isEmpty() || state_->stopping); });
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == state_->worker.get_id(); }

std::string SerialQueue::threadName(std::string_view label) {
    const auto lastDot = label.rfind('.');
    std::string_view name = lastDot == std::string_view::npos ? label : label.substr(lastDot + 1);
    if (name.empty()) name = label;
    return std::string(name.substr(0, threadNameLimit));
}

} // namespace grubin
