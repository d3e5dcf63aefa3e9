/*
 * Turns a `HouseState` into one localised sentence and a lamp colour. Missing Trash access is
 * checked before anything else; after that the infestation phase's case picks the text, and a
 * vacant house reads as scanning until the first snapshot.
 */
#include "Model/StatusLine.hpp"

#include "Support/Formatting/Formatters.hpp"
#include "Support/Localization/LocalizedTexts.hpp"

namespace grubin {

StatusLine statusLine(const HouseState& state) {
    if (state.needsTrashAccess) return {L10n::Status::needsDiskAccess(), SignalLamp::amber};
    const InfestationPhase& phase = state.phase;
    // Every phase with an end has one; the empty text only guards a malformed value.
    const auto clockText = [&](std::optional<Date> date) {
        return date ? Formatters::clock(*date, state.now) : std::string();
    };
    switch (phase.kind()) {
    case InfestationPhase::Case::paused:
        // A pause with an end names its clock time; a pause without one reads as indefinite.
        if (const auto until = phase.until()) return {L10n::Status::pausedUntil(clockText(until)), SignalLamp::off};
        return {L10n::Status::pausedIndefinitely(), SignalLamp::off};
    case InfestationPhase::Case::quiet: {
        const auto reason = phase.quietReason();
        // Only a closed-hours reason carries an end time; a call has its own text, and any other
        // reason, or none, reads as in focus.
        if (reason && reason->kind() == QuietReason::Case::closedHours) {
            return {L10n::Status::closed(clockText(reason->until())), SignalLamp::off};
        }
        if (reason && reason->kind() == QuietReason::Case::call) return {L10n::Status::inCall(), SignalLamp::off};
        return {L10n::Status::inFocus(), SignalLamp::off};
    }
    case InfestationPhase::Case::preview: return {L10n::Status::preview(clockText(phase.until())), SignalLamp::green};
    case InfestationPhase::Case::scouting: return {L10n::Status::scouting(), SignalLamp::amber};
    case InfestationPhase::Case::occupied:
        // An occupied house with no guests visible yet reads as arriving, still with the red lamp.
        if (state.visibleGuests > 0) return {L10n::Status::occupied(state.visibleGuests), SignalLamp::red};
        return {L10n::Status::arriving(), SignalLamp::red};
    case InfestationPhase::Case::cleared: return {L10n::Status::cleared(clockText(phase.until())), SignalLamp::green};
    // Vacant leaves the switch, so the snapshot check below decides between scanning and vacant,
    // both with the green lamp.
    case InfestationPhase::Case::vacant: break;
    }
    if (!state.hasSnapshot) return {L10n::Status::scanning(), SignalLamp::green};
    return {L10n::Status::vacant(), SignalLamp::green};
}

} // namespace grubin
