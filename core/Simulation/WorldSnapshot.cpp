#include "Simulation/WorldSnapshot.hpp"

#include <cmath>
#include <numbers>

namespace grubin {

namespace {

constexpr int hourWhenUnknown = 12;
constexpr double deepestNightHour = 2;
constexpr double hoursPerDay = 24;

} // namespace

double WorldSnapshot::nightFactorAt(std::optional<int> hour, std::optional<int> minute) {
    const double h = hour.value_or(hourWhenUnknown) + minute.value_or(0) / 60.0;
    return (std::cos(2 * std::numbers::pi * (h - deepestNightHour) / hoursPerDay) + 1) / 2;
}

} // namespace grubin
