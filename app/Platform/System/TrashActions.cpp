/*
 * Carries out each Trash request on the service's serial queue. The home and iCloud Drive folders
 * are handled there directly, while each other volume is handed to a VolumeRound that works on it
 * in its own line. A request asks the volumes first, then works on its own folders, then waits for
 * the round. It pairs each answer with the volume recorded in `asked` or `folders.volumes` at the
 * same index. Failure lines and left volumes are folded into one Outcome or ItemCount, which is
 * posted to the main loop, after the sound when one plays.
 */
#include "Platform/System/TrashActions.hpp"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "Foundation/SerialQueue.hpp"
#include "Platform/System/TrashEmptying.hpp"
#include "Trash/TrashPurger.hpp"
#include "Trash/VolumeRound.hpp"
#include "Trash/LocationsByVolume.hpp"
#include "Trash/VolumeWork.hpp"

namespace grubin {
namespace {

/// Tells a removal's progress that its remover is at work for as long as this lives, so that the
/// one who stopped it can wait for what it was in the middle of.
class RemoverAtWork {
public:
    // The progress may be null, in which case neither begin nor end is called; otherwise each
    // begin is matched by exactly one end.
    explicit RemoverAtWork(RemovalProgress* progress) : progress_(progress) {
        if (progress_) progress_->begin();
    }
    // Runs however the guarded block is left, an exception included, so the begin is always
    // balanced.
    ~RemoverAtWork() {
        if (progress_) progress_->end();
    }
    // Copying is forbidden because a copy would call end a second time for a single begin.
    RemoverAtWork(const RemoverAtWork&) = delete;
    RemoverAtWork& operator=(const RemoverAtWork&) = delete;

private:
    RemovalProgress* progress_;
};

// Puts a newline between lines and none at the end: {"a","b"} gives "a\nb", and an empty list
// gives an empty string.
std::string joinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

// Emptied only when no line failed and no volume was left; either one makes a failed outcome
// carrying every line and every left volume.
TrashActing::Outcome outcomeOf(const std::vector<std::string>& failures, std::vector<TrashActing::LeftVolume> left) {
    if (failures.empty() && left.empty()) return TrashActing::Outcome::emptied();
    return TrashActing::Outcome::failed(joinedLines(failures), std::move(left));
}

/// The name the user knows a volume's folders by.
std::string volumeNameOf(const std::vector<TrashLocation>& folders) { return folders.front().kind.volumeName(); }

/// What one volume's piece of a run left: none when the volume did not answer.
template <typename Result>
void addVolumeResult(const std::optional<Result>& answer, const NamedVolume& volume,
                     std::vector<std::string>& failures, std::vector<TrashActing::LeftVolume>& left) {
    using LeftVolume = TrashActing::LeftVolume;
    // Each left entry carries the volume's user-facing name and mount point together with the
    // reason.
    const auto leave = [&](LeftVolume::Reason reason, std::string detail = {}) {
        LeftVolume::addTo(left, {volume.name, volume.mountPoint, reason, std::move(detail)});
    };
    // An empty answer means the round got nothing back from this volume, so none of its failure
    // lines can be collected; only didNotAnswer is recorded.
    if (!answer) {
        leave(LeftVolume::Reason::didNotAnswer);
        return;
    }
    failures.insert(failures.end(), answer->failures.begin(), answer->failures.end());
    // Replaced and unreadable are checked separately, so a single answer can add two entries.
    if (answer->left.isVolumeReplaced) leave(LeftVolume::Reason::replaced);
    if (answer->left.unreadable) leave(LeftVolume::Reason::unreadable, answer->left.unreadable.message());
}

} // namespace

// External volumes are excluded from the own locations because they are reached through `volumes`
// and `lookForTrash` in their own lines. Each lambda builds a fresh resolver, so it reads the
// state at the moment the queue calls it.
TrashActions::Sources TrashActions::Sources::forCurrentUser() {
    return Sources{
        .ownLocations =
            [] {
                return TrashLocationResolver::forCurrentUser().resolve(
                    TrashLocationOptions{.includeExternalVolumes = false, .includeICloudDrive = true});
            },
        .volumes = [] { return TrashLocationResolver::forCurrentUser().volumesWithTrash(); },
    };
}

// The constructor is private so that every instance is owned by a shared_ptr, which emptyTrash
// needs for weak_from_this.
std::shared_ptr<TrashActions> TrashActions::make(MainLoop& mainLoop, LocalTimeConverter toDate,
                                                 std::shared_ptr<SystemSound> sound,
                                                 std::shared_ptr<FileManager> fileManager, Sources sources, uid_t uid) {
    return std::shared_ptr<TrashActions>(new TrashActions(mainLoop, std::move(toDate), std::move(sound),
                                                          std::move(fileManager), std::move(sources), uid));
}

TrashActions::TrashActions(MainLoop& mainLoop, LocalTimeConverter toDate, std::shared_ptr<SystemSound> sound,
                           std::shared_ptr<FileManager> fileManager, Sources sources, uid_t uid)
    : mainLoop_(mainLoop),
      toDate_(std::move(toDate)),
      sound_(std::move(sound)),
      fileManager_(std::move(fileManager)),
      sources_(std::move(sources)),
      uid_(uid),
      queue_(std::make_shared<SerialQueue>(queueLabel)) {}

TrashActions::~TrashActions() = default;

void TrashActions::emptyTrash(bool playSound, std::optional<Told> told, std::vector<std::string> volumesWithTrash,
                              Completion completion, std::shared_ptr<RemovalProgress> progress) {
    // Only a weak reference is captured, so the posted task can tell whether the service is gone
    // without keeping it alive.
    std::weak_ptr<TrashActions> weakSelf = weak_from_this();
    // Every request holds the queue, so dropping the service never waits for a deletion under way.
    queue_->post([weakSelf, queue = queue_, sources = sources_, uid = uid_, sound = sound_, mainLoop = &mainLoop_,
                  playSound, told = std::move(told), volumesWithTrash = std::move(volumesWithTrash),
                  completion = std::move(completion),
                  progress = std::move(progress)] {
        // Checked once, before any work starts. After this point the task uses only its own
        // captured copies, so the run finishes even if the service is dropped meanwhile.
        if (weakSelf.expired()) return;
        std::vector<std::string> failures;
        std::vector<LeftVolume> left;
        {
            // The scope closes before the outcome is built, so the progress hears end only after
            // the round has finished waiting.
            const RemoverAtWork atWork(progress.get());
            // The volumes are asked first, so that they work while the home Trash is emptied.
            VolumeRound<EmptyingResult> round(VolumeWork::shared(), sources.silenceLimit);
            // Filled in the same order as the round.ask calls, because the answers from wait are
            // matched to it by index.
            std::vector<NamedVolume> asked;
            // After a question, only the volume folders it counted are emptied, grouped per volume
            // by LocationsByVolume.
            if (told) {
                for (const auto& [volume, folders] : LocationsByVolume(told->volumeFolders).volumes) {
                    // What the question could not count is not touched.
                    if (LeftVolume::isIn(told->leftVolumes, volume)) continue;
                    asked.push_back({volumeNameOf(folders), volume});
                    // The part checks task.mayGoOn as well as the shared progress, so removal on
                    // this volume halts when either says stop.
                    round.ask(volume, [folders, uid, progress](VolumeTask& task) {
                        RemovalProgress part(progress, [&task] { return task.mayGoOn(); });
                        return removeTrashContents(folders, uid, &part);
                    });
                }
            } else {
                // Without a question, every volume from sources.volumes is asked; an unset source
                // yields none.
                for (const MountedVolume& volume : sources.volumes ? sources.volumes() : std::vector<MountedVolume>{}) {
                    asked.push_back({volume.name, volume.mountPoint.string()});
                    // One never found holding a Trash is passed over when it cannot be read.
                    const bool hasTrash = std::find(volumesWithTrash.begin(), volumesWithTrash.end(),
                                                    volume.mountPoint.string()) != volumesWithTrash.end();
                    round.ask(volume.mountPoint.string(),
                              [lookForTrash = sources.lookForTrash, volume, hasTrash, uid, progress](VolumeTask& task) {
                                  // The lookup runs inside the volume's own line rather than on
                                  // the queue; an unset lookForTrash finds nothing.
                                  const VolumeTrash found = lookForTrash ? lookForTrash(volume, uid) : VolumeTrash{};
                                  if (found.unreadable) {
                                      EmptyingResult unread;
                                      // Unreadability is reported only for a volume listed in
                                      // volumesWithTrash; any other volume returns an empty
                                      // result, which adds nothing.
                                      if (hasTrash) unread.left.unreadable = found.unreadable;
                                      return unread;
                                  }
                                  std::vector<TrashLocation> folders;
                                  for (const FoundTrash& trash : found.folders) folders.push_back(trash.location);
                                  // Checked after the lookup, which may take long, so a task told
                                  // to stop during the lookup removes nothing.
                                  if (!task.mayGoOn()) return EmptyingResult{};
                                  RemovalProgress part(progress, [&task] { return task.mayGoOn(); });
                                  return removeTrashContents(folders, uid, &part);
                              });
                }
            }
            // Runs on the queue while the volumes work in their lines. `failures` is still empty
            // here, so assigning to it loses nothing.
            if (sources.ownLocations) failures = removeTrashContents(sources.ownLocations(), uid, progress.get()).failures;
            // Blocks until every asked volume has answered or been left without an answer.
            const auto answers = round.wait();
            for (std::size_t index = 0; index < answers.size(); ++index) {
                addVolumeResult(answers[index], asked[index], failures, left);
            }
        }
        // Volumes the question had already left were never asked; they are added here so that the
        // outcome still names them.
        if (told) {
            for (const LeftVolume& volume : told->leftVolumes) LeftVolume::addTo(left, volume);
        }
        const auto outcome = outcomeOf(failures, std::move(left));
        // The sound is queued first, so it starts before the caller learns the outcome.
        if (outcome.kind == Outcome::Kind::emptied && playSound && sound) mainLoop->post([sound] { sound->emptyTrash(); });
        mainLoop->post([completion, outcome] {
            if (completion) completion(outcome);
        });
    });
}

// Unlike emptyTrash, no weak reference is checked, so a queued request runs even after the service
// is gone.
void TrashActions::emptyItems(std::vector<TrashLocation> locations, std::vector<LeftVolume> leftVolumes,
                              Date cutoff, bool playSound, Completion completion,
                              std::shared_ptr<RemovalProgress> progress) {
    // Holds the queue but not the service: the removal finishes even when the service goes first.
    queue_->post([queue = queue_, locations = std::move(locations), leftVolumes = std::move(leftVolumes),
                  cutoff, toDate = toDate_, uid = uid_, silenceLimit = sources_.silenceLimit, sound = sound_,
                  mainLoop = &mainLoop_, playSound, completion = std::move(completion), progress = std::move(progress)] {
        // Splits the locations into this computer's folders (`own`) and one group of folders per
        // volume.
        const LocationsByVolume folders(locations);
        // A copy of the purger goes into each volume's task, so no state is shared between lines.
        const TrashPurger purger(toDate, {}, uid);
        TrashPurger::Result result;
        std::vector<LeftVolume> left;
        {
            const RemoverAtWork atWork(progress.get());
            VolumeRound<TrashPurger::Result> round(VolumeWork::shared(), silenceLimit);
            std::vector<NamedVolume> asked;
            for (const auto& [volume, volumeFolders] : folders.volumes) {
                // What the question could not count is not touched.
                if (LeftVolume::isIn(leftVolumes, volume)) continue;
                asked.push_back({volumeNameOf(volumeFolders), volume});
                round.ask(volume, [purger, volumeFolders, cutoff, progress](VolumeTask& task) {
                    RemovalProgress part(progress, [&task] { return task.mayGoOn(); });
                    return purger.purge(volumeFolders, cutoff, &part);
                });
            }
            // The own folders are purged on the queue while the volumes work, and this result is
            // the base the volume answers are added to.
            result = purger.purge(folders.own, cutoff, progress.get());
            const auto answers = round.wait();
            for (std::size_t index = 0; index < answers.size(); ++index) {
                // Removed counts are summed only from volumes that answered; their failure lines
                // are appended by addVolumeResult.
                if (answers[index]) result.removed += answers[index]->removed;
                addVolumeResult(answers[index], asked[index], result.failures, left);
            }
        }
        // Volumes the caller had already left are appended after the answers, since they were
        // skipped above.
        for (const LeftVolume& volume : leftVolumes) LeftVolume::addTo(left, volume);
        const auto outcome = outcomeOf(result.failures, std::move(left));
        // Needs removed > 0 as well: a cutoff that matches nothing gives an emptied outcome but no
        // sound.
        if (outcome.kind == Outcome::Kind::emptied && result.removed > 0 && playSound && sound) {
            mainLoop->post([sound] { sound->emptyTrash(); });
        }
        mainLoop->post([completion, outcome] {
            if (completion) completion(outcome);
        });
    });
}

// Takes no progress, plays no sound and skips no volume; every volume in `locations` is asked.
void TrashActions::countItems(std::vector<TrashLocation> locations, Date cutoff, CountCompletion completion) {
    queue_->post([queue = queue_, locations = std::move(locations), cutoff, toDate = toDate_, uid = uid_,
                  silenceLimit = sources_.silenceLimit, mainLoop = &mainLoop_, completion = std::move(completion)] {
        const LocationsByVolume folders(locations);
        const TrashPurger purger(toDate, {}, uid);
        // The answer from one volume's line: its item count, the folders that held items, and what
        // it left.
        struct VolumeCount {
            std::int64_t items = 0;
            std::vector<TrashLocation> foldersWithItems;
            VolumeFoldersLeft left;
        };
        VolumeRound<VolumeCount> round(VolumeWork::shared(), silenceLimit);
        for (const auto& [volume, volumeFolders] : folders.volumes) {
            // The count stops early once task.mayGoOn turns false.
            round.ask(volume, [purger, volumeFolders, cutoff](VolumeTask& task) {
                VolumeCount count;
                count.items = static_cast<std::int64_t>(
                    purger.items(volumeFolders, cutoff, [&task] { return task.mayGoOn(); }, &count.foldersWithItems,
                                 &count.left)
                        .size());
                return count;
            });
        }
        // The own folders are counted on the queue with no stop check; the folder and left-volume
        // lists start empty and are filled from the answers.
        ItemCount count{static_cast<std::int64_t>(purger.items(folders.own, cutoff).size()), {}, {}};
        const auto answers = round.wait();
        for (std::size_t index = 0; index < answers.size(); ++index) {
            // Indexes folders.volumes directly, which is valid because every volume was asked, in
            // that same order.
            const auto& [volume, volumeFolders] = folders.volumes[index];
            // A volume named is counted not at all: the run after the count leaves it whole.
            if (!answers[index]) {
                count.leftVolumes.push_back({volumeNameOf(volumeFolders), volume, LeftVolume::Reason::didNotAnswer});
                continue;
            }
            // An unreadable volume adds no items and no folders, only a left entry with the
            // error's message.
            if (const std::error_code unreadable = answers[index]->left.unreadable) {
                count.leftVolumes.push_back(
                    {volumeNameOf(volumeFolders), volume, LeftVolume::Reason::unreadable, unreadable.message()});
                continue;
            }
            count.items += answers[index]->items;
            // Only folders that held items go into volumeFolders.
            count.volumeFolders.insert(count.volumeFolders.end(), answers[index]->foldersWithItems.begin(),
                                       answers[index]->foldersWithItems.end());
        }
        mainLoop->post([completion, count] {
            if (completion) completion(count);
        });
    });
}

// Does nothing when no file manager was given.
void TrashActions::openTrash(const std::filesystem::path& folder) {
    if (fileManager_) fileManager_->showFolder(folder);
}

void TrashActions::reveal(const std::filesystem::path& item) {
    if (fileManager_) fileManager_->showItem(item);
}

} // namespace grubin
