/*
 * Derives the night factor from a calendar's hour and minute as a cosine over the day.
 */
#include "Simulation/WorldSnapshot.hpp"

#include <cmath>
#include <numbers>

namespace grubin {

namespace {

constexpr int hourWhenUnknown = 12;
constexpr double deepestNightHour = 2;
constexpr double hoursPerDay = 24;

} // namespace

double WorldSnapshot::nightFactorAt(Date date, const Calendar& calendar) {
    const auto components = calendar.components(date);
    const int hour = components ? components->hour : hourWhenUnknown;
    const int minute = components ? components->minute : 0;
    const double h = hour + minute / 60.0;
    // 2:00 gives cos 0, so 1; 8:00 gives cos(π/2), so 0.5; 14:00 gives cos π, so 0.
    return (std::cos(2 * std::numbers::pi * (h - deepestNightHour) / hoursPerDay) + 1) / 2;
}

} // namespace grubin
