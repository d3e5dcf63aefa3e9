/*
 * Keeps a published `TrashSnapshot` current by measuring the Trash locations in rounds. The home
 * locations are scanned on a serial queue, and each volume's locations in that volume's own line
 * of `VolumeWork`; results return to the main loop through a relay. A round ends once the home
 * scan is back and either every asked volume has answered, the answer wait has passed, or the
 * round was cancelled. Volumes still out keep their last figures until their late answer arrives.
 * `rebuildLocations` and `locate` set `locations_`, the watchers and the volume records that every
 * round reads, so they must run whenever the options or the found volumes change. Volumes that
 * stay silent past `silenceLimit_`, or that cannot be read, lose their figures and are named in
 * `unansweredVolumes_` or `unreadableVolumes_`.
 */
#include "Trash/TrashMonitor.hpp"

#include <algorithm>
#include <condition_variable>
#include <iterator>
#include <mutex>
#include <utility>

#include "Trash/CombinedSnapshot.hpp"
#include "Trash/LocationsByVolume.hpp"
#include "Trash/VolumeWork.hpp"

namespace grubin {
namespace {

/// Runs a watcher's lookups in the volume's line and waits for them however long it takes: the
/// watcher's own thread may be left waiting, holding only what it shares.
FileSystemWatcher::Lookups inLineOf(std::string volume) {
    // Posts the lookups to the volume's line and blocks until they have run. If the post is
    // refused, it returns at once and the lookups never run.
    return [volume = std::move(volume)](const std::function<void()>& lookups) {
        struct Done {
            std::mutex mutex;
            std::condition_variable changed;
            bool isDone = false;
        };
        // `Done` is shared so that the task can still use it after the waiter has woken and
        // returned.
        const auto done = std::make_shared<Done>();
        const bool isQueued = VolumeWork::shared().post(volume, [lookups, done] {
            lookups();
            const std::lock_guard lock(done->mutex);
            done->isDone = true;
            done->changed.notify_all();
        });
        if (!isQueued) return;
        std::unique_lock lock(done->mutex);
        // The predicate covers a spurious wakeup, and a notify that came before the wait began.
        done->changed.wait(lock, [&] { return done->isDone; });
    };
}

} // namespace

// True only for a volume that this round asked and that has not answered yet. An answer to a scan
// from an earlier round, or from `rescanWhenDue`, gives false.
bool TrashMonitor::Round::awaits(const std::string& volume) const {
    return !measuredVolumes.contains(volume) && std::find(asked.begin(), asked.end(), volume) != asked.end();
}

std::shared_ptr<TrashMonitor> TrashMonitor::make(TrashLocationOptions options, Resolve resolve, MakeScanner makeScanner,
                                                 TimeInterval pollInterval, MainLoop& mainLoop, Clock clock,
                                                 VolumeTrashSearch::Sources volumes, TimeInterval silenceLimit) {
    // The monitor is built inside a `shared_ptr` because `start` and every callback rely on
    // `weak_from_this`.
    return std::shared_ptr<TrashMonitor>(new TrashMonitor(options, std::move(resolve), std::move(makeScanner),
                                                          pollInterval, mainLoop, std::move(clock), std::move(volumes),
                                                          silenceLimit));
}

TrashMonitor::TrashMonitor(TrashLocationOptions options, Resolve resolve, MakeScanner makeScanner,
                           TimeInterval pollInterval, MainLoop& mainLoop, Clock clock, VolumeTrashSearch::Sources volumes,
                           TimeInterval silenceLimit)
    : options_(options),
      resolve_(std::move(resolve)),
      makeScanner_(std::move(makeScanner)),
      homeScanner_(makeScanner_()),
      pollInterval_(pollInterval),
      mainLoop_(mainLoop),
      clock_(std::move(clock)),
      answerWait_(volumes.answerWait),
      silenceLimit_(silenceLimit),
      queue_(std::make_shared<SerialQueue>(queueLabel)),
      relay_(std::make_shared<MainLoopRelay>(mainLoop)) {
    // Without a volume source there is no search, so `rebuildLocations` never looks at volumes,
    // even when the options ask for external volumes.
    if (volumes.volumes) volumeSearch_ = std::make_unique<VolumeTrashSearch>(mainLoop, std::move(volumes));
}

TrashMonitor::~TrashMonitor() {
    // A scan that is running ends soon, or, stuck on a volume, finishes alone with what it holds.
    if (round_) round_->flag->cancel();
    relay_->close();
}

// Calling this twice does nothing. The locations are built before the timer starts, and the timer
// holds only a weak reference, so it does not keep the monitor alive.
void TrashMonitor::start() {
    if (isRunning_) return;
    isRunning_ = true;
    rebuildLocations();
    std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
    pollTimer_ = mainLoop_.repeating(pollInterval_, pollToleranceFactor * pollInterval_, [weakSelf] {
        if (auto self = weakSelf.lock()) self->poll();
    });
}

// The round's flag is cancelled, but `round_` stays until its home scan returns. `finishRound`
// then finds the monitor stopped and calls every waiting completion with nullopt.
void TrashMonitor::stop() {
    isRunning_ = false;
    pollTimer_.cancel();
    volumeRelook_.cancel();
    silenceCheck_.cancel();
    if (volumeSearch_) volumeSearch_->cancel();
    watcher_.reset();
    for (auto& [volume, part] : volumeRecords_) part.watcher.reset();
    if (round_) round_->flag->cancel();
}

void TrashMonitor::setOptions(const TrashLocationOptions& options) {
    if (options == options_) return;
    options_ = options;
    if (isRunning_) rebuildLocations();
}

// The volume look is asynchronous: its answer arrives later through `volumesLookedAt`. `locate`
// runs at once with the volumes found so far. Without external volumes, all search state is
// cleared.
void TrashMonitor::rebuildLocations() {
    if (!isRunning_) return;
    resolved_ = resolve_(options_);
    if (options_.includeExternalVolumes && volumeSearch_) {
        lookAtVolumes();
    } else {
        foundVolumes_.clear();
        outstandingSearch_.clear();
        silentSearch_.clear();
        volumeRelook_.cancel();
        if (volumeSearch_) volumeSearch_->cancel();
    }
    locate();
}

// Rebuilds everything that depends on the locations. It merges the resolved and the found volume
// folders without repeats, recreates the home watcher, erases the records of volumes that are
// gone, and restarts any round under way.
void TrashMonitor::locate() {
    std::vector<FoundTrash> found;
    for (const TrashLocation& location : resolved_) found.push_back(FoundTrash::at(location));
    for (const FoundVolume& volume : foundVolumes_) found.insert(found.end(), volume.trash.begin(), volume.trash.end());
    locations_.assign(withoutRepeats(found));

    std::vector<std::filesystem::path> homePaths;
    for (const TrashLocation& location : homeLocations()) homePaths.push_back(location.path);
    watcher_ = makeWatcher(std::move(homePaths), FileSystemWatcher::Setup::atStart);
    const auto volumes = volumeLocations();
    // `erase_if` returns how many records it erased; any count above zero means a volume left.
    const bool isAnyVolumeGone = std::erase_if(volumeRecords_, [&](const auto& part) {
        return std::none_of(volumes.begin(), volumes.end(), [&](const VolumeLocations& v) { return v.first == part.first; });
    }) > 0;
    watchVolumes(volumes);
    // A volume that left takes its figures along now, before it is named, not only once the scan
    // below ends.
    if (isAnyVolumeGone && homeSnapshot_) publish(latestSnapshot());
    publishVolumesLeftOut();
    requestScan(true);
}

// `LocationsByVolume` splits `locations_` anew on each call: `own` holds the folders on no volume,
// and `volumes` holds the folders grouped by volume.
std::vector<TrashLocation> TrashMonitor::homeLocations() const { return LocationsByVolume(locations_.value()).own; }

std::vector<VolumeLocations> TrashMonitor::volumeLocations() const { return LocationsByVolume(locations_.value()).volumes; }

// A volume gets its record and its own scanner when first seen. Its watcher runs on its own thread
// and does its lookups through `inLineOf`, so a volume that does not answer blocks only its own
// line.
void TrashMonitor::watchVolumes(const std::vector<VolumeLocations>& volumes) {
    for (const auto& [volume, locations] : volumes) {
        VolumeRecord& part = volumeRecords_[volume];
        if (!part.scanner) part.scanner = makeScanner_();
        std::vector<std::filesystem::path> paths;
        for (const TrashLocation& location : locations) paths.push_back(location.path);
        // A watcher still waiting for its volume is kept: another would only queue behind it.
        if (part.watcher && part.watcher->isRunning() && part.watcher->paths() == paths) continue;
        // Any other watcher is replaced.
        part.watcher = makeWatcher(std::move(paths), FileSystemWatcher::Setup::onOwnThread, inLineOf(volume));
    }
}

// An empty path list gives no watcher. A missing home watcher makes `isWatching` false, and then
// every poll asks for a full scan. A change goes through the relay as `requestScan(false)`, so it
// marks a rescan as pending rather than restarting a round.
std::unique_ptr<FileSystemWatcher> TrashMonitor::makeWatcher(std::vector<std::filesystem::path> paths,
                                                             FileSystemWatcher::Setup setup,
                                                             FileSystemWatcher::Lookups lookups) {
    if (paths.empty()) return nullptr;
    std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
    auto watcher = std::make_unique<FileSystemWatcher>(
        std::move(paths), watcherLatency,
        [queue = std::weak_ptr<SerialQueue>(queue_)](std::function<void()> task) {
            if (auto alive = queue.lock()) alive->post(std::move(task));
        },
        [weakSelf, relay = relay_] {
            relay->post([weakSelf] {
                if (auto self = weakSelf.lock()) self->requestScan(false);
            });
        },
        setup, FileSystemWatcher::AddWatch{}, std::move(lookups));
    watcher->start();
    return watcher;
}

// False when the home watcher is missing or any volume watcher has stopped. `poll` then scans
// fully on each tick.
bool TrashMonitor::isWatching() const {
    return watcher_ && watcher_->isRunning() &&
           std::all_of(volumeRecords_.begin(), volumeRecords_.end(),
                       [](const auto& part) { return part.second.watcher && part.second.watcher->isRunning(); });
}

// A relook that is still due is cancelled. The outcome reaches the monitor only if it still
// exists.
void TrashMonitor::lookAtVolumes() {
    volumeRelook_.cancel();
    std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
    volumeSearch_->look([weakSelf](VolumeTrashSearch::Outcome outcome) {
        if (auto self = weakSelf.lock()) self->volumesLookedAt(std::move(outcome));
    });
}

// Rebuilds `foundVolumes_` from the answers. Each readable answer replaces what was known of its
// volume. A volume with no answer is added to `outstandingSearch_`. A volume found earlier keeps
// its last entry while it goes unanswered or unreadable. Unreadable volumes are collected so their
// figures can be dropped.
void TrashMonitor::volumesLookedAt(VolumeTrashSearch::Outcome outcome) {
    if (!isRunning_) return;
    std::vector<FoundVolume> found;
    // Found before and unreadable now, by their lines; and whether one unread before was read.
    std::vector<std::pair<std::string, std::error_code>> unreadable;
    bool isAnyReadAgain = false;
    outstandingSearch_.clear();
    for (VolumeTrashSearch::VolumeAnswer& answer : outcome) {
        const std::string line = answer.volume.mountPoint.string();
        if (answer.found && !answer.found->unreadable) {
            const auto record = volumeRecords_.find(line);
            // This is true when a volume recorded as unreadable is now read again.
            isAnyReadAgain = isAnyReadAgain || (record != volumeRecords_.end() && record->second.unreadable);
            found.push_back({answer.volume, std::move(answer.found->folders)});
            continue;
        }
        if (!answer.found) outstandingSearch_.push_back(answer.volume);
        // Its question waits, in a line busy with its scan, say: what it told last stands until
        // its answer, or until its line has been silent for the limit. A volume that cannot be
        // read stays as it was found, and is named; one never found holding a Trash is not.
        const auto last = std::find_if(foundVolumes_.begin(), foundVolumes_.end(), [&](const FoundVolume& volume) {
            return volume.volume.isSameVolume(answer.volume);
        });
        if (last == foundVolumes_.end()) continue;
        found.push_back(*last);
        if (answer.found) unreadable.emplace_back(line, answer.found->unreadable);
    }
    // A relook already due stays due when a late answer leaves nothing outstanding.
    if (!outstandingSearch_.empty()) {
        std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
        volumeRelook_ = mainLoop_.postAfter(volumeRelookInterval, [weakSelf] {
            if (auto self = weakSelf.lock(); self && self->isRunning_) self->lookAtVolumes();
        });
    }
    const auto locationsOf = [](const std::vector<FoundVolume>& volumes) {
        std::vector<TrashLocation> locations;
        for (const FoundVolume& volume : volumes) {
            for (const FoundTrash& trash : volume.trash) locations.push_back(trash.location);
        }
        return locations;
    };
    // The locations before the change are kept so that `locate` runs only when the set of folders
    // really changed; the same folders keep their watchers.
    const auto before = locationsOf(foundVolumes_);
    foundVolumes_ = std::move(found);
    bool isAnyUnread = false;
    for (const auto& [line, reason] : unreadable) {
        const auto record = volumeRecords_.find(line);
        if (record == volumeRecords_.end()) continue;
        // This is a change worth publishing when the volume had figures, or when it was unreadable
        // for a different reason before.
        isAnyUnread = isAnyUnread || record->second.measured.has_value() || record->second.unreadable != reason;
        record->second.unreadable = reason;
        record->second.measured.reset();
    }
    // Its figures go before it is named, as the look below names it; each poll then measures it
    // again.
    if (isAnyUnread && homeSnapshot_) publish(latestSnapshot());
    // `dropSilentVolumes` may already have called `locate`; the result prevents locating twice.
    const bool isLocatedAnew = dropSilentVolumes();
    if (!isLocatedAnew && locationsOf(foundVolumes_) != before) {
        locate();
    } else if (isAnyReadAgain) {
        // One that can be read again is measured again; its name goes with that answer.
        requestScan(false);
    }
}

void TrashMonitor::publishVolumesLeftOut() {
    std::vector<NamedVolume> silent = silentSearch_;
    std::vector<UnreadableVolume> unreadable;
    std::set<std::string> named;
    for (const NamedVolume& volume : silent) named.insert(volume.mountPoint);
    for (const TrashLocation& location : locations_.value()) {
        if (!location.isOnVolume()) continue;
        const std::string mountPoint = VolumeWork::volumeOf(location.path);
        const auto part = volumeRecords_.find(mountPoint);
        if (part == volumeRecords_.end() || named.contains(mountPoint)) continue;
        const NamedVolume volume{location.kind.volumeName(), mountPoint};
        if (part->second.isSilent) {
            silent.push_back(volume);
        } else if (part->second.unreadable) {
            unreadable.push_back({volume, part->second.unreadable});
        } else {
            continue;
        }
        named.insert(mountPoint);
    }
    unansweredVolumes_.set(std::move(silent));
    unreadableVolumes_.set(std::move(unreadable));
}

// Drops volumes that have been silent for `silenceLimit_` or longer. A volume whose scan is out
// loses its figures. An outstanding search question drops its volume's found folders, and that
// forces `locate`. Otherwise the volumes left out are published, after any figures that were
// dropped.
bool TrashMonitor::dropSilentVolumes() {
    silenceCheck_.cancel();
    const VolumeWork& work = VolumeWork::shared();
    std::optional<TimeInterval> nextCheck;
    const auto isSilent = [&](const std::string& line) {
        const TimeInterval silence = std::chrono::duration<double>(work.silence(line)).count();
        if (silence >= silenceLimit_) return true;
        // `nextCheck` is the soonest moment a line not yet silent reaches the limit. With a limit
        // of 10 and silences of 3 and 7, the first line gives min(10, 7) = 7 and the second gives
        // min(7, 3) = 3.
        nextCheck = std::min(nextCheck.value_or(silenceLimit_), silenceLimit_ - silence);
        return false;
    };
    bool isAnyDropped = false;
    for (auto& [volume, part] : volumeRecords_) {
        // Only a volume whose scan is out can turn silent; `volumeMeasured` clears its mark when
        // it answers.
        if (!part.isScanOut || part.isSilent || !isSilent(volume)) continue;
        part.isSilent = true;
        isAnyDropped = isAnyDropped || part.measured.has_value();
        part.measured.reset();
    }
    std::vector<NamedVolume> silentSearch;
    std::vector<MountedVolume> silentQuestions;
    for (const MountedVolume& volume : outstandingSearch_) {
        if (!isSilent(volume.mountPoint.string())) continue;
        silentSearch.push_back({volume.name, volume.mountPoint.string()});
        silentQuestions.push_back(volume);
    }
    silentSearch_ = std::move(silentSearch);
    const bool isAnyLeaving = std::erase_if(foundVolumes_, [&](const FoundVolume& found) {
        return std::any_of(silentQuestions.begin(), silentQuestions.end(),
                           [&](const MountedVolume& volume) { return volume.isSameVolume(found.volume); });
    }) > 0;
    if (nextCheck) {
        // Not sooner than a little: a sign of life may have come just before the limit.
        constexpr TimeInterval shortestCheck = 0.05;
        std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
        silenceCheck_ = mainLoop_.postAfter(std::max(*nextCheck, shortestCheck), [weakSelf] {
            if (auto self = weakSelf.lock(); self && self->isRunning_) self->dropSilentVolumes();
        });
    }
    if (isAnyLeaving) {
        locate();
        return true;
    }
    // Its figures go before it is named.
    if (isAnyDropped && homeSnapshot_) publish(latestSnapshot());
    publishVolumesLeftOut();
    return false;
}

// When the monitor is stopped, the completion gets nullopt at once. While a round runs, the
// request becomes a pending rescan. A restart cancels the round and ends it now if its home scan
// is back; otherwise `homeMeasured` ends it, since the flag it checks is still the round's own.
void TrashMonitor::requestScan(bool restart, Completion completion) {
    if (!isRunning_) {
        if (completion) completion(std::nullopt);
        return;
    }
    if (completion) pendingCompletions_.push_back(std::move(completion));
    if (round_) {
        isRescanPending_ = true;
        if (restart) {
            round_->flag->cancel();
            finishRoundWhenDue();
        }
        return;
    }
    startRound();
}

void TrashMonitor::startRound() {
    // Changes deep inside the Trash's folders move nothing the watcher sees; every
    // `fullScanInterval` a scan looks for them.
    const Date now = clock_();
    // The scan is deep when no deep scan has completed yet, or when `fullScanInterval` has passed
    // since the last deep round began.
    const ScanDepth depth = !lastDeepScan_ || now - *lastDeepScan_ >= fullScanInterval ? ScanDepth::everyFolder
                                                                                     : ScanDepth::topLevel;
    round_.emplace(Round{std::make_shared<CancellationFlag>(), depth, now, std::nullopt, {}, {}, {}, false});
    // Only the requests made before this round are answered by it; later ones wait in
    // `pendingCompletions_`.
    inFlightCompletions_ = std::exchange(pendingCompletions_, {});
    std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();

    // Each task holds the queue, so dropping the monitor never waits for a scan under way.
    queue_->post([weakSelf, queue = queue_, relay = relay_, scanner = homeScanner_, flag = round_->flag,
                  locations = homeLocations(), depth, now] {
        // The task does nothing when the monitor has already gone.
        if (weakSelf.expired()) return;
        TrashSnapshot home = scanner->scan(locations, now, [&flag] { return flag->isCancelled(); }, depth);
        relay->post([weakSelf, flag, home = std::move(home)]() mutable {
            if (auto self = weakSelf.lock()) self->homeMeasured(flag, std::move(home));
        });
    });

    for (auto& [volume, locations] : volumeLocations()) {
        VolumeRecord& part = volumeRecords_[volume];
        // A volume whose scan is still out is not asked again nor waited for: that scan's answer
        // counts when it comes, and the volume is measured again after it.
        if (part.isScanOut) {
            // The deeper request is kept: a pending `everyFolder` is never lowered to `topLevel`.
            part.rescanDue = part.rescanDue == ScanDepth::everyFolder ? ScanDepth::everyFolder : depth;
            continue;
        }
        // Only the volumes whose scan was actually posted are added to `asked`.
        if (scanVolume(volume, std::move(locations), round_->flag, depth, now)) round_->asked.push_back(volume);
    }
    dropSilentVolumes();
    // With no volumes asked, no wait is set, and the round ends when the home scan returns (0
    // measured equals 0 asked).
    if (round_->asked.empty()) return;
    // Once `answerWait_` passes, the round ends without the volumes that are late.
    round_->answerWait = mainLoop_.postAfter(answerWait_, [weakSelf] {
        auto self = weakSelf.lock();
        if (!self || !self->round_) return;
        self->round_->isAnswerWaitPassed = true;
        self->finishRoundWhenDue();
    });
}

bool TrashMonitor::scanVolume(const std::string& volume, std::vector<TrashLocation> locations,
                              const std::shared_ptr<CancellationFlag>& flag, ScanDepth depth, Date now) {
    VolumeRecord& part = volumeRecords_[volume];
    std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
    // `isScanOut` records whether the volume's line took the task.
    part.isScanOut = VolumeWork::shared().post(volume, [weakSelf, relay = relay_, scanner = part.scanner, flag, volume,
                                                        locations = std::move(locations), depth, now] {
        if (weakSelf.expired()) return;
        // Each question to cancel comes between two steps the volume answered.
        TrashSnapshot measured = scanner->scan(
            locations, now,
            [&flag] {
                VolumeWork::noteSignOfLife();
                return flag->isCancelled();
            },
            depth);
        relay->post([weakSelf, volume, scanner, flag, measured = std::move(measured)]() mutable {
            if (auto self = weakSelf.lock()) self->volumeMeasured(volume, scanner, flag, std::move(measured));
        });
    });
    return part.isScanOut;
}

// Runs the volume's pending rescan after its previous scan has returned. That volume is not in
// `round_->asked`, so its answer is published as a late one.
void TrashMonitor::rescanWhenDue(const std::string& volume) {
    VolumeRecord& part = volumeRecords_[volume];
    if (!part.rescanDue || part.isScanOut) return;
    const ScanDepth depth = *std::exchange(part.rescanDue, std::nullopt);
    const auto volumes = volumeLocations();
    const auto locations = std::find_if(volumes.begin(), volumes.end(), [&](const auto& v) { return v.first == volume; });
    if (locations == volumes.end()) return;
    // Called off with the round under way, if any.
    const auto flag = round_ ? round_->flag : std::make_shared<CancellationFlag>();
    scanVolume(volume, locations->second, flag, depth, clock_());
    dropSilentVolumes();
}

void TrashMonitor::homeMeasured(const std::shared_ptr<CancellationFlag>& flag, TrashSnapshot home) {
    // Results from an earlier round are ignored, such as one whose round ended before a new one
    // began.
    if (!round_ || round_->flag != flag) return;
    round_->home = std::move(home);
    finishRoundWhenDue();
}

void TrashMonitor::volumeMeasured(const std::string& volume, const std::shared_ptr<TrashMeasuring>& scanner,
                                  const std::shared_ptr<CancellationFlag>& flag, TrashSnapshot measured) {
    const auto part = volumeRecords_.find(volume);
    // The volume left the locations meanwhile, or came back with a scanner of its own.
    if (part == volumeRecords_.end() || part->second.scanner != scanner) return;
    part->second.isScanOut = false;
    // Whatever it measured, the volume answered.
    bool isLeftOutChanged = std::exchange(part->second.isSilent, false);
    // A scan called off measured only part of the volume: the round that called it off, or one
    // that came meanwhile, measures it again. A volume whose Trash could not be read is named,
    // its figures left out, until a scan reads it.
    if (!flag->isCancelled()) {
        const auto unread = std::find_if(measured.locations.begin(), measured.locations.end(),
                                         [](const TrashLocationSummary& summary) { return bool(summary.unreadable); });
        const std::error_code unreadable = unread == measured.locations.end() ? std::error_code{} : unread->unreadable;
        // `std::exchange` returns the old reason, so a change of reason counts as a change in what
        // is left out.
        isLeftOutChanged = isLeftOutChanged || std::exchange(part->second.unreadable, unreadable) != unreadable;
        const bool hadFigures = part->second.measured.has_value();
        part->second.measured.reset();
        if (!unreadable) {
            part->second.measured = std::move(measured);
        } else if (hadFigures && homeSnapshot_) {
            // Its figures go before it is named.
            publish(latestSnapshot());
        }
    }
    if (isLeftOutChanged) publishVolumesLeftOut();
    rescanWhenDue(volume);
    // A cancelled scan publishes nothing; the rescan it is due comes from the round that cancelled
    // it.
    if (flag->isCancelled()) return;
    if (round_ && round_->awaits(volume)) {
        round_->measuredVolumes.insert(volume);
        finishRoundWhenDue();
        return;
    }
    // A late answer counts when it comes.
    if (homeSnapshot_) publish(latestSnapshot());
}

void TrashMonitor::finishRoundWhenDue() {
    if (!round_ || !round_->home) return;
    // Both counts match only when every asked volume has answered, because `awaits` admits asked
    // volumes only.
    const bool isEveryVolumeMeasured = round_->measuredVolumes.size() == round_->asked.size();
    if (round_->flag->isCancelled() || round_->isAnswerWaitPassed || isEveryVolumeMeasured) finishRound();
}

void TrashMonitor::finishRound() {
    // The round is moved out and reset first, so `requestScan` below can start the next round.
    Round round = std::move(*round_);
    round_.reset();
    const bool isCancelled = round.flag->isCancelled();
    // Only a deep round that was not cancelled moves `lastDeepScan_`, and it uses the round's
    // start time.
    if (!isCancelled && round.depth == ScanDepth::everyFolder) lastDeepScan_ = round.startedAt;
    std::vector<Completion> served = std::exchange(inFlightCompletions_, {});

    if (isCancelled) {
        // The cancelled scan's requesters wait again, ahead of those who came during it.
        served.insert(served.end(), std::make_move_iterator(pendingCompletions_.begin()),
                      std::make_move_iterator(pendingCompletions_.end()));
        pendingCompletions_ = std::move(served);
    } else {
        // `poll` measures staleness from the end of this round.
        lastFullScan_ = clock_();
        // A volume not back yet counts with its last figures; its answer replaces them.
        homeSnapshot_ = std::move(round.home);
        const TrashSnapshot result = latestSnapshot();
        publish(result);
        for (const Completion& completion : served) completion(result);
    }

    // Another round follows when a rescan is pending or when requesters are still waiting.
    if (!isRescanPending_ && pendingCompletions_.empty()) return;
    isRescanPending_ = false;
    if (isRunning_) {
        requestScan(false);
        return;
    }
    for (const Completion& completion : std::exchange(pendingCompletions_, {})) completion(std::nullopt);
}

// This relies on `homeSnapshot_`, which every caller checks first. Only volumes still among the
// locations and holding figures are added; an unreadable one marks the result incomplete.
TrashSnapshot TrashMonitor::latestSnapshot() const {
    std::vector<TrashSnapshot> volumes;
    bool isAnyUnread = false;
    for (const auto& [volume, locations] : volumeLocations()) {
        const auto part = volumeRecords_.find(volume);
        if (part == volumeRecords_.end()) continue;
        if (part->second.measured) volumes.push_back(*part->second.measured);
        isAnyUnread = isAnyUnread || part->second.unreadable;
    }
    TrashSnapshot combined = combinedSnapshot(*homeSnapshot_, volumes);
    // What could not be read is left out: the figures are not whole.
    if (isAnyUnread) combined.isComplete = false;
    return combined;
}

// `scannedAt` is ignored in the comparison, so a snapshot that differs only in time is not
// published.
void TrashMonitor::publish(const TrashSnapshot& fresh) {
    const auto& current = snapshot_.value();
    if (current) {
        TrashSnapshot comparable = fresh;
        comparable.scannedAt = current->scannedAt;
        if (comparable == *current) return;
    }
    snapshot_.set(fresh);
}

// A full scan is requested when there is no snapshot yet, the home Trash is denied, the figures
// are incomplete, a watcher is missing, or `fullScanInterval` has passed since the last completed
// round. Otherwise, when no round is running, only the capacity figures are refreshed.
void TrashMonitor::poll() {
    if (!isRunning_) return;
    const auto& current = snapshot_.value();
    const bool isStale = !lastFullScan_ || clock_() - *lastFullScan_ >= fullScanInterval;
    if (!current || current->isHomeTrashDenied || !current->isComplete || !isWatching() ||
        isStale) {
        requestScan(false);
        return;
    }
    if (round_) return;
    startLightRefresh(*current);
}

// The refresh applies only if the published snapshot still equals `base`, which means no scan
// published anything meanwhile. It copies the capacity figures and the time into `homeSnapshot_`,
// so later combined snapshots keep them.
void TrashMonitor::startLightRefresh(const TrashSnapshot& base) {
    std::weak_ptr<TrashMonitor> weakSelf = weak_from_this();
    queue_->post([weakSelf, queue = queue_, relay = relay_, scanner = homeScanner_, clock = clock_, base] {
        if (weakSelf.expired()) return;
        TrashSnapshot refreshed = scanner->refreshingCapacity(base, clock());
        relay->post([weakSelf, base, refreshed = std::move(refreshed)] {
            auto self = weakSelf.lock();
            if (!self || self->snapshot_.value() != base) return;
            if (self->homeSnapshot_) {
                self->homeSnapshot_->startupVolumeAvailableBytes = refreshed.startupVolumeAvailableBytes;
                self->homeSnapshot_->startupVolumeTotalBytes = refreshed.startupVolumeTotalBytes;
                self->homeSnapshot_->scannedAt = refreshed.scannedAt;
            }
            self->publish(refreshed);
        });
    });
}

} // namespace grubin
