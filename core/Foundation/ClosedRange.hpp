#pragma once

namespace grubin {

/// The values from `lowerBound` to `upperBound`, both included.
template <typename T>
struct ClosedRange {
    T lowerBound;
    T upperBound;

    constexpr bool contains(T value) const { return lowerBound <= value && value <= upperBound; }

    /// A value below the range becomes its lower end, one above it its upper end.
    constexpr T clamped(T value) const {
        if (value < lowerBound) return lowerBound;
        if (value > upperBound) return upperBound;
        return value;
    }

    friend constexpr bool operator==(const ClosedRange&, const ClosedRange&) = default;
};

} // namespace grubin
