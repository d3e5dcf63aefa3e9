/*
 * Writes one trash rule as its switch and threshold, reads it back and hashes it; a read needs
 * both members and does not clamp the threshold.
 */
#include "Models/ThresholdRule.hpp"

#include "Foundation/Hash.hpp"

namespace grubin {

Json ThresholdRule::toJson() const {
    return Json{{"isEnabled", isEnabled}, {"threshold", threshold}};
}

std::optional<ThresholdRule> ThresholdRule::fromJson(const Json& json) {
    const auto enabled = readBoolMember(json, "isEnabled");
    const auto threshold = readIntegerMember<std::int64_t>(json, "threshold");
    if (!enabled || !threshold) return std::nullopt;
    return ThresholdRule{*enabled, *threshold};
}

} // namespace grubin

size_t std::hash<grubin::ThresholdRule>::operator()(const grubin::ThresholdRule& rule) const noexcept {
    // Hashes both members that equality compares.
    return grubin::hashValues(rule.isEnabled, rule.threshold);
}
