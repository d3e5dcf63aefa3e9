#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.hpp"
#include "Infestation/GourdRecord.hpp"

namespace grubin {

/// The part of the infestation controller's state that outlives the program: the occupation's
/// start, a pause, the clearing after a tool or the gourd, each tool's last use and the gourd.
struct InfestationRecord {
    /// Arrival waves count from here.
    std::optional<Date> occupiedSince;
    /// The end of a pause with a duration; never set together with `isPausedIndefinitely`.
    std::optional<Date> pausedUntil;
    bool isPausedIndefinitely = false;
    /// The house stays clear until this moment.
    std::optional<Date> clearedUntil;
    /// The last use of each tool, keyed by its raw value. Absent and empty read alike; keys that
    /// name no tool are kept and written back but have no effect.
    std::optional<std::map<std::string, Date>> lastExterminations;
    /// Absent until the first accepted capture.
    std::optional<GourdRecord> gourd;

    /// The compact JSON document; nullopt when a date is not finite, which JSON cannot hold.
    std::optional<std::string> encoded() const;
    /// Reads the stored form: unknown keys and null optional members are ignored, anything else
    /// of the wrong kind (a date that is not a finite number, a fractional count, a missing
    /// "isPausedIndefinitely") fails the whole document.
    static std::optional<InfestationRecord> decoded(std::string_view text);

    friend bool operator==(const InfestationRecord&, const InfestationRecord&) = default;
};

} // namespace grubin
