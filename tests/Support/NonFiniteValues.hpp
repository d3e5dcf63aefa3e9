/*
 * Short names for double infinity and quiet NaN, for tests feeding non-finite input.
 */
#pragma once

#include <limits>

namespace grubin::testing {

inline constexpr double infinity = std::numeric_limits<double>::infinity();
inline constexpr double nan = std::numeric_limits<double>::quiet_NaN();

} // namespace grubin::testing
