#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace grubin {

/// Runs the program's work on the other volumes: one worker per volume, its pieces one after the
/// other, never two at a time on one volume anywhere in the program.
///
/// A system call on a volume whose server has gone may never return and cannot be interrupted;
/// a second one on the same path would wait behind the first, uninterruptibly too, even past the
/// process's end. So a volume holds at most the one thread that met it: later pieces wait in its
/// line, and whoever asked waits for them only as long as it chooses (see VolumeRound). The
/// workers hold only what they share with the line, so nothing ever waits for them. Any thread.
class VolumeWork {
public:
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

private:
    /// Shared with the workers.
    struct Lines;

    const std::shared_ptr<Lines> lines_;
};

} // namespace grubin
