#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "Foundation/Json.hpp"

namespace grubin {

/// One trash rule: its switch and the value at which it is met.
struct ThresholdRule {
    bool isEnabled = false;
    std::int64_t threshold = 0;

    /// {"isEnabled": Boolean, "threshold": integer}.
    Json toJson() const;
    /// Both keys are required; a missing or mistyped member fails the rule.
    static std::optional<ThresholdRule> fromJson(const Json& json);

    friend bool operator==(const ThresholdRule&, const ThresholdRule&) = default;
};

} // namespace grubin

template <>
struct std::hash<grubin::ThresholdRule> {
    size_t operator()(const grubin::ThresholdRule& rule) const noexcept;
};
