#include "Foundation/SerialQueue.hpp"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace grubin {

namespace {

/// Linux keeps 16 bytes of a thread's name, the terminating zero included.
constexpr std::size_t threadNameLimit = 15;

} // namespace

// Shared by the queue and its worker, so that a queue destroyed by one of its own tasks leaves
// the worker something valid to finish with.
struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    bool running = false;
    bool stopping = false;
    std::thread worker;

    void run(const std::string& name) {
        pthread_setname_np(pthread_self(), name.c_str());
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || !tasks.empty(); });
            if (stopping) break;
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
            if (tasks.empty()) idle.notify_all();
        }
        running = false;
        idle.notify_all();
    }
};

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), state_(std::make_shared<State>()) {
    state_->worker = std::thread([state = state_, name = threadName(label_)] { state->run(name); });
}

SerialQueue::~SerialQueue() {
    std::deque<std::function<void()>> discarded;
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
        discarded.swap(state_->tasks);
    }
    state_->wake.notify_all();
    // A task that destroys its own queue cannot join its own thread; the worker stops after it.
    if (isCurrent()) {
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

void SerialQueue::waitUntilIdle() {
    if (isCurrent()) return;
    std::unique_lock lock(state_->mutex);
    state_->idle.wait(lock, [this] { return !state_->running && (state_->tasks.empty() || state_->stopping); });
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == state_->worker.get_id(); }

std::string SerialQueue::threadName(std::string_view label) {
    const auto lastDot = label.rfind('.');
    std::string_view name = lastDot == std::string_view::npos ? label : label.substr(lastDot + 1);
    if (name.empty()) name = label;
    return std::string(name.substr(0, threadNameLimit));
}

} // namespace grubin
