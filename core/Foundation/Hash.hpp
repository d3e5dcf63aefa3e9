#pragma once

#include <cstddef>
#include <functional>

namespace grubin {

/// Mixes `value` into `seed`; the order of the values enters the result.
constexpr std::size_t combineHash(std::size_t seed, std::size_t value) {
    return seed ^ (value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

/// One hash over several values, in the order given, each through its std::hash.
template <typename... Values>
std::size_t hashValues(const Values&... values) {
    std::size_t seed = 0;
    ((seed = combineHash(seed, std::hash<Values>{}(values))), ...);
    return seed;
}

} // namespace grubin
