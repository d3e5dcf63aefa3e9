#pragma once

#include <array>
#include <string_view>

#include "Foundation/RawValue.hpp"

namespace grubin {

/// The two pest-control tools, in their fixed order. The infestation laws add their clearing
/// times and cooldowns; the enumeration lives here so the link parser needs nothing of them.
enum class Extermination { spray, fire };

constexpr std::string_view rawValue(Extermination tool) {
    return tool == Extermination::spray ? "spray" : "fire";
}

template <>
struct EnumCases<Extermination> {
    static constexpr std::array all{Extermination::spray, Extermination::fire};
};

} // namespace grubin
