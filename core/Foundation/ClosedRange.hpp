#pragma once

namespace grubin {

/// The values from `lower` to `upper`, both included.
template <typename T>
struct ClosedRange {
    T lower;
    T upper;

    constexpr bool contains(const T& value) const { return lower <= value && value <= upper; }

    friend constexpr bool operator==(const ClosedRange&, const ClosedRange&) = default;
};

} // namespace grubin
