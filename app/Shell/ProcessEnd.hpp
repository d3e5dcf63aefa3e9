#pragma once

#include <functional>

#include "Foundation/Date.hpp"

namespace grubin {

/// Ends the process now with `status`, from any thread: standard output and error are flushed
/// (unless another thread is caught writing them), every descriptor is closed, those that keep a
/// later copy or the X server waiting first, and neither exit handlers nor the destructors of
/// objects of static storage run, which detached threads may still be reading. A thread waiting
/// for a volume that never answers keeps the process in being until its request returns, holding
/// nothing.
[[noreturn]] void endProcessNow(int status);

/// Bounds the end of the process: once armed, the process has `limit` seconds to end on its own;
/// then it says so on standard error and ends at once with `status`, leaving behind whatever still
/// waits (a write to a disk that does not answer, a sound device or a service that does not, a
/// thread that cannot be joined) and letting go of the descriptors that keep others waiting (its
/// files stay open until the process is gone: a file's close may wait on its volume). An arming
/// can only bring the end closer: the earliest deadline armed ends the process, with the status
/// it was armed with. Any thread, also inside exit().
void armExitDeadline(TimeInterval limit, int status);

/// The last stretch of the process: arms the deadline, then writes the state with `writeState`,
/// so that a write that never returns is abandoned with the rest (the atomic save leaves the
/// previous file whole).
void endWithin(TimeInterval limit, int status, const std::function<void()>& writeState);

/// Runs `ending` on the thread that calls exit() while this lives, before the objects of static
/// storage made until then go: Qt ends the process that way from inside the event loop when the X
/// server goes away. Returning from main after this is gone runs nothing. One at a time; main
/// thread only.
class ExitInterception {
public:
    explicit ExitInterception(std::function<void()> ending);
    ~ExitInterception();
    /// Puts the ending ahead of the objects of static storage made since (exit handlers run in the
    /// reverse order of their registration); it still runs once.
    void renew();
    ExitInterception(const ExitInterception&) = delete;
    ExitInterception& operator=(const ExitInterception&) = delete;

private:
    std::function<void()> ending_;
};

} // namespace grubin
