#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "Foundation/RawValue.hpp"

namespace grubin {

/// The named size thresholds the rules page offers; any other size is a custom one.
enum class SizePreset { tidy, everyday, hoarder };

template <>
struct EnumCases<SizePreset> {
    static constexpr std::array all{SizePreset::tidy, SizePreset::everyday, SizePreset::hoarder};
};

constexpr std::string_view rawValue(SizePreset preset) {
    switch (preset) {
    case SizePreset::tidy: return "tidy";
    case SizePreset::everyday: return "everyday";
    case SizePreset::hoarder: return "hoarder";
    }
    return {};
}

/// The preset's threshold in bytes (decimal units).
constexpr std::int64_t bytes(SizePreset preset) {
    switch (preset) {
    case SizePreset::tidy: return 10'000'000;
    case SizePreset::everyday: return 1'000'000'000;
    case SizePreset::hoarder: return 10'000'000'000;
    }
    return 0;
}

/// The preset whose size is exactly `bytes`; nullopt for a custom size.
constexpr std::optional<SizePreset> matchingSizePreset(std::int64_t size) {
    for (SizePreset preset : allCases<SizePreset>()) {
        if (bytes(preset) == size) return preset;
    }
    return std::nullopt;
}

} // namespace grubin
