/*
 * Names the two places where guests gather, lists them in fixed order for EnumCases, and maps each
 * to the raw string stored in the habit settings.
 */
#pragma once

#include <array>
#include <string_view>

#include "Foundation/RawValue.hpp"

namespace grubin {

/// Where the guests gather.
enum class GatheringPlace { dockTrash, desktopBin };

template <>
struct EnumCases<GatheringPlace> {
    static constexpr std::array all{GatheringPlace::dockTrash, GatheringPlace::desktopBin};
};

constexpr std::string_view rawValue(GatheringPlace value) {
    return value == GatheringPlace::dockTrash ? "dockTrash" : "desktopBin";
}

} // namespace grubin
