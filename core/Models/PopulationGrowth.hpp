#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "Foundation/RawValue.hpp"

namespace grubin {

/// How the guests arrive: all at once or in waves.
enum class PopulationGrowth { allAtOnce, gradual };

/// The number of waves of a gradual arrival.
inline constexpr std::int64_t populationGrowthWaves = 4;

template <>
struct EnumCases<PopulationGrowth> {
    static constexpr std::array all{PopulationGrowth::allAtOnce, PopulationGrowth::gradual};
};

constexpr std::string_view rawValue(PopulationGrowth value) {
    return value == PopulationGrowth::allAtOnce ? "allAtOnce" : "gradual";
}

} // namespace grubin
