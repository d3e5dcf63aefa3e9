/*
 * Pushes each settings record out to the services and keeps one deadline timer armed. apply runs
 * for every record; applyHotKey remembers the last key it tried; scheduleDeadline replaces the
 * pending timer, which armDeadlineTimer runs in steps no longer than longestTimerStep before
 * ticking the controller.
 */
#include "Model/AppModel.hpp"
#include "Model/DeadlineSchedule.hpp"
#include "Support/Localization/L10n.hpp"

namespace grubin {

void AppModel::apply(const AppSettings& settings) {
    // Every step runs for every record; each service ignores a value it already holds.
    L10n::setLanguage(settings.general.language);
    infestation_.update(settings);
    trashMonitor_.setOptions(settings.general.trashLocations);
    siteProvider_.setPlace(settings.habits.gatheringPlace);
    calls_.setEnabled(settings.quiet.duringCalls);
    applyHotKey(settings.general.doNotDisturbHotKey);

    const HabitSettings& habits = settings.habits;
    overlay_.setConfiguration({
        .tuning = SimulationTuning(habits),
        .roaming = habits.roamingArea,
        .showsOverFullScreenApps = habits.showOverFullScreenApps,
        .hiddenFromCapture = habits.hideFromScreenCapture,
        .energySaver = habits.energySaver,
        .smoothAnimation = habits.smoothAnimation,
    });
}

void AppModel::applyHotKey(const std::optional<HotKey>& hotKey) {
    // The same key is never registered twice in a row, so a refused key is not tried again
    // until the setting changes.
    if (hasAppliedHotKey_ && appliedHotKey_ == hotKey) return;
    // The flag makes the very first call register, whatever appliedHotKey_ holds.
    hasAppliedHotKey_ = true;
    appliedHotKey_ = hotKey;
    const bool registered = hotKey_.registerHotKey(hotKey);
    // A refused registration is published as taken.
    isHotKeyTaken_.set(!registered);
}

void AppModel::scheduleDeadline(const InfestationPhase& phase, std::optional<Date> next) {
    // Cancelled first, so at most one deadline timer is pending and a vanished deadline leaves
    // none.
    deadlineTimer_.cancel();
    const auto deadline = DeadlineSchedule::deadline(phase, next, infestation_.nextClosingTime());
    if (!deadline) return;
    armDeadlineTimer(DeadlineSchedule::fireDate(*deadline, systemClock_()));
}

void AppModel::armDeadlineTimer(Date fireDate) {
    const WeakRef weakSelf = weakRef();
    const TimeInterval delay = fireDate - systemClock_();
    // Long waits are split: with a delay of three steps, the timer re-arms after one step and
    // recomputes the delay from the system clock.
    if (delay > longestTimerStep) {
        deadlineTimer_ = mainLoop_.postAfter(longestTimerStep, [weakSelf, fireDate] {
            if (auto self = weakSelf.lock()) self->armDeadlineTimer(fireDate);
        });
        return;
    }
    deadlineTimer_ = mainLoop_.postAfter(delay, [weakSelf] {
        if (auto self = weakSelf.lock()) self->infestation_.tick();
    });
}

void AppModel::toggleDoNotDisturb() {
    if (isPaused()) {
        infestation_.resume();
        return;
    }
    // Any preview is ended first; the pause has no end date.
    if (isPreviewing()) infestation_.endPreview();
    infestation_.pause(std::nullopt);
}

void AppModel::refreshDesktopTrashRetention() { desktopTrashRetentionDays_.set(readDesktopTrashRetention_()); }

} // namespace grubin
