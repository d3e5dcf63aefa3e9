/*
 * Converts Dates to and from system_clock time points, going through Unix seconds held as a
 * double.
 */
#include "Foundation/Date.hpp"

#include <cmath>

namespace grubin {

Date Date::fromSystemClock(std::chrono::system_clock::time_point time) {
    const auto sinceEpoch = std::chrono::duration<double>(time.time_since_epoch());
    return fromUnixSeconds(sinceEpoch.count());
}

Date Date::systemNow() { return fromSystemClock(std::chrono::system_clock::now()); }

bool Date::isFinite() const { return std::isfinite(secondsSinceReferenceDate); }

std::optional<std::chrono::system_clock::time_point> Date::toSystemClock() const {
    using namespace std::chrono;
    const double unix = unixSeconds();
    // Microsecond ticks; stay well inside what int64 holds for system_clock's nanoseconds.
    constexpr double limit = 9.0e9;
    if (!std::isfinite(unix) || unix > limit || unix < -limit) return std::nullopt;
    // Rounds to the nearest microsecond, so finer parts of the seconds are lost.
    const auto micros = static_cast<long long>(std::llround(unix * 1e6));
    return system_clock::time_point(duration_cast<system_clock::duration>(microseconds(micros)));
}

} // namespace grubin
