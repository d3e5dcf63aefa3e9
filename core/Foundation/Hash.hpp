#pragma once

#include <cstddef>
#include <functional>

namespace grubin {

/// Mixes the hash of `value` into `seed`; feeding members in a fixed order hashes a record.
template <typename T>
void hashCombine(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

} // namespace grubin
