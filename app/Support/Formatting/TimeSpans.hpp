#pragma once

#include <optional>
#include <span>
#include <string>

#include "Foundation/Date.hpp"

namespace grubin {

/// The units in which ages, durations and relative times are told, largest first.
enum class TimeUnit { year, month, week, day, hour, minute, second };

/// The mean length of the unit in the Gregorian calendar, in seconds.
double secondsIn(TimeUnit unit);

/// A span told in one unit: a whole number of that unit, truncated toward zero.
struct TimeAmount {
    TimeUnit unit;
    double value;

    friend bool operator==(const TimeAmount&, const TimeAmount&) = default;
};

/// The span in the largest of `units` (given largest first) that it fills at least once; in the
/// smallest of them when it fills none, so a short span reads as 0 of that unit. nullopt for a
/// span that is not finite or when `units` is empty. Spans before now keep their sign; zero is +0.
std::optional<TimeAmount> largestWholeUnit(double seconds, std::span<const TimeUnit> units);

/// The time left from `now` until `until` as minutes and two-digit seconds ("2:05"), the seconds
/// rounded up; no hour field, so 7 325 seconds read "122:05". A time past gives "0:00".
std::string countdownText(Date until, Date now);

} // namespace grubin
