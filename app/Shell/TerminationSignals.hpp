#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

namespace grubin {

/// Turns SIGTERM, SIGINT and SIGHUP (logout, Ctrl+C, a closed terminal) into a call of `quit`
/// on the main thread, so the program ends through its event loop and its stop runs. The
/// handler only writes a byte to a pipe that the event loop watches. One at a time; the
/// signals' earlier handling is put back when it goes.
class TerminationSignals {
public:
    /// Installs the handlers; none (and a line on standard error) when the pipe cannot be made
    /// or another instance is installed.
    static std::unique_ptr<TerminationSignals> install(std::function<void()> quit);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    TerminationSignals(int readEnd, std::function<void()> quit);
    void drain();

    int readEnd_;
    std::function<void()> quit_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace grubin
