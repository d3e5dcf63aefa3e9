/*
 * Converts time units to their mean length in seconds, picks the largest whole unit a span fills,
 * and writes countdowns as minutes and seconds.
 */
#include "Support/Formatting/TimeSpans.hpp"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "Foundation/NumericCast.hpp"

namespace grubin {
namespace {

constexpr double secondsPerMinute = 60.0;
constexpr double secondsPerHour = 3'600.0;
constexpr double secondsPerDay = 86'400.0;
/// 365.2425 days, the Gregorian calendar's mean year.
constexpr double secondsPerYear = 31'556'952.0;

} // namespace

double secondsIn(TimeUnit unit) {
    switch (unit) {
    case TimeUnit::year: return secondsPerYear;
    // A twelfth of the mean year, 2 629 746 seconds.
    case TimeUnit::month: return secondsPerYear / 12.0;
    case TimeUnit::week: return 7.0 * secondsPerDay;
    case TimeUnit::day: return secondsPerDay;
    case TimeUnit::hour: return secondsPerHour;
    case TimeUnit::minute: return secondsPerMinute;
    case TimeUnit::second: return 1.0;
    }
    return 1.0;
}

std::optional<TimeAmount> largestWholeUnit(double seconds, std::span<const TimeUnit> units) {
    if (!std::isfinite(seconds) || units.empty()) return std::nullopt;
    TimeUnit chosen = units.back();
    for (TimeUnit unit : units) {
        if (std::fabs(seconds) >= secondsIn(unit)) {
            chosen = unit;
            break;
        }
    }
    // -90 seconds over minutes give trunc(-1.5) = -1, so spans before now keep their sign.
    const double value = std::trunc(seconds / secondsIn(chosen));
    // -0.0 compares equal to 0.0, so a small negative span such as -0.5 seconds comes out as +0.
    return TimeAmount{chosen, value == 0.0 ? 0.0 : value};
}

std::string countdownText(Date until, Date now) {
    // 4.2 seconds left round up to 5 and read "0:05". A span at or below zero, or NaN, fails the
    // test below and reads 0.
    const double left = std::ceil(until - now);
    const std::int64_t seconds = left > 0 ? saturatingCast<std::int64_t>(left) : 0;
    char text[48];
    std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64, seconds / 60, seconds % 60);
    return text;
}

} // namespace grubin
