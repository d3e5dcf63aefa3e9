#include <algorithm>
#include <chrono>
#include <string>
#include <utility>

#include "Model/AppModel.hpp"
#include "Foundation/UnicodeText.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"
#include "Trash/LocationsByVolume.hpp"
#include "Trash/TrashPurger.hpp"
#include "Trash/VolumeWork.hpp"

namespace grubin {
namespace {

/// How long the ending waits, at most, for the removals it stops; well inside the time the
/// process is left to end in.
constexpr std::chrono::milliseconds removersStopLimit{300};

using LeftVolume = TrashActing::LeftVolume;

std::string leftVolumeLine(const LeftVolume& volume) {
    switch (volume.reason) {
    case LeftVolume::Reason::didNotAnswer: return L10n::EmptyTrash::volumeNotAnswering(volume.name);
    case LeftVolume::Reason::stillMeasured: return L10n::EmptyTrash::volumeStillMeasured(volume.name);
    case LeftVolume::Reason::replaced: return L10n::EmptyTrash::volumeReplaced(volume.name);
    case LeftVolume::Reason::unreadable: return L10n::EmptyTrash::volumeUnreadable(volume.name, volume.detail);
    }
    return L10n::EmptyTrash::volumeNotAnswering(volume.name);
}

/// The volumes left first, each on a line, then a line per thing that stayed.
std::string failureMessage(const TrashActing::Outcome& outcome) {
    std::string message;
    for (const LeftVolume& volume : outcome.leftVolumes) {
        if (!message.empty()) message += '\n';
        message += leftVolumeLine(volume);
    }
    if (!message.empty() && !outcome.failureText.empty()) message += '\n';
    return message + outcome.failureText;
}

/// Volumes the monitor left out of the figures, those that did not answer and those it could not
/// read: no question counts them.
std::vector<LeftVolume> leftOutOfFigures(const std::vector<NamedVolume>& unansweredVolumes,
                                         const std::vector<UnreadableVolume>& unreadableVolumes) {
    std::vector<LeftVolume> left;
    for (const NamedVolume& volume : unansweredVolumes) {
        LeftVolume::addTo(left, {volume.name, volume.mountPoint, LeftVolume::Reason::didNotAnswer});
    }
    for (const UnreadableVolume& unread : unreadableVolumes) {
        LeftVolume::addTo(left, {unread.volume.name, unread.volume.mountPoint, LeftVolume::Reason::unreadable,
                                 unread.reason.message()});
    }
    return left;
}

std::string volumeOf(const TrashLocation& location) { return VolumeWork::volumeOf(location.path); }

/// What a question showing `snapshot` tells of: the volumes' folders on which it counted items,
/// and the volumes it could not count, those left out of the figures and those found but not
/// measured yet. A volume it counted nothing on is neither touched nor named.
TrashActing::Told toldBySnapshot(const std::optional<TrashSnapshot>& snapshot, const std::vector<TrashLocation>& locations,
                                 const std::vector<LeftVolume>& leftOut) {
    TrashActing::Told told{{}, leftOut};
    const auto& measured = snapshot ? snapshot->locations : std::vector<TrashLocationSummary>{};
    for (const TrashLocationSummary& summary : measured) {
        const TrashLocation& location = summary.location;
        if (location.isOnVolume() && summary.itemCount > 0 && !LeftVolume::isIn(told.leftVolumes, volumeOf(location))) {
            told.volumeFolders.push_back(location);
        }
    }
    for (const TrashLocation& location : locations) {
        if (!location.isOnVolume()) continue;
        const bool isMeasured = std::any_of(measured.begin(), measured.end(), [&](const TrashLocationSummary& summary) {
            return summary.location.path == location.path && summary.location.mount == location.mount;
        });
        if (isMeasured) continue;
        LeftVolume::addTo(told.leftVolumes,
                          {location.kind.volumeName(), volumeOf(location), LeftVolume::Reason::stillMeasured});
    }
    return told;
}

/// What the count of older items tells of: the volumes' folders in which it counted items, and
/// the volumes it left out and, as the Empty Trash question does, those the monitor left out of
/// the figures.
TrashActing::Told toldByCount(const TrashActing::ItemCount& count, const std::vector<LeftVolume>& leftOut) {
    TrashActing::Told told{{}, count.leftVolumes};
    for (const LeftVolume& volume : leftOut) LeftVolume::addTo(told.leftVolumes, volume);
    for (const TrashLocation& location : count.volumeFolders) {
        if (!LeftVolume::isIn(told.leftVolumes, volumeOf(location))) told.volumeFolders.push_back(location);
    }
    return told;
}

} // namespace

/// The state one emptying run shares between its steps; nothing of it outlives the run.
struct AppModel::EmptyingRun {
    EmptyingScope scope;
    /// What the removal has freed so far; the ending stops it through this.
    std::shared_ptr<RemovalProgress> progress = std::make_shared<RemovalProgress>();
    bool playSounds = false;
    /// The truck plays its own sound.
    bool truckSound = false;
    /// The garbage-truck show was started for this run.
    bool usesTruck = false;
    /// The show was asked for and has not completed yet.
    bool truckRunning = false;
    bool emptyStarted = false;
    bool emptyFinished = false;
    std::optional<std::string> failureMessage;
    /// Keeps a late second call of the finishing step from concluding the run twice.
    bool runFinished = false;
    /// The ledger booking has decided, whether or not it booked anything.
    bool bookingDone = false;
    /// Concluded and booked; counted off the model's unsettled runs.
    bool settled = false;
};

bool AppModel::needsTrashAccess() const {
    if (const auto& current = snapshot()) return current->isHomeTrashDenied;
    return !permissions_.hasTrashAccess().value();
}

bool AppModel::hasOlderItems() const {
    const auto& current = snapshot();
    if (!current || current->isHomeTrashDenied || !current->oldestItemDate) return false;
    return *current->oldestItemDate < TrashPurger::cutoff(olderItemsDays(), appClock_());
}

void AppModel::requestEmptyTrash() { requestEmptying(EmptyingScope::everything()); }

void AppModel::requestEmptyOlderItems() {
    if (!hasOlderItems()) return;
    requestEmptying(EmptyingScope::olderThan(olderItemsDays()));
}

void AppModel::requestEmptying(EmptyingScope scope) {
    // A request while a run is under way or while the question is up is dropped, so two
    // confirmations never start two runs.
    if (isEmptying_.value() || isConfirming_) return;
    // The truck's route and art are made while the question is up.
    if (settings().general.garbageTruck) overlay_.prepareGarbageTruck();
    if (!settings().general.confirmBeforeEmptying) {
        emptyTrash(scope);
        return;
    }
    isConfirming_ = true;
    if (!scope.olderThanDays) {
        // The run after the question empties what the question counts, and names what it left.
        scope.told = toldBySnapshot(snapshot(), trashMonitor_.locations().value(),
                                    leftOutOfFigures(unansweredVolumes(), unreadableVolumes()));
        confirm(scope, 0);
        return;
    }
    // Counted from the folders now, as the removal will find them, off the main thread: a volume
    // may not answer, and is then left out of the count and of the removal that follows.
    const WeakRef weakSelf = weakRef();
    trashActions_.countItems(trashMonitor_.locations().value(), cutoff(*scope.olderThanDays),
                             [weakSelf, scope](const TrashActing::ItemCount& count) mutable {
                                 auto self = weakSelf.lock();
                                 if (!self) return;
                                 scope.told = toldByCount(
                                     count, leftOutOfFigures(self->unansweredVolumes(), self->unreadableVolumes()));
                                 self->confirm(scope, count.items);
                             });
}

void AppModel::confirm(EmptyingScope scope, std::int64_t olderItems) {
    const WeakRef weakSelf = weakRef();
    alerts_.confirm(confirmationAlert(scope, olderItems), [weakSelf, scope](const ConfirmationAnswer& answer) {
        auto self = weakSelf.lock();
        if (!self) return;
        self->isConfirming_ = false;
        // Whichever button closed the alert: a ticked box and Cancel are not asked again either.
        if (answer.suppress) self->update([](AppSettings& settings) { settings.general.confirmBeforeEmptying = false; });
        if (answer.confirmed) self->emptyTrash(scope);
    });
}

ConfirmationAlert AppModel::confirmationAlert(EmptyingScope scope, std::int64_t olderItems) const {
    ConfirmationAlert alert;
    alert.confirmTitle = L10n::EmptyTrash::confirm();
    alert.cancelTitle = L10n::EmptyTrash::cancel();
    alert.suppressionTitle = L10n::EmptyTrash::dontAsk();
    if (!scope.olderThanDays) {
        const auto& current = snapshot();
        alert.message = L10n::EmptyTrash::title();
        alert.informativeText = L10n::EmptyTrash::message(Formatters::bytes(current ? current->totalBytes : 0),
                                                          current ? current->itemCount : 0);
        return alert;
    }
    const std::int64_t days = *scope.olderThanDays;
    alert.message = L10n::EmptyTrash::olderTitle(days);
    alert.informativeText = L10n::EmptyTrash::olderMessage(olderItems, days);
    return alert;
}

Date AppModel::cutoff(std::int64_t days) const { return TrashPurger::cutoff(days, systemClock_()); }

void AppModel::emptyTrash(EmptyingScope scope) {
    if (isEmptying_.value()) return;
    isEmptying_.assign(true);

    const GeneralSettings& general = settings().general;
    auto run = std::make_shared<EmptyingRun>();
    run->scope = scope;
    run->playSounds = general.playSounds;
    run->truckSound = general.playSounds && general.garbageTruckSound;
    unsettledRuns_.push_back(run);

    const WeakRef weakSelf = weakRef();
    if (settings().general.garbageTruck) {
        run->truckRunning = true;
        const bool started = overlay_.sendGarbageTruck(
            run->truckSound,
            [weakSelf, run](std::function<void(bool)> done) { runEmptyStep(weakSelf, run, std::move(done)); },
            [weakSelf, run] {
                run->truckRunning = false;
                // The user asked for the emptying: it happens even when the show ended first.
                if (!run->emptyStarted) runEmptyStep(weakSelf, run, [](bool) {});
                finishRun(weakSelf, run);
            });
        run->usesTruck = started;
        run->truckRunning = started;
    }
    if (!run->usesTruck) runEmptyStep(weakSelf, run, [](bool) {});
}

void AppModel::runEmptyStep(const WeakRef& weakSelf, const std::shared_ptr<EmptyingRun>& run,
                            std::function<void(bool)> done) {
    run->emptyStarted = true;
    auto self = weakSelf.lock();
    if (!self) {
        done(false);
        return;
    }
    // With the truck on screen and its own sound playing, the system's sound would be a second one.
    const bool playSound = run->playSounds && (!run->usesTruck || !run->truckSound);
    auto handleOutcome = [weakSelf, run, done = std::move(done)](const TrashActing::Outcome& outcome) {
        if (auto self = weakSelf.lock()) {
            self->trashMonitor_.requestScan(true, [weakSelf, run, outcome](const std::optional<TrashSnapshot>&) {
                bookEmptying(weakSelf, run, outcome);
                settleRun(weakSelf, run);
            });
        }
        if (outcome.kind == TrashActing::Outcome::Kind::failed) run->failureMessage = failureMessage(outcome);
        // The show learns whether to tip the bin even when the model is gone.
        done(outcome.kind == TrashActing::Outcome::Kind::emptied);
        run->emptyFinished = true;
        finishRun(weakSelf, run);
    };
    if (!run->scope.olderThanDays) {
        // Without a question, a volume whose Trash cannot be read is named only when one was found
        // there.
        std::vector<std::string> volumesWithTrash;
        for (const auto& [volume, folders] : LocationsByVolume(self->trashMonitor_.locations().value()).volumes) {
            volumesWithTrash.push_back(volume);
        }
        self->trashActions_.emptyTrash(playSound, run->scope.told, std::move(volumesWithTrash), std::move(handleOutcome),
                                       run->progress);
        return;
    }
    // After a question, only the volumes' folders it counted.
    const auto& told = run->scope.told;
    std::vector<TrashLocation> locations = self->trashMonitor_.locations().value();
    if (told) {
        locations = LocationsByVolume(locations).own;
        locations.insert(locations.end(), told->volumeFolders.begin(), told->volumeFolders.end());
    }
    self->trashActions_.emptyItems(std::move(locations), told ? told->leftVolumes : std::vector<TrashActing::LeftVolume>{},
                                    self->cutoff(*run->scope.olderThanDays), playSound, std::move(handleOutcome),
                                    run->progress);
}

void AppModel::finishRun(const WeakRef& weakSelf, const std::shared_ptr<EmptyingRun>& run) {
    auto self = weakSelf.lock();
    if (!self) return;
    // Concludes once, when the outcome is in and no truck is on screen any more.
    if (run->runFinished || run->truckRunning || !run->emptyFinished) return;
    run->runFinished = true;
    self->isEmptying_.assign(false);
    if (run->failureMessage) {
        self->alerts_.notify({
            .message = L10n::EmptyTrash::failed(),
            .informativeText = std::string(leadingGraphemeClusters(*run->failureMessage, failureTextLimit)),
        });
    }
    settleRun(weakSelf, run);
}

void AppModel::settleRun(const WeakRef& weakSelf, const std::shared_ptr<EmptyingRun>& run) {
    auto self = weakSelf.lock();
    if (!self || run->settled || !run->runFinished || !run->bookingDone) return;
    run->settled = true;
    std::erase(self->unsettledRuns_, run);
    if (!self->unsettledRuns_.empty()) return;
    for (const auto& waiter : std::exchange(self->settledWaiters_, {})) waiter();
}

void AppModel::finishEmptying(std::function<void()> done) {
    if (unsettledRuns_.empty()) {
        done();
        return;
    }
    settledWaiters_.push_back(std::move(done));
    // The show's abort asks for the emptying when it had not yet.
    overlay_.callOffTruck();
}

void AppModel::cutEmptying() {
    // The removals stop first, and each is booked once its remover has stopped, so that the entry
    // it was in the middle of counts too. The process has little time left: a remover stuck on a
    // disk that does not answer is not waited for past the limit, and what it told until then
    // is booked. A copy: booking tells the ledger's subscribers.
    const auto runs = unsettledRuns_;
    for (const auto& run : runs) run->progress->stop();
    const auto deadline = std::chrono::steady_clock::now() + removersStopLimit;
    for (const auto& run : runs) {
        if (run->bookingDone) continue;
        run->bookingDone = true;
        run->progress->waitUntilStopped(deadline);
        const RemovalProgress::Freed freed = run->progress->freed();
        if (freed.items > 0 || freed.bytes > 0) ledger_.book(LedgerEntry::emptied(freed.bytes));
    }
}

void AppModel::bookEmptying(const WeakRef& weakSelf, const std::shared_ptr<EmptyingRun>& run,
                            const TrashActing::Outcome& outcome) {
    // Booked once: the ending may have booked a run it cut short.
    if (run->bookingDone) return;
    run->bookingDone = true;
    if (outcome.kind == TrashActing::Outcome::Kind::cancelled) return;
    // What the removal freed, whatever was put into the Trash meanwhile; a failed run is booked
    // only when something did go.
    const RemovalProgress::Freed freed = run->progress->freed();
    if (outcome.kind == TrashActing::Outcome::Kind::failed && freed.items == 0 && freed.bytes == 0) return;
    auto self = weakSelf.lock();
    if (!self) return;
    self->ledger_.book(LedgerEntry::emptied(freed.bytes));
}

void AppModel::openTrash() { trashActions_.openTrash(homeTrashPath_()); }

} // namespace grubin
