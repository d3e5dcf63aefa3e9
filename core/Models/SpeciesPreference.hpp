#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Foundation/Json.hpp"
#include "Models/InsectSpecies.hpp"

namespace grubin {

/// Whether one species visits, how many of its guests and at which size.
struct SpeciesPreference {
    bool isEnabled = false;
    std::int64_t count = 1;
    InsectSize size = InsectSize::medium;

    /// {"isEnabled": Boolean, "count": integer, "size": size raw value}.
    Json toJson() const;
    /// All three keys are required; the count is not range-checked here.
    static std::optional<SpeciesPreference> fromJson(const Json& json);

    friend bool operator==(const SpeciesPreference&, const SpeciesPreference&) = default;
};

} // namespace grubin

template <>
struct std::hash<grubin::SpeciesPreference> {
    size_t operator()(const grubin::SpeciesPreference& preference) const noexcept;
};
