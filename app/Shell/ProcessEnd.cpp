#include "Shell/ProcessEnd.hpp"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <utility>

#include "Shell/OpenDescriptors.hpp"

namespace grubin {

namespace {

/// Flushes standard output and error unless another thread holds one of them for longer than a
/// moment: a thread caught writing to a pipe that nobody reads must not hold the end.
void flushStandardStreams() {
    for (FILE* stream : {stdout, stderr}) {
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (::ftrylockfile(stream) == 0) {
                ::fflush_unlocked(stream);
                ::funlockfile(stream);
                break;
            }
            const timespec pause{0, 5'000'000};
            ::nanosleep(&pause, nullptr);
        }
    }
}

using DeadlineClock = std::chrono::steady_clock;

/// The earliest end armed so far and the thread that waits for it. Never destroyed: the thread
/// waits on it while exit() destroys the objects of static storage.
struct ExitDeadline {
    std::mutex mutex;
    std::condition_variable moved;
    bool isArmed = false;
    DeadlineClock::time_point due;
    int status = 0;

    [[noreturn]] void waitAndEnd() {
        std::unique_lock lock(mutex);
        // An earlier arming moves `due` and wakes the wait.
        while (DeadlineClock::now() < due) moved.wait_until(lock, due);
        static const char line[] = "Grubin: ending without waiting any longer for a disk, device or service that does not answer\n";
        flushStandardStreams();
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
        // Not exit(): its handlers and destructors are what keeps the process from ending. The
        // files are left to the kernel: a close may be what waits.
        OpenDescriptors::closeHolding();
        ::_exit(status);
    }
};

ExitDeadline& exitDeadline() {
    static auto* deadline = new ExitDeadline;
    return *deadline;
}

/// The ending of the live interception; null while none lives or once it has run.
std::atomic<std::function<void()>*> interceptedEnding{nullptr};

extern "C" void runInterceptedEnding() {
    if (auto* ending = interceptedEnding.exchange(nullptr)) (*ending)();
}

} // namespace

void endProcessNow(int status) {
    flushStandardStreams();
    OpenDescriptors::closeHolding();
    OpenDescriptors::closeAll();
    ::_exit(status);
}

void armExitDeadline(TimeInterval limit, int status) {
    const TimeInterval seconds = std::isfinite(limit) && limit > 0 ? limit : 0;
    const auto due = DeadlineClock::now() +
                     std::chrono::duration_cast<DeadlineClock::duration>(std::chrono::duration<double>(seconds));
    ExitDeadline& deadline = exitDeadline();
    const std::lock_guard lock(deadline.mutex);
    if (deadline.isArmed && deadline.due <= due) return;
    deadline.due = due;
    deadline.status = status;
    if (deadline.isArmed) {
        deadline.moved.notify_all();
        return;
    }
    deadline.isArmed = true;
    std::thread([&deadline] { deadline.waitAndEnd(); }).detach();
}

void endWithin(TimeInterval limit, int status, const std::function<void()>& writeState) {
    armExitDeadline(limit, status);
    if (writeState) writeState();
}

ExitInterception::ExitInterception(std::function<void()> ending) : ending_(std::move(ending)) {
    static const bool registered = std::atexit(runInterceptedEnding) == 0;
    if (!registered) return;
    interceptedEnding.store(&ending_);
}

void ExitInterception::renew() {
    if (interceptedEnding.load() == &ending_) std::atexit(runInterceptedEnding);
}

ExitInterception::~ExitInterception() {
    auto* mine = &ending_;
    interceptedEnding.compare_exchange_strong(mine, nullptr);
}

} // namespace grubin
