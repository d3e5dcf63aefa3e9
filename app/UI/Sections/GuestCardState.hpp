#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "Models/GuestList.hpp"
#include "Models/InsectSpecies.hpp"

namespace grubin {

/// Everything one species' card on the guests page shows, decided from one reading of the guest
/// list: the card mirrors the list's limits by disabling what the list would refuse.
struct GuestCardState {
    bool isAdmitted = false;
    /// The admission switch; disabled with the reason as its help when the list would refuse.
    bool switchEnabled = true;
    /// "guests.lastSpecies", "guests.full", or empty.
    std::string_view switchHelpKey;
    std::int64_t count = 1;
    InsectSize size = InsectSize::medium;
    bool canDecrement = false;
    bool canIncrement = false;
    /// The size selector and the stepper only work for an admitted species; the row is dimmed
    /// to `controlsOpacity` otherwise.
    bool controlsEnabled = false;
    double controlsOpacity = 0.5;
    /// This card's species is being tried out alone.
    bool isTryingOut = false;
    /// "guests.tryOut" or "guests.tryOut.end".
    std::string_view tryOutKey;

    friend bool operator==(const GuestCardState&, const GuestCardState&) = default;
};

/// The card of `species` over `guests`, with `previewed` the species tried out alone, if any.
GuestCardState guestCardState(const GuestList& guests, InsectSpecies species,
                              std::optional<InsectSpecies> previewed);

/// The gallery's grid: as many columns of at least `minimumItemWidth` with `spacing` between
/// them as fit `width`, never fewer than one.
struct GuestGridColumns {
    double minimumItemWidth = 314;
    double spacing = 14;

    int count(double width) const;
    /// The same, but never more columns than items whose drawn controls need `itemMinimum`
    /// each can fill, so no card is squeezed below what its controls need.
    int count(double width, double itemMinimum) const;
};

} // namespace grubin
