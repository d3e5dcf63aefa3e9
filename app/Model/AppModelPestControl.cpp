/*
 * Drives the three pest-control tools, shooing, extermination and the gourd. Each action first
 * checks its own gate, then has the overlay act, books the outcome in the ledger and plays the cue
 * when sounds are on. The overlay's running flags feed isPestControlBusy, so no tool starts while
 * another runs. gourdDetail turns the gourd's state into its explanatory text.
 */
#include "Model/AppModel.hpp"
#include "Infestation/SpiritGourd.hpp"
#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {

bool AppModel::isPestControlBusy() const {
    return isExterminating_.value() || isGatheringInGourd_.value() || isShooing_.value();
}

void AppModel::playSound(ToolSoundPlaying::Cue cue) const {
    if (settings().general.playSounds) sounds_.play(cue);
}

void AppModel::shoo() {
    if (visibleGuests_.value() <= 0 || isPestControlBusy()) return;
    overlay_.scatter(menuBarAnchor());
    // Booked and heard whether or not the overlay could show it.
    ledger_.book(LedgerEntry::shooed());
    playSound(ToolSoundPlaying::Cue::shoo);
}

bool AppModel::canExterminate(Extermination tool) const {
    // Also false while the tool's cooldown has an end date, even with guests in view.
    return visibleGuests_.value() > 0 && !isPestControlBusy() && !cooldownEnd(tool);
}

void AppModel::exterminate(Extermination tool) {
    if (!canExterminate(tool)) return;
    willChange_.emit();
    activeExtermination_.assign(tool);
    // Counted before anything is fired: the guests in reach, not those merely visible.
    const std::int64_t inReach = overlay_.gourdCaptureCount();
    ledger_.book(tool == Extermination::spray ? LedgerEntry::sprayed(inReach) : LedgerEntry::burned(inReach));
    overlay_.exterminate(tool, menuBarAnchor());
    infestation_.exterminate(tool);
    playSound(ToolSoundPlaying::cue(tool));
}

bool AppModel::canUseGourd() const {
    if (visibleGuests_.value() <= 0 || isPestControlBusy() || !overlay_.canCaptureInGourd()) return false;
    // The controller judges, from the gourd status at the app clock's current time, whether it has
    // room for the overlay's capture count.
    return infestation_.gourdStatusAt(appClock_()).canCapture(overlay_.gourdCaptureCount());
}

void AppModel::useGourd() {
    if (!canUseGourd()) return;
    InfestationController& infestation = infestation_;
    const std::int64_t taken = overlay_.captureInGourd(
        menuBarAnchor(), [&infestation](std::int64_t count) { return infestation.captureInGourd(count); });
    // Nothing captured means nothing booked and no sound.
    if (taken == 0) return;
    ledger_.book(LedgerEntry::bottled(taken));
    playSound(ToolSoundPlaying::Cue::gourd);
}

std::string AppModel::gourdDetail(Date now) const {
    if (isGatheringInGourd_.value()) return L10n::Gourd::capturing();
    const GourdStatus status = infestation_.gourdStatusAt(now);
    const std::int64_t count = overlay_.gourdCaptureCount();
    // Checks run from the blocking case down: more than the capacity can never fit; more than is
    // available shows the wait for room when the controller can name it; then a cooldown, then the
    // next digestion, else empty.
    if (count > SpiritGourd::capacity) return L10n::Gourd::tooMany();
    if (count > status.available()) {
        if (const auto readyAt = infestation_.gourdReadyAt(count, now)) {
            return L10n::Gourd::needsRoom(Formatters::countdown(*readyAt, now));
        }
    }
    if (status.cooldownEnd) return L10n::Gourd::recovering(Formatters::countdown(*status.cooldownEnd, now));
    if (status.nextDigestion) return L10n::Gourd::digesting(Formatters::countdown(*status.nextDigestion, now));
    return L10n::Gourd::empty();
}

} // namespace grubin
