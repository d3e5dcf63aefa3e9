#pragma once

#include <cstdint>
#include <string>

#include "Foundation/Date.hpp"
#include "Infestation/InfestationPhase.hpp"

namespace grubin {

/// The colour of the signal lamp drawn beside a status sentence.
enum class SignalLamp { off, green, amber, red };

/// The state of the house in one localised sentence, with its lamp.
struct StatusLine {
    std::string text;
    SignalLamp lamp = SignalLamp::off;

    friend bool operator==(const StatusLine&, const StatusLine&) = default;
};

/// What the status sentence is made from.
struct HouseState {
    bool needsTrashAccess = false;
    InfestationPhase phase = InfestationPhase::vacant();
    std::int64_t visibleGuests = 0;
    bool hasSnapshot = false;
    /// The application clock's now, against which "today" is decided for clock texts.
    Date now;
};

/// The first state that holds decides: missing disk access outranks every phase; a vacant house
/// reads as scanning until the first snapshot.
StatusLine statusLine(const HouseState& state);

} // namespace grubin
