#include "Shell/TerminationSignals.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>

namespace grubin {

namespace {

constexpr std::array handledSignals{SIGTERM, SIGINT, SIGHUP};

/// The pipe's write end for the handler; -1 while nothing is installed.
std::atomic<int> writeEnd{-1};
std::array<struct sigaction, handledSignals.size()> earlierActions{};

extern "C" void noteSignal(int) {
    const int savedErrno = errno;
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already holds a wake-up; nothing is lost by dropping this one.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

std::unique_ptr<TerminationSignals> TerminationSignals::install(std::function<void()> quit) {
    int ends[2];
    if (writeEnd.load() >= 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fputs("Grubin: the termination signals cannot be handled; quit from the menu to keep the settings\n",
                   stderr);
        return nullptr;
    }
    writeEnd.store(ends[1]);
    auto signals = std::unique_ptr<TerminationSignals>(new TerminationSignals(ends[0], std::move(quit)));
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t index = 0; index < handledSignals.size(); ++index) {
        ::sigaction(handledSignals[index], &action, &earlierActions[index]);
    }
    return signals;
}

TerminationSignals::TerminationSignals(int readEnd, std::function<void()> quit)
    : readEnd_(readEnd),
      quit_(std::move(quit)),
      notifier_(std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read)) {
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { drain(); });
}

TerminationSignals::~TerminationSignals() {
    for (std::size_t index = 0; index < handledSignals.size(); ++index) {
        ::sigaction(handledSignals[index], &earlierActions[index], nullptr);
    }
    notifier_.reset();
    ::close(writeEnd.exchange(-1));
    ::close(readEnd_);
}

void TerminationSignals::drain() {
    char bytes[64];
    while (::read(readEnd_, bytes, sizeof bytes) > 0) {
    }
    if (quit_) quit_();
}

} // namespace grubin
