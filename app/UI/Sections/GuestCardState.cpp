/*
 * Turns one reading of the guest list into what a species card shows, disabling each control the
 * list would refuse, and counts how many gallery columns fit a given width.
 */
#include "UI/Sections/GuestCardState.hpp"

#include <cmath>

#include "Foundation/NumericCast.hpp"

namespace grubin {

namespace {

constexpr double guestDimmedControlsOpacity = 0.5;

} // namespace

GuestCardState guestCardState(const GuestList& guests, InsectSpecies species,
                              std::optional<InsectSpecies> previewed) {
    const SpeciesPreference preference = guests[species];
    GuestCardState state;
    state.isAdmitted = preference.isEnabled;
    if (preference.isEnabled) {
        state.switchEnabled = guests.canDisable(species);
        state.switchHelpKey = state.switchEnabled ? "" : "guests.lastSpecies";
    } else {
        state.switchEnabled = guests.canEnable(species);
        state.switchHelpKey = state.switchEnabled ? "" : "guests.full";
    }
    state.count = preference.count;
    state.size = preference.size;
    state.canDecrement = guests.canDecrement(species);
    state.canIncrement = guests.canIncrement(species);
    state.controlsEnabled = preference.isEnabled;
    state.controlsOpacity = preference.isEnabled ? 1 : guestDimmedControlsOpacity;
    state.isTryingOut = previewed == species;
    state.tryOutKey = state.isTryingOut ? "guests.tryOut.end" : "guests.tryOut";
    return state;
}

int GuestGridColumns::count(double width) const {
    // A minimum width that is zero, negative or NaN, or a width that is not finite, gives one
    // column instead of a meaningless division.
    if (!(minimumItemWidth > 0) || !std::isfinite(width)) return 1;
    // Each column takes its width plus one gap, but the last needs no gap, so one gap is added to
    // the width: 700 wide gives floor(714 / 328) = 2.
    const double fitting = std::floor((width + spacing) / (minimumItemWidth + spacing));
    return std::max(1, saturatingCast<int>(fitting));
}

int GuestGridColumns::count(double width, double itemMinimum) const {
    int columns = count(width);
    while (columns > 1 && columns * itemMinimum + (columns - 1) * spacing > width) columns -= 1;
    return columns;
}

} // namespace grubin
