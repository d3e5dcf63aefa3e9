#include "Shell/ProcessEnd.hpp"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <utility>

namespace grubin {

namespace {

std::atomic<bool> deadlineArmed{false};

/// The ending of the live interception; null while none lives or once it has run.
std::atomic<std::function<void()>*> interceptedEnding{nullptr};

extern "C" void runInterceptedEnding() {
    if (auto* ending = interceptedEnding.exchange(nullptr)) (*ending)();
}

} // namespace

void armExitDeadline(TimeInterval limit, int status) {
    if (deadlineArmed.exchange(true)) return;
    const TimeInterval seconds = std::isfinite(limit) && limit > 0 ? limit : 0;
    std::thread([seconds, status] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        static const char line[] = "Grubin: ending without waiting any longer for a disk, device or service that does not answer\n";
        [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
        // Not exit(): its handlers and destructors are what keeps the process from ending.
        ::_exit(status);
    }).detach();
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
