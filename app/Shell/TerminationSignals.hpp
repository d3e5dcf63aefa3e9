#pragma once

#include <functional>
#include <memory>
#include <thread>

class QObject;

namespace grubin {

/// Turns SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C, a closed terminal) into a call of `quit`
/// on the main thread, so the program ends through its event loop and its stop runs. The
/// signals are taken by a thread of its own (and a library's thread that never waits on a file
/// system, see `makeTakingThread`): every other thread holds them back, since one that waits on a
/// file system that does not answer would take a signal and never run its handler. The handler only writes a byte to a pipe that the event loop watches and tells
/// `heard` of the first signal, on that thread, without waiting for the main thread, which may be
/// caught in a start or a write that does not return. One at a time. Once installed, the
/// handlers stay until the process ends: a signal that comes while the program ends is absorbed
/// by the ending under way.
class TerminationSignals {
public:
    /// Holds the signals back on the calling thread and every thread it makes from then on; a
    /// process forked from any of them starts with them unblocked and at their default actions.
    /// Main thread, first thing, before any other thread is made.
    static void holdBack();
    /// Runs `make` with the signals taken on the calling thread, so that the thread it makes takes
    /// them too: for a library's thread that starts processes with its own mask, which no fork
    /// handler can change (libdbus starts a missing session bus so). Main thread.
    static void makeTakingThread(const std::function<void()>& make);
    /// Installs the handlers and the thread that takes the signals, those held back until now
    /// included; none (and a line on standard error) when the pipe cannot be made or another
    /// instance is installed. `heard` runs once, at the first signal, on that thread.
    static std::unique_ptr<TerminationSignals> install(std::function<void()> heard);
    /// Whether a signal has come since the handlers were installed. Any thread.
    static bool hasArrived();

    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    /// Calls `quit` on the main thread's event loop for the signals, those that came before
    /// included, while the returned notifier lives. Once the Qt application exists; main thread.
    std::unique_ptr<QObject> deliverTo(std::function<void()> quit);

private:
    explicit TerminationSignals(int readEnd, std::function<void()> heard);

    int readEnd_;
    std::thread hearing_;
};

} // namespace grubin
