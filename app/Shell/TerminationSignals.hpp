#pragma once

#include <functional>
#include <memory>
#include <thread>

class QSocketNotifier;

namespace grubin {

/// Turns SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C, a closed terminal) into a call of `quit`
/// on the main thread, so the program ends through its event loop and its stop runs. The
/// handler only writes a byte to a pipe that the event loop watches, and wakes a thread of its
/// own that tells `heard` of the first signal without waiting for the main thread. One at a time.
/// Once installed, the handlers stay until the process ends: a signal that comes while the
/// program ends is absorbed by the ending under way.
class TerminationSignals {
public:
    /// Holds the signals back on the calling thread (and the threads it makes from then on) until
    /// the handlers are installed, so one that comes while the program starts ends it as any
    /// other does. Main thread, before any other thread is made.
    static void holdUntilInstalled();

    /// Installs the handlers and lets held signals through; none (and a line on standard error)
    /// when the pipe cannot be made or another instance is installed. `heard`, when given, runs
    /// once, at the first signal, on a thread of its own.
    static std::unique_ptr<TerminationSignals> install(std::function<void()> quit,
                                                       std::function<void()> heard = {});
    /// Whether a signal has come since the handlers were installed. Any thread.
    static bool hasArrived();

    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    TerminationSignals(int readEnd, std::function<void()> quit, std::function<void()> heard);
    void drain();

    int readEnd_;
    std::function<void()> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::thread hearing_;
};

} // namespace grubin
