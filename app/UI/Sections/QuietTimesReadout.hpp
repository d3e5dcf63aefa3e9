#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Support/Localization/SystemLanguages.hpp"

namespace grubin {

/// The first weekday of the user's calendar (1 = Sunday … 7 = Saturday), from the locale the
/// user formats dates in: the first of LC_ALL, LC_TIME and LANG that is set; Sunday without one.
std::int64_t firstWeekdayOfUserCalendar(const EnvironmentLookup& environment);

/// The seven weekday numbers in the order of a week that starts on `firstWeekday`.
std::array<std::int64_t, 7> weekdayOrder(std::int64_t firstWeekday);

/// One entry of the time menu.
struct TimeMenuEntry {
    std::int64_t minute;
    std::string title;
    bool isMarked;

    friend bool operator==(const TimeMenuEntry&, const TimeMenuEntry&) = default;
};

/// The 48 half hours of a day as clock times, the one equal to `selected` marked (none when it
/// lies off the half-hour grid).
std::vector<TimeMenuEntry> timeMenuEntries(std::int64_t selected);

/// A time button's face: the clock time and a small down-pointing triangle.
std::string timeButtonTitle(std::int64_t minute);

/// Whether the quiet span runs past midnight into the next day (an end at or before the start).
inline bool quietHoursEndNextDay(std::int64_t start, std::int64_t end) { return end <= start; }

} // namespace grubin
