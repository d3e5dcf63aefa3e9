#include "Shell/TerminationSignals.hpp"

#include <fcntl.h>
#include <semaphore.h>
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
std::atomic<bool> hasArrivedSinceInstall{false};
std::atomic<bool> areHandlersInstalled{false};
std::atomic<bool> isHearingOver{false};
/// Posted at the first signal and when the instance goes. Never destroyed: a handler may still
/// post it while the process ends.
sem_t arrival;

extern "C" void noteSignal(int) {
    const int savedErrno = errno;
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const char byte = 1;
        // A full pipe already holds a wake-up; nothing is lost by dropping this one.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    if (!hasArrivedSinceInstall.exchange(true)) ::sem_post(&arrival);
    errno = savedErrno;
}

sigset_t handledSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : handledSignals) sigaddset(&set, number);
    return set;
}

/// A child forked from any thread (a bus or sound server a library starts, say) starts as a
/// program does: the signals unblocked, and their default actions where the handlers were
/// installed, since this process's handler would tell its pipe. An exec keeps the mask.
extern "C" void releaseInChild() {
    if (areHandlersInstalled.load()) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        sigemptyset(&action.sa_mask);
        for (const int number : handledSignals) ::sigaction(number, &action, nullptr);
    }
    const sigset_t held = handledSet();
    ::sigprocmask(SIG_UNBLOCK, &held, nullptr);
}

} // namespace

void TerminationSignals::holdBack() {
    // Children made without fork() (posix_spawn, QProcess's clone) skip this: they set their
    // own mask.
    static const bool isChildReleased = ::pthread_atfork(nullptr, nullptr, releaseInChild) == 0;
    (void)isChildReleased;
    const sigset_t held = handledSet();
    ::pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

void TerminationSignals::makeTakingThread(const std::function<void()>& make) {
    const sigset_t handled = handledSet();
    sigset_t before;
    ::pthread_sigmask(SIG_UNBLOCK, &handled, &before);
    if (make) make();
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

bool TerminationSignals::hasArrived() { return hasArrivedSinceInstall.load(); }

std::unique_ptr<TerminationSignals> TerminationSignals::install(std::function<void()> heard) {
    int ends[2];
    if (writeEnd.load() >= 0 || ::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::fputs("Grubin: the termination signals cannot be handled; quit from the menu to keep the settings\n",
                   stderr);
        // Without a handler the signals end the process as they do by default.
        const sigset_t held = handledSet();
        ::pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
        return nullptr;
    }
    hasArrivedSinceInstall.store(false);
    isHearingOver.store(false);
    ::sem_init(&arrival, 0, 0);
    writeEnd.store(ends[1]);
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int number : handledSignals) ::sigaction(number, &action, nullptr);
    areHandlersInstalled.store(true);
    return std::unique_ptr<TerminationSignals>(new TerminationSignals(ends[0], std::move(heard)));
}

TerminationSignals::TerminationSignals(int readEnd, std::function<void()> heard) : readEnd_(readEnd) {
    hearing_ = std::thread([heard = std::move(heard)] {
        // The one thread that takes the signals: the handler runs here, between the waits.
        const sigset_t handled = handledSet();
        ::pthread_sigmask(SIG_UNBLOCK, &handled, nullptr);
        while (::sem_wait(&arrival) != 0 && errno == EINTR) {
        }
        // Later signals wait, held back by every thread, and change nothing.
        ::pthread_sigmask(SIG_BLOCK, &handled, nullptr);
        if (!isHearingOver.load() && heard) heard();
    });
}

TerminationSignals::~TerminationSignals() {
    isHearingOver.store(true);
    ::sem_post(&arrival);
    hearing_.join();
    // The handlers stay: from here on a signal finds no pipe and changes nothing.
    ::close(writeEnd.exchange(-1));
    ::close(readEnd_);
}

std::unique_ptr<QObject> TerminationSignals::deliverTo(std::function<void()> quit) {
    auto notifier = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                     [readEnd = readEnd_, quit = std::move(quit)] {
                         char bytes[64];
                         while (::read(readEnd, bytes, sizeof bytes) > 0) {
                         }
                         if (quit) quit();
                     });
    return notifier;
}

} // namespace grubin
