#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "Foundation/Json.hpp"

namespace grubin {

/// The key combination that toggles do-not-disturb. Stored in the settings'
/// own key codes and modifier bits; the hot-key service maps them to the X11 keyboard.
struct HotKey {
    static constexpr std::uint32_t commandModifier = 0x100;
    static constexpr std::uint32_t shiftModifier = 0x200;
    static constexpr std::uint32_t optionModifier = 0x800;
    static constexpr std::uint32_t controlModifier = 0x1000;

    std::uint32_t keyCode = 0;
    /// The sum of the held modifiers' bits.
    std::uint32_t modifiers = 0;
    /// The combination as shown to the user; kept as recorded, never derived again.
    std::string display;

    /// {"keyCode": integer, "modifiers": integer, "display": string}.
    Json toJson() const;
    /// All three keys are required; a number that is negative, fractional or beyond 32 bits fails.
    static std::optional<HotKey> fromJson(const Json& json);

    friend bool operator==(const HotKey&, const HotKey&) = default;
};

} // namespace grubin

template <>
struct std::hash<grubin::HotKey> {
    size_t operator()(const grubin::HotKey& hotKey) const noexcept;
};
