/*
 * Writes one species preference to JSON, reads it back and hashes it; a read needs all three
 * members, and the size travels as its raw string value.
 */
#include "Models/SpeciesPreference.hpp"

#include <string>

#include "Foundation/Hash.hpp"

namespace grubin {

Json SpeciesPreference::toJson() const {
    return Json{{"isEnabled", isEnabled}, {"count", count}, {"size", rawValueJson(size)}};
}

std::optional<SpeciesPreference> SpeciesPreference::fromJson(const Json& json) {
    const auto enabled = readBoolMember(json, "isEnabled");
    const auto count = readIntegerMember<std::int64_t>(json, "count");
    const auto size = readRawValueMember<InsectSize>(json, "size");
    if (!enabled || !count || !size) return std::nullopt;
    return SpeciesPreference{*enabled, *count, *size};
}

} // namespace grubin

size_t std::hash<grubin::SpeciesPreference>::operator()(const grubin::SpeciesPreference& preference) const noexcept {
    // Hashes the same three members that equality compares, the size through its raw value, so
    // equal preferences hash equal.
    return grubin::hashValues(preference.isEnabled, preference.count, std::string(rawValue(preference.size)));
}
