#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "Foundation/Date.hpp"

namespace grubin {

/// Runs the program's work on the other volumes: one worker per volume, its pieces one after the
/// other, never two at a time on one volume anywhere in the program.
///
/// A system call on a volume whose server has gone may never return and cannot be interrupted;
/// a second one on the same path would wait behind the first, uninterruptibly too, even past the
/// process's end. So a volume holds at most the one thread that met it: later pieces wait in its
/// line, and whoever asked waits for them only as long as it chooses (see VolumeRound). The
/// workers hold only what they share with the line, so nothing ever waits for them. Any thread.
///
/// Whether a volume answers is told by its line as a whole: each piece that begins or ends, and
/// each step a piece tells of (`noteSignOfLife`), is a sign of life. A volume whose line has shown none
/// for `silenceLimit` does not answer; until then it is only slow (a disk spinning up, a share
/// reconnecting), and a piece waiting behind work that answers is not silent either.
class VolumeWork {
public:
    using Clock = std::chrono::steady_clock;

    /// How long a volume may show no sign of life before it counts as not answering.
    static constexpr TimeInterval silenceLimit = 30;

    /// The one line per volume of the whole program. Never destroyed: a worker left on a volume
    /// may still come back to it while the process ends.
    static VolumeWork& shared();

    VolumeWork();
    ~VolumeWork();
    VolumeWork(const VolumeWork&) = delete;
    VolumeWork& operator=(const VolumeWork&) = delete;

    /// The volume a Trash folder of another volume lies on, its top folder, read from the
    /// folder's path alone (`$topdir/.Trash-$uid/files` or `$topdir/.Trash/$uid/files`); a path of
    /// neither shape stands for itself.
    static std::string volumeOf(const std::filesystem::path& trashFolder);

    /// Queues `work` behind the volume's earlier pieces; it runs on the volume's worker, however
    /// late. False when no thread can be had: the work is dropped.
    bool post(const std::string& volume, std::function<void()> work);

    /// Whether a piece of work on `volume` has begun and not finished, or waits in its line.
    bool isBusy(const std::string& volume) const;

    /// How long the volume's line has gone without a sign of life; zero while it is idle.
    Clock::duration silence(const std::string& volume) const;

    /// Notes that the volume the calling thread works on answered one more step. Costs little and
    /// does nothing on a thread that is not a volume's worker, so code that may run either way can
    /// tell of every step.
    static void noteSignOfLife();

private:
    /// Shared with the workers.
    struct Lines;

    const std::shared_ptr<Lines> lines_;
};

} // namespace grubin
