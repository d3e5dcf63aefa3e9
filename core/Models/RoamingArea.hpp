/*
 * Names the two roaming areas and gives each a raw string value; EnumCases lists them in
 * declaration order for code that walks every case.
 */
#pragma once

#include <array>
#include <string_view>

#include "Foundation/RawValue.hpp"

namespace grubin {

/// On which displays the guests may roam.
enum class RoamingArea { allDisplays, gatheringDisplay };

template <>
struct EnumCases<RoamingArea> {
    static constexpr std::array all{RoamingArea::allDisplays, RoamingArea::gatheringDisplay};
};

constexpr std::string_view rawValue(RoamingArea value) {
    return value == RoamingArea::allDisplays ? "allDisplays" : "gatheringDisplay";
}

} // namespace grubin
