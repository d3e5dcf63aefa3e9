/*
 * Signed addition, subtraction and multiplication that clamp to the type's minimum or maximum when
 * the exact result would not fit.
 */
#pragma once

#include <concepts>
#include <limits>

namespace grubin {

/// Sums and products of signed counters saturate at the type's bounds instead of overflowing.
template <std::signed_integral T>
constexpr T saturatingAdd(T lhs, T rhs) {
    T result{};
    if (!__builtin_add_overflow(lhs, rhs, &result)) return result;
    // Addition overflows only when both operands share a sign, so the sign of rhs gives the
    // direction: for int8_t, 100 + 100 gives 127.
    return rhs > 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::signed_integral T>
constexpr T saturatingSubtract(T lhs, T rhs) {
    T result{};
    if (!__builtin_sub_overflow(lhs, rhs, &result)) return result;
    // Subtracting a negative number can only overflow upwards.
    return rhs < 0 ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
}

template <std::signed_integral T>
constexpr T saturatingMultiply(T lhs, T rhs) {
    T result{};
    if (!__builtin_mul_overflow(lhs, rhs, &result)) return result;
    // Operands of differing signs overflow downwards; for int32_t, min × −1 gives max.
    return (lhs < 0) != (rhs < 0) ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
}

} // namespace grubin
