#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace grubin {

/// The two pest-control tools, in their fixed order. The infestation laws extend this with their
/// clearing times and cooldowns; it lives here so the link parser needs nothing of them.
enum class Extermination { spray, fire };

inline constexpr std::array<Extermination, 2> allExterminations{Extermination::spray, Extermination::fire};

constexpr std::string_view rawValue(Extermination tool) {
    return tool == Extermination::spray ? "spray" : "fire";
}

/// Exact, case-sensitive match of a raw value.
constexpr std::optional<Extermination> exterminationFromRawValue(std::string_view raw) {
    if (raw == "spray") return Extermination::spray;
    if (raw == "fire") return Extermination::fire;
    return std::nullopt;
}

} // namespace grubin
