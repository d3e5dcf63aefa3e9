/*
 * Defines the four arrival-wave intervals in fixed order. Each raw value is the interval's length
 * in whole seconds, from 900 for fifteen minutes to 7200 for two hours, and seconds() returns it
 * as a double.
 */
#pragma once

#include <array>
#include <cstdint>

#include "Foundation/RawValue.hpp"

namespace grubin {

/// The time between arrival waves; stored as its length in whole seconds.
enum class GrowthInterval { fifteenMinutes, thirtyMinutes, oneHour, twoHours };

template <>
struct EnumCases<GrowthInterval> {
    static constexpr std::array all{GrowthInterval::fifteenMinutes, GrowthInterval::thirtyMinutes,
                                    GrowthInterval::oneHour, GrowthInterval::twoHours};
};

constexpr std::int64_t rawValue(GrowthInterval interval) {
    switch (interval) {
    case GrowthInterval::fifteenMinutes: return 900;
    case GrowthInterval::thirtyMinutes: return 1800;
    case GrowthInterval::oneHour: return 3600;
    case GrowthInterval::twoHours: return 7200;
    }
    // Only a value outside the four cases reaches this.
    return 0;
}

constexpr double seconds(GrowthInterval interval) { return static_cast<double>(rawValue(interval)); }

} // namespace grubin
