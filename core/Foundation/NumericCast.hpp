#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

namespace grubin {

/// The integer `value` holds exactly, or nullopt for a fraction, a non-finite value or one outside T.
template <std::integral T>
constexpr std::optional<T> exactInteger(double value) {
    if (!std::isfinite(value) || std::trunc(value) != value) return std::nullopt;
    // Bounds as doubles: min is a power of two (exact); max + 1 is too.
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double beyondHighest = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (value < lowest || value >= beyondHighest) return std::nullopt;
    return static_cast<T>(value);
}

/// `value` truncated toward zero and clamped into T; NaN gives `whenNaN`.
template <std::integral T>
constexpr T saturatingCast(double value, T whenNaN = 0) {
    if (std::isnan(value)) return whenNaN;
    constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double beyondHighest = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2.0;
    if (value < lowest) return std::numeric_limits<T>::min();
    if (value >= beyondHighest) return std::numeric_limits<T>::max();
    return static_cast<T>(value);
}

} // namespace grubin
