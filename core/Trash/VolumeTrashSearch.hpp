#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "Foundation/MainLoopRelay.hpp"
#include "Trash/MountTable.hpp"
#include "Trash/TrashLocationResolver.hpp"

namespace grubin {

/// Looks for the Trash folders of the other volumes without ever holding the main thread.
///
/// Each volume is asked in its own line of `VolumeWork`, whose worker may never come back from a
/// volume whose server has gone (a system call there cannot be interrupted). A look waits at most
/// its answer wait before it reports; the volumes that have not answered by then are reported as
/// still out, and a late answer is reported again with the look's other answers when it comes.
/// Whether an outstanding volume is merely slow or does not answer at all is for the reader to
/// judge, by its line's silence. A volume whose question is still out is not asked again: its
/// answer counts for the latest look. The questions hold only what they share with the search, so
/// neither the search nor its owner ever waits for them. Main thread only.
class VolumeTrashSearch {
public:
    /// The volumes to look at, read anew at each look; must not ask the volumes themselves.
    using ListVolumes = std::function<std::vector<MountedVolume>()>;
    /// One volume's Trash folders, or why they could not be read; may block for as long as the
    /// volume does not answer. It runs in the volume's line, on a thread that may outlive
    /// everything, so it must hold only what it shares.
    using Probe = std::function<VolumeTrash(const MountedVolume&)>;

    /// How long a look, and a scan of the volumes, waits for every answer before it tells what it
    /// has: short, so that a slow volume holds up none of the others.
    static constexpr TimeInterval defaultAnswerWait = 3;

    struct Sources {
        ListVolumes volumes;
        Probe probe;
        TimeInterval answerWait = defaultAnswerWait;
    };

    /// One volume asked, and what it told once it answered.
    struct VolumeAnswer {
        MountedVolume volume;
        /// None while its question is out.
        std::optional<VolumeTrash> found;
    };
    /// Every volume asked, in the volumes' order.
    using Outcome = std::vector<VolumeAnswer>;
    using Report = std::function<void(Outcome)>;

    /// The search of this process's user on the volumes of its mount table.
    static Sources forCurrentUser();

    VolumeTrashSearch(MainLoop& mainLoop, Sources sources);
    ~VolumeTrashSearch();
    VolumeTrashSearch(const VolumeTrashSearch&) = delete;
    VolumeTrashSearch& operator=(const VolumeTrashSearch&) = delete;

    /// Asks every volume; `report` gets the outcome on the main thread, never from within this
    /// call, once each volume answered or the answer wait passed, and again at each late answer,
    /// until the next look or `cancel()`. The earlier look is abandoned: its report is not called
    /// again.
    void look(Report report);
    /// Abandons the latest look: its report is not called again.
    void cancel();

private:
    struct Questions;
    struct Look {
        std::vector<MountedVolume> volumes;
        std::map<std::string, VolumeTrash> answers;
        Report report;
        TimerToken limit;
        /// Each volume answered or the wait passed: every later answer is reported as it comes.
        bool isReported = false;
    };

    void ask(const MountedVolume& volume, const std::string& key);
    void takeAnswer(const std::string& key, VolumeTrash found);
    void report();

    MainLoop& mainLoop_;
    const Sources sources_;
    const std::shared_ptr<Questions> questions_;
    const std::shared_ptr<MainLoopRelay> relay_;
    std::optional<Look> look_;
    /// Lets answers posted from the volumes' threads find out that the search is gone.
    std::shared_ptr<VolumeTrashSearch*> self_;
};

} // namespace grubin
