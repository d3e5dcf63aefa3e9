#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Model/TrashActing.hpp"
#include "Foundation/Date.hpp"
#include "Foundation/MainLoop.hpp"
#include "Models/TrashSnapshot.hpp"
#include "Platform/System/FileManager.hpp"
#include "Platform/System/SystemSound.hpp"
#include "Trash/MountTable.hpp"
#include "Trash/TrashInfo.hpp"
#include "Trash/TrashLocationResolver.hpp"
#include "Trash/VolumeWork.hpp"

namespace grubin {

class SerialQueue;

/// Carries out what the user asks of the Trash: empty it, count or remove the items older than a
/// date, or show it in the file manager. Emptying deletes directly in every genuine Trash folder;
/// no other program is asked. The requests run on a serial queue of its own, one after another,
/// and every outcome comes back through the main loop.
///
/// The queue touches only this computer's folders. Each other volume is worked on in its own line
/// of `VolumeWork`, all of them at once, and waited for while it keeps answering, however long
/// that takes: a volume whose line shows no sign of life for `Sources::silenceLimit` (a disk
/// spinning up or a share reconnecting takes less) is left as it is, named in the outcome, and
/// the request finishes without it.
///
/// Its outcomes are `TrashActing::Outcome`s; none is `cancelled`: a removal stopped half way
/// through its progress is `failed`, with a line for what it cut short.
class TrashActions final : public TrashActing, public std::enable_shared_from_this<TrashActions> {
public:
    using LocationSource = std::function<std::vector<TrashLocation>()>;

    /// Where the Trash folders are; a source left unset finds none.
    struct Sources {
        /// The home Trash and the iCloud Drive Trash, read on the queue.
        LocationSource ownLocations;
        /// The other volumes that may hold a Trash; must not ask the volumes themselves.
        std::function<std::vector<MountedVolume>()> volumes;
        /// One volume's Trash folders, asked in the volume's line.
        std::function<VolumeTrash(const MountedVolume&, uid_t)> lookForTrash =
            TrashLocationResolver::lookForTrash;
        /// How long a volume may show no sign of life before it is left.
        TimeInterval silenceLimit = VolumeWork::silenceLimit;

        /// The folders of this process's user, as `TrashLocationResolver` finds them, the volumes
        /// read from the mount table.
        static Sources forCurrentUser();
    };

    static constexpr const char* queueLabel = "app.grubin.trash-actions";

    /// `toDate` reads .trashinfo dates for the removal of old items.
    static std::shared_ptr<TrashActions> make(MainLoop& mainLoop, LocalTimeConverter toDate,
                                              std::shared_ptr<SystemSound> sound,
                                              std::shared_ptr<FileManager> fileManager,
                                              Sources sources = Sources::forCurrentUser(), uid_t uid = ::getuid());
    ~TrashActions() override;
    TrashActions(const TrashActions&) = delete;
    TrashActions& operator=(const TrashActions&) = delete;

    /// Empties every genuine Trash folder, or after a question the home Trash, iCloud Drive's and
    /// the volumes' folders it counted, each while it is still on the mount the question counted;
    /// without one, a volume of `volumesWithTrash` whose Trash cannot be read is named.
    /// The outcome arrives once through the main loop, after the empty-Trash sound when
    /// `playSound` is on and everything went. A request still queued when the service is gone
    /// does nothing and never completes.
    void emptyTrash(bool playSound, std::optional<Told> told, std::vector<std::string> volumesWithTrash,
                    Completion completion, std::shared_ptr<RemovalProgress> progress) override;

    /// Removes the items put into `locations` before `cutoff`: `emptied`, else `failed` with a line
    /// per item that stayed and the volumes left (no sound then). The sound plays only when
    /// something went. The request completes even when the service is gone meanwhile.
    void emptyItems(std::vector<TrashLocation> locations, std::vector<LeftVolume> leftVolumes, Date cutoff,
                    bool playSound, Completion completion, std::shared_ptr<RemovalProgress> progress) override;

    /// Counts as `emptyItems` would remove; completes even when the service is gone meanwhile.
    void countItems(std::vector<TrashLocation> locations, Date cutoff, CountCompletion completion) override;

    /// Shows a Trash folder in the file manager. Main thread; returns at once.
    void openTrash(const std::filesystem::path& folder) override;
    /// Shows the folder holding an item, the item selected. It does not check that the item is
    /// still there and reports nothing.
    void reveal(const std::filesystem::path& item) override;

private:
    TrashActions(MainLoop& mainLoop, LocalTimeConverter toDate, std::shared_ptr<SystemSound> sound,
                 std::shared_ptr<FileManager> fileManager, Sources sources, uid_t uid);

    MainLoop& mainLoop_;
    const LocalTimeConverter toDate_;
    const std::shared_ptr<SystemSound> sound_;
    const std::shared_ptr<FileManager> fileManager_;
    const Sources sources_;
    const uid_t uid_;
    /// Shared with the requests, so that the service can go while one runs; the main loop must
    /// outlive them.
    std::shared_ptr<SerialQueue> queue_;
};

} // namespace grubin
